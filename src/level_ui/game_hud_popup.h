#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/loop/game_state.h"
#include "battle/outcome/thief_spawn_component.h"
#include "core/popups/popup.h"
#include "engine/rig/rig.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "level/boosters/booster_item.h"
#include "level/constants/game_constants.h"
#include "level/model/feature_data.h"

namespace battle {
class ChangedCountOfLineEvent;
class GameEnded;
class InputBlockerEvent;
class SelectingTargetEvent;
class StartThiefEvent;
}  // namespace battle
namespace battle_view {
class MultiStageSignView;
}
namespace core {
class BoosterHighlightChanged;
class ColorBombSwitchActiveEvent;
class EventAggregator;
class MatchUnitsEvent;
class TurnsCountChangedEvent;
}  // namespace core
namespace core::widgets {
class ProgressBar;
}
namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
namespace level {
class IMission;
class LevelModel;
class ThiefGoldUpdated;
}  // namespace level
namespace player_data {
class UserModel;
}

namespace level_ui {

class BoosterHolderView;
class BoostersController;
class ColorBombView;

/// The score bar: a fill up to the three-star score and a star mark at each star's score.
class ScoreHudView : public engine::Node {
 public:
  static constexpr int kStarCount = 3;
  /// A star mark's width and height; marks stand at least this far apart.
  static constexpr float kMarkSize = 76;
  ScoreHudView(std::string name, float width);

  /// Places the marks at their scores along the bar, all unlit, and empties the bar. Marks of
  /// close scores are moved apart, keeping their order, the last one at the bar's end.
  void InitView(const level::StarsData& stars);
  /// Fills the bar to `score`; a mark is lit exactly while the score reaches its target, which is
  /// when the fill reaches the mark.
  void UpdateView(int score);
  bool IsStarCollected(int index) const { return _collected.at(index); }
  float Progress() const;
  float Width() const { return _width; }
  /// The mark of star `index`, placed about the bar's centre.
  const engine::Image& Mark(int index) const { return *_marks.at(index); }

 private:
  /// How far along the bar from its left end the fill stands at `score`.
  float FillAt(int score) const;

  float _width;
  std::array<float, kStarCount> _places{};
  level::StarsData _stars;
  core::widgets::ProgressBar* _slider = nullptr;
  std::array<engine::Image*, kStarCount> _marks{};
  std::array<bool, kStarCount> _collected{};
};

/// One goal of the level: its picture and how many are left; a tick once none are.
class MissionHudItem : public engine::Node {
 public:
  explicit MissionHudItem(std::string name);
  void Init(const std::string& sprite, const std::string& text);
  /// Only the exact text "0" marks the goal complete.
  void UpdateCounter(const std::string& text);
  engine::Text& Counter() const { return *_counter; }
  bool IsCompleteShown() const;

 private:
  engine::Image* _icon = nullptr;
  engine::Image* _complete = nullptr;
  engine::Text* _counter = nullptr;
};

/// A reaction of the player's avatar; each is the avatar rig's clip of the same name.
enum class AvatarAnimType {
  Excited = 0,
  Happy = 1,
  Neutral = 2,
  Idle = 3,
  Disappointed = 4,
  Scared = 5,
  Angry = 6,
  Surprised = 7,
  Response = 8
};

/// One avatar of the catalogue: its id and its portrait.
struct UserCustomizableItem {
  int Id = 0;
  std::string UserAvatar;
};

/// The avatars a player can choose.
const std::vector<UserCustomizableItem>& UserCustomizablesAsset();

/// The clip of the avatar rig that plays `type` ("Excited", "Idle", ...).
const char* AvatarClipName(AvatarAnimType type);

/// The player's avatar in the HUD: the knight's rig in the avatar's colour, clipped to its frame.
class AvatarView : public engine::Node {
 public:
  /// `item` is the catalogue's avatar; `frame` the size of the frame that clips it.
  AvatarView(std::string name, const UserCustomizableItem& item, glm::vec2 frame);
  /// Plays the reaction on the rig's first track, looping only `Idle`; `finished` runs at the
  /// clip's end (at the end of each loop for `Idle`), at once when the rig lacks the clip.
  void Play(AvatarAnimType type, std::function<void()> finished);
  AvatarAnimType Current() const { return _current; }
  engine::Rig& GetRig() const { return *_rig; }

