#pragma once

#include <functional>
#include <string_view>

namespace engine {

class Scheduler;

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

  /// Called by a scheduler as it ends: when it is the one actions go to, actions handed in from
  /// then on wait in the queue, as before OnLoaded, instead of reaching a scheduler that is gone
  /// (threads of their own may still answer after the game has shut down).
  static void Forget(const Scheduler& scheduler);

  /// Forgets the scheduler and the queue; for tests.
  static void Reset();
};

}  // namespace engine
