#pragma once

#include <typeinfo>
#include <vector>

#include "engine/node.h"
#include "engine/text/text.h"

namespace core {

class SimpleComponentStateMachine;

/// One state of a SimpleComponentStateMachine: a node that may refuse a switch and is told when
/// it begins and ends. States are told apart by their exact class; "no type" is null.
class SimpleComponentStateBase : public engine::Node {
 public:
  using engine::Node::Node;

  /// The machine, once it has initialised this state.
  SimpleComponentStateMachine* StateMachine() const { return _stateMachine; }

  /// Stores the machine.
  virtual void Initialize(SimpleComponentStateMachine& machine);
  /// Whether the machine may leave this state for `stateType`; always, unless overridden.
  virtual bool CanGoToState(const std::type_info* stateType);
  /// Logs "SimpleStateMachine: <type> OnBegin".
  virtual void OnBegin(const std::type_info* previousStateType);
  /// Logs "SimpleStateMachine: <type> OnEnd".
  virtual void OnEnd(const std::type_info* stateType);

 private:
  SimpleComponentStateMachine* _stateMachine = nullptr;
};

/// A small machine whose states are nodes, switched by class. It initialises its states and goes
/// to the initial one when it starts (before its first frame).
class SimpleComponentStateMachine : public engine::Node {
 public:
  using engine::Node::Node;

  /// Set up before the machine starts, as a screen's layout does.
  void SetInitialState(SimpleComponentStateBase* state);
  void SetStates(const std::vector<SimpleComponentStateBase*>& states);
  void SetDebugPanel(engine::Node* panel);
  void SetDebugText(engine::Text* text);

  /// Ends the current state (unless it refuses: then false, logged, and nothing changes) and
  /// begins the listed state of exactly that class. With no type, the ended state stays current.
  /// A class that no listed state has is a programming error: std::logic_error, nothing begins.
  bool GoToState(const std::type_info* stateType);
  template <class T>
  bool GoToState() {
    return GoToState(&typeid(T));
  }

  /// The first listed state of exactly that class, or null.
  SimpleComponentStateBase* StateFromType(const std::type_info* stateType) const;
  template <class T>
  T* StateFromType() const {
    return static_cast<T*>(StateFromType(&typeid(T)));
  }

  /// Whether the current state is of exactly that class; with no current state, only no type.
  bool IsCurrentState(const std::type_info* stateType) const;
  template <class T>
  bool IsCurrentState() const {
    return IsCurrentState(&typeid(T));
  }

  SimpleComponentStateBase* CurrentState() const { return _current.Get(); }

 protected:
  void Start() override;

 private:
  engine::NodeHandle<SimpleComponentStateBase> _initialState;
  std::vector<engine::NodeHandle<SimpleComponentStateBase>> _states;
  engine::NodeHandle<> _debugPanel;
  engine::NodeHandle<engine::Text> _debugText;
  engine::NodeHandle<SimpleComponentStateBase> _current;
};

}  // namespace core
