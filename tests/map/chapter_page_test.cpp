// The chapter page: its layout's checks, the generated layout, the road, the buttons made from
// their holders and the corruption cover.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "../level/shipped_levels.h"
#include "core/popups/popup_manager.h"
#include "engine/json.h"
#include "level/economy/economy_reader.h"
#include "level/economy/level_economy.h"
#include "level/elements/element_type.h"
#include "level/elements/map_element.h"
#include "level/model/level_ids.h"
#include "level/tiles/tile.h"
#include "map/world/bonus_box_view.h"
#include "map/world/chapter_doors.h"
#include "map/world/chapter_page_data.h"
#include "map/world/chapter_page_view.h"
#include "map/world/level_button.h"
#include "map_fixture.h"

namespace map {
namespace {

ChapterPage Page(int levels, int zones) {
  std::vector<int> ids, boxes;
  for (int i = 1; i <= levels; ++i) {
    ids.push_back(1000 + i);
    boxes.push_back(2 + (i - 1) / 5);
  }
  ChapterPage page = GenerateChapterPage(1, ids, boxes);
  page.CorruptZones = zones;
  return page;
}

TEST(ChapterPageData, RefusesPagesThatCannotBeShown) {
  struct Case {
    const char* name;
    const char* json;
  };
  const Case cases[] = {
      {"no levels", R"({"Id": 0, "Levels": []})"},
      {"lower than a screen",
       R"({"Id": 0, "Height": 1000, "Levels": [{"Holder": "ButtonHolder0"}]})"},
      {"no corruption steps",
       R"({"Id": 0, "CorruptZones": 0, "Levels": [{"Holder": "ButtonHolder0"}]})"},
      {"holders out of order",
       R"({"Id": 0, "Levels": [{"Holder": "ButtonHolder1"}, {"Holder": "ButtonHolder0"}]})"},
      {"a path point that is no pair",
       R"({"Id": 0, "Levels": [{"Holder": "ButtonHolder0"}], "Path": {"Points": [[1, 2, 3]]}})"},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(ReadChapterPageText(c.json), std::invalid_argument) << c.name;
  }
  EXPECT_THROW(ReadChapterPageText(R"({"Id": "zero"})"), engine::json::JsonError);
  const ChapterPage boss = ReadChapterPageText(
      R"({"Id": 2, "Levels": [{"Holder": "ButtonHolder0", "X": 10, "Y": 20},
                              {"Holder": "ButtonHolder1Boss"}],
          "Doors": {"Next": {"Id": 3, "X": 5}}})");
  EXPECT_EQ(boss.LevelsCount(), 2);
  EXPECT_TRUE(IsBossHolder(boss.Levels[1].Holder));
  EXPECT_FLOAT_EQ(boss.Doors.Next->AvatarSize, 0.3f);
  EXPECT_FALSE(boss.Doors.Previous.has_value());
}

TEST(ChapterPageData, GeneratedLayoutWindsUpThePageAndReadsBack) {
  const ChapterPage page = Page(25, 25);
  ASSERT_EQ(page.LevelsCount(), 25);
  EXPECT_EQ(page.Levels.back().Holder, "ButtonHolder24Boss");
  EXPECT_EQ(page.Levels[3].LevelId, 1004);
  for (std::size_t i = 1; i < page.Levels.size(); ++i) {
    EXPECT_GT(page.Levels[i].Y, page.Levels[i - 1].Y);
    EXPECT_GE(page.Levels[i].X, 0);
    EXPECT_LE(page.Levels[i].X, ChapterPage::kWidth);
  }
  EXPECT_GT(page.Height, page.Levels.back().Y);
  // One building per run of five levels, beside its middle level.
  ASSERT_EQ(page.Buildings.size(), 5u);
  EXPECT_EQ(page.Buildings[0].Id, 2);
  EXPECT_FLOAT_EQ(page.Buildings[0].Y, page.Levels[2].Y);
  ASSERT_TRUE(page.Doors.Next && page.Doors.Previous);
  EXPECT_EQ(page.Doors.Next->Id, 2);
  EXPECT_EQ(page.Doors.Previous->Id, 0);
  EXPECT_FALSE(GenerateChapterPage(0, {1, 2}, {1, 1}).Doors.Previous.has_value());
  // Boxes count from 0; a level of no building (a negative box) raises none.
  const ChapterPage first = GenerateChapterPage(0, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, -1});
  ASSERT_EQ(first.Buildings.size(), 1u);
  EXPECT_EQ(first.Buildings[0].Id, 0);

  const ChapterPage again = ReadChapterPageText(WriteChapterPageText(page));
  EXPECT_EQ(again.LevelsCount(), 25);
  EXPECT_EQ(again.Corruption.size(), page.Corruption.size());
}

