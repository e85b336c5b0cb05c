// Buildings on the map: the box model, its states after won levels, taps, and the search for a
// waiting reward.

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <any>
#include <stdexcept>

#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/events/map_events.h"
#include "core/popups/popup_manager.h"
#include "core/recording_popup.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/draw/image.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "map/map_fixture.h"
#include "map/world/bonus_box.h"
#include "map/world/bonus_box_controller.h"
#include "map/world/bonus_box_search_controller.h"
#include "map/world/bonus_box_view.h"
#include "map/world/chapter_page_data.h"
#include "map/world/chapter_page_view.h"
#include "map/world/level_button.h"
#include "map/world/view_utils.h"
#include "player_data/level_progress.h"

namespace map {
namespace {

using core::testing::RecordingPopup;

// Pins three rules of the model: a value is clamped to 0..TotalGoal before it is announced,
// progress is announced before the goal, and the goal is announced again on each set that lands on
// the total. With a total of 5, setting 7, -2 and 5 gives 5, 0 and 5, so "goal" appears twice.
TEST(BonusBoxModel, ProgressIsClampedAndEverySetIsAnnounced) {
  BonusBox box;
  box.TotalGoal = 5;
  std::vector<std::string> log;
  engine::Owner listener;
  box.ProgressUpdated.Add(listener, [&](int p) { log.push_back("progress " + std::to_string(p)); });
  box.GoalReached.Add(listener, [&](BonusBox&) { log.push_back("goal"); });
  box.OnBonusBoxStateUpdated.Add(listener, [&](BonusBoxState) { log.push_back("state"); });
  box.Progress(7);
  box.Progress(-2);
  box.Progress(5);
  box.State(BonusBoxState::Locked);
  EXPECT_EQ(box.Progress(), 5);
  EXPECT_EQ(log, (std::vector<std::string>{"progress 5", "goal", "progress 0", "progress 5", "goal",
                                           "state"}));
  // Neither TotalGoal nor the state set to Locked above appears in the JSON; a field added to the
  // model's output breaks this exact string.
  EXPECT_EQ(ToJson(box), R"({"Id":0,"LevelIds":[],"Progress":5,"Stage":0})");
}

class Rewards : public IBonusBoxRewardPresenter {
 public:
  // Returns a finished task, so whatever awaits the reward carries on without waiting for a window
  // to close.
  engine::Task<> ShowBonusBoxReward(BonusBox& box, int totalStars) override {
    shown.push_back({box.Id, totalStars});
    return engine::CompletedTask();
  }
  std::vector<std::pair<int, int>> shown;
};

class Highlighter : public IBuildingLevelsHighlighter {
 public:
  // The throw comes before the recording, so a failed call leaves the list empty and tests can
  // read emptiness as "nothing was pointed at". The message reads the first id, so the list must
  // not be empty when noButtons is set.
  void HighlightBuildingsLevels(const std::vector<int>& levelIds) override {
    // As the map's level controller does when the page shown lacks the buttons.
    if (noButtons)
      throw std::out_of_range("No level button of level " + std::to_string(levelIds[0]));
    highlighted.push_back(levelIds);
  }
  std::vector<std::vector<int>> highlighted;
  bool noButtons = false;
};

class BonusBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spdlog::set_level(spdlog::level::off);
    // Level ids run on from one building to the next, so a test that needs building 7 in progress
    // wins 1001 to 1003 first. Building 7 has five levels, which is the total in counters such as
    // "2/5".
    economy.AddBuilding(0, {1001, 1002, 1003});
    economy.AddBuilding(7, {1004, 1005, 1006, 1007, 1008});
    economy.AddBuilding(8, {1009, 1010, 1011});
    user.Load();
    progress.Load();
    popups.RegisterPopup(hud);
    // The HUD counts as shown from the start, so the popups look as they do on the bare map and
    // taps are let through.
    hud.shown = true;
    bus.Add<core::BonusBoxStatusEventData>(listener, [this](core::BonusBoxStatusEventData& e) {
      statuses.push_back({e.BoxID, static_cast<int>(e.State)});
    });
    bus.Add<core::BonusBoxReachedEvent>(listener,
                                        [this](core::BonusBoxReachedEvent&) { ++reached; });
    bus.Add<core::RebuildLocationEvent>(listener,
                                        [this](core::RebuildLocationEvent&) { ++rebuilt; });
  }
  // The log level is global to the process, so it is put back for tests that run after this one.
  void TearDown() override { spdlog::set_level(spdlog::level::info); }

