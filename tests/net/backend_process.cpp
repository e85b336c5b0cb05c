/*
 * Runs the backend program as a child process for the tests and talks to it over HTTP. The
 * constructor starts it and waits for the line that tells its address; Hook, NewSession and Seen
 * then use that address, and the destructor stops the process. The free functions drive a
 * scheduler at real speed and build HTTP services for the tests.
 */
#include "net/backend_process.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "net/http/http_service_builder.h"

namespace net::testing {
namespace {
// curl may deliver a body in several pieces, so each is appended. Returning anything but the full
// byte count would make curl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}
}  // namespace

BackendProcess::BackendProcess(std::vector<std::string> arguments) {
  // A free port, unless the caller names one (a backend restarted where it was).
  const bool portGiven = std::find(arguments.begin(), arguments.end(), "--port") != arguments.end();
  std::vector<std::string> words = {TARNWICK_BACKEND_PROGRAM, "--test-hooks"};
  // Port 0 lets the system choose a free port; the real one is learnt from the line the backend
  // prints.
  if (!portGiven) words.insert(words.end(), {"--port", "0"});
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, which must not change until execv has used
  // them. execv also needs the closing null.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  _pid = fork();
  if (_pid == 0) {
    // A test that aborts takes its backend with it: an orphan would hold the test's output open
    // and keep the test runner waiting to its time limit.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The child's standard output becomes the pipe, so its first line reaches the parent.
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(TARNWICK_BACKEND_PROGRAM, argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
  }
  // The parent has to drop its own writing end, or the read below would never see the end of the
  // pipe if the child dies early.
  close(out[1]);
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const auto at = line.find("http://");
  if (at == std::string::npos) throw std::runtime_error("the backend did not start: " + line);
  // Hook and Seen append "_test/" directly, so the printed address has to end with a slash.
  _baseUrl = line.substr(at);
}

BackendProcess::~BackendProcess() {
  if (_pid <= 0) return;
  kill(_pid, SIGTERM);
  // A backend that does not stop within a few seconds is killed, so that no test run hangs.
  constexpr auto kGrace = std::chrono::seconds(5);
  const auto deadline = std::chrono::steady_clock::now() + kGrace;
  // WNOHANG returns 0 while the child still runs. Another result means it has been reaped or
  // cannot be waited for, and the loop ends.
  while (waitpid(_pid, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(_pid, SIGKILL);
      // Nothing can hold off SIGKILL, so this wait may block; it removes the dead process's entry.
      waitpid(_pid, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string BackendProcess::Hook(const std::string& nameAndQuery, const std::string& sessionToken) {
  CURL* easy = curl_easy_init();
  std::string body;
  const std::string url = _baseUrl + "_test/" + nameAndQuery;
  curl_slist* headers = nullptr;
  if (!sessionToken.empty())
    headers = curl_slist_append(headers, ("sessionToken: " + sessionToken).c_str());
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  const CURLcode code = curl_easy_perform(easy);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  // curl keeps only a pointer to the list, so it is freed after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  // A failed hook marks the test as failed but does not stop it; the caller still gets whatever
  // body arrived.
  EXPECT_EQ(code, CURLE_OK);
  EXPECT_LT(status, 300) << nameAndQuery << ": " << body;
  return body;
}

std::string BackendProcess::NewSession(long long* userId) {
  const std::string body = Hook("session");
  const auto tokenAt = body.find("\"sessionToken\":\"") + 16;
  // stoll stops at the first character that is no digit, so "userId":42, yields 42. Callers that
  // do not need the id pass null.
  if (userId) *userId = std::stoll(body.substr(body.find("\"userId\":") + 9));
  return body.substr(tokenAt, body.find('"', tokenAt) - tokenAt);
}

int BackendProcess::Seen(const std::string& path) {
  CURL* easy = curl_easy_init();
  std::string body;
  const std::string url = _baseUrl + "_test/seen?path=" + path;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  // Reads the number after the first colon: {"count":3} leaves 3}, which gives 3. A body without a
  // number makes stoi throw instead of passing for zero.
  return std::stoi(body.substr(body.find(':') + 1));
}

// Returns true once the condition holds, which is tested before the first step, and false when the
// real time is used up.
bool RunUntil(engine::Scheduler& scheduler, const std::function<bool()>& done, double wallSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto step = std::chrono::microseconds(1'000'000 / engine::kStepsPerSecond);
  auto next = start;
  while (!done()) {
    if (Clock::now() - start > std::chrono::duration<double>(wallSeconds)) return false;
    if (scheduler.IsTimeHeld()) {
      scheduler.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Moves the schedule along while time is held; otherwise the steps missed meanwhile would be
      // run in a burst afterwards.
      next = Clock::now();
      continue;
    }
    scheduler.Step();
    scheduler.EndFrame();
    // Advances from the planned time and not from now, so a slow step is made up for by a shorter
    // sleep.
    next += step;
    std::this_thread::sleep_until(next);
  }
  return true;
}

HttpServicePtr MakeHttpService() { return NetHttpServiceBuilder().Build(); }

HttpServicePtr MakeSessionService(std::string sessionToken) {
  NetHttpServiceBuilder builder;
  // A default header goes with each request of this service, so the token is fixed and never
  // refreshed.
  builder.Configuration().DefaultHeaders = {{"sessionToken", std::move(sessionToken)}};
  return builder.Build();
}

}  // namespace net::testing