TEST(ChapterPageData, RoadStepsAreEvenlySpaced) {
  const auto steps = SamplePath({{0, 0}, {0, 300}, {300, 300}}, 50);
  ASSERT_GT(steps.size(), 8u);
  EXPECT_EQ(steps.front(), glm::vec2(0, 0));
  for (std::size_t i = 1; i < steps.size(); ++i) {
    // Chords of a curve are a little shorter than the arc between them.
    EXPECT_NEAR(glm::length(steps[i] - steps[i - 1]), 50, 3) << i;
  }
  EXPECT_EQ(SamplePath({}, 50).size(), 0u);
  EXPECT_EQ(SamplePath({{1, 1}}, 50).size(), 1u);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

/// The chapter pages that ship with the game, chapter 0 up to the first missing one.
std::vector<ChapterPage> ShippedPages() {
  std::vector<ChapterPage> pages;
  for (int chapter = 0;; ++chapter) {
    const std::string text =
        ReadFile("content/map/ChapterPage" + std::to_string(chapter) + ".json");
    if (text.empty()) break;
    pages.push_back(ReadChapterPageText(text));
  }
  return pages;
}

/// A door's box as the page shows it: its own size, else its picture's shape fitted to 280.
glm::vec2 DoorSize(const PageDoor& door, const char* defaultSprite) {
  if (door.W > 0 && door.H > 0) return {door.W, door.H};
  const std::string sprite = door.Sprite.empty() ? defaultSprite : door.Sprite;
  const std::string svg = ReadFile("content/art/" + sprite + ".svg");
  std::smatch size;
  if (!std::regex_search(svg, size, std::regex(R"re(<svg[^>]*width="(\d+)" height="(\d+)")re"))) {
    ADD_FAILURE() << sprite << " has no picture";
    return {280, 280};
  }
  const glm::vec2 picture{std::stof(size[1]), std::stof(size[2])};
  return picture * (280 / std::max(picture.x, picture.y));
}

TEST(ShippedChapterPages, DoorsStandClearOfTheLevelButtonsAndTheHud) {
  // Measured from the screen's edges with the page scrolled to its top or its foot: the top bar's
  // counters and the energy timer under them reach 170 pixels down, the bottom tabs 170 up.
  constexpr float kTopBarBottom = 170;
  constexpr float kTabsTop = 170;
  const std::vector<ChapterPage> pages = ShippedPages();
  for (int chapter = 0; chapter < static_cast<int>(pages.size()); ++chapter) {
    const ChapterPage& page = pages[chapter];
    const auto check = [&](const PageDoor& door, const char* name, const char* sprite) {
      const glm::vec2 half = DoorSize(door, sprite) / 2.0f;
      for (const PageLevelHolder& level : page.Levels) {
        const bool boss = level.Holder.ends_with("Boss");
        const float radius = (boss ? LevelButton::kBossSize : LevelButton::kSize) / 2;
        // The nearest point of the door's box to the button's centre.
        const glm::vec2 nearest{std::clamp(level.X, door.X - half.x, door.X + half.x),
                                std::clamp(level.Y, door.Y - half.y, door.Y + half.y)};
        EXPECT_GE(glm::length(nearest - glm::vec2{level.X, level.Y}), radius)
            << "chapter " << chapter << ": the " << name << " door covers " << level.Holder;
      }
      EXPECT_GE(page.Height - (door.Y + half.y), kTopBarBottom)
          << "chapter " << chapter << ": the top bar covers the " << name << " door";
      EXPECT_GE(door.Y - half.y, kTabsTop)
          << "chapter " << chapter << ": the tabs cover the " << name << " door";
    };
    if (page.Doors.Next) check(*page.Doors.Next, "next", "map/door_next");
    if (page.Doors.Previous) check(*page.Doors.Previous, "previous", "map/door_previous");
    EXPECT_EQ(page.Doors.Previous.has_value(), chapter > 0) << chapter;
  }
  EXPECT_GE(pages.size(), 8u);
}

/// Each campaign level of the shipped chapter texts, by id: whether a boss fights in it.
std::map<int, bool> ShippedLevelsWithBosses() {
  std::map<int, bool> levels;
  for (const level::ShippedLevel& shipped : level::ReadShippedLevels()) {
    const level::TileGrid& grid = shipped.Model->GeneralMap();
    bool boss = false;
    for (int row = 0; row < grid.Rows(); ++row) {
      for (int column = 0; column < grid.Columns(); ++column) {
        const level::Tile* tile = grid.At(row, column);
        boss = boss ||
               (tile && tile->CurrentItem && level::IsBossType(tile->CurrentItem->ElementType()));
      }
    }
    levels[shipped.Id] = boss;
  }
  return levels;
}

TEST(ShippedChapterPages, ButtonsBuildingsAndCoverFollowTheChapterLevels) {
  const std::map<int, bool> levels = ShippedLevelsWithBosses();
  ASSERT_FALSE(levels.empty());
  const auto economy = std::dynamic_pointer_cast<const level::LevelEconomy>(
      level::ReadEconomy("LevelEconomy", ReadFile("content/economy/LevelEconomy.json")));
  ASSERT_NE(economy, nullptr);
  const std::vector<ChapterPage> pages = ShippedPages();
  int nextBuilding = 0;
  for (int chapter = 0; chapter < static_cast<int>(pages.size()); ++chapter) {
    const ChapterPage& page = pages[chapter];
    SCOPED_TRACE(fmt::format("chapter {}", chapter));

    // A button for every level of the chapter but the first lesson, in order; the boss's look
    // on exactly the levels where a boss fights.
    std::vector<int> ids;
    for (auto at = levels.lower_bound(chapter * 1000 + 1);
         at != levels.end() && at->first < (chapter + 1) * 1000; ++at) {
      ids.push_back(at->first);
    }
    ASSERT_EQ(page.Levels.size(), ids.size());
    for (std::size_t p = 0; p < ids.size(); ++p) {
      EXPECT_EQ(IsBossHolder(page.Levels[p].Holder), levels.at(ids[p]))
          << page.Levels[p].Holder << " holds level " << ids[p];
    }

    // Each building owns five levels in a row of its chapter, ruined and repaired pictures
    // apart; together they own every level but chapter 0's first lesson and its boss. Buildings
    // count from 0 through the campaign, building n owning the levels numbered 5n + 1 to 5n + 5,
    // and the box table names each building's own chapter (the wheels, the saved statuses and
    // the old saves' migrations all count on it).
    std::set<int> owned;
    for (const PageBuilding& building : page.Buildings) {
      const std::vector<int>& own = economy->GetLevelIdsByBuilding(building.Id);
      ASSERT_EQ(own.size(), 5u) << "building " << building.Id;
      EXPECT_EQ(level::Validate2Utils::GetChapterIndexByBoxId(building.Id), chapter)
          << "building " << building.Id;
      EXPECT_EQ(building.Id, nextBuilding++) << "buildings in order, none left out";
      for (std::size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(own[i], own[0] + static_cast<int>(i)) << "building " << building.Id;
        EXPECT_EQ(own[i] / 1000, chapter) << "building " << building.Id;
        EXPECT_EQ(level::Validate2Utils::ConvertLevelIdToNumber(own[i]),
                  5 * building.Id + 1 + static_cast<int>(i))
            << "building " << building.Id;
        EXPECT_TRUE(owned.insert(own[i]).second) << own[i] << " has two buildings";
      }
      EXPECT_FALSE(building.Normal.empty() || building.Corrupted.empty()) << building.Id;
      EXPECT_NE(building.Normal, building.Corrupted) << building.Id;
    }
    std::set<int> unowned(ids.begin(), ids.end());
    for (int id : owned) unowned.erase(id);
    EXPECT_EQ(unowned, chapter == 0 ? std::set<int>{11} : std::set<int>{});

    // The cover clears step by step as the levels open: zones whose cut-out values lie within
    // the steps that the page counts, one step a level, and each level but the first under one
    // cut zone alone, which clears at the level's own step (the page's share, as the view
    // computes it, reaches the zone's value there and not a step before), so no button shows
    // before its level opens and none stays covered after.
    EXPECT_EQ(page.CorruptZones, static_cast<int>(page.Levels.size()));
    ASSERT_FALSE(page.Corruption.empty());
    for (const PageCorruptZone& zone : page.Corruption) {
      EXPECT_GT(zone.Cutout, 0);
      EXPECT_LE(zone.Cutout, 1);
    }
    for (std::size_t p = 0; p < page.Levels.size(); ++p) {
      std::vector<float> over;
      for (const PageCorruptZone& zone : page.Corruption) {
        if (!zone.Corrupted.empty()) continue;
        if (std::abs(page.Levels[p].Y - zone.Y) <= zone.H / 2) over.push_back(zone.Cutout);
      }
      const auto share = [&](std::size_t opened) {
        return static_cast<float>(opened) / static_cast<float>(page.CorruptZones);
      };
      if (p == 0) {
        EXPECT_TRUE(over.empty()) << page.Levels[p].Holder;
      } else {
        ASSERT_EQ(over.size(), 1u) << page.Levels[p].Holder;
        EXPECT_GE(share(p), over[0]) << page.Levels[p].Holder;
        EXPECT_LT(share(p - 1), over[0]) << page.Levels[p].Holder;
      }
    }
  }
  EXPECT_EQ(pages.size(), 16u);
  EXPECT_EQ(nextBuilding, 140);
}

class ChapterPageViewTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterLevelButtonTemplates(); }
  ChapterPageView& Build(ChapterPage page) {
    return world.root->AddChild<ChapterPageView>(std::move(page), popups);
  }
  core::PopupManager popups;
  testing::MapWorld world;
};

