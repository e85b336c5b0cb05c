#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "engine/main_thread_dispatcher.h"
#include "engine/scheduler.h"
#include "net/backend_process.h"

namespace net::testing {

/// The main loop with the main-thread dispatcher on it, as the game has them, at the real pace.
struct MainLoop {
  engine::Scheduler scheduler;
  MainLoop() {
    engine::EngineMainThreadDispatcher::Reset();
    engine::EngineMainThreadDispatcher::OnLoaded();
  }
  ~MainLoop() { engine::EngineMainThreadDispatcher::Reset(); }
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    return net::testing::RunUntil(scheduler, done, seconds);
  }
  void RunFor(double seconds) {
    net::testing::RunUntil(scheduler, [] { return false; }, seconds);
  }
  template <class T>
  T Wait(const engine::Task<T>& task) {
    return net::testing::Await(scheduler, task, 10);
  }
  /// Waits for `task`: its failure's message, or "" when it succeeded.
  template <class T>
  std::string FailureOf(const engine::Task<T>& task) {
    try {
      Wait(task);
      return "";
    } catch (const std::exception& error) {
      return error.what();
    }
  }
};

/// The engine's log lines written while it lives.
struct LogLines {
  std::ostringstream text;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink =
      std::make_shared<spdlog::sinks::ostream_sink_mt>(text);
  LogLines() {
    sink->set_pattern("%l %v");
    spdlog::default_logger()->sinks().push_back(sink);
  }
  ~LogLines() { spdlog::default_logger()->sinks().pop_back(); }
  std::string All() {
    sink->flush();
    return text.str();
  }
};

}  // namespace net::testing
