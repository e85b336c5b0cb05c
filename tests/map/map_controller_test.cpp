// The map's logic: which buttons open, the avatar's walk, the chapter reward's wait and the
// rules of a chapter move.

#include <gtest/gtest.h>

#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/files.h"
#include "engine/json.h"
#include "engine/localization.h"
#include "level/constants/audio_constants.h"
#include "level/economy/economy_source.h"
#include "level/economy/level_economy.h"
#include "map/world/bonus_box_controller.h"
#include "map/world/bonus_box_view.h"
#include "map/world/chapter_doors.h"
#include "map/world/chapter_page_view.h"
#include "map/world/chapter_transition_popup.h"
#include "map/world/level_button.h"
#include "map/world/map_content_view.h"
#include "map/world/map_controller.h"
#include "map/world/map_features.h"
#include "map/world/map_hud.h"
#include "map/world/player_avatar.h"
#include "map_fixture.h"
#include "player_data/content/cdn_utils.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "telemetry/analytics/analytics_game_state.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/event_stream.h"

namespace map {
namespace {

/// Chapter 0 with levels 1 to 10, chapter 1 with 1001 to 1025 in buildings of five.
class Economy : public level::IEconomySource {
 public:
  Economy() {
    auto add = [&](int chapter, int count) {
      for (int i = 1; i <= count; ++i) {
        auto row = std::make_shared<level::LevelData>();
        row->_chapterId = chapter;
        row->_levelId = chapter * 1000 + i;
        row->_orderNumber = i;
        // Chapter 1's buildings: 2 for levels 1001 to 1005, 3 for 1006 to 1010, and so on.
        if (chapter == 1) row->_boxId = 2 + (i - 1) / 5;
        levels->_data.push_back(row);
      }
    };
    add(0, 10);
    add(1, 25);
  }
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    return name == level::LevelEconomy::kTypeName ? levels : nullptr;
  }
  std::shared_ptr<level::LevelEconomy> levels = std::make_shared<level::LevelEconomy>();
};

class Presenter : public ILevelPopupPresenter {
 public:
  void ShowLevelPopup(const LevelPopupRequest& request) override { opened.push_back(request); }
  std::vector<LevelPopupRequest> opened;
};

class BuildingRewards : public IBonusBoxRewardPresenter {
 public:
  engine::Task<> ShowBonusBoxReward(BonusBox&, int) override { return engine::CompletedTask(); }
};

class MapControllerRewards : public IChapterRewards {
 public:
  bool ShowChapterProgressReward(int, std::function<void()> claimed) override {
    this->claimed = std::move(claimed);
    return hasReward;
  }
  engine::Signal<>& QuestRewardClaimed() override { return questClaimed; }
  bool hasReward = true;
  std::function<void()> claimed;
  engine::Signal<> questClaimed;
};

/// A player for the telemetry's default parameters; nothing of it matters here.
class QuietGameState : public telemetry::IAnalyticsGameState {
 public:
  int LastLevelNumber() const override { return 1003; }
  int ActiveDay() const override { return 1; }
  telemetry::UnitUpgradeInfo UnitUpgrade(level::ColorType) const override { return {}; }
  int TotalActivePlayTime() const override { return 0; }
  int TotalPlayTime() const override { return 0; }
  int ActiveSessionPlaytime() const override { return 0; }
  std::string UserId() const override { return "user"; }
  std::string ClientVersion() const override { return "test"; }
  int Medals() const override { return 0; }
  int MedalBucketCurrent() const override { return 0; }
  int CurrentOpenedChapter() const override { return 0; }
  std::string AdvertisingId() const override { return ""; }
  float Energy() const override { return 0; }
  float Coins() const override { return 0; }
  float Stars() const override { return 0; }
  std::string ABGroup() const override { return "A"; }
  telemetry::PiggyAnalytics PiggyBaseAnalytics() const override { return {}; }
  std::vector<telemetry::ActiveEffectInfo> ActiveEffects() const override { return {}; }
  std::string TriggerBy() const override { return "on map"; }
  level::LevelModel* CurrentLevelModel() const override { return nullptr; }
  std::int64_t ServerNowSeconds() const override { return 1'800'000'000; }
  bool IsClientLogsEnabled() const override { return false; }
};

class MapLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LevelController::ForgetPositions();
    RegisterLevelButtonTemplates();
    RegisterPlayerAvatarTemplate();
    testing::LoadGameTexts(texts);
    user.Load();
    progress.Load();
  }

