#pragma once

#include <functional>
#include <string_view>

namespace engine {

/// Runs actions on the main thread, from any thread. Until the game has loaded its first scene
/// (OnLoaded) actions wait in a queue; then they go to the main thread's scheduler in the order
/// they were handed in.
class EngineMainThreadDispatcher {
 public:
  static constexpr std::string_view NoContextMessage = "No Sync Context!";

  /// Runs `action` on the main thread and waits until it has run; at once when called there.
  /// Before OnLoaded it only queues the action and returns. The action's exception reaches the
  /// caller. Throws std::invalid_argument naming "action" for an empty action.
  static void Send(std::function<void()> action);
  /// Hands `action` to the main thread without waiting. Its exception is logged there.
  static void Post(std::function<void()> action);
  /// Called once on the main thread when the first scene has loaded: takes that thread's scheduler
  /// (std::logic_error "No Sync Context!" when it has none) and hands it the queued actions.
  static void OnLoaded();

  /// Forgets the scheduler and the queue; for tests and for a scheduler that goes away.
  static void Reset();
};

}  // namespace engine
