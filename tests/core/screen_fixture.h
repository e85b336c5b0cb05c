#pragma once
// What the tests of screens share: quiet logs and sounds with the game's fonts, stand-ins for the
// popups of other screens, and frames of a windowless app.

#include <string>

#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/popups/popup.h"
#include "engine/app.h"
#include "engine/text/fonts.h"

namespace core::testing {

/// Declared first in a fixture, so that it outlives everything the test builds: quiet logs and
/// sounds and the game's fonts while it lives.
class ScreenEnvironment {
 public:
  /// Logs below `level` stay quiet (all of them by default).
  explicit ScreenEnvironment(spdlog::level::level_enum level = spdlog::level::off) {
    core::AudioManager::Reset();
    spdlog::set_level(level);
    engine::FontLibrary::SetCurrent(&fonts);
    fonts.SetDefaultFont("Dosis-Medium");
  }
  ~ScreenEnvironment() {
    engine::FontLibrary::SetCurrent(nullptr);
    core::AudioManager::Reset();
    spdlog::set_level(spdlog::level::info);
  }
  ScreenEnvironment(const ScreenEnvironment&) = delete;
  ScreenEnvironment& operator=(const ScreenEnvironment&) = delete;

  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
};

/// Stands for a popup of another screen (a shop, a tab's screen): it only shows and hides.
class StandInPopup : public core::AbstractPopupBase {
 public:
  StandInPopup(core::PopupManager& popups, core::PopupType type)
      : AbstractPopupBase("StandIn" + std::to_string(static_cast<int>(type)), popups), _type(type) {
    SetPanel(AddChild<engine::Node>("Panel"));
  }
  core::PopupType Type() const override { return _type; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }

 private:
  core::PopupType _type;
};

/// Runs `count` frames of the app, each ending as the game's do.
inline void Frames(engine::App& app, int count) {
  for (int i = 0; i < count; ++i) {
    app.Step();
    app.GetScheduler().EndFrame();
  }
}

/// Runs the frames of `seconds` of game time.
inline void Advance(engine::App& app, double seconds) {
  Frames(app, static_cast<int>(seconds * engine::kStepsPerSecond + 0.5));
}

}  // namespace core::testing