  /// The highest unlocked level, as the progress store holds it.
  void SetFrontier(int highest) {
    user.SetLastPassedLevel(highest);
    progress.Load();
    progress.LastPassedLevel();
  }

  /// A page of chapter 1 with its buttons registered, the frontier at `highest`.
  ChapterPageView& Page(int highest) {
    if (progress.LastPassedLevel() != highest) SetFrontier(highest);
    std::vector<int> ids, boxes;
    for (int i = 1; i <= 25; ++i) {
      ids.push_back(1000 + i);
      boxes.push_back(2 + (i - 1) / 5);
    }
    auto& page = world.root->AddChild<ChapterPageView>(GenerateChapterPage(1, ids, boxes), popups);
    page.TryLoadMissingPrefabs(highest, 1);
    for (LevelButton* button : page.GetLevelButtons()) {
      button->InitButton({.LevelName = std::to_string(button->Index),
                          .LevelId = 1000 + button->Index,
                          .ChapterIndex = 1,
                          .EnergyCost = 5});
      levels.RegisterLevel(*button);
    }
    return page;
  }

  MapController& Controller() {
    if (!map) {
      MapControllerServices s;
      s.popups = &popups;
      s.bus = &bus;
      s.loader = &loader;
      s.progress = &progress;
      s.user = &user;
      s.levels = &levels;
      s.doors = &doors;
      s.avatar = &avatar;
      s.chapterRewards = &rewards;
      map = std::make_unique<MapController>(std::move(s));
    }
    return *map;
  }

  player_data::testing::SaveFolder folder;
  engine::Localization texts;
  Economy economy;
  player_data::UserModel user;
  player_data::LevelsProgressController progress{user, economy, nullptr, nullptr};
  core::PopupManager popups;
  core::EventAggregator bus;
  // The nodes go before the popup manager and the bus they are registered with.
  testing::MapWorld world;
  Presenter presenter;
  MapControllerRewards rewards;
  LevelController levels{progress, popups, &presenter, nullptr};
  PlayerAvatarController avatar{levels, progress, user};
  ChapterDoorController doors;
  player_data::ChapterLoader loader;
  std::unique_ptr<MapController> map;
};

TEST_F(MapLogicTest, ButtonsUpToTheFrontierOpenAndTheFrontierIsTheActiveLevel) {
  ChapterPageView& page = Page(1005);
  const auto buttons = page.GetLevelButtons();
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(buttons[i]->IsLocked(), i >= 5) << i + 1;
    EXPECT_EQ(buttons[i]->IsActiveLevel(), i == 4) << i + 1;
  }
  buttons[2]->Click();
  ASSERT_EQ(presenter.opened.size(), 1u);
  EXPECT_EQ(presenter.opened[0].Button.LevelId, 1003);
  buttons[10]->Click();  // locked
  EXPECT_EQ(presenter.opened.size(), 1u);

  EXPECT_TRUE(levels.TryPlayNextLevel(1004));
  EXPECT_EQ(presenter.opened.back().Button.LevelId, 1005);
  EXPECT_FALSE(levels.TryPlayNextLevel(1025));  // the page's last level
}

TEST_F(MapLogicTest, ALevelUnlockedAfterThePageRegisteredOpensItsButton) {
  // The win's unlock comes after its stars are written, which the map does not wait for.
  ChapterPageView& page = Page(1002);
  const auto buttons = page.GetLevelButtons();
  ASSERT_TRUE(buttons[2]->IsLocked());
  progress.SetLevelUnlocked(1003);
  EXPECT_FALSE(buttons[2]->IsLocked());
  EXPECT_TRUE(buttons[2]->IsActiveLevel());
  EXPECT_FALSE(buttons[1]->IsActiveLevel());
  EXPECT_TRUE(buttons[2]->IsEnabled());
}

TEST_F(MapLogicTest, WithNothingUnlockedOnlyTheFirstLevelOfAPageOpens) {
  std::vector<int> ids;
  for (int i = 1; i <= 10; ++i) ids.push_back(i);
  auto& page = world.root->AddChild<ChapterPageView>(GenerateChapterPage(0, ids, {}), popups);
  page.TryLoadMissingPrefabs(-1, 0);
  for (LevelButton* button : page.GetLevelButtons()) {
    button->InitButton({.LevelId = button->Index, .ChapterIndex = 0});
    levels.RegisterLevel(*button);
  }
  const auto buttons = page.GetLevelButtons();
  EXPECT_FALSE(buttons[0]->IsLocked());
  EXPECT_TRUE(buttons[0]->IsActiveLevel());
  EXPECT_TRUE(buttons[1]->IsLocked());
  EXPECT_FALSE(buttons[1]->IsActiveLevel());
}

