#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace telemetry {

/// The engine's log types, by number.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

namespace Logger {
/// The game's file-logger contract.
class ILogger {
 public:
  virtual ~ILogger() = default;
  virtual bool IsEnabled() const = 0;
  virtual void SetIsEnabled(bool enabled) = 0;
  virtual LogType LogEventFilter() const = 0;
  virtual void SetLogEventFilter(LogType filter) = 0;
  virtual std::filesystem::path FilePath() const = 0;
  virtual void Log(const std::string& message, LogType type) = 0;
  virtual void LogException(const std::exception& exception) = 0;
};
}  // namespace Logger

/// Hears the engine's log messages logged on the main thread, from construction to destruction.
class AbstractLogger : public Logger::ILogger {
 public:
  AbstractLogger();
  ~AbstractLogger() override;
  AbstractLogger(const AbstractLogger&) = delete;
  AbstractLogger& operator=(const AbstractLogger&) = delete;

  bool IsEnabled() const override { return _isEnabled; }
  void SetIsEnabled(bool enabled) override { _isEnabled = enabled; }
  LogType LogEventFilter() const override { return _logEventFilter; }
  void SetLogEventFilter(LogType filter) override { _logEventFilter = filter; }
  std::filesystem::path FilePath() const override { return _filePath; }

  virtual void LogCallback(const std::string& condition, const std::string& stackTrace,
                           LogType type) = 0;

 protected:
  bool _isEnabled = false;
  LogType _logEventFilter = LogType::Log;
  std::filesystem::path _filePath;

 private:
  class Sink;
  std::shared_ptr<Sink> _sink;
};

/// Appends every error and exception of the run, with its time, as one JSON line to "log.data",
/// opening and closing the file for each line, so that a kill loses at most the line in writing.
class FileLogger : public AbstractLogger {
 public:
  /// `folder`: the persistent data folder; empty: the app's.
  explicit FileLogger(std::filesystem::path folder = {});

  /// Always the data folder's "log.data"; setting it has no effect.
  std::filesystem::path FilePath() const override { return _logPath; }
  void Log(const std::string& message, LogType type) override;
  void LogException(const std::exception& exception) override;
  /// Errors and exceptions only.
  void LogCallback(const std::string& condition, const std::string& stackTrace,
                   LogType type) override;
  bool CanLog(LogType type) const;

 private:
  std::filesystem::path _logPath;
};

/// Logs the failure that ends the run as an error. The run's own file logger has gone with the
/// game by then, so one is made for this line: the next start reports it with the rest. Without
/// a data folder (the run ended before it was known) the line only reaches the log.
void LogFatalError(const std::string& message);

/// Appends lines to a file, or empties it.
class FileWriter {
 public:
  explicit FileWriter(std::filesystem::path filePath) : _filePath(std::move(filePath)) {}
  /// False when the line could not be written.
  bool WriteLine(const std::string& text);
  void ClearFile();

 private:
  std::filesystem::path _filePath;
};

/// At start, reports the errors and exceptions that the last run left in the file, then empties
/// it. Nothing of the file is uploaded.
class CrashAnalyzer {
 public:
  /// Reads and empties the logger's file, and writes its error and exception lines to the log.
  void AnalyzeCrashLog(const Logger::ILogger& logger);
  const std::vector<std::string>& Lines() const { return _lines; }

 private:
  std::vector<std::string> _lines;
};

}  // namespace telemetry