 private:
  engine::Rig* _rig = nullptr;
  AvatarAnimType _current = AvatarAnimType::Idle;
};

/// The HUD of a single-player level, shown with the level::LevelModel (a pointer) by the level
/// screens: the moves left, the score bar with its stars, one item per goal, the player's avatar,
/// the booster bar with its target confirmation, the thief phase's gold and skip, the stage-lines
/// sign, the settings, hint, autoplay and piggy-bank buttons and the intro's skip. The back key
/// never closes it. The board is dimmed under the top bar while it is not the player's turn.
class GameHUDPopup : public core::AbstractPopupBase, public battle::IBattleHud {
 public:
  static constexpr float kDimAlpha = 0.8f;
  static constexpr float kDimSeconds = 1.0f;
  static constexpr float kGoldSeconds = 0.5f;
  static constexpr int kBoosterSlots = 4;
  /// Below this level id the hint button stays hidden for players who have not skipped the
  /// tutorial (the level itself shows it).
  static constexpr int kHintLevel = level::FeatureUnlockConstants::HintUnlockLevel;

  /// The booster bar and the player record may be absent (tests): the HUD then has no bar and
  /// no avatar.
  GameHUDPopup(core::PopupManager& popups, core::EventAggregator& bus,
               BoostersController* boosters = nullptr, player_data::UserModel* user = nullptr);
  ~GameHUDPopup() override;

  core::PopupType Type() const override { return core::PopupType::GameHUD; }
  bool PreventBackButtonToClose() const override { return true; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }

  engine::Signal<> OnSettingsClicked;
  engine::Signal<> OnAvatarClicked;
  engine::Signal<> OnUseBombClicked;
  engine::Signal<> OnHint;
  /// Declared for the HUD's users; the autoplay button speaks over the bus instead.
  engine::Signal<> OnAutoplayClicked;

  /// The moves label; `increased` replays the moves-added effect.
  void SetTurn(int turns, bool increased);
  void SetTurn(int turns) override { SetTurn(turns, false); }
  void SetScore(int score);
  void InitScoreHud(const level::StarsData& stars);
  /// Plays an avatar reaction; without an avatar `finished` runs at once.
  void SetAnimation(AvatarAnimType type, std::function<void()> finished);
  void OnSlotMachineStateChanged(bool shown);
  void SetSubmitInteractable(bool interactable);
  void SetSubmitCancelInteractable(bool interactable);
  void SetSettingsButtonInteractable(bool interactable);
  void SetHintButtonInteractable(bool interactable);
  void SetBoosterButtonsInteractable(bool interactable);
  void EnableAutoplayButton(bool enabled);
  void SwitchPiggyButton(bool shown);
  /// Enabled: white and animated; disabled: grey.
  void EnableSettingsButton(bool enabled);
  /// The colour bomb's gauge: `currentValue` of `maxValue`.
  void SetColorBombValue(int maxValue, float currentValue);
  void SetColorBombUseButtonVisible(bool isVisible);
  /// The bomb's filling flash, `awaitingTime` seconds from now.
  void ShowColorBombVFX(float awaitingTime);
  ColorBombView& ColorBomb() const { return *_colorBomb; }
  /// The slot of the booster's type in the bar (the bar's first slot when it shows none).
  engine::Node* GetBoosterPos(const level::BoosterItem& item) const;

  glm::vec3 MovesCounterWorldPosition() const override;
  glm::vec3 BoosterWorldPosition(int boosterType) const override;

