// The end of a level: the moves running out, the continue offer, the loss, the thief phase, the
// win's payment and the level-start slot machine, played on small drawn boards.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/moves/move_events.h"
#include "battle/outcome/outcome_events.h"
#include "battle/outcome/outcome_services.h"
#include "battle/outcome/thief_spawn_component.h"
#include "battle/outcome/win_component.h"
#include "battle_fixture.h"
#include "core/events/battle_events.h"
#include "level/economy/global_economy.h"
#include "level/economy/level_economy.h"
#include "level/elements/element_events.h"
#include "level/elements/obstacles.h"
#include "level/pvp/relayed_events.h"
#include "level/random/random.h"
#include "moves_fixture.h"
#include "outcome_fakes.h"

namespace battle::testing {

namespace {

using States = std::vector<std::string>;

// Keeps one entry per contribution, so a test sees whether the thief's gold arrives in one sum or
// in parts.
class FakePiggy : public IPiggyFill {
 public:
  std::vector<int> Flights;
  bool IsEnabled() const override { return true; }
  void ContributeCoinsFromGameView(int coins, glm::vec3) override { Flights.push_back(coins); }
};

class FakeSlots : public ISlotsController {
 public:
  // When true, the close event is sent from inside Init, before Init returns, so the battle must
  // already be listening when it calls Init. When false, the test closes the machine itself.
  bool ClosesAtOnce = true;
  int PreInits = 0;
  int Inits = 0;
  // Starts as true so that the teardown's call with false leaves a visible change.
  bool Initialized = true;
  void PreInit(level::LevelModel&) override { ++PreInits; }
  void Init() override {
    ++Inits;
    if (ClosesAtOnce) BattleBus().SendEvent(core::SlotsCloseEvent{});
  }
  void SetInitialized(bool initialized) override { Initialized = initialized; }
};

/// Gives the rolls it was handed, in order.
class ScriptedRandom : public level::IRandom {
 public:
  explicit ScriptedRandom(std::vector<int> rolls) : _rolls(std::move(rolls)) {}
  void Initialize(int32_t) override {}
  float Range(float min, float) override { return min; }
  // The requested range is ignored, so the scripted rolls must already fit it. A draw beyond the
  // end of the list throws std::out_of_range instead of passing unnoticed.
  int32_t Range(int32_t, int32_t) override { return _rolls.at(_next++); }
  int32_t Next() override { return 0; }
  int32_t Next(int32_t) override { return 0; }
  // Lets a test check that no scripted roll was left over.
  size_t Drawn() const { return _next; }

 private:
  std::vector<int> _rolls;
  size_t _next = 0;
};

// Plays whole levels on a real battle machine. Start draws a board, starts the machine and runs
// the opening; after that a test sends bus events in place of the player and the screens, advances
// the time and reads the recorded events, the fakes and the level. Services beyond the user and
// the wallet come from a nested scope that the test opens before Start.
class OutcomeTest : public ::testing::Test {
 protected:
  static constexpr double kRefillSeconds = 0.16;
  /// Starts a level with the moves and board given (drawn top row first) and plays its opening.
  void Start(int moves, const std::string& board, int thiefGold = 10) {
    // The mission is to kill all enemies, so the board decides how the level goes: one without an
    // enemy, such as kWonRow, is won as soon as it is analysed.
    _level =
        level::testing::DrawLevel("moves " + std::to_string(moves) +
                                  "\nmission KillAllEnemies global\nboard\n" + board + "end\n");
    _views = std::make_unique<RecordedViews>(*_level);
    // What the level stage sets before it starts the battle.
    Data().LevelId = 1001;
    // The task stays open for as long as the battle runs, also after a win or a loss, and succeeds
    // on the restart message. It is kept so that tests can check when the battle lets go.
    _started = _machine->Start(_level.get(), 1001, 7);
    auto row = std::make_shared<level::LevelData>();
    row->_thief = level::ThiefData{._totalGold = thiefGold, ._turns = 5};
    // Put in place before SendStart sets the battle going, so that the thief phase and the payment
    // work with the gold this test asked for.
    Data().LevelData = row;
    _world.SendStart();
    // The opening, and the first refill, drawn: one cell's time even when nothing moves.
    _world.Advance(0.2 + kRefillSeconds);
  }
  level::TemporaryDataContainer& Data() { return _level->TemporaryDataContainer(); }
  level::LooseByTurnsData& Moves() { return _level->LooseProvider(); }
  int CountOf(const States& states, const std::string& name) {
    return static_cast<int>(std::count(states.begin(), states.end(), name));
  }
  States After(const States& states, const std::string& name) {
    auto it = std::find(states.begin(), states.end(), name);
    // Gives an empty list when the state never occurred, and otherwise what follows its first
    // occurrence.
    return it == states.end() ? States{} : States(it + 1, states.end());
  }
  // Null when there is no thief on the board. The tile owns the element, so the pointer must not
  // be kept once the item may have been replaced; tests ask again each time. The element type is
  // checked before the cast, which makes the static_cast valid.
  level::ThiefElement* ThiefOnBoard() {
    for (int row = 0; row < _level->Height(); ++row) {
      for (int column = 0; column < _level->Width(); ++column) {
        auto& item = _level->GetTile(row, column)->CurrentItem;
        if (item && item->ElementType() == level::ElementType::ThiefElement) {
          return static_cast<level::ThiefElement*>(item.get());
        }
      }
    }
    return nullptr;
  }

