// The world map and its popups, as a player who has played a few levels sees them.
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "level_ui/game_ui_controller.h"
#include "map/world/comics.h"
#include "map/world/map_hud.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"

namespace playtest {

void ToTheMapWithout(Driver& driver, int frontier) {
  constexpr double kReachTheBoardSeconds = 8;
  driver.Advance(kReachTheBoardSeconds);
  engine::Container& services = driver.GetGame().Services();
  auto& user = services.Resolve<player_data::UserModel>();
  user.AddPassedTutorialStage(0, 0);
  auto& progress = services.Resolve<player_data::LevelsProgressController>();
  for (int level = 1; level < frontier; ++level) {
    progress.SetLevelData(level, 3 - level % 3, 1000 * level);
  }
  user.SetLastPassedLevel(frontier);
  progress.Load();
  services.Resolve<level_ui::GameUIController>().ExitToMap.Invoke(false);
}

void ToTheMap(Driver& driver, int frontier) {
  constexpr const char* kOfferClose = "OfferPopup/Panel/Close";
  constexpr double kMapSettlesSeconds = 4;
  ToTheMapWithout(driver, frontier);
  driver.Advance(kMapSettlesSeconds);
  DismissLaunchGifts(driver);
  // The launch's personal offer pops up on the first map; these pictures are of what lies under.
  if (driver.CanTap(kOfferClose)) {
    driver.Tap(kOfferClose);
    driver.Advance(1);
  }
}

namespace {
/// The first board, its lesson played up to the swap number `swaps` (all of it by default): that
/// swap is seen `seconds` after it was made.
void PlayFirstLesson(Driver& driver, int swaps, double seconds) {
  constexpr double kReachTheBoardSeconds = 8;
  constexpr double kLongestStartSeconds = 30;
  constexpr int kMostLessonSteps = 12;
  driver.Advance(kReachTheBoardSeconds);
  auto& popups = driver.GetGame().Services().Resolve<core::PopupManager>();
  // A slow start (the content check) may hold the loading screen a little longer.
  for (double waited = kReachTheBoardSeconds; (!popups.IsPopupShowed(core::PopupType::GameHUD) ||
                                               popups.IsPopupShowed(core::PopupType::Loading)) &&
                                              waited < kLongestStartSeconds;
       waited += 0.5) {
    driver.Advance(0.5);
  }
  int swapped = 0;
  for (int step = 0; step < kMostLessonSteps; ++step) {
    if (driver.CanTap(Driver::kTutorialOk)) {
      driver.Tap(Driver::kTutorialOk);
      driver.Advance(0.5);
    } else if (driver.SwipeTutorialTip()) {
      if (++swapped == swaps) {
        driver.Advance(seconds);
        return;
      }
      driver.Advance(3);
    } else {
      break;
    }
  }
}
}  // namespace

void ToTheFirstBoard(Driver& driver) { PlayFirstLesson(driver, -1, 0); }

void ToTheFirstSwap(Driver& driver, double seconds) { PlayFirstLesson(driver, 1, seconds); }

void ToTheQuietMap(Driver& driver, int frontier) {
  ToTheMap(driver, frontier);
  constexpr const char* kGiftClaim = "BonusRewardsPopup/Panel/Claim";
  constexpr const char* kOfferClose = "OfferPopup/Panel/Close";
  for (const char* control : {kGiftClaim, kOfferClose}) {
    if (!driver.CanTap(control)) driver.Advance(2);
    if (driver.CanTap(control)) {
      driver.Tap(control);
      driver.Advance(2);
    }
  }
}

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

}  // namespace
}  // namespace playtest
