// Quests: the end times and chest multipliers, the reward roll, the kinds counting real events,
// and the controller's unlock, first quests, chests and expiry over the real reward controller.
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "battle/loop/battle_events.h"
#include "battle_view/combo_events.h"
#include "core/app_events.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "engine/json.h"
#include "engine/random.h"
#include "level/elements/element_events.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "quests/quest_controller.h"
#include "quests/quest_generator.h"
#include "rewards/authentication_manager.h"
#include "rewards/reward_controller.h"
#include "rewards/reward_controller_fixture.h"
#include "rewards/reward_model.h"
#include "rewards/user_quest_rewards.h"
#include "wallet/wallet_fixture.h"

namespace quests {
namespace {

using engine::DateTime;
using level::QuestTaskType;
using level::QuestTimelineType;
using player_data::QuestStatus;
using player_data::RewardChestType;

// Minute and second fall to zero when left out, so At(2027, 1, 5, 12) is noon sharp.
DateTime At(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  return DateTime::FromParts(year, month, day, hour, minute, second);
}

// Both end times fall at 03:59:59, one second before the 04:00 reset. The daily end goes by the
// hour: 03:30 on the 5th still ends on the 5th, while 04:00 on the 4th already ends on the 5th.
// The weekly end goes by the calendar day: Sunday 23:59 ends on Monday the 4th, but Monday 03:00,
// an hour before the reset, already ends on Monday the 11th.
TEST(QuestUtils, EndsAreTheNextResetLessASecond) {
  struct Case {
    DateTime at;
    DateTime daily;
    DateTime weekly;
  };
  // 2027-01-03 is a Sunday, 2027-01-04 a Monday.
  const Case cases[] = {
      {At(2027, 1, 3, 23, 59), At(2027, 1, 4, 3, 59, 59), At(2027, 1, 4, 3, 59, 59)},
      {At(2027, 1, 3, 12, 0), At(2027, 1, 4, 3, 59, 59), At(2027, 1, 4, 3, 59, 59)},
      {At(2027, 1, 4, 3, 0), At(2027, 1, 4, 3, 59, 59), At(2027, 1, 11, 3, 59, 59)},
      {At(2027, 1, 4, 4, 0), At(2027, 1, 5, 3, 59, 59), At(2027, 1, 11, 3, 59, 59)},
      {At(2027, 1, 5, 3, 30), At(2027, 1, 5, 3, 59, 59), At(2027, 1, 11, 3, 59, 59)},
      {At(2027, 1, 9, 10, 0), At(2027, 1, 10, 3, 59, 59), At(2027, 1, 11, 3, 59, 59)},
  };
  // The rows share the same two checks, so the input time is printed to tell which row failed.
  for (const Case& c : cases) {
    EXPECT_EQ(QuestUtils::GetDailyQuestFinishTime(c.at), c.daily) << c.at.ToIso8601();
    EXPECT_EQ(QuestUtils::GetWeeklyQuestFinishTime(c.at), c.weekly) << c.at.ToIso8601();
  }
}

// The goal and the reward have separate factors. They agree for bronze (1), silver (2) and diamond
// (5), but a gold chest asks for four times the goal and pays three times the coins, so one factor
// cannot stand in for the other.
TEST(QuestUtils, AChestScalesTheGoalAndTheCurrenciesBuffsAndBoosters) {
  struct Case {
    RewardChestType chest;
    int goal;
    int coins;
  };
  for (const Case& c :
       {Case{RewardChestType::Bronze, 10, 100}, Case{RewardChestType::Silver, 20, 200},
        Case{RewardChestType::Gold, 40, 300}, Case{RewardChestType::Diamond, 50, 500}}) {
    level::QuestData definition;
    definition._goalCount = 10;
    player_data::UserQuestData record(definition, c.chest);
    // A new bundle is made for each chest because the scaling is written into the bundle itself.
    // One shared by the loop would enter the silver case with the amounts that the bronze case
    // left.
    auto bundle = std::make_shared<level::EconomyRewardArray>();
    bundle->_coins->SetRewardCount(100);
    bundle->_moves->SetRewardCount(3);
    bundle->_boosters.push_back(
        std::make_shared<level::BoosterRewardEntity>(level::BoosterType::LeaderGang, 2));
    record.CurrentRewardData.Value = bundle;
    QuestUtils::CalculateChestMultiplier(record);
    EXPECT_EQ(record.QuestData._goalCount, c.goal);
    EXPECT_EQ(bundle->Coins()->RewardCount(), c.coins);
    // The base is 100 coins, so coins / 100 gives the reward factor back. For gold that is 2 * 300
    // / 100 = 6 boosters.
    EXPECT_EQ(bundle->Boosters()[0]->RewardCount(), 2 * c.coins / 100);
    EXPECT_EQ(bundle->Moves()->RewardCount(), 3) << "moves are left as they are";
  }
  // A record without a chest is refused with an exception instead of being treated as a factor of
  // one.
  player_data::UserQuestData none(level::QuestData{}, RewardChestType::None);
  EXPECT_THROW(QuestUtils::CalculateChestMultiplier(none), std::invalid_argument);
}

// An option with chance 1 is paid on each roll, and one with chance 0 is not paid at all. The
// options between them compete for a single draw, so their rewards do not add up within one roll.
TEST(QuestUtils, TheRollGivesEverySureOptionAndAtMostOneOther) {
  auto option = [](float chance, int coins, int stars) {
    level::QuestEconomyReward reward;
    reward._chance = chance;
    reward._rewardArray._coins->SetRewardCount(coins);
    reward._rewardArray._stars->SetRewardCount(stars);
    return reward;
  };
  const std::vector<level::QuestEconomyReward> options{option(1.0f, 100, 0), option(0.0f, 1000, 0),
                                                       option(0.3f, 0, 1), option(0.7f, 0, 2)};
  // The fixed seed makes the 400 rolls repeatable, so the frequency checks below cannot pass on
  // one run and fail on the next.
  engine::Random::InitState(7);
  std::map<int, int> stars;
  for (int i = 0; i < 400; ++i) {
    const auto reward = QuestUtils::CalculateReward(options);
    EXPECT_EQ(reward.Coins()->RewardCount(), 100);
    // The star count tells which option was drawn: 1 for the 0.3 option and 2 for the 0.7 option.
    // A roll that drew neither would add the key 0, and one that paid both would add the key 3.
    ++stars[reward.Stars()->RewardCount()];
  }
  // Two keys, together with the counts checked below, mean that each roll gave exactly one of the
  // two competing options. Their chances add up to 1, so no roll comes out without stars.
  EXPECT_EQ(stars.size(), 2u);
  EXPECT_GT(stars[2], stars[1]);
  // A chance of 0.3 gives about 120 of 400 rolls, so 60 is a loose lower bound that still catches
  // an option which is hardly ever drawn.
  EXPECT_GT(stars[1], 60);
  // A zero chance is not rounded up to a sure win when the option stands alone; the result is an
  // empty reward, not an error.
  EXPECT_EQ(QuestUtils::CalculateReward({option(0.0f, 5, 5)}).Coins()->RewardCount(), 0);
}

/// The player, the bus and a quest of any kind over a record set by hand.
class QuestKindsTest : public ::testing::Test {
 protected:
  QuestKindsTest() { user.Load(); }
  // The count and status are written to the record before Init, so the quest starts as if it had
  // been loaded halfway through. The goal is used as given, since the chest multiplier is not
  // applied here. The caller keeps the returned pointer to read the progress after events have
  // been sent.
  QuestPtr Make(QuestTaskType task, int goal, int count = 0,
                QuestStatus status = QuestStatus::InProgress) {
    level::QuestData definition;
    definition._questTaskType = task;
    definition._goalCount = goal;
    auto record = std::make_shared<player_data::UserQuestData>(definition, RewardChestType::Bronze);
    record->CurrentCount = count;
    record->Status = status;
    // The attempts are looked up when the quest asks for them, so a test may fill the map after
    // making the quest. A level that is not in the map reads as zero attempts.
    auto quest = MakeQuest(
        QuestContext{.User = user, .LevelAttempts = [this](int id) { return attempts[id]; }},
        record, QuestTimelineType::Daily);
    quest->Init(bus);
    // One counter serves all quests that a test makes, so it tells how many completions there
    // were, not whose they were.
    quest->OnCompleted.Add(owner, [this](Quest&) { ++completions; });
    return quest;
  }
  // Stands for the end of a played level. Counts gathered from earlier events reach the quest's
  // record here or are dropped, depending on the win flag.
  void EndLevel(int levelId, bool win, int stars = 0) {
    battle::GameEnded ended;
    ended.LevelId = levelId;
    ended.Win = win;
    ended.StarsCount = stars;
    bus.SendEvent(ended);
  }