TEST_F(MapLogicTest, NewStarsAppearOneByOneWithAPause) {
  ChapterPageView& page = Page(1005);
  LevelButton& button = *page.GetLevelButtons()[0];
  button.SetStars(1, 3, true);
  EXPECT_TRUE(button.IsStarShown(0));
  EXPECT_FALSE(button.IsStarEffectShown(0));  // star 1 was there already
  EXPECT_TRUE(button.IsStarEffectShown(1));
  EXPECT_FALSE(button.IsStarEffectShown(2));
  world.Advance(0.55);
  EXPECT_TRUE(button.IsStarEffectShown(2));
  EXPECT_EQ(button.StarsCount, 3);
}

TEST_F(MapLogicTest, HighlightsTheBuildingsLevelsStillWorthPlaying) {
  ChapterPageView& page = Page(1008);
  levels.HighlightBuildingsLevels({1006, 1007, 1008, 1009, 1010});
  auto glows = [&](int index) {
    return page.GetLevelButtons()[index - 1]->FindInDescendants("VFX_LevelBuilding_Glow") !=
           nullptr;
  };
  EXPECT_FALSE(glows(6));
  EXPECT_FALSE(glows(7));
  EXPECT_TRUE(glows(8));
  EXPECT_TRUE(glows(10));
}

TEST_F(MapLogicTest, AfterACancelledSearchThePagesButtonsAnswerAgain) {
  // The first match's search lets go of the page's buttons; cancelled, it leaves the same page
  // shown, whose buildings and next level must answer as before.
  using core::PopupType;
  world.root->AddChild<core::testing::StandInPopup>(popups, PopupType::MapHUD);
  world.root->AddChild<core::testing::StandInPopup>(popups, PopupType::PVP_MatchMaking);
  MapHudController hud{popups, bus, user, nullptr};
  MapHudPvpSources sources;
  sources.stepDone = [](player_data::PVPFtueStep step) {
    return step == player_data::PVPFtueStep::PVPIntroStage;
  };
  sources.clearLevelTempData = [this] { levels.ClearTempData(); };  // as the app binds it
  hud.SetPvpSources(std::move(sources));
  ChapterPageView& page = Page(1008);
  BuildingRewards buildingRewards;
  BonusBoxController buildings{progress, buildingRewards, levels, user, bus, economy};
  for (BonusBoxView* view : page.GetBonusBoxViews()) buildings.RegisterBox(*view);
  popups.ShowPopupByType(PopupType::MapHUD);
  world.Advance(1);
  auto glows = [&](int index) {
    return page.GetLevelButtons()[index - 1]->FindInDescendants("VFX_LevelBuilding_Glow") !=
           nullptr;
  };

  hud.SetCurrentPopup(MapHudState::PVP);
  world.Advance(1);
  ASSERT_TRUE(popups.IsPopupShowed(PopupType::PVP_MatchMaking)) << "the search has started";
  EXPECT_EQ(levels.ButtonAt(8), nullptr) << "the page's buttons are let go";

  // Cancelled: the search screen goes, the HUD comes back and the player returns to the map.
  popups.HidePopupByType(PopupType::PVP_MatchMaking);
  popups.ShowPopupByType(PopupType::MapHUD);
  hud.SetCurrentPopup(MapHudState::Map);
  world.Advance(1);
  ASSERT_TRUE(popups.IsInMapScreen());
  ASSERT_NE(buildings.GetBoxRectTransform(3), nullptr);
  buildings.GetBoxRectTransform(3)->GetClaimButton().Click();  // levels 1006 to 1010
  EXPECT_FALSE(glows(7));
  EXPECT_TRUE(glows(8));
  EXPECT_TRUE(glows(9));
  EXPECT_TRUE(glows(10));
  EXPECT_TRUE(levels.TryPlayNextLevel(1008));
  EXPECT_EQ(presenter.opened.back().Button.LevelId, 1009);

  // A page unloaded takes its buttons along: nothing comes back from it.
  for (LevelButton* button : page.GetLevelButtons()) levels.UnRegisterLevel(*button);
  levels.ClearTempData();
  EXPECT_FALSE(levels.TryPlayNextLevel(1008));
}

