/*
 * Keeps the newest log lines and a set of tags in memory and joins them into a report. A sink on
 * the default spdlog logger hands each formatted line to the process-wide reporter, whose mutex
 * guards the lines, the tags and the attached flag.
 */
#include "engine/crash_reporter.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

class CrashLogSink : public spdlog::sinks::base_sink<std::mutex> {
 protected:
  // Runs with the sink's own non-recursive mutex held, so nothing called from here may log through
  // the same logger.
  void sink_it_(const spdlog::details::log_msg& message) override {
    spdlog::memory_buf_t line;
    formatter_->format(message, line);
    std::string text(line.data(), line.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    CrashReporter::Instance().AddLogLine(std::move(text));
  }
  void flush_() override {}
};

}  // namespace

CrashReporter& CrashReporter::Instance() {
  static CrashReporter* const kInstance = new CrashReporter();  // outlives late log lines
  return *kInstance;
}

void CrashReporter::AttachToLog() {
  {
    std::lock_guard lock(_mutex);
    // A second sink would store each line twice.
    if (_attached) return;
    _attached = true;
  }
  spdlog::default_logger()->sinks().push_back(std::make_shared<CrashLogSink>());
}

void CrashReporter::SetUserMetadata(const std::string& key, std::string value) {
  std::lock_guard lock(_mutex);
  _metadata[key] = std::move(value);
}

std::map<std::string, std::string> CrashReporter::Metadata() const {
  std::lock_guard lock(_mutex);
  return _metadata;
}

void CrashReporter::AddLogLine(std::string line) {
  std::lock_guard lock(_mutex);
  _lines.push_back(std::move(line));
  while (_lines.size() > kLogLines) _lines.pop_front();
}

std::vector<std::string> CrashReporter::LogLines() const {
  std::lock_guard lock(_mutex);
  return {_lines.begin(), _lines.end()};
}

std::string CrashReporter::Report() const {
  // Reads the members directly, since Metadata and LogLines would lock the same mutex again. One
  // lock also keeps tags and lines from the same moment.
  std::lock_guard lock(_mutex);
  std::string report;
  for (const auto& [key, value] : _metadata) report += key + ": " + value + "\n";
  report += "\n";
  for (const std::string& line : _lines) report += line + "\n";
  return report;
}

}  // namespace engine