  BattleWorld _world;
  FakeWallet _wallet;
  FakePiggy _piggy;
  FakeUser _user;
  // Tests that need the piggy, the slots or a tutorial open a further scope with their own set,
  // and this one is in force again when that scope ends.
  OutcomeServicesScope _services{OutcomeServices{.User = &_user, .Wallet = &_wallet}};
  std::unique_ptr<level::LevelModel> _level;
  std::unique_ptr<RecordedViews> _views;
  // Declared after the level and the views so that it is destroyed before them: the machine runs
  // on a plain pointer to the level.
  std::unique_ptr<TestMachine> _machine = std::make_unique<TestMachine>();
  engine::Task<> _started;
};

// An enemy keeps the level from being won; one move is left, so the board is not dead.
constexpr const char* kUnwonBoard = " R R G g\n G B R Y\n";

// Follows the whole path of a loss. The swipe takes the count from 1 to 0, the battle enters Loose
// and announces the offer, the refusal ends the game, and the restart then completes the battle's
// task.
TEST_F(OutcomeTest, TheLastMoveLeadsToTheOfferAndARefusalLosesAfterTheRestart) {
  auto states = _world.RecordStates();
  auto counts = _world.Record<core::TurnsCountChangedEvent>();
  auto offers = _world.Record<PreLooseStageEntered>();
  auto ended = _world.Record<GameEnded>();
  Start(1, kUnwonBoard);
  // Given a value beforehand so that the check for an empty map after the loss shows that it was
  // cleared.
  Data().ExperienceData[level::ColorType::Color2] = 4;
  _world.Bus.SendEvent(PlayerSwipedEvent{});
  _world.Advance(0.2);

  EXPECT_EQ(Moves().TurnsCount, 0);
  ASSERT_EQ(counts->size(), 1u);
  EXPECT_EQ((*counts)[0].Count, 0);
  EXPECT_FALSE((*counts)[0].WasTurnsAdded);
  EXPECT_EQ(states->back(), "Loose");
  ASSERT_EQ(offers->size(), 1u);
  EXPECT_EQ((*offers)[0].LevelNumber, 1001);
  EXPECT_EQ((*offers)[0].BuyCount, 0);

  // A message left at its defaults does not ask to continue and so counts as a refusal.
  core::PreLooseMessage refuse;
  _world.Bus.SendEvent(refuse);
  _world.Advance(0.2);
  EXPECT_TRUE(Moves().IsLoose);
  ASSERT_EQ(ended->size(), 1u);
  EXPECT_FALSE((*ended)[0].Win);
  EXPECT_EQ((*ended)[0].LevelId, _level->LevelId);
  EXPECT_TRUE(Data().ExperienceData.empty());
  EXPECT_FALSE(_started.IsDone()) << "the lost level waits for the restart";

  _world.Bus.SendEvent(core::RestartMessage{});
  _world.Advance(0.2);
  EXPECT_TRUE(_started.IsSucceeded());
}

// A purchase arrives as two messages: the added steps bring the turns from 0 to 5 and count the
// purchase, and the answer with HasContinue then takes the battle out of Loose. The states after
// that must be exactly Fall, LevelAnalyze and PlayerAction, so the enemies get no turn in between.
TEST_F(OutcomeTest, ABoughtContinueGivesTheTurnBackWithoutTheEnemies) {
  auto states = _world.RecordStates();
  auto counts = _world.Record<core::TurnsCountChangedEvent>();
  Start(1, kUnwonBoard);
  _world.Bus.SendEvent(PlayerSwipedEvent{});
  _world.Advance(0.2);
  ASSERT_EQ(states->back(), "Loose");

  // A gate-fix answer belongs to the rams' offer: the continue offer stays open.
  core::PreLooseMessage gateFix;
  gateFix.HasContinue = true;
  gateFix.IsGateFixed = true;
  _world.Bus.SendEvent(gateFix);
  _world.Advance(0.2);
  EXPECT_EQ(states->back(), "Loose");

  // Without a delay the count is heard at once; the purchase is counted by then.
  std::vector<int> buysWhenHeard;
  // Declared after the vector its callback writes to, so the subscription's owner is gone before
  // the vector is.
  engine::Owner listener;
  _world.Bus.Add<core::TurnsCountChangedEvent>(listener, [&](core::TurnsCountChangedEvent&) {
    buysWhenHeard.push_back(Moves().CountOfBuys);
  });
  level::AddedStepsEvent bought;
  bought.Count = 5;
  bought.isBought = true;
  _world.Bus.SendEvent(bought);
  // Checked before time advances: the listener must have run inside SendEvent, and the purchase
  // must have been counted before the turns were announced.
  EXPECT_EQ(buysWhenHeard, std::vector<int>{1});
  core::PreLooseMessage buy;
  buy.HasContinue = true;
  _world.Bus.SendEvent(buy);
  _world.Advance(0.3);

  EXPECT_EQ(Moves().TurnsCount, 5);
  EXPECT_EQ(Moves().CountOfBuys, 1);
  EXPECT_FALSE(Moves().IsLoose);
  EXPECT_EQ(OutcomeServices::ActionPhaseAnalytics().AddedTurnsCount, 5);
  ASSERT_FALSE(counts->empty());
  EXPECT_EQ(counts->back().Count, 5);
  EXPECT_TRUE(counts->back().WasTurnsAdded);
  EXPECT_EQ(After(*states, "Loose"), (States{"Fall", "LevelAnalyze", "PlayerAction"}));
}

TEST_F(OutcomeTest, AHopelessBoardLosesWithoutAnOffer) {
  auto offers = _world.Record<PreLooseStageEntered>();
  auto ended = _world.Record<GameEnded>();
  Start(5, kUnwonBoard);
  // What the shuffle leaves when no rearrangement can help.
  Moves().TurnsCount = 0;
  // This flag makes the difference between the two ways to lose. With 0 turns alone the continue
  // offer opens, as in the tests above; with the flag already set the game ends at once. No event
  // is sent, so the battle has to notice it by itself.
  Moves().IsLoose = true;
  _world.Advance(0.2);
  EXPECT_TRUE(offers->empty());
  ASSERT_EQ(ended->size(), 1u);
  EXPECT_FALSE((*ended)[0].Win);
}

// The model and the display change at different times. The turns go from 3 to 6 inside SendEvent,
// but the count event is still missing after 2.0 s and has come once by 2.2 s.
TEST_F(OutcomeTest, MovesGrantedOnTheBoardShowAfterTheirDelay) {
  auto counts = _world.Record<core::TurnsCountChangedEvent>();
  Start(3, kUnwonBoard);
  level::AddedStepsEvent granted;
  granted.Count = 3;
  granted.AnimDelayMilliseconds = level::SleepingPotion::kAddedStepsAnimDelayMs;
  _world.Bus.SendEvent(granted);
  EXPECT_EQ(Moves().TurnsCount, 6);
  EXPECT_EQ(Moves().CountOfBuys, 0);
  _world.Advance(2.0);
  EXPECT_TRUE(counts->empty());
  _world.Advance(0.2);
  ASSERT_EQ(counts->size(), 1u);
  EXPECT_EQ((*counts)[0].Count, 6);
}

// One row: nothing can fall, so the win follows the phase without a refill.
constexpr const char* kWonRow = " R G B Y R G B\n";

// Each of the 4 moves becomes one jump and one hit on the thief, with the count going 3, 2, 1, 0.
// The gold those hits earn reaches the piggy in one flight and the wallet in one write.
TEST_F(OutcomeTest, MovesLeftAtTheWinBecomeOneStrikeEachAndThePaymentComesOnce) {
  OutcomeServicesScope withPiggy(
      OutcomeServices{.User = &_user, .Wallet = &_wallet, .Piggy = &_piggy});
  auto counts = _world.Record<core::TurnsCountChangedEvent>();
  auto jumps = _world.Record<core::ThiefJumpEvent>();
  auto shown = _world.Record<core::ThiefDisplayedEvent>();
  auto hits = _world.Record<core::ThiefHitsCounted>();
  auto ended = _world.Record<GameEnded>();
  Start(4, kWonRow);
  _world.Advance(10);

  ASSERT_EQ(shown->size(), 1u);
  std::vector<int> phaseCounts;
  for (const auto& event : *counts) {
    // Count changes from outside the thief phase use the same event, so they are filtered out
    // first.
    if (event.ThiefPhase) phaseCounts.push_back(event.Count);
  }
  EXPECT_EQ(phaseCounts, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(jumps->size(), 4u);
  ASSERT_NE(ThiefOnBoard(), nullptr);
  EXPECT_EQ(ThiefOnBoard()->Counter, 4);
  EXPECT_EQ(Moves().TurnsCount, 0);

  // 10 + 9 + 8 + 7 for four hits on a thief with 10 gold.
  constexpr int kThiefGold = 34;
  EXPECT_EQ(_piggy.Flights, (std::vector<int>{kThiefGold}));
  EXPECT_EQ(_wallet.CoinWrites, (std::vector<int>{100 + kThiefGold}));
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ((*hits)[0].Count, 4);
  ASSERT_EQ(ended->size(), 1u);
  EXPECT_TRUE((*ended)[0].Win);
  EXPECT_EQ((*ended)[0].GoldCount,
            Data().LevelData->GetNewCoins(Data().StarsCollected, Data().PreviousStarsCollected) +
                kThiefGold);
}

// The 5 moves are used first, one hit each, and then the 2 boosters with 3 strikes each: 5 + 2 x 3
// = 11 hits. Every strike announces how many boosters remain, which gives 1 three times and then 0
// three times.
TEST_F(OutcomeTest, WithTheSlotsOnEachBoosterHeldStrikesThreeTimesAfterTheMoves) {
  _user.Selected = {3};
  _user.BoosterCounts[3] = 2;
  OutcomeServicesScope withSlots(
      OutcomeServices{.User = &_user, .Wallet = &_wallet, .IsSlotsEnabled = [] { return true; }});
  auto counts = _world.Record<core::TurnsCountChangedEvent>();
  auto boosters = _world.Record<core::BoosterCountChangedEvent>();
  const int resetsBefore = _user.Resets;
  Start(5, " R G B Y R G B Y R G B Y\n");
  _world.Advance(15);

  std::vector<int> moveCounts;
  for (const auto& event : *counts) {
    if (event.ThiefPhase) moveCounts.push_back(event.Count);
  }
  EXPECT_EQ(moveCounts, (std::vector<int>{4, 3, 2, 1, 0}));
  std::vector<int> boosterCounts;
  for (const auto& event : *boosters) {
    EXPECT_EQ(event.item, 3);
    boosterCounts.push_back(event.Count);
  }
  EXPECT_EQ(boosterCounts, (std::vector<int>{1, 1, 1, 0, 0, 0}));
  ASSERT_NE(ThiefOnBoard(), nullptr);
  EXPECT_EQ(ThiefOnBoard()->Counter, 11);
  EXPECT_GT(_user.Resets, resetsBefore) << "the boosters are spent by the phase";
}

// The thief is shown before the tutorial is waited for, so 5 s pass with the thief displayed and
// no jump. Completing the task source releases the phase, and the 2 moves become 2 jumps.
TEST_F(OutcomeTest, TheThiefTutorialHoldsThePhaseUntilItLetsGo) {
  class Tutorial : public IThiefTutorial {
   public:
    engine::TaskSource<> Done;
    bool IsThiefStageWaiting() const override { return true; }
    engine::Task<> WaitForStage() override { return Done.GetTask(); }
  } tutorial;
  OutcomeServicesScope withTutorial(
      OutcomeServices{.User = &_user, .Wallet = &_wallet, .Tutorial = &tutorial});
  auto shown = _world.Record<core::ThiefDisplayedEvent>();
  auto jumps = _world.Record<core::ThiefJumpEvent>();
  Start(2, kWonRow);
  _world.Advance(5);
  EXPECT_EQ(shown->size(), 1u);
  EXPECT_TRUE(jumps->empty());
  tutorial.Done.SetResult();
  _world.Advance(5);
  EXPECT_EQ(jumps->size(), 2u);
}

// Start advances only 0.36 s, so the skip arrives before the first strike. The 3 moves then become
// 3 hits without a jump and earn 10 + 9 + 8 = 27 gold, which makes one write of 127.
TEST_F(OutcomeTest, ASkipDuringTheEntranceReturnsEveryStrikeAndStillPaysOnce) {
  auto jumps = _world.Record<core::ThiefJumpEvent>();
  auto ended = _world.Record<GameEnded>();
  Start(3, kWonRow);
  ASSERT_NE(ThiefOnBoard(), nullptr) << "the thief is on the board during its entrance";
  _world.Bus.SendEvent(core::SkipThiefEvent{});
  _world.Advance(5);

  EXPECT_TRUE(jumps->empty());
  // The skip turns each returned move into one hit.
  EXPECT_EQ(ThiefOnBoard()->Counter, 3);
  EXPECT_EQ(Moves().TurnsCount, 0);
  EXPECT_EQ(_wallet.CoinWrites, (std::vector<int>{100 + 10 + 9 + 8}));
  ASSERT_EQ(ended->size(), 1u);
  EXPECT_GE((*ended)[0].ScoreCount, 3 * WinComponent::kPointsPerMove);
}

TEST_F(OutcomeTest, ASkipBeforeThePhaseStillShowsTheThiefAndReturnsTheBoostersStrikesToo) {
  _user.Selected = {3};
  _user.BoosterCounts[3] = 1;
  OutcomeServicesScope withSlots(
      OutcomeServices{.User = &_user, .Wallet = &_wallet, .IsSlotsEnabled = [] { return true; }});
  auto shown = _world.Record<core::ThiefDisplayedEvent>();
  auto hits = _world.Record<core::ThiefHitsCounted>();
  // Pressed while the last refill settles: the level analysis that starts the phase comes next.
  engine::Owner listener;
  // The skip is sent while the state change is still being delivered, so it reaches the battle
  // before the level analysis has started the phase.
  _world.Bus.Add<GameStateChangedEvent>(listener, [this](GameStateChangedEvent& event) {
    if (event.State == GameState::LevelAnalyze) _world.Bus.SendEvent(core::SkipThiefEvent{});
  });
  Start(2, kWonRow);
  _world.Advance(5);

  EXPECT_EQ(shown->size(), 1u);
  // Two moves and three strikes of the booster come back as moves, each one hit at the win.
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ((*hits)[0].Count, 5);
}

// Walls and an empty cell leave no unit for the phase to use. The thief stays away and the 3 moves
// are kept, not turned into hits, yet the win is announced and the wallet written as usual.
TEST_F(OutcomeTest, WithNoFreeUnitThereIsNoPhaseAndTheWinStands) {
  auto shown = _world.Record<core::ThiefDisplayedEvent>();
  auto ended = _world.Record<GameEnded>();
  Start(3, " # . #\n");
  _world.Advance(3);
  EXPECT_TRUE(shown->empty());
  EXPECT_EQ(Moves().TurnsCount, 3);
  ASSERT_EQ(ended->size(), 1u);
  EXPECT_TRUE((*ended)[0].Win);
  EXPECT_EQ(_wallet.CoinWrites, (std::vector<int>{100})) << "the balance is written back as is";
}

// With 0 moves there is nothing to turn into strikes, so one second is enough to reach the win.
// The battle's task must still be open then, because the win state lasts until the restart.
TEST_F(OutcomeTest, ARestartEndsTheWinState) {
  Start(0, kWonRow);
  _world.Advance(1);
  EXPECT_FALSE(_started.IsDone());
  _world.Bus.SendEvent(core::RestartMessage{});
  _world.Advance(0.2);
  EXPECT_TRUE(_started.IsSucceeded());
}

// The end screens, or a bot, may answer the announcement at once, inside its delivery.
TEST_F(OutcomeTest, ARestartSentWhileTheEndIsAnnouncedEndsTheBattle) {
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "won" : "lost");
    // The previous round's machine is replaced before Start, which destroys the level and the
    // views that machine was running on.
    _machine = std::make_unique<TestMachine>();
    engine::Owner listener;
    int answered = 0;
    _world.Bus.Add<GameEnded>(listener, [&](GameEnded&) {
      ++answered;
      // The answer comes while GameEnded is still being sent. A battle that began to wait for the
      // restart only after the announcement would miss it, and its task would never finish.
      _world.Bus.SendEvent(core::RestartMessage{});
    });
    if (win) {
      Start(0, kWonRow);
    } else {
      Start(1, kUnwonBoard);
      _world.Bus.SendEvent(PlayerSwipedEvent{});
      _world.Advance(0.2);
      _world.Bus.SendEvent(core::PreLooseMessage{});
    }
    _world.Advance(1);
    // Guards against a second announcement, which the restart sent during the first one could
    // otherwise set off.
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(_started.IsSucceeded());
  }
}

TEST_F(OutcomeTest, TearingDownDuringTheThiefPhaseIsClean) {
  // Three moments, so that the teardown meets the phase at different stages of its animation.
  for (double after : {0.5, 1.5, 2.5}) {
    _machine = std::make_unique<TestMachine>();
    Start(5, kWonRow);
    _world.Advance(after);
    // The order matters: the machine drops its subscriptions, gets one frame to wind down and is
    // destroyed, and only then do the views and the level it used go.
    _machine->UnSubscribe();
    _world.Frame();
    _machine.reset();
    _views.reset();
    _level.reset();
    // Time runs on after everything is gone, so that a task or timer left behind would touch
    // destroyed objects here. There is no expectation; the test passes by getting through.
    _world.Advance(1);
  }
}

TEST_F(OutcomeTest, OneSwipeCostsOneMoveAlsoAfterARestartMidCascade) {
  auto states = _world.RecordStates();
  Start(10, " R G R R g\n B Y B Y B\n");
  level::SwipeGesturedEvent gesture;
  // The index gives the column first, and rows count from the bottom, so (1, 1) is the G in the
  // upper row. Moved to the left it changes places with the R, and the row reads G R R R g, a
  // match of three.
  gesture.MapIndex = {1, 1};
  gesture.Direction = {-1, 0};
  _world.Bus.SendEvent(gesture);
  _world.Advance(0.5);
  EXPECT_EQ(Moves().TurnsCount, 9);
  EXPECT_GE(CountOf(*states, "Match"), 1);
  // Half a second after the swipe the cascade is still running, so the battle is torn down in the
  // middle of it. The level itself is kept, which lets the test see that the count stays at 9
  // afterwards.
  _machine->UnSubscribe();
  _world.Frame();
  _machine.reset();
  _world.Advance(0.5);
  EXPECT_EQ(Moves().TurnsCount, 9);

  // The restarted level counts its own moves only: the torn-down battle hears nothing more.
  _views.reset();
  _machine = std::make_unique<TestMachine>();
  Start(10, " R G R R g\n B Y B Y B\n");
  _world.Bus.SendEvent(gesture);
  _world.Advance(0.5);
  // The same swipe on a fresh level must again cost one move, 10 to 9, with no second charge from
  // listeners of the first battle.
  EXPECT_EQ(Moves().TurnsCount, 9);
  _machine->UnSubscribe();
}

// While the machine is open the battle stays in Start, even after another second, and the close
// event alone lets it reach PlayerAction. Tearing the battle down then marks the slots as not
// initialized and resets the boosters a second time.
TEST_F(OutcomeTest, TheSlotMachineHoldsTheStartUntilItCloses) {
  FakeSlots slots;
  slots.ClosesAtOnce = false;
  OutcomeServicesScope withSlots(OutcomeServices{.User = &_user, .Slots = &slots});
  auto states = _world.RecordStates();
  Start(5, kUnwonBoard);
  EXPECT_EQ(_user.Resets, 1) << "booster counts are cleared when the battle is built";
  EXPECT_EQ(slots.PreInits, 1);
  EXPECT_EQ(slots.Inits, 1);
  _world.Advance(1);
  EXPECT_EQ(*states, States{"Start"});
  _world.Bus.SendEvent(core::SlotsCloseEvent{});
  _world.Advance(0.2 + kRefillSeconds);
  EXPECT_EQ(CountOf(*states, "PlayerAction"), 1);
  _machine->UnSubscribe();
  EXPECT_FALSE(slots.Initialized);
  EXPECT_EQ(_user.Resets, 2);
}

// The close arrives from inside Init, and the battle must not miss it: PlayerAction is reached
// within the time that Start itself advances.
TEST_F(OutcomeTest, ASlotMachineWithoutSpinsLetsTheBattleGoOn) {
  FakeSlots slots;
  OutcomeServicesScope withSlots(OutcomeServices{.User = &_user, .Slots = &slots});
  auto states = _world.RecordStates();
  Start(5, kUnwonBoard);
  EXPECT_EQ(CountOf(*states, "PlayerAction"), 1);
}

// The skip computation on the default table, with the rolls given.
struct SkipCase {
  const char* name;
  // False means that the skip came before the phase began, and then the first walk adds to the
  // score. In the rows with true the first roll is still drawn but adds nothing.
  bool thiefTime;
  // A move left is worth 13 points and one hit: in the second row 2 moves give 26 points and raise
  // the hits from 1 to 3.
  int moves;
  int matchedTiles;
  int hits;
  // The first value is for the first walk through the table and the second for the second walk.
  std::vector<int> rolls;
  int scoreGain;
  int hitsAfter;
};

TEST(SkipThief, TheTableTurnsTheMovesLeftIntoScoreAndHits) {
  const SkipCase cases[] = {
      // 4 + 52 from the first walk, 52 for the moves, 13 x 3 from the second walk.
      {"skip before the phase", false, 4, 5, 0, {58, 50}, 147, 4},
      {"second roll in entry 0 adds nothing", true, 2, 0, 1, {1, 1}, 26, 3},
      {"second roll in entry 1 adds 39", true, 0, 0, 0, {1, 37}, 39, 0},
      // 36 - 2 x 18 leaves entry 0 no room; entry 1 takes up to 60.56.
      {"25 matched tiles count as 18", true, 0, 25, 0, {1, 60}, 39, 0},
      // The first walk hits entry 1 (3) and leaves the count at the moves left, 0.
      {"the first walk caps too", false, 0, 25, 0, {1, 60}, 3 + 52, 0},
      {"no moves: no conversion, both rolls made", true, 0, 0, 2, {99, 100}, 13 * 20, 2},
  };

  for (const SkipCase& c : cases) {
    // Each case gets its own world and level, so no score, hit or subscription carries over to the
    // next row.
    BattleWorld world;
    auto level = level::testing::DrawBoard(" R G\n");
    level->Stars = {.Scores1 = 1, .Scores2 = 100, .Scores3 = 1000};
    level::TemporaryDataContainer& data = level->TemporaryDataContainer();
    data.ThiefTime = c.thiefTime;
    data.PreviousMatchedTileCount = c.matchedTiles;
    level->LooseProvider().TurnsCount = c.moves;
    level::ThiefElement thief;
    thief.Counter = c.hits;
    WinComponent win(*level);
    ScriptedRandom random(c.rolls);
    win.CalcSkipThief(thief, level::ThiefSkipData{}, random);
    // Two rolls are drawn in every row, also where a walk ends up adding nothing.
    EXPECT_EQ(random.Drawn(), 2u) << c.name;
    EXPECT_EQ(data.ScoreCount, c.scoreGain) << c.name;
    EXPECT_EQ(thief.Counter, c.hitsAfter) << c.name;
    // The moves are used up by the conversion, so they cannot be counted a second time later.
    EXPECT_EQ(level->LooseProvider().TurnsCount, 0) << c.name;
    // Ends the component's subscriptions while this round's bus and level still exist.
    win.UnSubscribe();
  }
}

}  // namespace

}  // namespace battle::testing