TEST_F(MapLogicTest, TheAvatarWalksFromThePlayedLevelToTheNewOne) {
  // The level starts at the frontier and its win opens the next one.
  SetFrontier(1004);
  progress.LastPlayedLevel(1004);
  progress.LastPassedLevel(1005);
  ChapterPageView& page = Page(1005);
  avatar.SetupAvatar(page.AvatarLayer(), page.Height());
  PlayerAvatarView* view = avatar.GetAvatarView();
  ASSERT_NE(view, nullptr);
  const glm::vec3 from = *levels.TryGetLevelPosition(1004);
  const glm::vec3 to = *levels.TryGetLevelPosition(1005);
  EXPECT_EQ(view->PagePosition(), glm::vec2(to));
  ASSERT_TRUE(avatar.HasPendingMove());
  avatar.StartAvatarAnimation();
  EXPECT_FALSE(avatar.HasPendingMove());
  EXPECT_EQ(view->PagePosition(), glm::vec2(from));
  world.Advance(0.3);
  EXPECT_EQ(view->PagePosition(), glm::vec2(from));
  world.Advance(0.55);
  EXPECT_FALSE(view->IsMoving());
  EXPECT_NEAR(view->PagePosition().x, to.x, 0.01);
  EXPECT_NEAR(view->PagePosition().y, to.y, 0.01);
}

/// A node's box on the screen of its scene.
engine::Rect AvatarTestBox(const engine::Node& node) {
  const engine::Rect local = node.LocalRect();
  const glm::vec2 min = node.LocalToWorld(local.Min);
  return {min, node.LocalToWorld(local.Min + local.Size) - min};
}

// The map's avatar, made from its template as the map makes it, stands its pin on the top of its
// level's button: the level's number stays in sight under it.
TEST_F(MapLogicTest, TheAvatarsPinLeavesItsLevelsNumberInSight) {
  SetFrontier(1005);
  progress.LastPlayedLevel(1005);
  ChapterPageView& page = Page(1005);
  avatar.SetupAvatar(page.AvatarLayer(), page.Height());
  PlayerAvatarView* view = avatar.GetAvatarView();
  ASSERT_NE(view, nullptr);
  const LevelButton* level = nullptr;
  for (LevelButton* button : page.GetLevelButtons()) {
    if (1000 + button->Index == 1005) level = button;
  }
  ASSERT_NE(level, nullptr);
  const engine::Rect pin = AvatarTestBox(*view->FindChild("Frame"));
  const engine::Rect number = AvatarTestBox(*level->FindChild("Caption"));
  EXPECT_LE(pin.Max().y, number.Min.y);
  EXPECT_GE(pin.Max().y, AvatarTestBox(*level).Min.y - 10) << "the pin still points at its level";
}

TEST_F(MapLogicTest, AReplayOfTheLevelBelowTheFrontierDoesNotWalk) {
  SetFrontier(1005);
  progress.LastPlayedLevel(1004);
  ASSERT_TRUE(progress.IsLastLevelGrinding());
  ChapterPageView& page = Page(1005);
  avatar.SetupAvatar(page.AvatarLayer(), page.Height());
  EXPECT_FALSE(avatar.HasPendingMove());
  EXPECT_FALSE(Controller().IsNewLevel());
}

TEST_F(MapLogicTest, TheChapterRewardWaitEndsWhenClaimedOrWhenThereIsNone) {
  loader.CurrentMapChapter = 1;
  auto waiting = Controller().TryShowChapterReward();
  EXPECT_TRUE(waiting->IsLocked());
  rewards.claimed();
  EXPECT_FALSE(waiting->IsLocked());
  EXPECT_EQ(rewards.questClaimed.Count(), 0u) << "the wait leaves no subscription behind";

  // A quest chest claimed meanwhile ends the wait as well, once.
  auto byQuest = Controller().TryShowChapterReward();
  rewards.questClaimed.Invoke();
  EXPECT_FALSE(byQuest->IsLocked());
  rewards.claimed();
  EXPECT_FALSE(byQuest->IsLocked());
  EXPECT_EQ(rewards.questClaimed.Count(), 0u);

  // A chapter without a progress reward never calls back: the map must go on.
  rewards.hasReward = false;
  auto none = Controller().TryShowChapterReward();
  EXPECT_FALSE(none->IsLocked());
  user.SetChapterProgressRewardClaimed(loader.CurrentMapChapter);
  rewards.hasReward = true;
  EXPECT_FALSE(Controller().TryShowChapterReward()->IsLocked());
}