TEST_F(ChapterPageViewTest, ButtonsComeFromTheirHoldersAndTheBossLookFollowsProgress) {
  ChapterPageView& page = Build(Page(10, 10));
  page.TryLoadMissingPrefabs(1004, 1);
  const auto buttons = page.GetLevelButtons();
  ASSERT_EQ(buttons.size(), 10u);
  EXPECT_EQ(buttons[0]->Name(), "LevelButton1");
  EXPECT_EQ(buttons[0]->Index, 1);
  EXPECT_EQ(buttons[9]->Name(), "LevelButton10Boss");
  EXPECT_TRUE(buttons[9]->IsBossLevel);
  EXPECT_FLOAT_EQ(buttons[9]->Size().x, LevelButton::kBossSize);
  // The anchored position is the holder's, y up; the node's is measured from the top.
  EXPECT_FLOAT_EQ(buttons[0]->AnchoredPosition().y, page.PageData().Levels[0].Y);
  EXPECT_FLOAT_EQ(buttons[0]->Position().y, page.Height() - page.PageData().Levels[0].Y);
  page.TryLoadMissingPrefabs(1004, 1);
  EXPECT_EQ(page.GetLevelButtons().size(), 10u);

  // A chapter the player has left behind shows its boss as a plain level.
  ChapterPageView& old = Build(Page(10, 10));
  old.TryLoadMissingPrefabs(2003, 1);
  EXPECT_TRUE(old.GetLevelButtons()[9]->IsBossLevel);
  EXPECT_FLOAT_EQ(old.GetLevelButtons()[9]->Size().x, LevelButton::kSize);
}

