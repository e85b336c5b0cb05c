/*
 * Fills the shared reporter with more log lines than it keeps, then checks what remains and how
 * the report begins.
 */
#include "engine/crash_reporter.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <string>

namespace engine {
namespace {

TEST(CrashReporter, KeepsTheLastThirtyLogLinesAndTheTags) {
  CrashReporter& reporter = CrashReporter::Instance();
  reporter.AttachToLog();
  reporter.AttachToLog();  // a second attach adds no second copy of each line
  for (int i = 1; i <= 40; ++i) spdlog::info("line {}", i);

  const auto lines = reporter.LogLines();
  ASSERT_EQ(lines.size(), CrashReporter::kLogLines);
  EXPECT_NE(lines.front().find("line 11"), std::string::npos);
  EXPECT_NE(lines.back().find("line 40"), std::string::npos);

  reporter.SetUserMetadata("Client UserId", "c-1");
  reporter.SetUserMetadata("Client UserId", "c-2");
  const std::string report = reporter.Report();
  EXPECT_EQ(report.rfind("Client UserId: c-2\n\n", 0), 0u) << report;
  EXPECT_NE(report.find("line 40"), std::string::npos);
}

}  // namespace
}  // namespace engine
