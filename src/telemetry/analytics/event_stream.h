#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/json_fwd.h"
#include "platform/device_facts.h"
#include "telemetry/analytics/event_builder.h"

namespace engine {
class Scheduler;
}

namespace telemetry {

class IAnalyticsGameState;

/// The contract of an event handler.
class IAnalyticsHandler {
 public:
  virtual ~IAnalyticsHandler() = default;
  virtual void Flush(bool forced) = 0;
  virtual void LogEvent(const std::string& eventName, const std::string& guid,
                        const engine::json::Json* parameters) = 0;
  virtual void AddDynamicDataToAllEvents(const engine::json::Json& parameters) = 0;
  virtual void LogCustomEvent(VerticaEventPtr record) = 0;
  virtual VerticaEventPtr CreateEvent(const std::string& eventName, const std::string& guid,
                                      const engine::json::Json* parameters) = 0;
};

/// The event stream: a queue of records mirrored to a JSON file after every change, sent in
/// batches of at most 20 by HTTP POST on a background thread of lowest priority.
///
/// - A send starts when the queue length reaches a multiple of 10, or when a flush is forced.
/// - After every send attempt a pause window of 60 s (shared by the whole process) holds further
///   sends back; it starts at the next flush request, which it drops, forced or not.
/// - A rejected batch or a failure stops the send; it and the batches after it stay queued and go
///   again later, under the same "request_id" when the batch boundaries are the same.
/// - The file is written aside and renamed, by a writer thread of its own: recording a record
///   costs the main thread one serialisation and a short lock, never a file write.
class ManagedHandlerVertica : public IAnalyticsHandler {
 public:
  static constexpr const char* REQUEST_ID_HEADER_PREVENT_DUP = "request_id";
  static constexpr int MAX_NB_EVENTS_PER_MESSAGE = 20;
  static constexpr const char* EventStreamPath = "client-event-stream/non-authenticated/events";
  static constexpr double PauseSeconds = 60.0;
  static constexpr long TimeoutMs = 10'000;

  /// Reads the queue file (an unreadable one is kept aside and the queue starts empty).
  /// `endpointBaseUrl` is "http://host:port/". Completions are posted to the calling thread's
  /// scheduler.
  ManagedHandlerVertica(const IAnalyticsGameState& state, bool isEnabled,
                        std::string endpointBaseUrl, std::filesystem::path filePath);
  /// Waits for a running send and the last file write.
  ~ManagedHandlerVertica() override;
  ManagedHandlerVertica(const ManagedHandlerVertica&) = delete;
  ManagedHandlerVertica& operator=(const ManagedHandlerVertica&) = delete;

  void Flush(bool forced) override;
  void LogEvent(const std::string& eventName, const std::string& guid,
                const engine::json::Json* parameters) override;
  void AddDynamicDataToAllEvents(const engine::json::Json& parameters) override;
  void LogCustomEvent(VerticaEventPtr record) override;
  VerticaEventPtr CreateEvent(const std::string& eventName, const std::string& guid,
                              const engine::json::Json* parameters) override;

  /// The queue length is a multiple of 10 (an empty queue counts as full).
  bool IsFull() const;
  bool IsEmpty() const;
  std::size_t Count() const;
  /// The queued records, in order, read back from their text.
  std::vector<VerticaEventPtr> EventLogs() const;
  /// Asks the writer to rewrite the file.
  void Save();
  /// Waits until the file holds the queue as it is now.
  void WaitForSave();
  /// Waits until no send runs.
  void WaitForSend();
  bool IsSending() const { return _isSending.load(); }

  VerticaAnalyticsEventBuilder& Builder() { return _logBuilder; }
  /// Raised on the main thread after every send attempt.
  std::function<void()> SendComplete;

  /// Replaces the reachability sampled by flushes (tests; play reads the platform's).
  static void SetReachabilitySource(std::function<platform::NetworkReachability()> source);
  /// Opens the pause window again (tests start each case from a fresh process state).
  static void ResetPauseWindow();

 private:
  struct Queued;
  struct Alive;
  static std::shared_ptr<const Queued> MakeQueued(const VerticaAnalyticsEvent& record);
  void Send();
  void WriterLoop();

  std::vector<std::shared_ptr<const Queued>> _eventLogs;
  std::filesystem::path _filePath;
  std::string _endpoint;
  VerticaAnalyticsEventBuilder _logBuilder;
  bool _isEnabled;
  std::atomic<platform::NetworkReachability> _internetReachability{
      platform::NetworkReachability::ViaLocalAreaNetwork};
  std::thread _thread;
  std::atomic<bool> _isSending{false};
  engine::Scheduler* _uiContext;
  std::shared_ptr<Alive> _alive;

  // The writer: the file follows the queue's version.
  std::thread _writer;
  std::condition_variable _writerWake;
  std::condition_variable _writerDone;
  std::uint64_t _version = 0;
  std::uint64_t _writtenVersion = 0;
  bool _stopWriter = false;

  // Shared by all instances: the queue lock, the send lock and the pause window.
  static std::mutex _logLock;
  static std::mutex _sendLock;
  static std::atomic<bool> _isNeedWait;
  static std::atomic<bool> _isNeedUpdateTimer;
  static std::atomic<double> _exceptionTime;
};

/// The front of the event stream that the analytics manager and the permanent data use.
class ManagedHandlerFacade {
 public:
  /// Flush step of the queue length.
  static constexpr int MaxLogLimit = 10;
  /// The pause in seconds.
  static constexpr int TimeDelay = 60;

  ManagedHandlerFacade(const IAnalyticsGameState& state, bool isEnabled,
                       std::string endpointBaseUrl, std::filesystem::path queueFile);
  ~ManagedHandlerFacade();

  void EnableHandlers(bool flag);
  /// Queues a new event; answers its id, the empty id while analytics is off.
  std::string LogEvent(const std::string& eventName, const engine::json::Json* parameters);
  void Flush(bool forced);
  void AddDynamicDataToAllEvents(const engine::json::Json& parameters);
  VerticaEventPtr CreateEvent(const std::string& eventName, const std::string& guid,
                              const engine::json::Json* parameters);
  void LogCustomEvent(VerticaEventPtr record);

  ManagedHandlerVertica& Handler() { return *_verticaAnalyticsHandler; }

 private:
  void OnVerticaSendCompleted();

  std::unique_ptr<ManagedHandlerVertica> _verticaAnalyticsHandler;
  bool _isAnalyticsEnabled;
  bool _isVerticaEnabled = false;
  bool _flushForced = false;
  int _verticaCount = 0;
};

}  // namespace telemetry