TEST_F(ChapterPageViewTest, RegistersBuildingsThenDoorsThenButtons) {
  ChapterPageView& page = Build(Page(10, 10));
  page.TryLoadMissingPrefabs(1001, 1);
  std::vector<std::string> order;
  engine::Owner listener;
  page.OnBonusRegister.Add(listener, [&](BonusBoxView& b) { order.push_back(b.Name()); });
  page.OnDoorRegister.Add(listener, [&](ChapterDoorView& d) { order.push_back(d.Name()); });
  page.OnButtonRegister.Add(listener, [&](LevelButton& b) { order.push_back(b.Name()); });
  page.Register();
  ASSERT_EQ(order.size(), 2u + 2u + 10u);
  EXPECT_EQ(order[0], "BonusBox2");
  EXPECT_EQ(order[2], "NextChapterDoor");
  EXPECT_EQ(order[3], "PreviousChapterDoor");
  EXPECT_EQ(order[4], "LevelButton1");
  EXPECT_EQ(page.GetNextChapterDoor()->Id, 2);
}

TEST_F(ChapterPageViewTest, CorruptionCoefficient) {
  ChapterPageView& page = Build(Page(25, 10));
  EXPECT_FLOAT_EQ(page.CalcCorruptCoef(0), 0);
  EXPECT_FLOAT_EQ(page.CalcCorruptCoef(5), 0.5f);
  EXPECT_FLOAT_EQ(page.CalcCorruptCoef(25), 3);
  ChapterPageView& full = Build(Page(25, 25));
  EXPECT_FLOAT_EQ(full.CalcCorruptCoef(25), 1.5f);
}