  // Takes each result before going on to the next level, so the wins land in the order given.
  void Win(std::initializer_list<int> levels) {
    for (int id : levels) progress.CompleteLevel(id, 3, 1000).Result();
  }
  // Makes the hint before registering, because registering binds the box and fills in what the
  // view shows. Calling it twice with one id gives two views of the same box, which is how tests
  // rebuild a page.
  BonusBoxView& AddView(int id) {
    auto& view = page.AddChild<BonusBoxView>("Building" + std::to_string(id), id, popups);
    view.InstantiateRewardsHintView(nullptr);
    controller.RegisterBox(view);
    return view;
  }
  // The waits checked below fit a step of about 1/60 s: 29 steps are roughly 483 ms, short of 500,
  // and 16 steps are roughly 267 ms, past 250.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) app.Step();
  }

  // The popups outlive the scene that holds them.
  core::EventAggregator bus;
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
  testing::SaveFolder folder;
  testing::Economy economy;
  player_data::UserModel user;
  player_data::LevelsProgressController progress{user, economy, nullptr, nullptr};
  RecordingPopup hud{core::PopupType::MapHUD};
  Rewards rewards;
  Highlighter highlighter;
  // Declared after everything it is given, so it is destroyed before them.
  BonusBoxController controller{progress, rewards, highlighter, user, bus, economy};
  engine::Node& page = app.Scenes().AddLoaded("Map").Root().AddChild<engine::Node>("Page");
  engine::Owner listener;
  std::vector<std::pair<int, int>> statuses;
  int reached = 0;
  int rebuilt = 0;
};

TEST_F(BonusBoxTest, TheRewardsHintStandsWhereTheReachedChestShows) {
  // On the building: a hint over its counter reached up into the level buttons above it.
  BonusBoxView& view = AddView(7);
  view.InstantiateNewCounter();
  ASSERT_NE(view.GetRewardsHint(), nullptr);
  EXPECT_EQ(view.GetRewardsHint()->Position(), view.GetReachedVfx().Position());
}

// Covers the sideways correction made when the hint is pressed. The view is built by hand because
// AddView passes no camera, and the hint needs one here to find the screen's edge.
TEST_F(BonusBoxTest, APressedHintOverTheEdgeComesBackSidewaysOnly) {
  auto& camera = page.AddChild<engine::Camera>("Camera");
  camera.MakeScreenCamera();
  auto& view = page.AddChild<BonusBoxView>("Building7", 7, popups);
  view.InstantiateRewardsHintView(&camera);
  controller.RegisterBox(view);
  // Over the right edge and over the top.
  view.SetPosition(glm::vec2(1070, 0));
  BonusBoxRewardsHintView& hint = *view.GetRewardsHint();
  const engine::Node& layout = *hint.Button().FindChild("Layout");
  // Taken before the click, since the click is what moves the hint.
  const glm::vec3 before = hint.Position();
  hint.Button().Click();
  app.RunFrame();
  // The rewards' own rectangle, not the bubble's, lands on the right edge.
  const glm::vec2 right = camera.WorldToScreen(layout.LocalToWorld(layout.LocalRect().Max()));
  EXPECT_NEAR(right.x, engine::kReferenceSize.x, 0.01);
  EXPECT_EQ(hint.Position().y, before.y);
  // The hint still sticks out over the top: only x is corrected, so full visibility is not
  // expected.
  EXPECT_FALSE(RendererUtils::IsFullyVisibleFrom(layout, camera, engine::kReferenceSize));
}

