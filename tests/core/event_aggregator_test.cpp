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

struct Listener : engine::Owner {
  Listener(EventAggregator& bus, std::string name) : bus(bus), name(std::move(name)) {}
  void OnSwipe(SwipeGesturedEvent& e) { log.push_back(name + " swipe " + std::to_string(e.X)); }
  void OnValid(const ValidSwipeStartEvent&) { log.push_back(name + " valid"); }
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
  static inline std::vector<std::string> log;
};

class EventAggregatorTest : public ::testing::Test {
 protected:
  void SetUp() override { Listener::log.clear(); }
  EventAggregator bus;
  Listener a{bus, "a"}, b{bus, "b"}, c{bus, "c"};
};

TEST_F(EventAggregatorTest, KeyedByTheStaticType) {
  bus.Add(a, &Listener::OnSwipe);
  bus.Add(b, &Listener::OnValid);
  ValidSwipeStartEvent valid;
  bus.SendEvent(valid);
  SwipeGesturedEvent& asBase = valid;
  bus.SendEvent(asBase);
  EXPECT_EQ(Listener::log, (std::vector<std::string>{"b valid", "a swipe 0"}));
  EXPECT_EQ(valid.EventDataType(), "ValidSwipeStartEvent");
  EXPECT_EQ(asBase.EventDataType(), "ValidSwipeStartEvent");
}

TEST_F(EventAggregatorTest, DeliversInOrderWithNestedSendsFinishingFirst) {
  bus.Add(a, &Listener::OnScore);
  bus.Add(b, &Listener::OnScoreSendsSwipe);
  bus.Add(c, &Listener::OnScore);
  bus.Add(c, &Listener::OnSwipe);
  ScoreEvent score;
  score.Score = 1;
  bus.SendEvent(score);
  EXPECT_EQ(Listener::log,
            (std::vector<std::string>{"a score 1", "b sends", "c swipe 9", "c score 2"}));
}

TEST_F(EventAggregatorTest, ChangesDuringADeliveryTakeEffectAfterIt) {
  bus.Add<ScoreEvent>(a, [&](ScoreEvent&) {
    bus.Remove(b, &Listener::OnScore);
    bus.Add(c, &Listener::OnScore);
  });
  bus.Add(b, &Listener::OnScore);
  bus.SendEvent(ScoreEvent{});
  EXPECT_EQ(Listener::log, (std::vector<std::string>{"b score 0"}));
  Listener::log.clear();
  bus.SendEvent(ScoreEvent{});
  EXPECT_EQ(Listener::log, (std::vector<std::string>{"c score 0"}));
}

TEST_F(EventAggregatorTest, DuplicatesNeedTwoRemoves) {
  bus.Add(a, &Listener::OnScore);
  bus.Add(a, &Listener::OnScore);
  bus.SendEvent(ScoreEvent{});
  EXPECT_EQ(Listener::log.size(), 2u);
  bus.Remove(a, &Listener::OnScore);
  bus.SendEvent(ScoreEvent{});
  EXPECT_EQ(Listener::log.size(), 3u);
  bus.Remove(a, &Listener::OnScore);
  bus.Remove(a, &Listener::OnScore);  // never there: nothing happens
  bus.SendEvent(ScoreEvent{});
  EXPECT_EQ(Listener::log.size(), 3u);
}

TEST_F(EventAggregatorTest, AListenersExceptionReachesTheSender) {
  bus.Add(a, &Listener::OnScore);
  bus.Add<ScoreEvent>(b, [](ScoreEvent&) { throw std::runtime_error("boom"); });
  bus.Add(c, &Listener::OnScore);
  EXPECT_THROW(bus.SendEvent(ScoreEvent{}), std::runtime_error);
  EXPECT_EQ(Listener::log, (std::vector<std::string>{"a score 0"}));
}

TEST_F(EventAggregatorTest, DisposeDropsEveryListButTheBusGoesOn) {
  bus.Add(a, &Listener::OnScore);
  bus.Dispose();
  bus.SendEvent(ScoreEvent{});
  EXPECT_TRUE(Listener::log.empty());
  bus.Add(a, &Listener::OnScore);
  bus.SendEvent(ScoreEvent{});
  EXPECT_EQ(Listener::log.size(), 1u);
}

TEST_F(EventAggregatorTest, ListenersEndWithTheirOwner) {
  auto gone = std::make_unique<Listener>(bus, "gone");
  bus.Add(*gone, &Listener::OnScore);
  gone.reset();
  bus.SendEvent(ScoreEvent{});
  EXPECT_TRUE(Listener::log.empty());
}

}  // namespace
}  // namespace core
