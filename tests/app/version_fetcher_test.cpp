// The build signature's parts, read from the resource the build writes.
#include "app/entry/version_fetcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/resources.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class VersionTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  VersionTest()
      : _folder(fs::temp_directory_path() / ("tarnwick-version-" + std::to_string(::getpid()))) {
    fs::create_directories(_folder);
  }
  ~VersionTest() override { fs::remove_all(_folder); }
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // read. A second call replaces the first text.
  void Sign(const std::string& text) { std::ofstream(_folder / "gitVersion.txt") << text; }

  fs::path _folder;
  engine::Resources _resources{_folder};
};

TEST_F(VersionTest, TheCommitCountIsTheSignaturesLastPart) {
  Sign("0.1.7.812");
  EXPECT_EQ(VersionFetcher::GetCommitCount(), "812");
  EXPECT_EQ(VersionFetcher::GetFullVersion(), VersionFetcher::GetVersion() + ".812");
  // Without a dot the whole text is the last part.
  Sign("812");
  EXPECT_EQ(VersionFetcher::GetCommitCount(), "812");
}

TEST_F(VersionTest, AMissingSignatureIsEmpty) {
  EXPECT_EQ(VersionFetcher::GetBuildSignatureFromFile(), "");
  EXPECT_EQ(VersionFetcher::GetCommitCount(), "");
}

}  // namespace
}  // namespace app