// The hint's rewards (nothing loads them yet: the hint shows its scene's pictures): attack buffs
// first, the longest first, then the other rewards in their order; three at most are shown.
TEST_F(BonusBoxTest, TheRewardsHintListsBuffsLongestFirstThenTheRestInOrder) {
  BonusBoxView& view = AddView(7);
  const auto buff = [](int minutes, level::ColorType color) {
    auto entity = std::make_shared<level::ActiveEffectRewardEntity>(minutes, 0);
    entity->_activeEffectType = level::ActiveEffectType::BoostedAttack;
    entity->_unitColor = color;
    return entity;
  };
  const auto coins = std::make_shared<level::CoinsRewardEntity>(100);
  const auto shortBuff = buff(10, level::ColorType::Color1);
  const auto longBuff = buff(30, level::ColorType::Color2);
  // Given as coins, 10 minutes, 30 minutes; expected back as 30 minutes, 10 minutes, coins.
  view.SetupRewardsHint({coins, shortBuff, longBuff});
  const auto& items = view.GetRewardsHint()->Items();
  ASSERT_EQ(items.size(), 3u);
  // If both buffs read the same, the order checks below would pass whichever came first.
  ASSERT_NE(longBuff->GetRewardDescription(), shortBuff->GetRewardDescription());
  EXPECT_EQ(items[0].Description, longBuff->GetRewardDescription());
  EXPECT_EQ(items[1].Description, shortBuff->GetRewardDescription());
  EXPECT_EQ(items[2].Description, coins->GetRewardDescription());
  EXPECT_EQ(items[2].Sprite, coins->GetSprite());
  // A second setup replaces the earlier rewards instead of adding to them.
  view.SetupRewardsHint({coins});
  EXPECT_EQ(view.GetRewardsHint()->Items().size(), 1u);
}

// Three of the five wins finish building 0; the other two, 1004 and 1005, give building 7 its
// "2/5". Building 8 stays locked because building 7 is not finished.
TEST_F(BonusBoxTest, ABuildingHalfWayThroughItsLevelsIsUnderRepair) {
  Win({1001, 1002, 1003, 1004, 1005});
  BonusBoxView& view = AddView(7);
  // Kept to compare with the box of the second view below: the box stays the same when a page is
  // rebuilt, and looking up the building then gives the newest view.
  BonusBox& box = *view.Box();
  EXPECT_EQ(box.Stage(), BuildingStage::Repair);
  EXPECT_EQ(box.State(), BonusBoxState::Unlocked);
  EXPECT_EQ(view.CounterView().CountText().GetText(), "2/5");
  EXPECT_TRUE(view.GetRewardsHint()->IsActiveSelf());
  EXPECT_TRUE(view.CorruptedArt().IsActiveSelf());
  EXPECT_FALSE(view.GetReachedVfx().IsActiveSelf());

  BonusBoxView& later = AddView(8);
  EXPECT_EQ(later.Box()->State(), BonusBoxState::Locked);
  EXPECT_EQ(later.Box()->Stage(), BuildingStage::Inactive);
  EXPECT_FALSE(later.CounterView().IsActiveSelf());

  // A page built again binds its new view to the same box.
  BonusBoxView& again = AddView(7);
  EXPECT_EQ(again.Box(), &box);
  EXPECT_EQ(controller.GetBoxRectTransform(7), &again);
  EXPECT_EQ(again.CounterView().CountText().GetText(), "2/5");
}

// Follows one win through the whole chain: seven earlier wins leave building 7 at 4/5, and the
// eighth completes it, unlocks building 8 and makes the reward due.
TEST_F(BonusBoxTest, TheFifthWinStepsTheCounterReachesTheBuildingAndOpensItsReward) {
  Win({1001, 1002, 1003, 1004, 1005, 1006, 1007});
  BonusBoxView& view = AddView(7);
  BonusBoxView& next = AddView(8);
  controller.Init();
  Win({1008});
  // The next building is unlocked and its rebuild announced before a single step has run; only the
  // counter and what follows it wait for time to pass.
  auto update = controller.TryUpdateBonusBoxProgress();
  EXPECT_EQ(rebuilt, 1) << "the next building starts its repair";
  EXPECT_EQ(controller.Find(8)->State(), BonusBoxState::Unlocked);
  EXPECT_TRUE(next.GetRepairVfx().IsActiveSelf());
  Steps(29);
  EXPECT_EQ(view.CounterView().CountText().GetText(), "4/5") << "500 ms before the first step";
  Steps(16);
  EXPECT_EQ(view.CounterView().CountText().GetText(), "5/5");
  Steps(60);
  ASSERT_TRUE(update.IsDone());
  EXPECT_EQ(controller.Find(7)->State(), BonusBoxState::Reached);
  EXPECT_TRUE(view.GetReachedVfx().IsActiveSelf());
  EXPECT_GE(reached, 1);
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.back(), (std::pair<int, int>{7, 2}));
  // The reached state must also arrive in the player's data, not just in the controller's box.
  EXPECT_EQ(user.GetBonusBoxesStatuses().at(0).State, player_data::BonusBoxState::Reached);

  // Opening is a separate call made after the update has finished. 14 steps are about 233 ms,
  // still inside the wait; two more pass it.
  auto open = controller.TryOpenNextBonusBox();
  Steps(14);
  EXPECT_TRUE(rewards.shown.empty()) << "the wheel waits 250 ms";
  Steps(2);
  ASSERT_EQ(rewards.shown.size(), 1u);
  EXPECT_EQ(rewards.shown[0], (std::pair<int, int>{7, progress.GetTotalStars()}));

  // Back through a door the building's page is gone: nothing opens and no level is pointed at.
  view.Destroy();
  next.Destroy();
  Steps(1);
  // Building 8 gains progress while no view is left, so both the update and the opening have to
  // cope with a missing view and still finish.
  Win({1009});
  auto update2 = controller.TryUpdateBonusBoxProgress();
  Steps(120);
  auto shut = controller.TryOpenNextBonusBox();
  Steps(20);
  EXPECT_TRUE(shut.IsDone());
  EXPECT_TRUE(highlighter.highlighted.empty());
  EXPECT_EQ(rewards.shown.size(), 1u);
}

