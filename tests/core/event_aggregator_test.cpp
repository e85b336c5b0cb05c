/*
 * Checks the event bus: which listeners a send reaches, in what order, and what happens when the
 * lists change or a listener throws. Sends are synchronous, so each test can compare the log right
 * after a call. Three listeners share one static log and prefix each entry with their name, which
 * makes the order across listeners visible.
 */
#include "core/event_aggregator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace core {
namespace {

struct SwipeGesturedEvent : EventData {
  int X = 0;
};
struct ValidSwipeStartEvent : SwipeGesturedEvent {};
struct ScoreEvent : EventData {
  int Score = 0;
};

struct EventAggregatorListener : engine::Owner {
  EventAggregatorListener(EventAggregator& bus, std::string name)
      : bus(bus), name(std::move(name)) {}
  void OnSwipe(SwipeGesturedEvent& e) { log.push_back(name + " swipe " + std::to_string(e.X)); }
  void OnValid(const ValidSwipeStartEvent&) { log.push_back(name + " valid"); }
  // Takes the event by mutable reference, so a score of 1 is logged as 1 here and as 2 by the next
  // listener using this method.
  void OnScore(ScoreEvent& e) {
    log.push_back(name + " score " + std::to_string(e.Score));
    e.Score += 1;  // a later listener sees the change
  }
  void OnScoreSendsSwipe(ScoreEvent&) {
    log.push_back(name + " sends");
    SwipeGesturedEvent swipe;
    swipe.X = 9;
    bus.SendEvent(swipe);
  }
  EventAggregator& bus;
  std::string name;
  // Static, so it outlives a destroyed listener and must be cleared before each test.
  static inline std::vector<std::string> log;
};

class EventAggregatorTest : public ::testing::Test {
 protected:
  void SetUp() override { EventAggregatorListener::log.clear(); }
  EventAggregator bus;
  // Declared after the bus they refer to, so they are destroyed before it.
  EventAggregatorListener a{bus, "a"}, b{bus, "b"}, c{bus, "c"};
};

// The type at the call site picks the list: the same object reaches only b as a
// ValidSwipeStartEvent and only a through the base reference. EventDataType follows the run-time
// type and gives one name both times.
TEST_F(EventAggregatorTest, KeyedByTheStaticType) {
  bus.Add(a, &EventAggregatorListener::OnSwipe);
  bus.Add(b, &EventAggregatorListener::OnValid);
  ValidSwipeStartEvent valid;
  bus.SendEvent(valid);
  SwipeGesturedEvent& asBase = valid;
  bus.SendEvent(asBase);
  EXPECT_EQ(EventAggregatorListener::log, (std::vector<std::string>{"b valid", "a swipe 0"}));
  EXPECT_EQ(valid.EventDataType(), "ValidSwipeStartEvent");
  EXPECT_EQ(asBase.EventDataType(), "ValidSwipeStartEvent");
}

// The swipe sent by b is delivered in full before the score goes on to c. So c logs the swipe 9
// first, then the score, which a has raised from 1 to 2.
TEST_F(EventAggregatorTest, DeliversInOrderWithNestedSendsFinishingFirst) {
  bus.Add(a, &EventAggregatorListener::OnScore);
  bus.Add(b, &EventAggregatorListener::OnScoreSendsSwipe);
  bus.Add(c, &EventAggregatorListener::OnScore);
  bus.Add(c, &EventAggregatorListener::OnSwipe);
  ScoreEvent score;
  score.Score = 1;
  bus.SendEvent(score);
  EXPECT_EQ(EventAggregatorListener::log,
            (std::vector<std::string>{"a score 1", "b sends", "c swipe 9", "c score 2"}));
}

TEST_F(EventAggregatorTest, ChangesDuringADeliveryTakeEffectAfterIt) {
  // This listener logs nothing itself. In the first send b still gets the event and c does not.
  // The second send adds c once more, but again too late for that delivery, so c logs once.
  bus.Add<ScoreEvent>(a, [&](ScoreEvent&) {
    bus.Remove(b, &EventAggregatorListener::OnScore);
    bus.Add(c, &EventAggregatorListener::OnScore);
  });
  bus.Add(b, &EventAggregatorListener::OnScore);
  bus.SendEvent(ScoreEvent{});
  EXPECT_EQ(EventAggregatorListener::log, (std::vector<std::string>{"b score 0"}));
  EventAggregatorListener::log.clear();
  bus.SendEvent(ScoreEvent{});
  EXPECT_EQ(EventAggregatorListener::log, (std::vector<std::string>{"c score 0"}));
}

// Each Remove takes away one registration: the first send logs two entries, the second one more,
// and the last none, leaving three.
TEST_F(EventAggregatorTest, DuplicatesNeedTwoRemoves) {
  bus.Add(a, &EventAggregatorListener::OnScore);
  bus.Add(a, &EventAggregatorListener::OnScore);
  bus.SendEvent(ScoreEvent{});
  EXPECT_EQ(EventAggregatorListener::log.size(), 2u);
  bus.Remove(a, &EventAggregatorListener::OnScore);
  bus.SendEvent(ScoreEvent{});
  EXPECT_EQ(EventAggregatorListener::log.size(), 3u);
  bus.Remove(a, &EventAggregatorListener::OnScore);
  bus.Remove(a, &EventAggregatorListener::OnScore);  // never there: nothing happens
  bus.SendEvent(ScoreEvent{});
  EXPECT_EQ(EventAggregatorListener::log.size(), 3u);
}

// The exception ends the delivery, so a has logged and c, registered after the thrower, is not
// reached.
TEST_F(EventAggregatorTest, AListenersExceptionReachesTheSender) {
  bus.Add(a, &EventAggregatorListener::OnScore);
  bus.Add<ScoreEvent>(b, [](ScoreEvent&) { throw std::runtime_error("boom"); });
  bus.Add(c, &EventAggregatorListener::OnScore);
  EXPECT_THROW(bus.SendEvent(ScoreEvent{}), std::runtime_error);
  EXPECT_EQ(EventAggregatorListener::log, (std::vector<std::string>{"a score 0"}));
}

TEST_F(EventAggregatorTest, DisposeDropsEveryListButTheBusGoesOn) {
  bus.Add(a, &EventAggregatorListener::OnScore);
  bus.Dispose();
  bus.SendEvent(ScoreEvent{});
  EXPECT_TRUE(EventAggregatorListener::log.empty());
  bus.Add(a, &EventAggregatorListener::OnScore);
  bus.SendEvent(ScoreEvent{});
  EXPECT_EQ(EventAggregatorListener::log.size(), 1u);
}

// No Remove is called. The registration is tied to the owner's lifetime, or the send would call a
// method on a destroyed object.
TEST_F(EventAggregatorTest, ListenersEndWithTheirOwner) {
  auto gone = std::make_unique<EventAggregatorListener>(bus, "gone");
  bus.Add(*gone, &EventAggregatorListener::OnScore);
  gone.reset();
  bus.SendEvent(ScoreEvent{});
  EXPECT_TRUE(EventAggregatorListener::log.empty());
}

}  // namespace
}  // namespace core
