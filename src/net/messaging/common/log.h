#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <string>

namespace net::messaging {

/// Flags of the messaging library's log levels; the Up values stand for a level and every more
/// severe one.
enum LogLevel : int {
  LogNone = 0,
  LogDebug = 1,
  LogInfo = 2,
  LogWarning = 4,
  LogError = 8,
  LogUpDebug = 15,
  LogUpInfo = 14,
  LogUpWarning = 12,
  LogAll = 15,
};

/// Marks which library instance a line comes from ("Messaging" for the game's client).
class LogContext {
 public:
  explicit LogContext(std::string scope) : _scope(std::move(scope)) {}
  const std::string& Scope() const { return _scope; }

 private:
  std::string _scope;
};

/// The one sink of every line of the library.
class ILogHandler {
 public:
  virtual ~ILogHandler() = default;
  virtual void Log(int level, const LogContext& context, const std::string& tag,
                   const std::string& message, std::exception_ptr error) = 0;
};

/// Process-wide sink and level mask. Nothing is logged until a host installs a handler.
class LogManager {
 public:
  static void SetHandler(std::shared_ptr<ILogHandler> handler);
  static std::shared_ptr<ILogHandler> Handler();
  static void SetLogLevel(int mask) { _level.store(mask); }
  static int GetLogLevel() { return _level.load(); }
  static void LogMessage(int level, const LogContext& context, const std::string& tag,
                         const std::string& message, std::exception_ptr error = nullptr);

 private:
  static inline std::atomic<int> _level = LogUpInfo;
};

/// A tagged logger; callers compose the whole message text.
class Logger {
 public:
  explicit Logger(std::string tag) : _tag(std::move(tag)) {}
  const std::string& Tag() const { return _tag; }
  void Debug(const LogContext& c, const std::string& m, std::exception_ptr e = nullptr) const {
    LogManager::LogMessage(LogDebug, c, _tag, m, e);
  }
  void Info(const LogContext& c, const std::string& m, std::exception_ptr e = nullptr) const {
    LogManager::LogMessage(LogInfo, c, _tag, m, e);
  }
  void Warn(const LogContext& c, const std::string& m, std::exception_ptr e = nullptr) const {
    LogManager::LogMessage(LogWarning, c, _tag, m, e);
  }
  void Error(const LogContext& c, const std::string& m, std::exception_ptr e = nullptr) const {
    LogManager::LogMessage(LogError, c, _tag, m, e);
  }
  /// Debug lines cost formatting; callers may skip building them.
  static bool IsEnabled(int level) {
    return LogManager::Handler() && (LogManager::GetLogLevel() & level) != 0;
  }

 private:
  std::string _tag;
};

/// The text of an exception, for log lines and messages.
std::string DescribeError(const std::exception_ptr& error);

/// A URL with every query value and the user information replaced by "***": transport URLs carry
/// the socket session, which must never reach a log or a message.
std::string MaskUrl(const std::string& url);
/// A "Cookie" or "Set-Cookie" value with every cookie value replaced by "***".
std::string MaskCookies(const std::string& value);

}  // namespace net::messaging
