/*
 * Runs a set of node states of which at most one is current, switching by the state's runtime
 * class. Start hands the machine to the listed states and then enters the initial one through
 * GoToState, the same path later switches take. A switch asks the current state, ends it, looks up
 * the next, makes it current and begins it.
 */
#include "core/simple_component_state_machine.h"

#include <stdexcept>

#include <spdlog/spdlog.h>

#include "engine/type_name.h"

namespace core {
namespace {
constexpr std::string_view kLogPrefix = "SimpleStateMachine: ";

std::string NameOf(const std::type_info* type) {
  return type ? engine::ShortTypeName(*type) : std::string();
}
}  // namespace

void SimpleComponentStateBase::Initialize(SimpleComponentStateMachine& machine) {
  _stateMachine = &machine;
}

bool SimpleComponentStateBase::CanGoToState(const std::type_info*) { return true; }

void SimpleComponentStateBase::OnBegin(const std::type_info*) {
  spdlog::info("{}{} OnBegin", kLogPrefix, engine::ShortTypeName(typeid(*this)));
}

void SimpleComponentStateBase::OnEnd(const std::type_info*) {
  spdlog::info("{}{} OnEnd", kLogPrefix, engine::ShortTypeName(typeid(*this)));
}

void SimpleComponentStateMachine::SetInitialState(SimpleComponentStateBase* state) {
  _initialState = state;
}

void SimpleComponentStateMachine::SetStates(const std::vector<SimpleComponentStateBase*>& states) {
  _states.assign(states.begin(), states.end());
}

void SimpleComponentStateMachine::SetDebugPanel(engine::Node* panel) { _debugPanel = panel; }
void SimpleComponentStateMachine::SetDebugText(engine::Text* text) { _debugText = text; }

void SimpleComponentStateMachine::Start() {
  if (engine::Node* panel = _debugPanel.Get()) panel->SetActive(false);
  // Done before the first switch, so that a state can already reach its machine in OnBegin.
  // Handles that are empty are skipped.
  for (const auto& state : _states) {
    if (state) state->Initialize(*this);
  }
  SimpleComponentStateBase* initial = _initialState.Get();
  // Only the class of the initial state is passed on, so a state of that class must also be in the
  // list, or GoToState throws. With no initial state nothing begins.
  GoToState(initial ? &typeid(*initial) : nullptr);
}

bool SimpleComponentStateMachine::GoToState(const std::type_info* stateType) {
  SimpleComponentStateBase* previous = _current.Get();
  if (previous) {
    // Asked even when the target is the current state's own class; if it agrees, that state is
    // ended and begun again.
    if (!previous->CanGoToState(stateType)) {
      spdlog::info("{}Could not go to {}", kLogPrefix, NameOf(stateType));
      return false;
    }
    previous->OnEnd(&typeid(*previous));
  }
  if (!stateType) return true;

  // Looked up after the old state has ended: when the class is not listed, the exception leaves
  // that ended state as the current one.
  SimpleComponentStateBase* next = StateFromType(stateType);
  if (!next) {
    throw std::logic_error("the state machine " + Name() + " has no state " + NameOf(stateType));
  }
  // Set before OnBegin, so a state that asks the machine while beginning already finds itself
  // current.
  _current = next;
  next->OnBegin(previous ? &typeid(*previous) : nullptr);
  if (engine::Text* text = _debugText.Get()) text->SetText(Name() + " \n " + next->Name());
  return true;
}

SimpleComponentStateBase* SimpleComponentStateMachine::StateFromType(
    const std::type_info* stateType) const {
  if (!stateType) return nullptr;
  for (const auto& handle : _states) {
    SimpleComponentStateBase* state = handle.Get();
    // Compares the runtime class exactly, so asking for a base class does not find a state derived
    // from it.
    if (state && typeid(*state) == *stateType) return state;
  }
  return nullptr;
}

bool SimpleComponentStateMachine::IsCurrentState(const std::type_info* stateType) const {
  const SimpleComponentStateBase* current = _current.Get();
  if (!current) return stateType == nullptr;
  return stateType && typeid(*current) == *stateType;
}

}  // namespace core
