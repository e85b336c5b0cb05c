/*
 * Keeps a client log on disk, one JSON object per line, and replays its errors later. Messages of
 * the default spdlog logger reach a shared sink, which passes those of the main thread to the
 * attached loggers; FileLogger picks out the errors and appends them through FileWriter.
 * CrashAnalyzer reads the file back, empties it and logs the errors and exceptions found. The
 * first logger must be created on the main thread before other threads log, because that creates
 * the sink and adds it without a lock.
 */
#include "telemetry/logs/file_logger.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

#include <fmt/chrono.h>
#include <spdlog/sinks/sink.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "core/save_utils.h"
#include "engine/json.h"

namespace telemetry {
namespace {

// Indexed by the number of a LogType, so the order must follow that enum.
constexpr const char* kLogTypeNames[] = {"Error", "Assert", "Warning", "Log", "Exception"};

LogType TypeOf(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::err:
    case spdlog::level::critical:
      return LogType::Error;
    case spdlog::level::warn:
      return LogType::Warning;
    default:
      return LogType::Log;
  }
}

/// The device's local time, ISO 8601 with fractional seconds and the UTC offset.
std::string LocalTimeNow() {
  using namespace std::chrono;
  // Seconds and fraction come from one reading; two readings could fall on either side of a
  // second's change.
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto fraction = duration_cast<microseconds>(now.time_since_epoch()).count() % 1'000'000;
  char offset[8] = {};
  std::strftime(offset, sizeof offset, "%z", &local);
  std::string zone(offset);
  // An offset of +0530 becomes +05:30.
  if (zone.size() == 5) zone.insert(3, ":");
  // Six digits of microseconds and a fixed 0 make seven: 123456 is written as .1234560.
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:06}0{}", local, fraction, zone);
}

}  // namespace

/// Forwards the messages of the main thread to the loggers alive; a message logged while
/// forwarding is not heard again. One sink serves the process and is never taken out of the
/// default logger: worker threads log through that logger at any time, and changing its list of
/// sinks under them would pull a sink away in the middle of a call.
class AbstractLogger::Sink : public spdlog::sinks::sink {
 public:
  Sink() : _mainThread(std::this_thread::get_id()) {}
  void Attach(AbstractLogger& owner) {
    std::lock_guard lock(_mutex);
    _owners.push_back(&owner);
  }
  void Detach(AbstractLogger& owner) {
    std::lock_guard lock(_mutex);
    std::erase(_owners, &owner);
  }

  void log(const spdlog::details::log_msg& message) override {
    thread_local bool inside = false;
    // Tested before locking: a message logged from within LogCallback comes back here on the same
    // thread, and locking the mutex again would deadlock.
    if (inside || std::this_thread::get_id() != _mainThread) return;
    std::lock_guard lock(_mutex);
    if (_owners.empty()) return;
    inside = true;
    const std::string text(message.payload.data(), message.payload.size());
    // The lock is held during the callbacks, so a LogCallback must not create or destroy a logger.
    for (AbstractLogger* owner : _owners) owner->LogCallback(text, "", TypeOf(message.level));
    inside = false;
  }
  void flush() override {}
  void set_pattern(const std::string&) override {}
  void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

  /// The process's sink, added to the default logger the first time it is asked for.
  static std::shared_ptr<Sink> Shared() {
    static const std::shared_ptr<Sink> sink = [] {
      auto made = std::make_shared<Sink>();
      spdlog::default_logger()->sinks().push_back(made);
      return made;
    }();
    return sink;
  }

 private:
  std::mutex _mutex;
  std::vector<AbstractLogger*> _owners;
  std::thread::id _mainThread;
};

AbstractLogger::AbstractLogger() : _sink(Sink::Shared()) { _sink->Attach(*this); }

// The derived part is already gone here, so destroy a logger on the main thread, where no message
// can be forwarded meanwhile.
AbstractLogger::~AbstractLogger() { _sink->Detach(*this); }

