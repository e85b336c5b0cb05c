/*
 * Filters log lines by level, tag and category and hands those that pass to the configured targets
 * as formatted text. A line given to XLogAdapter has its level converted, then goes through a
 * Logger, whose LogConfig decides whether an Entry is built at all. The installed manager is
 * process-wide state behind a mutex, with a disabled manager standing in when none is set.
 */
#include "net/support/logging.h"

#include <ctime>
#include <mutex>

#include <fmt/format.h>

#include "net/http/http_errors.h"

namespace net {
namespace XLog {
namespace {

std::shared_ptr<LogManager>& Installed() {
  static std::shared_ptr<LogManager> installed;
  return installed;
}
std::mutex gInstallMutex;

LogManager& NullManager() {
  static LogManager manager = [] {
    auto config = std::make_shared<LogConfig>();
    config->Formatter = std::make_shared<NullFormatter>();
    config->IsEnabled = false;
    return LogManager(config);
  }();
  return manager;
}

bool Within(const LevelBounds& bounds, LogLevel level) {
  return bounds.Lower <= level && level <= bounds.Upper;
}

}  // namespace

std::int64_t Entry::TimezoneOffsetTicks() {
  // Seconds become 100 ns ticks: one hour east of UTC is 3600 s, or 36,000,000,000 ticks. The
  // static keeps the first answer, so a later clock change for summer time is not followed.
  static const std::int64_t kTicks = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(local.tm_gmtoff) * 10'000'000;
  }();
  return kTicks;
}

void Target::Write(const Entry& entry, IFormatter& formatter) {
  Write(Formatter ? Formatter->Format(entry) : formatter.Format(entry));
}

LogConfig::LogConfig() : CategoryRegistrar(std::make_shared<LogCategoryRegistrar>()) {}

// The tag and the category must both let the line through. Bounds for a tag or category take the
// place of the level's switch in that one check; without bounds, the switch decides.
bool LogConfig::IsLogEnabled(const std::string& tag, LogLevel level, std::int64_t category) const {
  if (!IsEnabled) return false;
  const bool switched = LevelSwitches[static_cast<std::size_t>(level)];
  const auto tagBounds = TagBounds.find(tag);
  if (!(tagBounds != TagBounds.end() ? Within(tagBounds->second, level) : switched)) return false;
  if (CategoryRegistrar && !CategoryRegistrar->IsEnabled(category)) return false;
  const auto categoryBounds = CategoryBounds.find(category);
  return categoryBounds != CategoryBounds.end() ? Within(categoryBounds->second, level) : switched;
}

void Logger::Log(LogLevel level, const std::string& message, std::exception_ptr exception,
                 std::optional<std::int64_t> category) const {
  // The call's own category wins, then the logger's default, then 0, which has no bits and so
  // passes every mask.
  const std::int64_t chosen = category.value_or(DefaultCategory.value_or(0));
  if (!Config || !Config->IsLogEnabled(Tag, level, chosen)) return;
  Entry entry{level,
              Tag,
              message,
              chosen,
              std::chrono::system_clock::now() +
                  std::chrono::duration_cast<std::chrono::system_clock::duration>(
                      std::chrono::nanoseconds(Entry::TimezoneOffsetTicks() * 100)),
              std::move(exception)};
  // Without a configured formatter, a target that has none of its own is still called, with empty
  // text.
  NullFormatter none;
  for (const TargetConfig& target : Config->TargetConfigs) {
    if (target.Target && target.SupportsLevel(level)) {
      target.Target->Write(entry, Config->Formatter ? *Config->Formatter : none);
    }
  }
}

LogManager& LogManager::Default() {
  std::lock_guard lock(gInstallMutex);
  return Installed() ? *Installed() : NullManager();
}

void LogManager::Install(std::shared_ptr<LogManager> manager) {
  std::lock_guard lock(gInstallMutex);
  Installed() = std::move(manager);
}

Logger LogManager::GetLogger(const std::string& tag, std::shared_ptr<LogConfig> config) const {
  if (tag.empty()) throw NullArgumentError("tag");
  if (!config) config = Config;
  return Logger(tag, std::move(config));
}

}  // namespace XLog

XLog::LogLevel ToXLogLevel(LogLevel level) {
  const int value = static_cast<int>(level);
  // An enum can hold a number outside its names, and IsLogEnabled uses the level as an index into
  // six switches.
  if (value < 0 || value > 5)
    throw InvalidOperationError(fmt::format("Unsupported LogLevel: {}", value));
  return static_cast<XLog::LogLevel>(value);
}

void XLogAdapter::Log(LogLevel level, const std::string& message) {
  // The logger is fetched once, on the first line logged, so a manager must be installed before
  // then to receive these lines.
  static const XLog::Logger kLogger = XLog::LogManager::Default().GetLogger("XLogAdapter");
  kLogger.Log(ToXLogLevel(level), message);
}

}  // namespace net
