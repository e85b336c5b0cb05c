#pragma once

#include <utility>
#include <vector>

#include "core/popups/popup.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "level_ui/energy_price.h"

namespace core {
class EventAggregator;
}
namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine
namespace level {
class LevelData;
class LevelModel;
}  // namespace level
namespace store {
class EnergyCostTextView;
}
namespace wallet {
class CurrenciesController;
}

namespace level_ui {

/// The switches the pause menu opens with.
struct SettingsPopupArgs {
  bool IsSoundOn = true;
  bool IsMusicOn = true;
  bool IsVibrationOn = true;
};

/// The in-level menu: sound, music and vibration, the level and what a replay costs, Restart, Quit
/// to the map and Close. The battle is paused while it is up.
class PausePopup : public core::AbstractPopupBase {
 public:
  explicit PausePopup(core::PopupManager& popups, EnergyPriceSource prices = {});

  core::PopupType Type() const override { return core::PopupType::Pause; }

  engine::Signal<> ExitClicked;
  engine::Signal<> RestartClicked;
  /// The developer's win button: the level ends as won.
  engine::Signal<> PressToWinClicked;

  /// The developer's win button stays hidden unless a developer start shows it. The developer's
  /// cheats are reached there and nowhere else, and a level passed at one tap is what a tester
  /// needs to reach what follows it; a player's start never shows it.
  void ShowPressToWinButton(bool shown);
  /// The level's name and cost; a chapter's first level has no restart and no level line.
  void SetLevelInfo(const level::LevelData& levelData);
  void EnableGoToMapButton(bool enabled);

  engine::Toggle& SoundToggle() const { return *_sound; }
  engine::Toggle& MusicToggle() const { return *_music; }
  engine::Toggle& VibrationToggle() const { return *_vibration; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;
  /// A pause shown when the popups go (a soft relaunch) ends with them, so that the next game's
  /// battle is not held.
  void OnDestroy() override;

 private:
  engine::Toggle* _sound = nullptr;
  engine::Toggle* _music = nullptr;
  engine::Toggle* _vibration = nullptr;
  engine::Text* _levelInfo = nullptr;
  store::EnergyCostTextView* _energyCost = nullptr;
  engine::Button* _quitButton = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Button* _restartButton = nullptr;
  engine::Button* _pressToWinButton = nullptr;
  std::vector<engine::SubscriptionId> _toggleBindings;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

/// Opens the pause menu from the HUD's settings button, asks before quitting, checks the energy
/// before a restart and tells the level screens through its two callbacks. One for the app's life.
class PausePopupController : public engine::Owner {
 public:
  /// `currencies` may be null while the wallet is not in the game: a restart is then not checked.
  PausePopupController(core::PopupManager& popups, core::EventAggregator& bus,
                       const wallet::CurrenciesController* currencies);

  engine::Signal<> ExitGameClicked;
  engine::Signal<> ForceExitGameClicked;
  engine::Signal<> RestartGameClicked;

  void OpenPausePopup();
  /// The same for a PVP match's pause menu.
  void OpenPVPPausePopup();
  /// Kept from the start of each level.
  void SetLevelInfo(const level::LevelData& levelData, level::LevelModel* levelModel);

  void OnExitClicked();
  void OnExitConfirmed();
  void OnRestartClicked();
  /// Closes the menu and ends the level as won at the player's next turn.
  void OnPressToWinClicked();

 private:
  void OnPopupRegistered(core::PopupType type, core::IPopup* popup);
  void Bind(core::IPopup* popup);

  core::PopupManager& _popups;
  core::EventAggregator& _bus;
  const wallet::CurrenciesController* _currencies;
  PausePopup* _pausePopup = nullptr;
  level::LevelModel* _levelModel = nullptr;
  int _levelId = 0;
};

}  // namespace level_ui