FileLogger::FileLogger(std::filesystem::path folder)
    : _logPath((folder.empty() ? core::SaveUtils::PersistentDataPath() : folder) /
               core::SaveUtils::GetSaveFilePath(core::SaveUtils::ClientLogFileName)) {
  _isEnabled = true;
  _logEventFilter = LogType::Log;
}

bool FileLogger::CanLog(LogType type) const {
  if (!_isEnabled) return false;
  if (type == LogType::Exception) return true;
  // A filter admits its own value and lower ones; a filter of Exception admits nothing but
  // exceptions.
  return _logEventFilter != LogType::Exception &&
         static_cast<int>(type) <= static_cast<int>(_logEventFilter);
}

void FileLogger::Log(const std::string& message, LogType type) {
  if (!CanLog(type)) return;
  // The dump escapes line breaks in the message, so a record stays on one line, as AnalyzeCrashLog
  // expects, and it replaces bytes that are not UTF-8 instead of throwing.
  const nlohmann::ordered_json line{
      {"Type", static_cast<int>(type)}, {"Time", LocalTimeNow()}, {"Message", message}};
  // A failed append drops the line; the logger never logs its own failures.
  FileWriter(_logPath).WriteLine(
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void FileLogger::LogException(const std::exception& exception) {
  Log(std::string(exception.what()) + " ", LogType::Exception);
}

void FileLogger::LogCallback(const std::string& condition, const std::string& stackTrace,
                             LogType type) {
  // Warnings and plain messages from the sink stop here, though a direct call to Log can still
  // write them.
  if (type != LogType::Error && type != LogType::Exception) return;
  Log(condition + " " + stackTrace, type);
}

void LogFatalError(const std::string& message) {
  std::optional<FileLogger> log;
  // Constructing the logger attaches it to the sink, which is how the critical message below
  // reaches the file; it must live until that call returns.
  if (!core::SaveUtils::PersistentDataPath().empty()) log.emplace();
  spdlog::critical("{}", message);
}

bool FileWriter::WriteLine(const std::string& text) {
  std::ofstream out(_filePath, std::ios::app | std::ios::binary);
  if (!out) return false;
  out << text << '\n';
  // Closed before the test, so that a failed flush also counts as a failure.
  out.close();
  return static_cast<bool>(out);
}

void FileWriter::ClearFile() { std::ofstream(_filePath, std::ios::trunc | std::ios::binary); }

void CrashAnalyzer::AnalyzeCrashLog(const Logger::ILogger& logger) {
  const std::filesystem::path path = logger.FilePath();
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return;
  _lines.clear();
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    for (std::string line; std::getline(in, line);) _lines.push_back(line);
    // A failed read returns before the file is emptied, so its records stay for a later try.
    if (in.bad()) return;
  }
  // Emptied before reporting: a live FileLogger may append the error logged below, and clearing
  // afterwards would erase it.
  FileWriter(path).ClearFile();
  for (const std::string& line : _lines) {
    if (line.empty()) continue;
    try {
      const engine::json::Json record = engine::json::Parse(line);
      const int type = record.at("Type").get<int>();
      // This test also keeps the number within kLogTypeNames, which it indexes below.
      if (type != static_cast<int>(LogType::Error) &&
          type != static_cast<int>(LogType::Exception)) {
        continue;
      }
      const std::string time = record.at("Time").get<std::string>();
      // "yyyy-MM-dd..." becomes "yyyyMMdd".
      const std::string date =
          time.size() >= 10 ? time.substr(0, 4) + time.substr(5, 2) + time.substr(8, 2) : time;
      spdlog::info("<color=red>{} </color> {} {}", kLogTypeNames[type], date,
                   record.at("Message").get<std::string>());
    } catch (const std::exception& failure) {
      spdlog::error("The client log cannot be read further: {}", failure.what());
      return;
    }
  }
}

}  // namespace telemetry
