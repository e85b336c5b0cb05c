/*
 * Queues analytics records as ready-made JSON text, mirrors the queue to a file and posts it in
 * batches. Logging appends to the queue and raises a version number; a writer thread saves the
 * queue whenever that number differs from the last one written. Flush starts a short-lived sender
 * thread, which removes what the server accepted and then posts a completion to the scheduler of
 * the constructing thread. The queue and both version numbers are guarded by _logLock, while the
 * pause state is static and so shared by all handlers. The facade in front hands out event guids
 * and decides when to flush again.
 */
#include "telemetry/analytics/event_stream.h"

#include <future>

#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/files.h"
#include "engine/json.h"
#include "engine/scheduler.h"
#include "net/http/curl_transport.h"
#include "telemetry/analytics/analytics_utils.h"
#include "telemetry/analytics/telemetry_clock.h"

namespace telemetry {

using engine::json::Value;

std::mutex ManagedHandlerVertica::_logLock;
std::mutex ManagedHandlerVertica::_sendLock;
std::atomic<bool> ManagedHandlerVertica::_isNeedWait{false};
std::atomic<bool> ManagedHandlerVertica::_isNeedUpdateTimer{false};
std::atomic<double> ManagedHandlerVertica::_exceptionTime{0.0};

/// A queued record as the file and the requests write it, made once: records never change once
/// queued, and the text is all that is sent, so the record's table is not kept beside it (a long
/// offline queue would hold each record twice).
struct ManagedHandlerVertica::Queued {
  std::string Text;
  std::string Guid;
};

/// Tells completions posted to the main loop whether their handler still exists.
struct ManagedHandlerVertica::Alive {
  bool Value = true;
};

namespace {

constexpr int kLowestPriority = 19;
constexpr int kIndent = 2;

std::mutex& ReachabilityMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<platform::NetworkReachability()>& ReachabilitySource() {
  static std::function<platform::NetworkReachability()> source;
  return source;
}

// The source runs with the mutex held, so it must not call SetReachabilitySource, which would lock
// the same mutex again.
platform::NetworkReachability CurrentReachability() {
  std::lock_guard lock(ReachabilityMutex());
  return ReachabilitySource() ? ReachabilitySource()() : platform::CurrentReachability();
}

/// The record as an element of the indented array.
std::string ElementText(const Value& record) {
  const std::string text = record.dump(kIndent);
  std::string element = "  ";
  element.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    element += c;
    // JSON strings escape their line breaks, so a raw one here is layout and can be indented. A
    // closing brace at column 0 therefore lands at column 2, under its opening brace.
    if (c == '\n') element += "  ";
  }
  return element;
}

// Builds both the file and the request body, so they share one format. An empty list gives "[]".
// The reserved size is an upper bound: two items of 10 characters reserve 28 and produce 26.
template <class Items>
std::string ArrayText(const Items& items) {
  std::size_t size = 4;
  for (const auto& item : items) size += item->Text.size() + 2;
  std::string out;
  out.reserve(size);
  out += "[";
  bool first = true;
  for (const auto& item : items) {
    out += first ? "\n" : ",\n";
    out += item->Text;
    first = false;
  }
  out += first ? "]" : "\n]";
  return out;
}

/// The names the failure message gives a status: the status code's name and its reason phrase.
std::pair<std::string, std::string> StatusNames(int status) {
  switch (status) {
    case 400:
      return {"BadRequest", "Bad Request"};
    case 401:
      return {"Unauthorized", "Unauthorized"};
    case 403:
      return {"Forbidden", "Forbidden"};
    case 404:
      return {"NotFound", "Not Found"};
    case 408:
      return {"RequestTimeout", "Request Timeout"};
    case 429:
      return {"TooManyRequests", "Too Many Requests"};
    case 500:
      return {"InternalServerError", "Internal Server Error"};
    case 502:
      return {"BadGateway", "Bad Gateway"};
    case 503:
      return {"ServiceUnavailable", "Service Unavailable"};
    case 504:
      return {"GatewayTimeout", "Gateway Timeout"};
    default:
      // An unlisted status is named by its number with no reason, so 418 is logged as "Error: 418
      // .".
      return {std::to_string(status), ""};
  }
}

}  // namespace