TEST_F(MapLogicTest, ALoadedPageNamesTheChapterWhoseMusicAndAmbienceTheWheelPlaysAgain) {
  // Chapter 1's page, installed where the content delivery leaves it.
  std::vector<int> ids, boxes;
  for (int i = 1; i <= 25; ++i) {
    ids.push_back(1000 + i);
    boxes.push_back(2 + (i - 1) / 5);
  }
  const auto file = player_data::CDNUtils::GetContentFilePath(
      1, "ChapterPage1", player_data::CDNContentType::ChapterPage, false);
  std::filesystem::create_directories(file.parent_path());
  engine::json::Json bundle;
  bundle["ChapterPage1"] = engine::json::Write(GenerateChapterPage(1, ids, boxes));
  engine::files::WriteAtomically(file, bundle.dump());
  SetFrontier(1003);
  Controller().SetAvatarTable(player_data::UserCustomizablesScriptableObject::FromText(
      R"({"Customizables": [{"Id": 0}]})"));
  auto& view = world.root->AddChild<MapContentView>(
      MapContentServices{.progress = &progress, .avatar = &avatar, .levels = &levels, .bus = &bus},
      glm::vec2(1080, 1920));

  level::AudioConstants::CurrentChapter = -1;
  ASSERT_TRUE(Controller().TryLoadPage(1));
  EXPECT_EQ(level::AudioConstants::ChapterMusic(), ChapterMusic(1));
  EXPECT_EQ(level::AudioConstants::AmbChapterMusic(), "amb_chapter_2");
  level::AudioConstants::CurrentChapter = -1;
  // The view goes before the level controller it reads, which the fixture makes after the world.
  view.Destroy();
  world.app.RunFrame();
}

TEST_F(MapLogicTest, TheSavedAvatarMustExist) {
  Controller().SetAvatarTable(player_data::UserCustomizablesScriptableObject::FromText(
      R"({"Customizables": [{"Id": 0}, {"Id": 2}]})"));
  EXPECT_NO_THROW(Controller().LoadAvatar(-1));
  EXPECT_NO_THROW(Controller().LoadAvatar(2));
  try {
    Controller().LoadAvatar(1);
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Avatar with id 1 not found!");
  }
}

TEST_F(MapLogicTest, AMoveThatFailsLeavesTheDoorsWorking) {
  // No page and no content: the move fails in the page switch, and the doors must open again.
  world.root->AddChild<ChapterTransitionPopup>(popups, bus);
  user.SetLastPassedLevel(1003);
  Controller().DoorClicked(1);
  EXPECT_TRUE(Controller().IsInDoorTransition());
  Controller().DoorClicked(1);  // a second tap while the first move runs
  world.Advance(5);
  EXPECT_FALSE(Controller().IsInDoorTransition());
  EXPECT_FALSE(popups.IsPopupShowed(core::PopupType::ChapterTransition));
  Controller().DoorClicked(1);
  EXPECT_TRUE(Controller().IsInDoorTransition());
  world.Advance(5);
  EXPECT_FALSE(Controller().IsInDoorTransition());
}

TEST_F(MapLogicTest, AMoveWhosePageDidNotSwitchIsNoSuccess) {
  telemetry::ManagedHandlerVertica::SetReachabilitySource(
      [] { return platform::NetworkReachability::NotReachable; });
  QuietGameState state;
  telemetry::AnalyticsManager analytics(state, {"http://127.0.0.1:9/"});
  analytics.Initialize();
  auto names = [&analytics] {
    std::vector<std::string> found;
    for (const auto& record : analytics.Handler()->Handler().EventLogs()) {
      const std::string name = (*record)["EventName"].get<std::string>();
      if (name.starts_with("Map_Transition")) found.push_back(name);
    }
    return found;
  };
  // The content check answers success, but chapter 1 has no page: the map stays where it was.
  user.SetLastPassedLevel(1003);
  Controller().DoorClicked(1);
  world.Advance(5);
  EXPECT_EQ(names(), std::vector<std::string>{"Map_Transition_Start"});
  telemetry::ManagedHandlerVertica::SetReachabilitySource({});
}

TEST_F(MapLogicTest, ChaptersFourteenAndFifteenNeedTheirSwitches) {
  int changed = 0;
  engine::Owner listener;
  Controller().PageChanged.Add(listener, [&] { ++changed; });
  user.SetLastPassedLevel(20001);
  // Without feature switches both are closed, backwards too; the move ends without a page change.
  for (int chapter : {14, 15}) {
    Controller().DoorClicked(chapter);
    world.Advance(0.5);
    EXPECT_FALSE(Controller().IsInDoorTransition());
  }
  EXPECT_EQ(changed, 0);
  // Chapter 7 needs no listing: it goes on to the content check and the page switch.
  Controller().DoorClicked(7);
  world.Advance(0.5);
  EXPECT_EQ(changed, 1);
}

}  // namespace
}  // namespace map
