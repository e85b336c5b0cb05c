#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// What a crash report carries: the last lines of the log and tags that say whose game it was
/// ("Client UserId" from the start, the server's ids after login). Safe from any thread.
class CrashReporter {
 public:
  static constexpr std::size_t kLogLines = 30;

  /// The reporter of the process.
  static CrashReporter& Instance();

  /// Feeds every later log line into the buffer. Calling it again changes nothing.
  void AttachToLog();

  /// Sets (or replaces) a tag.
  void SetUserMetadata(const std::string& key, std::string value);
  std::map<std::string, std::string> Metadata() const;

  /// Keeps `line`, dropping the oldest once kLogLines are kept.
  void AddLogLine(std::string line);
  /// The kept lines, oldest first.
  std::vector<std::string> LogLines() const;

  /// The report: one "key: value" line per tag, a blank line, then the kept log lines.
  std::string Report() const;

 private:
  mutable std::mutex _mutex;
  std::map<std::string, std::string> _metadata;
  std::deque<std::string> _lines;
  bool _attached = false;
};

}  // namespace engine