ManagedHandlerVertica::ManagedHandlerVertica(const IAnalyticsGameState& state, bool isEnabled,
                                             std::string endpointBaseUrl,
                                             std::filesystem::path filePath)
    : _filePath(std::move(filePath)),
      _endpoint(std::move(endpointBaseUrl)),
      _logBuilder(state),
      _isEnabled(isEnabled),
      _uiContext(engine::Scheduler::CurrentOrNull()),
      _alive(std::make_shared<Alive>()) {
  if (!_endpoint.empty() && _endpoint.back() != '/') _endpoint += '/';
  _endpoint += EventStreamPath;
  try {
    // No file means a first start, and only its folder is created. A file holding null counts as
    // an empty queue, and array elements that are not objects are skipped.
    if (const auto text = engine::files::Read(_filePath)) {
      const Value queue = engine::json::Parse(*text);
      if (!queue.is_null() && !queue.is_array()) throw std::runtime_error("not an array");
      if (queue.is_array()) {
        for (const Value& record : queue) {
          if (record.is_object()) _eventLogs.push_back(MakeQueued(VerticaAnalyticsEvent(record)));
        }
      }
    } else {
      std::filesystem::create_directories(_filePath.parent_path());
    }
  } catch (const std::exception& failure) {
    spdlog::error("The telemetry queue {} cannot be read: {}", _filePath.filename().string(),
                  failure.what());
    // Parsing may have failed halfway, so records already taken over are dropped and the queue
    // starts empty.
    _eventLogs.clear();
    // Set aside, not overwritten by the next save: the events it holds stay there for a look.
    try {
      engine::files::SetAside(_filePath);
    } catch (const std::exception& aside) {
      spdlog::error("{}", aside.what());
    }
  }
  // Marks the loaded queue as already written, so the writer does not save it straight back. This
  // must precede the thread's start, since from then on the field needs the lock.
  _writtenVersion = _version;
  _writer = std::thread([this] { WriterLoop(); });
}

// The sender is joined before the writer is told to stop, because Send may still shorten the queue
// and raise the version. The writer saves a pending version before it ends, so records already
// accepted are not left in the file to be sent again at the next start.
ManagedHandlerVertica::~ManagedHandlerVertica() {
  _alive->Value = false;
  if (_thread.joinable()) _thread.join();
  {
    std::lock_guard lock(_logLock);
    _stopWriter = true;
  }
  _writerWake.notify_all();
  if (_writer.joinable()) _writer.join();
}

void ManagedHandlerVertica::SetReachabilitySource(
    std::function<platform::NetworkReachability()> source) {
  std::lock_guard lock(ReachabilityMutex());
  ReachabilitySource() = std::move(source);
}

// The pause state is static and outlives a handler, so a new one would inherit a running pause
// without this reset.
void ManagedHandlerVertica::ResetPauseWindow() {
  _isNeedWait = false;
  _isNeedUpdateTimer = false;
  _exceptionTime = 0.0;
}

// True at each multiple of the limit, so a queue that cannot be sent asks again only after another
// full round of events: with a limit of 50, at 50 and 100 but not at 51. Zero is a multiple too,
// which is why the flush paths also test IsEmpty.
bool ManagedHandlerVertica::IsFull() const {
  std::lock_guard lock(_logLock);
  return _eventLogs.size() % ManagedHandlerFacade::MaxLogLimit == 0;
}

bool ManagedHandlerVertica::IsEmpty() const {
  std::lock_guard lock(_logLock);
  return _eventLogs.empty();
}

std::size_t ManagedHandlerVertica::Count() const {
  std::lock_guard lock(_logLock);
  return _eventLogs.size();
}

// The records are fresh copies parsed from the text, so changing them does not touch the queue.
std::vector<VerticaEventPtr> ManagedHandlerVertica::EventLogs() const {
  std::lock_guard lock(_logLock);
  std::vector<VerticaEventPtr> records;
  records.reserve(_eventLogs.size());
  // Read back from the text: element lines carry two more spaces, which JSON ignores.
  for (const auto& queued : _eventLogs) {
    records.push_back(std::make_shared<VerticaAnalyticsEvent>(engine::json::Parse(queued->Text)));
  }
  return records;
}

