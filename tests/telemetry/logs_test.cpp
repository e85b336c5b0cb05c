#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "engine/files.h"
#include "platform/engagement_sdk.h"
#include "telemetry/engagement/engagement_manager.h"
#include "telemetry/logs/file_logger.h"
#include "telemetry/telemetry_fixture.h"

namespace telemetry {
namespace {

class ClientLogTest : public ::testing::Test, public testing::TelemetryTest {
 protected:
  std::vector<std::string> FileLines() {
    std::vector<std::string> lines;
    std::ifstream in(Folder() / "log.data");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(ClientLogTest, ARunsErrorsAreReportedAtTheNextStartAndTheFileEmptied) {
  {
    FileLogger logger;
    spdlog::error("first\nbroken line");
    spdlog::warn("a warning stays out");
    spdlog::error("second");
    logger.LogException(std::runtime_error("thrown"));
  }
  spdlog::error("after the run: not captured");
  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(R"("Type":0)"), std::string::npos);
  EXPECT_NE(lines[0].find(R"(first\nbroken line )"), std::string::npos);
  EXPECT_NE(lines[2].find(R"("Type":4)"), std::string::npos);

  FileLogger logger;
  std::ostringstream reported;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(reported);
  spdlog::default_logger()->sinks().push_back(sink);
  CrashAnalyzer analyzer;
  analyzer.AnalyzeCrashLog(logger);
  spdlog::default_logger()->sinks().pop_back();
  EXPECT_TRUE(FileLines().empty());
  EXPECT_NE(reported.str().find("<color=red>Error </color> "), std::string::npos);
  EXPECT_NE(reported.str().find("first\nbroken line"), std::string::npos);
  EXPECT_NE(reported.str().find("<color=red>Exception </color> "), std::string::npos);
}

TEST_F(ClientLogTest, TheAnalyzerStopsAtADamagedLineAndIgnoresAMissingFile) {
  FileLogger logger;
  CrashAnalyzer analyzer;
  analyzer.AnalyzeCrashLog(logger);  // no file: nothing happens
  EXPECT_FALSE(std::filesystem::exists(logger.FilePath()));
  engine::files::WriteAtomically(logger.FilePath(),
                                 "{\"Type\":0,\"Time\":\"2026-01-02T10:00:00\",\"Message\":\"a\"}\n"
                                 "not json\n");
  analyzer.AnalyzeCrashLog(logger);
  EXPECT_EQ(analyzer.Lines().size(), 2u);
  // The file is empty again but for the parse error, which the new capture keeps.
  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cannot be read"), std::string::npos);
}

// The failure that ends the run comes after the game, and its logger, have gone: it is kept all
// the same and reported at the next start.
TEST_F(ClientLogTest, TheFailureThatEndsTheRunIsReportedAtTheNextStart) {
  LogFatalError("Tarnwick stopped: out of memory");
  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(R"("Type":0)"), std::string::npos);
  EXPECT_NE(lines[0].find("Tarnwick stopped: out of memory"), std::string::npos);
  spdlog::error("after the run: not captured");
  EXPECT_EQ(FileLines().size(), 1u);
}

// The filter passes a type whose number is at most its own; an exception always passes, a filter of
// Exception passes nothing else, and a disabled logger passes nothing.
TEST_F(ClientLogTest, TheFilterAndTheSwitchDecideWhatReachesTheFile) {
  FileLogger logger;
  EXPECT_TRUE(logger.IsEnabled());
  EXPECT_EQ(logger.LogEventFilter(), LogType::Log);
  struct Case {
    bool enabled;
    LogType filter;
    std::vector<LogType> passes;
  };
  const std::vector<LogType> all{LogType::Error, LogType::Assert, LogType::Warning, LogType::Log,
                                 LogType::Exception};
  const std::vector<Case> cases{
      {true, LogType::Log, all},
      {true, LogType::Error, {LogType::Error, LogType::Exception}},
      {true,
       LogType::Warning,
       {LogType::Error, LogType::Assert, LogType::Warning, LogType::Exception}},
      {true, LogType::Exception, {LogType::Exception}},
      {false, LogType::Log, {}},
  };
  for (const Case& c : cases) {
    logger.SetIsEnabled(c.enabled);
    logger.SetLogEventFilter(c.filter);
    EXPECT_EQ(logger.LogEventFilter(), c.filter);
    std::vector<LogType> passed;
    for (LogType type : all) {
      if (logger.CanLog(type)) passed.push_back(type);
    }
    EXPECT_EQ(passed, c.passes) << "filter " << static_cast<int>(c.filter) << " on " << c.enabled;
  }
  std::filesystem::remove(Folder() / "log.data");
  logger.SetIsEnabled(true);
  logger.SetLogEventFilter(LogType::Error);
  logger.Log("kept", LogType::Error);
  logger.Log("dropped", LogType::Warning);
  logger.SetIsEnabled(false);
  logger.Log("dropped too", LogType::Error);
  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"kept\""), std::string::npos);
}

// A push message reaches the started manager on the main thread and is written to the log; once
// that manager is gone a message goes nowhere.
TEST_F(ClientLogTest, APushMessageReachesTheLogOnTheMainThreadWhileAManagerListens) {
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  spdlog::default_logger()->sinks().push_back(sink);
  {
    EngagementManager manager;
    manager.Start("user-7");
    EXPECT_EQ(platform::EngagementSdk::CurrentUser(), "user-7");
    std::thread([] { platform::EngagementSdk::DeliverPush("gift waiting", false); }).join();
    platform::EngagementSdk::DeliverPush("tapped", true);
    EXPECT_EQ(out.str().find("push notification"), std::string::npos);  // not yet: main thread
    scheduler.Pump();
    EXPECT_NE(out.str().find("push notification received : \ngift waiting"), std::string::npos);
    EXPECT_NE(out.str().find("push notification opened : \ntapped"), std::string::npos);
  }
  out.str("");
  platform::EngagementSdk::DeliverPush("late", false);
  scheduler.Pump();
  spdlog::default_logger()->sinks().pop_back();
  EXPECT_EQ(out.str().find("late"), std::string::npos);
}

}  // namespace
}  // namespace telemetry
