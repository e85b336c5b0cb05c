/*
 * Routes actions from any thread to one scheduler, or to a queue while there is none. OnLoaded
 * records the scheduler and its thread and empties the queue into it; Post and Send choose their
 * way by that shared state, under one lock.
 */
#include "engine/main_thread_dispatcher.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/scheduler.h"

namespace engine {
namespace {

// One lock around the scheduler and the queue, so that an action handed in while the main
// thread registers is neither lost nor run twice.
std::mutex gMutex;
Scheduler* gScheduler = nullptr;
std::thread::id gMainThread;
std::vector<std::function<void()>> gPending;

void CheckAction(const std::function<void()>& action) {
  if (!action) throw std::invalid_argument("action");
}

}  // namespace

void EngineMainThreadDispatcher::OnLoaded() {
  Scheduler* scheduler = Scheduler::CurrentOrNull();
  if (!scheduler) throw std::logic_error(std::string(NoContextMessage));
  std::lock_guard lock(gMutex);
  gScheduler = scheduler;
  gMainThread = std::this_thread::get_id();
  // Done under the lock, so an action posted meanwhile from another thread lands behind the queued
  // ones.
  for (auto& action : gPending) scheduler->Post(std::move(action));
  gPending.clear();
}

void EngineMainThreadDispatcher::Post(std::function<void()> action) {
  CheckAction(action);
  std::lock_guard lock(gMutex);
  if (!gScheduler) {
    gPending.push_back(std::move(action));
    return;
  }
  gScheduler->Post(std::move(action));
}

void EngineMainThreadDispatcher::Send(std::function<void()> action) {
  CheckAction(action);
  Scheduler* scheduler = nullptr;
  {
    std::lock_guard lock(gMutex);
    if (!gScheduler) {
      gPending.push_back(std::move(action));
      return;
    }
    if (std::this_thread::get_id() == gMainThread) {
      // Waiting here for the main thread would block the very thread that has to run the action.
      scheduler = nullptr;  // run below, outside the lock
    } else {
      scheduler = gScheduler;
    }
  }
  if (!scheduler) {
    action();
    return;
  }
  std::mutex doneMutex;
  std::condition_variable doneSignal;
  bool done = false;
  std::exception_ptr error;
  // The lambda may capture locals by reference because this call does not return before done is
  // set.
  scheduler->Post([&] {
    try {
      action();
    } catch (...) {
      error = std::current_exception();
    }
    // The signal is given with the lock held, so the waiter cannot return and destroy the
    // condition variable while it is still in use.
    std::lock_guard doneLock(doneMutex);
    done = true;
    doneSignal.notify_one();
  });
  std::unique_lock doneLock(doneMutex);
  doneSignal.wait(doneLock, [&] { return done; });
  if (error) std::rethrow_exception(error);
}

void EngineMainThreadDispatcher::Forget(const Scheduler& scheduler) {
  std::lock_guard lock(gMutex);
  // An older scheduler that ends must not cut off the one registered since.
  if (gScheduler != &scheduler) return;
  gScheduler = nullptr;
  gMainThread = {};
}

void EngineMainThreadDispatcher::Reset() {
  std::lock_guard lock(gMutex);
  gScheduler = nullptr;
  gMainThread = {};
  gPending.clear();
}

}  // namespace engine