VerticaEventPtr ManagedHandlerVertica::CreateEvent(const std::string& eventName,
                                                   const std::string& guid,
                                                   const engine::json::Json* parameters) {
  VerticaEventPtr record = _logBuilder.Build(eventName, guid);
  if (parameters != nullptr && parameters->is_object()) {
    // Plain assignment, unlike the builder's AddNew: an event parameter replaces a default one of
    // the same name.
    for (const auto& [key, value] : parameters->items()) (*record)[key] = value;
  }
  return record;
}

void ManagedHandlerVertica::AddDynamicDataToAllEvents(const engine::json::Json& parameters) {
  _logBuilder.AddDynamicDataToAllEvents(parameters);
}

void ManagedHandlerVertica::LogEvent(const std::string& eventName, const std::string& guid,
                                     const engine::json::Json* parameters) {
  // Tested before CreateEvent, so a disabled handler uses up no event number.
  if (!_isEnabled) return;
  LogCustomEvent(CreateEvent(eventName, guid, parameters));
}

void ManagedHandlerVertica::LogCustomEvent(VerticaEventPtr record) {
  if (!_isEnabled || !record) return;
  // The text is made outside the lock: the sender may be cutting batches meanwhile.
  auto queued = MakeQueued(*record);
  {
    std::lock_guard lock(_logLock);
    _eventLogs.push_back(std::move(queued));
    ++_version;
  }
  _writerWake.notify_one();
  // IsFull takes _logLock itself, and the mutex is not recursive, so this must stay outside the
  // locked block above.
  if (IsFull()) Flush(false);
}

std::shared_ptr<const ManagedHandlerVertica::Queued> ManagedHandlerVertica::MakeQueued(
    const VerticaAnalyticsEvent& record) {
  auto queued = std::make_shared<Queued>();
  queued->Text = ElementText(record);
  queued->Guid = record.Guid().value_or("");
  return queued;
}

// Raising the version without changing the queue is enough to make the writer save it again.
void ManagedHandlerVertica::Save() {
  {
    std::lock_guard lock(_logLock);
    ++_version;
  }
  _writerWake.notify_one();
}

void ManagedHandlerVertica::WaitForSave() {
  std::unique_lock lock(_logLock);
  // Fixed at the time of the call, so events logged during the wait do not prolong it. A newer
  // version satisfies it as well, because each save writes the whole queue.
  const std::uint64_t target = _version;
  _writerDone.wait(lock, [&] { return _writtenVersion >= target || _stopWriter; });
}

// Returns once the sender thread has ended. The completion it posted may still be waiting in the
// scheduler.
void ManagedHandlerVertica::WaitForSend() {
  if (_thread.joinable()) _thread.join();
}

void ManagedHandlerVertica::WriterLoop() {
  std::unique_lock lock(_logLock);
  while (true) {
    _writerWake.wait(lock, [&] { return _stopWriter || _version != _writtenVersion; });
    // On a stop request with changes pending the versions differ, so the loop saves once more and
    // leaves on the next pass.
    if (_version == _writtenVersion) break;  // stopped with nothing pending
    const std::uint64_t version = _version;
    // Copies only the pointers, so the lock is held briefly and logging can go on during the file
    // write. The records are const, so the snapshot cannot change underneath.
    const std::vector<std::shared_ptr<const Queued>> snapshot = _eventLogs;
    lock.unlock();
    try {
      engine::files::WriteAtomically(_filePath, ArrayText(snapshot));
    } catch (const std::exception& failure) {
      spdlog::warn("Error while trying to save EventLogs. {}", failure.what());
    }
    lock.lock();
    // Takes the version of the snapshot, not the current one: if 7 was saved while the queue moved
    // on to 9, the loop runs again. It is set after a failed write too, which lets WaitForSave
    // return; the next change writes the whole queue anew.
    _writtenVersion = version;
    _writerDone.notify_all();
  }
  _writtenVersion = _version;
  _writerDone.notify_all();
}

