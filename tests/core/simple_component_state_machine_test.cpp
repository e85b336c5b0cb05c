/*
 * Builds a small state machine whose states write each question, begin and end into a global log,
 * then compares that log after every switch. A switch first asks the current state, then ends it,
 * then begins the next one. The machine takes its initial state only when the scene update starts
 * it, so the fixture configures it fully before that.
 */
#include "core/simple_component_state_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene.h"

namespace core {
namespace {

// Shared by the states of all tests, so SetUp empties it.
std::vector<std::string> gLog;

struct Idle : SimpleComponentStateBase {
  using SimpleComponentStateBase::SimpleComponentStateBase;
  bool CanGoToState(const std::type_info* type) override {
    gLog.push_back("idle asked");
    // Logged before the answer, so a refusal leaves a trace too; `allow` can only forbid, as the
    // base class must agree as well.
    return allow && SimpleComponentStateBase::CanGoToState(type);
  }
  void OnBegin(const std::type_info* previous) override {
    gLog.push_back(std::string("idle begins after ") + (previous ? "a state" : "none"));
  }
  void OnEnd(const std::type_info*) override { gLog.push_back("idle ends"); }
  bool allow = true;
};
struct Spin : SimpleComponentStateBase {
  using SimpleComponentStateBase::SimpleComponentStateBase;
  void OnBegin(const std::type_info* previous) override {
    gLog.push_back(std::string("spin begins after ") + (previous == &typeid(Idle) ? "idle" : "?"));
  }
  void OnEnd(const std::type_info*) override { gLog.push_back("spin ends"); }
};
// Never added to a machine: it shows that a lookup for a derived class does not settle for its
// base, Spin.
struct GoldenSpin : Spin {};

class StateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
  // Passing false leaves out the initial state, so the machine starts with none and logs nothing.
  SimpleComponentStateMachine& MakeMachine(bool withInitial) {
    auto& machine = scene.Root().AddChild<SimpleComponentStateMachine>("Wheel");
    idle = &machine.AddChild<Idle>("Idle");
    spin = &machine.AddChild<Spin>("Spin");
    machine.SetStates({idle, spin});
    if (withInitial) machine.SetInitialState(idle);
    debug = &machine.AddChild<engine::Text>("Debug");
    machine.SetDebugText(debug);
    panel = &machine.AddChild<engine::Node>("DebugPanel");
    machine.SetDebugPanel(panel);
    // Still visible here, so that the first test can prove that starting the machine hides it.
    EXPECT_TRUE(panel->IsActiveSelf());
    scenes.Update();  // the machine starts
    return machine;
  }
  engine::Scheduler scheduler;
  engine::SceneManager scenes;
  engine::Scene& scene = scenes.AddLoaded("Popups");
  Idle* idle = nullptr;
  Spin* spin = nullptr;
  engine::Text* debug = nullptr;
  engine::Node* panel = nullptr;
};

TEST_F(StateMachineTest, StartsInTheInitialStateAndSwitchesByExactClass) {
  auto& machine = MakeMachine(true);
  EXPECT_FALSE(panel->IsActiveSelf());  // a debug panel is put away when the machine starts
  EXPECT_EQ(machine.CurrentState(), idle);
  EXPECT_EQ(idle->StateMachine(), &machine);
  EXPECT_TRUE(machine.GoToState<Spin>());
  EXPECT_EQ(gLog, (std::vector<std::string>{"idle begins after none", "idle asked", "idle ends",
                                            "spin begins after idle"}));
  EXPECT_EQ(debug->GetText(), "Wheel \n Spin");
  EXPECT_TRUE(machine.IsCurrentState<Spin>());
  EXPECT_FALSE(machine.IsCurrentState<GoldenSpin>());
  // The other direction of the exact match: a base class of the current state does not count
  // either.
  EXPECT_FALSE(machine.IsCurrentState<SimpleComponentStateBase>());
  EXPECT_EQ(machine.StateFromType<GoldenSpin>(), nullptr);
  // Asking for a state the machine does not have throws; false is kept for a switch that the
  // current state refuses.
  EXPECT_THROW(machine.GoToState<GoldenSpin>(), std::logic_error);
}

TEST_F(StateMachineTest, ARefusedSwitchChangesNothing) {
  auto& machine = MakeMachine(true);
  idle->allow = false;
  // Drops the entry that idle wrote when the machine started, leaving just the refused question.
  gLog.clear();
  EXPECT_FALSE(machine.GoToState<Spin>());
  EXPECT_EQ(gLog, (std::vector<std::string>{"idle asked"}));
  EXPECT_EQ(machine.CurrentState(), idle);
}

TEST_F(StateMachineTest, NoInitialStateAndNoType) {
  auto& machine = MakeMachine(false);
  EXPECT_EQ(machine.CurrentState(), nullptr);
  EXPECT_TRUE(machine.IsCurrentState(nullptr));
  EXPECT_TRUE(gLog.empty());
  machine.GoToState<Idle>();
  gLog.clear();
  // A switch to no type still asks and ends the current state, but begins nothing, and it counts
  // as done.
  EXPECT_TRUE(machine.GoToState(nullptr));
  EXPECT_EQ(gLog, (std::vector<std::string>{"idle asked", "idle ends"}));
  EXPECT_EQ(machine.CurrentState(), idle);  // the ended state stays recorded
}

}  // namespace
}  // namespace core
