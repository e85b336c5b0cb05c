// The desktop's page opener: a fake opener on the PATH stands for the desktop's, with or without
// a browser behind it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/main_thread_dispatcher.h"
#include "engine/scheduler.h"
#include "platform/browser/browser.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class BrowserTest : public ::testing::Test {
 protected:
  BrowserTest() {
    fs::create_directories(_folder);
    const char* path = std::getenv("PATH");
    _path = path ? path : "";
    setenv("PATH", (_folder.string() + ":" + _path).c_str(), 1);
    engine::EngineMainThreadDispatcher::OnLoaded();
  }
  ~BrowserTest() override {
    engine::EngineMainThreadDispatcher::Reset();
    setenv("PATH", _path.c_str(), 1);
    fs::remove_all(_folder);
  }

  /// The desktop's opener: notes the address it was given and exits with `status`.
  void Opener(int status) {
    const fs::path opener = _folder / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << Noted().string() << "'\nexit "
                          << status << "\n";
    fs::permissions(opener, fs::perms::owner_all);
  }
  fs::path Noted() const { return _folder / "opened"; }
  std::string Opened() const {
    std::ifstream in(Noted());
    std::string line;
    std::getline(in, line);
    return line;
  }

  /// Runs the main loop's posted work until `done` or a few seconds have gone.
  template <class Done>
  void PumpUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < until) {
      scheduler.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  engine::Scheduler scheduler;

 private:
  fs::path _folder = fs::temp_directory_path() / ("browser_test_" + std::to_string(getpid()));
  std::string _path;
};

TEST_F(BrowserTest, APageThatNoBrowserTookIsToldOnTheMainLoopAfterTheCall) {
  const struct {
    const char* name;
    int status;
    bool refused;
  } cases[] = {{"a browser took it", 0, false},
               {"no browser found", 3, true},
               {"the browser failed", 4, true}};
  for (const auto& c : cases) {
    fs::remove(Noted());
    Opener(c.status);
    bool refused = false;
    const std::string url = "https://help.example/ask?user_id=7&q=a b";
    // The call hands the page on and answers at once; the opener's verdict comes later.
    EXPECT_TRUE(OpenUrl(url, [&refused] { refused = true; })) << c.name;
    EXPECT_FALSE(refused) << c.name;
    PumpUntil([&] { return refused || !Opened().empty(); });
    EXPECT_EQ(Opened(), url) << c.name << ": the address reaches the opener as one argument";
    // The opener has run; its exit reaches the main loop a moment later.
    if (c.refused) {
      PumpUntil([&] { return refused; });
    } else {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
      PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
    }
    EXPECT_EQ(refused, c.refused) << c.name;
  }
}

TEST_F(BrowserTest, OnlyWebAddressesReachTheOpener) {
  Opener(0);
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-h", ""}) {
    EXPECT_FALSE(OpenUrl(url)) << url;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(Noted()));
}

}  // namespace
}  // namespace platform