// With 1004 won, building 7 is in progress and building 8 locked; a tap on either points at its
// levels. The count of two highlights then serves as the baseline for every tap that must do
// nothing.
TEST_F(BonusBoxTest, TapsHighlightUnfinishedBuildingsAndOnlyOnTheBareMap) {
  Win({1001, 1002, 1003, 1004});
  BonusBoxView& open = AddView(7);
  BonusBoxView& locked = AddView(8);
  open.GetClaimButton().Click();
  locked.GetClaimButton().Click();
  ASSERT_EQ(highlighter.highlighted.size(), 2u);
  EXPECT_EQ(highlighter.highlighted[1], (std::vector<int>{1009, 1010, 1011}));

  RecordingPopup dialog{core::PopupType::Simple};
  popups.RegisterPopup(dialog);
  dialog.shown = true;
  open.GetClaimButton().Click();
  EXPECT_EQ(highlighter.highlighted.size(), 2u) << "covered by a dialog";
  // Hidden again, so that the taps below are ignored for their own reason and not because of the
  // dialog.
  dialog.shown = false;

  // Saved as reached with levels still unwon: the glow shows, a tap does nothing.
  user.SetBonusBoxReached(9, 1);
  economy.AddBuilding(9, {1012, 1013});
  BonusBoxView& early = AddView(9);
  EXPECT_TRUE(early.GetReachedVfx().IsActiveSelf());
  early.GetClaimButton().Click();
  EXPECT_EQ(highlighter.highlighted.size(), 2u);
  EXPECT_TRUE(rewards.shown.empty());

  // Collected: nothing at all.
  user.SetBonusBoxCollected(7, 1);
  open.GetClaimButton().Click();
  EXPECT_EQ(highlighter.highlighted.size(), 2u);
}

TEST_F(BonusBoxTest, ABuildingWhoseLevelsHaveNoButtonsOnThePageShownPointsAtNothing) {
  // The page shown lacks the building's level buttons while the building still shows.
  auto lines = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  auto previous = spdlog::default_logger();
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", lines));
  Win({1001, 1002, 1003, 1004});
  BonusBoxView& view = AddView(7);
  highlighter.noButtons = true;
  view.GetClaimButton().Click();
  auto opened = controller.TryOpenNextBonusBox();
  Steps(20);
  EXPECT_TRUE(opened.IsSucceeded()) << "the map's launch sequence goes on";
  // Put back before the captured lines are checked, so later output goes to the usual logger
  // again.
  spdlog::set_default_logger(previous);
  std::vector<std::string> logged = lines->last_formatted();
  EXPECT_TRUE(highlighter.highlighted.empty());
  int warnings = 0;
  for (const std::string& line : logged) {
    EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
    // The level named is the first in the list handed to the highlighter. 1004 is already won, so
    // the list holds the building's won levels too. The match relies on spdlog's default pattern,
    // which prints the level in brackets.
    if (line.find("[warning] Building 7 points at no levels: No level button of level 1004") !=
        std::string::npos)
      ++warnings;
  }
  EXPECT_EQ(warnings, 2) << "one for the tap, one for the opening after the win";
}