// Starts a send unless the queue is empty, one is already running or the pause after the last one
// lasts. An unforced call also needs a full queue; a forced one skips only that condition.
void ManagedHandlerVertica::Flush(bool forced) {
  if (IsEmpty() || (!forced && !IsFull())) return;
  _internetReachability = CurrentReachability();
  if (_isSending) return;
  if (_isNeedWait) {
    const double now = TelemetryClock::RealtimeSinceStartup();
    // The pause is counted from the first Flush that gets here after a send, not from the send's
    // end. If a send ends at 100 s and the next Flush comes at 130 s, the time is set to 130 and
    // the call returns.
    if (_isNeedUpdateTimer) {
      _isNeedUpdateTimer = false;
      _exceptionTime = now;
    }
    if (now - _exceptionTime.load() > PauseSeconds) {
      _isNeedWait = false;
    } else {
      return;
    }
  }
  _isSending = true;
  // The previous sender has finished its work but is still joinable, and assigning to a joinable
  // std::thread ends the program.
  if (_thread.joinable()) _thread.join();
  _thread = std::thread([this] {
    // On Linux a thread id given here lowers the priority of that thread alone, not of the
    // process.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kLowestPriority);
    Send();
  });
}

void ManagedHandlerVertica::Send() {
  // A static lock, so senders of different handlers take turns.
  std::lock_guard sendLock(_sendLock);
  std::vector<std::shared_ptr<const Queued>> sent;
  if (_internetReachability.load() != platform::NetworkReachability::NotReachable) {
    std::vector<std::vector<std::shared_ptr<const Queued>>> batches;
    {
      std::lock_guard lock(_logLock);
      // Cuts the queue from the front, with a shorter last batch: 250 records at a limit of 100
      // would give 100, 100 and 50. Events logged from now on wait for a later send.
      for (std::size_t index = 0; index < _eventLogs.size(); index += MAX_NB_EVENTS_PER_MESSAGE) {
        const std::size_t end = std::min(
            _eventLogs.size(), index + static_cast<std::size_t>(MAX_NB_EVENTS_PER_MESSAGE));
        batches.emplace_back(_eventLogs.begin() + static_cast<std::ptrdiff_t>(index),
                             _eventLogs.begin() + static_cast<std::ptrdiff_t>(end));
      }
    }
    for (const auto& batch : batches) {
      try {
        net::TransportRequest request;
        request.Method = "POST";
        request.Url = _endpoint;
        // The last record's guid serves as the request id. A full batch that failed is cut the
        // same way next time, since only whole accepted batches leave the front, and so it repeats
        // its id.
        request.Headers = {{"Content-Type", "application/json"},
                           {REQUEST_ID_HEADER_PREVENT_DUP, batch.back()->Guid}};
        const std::string body = ArrayText(batch);
        request.Body = std::vector<std::uint8_t>(body.begin(), body.end());
        request.TimeoutMs = TimeoutMs;
        std::promise<net::TransportResult> answer;
        auto answered = answer.get_future();
        {
          // A client of its own for each batch, released after it.
          net::CurlTransport client;
          client.Start(std::move(request), [&answer](net::TransportResult result) {
            answer.set_value(std::move(result));
          });
          // The callback writes to the local promise by reference, so this block must not be left
          // before the answer has arrived.
          answered.wait();
        }
        const net::TransportResult result = answered.get();
        if (result.Result != net::TransportResult::Outcome::Answered) {
          throw std::runtime_error(result.Error.empty() ? "no answer" : result.Error);
        }
        if (result.StatusCode < 200 || result.StatusCode > 299) {
          const auto [name, reason] = StatusNames(result.StatusCode);
          spdlog::error("GCES Analytics is failed to send. Error: {} {}.", name, reason);
          // Stops at the first failure here and in the catch below. Going on could accept a later
          // batch behind a refused one, and the sent records would no longer be the front of the
          // queue.
          break;
        }
        sent.insert(sent.end(), batch.begin(), batch.end());
      } catch (const std::exception& failure) {
        spdlog::error("GCES Analytics failed to send due to exception: \r\n{}", failure.what());
        break;
      }
    }
  }
  {
    std::lock_guard lock(_logLock);
    if (!sent.empty()) {
      // Removed by identity: the sent records are the queue's first ones, in order.
      std::size_t removed = 0;
      // Compares pointers, not texts, so two records with equal content are still told apart.
      // Events appended during the send sit behind the matched part and stay.
      while (removed < sent.size() && removed < _eventLogs.size() &&
             _eventLogs[removed] == sent[removed]) {
        ++removed;
      }
      _eventLogs.erase(_eventLogs.begin(),
                       _eventLogs.begin() + static_cast<std::ptrdiff_t>(removed));
      ++_version;
    }
  }
  if (!sent.empty()) _writerWake.notify_one();
  // The pause flags are set before _isSending is cleared. In the other order a Flush in between
  // would see neither a running send nor a pause and start again at once.
  _isNeedUpdateTimer = true;
  _isNeedWait = true;
  _isSending = false;
  if (_uiContext != nullptr) {
    // The shared flag is copied into the task and outlives the handler, so the task can test it
    // before it touches this.
    _uiContext->Post([this, alive = _alive] {
      if (alive->Value && SendComplete) SendComplete();
    });
  }
}

