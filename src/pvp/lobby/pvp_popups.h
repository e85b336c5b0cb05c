#pragma once

#include <string>

#include "core/popups/popup.h"
#include "engine/signal.h"
#include "level/constants/audio_constants.h"
#include "level/elements/color_type.h"
#include "level/grid_cell.h"

namespace engine {
class Animator;
class Button;
class Text;
class Toggle;
}  // namespace engine
namespace level {
class IEconomySource;
class UnitSpriteResolver;
}  // namespace level
namespace player_data {
class UserModel;
}

namespace pvp {

class PVPFtueManager;

/// What the PVP tab shows before the first-time sequence has passed its intro: the mode, the
/// level at which it opens and, once open, Play, which launches the first scripted match.
class PVPTeaserScreen : public core::AbstractPopupBase {
 public:
  static constexpr const char* _title_key = "pvp_matchmaking_title";
  static constexpr const char* _description_locked_key = "pvp_teaser_description_locked";
  static constexpr const char* _description_unlocked_key = "pvp_teaser_description_unlocked";

  /// `economy` and `ftue` may be null: no unlock level (-1), and Play advances no step.
  PVPTeaserScreen(core::PopupManager& popups, player_data::UserModel& user,
                  level::IEconomySource* economy, PVPFtueManager* ftue,
                  const level::UnitSpriteResolver* units);

  core::PopupType Type() const override { return core::PopupType::PVP_Teaser; }
  std::string ShowSound() const override { return std::string(level::AudioConstants::MenuSwich); }
  std::string HideSound() const override { return ""; }

  void UpdateLayout();
  void OnPlayBtnClicked();
  engine::Button& PlayButton() const { return *_playBtn; }
  engine::Text& Description() const { return *_description; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  player_data::UserModel& _userModel;
  level::IEconomySource* _economy;
  PVPFtueManager* _pvpFtueManager;
  engine::Button* _playBtn = nullptr;
  engine::Text* _title = nullptr;
  engine::Text* _description = nullptr;
  engine::Text* _description2 = nullptr;
  int _lastLevelUnlocked = -1;
  int _teaserUnlockLevel = -1;
};

/// How to play: three pages that the player swipes through.
class PVPTutorialPopup : public core::AbstractPopupBase {
 public:
  static constexpr const char* StepA = "A";
  static constexpr const char* StepB = "B";
  static constexpr const char* StepC = "C";

  explicit PVPTutorialPopup(core::PopupManager& popups);

  core::PopupType Type() const override { return core::PopupType::PVP_Tutorial; }

  void OnClickAccept();
  void OnPointerDownAt(glm::vec2 position) { _startPosition = position; }
  void OnPointerUpAt(glm::vec2 position);
  void OnSwiped(level::GridCell direction);
  /// The page shown now: "A", "B" or "C".
  const std::string& Current() const { return _current; }

  engine::Signal<level::GridCell> Swiped;

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  engine::Button* _closeButton = nullptr;
  engine::Button* _gotItButton = nullptr;
  engine::Animator* _animator = nullptr;
  std::string _current = StepA;
  glm::vec2 _startPosition{0, 0};
};

/// The pause menu of a PVP match: sound, music and vibration, and Quit, which surrenders. No
/// quitting before the third scripted match.
class PVPPausePopup : public core::AbstractPopupBase {
 public:
  /// `ftue` may be null: Quit is always offered.
  PVPPausePopup(core::PopupManager& popups, PVPFtueManager* ftue);

  core::PopupType Type() const override { return core::PopupType::PVP_Pause; }

  void UpdateLayout();
  void OnExitClicked() { SurrenderClicked.Invoke(); }
  void OnDebugQuitClicked() { ForceExitClicked.Invoke(); }
  void OnSoundSwitched(bool on);
  void OnMusicSwitched(bool on);
  void OnVibrationSwitched(bool on);

  engine::Toggle& SoundSwitcher() const { return *_soundSwitcher; }
  engine::Toggle& MusicSwitcher() const { return *_musicSwitcher; }
  engine::Button& QuitButton() const { return *_quitButton; }

  engine::Signal<> SurrenderClicked;
  engine::Signal<> ForceExitClicked;

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  PVPFtueManager* _pvpFtueManager;
  engine::Toggle* _soundSwitcher = nullptr;
  engine::Toggle* _musicSwitcher = nullptr;
  engine::Toggle* _vibrationSwitcher = nullptr;
  engine::Button* _quitButton = nullptr;
  engine::Button* _closeButton = nullptr;
  std::vector<engine::SubscriptionId> _toggleBindings;
};

/// Offered once the last claimable reward of the medal track is claimed: back to the selection
/// screen, or close.
class PVPBackToBattlePopup : public core::AbstractPopupBase {
 public:
  explicit PVPBackToBattlePopup(core::PopupManager& popups);

  core::PopupType Type() const override { return core::PopupType::PVPBackToBattlePopup; }

  void OnPlayBtnClicked();
  void OnCloseBtnClicked();
  engine::Button& PlayButton() const { return *_playBtn; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  engine::Button* _playBtn = nullptr;
  engine::Button* _closeBtn = nullptr;
};

/// The argument of the developer's score comparison.
struct PVPGameEndPopupArgs {
  int Player1Score = 0;
  level::ColorType Player1Color = level::ColorType::None;
  std::string Player1DisplayName;
  int Player2Score = 0;
  level::ColorType Player2Color = level::ColorType::None;
  std::string Player2DisplayName;
};

/// A developer popup in plain texts that compares two scores.
class PVPGameEndPopup : public core::AbstractPopupBase {
 public:
  explicit PVPGameEndPopup(core::PopupManager& popups);

  core::PopupType Type() const override { return core::PopupType::PVP_GameEnd; }
  bool PreventBackButtonToClose() const override { return true; }
  engine::Text& WinText() const { return *_winText; }
  engine::Text& Player1ScoreText() const { return *_player1ScoreText; }

 protected:
  void OnShow(const std::any& args) override;

 private:
  engine::Text* _winText = nullptr;
  engine::Text* _player1ScoreText = nullptr;
  engine::Text* _player2ScoreText = nullptr;
  engine::Button* _goToMapButton = nullptr;
};

}  // namespace pvp