TEST_F(ChapterPageViewTest, CoverClearsZoneByZoneAndANewZoneFadesOverFiveSeconds) {
  ChapterPage data = Page(10, 10);
  // A switched zone beside the cut ones.
  data.Corruption.push_back(
      {.Cutout = 0.5f, .X = 100, .Y = 100, .W = 50, .H = 50, .Corrupted = "ruin"});
  ChapterPageView& page = Build(std::move(data));
  const std::size_t switched = page.GetCorruptData().size() - 1;
  page.SetupCorruptedMap(2);  // zones of levels 2 and 3 cleared (cutouts 0.1, 0.2)
  EXPECT_FLOAT_EQ(page.CoverOpacity(0), 0);
  EXPECT_FLOAT_EQ(page.CoverOpacity(1), 0);
  EXPECT_FLOAT_EQ(page.CoverOpacity(2), 1);
  EXPECT_FALSE(page.GetCorruptData()[switched].NormalObject->IsActiveSelf());
  EXPECT_TRUE(page.GetCorruptData()[switched].CorruptedObject->IsActiveSelf());

  page.SetupCorruptedMap(5);
  EXPECT_TRUE(page.GetCorruptData()[switched].NormalObject->IsActiveSelf());
  EXPECT_FALSE(page.GetCorruptData()[switched].CorruptedObject->IsActiveSelf());
  page.AnimUncorrated();
  // The zone that this step cleared shows once more, then fades out.
  EXPECT_FLOAT_EQ(page.CoverOpacity(4), 1);
  EXPECT_FLOAT_EQ(page.CoverOpacity(3), 0);
  world.Advance(2.5);
  EXPECT_GT(page.CoverOpacity(4), 0.2f);
  EXPECT_LT(page.CoverOpacity(4), 0.8f);
  EXPECT_TRUE(page.IsAnimatingUncorruption());
  world.Advance(2.6);
  EXPECT_FLOAT_EQ(page.CoverOpacity(4), 0);
  EXPECT_FALSE(page.IsAnimatingUncorruption());
  // The whole chapter done: the door's zone (cutout 1) clears too.
  page.SetupCorruptedMap(page.LevelsCount());
  EXPECT_FLOAT_EQ(page.CoverOpacity(page.GetCorruptData().size() - 2), 0);
}

}  // namespace
}  // namespace map
