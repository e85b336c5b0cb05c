// A real window on a private X server: clicks, keys, focus and resizes made by xdotool must
// arrive as the game's input. Skipped where Xvfb or xdotool is missing.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/app.h"
#include "engine/camera.h"

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

/// A private X server on a display number it picks itself (a fixed number can meet a server that
/// is already there, one this process may not use).
class XServer {
 public:
  XServer() {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return;
    const std::string fd = std::to_string(pipe_fds[1]);
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                          "1280x1024x24", "-nolisten",  "tcp",      nullptr};
    if (posix_spawnp(&_pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      _pid = 0;
    }
    close(pipe_fds[1]);
    // Xvfb writes the display's number once it accepts clients.
    std::string number;
    pollfd ready{.fd = pipe_fds[0], .events = POLLIN};
    char c = 0;
    while (_pid && poll(&ready, 1, 10000) == 1 && read(pipe_fds[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    close(pipe_fds[0]);
    if (number.empty()) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    _ready = true;
  }
  ~XServer() {
    if (_pid) {
      kill(_pid, SIGTERM);
      waitpid(_pid, nullptr, 0);
    }
  }
  bool IsRunning() const { return _ready; }

 private:
  pid_t _pid = 0;
  bool _ready = false;
};

class Button : public Node {
 public:
  Button() : Node("Button") {
    SetHitTarget(true);
    SetSize({400, 300});
    SetPosition(glm::vec2(540, 960));
  }
  int clicks = 0;

 protected:
  bool OnPointerClick(const PointerEvent&) override {
    ++clicks;
    return true;
  }
};

bool Tool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

bool HasProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

/// Runs frames until `done` or five seconds have passed.
bool RunUntil(App& app, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    app.RunFrame();
  }
  return true;
}

TEST(Window, RealClicksKeysFocusAndResizesArrive) {
  // Both come with the package list.
  ASSERT_TRUE(HasProgram("Xvfb") && HasProgram("xdotool")) << "Xvfb and xdotool are needed";
  XServer server;
  ASSERT_TRUE(server.IsRunning());
  App app({.Title = "Tarnwick input check", .WindowSize = {540, 960}});
  ASSERT_EQ(app.Open(), "");
  Node& root = app.Scenes().AddLoaded("Ui").Root();
  root.AddChild<Camera>("Ui").MakeScreenCamera();
  Button& button = root.AddChild<Button>();
  Button& popupButton = root.AddChild<Button>();  // a popup's button, over it once opened
  popupButton.SetActive(false);
  bool focused = true, back = false;
  Owner listener;
  app.GetInput().OnFocus(listener, [&](bool now) { focused = now; });
  app.GetInput().OnKey(listener, [&](const KeyEvent& key) { return back = key.Code == Key::Back; });
  RunUntil(app, [&] { return app.GetScheduler().Steps() > 5; });

  const std::string window = "search --sync --name 'Tarnwick input check'";
  ASSERT_TRUE(Tool(window + " windowfocus --sync %1"));
  RunUntil(app, [&] { return app.GetScheduler().Steps() > 10; });

  // The middle of a 540 x 960 window is the middle of the reference screen.
  ASSERT_TRUE(Tool(window + " mousemove --window %1 270 480 click 1"));
  EXPECT_TRUE(RunUntil(app, [&] { return button.clicks == 1; }));
  ASSERT_TRUE(Tool(window + " mousemove --window %1 20 20 click 1"));
  RunUntil(app, [&] { return app.GetScheduler().Steps() > 30; });
  EXPECT_EQ(button.clicks, 1);

  ASSERT_TRUE(Tool(window + " key --window %1 Escape"));
  EXPECT_TRUE(RunUntil(app, [&] { return back; }));

  // A tap made while a frame is worked out waits in the window's queue; a popup that opened in
  // that frame over the button (an offer over the level button) takes none of it, nor does the
  // button it covers. Once on screen, the popup takes the taps made on it.
  ASSERT_TRUE(Tool(window + " mousemove --window %1 270 480 click 1"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  popupButton.SetActive(true);
  const auto steps = app.GetScheduler().Steps();
  RunUntil(app, [&] { return app.GetScheduler().Steps() > steps + 10; });
  EXPECT_EQ(popupButton.clicks, 0);
  EXPECT_EQ(button.clicks, 1);
  ASSERT_TRUE(Tool(window + " mousemove --window %1 270 480 click 1"));
  EXPECT_TRUE(RunUntil(app, [&] { return popupButton.clicks == 1; }));
  popupButton.SetActive(false);

  // Wider than portrait: letterboxed, and the button is still where the layout put it.
  ASSERT_TRUE(Tool(window + " windowsize --sync %1 1000 960"));
  EXPECT_TRUE(RunUntil(app, [&] { return app.GetScreen().WindowSize() == glm::ivec2(1000, 960); }));
  EXPECT_FLOAT_EQ(app.GetScreen().Scale(), 0.5f);
  ASSERT_TRUE(Tool(window + " mousemove --window %1 500 480 click 1"));
  EXPECT_TRUE(RunUntil(app, [&] { return button.clicks == 2; }));

  // Hidden and shown again: the focus goes and comes back.
  ASSERT_TRUE(Tool(window + " windowunmap --sync %1"));
  EXPECT_TRUE(RunUntil(app, [&] { return !app.GetInput().HasFocus(); }));
  EXPECT_FALSE(focused);
  ASSERT_TRUE(Tool(window + " windowmap --sync %1 windowfocus --sync %1"));
  EXPECT_TRUE(RunUntil(app, [&] { return focused; }));
}

}  // namespace
}  // namespace engine