  player_data::testing::SaveFolder saves;
  // The player's clock stands still at noon on 5 January 2027, so nothing in these tests depends
  // on the day they run.
  player_data::UserModel user{
      player_data::UserModelSettings{.Now = [] { return At(2027, 1, 5, 12); }}};
  core::EventAggregator bus;
  engine::Owner owner;
  std::map<int, int> attempts;
  int completions = 0;
};

// Events during a level are gathered apart from the stored count. A win adds them to it and a loss
// throws them away, which is why the test looks at the count before the end, after a loss and
// after a win.
TEST_F(QuestKindsTest, ALevelsCountIsKeptOnlyWhenItIsWon) {
  auto combos = Make(QuestTaskType::MakeCombos, 10, 8);
  for (int i = 0; i < 5; ++i) bus.SendEvent(battle_view::CombosEvent({}, {}));
  EXPECT_EQ(combos->CurrentGoalCount(), 8) << "nothing counts before the level ends";
  EndLevel(1005, false);
  // The next level starts here, and the five combos of the lost one must not show up in the count.
  bus.SendEvent(core::StartGameMessage{});
  EXPECT_EQ(combos->CurrentGoalCount(), 8);
  for (int i = 0; i < 5; ++i) bus.SendEvent(battle_view::CombosEvent({}, {}));
  EndLevel(1005, true);
  // The stored 8 and the 5 combos of the won level make 13, which is held at the goal of 10.
  EXPECT_EQ(combos->CurrentGoalCount(), 10);
  EXPECT_EQ(combos->Status(), QuestStatus::Completed);
  EXPECT_EQ(completions, 1);
  for (int i = 0; i < 3; ++i) bus.SendEvent(battle_view::CombosEvent({}, {}));
  EndLevel(1006, true);
  EXPECT_EQ(completions, 1) << "a quest completes once";

  // A waiting quest counts nothing; crates count, traps do not.
  auto waiting = Make(QuestTaskType::DefeatEnemies, 5, 0, QuestStatus::Hidden);
  // The hidden quest and the running one are both made before the events go out, so both have the
  // chance to hear them.
  auto boxes = Make(QuestTaskType::DestroyBoxes, 5);
  bus.SendEvent(level::KillElementEvent{});
  level::OverlayDestroyedEvent box, trap;
  box.Type = level::ElementOverlayType::Box;
  trap.Type = level::ElementOverlayType::Trap;
  bus.SendEvent(box);
  bus.SendEvent(trap);
  // The win is needed for the check on the hidden quest to mean something: without it a running
  // quest would also still show zero.
  EndLevel(1006, true);
  EXPECT_EQ(waiting->CurrentGoalCount(), 0);
  EXPECT_EQ(boxes->CurrentGoalCount(), 1);
}

// With the last passed level set to 1007, a win of 1007 counts as a new level and a win of 1003 is
// a replay. The three quests hear the same events, which shows where their rules part.
TEST_F(QuestKindsTest, OnlyAWinOfTheFrontierLevelPassesANewLevel) {
  user.SetLastPassedLevel(1007);
  auto pass = Make(QuestTaskType::PassNewLevels, 5);
  auto first = Make(QuestTaskType::PassNewLevelsFirstAttempt, 5);
  auto stars = Make(QuestTaskType::CollectStars, 10);
  EndLevel(1007, false);
  EXPECT_EQ(pass->CurrentGoalCount(), 0) << "a loss at the frontier passes nothing";
  EndLevel(1003, true, 3);
  EXPECT_EQ(pass->CurrentGoalCount(), 0);
  EXPECT_EQ(stars->CurrentGoalCount(), 3) << "the stars of the play, also on a replay";
  // Two attempts on record rule out the first-attempt quest, while the plain quest still counts
  // the same win.
  attempts[1007] = 2;
  EndLevel(1007, true, 2);
  EXPECT_EQ(pass->CurrentGoalCount(), 1);
  EXPECT_EQ(first->CurrentGoalCount(), 0) << "won at the second attempt";
  attempts[1008] = 1;
  // The last passed level moves up before the win, so 1008 is the new frontier when its end is
  // announced, this time with a single attempt on record.
  user.SetLastPassedLevel(1008);
  EndLevel(1008, true, 1);
  EXPECT_EQ(first->CurrentGoalCount(), 1);
}

/// The controller over the real reward controller, model and wallet, with the popups recorded.
class QuestControllerTest : public ::testing::Test,
                            public rewards::testing::RewardControllerFixture {
 protected:
  // The members are already built when this body runs, so the quest handler can be registered with
  // the reward model here. The feature flag and the economy record are in place before a test
  // calls Init on the controller.
  QuestControllerTest() {
    spdlog::set_level(spdlog::level::off);
    segments.active.insert(std::string(core::FeatureUtils::Quests));
    model.RegisterHandler(questRewards);
    economy.records["QuestEconomy"] = QuestEconomy();
  }
  // The log level is shared by the whole process, so it is raised again for the tests that run
  // after this one.
  ~QuestControllerTest() override { spdlog::set_level(spdlog::level::info); }

  static std::shared_ptr<level::QuestEconomy> QuestEconomy() {
    auto economy = std::make_shared<level::QuestEconomy>();
    // Chance 1 and start level 1005 keep luck out of the choice: each definition is sure to
    // qualify from level 1005 on, and each pays a certain 100 coins.
    auto definition = [](int id, level::QuestType type, QuestTaskType task, int goal) {
      level::QuestData data;
      data._id = id;
      data._type = type;
      data._questTaskType = task;
      data._goalCount = goal;
      data._chance = 1;
      data._startLevel = 1005;
      level::QuestEconomyReward reward;
      reward._chance = 1;
      reward._rewardArray._coins->SetRewardCount(100);
      data._rewardArray.push_back(reward);
      return data;
    };
    using T = level::QuestType;
    economy->_dailyQuestData = {definition(1, T::Gameplay, QuestTaskType::MakeCombos, 5),
                                definition(2, T::Gameplay, QuestTaskType::DefeatEnemies, 5),
                                definition(3, T::Gameplay, QuestTaskType::DestroyBoxes, 5)};
    economy->_weeklyQuestData = {definition(101, T::Gameplay, QuestTaskType::DefeatOneBoss, 2)};
    // The chest is handed over as a number in the JSON that comes with the entry, not as part of
    // the definition. The goal is 2 here, against 5 for the ordinary daily quests, so two combos
    // complete the first one.
    auto first = [&](int order, QuestTimelineType timeline, int chest, QuestTaskType task) {
      level::HardCodedQuest entry;
      entry.Order = order;
      entry.TimelineType = timeline;
      entry.TaskType = task;
      entry.UserQuestData =
          std::make_shared<engine::json::Json>(engine::json::Json{{"ChestType", chest}});
      entry.QuestData = definition(200 + order, T::Gameplay, task, 2);
      return entry;
    };
    // The daily entries are listed as 3, 1, 2 on purpose. The controller has to sort them by
    // Order, and a list taken as it stands would begin with DestroyBoxes.
    economy->_firstQuestData = {
        first(3, QuestTimelineType::Daily, 3, QuestTaskType::DestroyBoxes),
        first(1, QuestTimelineType::Daily, 1, QuestTaskType::MakeCombos),
        first(2, QuestTimelineType::Daily, 2, QuestTaskType::DefeatEnemies),
        first(1, QuestTimelineType::Weekly, 4, QuestTaskType::DefeatOneBoss)};
    return economy;
  }
  // Plays one level: the combos come first and the end after them, since combos are credited when
  // the level ends and only if it is won.
  void Combos(int count, bool win = true) {
    for (int i = 0; i < count; ++i) bus.SendEvent(battle_view::CombosEvent({}, {}));
    battle::GameEnded ended;
    ended.Win = win;
    bus.SendEvent(ended);
  }
  // Claims and completions go on over scheduler steps, and nothing moves the scheduler by itself
  // in a test. A check on coins or status after a claim therefore comes after this call.
  void Settle(int steps = 40) {
    for (int i = 0; i < steps; ++i) scheduler.Step();
  }
  std::vector<QuestStatus> DailyStatuses() const {
    std::vector<QuestStatus> statuses;
    for (const auto& quest : controller.DailyQuests()) statuses.push_back(quest->Status());
    return statuses;
  }

  // Each of these members keeps references to ones declared above it or in the base fixture, so
  // the order of declaration is also the order in which they must be built.
  rewards::UserQuestRewards questSource{player};
  rewards::QuestRewardHandler questRewards{resolver, questSource};
  // The clock is a lambda over the fixture's time, here and in the controller, so setting `now`
  // moves both together. Were they to differ, the generator could make quests that the controller
  // sees as already over.
  QuestGenerator generator{QuestContext{.User = player}, economy, [this] { return now; }};
  QuestController controller{QuestControllerServices{
      .Bus = bus,
      .User = player,
      .Popups = popups,
      .Rewards = rewards,
      .RewardHandler = questRewards,
      .Generator = generator,
      .Features = features,
      .Now = [this] { return now; },
  }};
};

// Init is run on both sides of the unlock level. At 1004 it leaves the controller locked and
// empty, and a second Init at 1005 on the same controller must still build the first set.
TEST_F(QuestControllerTest, QuestsAppearAt1005WithTheFirstSetAndTheFirstDailyQuestCounting) {
  player.SetLastPassedLevel(1004);
  controller.Init();
  EXPECT_FALSE(controller.IsQuestsUnlocked());
  EXPECT_TRUE(controller.DailyQuests().empty());

  player.SetLastPassedLevel(1005);
  controller.Init();
  ASSERT_TRUE(controller.IsQuestsUnlocked());
  ASSERT_EQ(controller.DailyQuests().size(), 3u);
  std::vector<QuestTaskType> order;
  for (const auto& quest : controller.DailyQuests()) order.push_back(quest->TaskType());
  EXPECT_EQ(order,
            (std::vector<QuestTaskType>{QuestTaskType::MakeCombos, QuestTaskType::DefeatEnemies,
                                        QuestTaskType::DestroyBoxes}));
  // One daily quest counts at a time and the others stay hidden until their turn. The weekly quest
  // is outside that queue and runs from the start.
  EXPECT_EQ(DailyStatuses(), (std::vector<QuestStatus>{QuestStatus::InProgress, QuestStatus::Hidden,
                                                       QuestStatus::Hidden}));
  ASSERT_TRUE(controller.WeeklyQuest());
  EXPECT_EQ(controller.WeeklyQuest()->Status(), QuestStatus::InProgress);
  EXPECT_TRUE(controller.DailyQuests()[0]->UserQuestData()->IsFirstQuest);
  EXPECT_EQ(player.GetQuestProgressData().DailyQuests.size(), 3u);
}

TEST_F(QuestControllerTest, EachChestPaysOnceAndOpensTheNextQuest) {
  player.SetLastPassedLevel(1005);
  controller.Init();
  controller.CheckForNewQuests();  // loads the chests into the reward model
  // Keeping the pointer lets the test follow this one quest through completion and claim without
  // looking it up in the list again.
  const QuestPtr bronze = controller.DailyQuests()[0];
  Combos(2);
  Settle();
  ASSERT_EQ(bronze->Status(), QuestStatus::Completed);
  EXPECT_TRUE(controller.HasQuestReadyToClaim());

  // The quests popup's claim: paid through the reward controller, once however often pressed.
  user.coins = 0;
  // The first claim is settled before the second press, so the second one meets a quest that has
  // already been collected. It must bring neither coins nor another chest, which the total of 100
  // and the single show confirm.
  controller.CollectPressed(*bronze);
  Settle();
  controller.CollectPressed(*bronze);
  Settle();
  EXPECT_EQ(user.coins, 100);
  EXPECT_EQ(chest.shows, 1);
  EXPECT_EQ(bronze->Status(), QuestStatus::Collected);
  EXPECT_EQ(DailyStatuses(),
            (std::vector<QuestStatus>{QuestStatus::Collected, QuestStatus::InProgress,
                                      QuestStatus::Hidden}));
  EXPECT_EQ(controller.DailyQuests()[1]->CurrentGoalCount(), 0);

  // A fresh load never starts a collected quest again.
  QuestController reloaded{QuestControllerServices{.Bus = bus,
                                                   .User = player,
                                                   .Popups = popups,
                                                   .Rewards = rewards,
                                                   .RewardHandler = questRewards,
                                                   .Generator = generator,
                                                   .Features = features,
                                                   .Now = [this] { return now; }}};
  // The running quest is put back to hidden, so the saved records hold a collected quest and no
  // running daily one. The new controller has to choose for itself, and it must pass over the
  // collected quest and start the second.
  for (auto& record : player.GetQuestProgressData().DailyQuests) {
    if (record->Status == QuestStatus::InProgress) record->Status = QuestStatus::Hidden;
  }
  reloaded.Init();
  ASSERT_EQ(reloaded.DailyQuests().size(), 3u);
  EXPECT_EQ(reloaded.DailyQuests()[0]->Status(), QuestStatus::Collected);
  EXPECT_EQ(reloaded.DailyQuests()[1]->Status(), QuestStatus::InProgress);
  // The second controller shares the bus with the fixture's own one, so it is shut down before it
  // goes out of scope.
  reloaded.Deinit();
}

// Level 1006 is past the level of the first set, so Init alone makes nothing and the quests come
// from the generator. Noon on 5 January puts their end at 03:59:59 on the 6th.
TEST_F(QuestControllerTest, TheResetExpiresTheDayOnceAndMakesANewOne) {
  player.SetLastPassedLevel(1006);
  now = At(2027, 1, 5, 12);
  controller.Init();
  EXPECT_TRUE(controller.DailyQuests().empty()) << "past 1005 quests wait for a new-quest check";
  ASSERT_TRUE(controller.CheckForNewQuests());
  ASSERT_EQ(controller.DailyQuests().size(), 3u);
  std::set<QuestTaskType> tasks;
  for (const auto& quest : controller.DailyQuests()) tasks.insert(quest->TaskType());
  EXPECT_EQ(tasks.size(), 3u) << "three different tasks";
  // This is a copy of the list, and it keeps the old quests alive. The pointer comparison below
  // depends on that: a freed quest's address could be used again by a new one.
  const auto first = controller.DailyQuests();

  // Half a second before the reset: nothing ends, and nothing is made that would end at once.
  now = At(2027, 1, 6, 3, 59, 59) + engine::TimeSpan::FromMilliseconds(500);
  // The finish time of 03:59:59 is already half a second past, yet the same quests must stay. A
  // quest made now would get that same finish time.
  controller.TimerUpdated();
  EXPECT_EQ(controller.DailyQuests(), first);
  EXPECT_FALSE(controller.ExpireChecker()->HasExpiredQuest);

  now = At(2027, 1, 6, 4, 0, 0);
  controller.TimerUpdated();
  ASSERT_EQ(controller.DailyQuests().size(), 3u);
  for (const auto& quest : controller.DailyQuests()) {
    // Made at 04:00:00, the new quests belong to the next day and end on the 7th. An end on the
    // 6th would have them expire on the following update.
    EXPECT_EQ(quest->UserQuestData()->FinishTime->Value, At(2027, 1, 7, 3, 59, 59));
    EXPECT_TRUE(std::find(first.begin(), first.end(), quest) == first.end());
  }
  EXPECT_EQ(controller.DailyQuests()[0]->Status(), QuestStatus::InProgress);
  // A second update at the same moment finds the new set and must leave it alone.
  controller.TimerUpdated();
  EXPECT_FALSE(controller.ExpireChecker()->HasExpiredQuest) << "the new day stays";
}

// TryShowQuest gives back a lock that the map's sequence waits on. An unlocked one means there is
// nothing to show and the sequence goes straight on.
TEST_F(QuestControllerTest, TheMapOffersTheQuestsOnlyWhenSomethingIsToBeSeen) {
  // Locked: nothing to offer.
  player.SetLastPassedLevel(1004);
  controller.Init();
  EXPECT_FALSE(controller.TryShowQuest()->IsLocked());

  // The first set, nothing completed: nothing to offer.
  player.SetLastPassedLevel(1005);
  controller.Init();
  EXPECT_FALSE(controller.TryShowQuest()->IsLocked());

  // A completed quest that waits for the win popup: offered, and the sequence waits until the
  // chest is taken.
  Combos(2);
  Settle();
  ASSERT_EQ(controller.GetCompletedQuestNumber(level::QuestCheckType::WinPopup), 1);
  const auto offered = controller.TryShowQuest();
  EXPECT_TRUE(offered->IsLocked());
  // The lock handed out earlier opens with the claim itself, before a scheduler step has run.
  controller.CollectPressed(*controller.DailyQuests()[0]);
  EXPECT_FALSE(offered->IsLocked());

  // Opened from an in-app message: the next offer is released at once, and only that one.
  controller.CompleteActiveQuest(false, false);
  Settle();
  ASSERT_EQ(controller.GetCompletedQuestNumber(), 1);
  controller.ShowPopup(false, true);
  // The two calls differ on purpose: the first uses up the release left by the in-app message, and
  // the second is locked again because the completed quest is still unclaimed.
  EXPECT_FALSE(controller.TryShowQuest()->IsLocked());
  EXPECT_TRUE(controller.TryShowQuest()->IsLocked());
}

// The argument is a list of task types, whatever the method's name says. The first three become
// the daily quests in the order given and the last becomes the weekly one.
TEST_F(QuestControllerTest, TheDeveloperReplacesEveryQuestByTaskType) {
  player.SetLastPassedLevel(1005);
  controller.Init();
  controller.SetActiveQuestsByID({QuestTaskType::DestroyBoxes, QuestTaskType::MakeCombos,
                                  QuestTaskType::DefeatEnemies, QuestTaskType::DefeatOneBoss});
  std::vector<QuestTaskType> order;
  std::vector<int> chests;
  for (const auto& quest : controller.DailyQuests()) {
    order.push_back(quest->TaskType());
    chests.push_back(static_cast<int>(quest->UserQuestData()->ChestType));
  }
  EXPECT_EQ(order,
            (std::vector<QuestTaskType>{QuestTaskType::DestroyBoxes, QuestTaskType::MakeCombos,
                                        QuestTaskType::DefeatEnemies}));
  // The chests follow the position and not the task: DestroyBoxes had chest 3 in the first set and
  // gets chest 1 here because it is named first.
  EXPECT_EQ(chests, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(DailyStatuses(), (std::vector<QuestStatus>{QuestStatus::InProgress, QuestStatus::Hidden,
                                                       QuestStatus::Hidden}));
  ASSERT_TRUE(controller.WeeklyQuest());
  EXPECT_EQ(controller.WeeklyQuest()->TaskType(), QuestTaskType::DefeatOneBoss);
  EXPECT_EQ(controller.WeeklyQuest()->Status(), QuestStatus::InProgress);
  // The saved records are replaced along with the quests; had they been added to the old ones,
  // there would be six.
  EXPECT_EQ(player.GetQuestProgressData().DailyQuests.size(), 3u);
}

// At level 1004 Init leaves the controller without quests. The call then ends in a logic_error
// instead of building a set from nothing.
TEST_F(QuestControllerTest, ReplacingQuestsNeedsAWeeklyQuest) {
  player.SetLastPassedLevel(1004);
  controller.Init();
  EXPECT_THROW(controller.SetActiveQuestsByID({QuestTaskType::MakeCombos}), std::logic_error);
}

}  // namespace
}  // namespace quests