  engine::Text& MovesText() const { return *_movesText; }
  ScoreHudView& ScoreHud() const { return *_scoreHud; }
  engine::Node& MissionsHolder() const { return *_missionsHolder; }
  engine::Node& GetMoveCounter() const { return *_movesContainer; }
  engine::Button& SkipIntroButton() const { return *_skipIntroButton; }
  battle_view::MultiStageSignView& StageSign() const { return *_stageSign; }
  engine::Button& SkipThiefButton() const { return *_skipThiefButton; }
  engine::Button& HintButton() const { return *_hintButton; }
  engine::Button& SettingsButton() const { return *_settingsButton; }
  engine::Button& SubmitButton() const { return *_submitButton; }
  engine::Text& GoldText() const { return *_goldText; }
  BoosterHolderView* BoosterHolder() const { return _boosterHolder; }
  AvatarView* Avatar() const { return _avatar.Get(); }
  /// The animator's flags: the thief's skip and the booster confirmation are up.
  bool IsSkip() const { return _isSkip; }
  bool IsSubmit() const { return _isSubmit; }
  float DimAlpha() const;

 protected:
  /// Shown without a level, the HUD has no level data.
  void OnShow() override { OnShow(std::any()); }
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  void SetupFromLevel(level::LevelModel& levelModel);
  void BuildAvatar();
  void ClearMissions();
  void ReleaseMissions();
  void OnGameStateChanged(battle::GameStateChangedEvent& event);
  void OnTurnsCountChanged(core::TurnsCountChangedEvent& event);
  void OnStartThief(battle::StartThiefEvent& event);
  void OnThiefGoldUpdated(level::ThiefGoldUpdated& event);
  void OnGameEnded(battle::GameEnded& event);
  void OnSelectingTarget(battle::SelectingTargetEvent& event);
  void OnBoosterHighlightChanged(core::BoosterHighlightChanged& event);
  void OnInputBlocker(battle::InputBlockerEvent& event);
  void OnMatchUnits(core::MatchUnitsEvent& event);
  void OnChangedCountOfLine(battle::ChangedCountOfLineEvent& event);
  void OnColorBombSwitchActive(core::ColorBombSwitchActiveEvent& event);
  void OnSubmitClicked();
  void OnCancelClicked();
  void SetSkip(bool skip);
  void SetSubmit(bool submit);
  glm::vec3 ToBoardWorld(const engine::Node& node) const;
  void ApplyBlockers();
  void Subscribe(bool subscribe);

  core::EventAggregator& _bus;
  BoostersController* _boosters;
  player_data::UserModel* _user;
  engine::Node* _movesContainer = nullptr;
  engine::Text* _movesText = nullptr;
  engine::Node* _movesAddedEffect = nullptr;
  ScoreHudView* _scoreHud = nullptr;
  engine::Node* _missionsHolder = nullptr;
  engine::Button* _settingsButton = nullptr;
  engine::Button* _hintButton = nullptr;
  engine::Button* _autoplayButton = nullptr;
  engine::Button* _piggyButton = nullptr;
  engine::Button* _skipIntroButton = nullptr;
  engine::Button* _skipThiefButton = nullptr;
  engine::Button* _avatarButton = nullptr;
  engine::Node* _avatarContainer = nullptr;
  engine::NodeHandle<AvatarView> _avatar;
  engine::Node* _submitBar = nullptr;
  engine::Text* _submitLabel = nullptr;
  engine::Button* _submitButton = nullptr;
  engine::Button* _cancelButton = nullptr;
  engine::Node* _bottomBlocker = nullptr;
  engine::Node* _autoplayBlocker = nullptr;
  engine::Node* _goldContainer = nullptr;
  engine::Text* _goldText = nullptr;
  engine::Node* _goldAddedEffect = nullptr;
  battle_view::MultiStageSignView* _stageSign = nullptr;
  BoosterHolderView* _boosterHolder = nullptr;
  ColorBombView* _colorBomb = nullptr;
  engine::Image* _dimming = nullptr;
  std::vector<std::weak_ptr<level::IMission>> _missions;
  level::BoosterItemPtr _selectedBooster;
  std::optional<std::string> _cantApplyReason;
  battle::GameState _currentGameState = battle::GameState::Start;
  engine::Tween _goldTween;
  int _currentGold = 0;
  bool _isPlayerAction = true;
  bool _isSlotMachineShown = false;
  bool _isSkip = false;
  bool _isSubmit = false;
  bool _subscribed = false;
};

}  // namespace level_ui
