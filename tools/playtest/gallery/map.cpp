// The world map and its popups, as a player who has played a few levels sees them.
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "map/world/comics.h"
#include "map/world/map_hud.h"

namespace playtest {

namespace {

core::PopupManager& Popups(Driver& driver) {
  return driver.GetGame().Services().Resolve<core::PopupManager>();
}

const GalleryRegistrar kMap{"map", [](Driver& driver) { ToTheMap(driver, 6); }};

const GalleryRegistrar kMapTop{"map_chapter_end", [](Driver& driver) { ToTheMap(driver, 11); }};

const GalleryRegistrar kTransition{
    "map_chapter_transition", [](Driver& driver) {
      ToTheMap(driver, 6);
      Popups(driver).ShowPopupByType(core::PopupType::ChapterTransition);
    }};

const GalleryRegistrar kComics{
    "map_comics", [](Driver& driver) {
      ToTheMap(driver, 6);
      // The first chapter's page, as its comics bundle lays it out.
      map::ComicsPageData page{.LevelId = 0, .Background = "comics/page", .W = 1000, .H = 1440};
      for (int i = 0; i < 3; ++i) {
        page.Parts.push_back({.Sprite = "comics/ch0_panel_" + std::to_string(i + 1),
                              .Y = 460.f - 460.f * static_cast<float>(i)});
      }
      Popups(driver).ShowPopupByTypeAndArgs(
          core::PopupType::Comics,
          map::ComicsScreenArgs{.IsNewComics = false, .ComicsPages = {page}});
    }};

/// The pages that the first chapter's levels 5 and 11 show once won, as its bundle has them.
void ShowChapterPage(Driver& driver, int levelId) {
  ToTheMap(driver, 6);
  auto* comics = driver.GetGame().Services().TryResolve<map::ComicsController>();
  const map::ComicsPageData* page = comics ? comics->GetComicsPageById(levelId) : nullptr;
  if (!page)
    throw StepFailure("the first chapter has no page for level " + std::to_string(levelId));
  Popups(driver).ShowPopupByTypeAndArgs(
      core::PopupType::Comics, map::ComicsScreenArgs{.IsNewComics = false, .ComicsPages = {*page}});
}

const GalleryRegistrar kHouseComics{"map_comics_house",
                                    [](Driver& driver) { ShowChapterPage(driver, 5); }};
const GalleryRegistrar kBossComics{"map_comics_boss",
                                   [](Driver& driver) { ShowChapterPage(driver, 11); }};

}  // namespace
}  // namespace playtest