// --- front

ManagedHandlerFacade::ManagedHandlerFacade(const IAnalyticsGameState& state, bool isEnabled,
                                           std::string endpointBaseUrl,
                                           std::filesystem::path queueFile)
    : _verticaAnalyticsHandler(std::make_unique<ManagedHandlerVertica>(
          state, isEnabled, std::move(endpointBaseUrl), std::move(queueFile))),
      _isAnalyticsEnabled(isEnabled) {
  _verticaAnalyticsHandler->SendComplete = [this] { OnVerticaSendCompleted(); };
  EnableHandlers(AnalyticsUtils::IsVerticaAnalyticsEnabled());
  _verticaCount = 0;
}

ManagedHandlerFacade::~ManagedHandlerFacade() {
  // The callback captures this facade, so it is detached before the members are destroyed.
  _verticaAnalyticsHandler->SendComplete = nullptr;
  _verticaCount = 0;
}

void ManagedHandlerFacade::EnableHandlers(bool flag) {
  _isVerticaEnabled = flag;
  spdlog::info("Enable Analytic Handlers: GCES {}", flag ? "True" : "False");
}

std::string ManagedHandlerFacade::LogEvent(const std::string& eventName,
                                           const engine::json::Json* parameters) {
  // The empty guid tells the caller that nothing was logged. With only the handler switched off, a
  // new guid is still returned although no record is queued.
  if (!_isAnalyticsEnabled) return std::string(kEmptyGuid);
  std::string guid = NewGuidText();
  if (_isVerticaEnabled) _verticaAnalyticsHandler->LogEvent(eventName, guid, parameters);
  if (_verticaAnalyticsHandler->IsFull()) Flush(false);
  return guid;
}

void ManagedHandlerFacade::Flush(bool forced) {
  // Stored even if a running send prevents the flush below, so that OnVerticaSendCompleted can
  // pass the same flag on.
  _flushForced = forced;
  spdlog::debug("<b><color=#FF00CC>!!! Flush  {}</color></b>", forced ? "True" : "False");
  ManagedHandlerVertica& handler = *_verticaAnalyticsHandler;
  if (!handler.IsEmpty() && (forced || handler.IsFull()) && !handler.IsSending()) {
    spdlog::debug("<b><color=#FF00CC>!!! ----> Flush Vertica</color></b>");
    handler.Flush(forced);
  }
}

void ManagedHandlerFacade::AddDynamicDataToAllEvents(const engine::json::Json& parameters) {
  if (_isAnalyticsEnabled && _isVerticaEnabled) {
    _verticaAnalyticsHandler->AddDynamicDataToAllEvents(parameters);
  }
}

VerticaEventPtr ManagedHandlerFacade::CreateEvent(const std::string& eventName,
                                                  const std::string& guid,
                                                  const engine::json::Json* parameters) {
  return _verticaAnalyticsHandler->CreateEvent(eventName, guid, parameters);
}

void ManagedHandlerFacade::LogCustomEvent(VerticaEventPtr record) {
  _verticaAnalyticsHandler->LogCustomEvent(std::move(record));
}

void ManagedHandlerFacade::OnVerticaSendCompleted() {
  ManagedHandlerVertica& handler = *_verticaAnalyticsHandler;
  // With records left, asks the handler to flush again; the handler still applies its own pause.
  // The forced flag is then cleared, so one forced request is repeated at most once.
  if (!handler.IsEmpty() && (_flushForced || handler.IsFull()) && !handler.IsSending()) {
    spdlog::debug(
        "<b><color=#FF00CC>!!! Vertica AGAIN {}</color></b> OnVerticaSendCompleted  send again",
        _flushForced ? "True" : "False");
    handler.Flush(_flushForced);
    _flushForced = false;
  }
  ++_verticaCount;
  spdlog::debug("<b><color=#FF00CC>!!! Vertica {}</color></b> VerticaSendCompleted", _verticaCount);
}

}  // namespace telemetry
