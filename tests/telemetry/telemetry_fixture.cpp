/*
 * Gives each telemetry test a world of its own and takes it down again: a temporary folder,
 * preferences inside it, and clocks read from the fixture's fields. Those clocks, the data path
 * and the main thread dispatcher are process-wide, so only one fixture can be in use at a time.
 * The helpers pump the fixture's scheduler until a condition holds, read the backend's hooks, and
 * send one blocking HTTP request.
 */
#include "telemetry/telemetry_fixture.h"

#include <chrono>
#include <future>
#include <random>
#include <thread>

#include "core/save_utils.h"
#include "engine/main_thread_dispatcher.h"
#include "net/http/curl_transport.h"
#include "telemetry/analytics/event_stream.h"
#include "telemetry/analytics/telemetry_clock.h"

namespace telemetry::testing {

TelemetryTest::TelemetryTest() {
  std::random_device random;
  // A random number and the process id together keep test processes running side by side out of
  // each other's folders.
  _folder = std::filesystem::temp_directory_path() /
            ("tw-telemetry-" + std::to_string(random()) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(_folder);
  core::SaveUtils::SetPersistentDataPath(_folder);
  _preferences = std::make_unique<engine::Preferences>(_folder / "preferences.json");
  // The functions read the fields at each call, so a test moves time just by assigning `utcNowMs`
  // or `realtime`. They capture this fixture and must be replaced before it is gone.
  TelemetryClock::SetUtcNowMs([this] { return utcNowMs; });
  TelemetryClock::SetRealtimeSinceStartup([this] { return realtime; });
  ManagedHandlerVertica::ResetPauseWindow();
  engine::EngineMainThreadDispatcher::Reset();
  engine::EngineMainThreadDispatcher::OnLoaded();
}

TelemetryTest::~TelemetryTest() {
  engine::EngineMainThreadDispatcher::Reset();
  TelemetryClock::SetUtcNowMs({});
  TelemetryClock::SetRealtimeSinceStartup({});
  // The preferences are released before the folder that holds their file is removed.
  _preferences.reset();
  std::error_code error;
  // The overload with an error code reports a failed removal without throwing, which a destructor
  // must not do.
  std::filesystem::remove_all(_folder, error);
}

std::filesystem::path TelemetryTest::QueueFile() const {
  return core::SaveUtils::AnalyticsLogVerticaFilePath();
}

bool TelemetryTest::PumpUntil(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    scheduler.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Runs once more after the condition holds, and also when it held from the start, so work posted
  // by then gets a turn.
  scheduler.Pump();
  return true;
}

int Backend::SeenEvents() { return Seen("/client-event-stream/non-authenticated/events"); }

nlohmann::json Backend::Batches() { return nlohmann::json::parse(Hook("events")); }

std::pair<int, std::string> Post(const std::string& url, const std::string& body,
                                 const std::vector<std::pair<std::string, std::string>>& headers,
                                 const std::string& method) {
  net::TransportRequest request;
  request.Method = method;
  request.Url = url;
  request.Headers = headers;
  if (method != "GET") request.Body = std::vector<std::uint8_t>(body.begin(), body.end());
  std::promise<net::TransportResult> answer;
  auto answered = answer.get_future();
  // Declared after the promise, so it is destroyed first; the callback refers to that promise by
  // reference.
  net::CurlTransport client;
  client.Start(std::move(request),
               [&answer](net::TransportResult result) { answer.set_value(std::move(result)); });
  // Blocks the calling thread until the callback has delivered its result, with no time limit
  // here.
  const net::TransportResult result = answered.get();
  return {result.StatusCode, result.Body};
}

}  // namespace telemetry::testing
