/*
 * Checks how handlers are added to a Signal, called by Invoke, and removed by method, by id or
 * through the end of their owner. The handlers report to one shared log, whose contents show which
 * of them ran and in what order. The fixture empties the log before each test; a test that reads
 * it between two calls clears it itself. Some handlers change or destroy the signal while it is
 * calling them, which works because Invoke goes through a copy of the list.
 */
#include "engine/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<std::string> gLog;

struct Listener : Owner {
  explicit Listener(std::string name) : name(std::move(name)) {}
  void On(int value) { gLog.push_back(name + std::to_string(value)); }
  void Other(int value) { gLog.push_back(name + "other" + std::to_string(value)); }
  std::string name;
};

struct Plain {
  void On(int value) { gLog.push_back("plain" + std::to_string(value)); }
};

void FreeFunction(int value) { gLog.push_back("free" + std::to_string(value)); }

class SignalTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
};

TEST_F(SignalTest, RemovesByObjectAndMethodOneAtATime) {
  Signal<int> signal;
  Listener a("a"), b("b");
  signal.Add(a, &Listener::On);
  signal.Add(b, &Listener::On);
  signal.Add(a, &Listener::On);
  signal.Add(a, &Listener::Other);
  signal.Add(&FreeFunction);
  signal.Invoke(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"a1", "b1", "a1", "aother1", "free1"}));

  gLog.clear();
  // Takes out the first matching entry and leaves the duplicate: a, b, a, aother becomes b, a,
  // aother.
  EXPECT_TRUE(signal.Remove(a, &Listener::On));
  // b is subscribed, but with another method; object and method must both match.
  EXPECT_FALSE(signal.Remove(b, &Listener::Other));
  EXPECT_TRUE(signal.Remove(&FreeFunction));
  signal.Invoke(2);
  EXPECT_EQ(gLog, (std::vector<std::string>{"b2", "a2", "aother2"}));
}

TEST_F(SignalTest, RemovesByIdOnlyWhatThatIdAdded) {
  Signal<int> signal;
  Listener a("a"), b("b");
  signal.Add(a, &Listener::On);  // carries no id
  const SubscriptionId id =
      signal.Add(b, [](int value) { gLog.push_back("b" + std::to_string(value)); });
  // 0 is what a holder keeps before it subscribes: removing it must not take another's entry.
  EXPECT_FALSE(signal.Remove(SubscriptionId{0}));
  signal.Invoke(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"a1", "b1"}));

  gLog.clear();
  EXPECT_TRUE(signal.Remove(id));
  EXPECT_FALSE(signal.Remove(id));
  signal.Invoke(2);
  EXPECT_EQ(gLog, (std::vector<std::string>{"a2"}));
}

TEST_F(SignalTest, CallsACopyOfTheList) {
  Signal<int> signal;
  Listener a("a"), b("b"), c("c");
  signal.Add(a, [&](int) {
    signal.Remove(b, &Listener::On);
    signal.Add(c, &Listener::On);
  });
  signal.Add(b, &Listener::On);
  signal.Invoke(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"b1"}));  // removed meanwhile: still called
  gLog.clear();
  // The list is copied before the first handler runs, so it holds the c from the first call. The c
  // added during this call waits for the next one, and c2 appears once.
  signal.Invoke(2);
  EXPECT_EQ(gLog, (std::vector<std::string>{"c2"}));
}

TEST_F(SignalTest, EndsWithItsOwnerEvenDuringACall) {
  Signal<int> signal;
  auto a = std::make_unique<Listener>("a");
  Listener b("b");
  // Ending the owner reaches even the running call: unlike an entry removed by hand, a's two later
  // entries are skipped.
  signal.Add(b, [&](int) { a->EndOwned(); });
  signal.Add(*a, &Listener::On);
  const SubscriptionId id = signal.Add(*a, [](int) { gLog.push_back("lambda"); });
  signal.Invoke(1);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(signal.Count(), 1u);
  EXPECT_FALSE(signal.Remove(id));

  a = std::make_unique<Listener>("a");
  signal.Add(*a, &Listener::On);
  a.reset();  // destroying the owner ends it too
  EXPECT_EQ(signal.Count(), 1u);
}

TEST_F(SignalTest, SignalMayDieBeforeItsOwnersAndDuringItsCall) {
  Listener a("a");
  {
    Signal<int> signal;
    signal.Add(a, &Listener::On);
  }
  a.EndOwned();  // no dangling link

  auto signal = std::make_unique<Signal<int>>();
  // The handler destroys the signal that is calling it; the second handler must still run from the
  // copied list.
  signal->Add(a, [&](int) { signal.reset(); });
  signal->Add(a, &Listener::On);
  signal->Invoke(3);
  EXPECT_EQ(gLog, (std::vector<std::string>{"a3"}));
}

TEST_F(SignalTest, SharedObjectsStayAliveUntilRemoved) {
  Signal<int> signal;
  auto plain = std::make_shared<Plain>();
  std::weak_ptr<Plain> weak = plain;
  signal.Add(plain, &Plain::On);
  plain.reset();
  signal.Invoke(4);
  EXPECT_EQ(gLog, (std::vector<std::string>{"plain4"}));
  // By now the signal holds the last lasting reference. lock() makes a temporary one to match
  // against, gone at the end of the statement, so weak has expired on the next line.
  EXPECT_TRUE(signal.Remove(weak.lock(), &Plain::On));
  EXPECT_TRUE(weak.expired());
}

TEST_F(SignalTest, AnExceptionStopsTheCall) {
  Signal<int> signal;
  Listener a("a"), c("c");
  signal.Add(a, &Listener::On);
  signal.Add(a, [](int) { throw std::runtime_error("stop"); });
  signal.Add(c, &Listener::On);
  // The exception leaves Invoke at once, so c is not called, yet all three entries stay
  // subscribed.
  EXPECT_THROW(signal.Invoke(5), std::runtime_error);
  EXPECT_EQ(gLog, (std::vector<std::string>{"a5"}));
  EXPECT_EQ(signal.Count(), 3u);
}

}  // namespace
}  // namespace engine
