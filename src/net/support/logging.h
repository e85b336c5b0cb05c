#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

/// The levels of the client libraries' logs.
enum class LogLevel : int { Trace = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Fatal = 5 };

/// The client libraries' logging interface. Messages never carry a token or credential.
class ILogger {
 public:
  virtual ~ILogger() = default;
  virtual void Log(LogLevel level, const std::string& message) = 0;
};

/// Passes each line to an action.
class LoggerDecorator : public ILogger {
 public:
  explicit LoggerDecorator(std::function<void(LogLevel, const std::string&)> action)
      : _action(std::move(action)) {}
  void Log(LogLevel level, const std::string& message) override { _action(level, message); }

 private:
  std::function<void(LogLevel, const std::string&)> _action;
};

/// The structured logging library behind XLogAdapter. Without an installed manager its null
/// manager applies: disabled, no targets, so every line is dropped.
namespace XLog {

enum class LogLevel : int { Trace = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Fatal = 5 };

struct LogLevels {
  /// Five characters each, indexed by level.
  static constexpr std::array<std::string_view, 6> Levels = {"TRACE", "DEBUG", "INFO ",
                                                             "WARN ", "ERROR", "FATAL"};
};

struct Entry {
  LogLevel Level = LogLevel::Trace;
  std::string Tag;
  std::string Message;
  std::int64_t Category = 0;
  std::chrono::system_clock::time_point TimeStamp;  ///< local time
  std::exception_ptr Exception;
  /// Local time minus UTC, in ticks of 100 ns; computed once.
  static std::int64_t TimezoneOffsetTicks();
};

class IFormatter {
 public:
  virtual ~IFormatter() = default;
  virtual std::string Format(const Entry& entry) = 0;
};

class NullFormatter : public IFormatter {
 public:
  std::string Format(const Entry&) override { return {}; }
};

class Target {
 public:
  virtual ~Target() = default;
  std::shared_ptr<IFormatter> Formatter;
  /// With the target's own formatter when it has one, else `formatter`.
  virtual void Write(const Entry& entry, IFormatter& formatter);
  virtual void Write(const std::string& text) = 0;
};

struct TargetConfig {
  LogLevel MinLevel = LogLevel::Trace;
  LogLevel MaxLevel = LogLevel::Fatal;
  std::shared_ptr<Target> Target;
  bool SupportsLevel(LogLevel level) const { return MinLevel <= level && level <= MaxLevel; }
};

class LogCategoryRegistrar {
 public:
  std::map<std::int64_t, std::string> Names;
  std::map<std::string, std::int64_t> Ids;
  std::int64_t Mask = INT64_MAX;
  /// No bit outside the mask.
  bool IsEnabled(std::int64_t category) const { return (category & ~Mask) == 0; }
};

struct LevelBounds {
  LogLevel Lower = LogLevel::Trace;
  LogLevel Upper = LogLevel::Fatal;
};

class LogConfig {
 public:
  LogConfig();
  std::array<bool, LogLevels::Levels.size()> LevelSwitches{};  ///< all off at creation
  std::map<std::string, LevelBounds> TagBounds;
  std::map<std::int64_t, LevelBounds> CategoryBounds;
  std::shared_ptr<IFormatter> Formatter;
  std::shared_ptr<LogCategoryRegistrar> CategoryRegistrar;
  std::vector<TargetConfig> TargetConfigs;
  bool IsEnabled = true;

  bool IsLogEnabled(const std::string& tag, LogLevel level, std::int64_t category) const;
};

class Logger {
 public:
  Logger(std::string tag, std::shared_ptr<LogConfig> config,
         std::optional<std::int64_t> defaultCategory = std::nullopt)
      : Tag(std::move(tag)), Config(std::move(config)), DefaultCategory(defaultCategory) {}
  void Log(LogLevel level, const std::string& message, std::exception_ptr exception = {},
           std::optional<std::int64_t> category = std::nullopt) const;

  std::string Tag;
  std::shared_ptr<LogConfig> Config;
  std::optional<std::int64_t> DefaultCategory;
};

class LogManager {
 public:
  explicit LogManager(std::shared_ptr<LogConfig> config) : Config(std::move(config)) {}
  std::shared_ptr<LogConfig> Config;

  /// The installed manager, or the null manager.
  static LogManager& Default();
  /// Installs a manager (none is installed in the game); null goes back to the null manager.
  static void Install(std::shared_ptr<LogManager> manager);
  /// A logger with `tag`; an empty tag is NullArgumentError "tag".
  Logger GetLogger(const std::string& tag, std::shared_ptr<LogConfig> config = nullptr) const;
};

}  // namespace XLog

/// ToXLogLevel: the same number; a value outside 0 to 5 is InvalidOperationError
/// "Unsupported LogLevel: {0}".
XLog::LogLevel ToXLogLevel(LogLevel level);

/// The account library's default logger: lines go to the structured library (and so nowhere
/// unless a manager has been installed).
class XLogAdapter : public ILogger {
 public:
  void Log(LogLevel level, const std::string& message) override;
};

}  // namespace net
