#pragma once

#include <functional>

namespace platform {

/// What the phone's activity does for the game: sending the app to the background, opening the
/// app's page of the system settings.
class IActivity {
 public:
  virtual ~IActivity() = default;
  /// The app keeps running behind the home screen.
  virtual void MoveTaskToBack(bool nonRoot) = 0;
  /// Opens the app's page of the system settings; answers whether there was one to open.
  virtual bool OpenAppSettings() = 0;
};

/// The desktop stand-in: the window is minimised; there are no system settings to open.
class DesktopActivity : public IActivity {
 public:
  explicit DesktopActivity(std::function<void()> minimizeWindow)
      : _minimizeWindow(std::move(minimizeWindow)) {}
  void MoveTaskToBack(bool nonRoot) override;
  bool OpenAppSettings() override;

 private:
  std::function<void()> _minimizeWindow;
};

}  // namespace platform
