#include <fstream>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "engine/files.h"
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

}  // namespace
}  // namespace telemetry