TEST_F(BonusBoxTest, TheOpeningAfterAWinEndsWhenTheMapGoesDuringItsWait) {
  // A level opened while the building's opening waits takes the map away, the building and the
  // level buttons with it: nothing is pointed at, and no reward opens over the level.
  Win({1001, 1002, 1003, 1004});
  BonusBoxView& first = AddView(7);
  controller.Init();
  Win({1005});
  controller.TryUpdateBonusBoxProgress();
  Steps(120);
  // The wait is 250 ms: five steps, about 83 ms, put the destruction inside it, and the twenty
  // after it run well past its end.
  auto unfinished = controller.TryOpenNextBonusBox();
  Steps(5);
  first.Destroy();
  Steps(20);
  EXPECT_TRUE(unfinished.IsSucceeded());
  EXPECT_TRUE(highlighter.highlighted.empty());

  // The map back, the building's last level won: reached, and the map goes again.
  BonusBoxView& again = AddView(7);
  Win({1006, 1007, 1008});
  controller.TryUpdateBonusBoxProgress();
  // Three wins are counted up here instead of one, so the update is given more time than the 120
  // steps above.
  Steps(180);
  // Without a reached building the missing reward below would prove nothing, so the test stops
  // here if the state is wrong.
  ASSERT_EQ(controller.Find(7)->State(), BonusBoxState::Reached);
  // This local task hides the fixture's counter of the same name.
  auto reached = controller.TryOpenNextBonusBox();
  Steps(5);
  again.Destroy();
  Steps(20);
  EXPECT_TRUE(reached.IsSucceeded());
  EXPECT_TRUE(rewards.shown.empty());
}

// Builds the building through a whole chapter page instead of AddView, so the counter and hint are
// the ones the page itself makes.
TEST_F(BonusBoxTest, APagesBuildingShowsItsCounterOverItsPicture) {
  Win({1001, 1002, 1003, 1004, 1005});
  std::vector<int> ids, boxes;
  for (int i = 1; i <= 13; ++i) {
    ids.push_back(1000 + i);
    // Runs parallel to ids: 1001 to 1003 belong to building 0, 1004 to 1008 to building 7, and the
    // rest to building 8.
    boxes.push_back(i <= 3 ? 0 : i <= 8 ? 7 : 8);
  }
  RegisterLevelButtonTemplates();
  auto& chapter = page.AddChild<ChapterPageView>(GenerateChapterPage(1, ids, boxes), popups);
  // The map's camera draws one layer only; the page takes it before its counters are made.
  constexpr int kMapLayer = 7;
  chapter.SetLayerInChildren(kMapLayer);
  chapter.TryLoadMissingPrefabs(1006, 1);
  for (BonusBoxView* view : chapter.GetBonusBoxViews()) controller.RegisterBox(*view);
  BonusBoxView* building = controller.GetBoxRectTransform(7);
  ASSERT_NE(building, nullptr);
  EXPECT_TRUE(building->CounterView().IsActiveInHierarchy());
  EXPECT_EQ(building->CounterView().CountText().GetText(), "2/5");
  // The counter and the hint are made after the layer was set, so this shows that later children
  // take it over; on another layer the map's camera would not draw them.
  EXPECT_EQ(building->CounterView().CountText().Layer(), kMapLayer);
  EXPECT_EQ(building->GetRewardsHint()->Button().Layer(), kMapLayer);
}

// Records where the search would go without moving anything. The player's current chapter
// therefore stays as it was, and tests set it themselves.
class Navigator : public IBonusBoxMapNavigator {
 public:
  void SetCameraPositionOnBox(int boxId) override { scrolled.push_back(boxId); }
  void TransitionToChapter(int chapterId, int targetBuilding) override {
    transitions.push_back({chapterId, targetBuilding});
  }
  std::vector<int> scrolled;
  std::vector<std::pair<int, int>> transitions;
};

class BonusBoxSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spdlog::set_level(spdlog::level::off);
    testing::LoadGameTexts(texts);
    user.Load();
    // The upper limit of the search: a reward in a later chapter is not offered.
    user.GetUser().LastOpenedChapter = 5;
    popups.RegisterPopup(dialog);
    // Each answer says whether a reward is still waiting after the event.
    search.OnBonusBoxChangedStatus.Add(listener, [this](bool any) { answers.push_back(any); });
  }
  void TearDown() override { spdlog::set_level(spdlog::level::info); }
  // Sends the status over the bus, the same way the search hears of changes in play, so it takes
  // effect only after Initialize.
  void Status(int box, core::BonusBoxState state, int chapter) {
    core::BonusBoxStatusEventData event;
    event.BoxID = box;
    event.State = state;
    event.ChapterId = chapter;
    bus.SendEvent(event);
  }

  engine::Scheduler scheduler;
  testing::SaveFolder folder;
  engine::Localization texts;
  player_data::UserModel user;
  core::EventAggregator bus;
  core::PopupManager popups;
  RecordingPopup dialog{core::PopupType::Simple};
  Navigator navigator;
  BonusBoxSearchController search{user, bus, navigator, popups};
  engine::Owner listener;
  std::vector<bool> answers;
};

// From chapter 3, building 12 in chapter 2 and building 21 in chapter 4 are equally near, and the
// tie goes to the lower chapter. Both are saved before Initialize, which has to pick them up from
// the player's data.
TEST_F(BonusBoxSearchTest, TheNearestChapterIsOfferedTheLowerOneFirst) {
  user.SetBonusBoxReached(21, 4);
  user.SetBonusBoxReached(12, 2);
  search.Initialize();
  ASSERT_TRUE(search.IsAnyBonusReached());
  user.GetUser().CurrentOpenedChapter = 3;
  search.Search();
  ASSERT_TRUE(dialog.shown);
  // The cast throws if the dialog was opened with another argument type. The result refers into
  // the recorded arguments, so it is used before another dialog could replace them.
  const auto& args = std::any_cast<const core::SimplePopupArgs&>(dialog.lastArgs);
  EXPECT_FALSE(args.IsOneButtonPopup);
  // The text says chapter 3 while the confirmed move goes to chapter id 2, so the two numbers are
  // not meant to match.
  EXPECT_NE(args.MessageText.find("chapter 3"), std::string::npos) << args.MessageText;
  args.ConfirmAction();
  EXPECT_EQ(navigator.transitions, (std::vector<std::pair<int, int>>{{2, 12}}));

  user.GetUser().CurrentOpenedChapter = 4;
  search.Search();
  EXPECT_EQ(navigator.scrolled, std::vector<int>{21}) << "on the shown chapter: no dialog";
  search.MapTransition(12);  // a building of any chapter, straight to the camera
  EXPECT_EQ(navigator.scrolled, (std::vector<int>{21, 12}));
}

TEST_F(BonusBoxSearchTest, StatusEventsKeepTheSetAndAlwaysAnswer) {
  search.Initialize();
  search.Initialize();
  EXPECT_FALSE(search.IsAnyBonusReached());
  // A negative id names no building: it is not added even though its state is Reached, yet
  // listeners still get their answer. Collecting building 40, which was never held, is just as
  // harmless.
  Status(-1, core::BonusBoxState::Reached, 0);
  Status(40, core::BonusBoxState::Collected, 0);
  EXPECT_EQ(answers, (std::vector<bool>{false, false})) << "once each, though set up twice";
  Status(5, core::BonusBoxState::Reached, 1);
  // The same building again with another chapter overwrites the first entry, so one Collected
  // event is enough to empty the set.
  Status(5, core::BonusBoxState::Reached, 2);
  user.GetUser().CurrentOpenedChapter = 2;
  search.Search();
  EXPECT_EQ(navigator.scrolled, std::vector<int>{5}) << "the later event moved it to chapter 2";
  Status(5, core::BonusBoxState::Collected, 2);
  EXPECT_EQ(answers.back(), false);
}

TEST_F(BonusBoxSearchTest, TheNearestChapterSearchEndsWhenBothSidesRunOut) {
  search.Initialize();
  Status(30, core::BonusBoxState::Reached, 9);  // beyond the last opened chapter
  // Going up from chapter 2 the search stops at the last opened chapter, 5, and never meets
  // chapter 9. It has to end with no result instead of widening forever.
  EXPECT_EQ(search.DeepSearch(2, 1), std::nullopt);
  user.GetUser().CurrentOpenedChapter = 2;
  // A waiting reward that cannot be reached yet leads to neither a dialog nor a camera move.
  search.Search();
  EXPECT_FALSE(dialog.shown);
  EXPECT_TRUE(navigator.scrolled.empty());
}

}  // namespace
}  // namespace map
