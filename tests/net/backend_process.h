#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "engine/scheduler.h"
#include "net/http/http_service.h"

namespace net::testing {

/// The real local backend with its test hooks, run as a child process on a free loopback port.
class BackendProcess {
 public:
  /// `arguments` go to the program after the port and the test hooks.
  explicit BackendProcess(std::vector<std::string> arguments = {});
  ~BackendProcess();

  /// "http://127.0.0.1:PORT/"
  const std::string& BaseUrl() const { return _baseUrl; }
  /// Address of a path of the backend, `path` without leading "/".
  std::string Url(const std::string& path) const { return _baseUrl + path; }

  /// Calls a test hook (POST /_test/NAME?QUERY) and answers the body; fails the test on error.
  std::string Hook(const std::string& nameAndQuery, const std::string& sessionToken = "");
  /// A session token of a new user.
  std::string NewSession(long long* userId = nullptr);
  /// How many requests reached `path`.
  int Seen(const std::string& path);

 private:
  pid_t _pid = -1;
  std::string _baseUrl;
};

/// Steps the main loop at the real pace of 60 steps a second (pumping only, while time is held)
/// until `done` holds or `wallSeconds` pass. Answers whether `done` held.
bool RunUntil(engine::Scheduler& scheduler, const std::function<bool()>& done,
              double wallSeconds = 10);

/// Waits for a task on the main loop and answers its result (or throws its failure).
template <class T>
T Await(engine::Scheduler& scheduler, const engine::Task<T>& task, double wallSeconds = 10) {
  RunUntil(scheduler, [&] { return task.IsDone(); }, wallSeconds);
  if (!task.IsDone()) throw std::runtime_error("the task did not end in time");
  if constexpr (std::is_void_v<T>) {
    task.Result();
  } else {
    return task.Result();
  }
}

/// The standard service over libcurl.
HttpServicePtr MakeHttpService();
/// The standard service, with every request carrying `sessionToken`.
HttpServicePtr MakeSessionService(std::string sessionToken);

/// A backend, a main loop and a signed-in player, for the clients' tests.
struct ClientFixture {
  engine::Scheduler scheduler;
  BackendProcess backend;
  long long userId = 0;
  std::string token = backend.NewSession(&userId);
  HttpServicePtr http = MakeSessionService(token);

  template <class T>
  T Wait(const engine::Task<T>& task) {
    return Await(scheduler, task);
  }
};

}  // namespace net::testing
