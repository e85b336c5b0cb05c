#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "core/popups/popup.h"
#include "core/tutorials/tutorial_highlight.h"
#include "engine/draw/image.h"
#include "engine/task.h"
#include "engine/text/text.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "level/boosters/booster_item.h"
#include "pvp/hud/pvp_notification_group.h"
#include "pvp/hud/pvp_player_ui_view.h"

namespace battle {
class ChangedCountOfLineEvent;
class GameEnded;
class GameStateChangedEvent;
class InputBlockerEvent;
class SelectingTargetEvent;
class StartThiefEvent;
}  // namespace battle
namespace battle_view {
class MultiStageSignView;
}
namespace core {
class BoosterHighlightChanged;
class EventAggregator;
class MatchUnitsEvent;
class PVPTurnSwitchingEvent;
class TurnsCountChangedEvent;
}  // namespace core
namespace engine {
class Rig;
}
namespace level {
class IMission;
class PVPLevelModel;
class ThiefGoldUpdated;
class UnitSpriteResolver;
}  // namespace level
namespace level_ui {
class BoosterHolderView;
class BoostersController;
enum class AvatarAnimType;
}  // namespace level_ui
namespace map {
class EnergyCounter;
}
namespace store {
class PiggyController;
}
namespace wallet {
class CurrenciesController;
}
namespace player_data {
class IWebPictures;
class UserModel;
}  // namespace player_data
namespace pvp {

class IPVPMatchClock;
class PVPDisconnectionScreen;
class PVPFtueManager;
class PVPGaugeView;
class PVPPlayerUIPresenter;
class PVPRoundCounterItem;
enum class PVPMatchOutcome;

/// What the match HUD works with; any may be absent.
struct PVPHudServices {
  core::EventAggregator& Bus;
  PVPPlayerUIPresenter& Panels;
  level_ui::BoostersController* Boosters = nullptr;
  const PVPFtueManager* Ftue = nullptr;
  const level::UnitSpriteResolver* UnitSprites = nullptr;
  /// The rounds of the running match (all pips when absent).
  std::function<int()> Rounds;
  /// The running match's clocks for the disconnection countdown.
  const IPVPMatchClock* MatchClock = nullptr;
  /// The players' pictures from the web; without it the panels show the default pictures.
  player_data::IWebPictures* Pictures = nullptr;
  /// The player's record: the chosen avatar, whether the lessons were skipped.
  player_data::UserModel* User = nullptr;
  /// The wallet and the energy cap of the energy item; the piggy bank of its button.
  wallet::CurrenciesController* Currencies = nullptr;
  const map::EnergyCounter* Energy = nullptr;
  const store::PiggyController* Piggy = nullptr;
};

/// The HUD of a PVP match: both players' panels with their gauges, the turn timer they share,
/// the round pips, the banner of turn notices, the booster confirmation, the settings and hint
/// buttons, the disconnection screen, and the winner's celebration at the end. Along the bottom,
/// as in a level: the player's avatar, the level's goals, the energy, the piggy bank's button,
/// the thief's gold and its skip, and the sign of the rows still to come.
class GameHUDSlotsPopupPVP : public core::AbstractPopupBase {
 public:
  using NotificationGroup = pvp::NotificationGroup;
  static constexpr const char* Skip = "IsSkip";
  static constexpr const char* Submit = "IsSubmit";

  GameHUDSlotsPopupPVP(core::PopupManager& popups, PVPHudServices services);
  ~GameHUDSlotsPopupPVP() override;

  core::PopupType Type() const override { return core::PopupType::PVP_GameHUD; }
  bool PreventBackButtonToClose() const override { return true; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }

  engine::Signal<> OnSettingsClicked;
  engine::Signal<> OnAvatarClicked;
  engine::Signal<> OnHint;

  PVPGaugeView& ColorBombGaugePlayer() const;
  PVPGaugeView& ColorBombGaugeOpponent() const;
  PVPGaugeView& BoosterGaugePlayer() const;
  PVPGaugeView& BoosterGaugeOpponent() const;
  PVPDisconnectionScreen& DisconnectionScreen() const { return *_disconnectionScreen; }
  engine::Node& Move1ContainerPlayer() const { return _playerUIView->Move1Container(); }
  engine::Node& Move2ContainerPlayer() const { return _playerUIView->Move2Container(); }
  engine::Node& Move1ContainerOpponent() const { return _opponentUIView->Move1Container(); }
  engine::Node& Move2ContainerOpponent() const { return _opponentUIView->Move2Container(); }
  engine::Node& ScoreToAddPlayer() const { return _playerUIView->ScoreToAddContainer(); }
  engine::Node& ScoreToAddOpponent() const { return _opponentUIView->ScoreToAddContainer(); }
  engine::Node& PlayerMovesContainer() const { return *_playerMovesContainer; }
  PVPPlayerUIView& PlayerUIView() const { return *_playerUIView; }
  PVPPlayerUIView& OpponentUIView() const { return *_opponentUIView; }
  const NotificationGroup& Notifications() const { return _notificationGroup; }
  const std::vector<PVPRoundCounterItem*>& RoundCounterItems() const { return _roundCounterItems; }

  void SetTurn(int turn, bool increased);
  void EnableAutoplayButton(bool enabled);
  void SetSubmitInteractable(bool interactable);
  void SetSettingsButtonInteractable(bool interactable);
  void SetHintButtonInteractable(bool interactable);
  void SetSubmitCancelInteractable(bool interactable);
  void SetBoosterButtonsInteractable(bool interactable);
  void SwitchPiggyButton(bool shown);
  void EnableSettingsButton(bool enabled);
  void OnSlotMachineStateChanged(bool shown);
  void OnTooltipClick();
  /// Plays an avatar reaction (looping only the idle one); `finished` runs at its end, at once
  /// without an avatar.
  void SetAnimation(level_ui::AvatarAnimType type, std::function<void()> finished = {});
  /// Hands the HUD's parts that the first-time lessons point at to the lessons' overlay.
  virtual void TutorialInjection();
  /// The winner's celebration: the dark overlay, then the winner's panel cheers.
  void PlayAvatarEndResultAnimation(PVPMatchOutcome outcome);
  /// Darkens the board while the rival plays (fading in), lifts it on the local player's turn.
  void SetDarkOverlayVisible(bool visible);
  /// Where a score trail of the local player or of the rival ends: that panel's added-score field
  /// as a point of the board camera's world. None while the HUD is hidden or without the popups'
  /// camera.
  std::optional<glm::vec3> ScoreTrailTarget(bool localPlayer) const;
  /// The extra move's text over the figure's centre (`boardPosition`, a point of the board's
  /// world; the board's middle when none), then a paw trail to the move icon of the player on
  /// turn. Completes a second after the trail has landed.
  engine::Task<> PlayExtraMoveOverlay(std::string text, bool localTurn, int moveIcon,
                                      std::optional<glm::vec3> boardPosition);

  bool GetBool(std::string_view parameter) const;
  /// The "WinningAnim" triggers set so far: "player", "opponent".
  const std::vector<std::string>& WinnerTriggers() const { return _winnerTriggers; }
  engine::Button& SettingsButton() const { return *_settingsButton; }
  engine::Button& SubmitButton() const { return *_submitButton; }
  engine::Node& InputBlocker() const { return *_inputBlocker; }
  engine::Node& DarkOverlay() const { return *_darkOverlay; }
  engine::Node& MissionsHolder() const { return *_missionsHolder; }
  battle_view::MultiStageSignView& LineCountView() const { return *_lineCountView; }
  engine::Node& ThiefGoldContainer() const { return *_thiefGoldContainer; }
  engine::Text& ThiefGoldText() const { return *_thiefGoldText; }
  engine::Button& SkipThiefButton() const { return *_skipThiefButton; }
  engine::Button& HintButton() const { return *_hintButton; }
  engine::Node& EnergyItem() const { return *_energyItem; }
  engine::Node& ExtraMoveOverlay() const { return *_extraMoveOverlay; }
  /// The levels that the tooltips tell: the captain's, then the booster's, of one side.
  std::pair<engine::Text*, engine::Text*> TooltipLevels(bool localPlayer) const {
    return localPlayer ? std::pair{_playerTooltipCatLevel, _playerTooltipBoosterLevel}
                       : std::pair{_opponentTooltipCatLevel, _opponentTooltipBoosterLevel};
  }
  /// The avatar's rig; null before the first show and for an avatar the catalogue lacks.
  engine::Rig* Avatar() const;
  const std::vector<core::TutorialItem>& HighlightItems() const { return _highlightItems; }
  /// What the first match's lesson raises over its overlay, in order; the last is the header.
  const std::vector<engine::Node*>& FtueItemsToHighlight() const { return _ftueItemsToHighlight; }

  // Not offered, as nothing on this engine reaches them: the booster position and the moves
  // counter (the thief's effects start from the level HUD's; a match has no thief phase), the
  // booster panel and the five slot reward targets (the slot machine flies to the level HUD, and
  // a match closes it), and an autoplay callback (the autoplay button publishes
  // AutoplayClickedEvent on the bus, and nothing would raise the callback).

 protected:
  /// The thief's phase begins: its gold shows and the skip is offered.
  virtual void OnStartThiefEvent(battle::StartThiefEvent& event);
  void OnShow(const std::any& args) override;
  void OnHide() override;
  void OnStart() override;

 private:
  void Build();
  void SetBool(std::string_view parameter, bool value);
  void OnGameStateChanged(battle::GameStateChangedEvent& event);
  void ApplyBlockerStates();
  void OnSelectingTarget(battle::SelectingTargetEvent& event);
  void OnBoosterHighlightChanged(core::BoosterHighlightChanged& event);
  void OnAutoplayStateChanged(battle::InputBlockerEvent& event);
  void OnMatchUnits(core::MatchUnitsEvent& event);
  void OnTurnSwitching(core::PVPTurnSwitchingEvent& event);
  void OnTurnsCountChanged(core::TurnsCountChangedEvent& event);
  void OnThiefGoldUpdated(level::ThiefGoldUpdated& event);
  void OnGameEnded(battle::GameEnded& event);
  void OnChangedCountOfLine(battle::ChangedCountOfLineEvent& event);
  void OnSkipThiefButtonPressed();
  void OnAvatarClick();
  void OpenShop();
  void OpenEnergyShop();
  void BuildBottom(engine::Node& panel);
  void BuildAvatar();
  void CreateMissionItems();
  void ReleaseMissions();
  void UpdateEnergyView(bool animated);
  void OnSubmit();
  void OnSubmitCancel();
  void CancelPendingConfirmation();
  void FillTooltips();
  void Subscribe(bool subscribe);

  PVPHudServices _s;
  level::PVPLevelModel* _pvpLevelModel = nullptr;
  PVPPlayerUIView* _playerUIView = nullptr;
  PVPPlayerUIView* _opponentUIView = nullptr;
  NotificationGroup _notificationGroup;
  engine::Node* _roundsContainer = nullptr;
  std::vector<PVPRoundCounterItem*> _roundCounterItems;
  PVPDisconnectionScreen* _disconnectionScreen = nullptr;
  engine::Text* _turnText = nullptr;
  engine::Node* _turnsAddedVfxHolder = nullptr;
  engine::Node* _playerMovesContainer = nullptr;
  engine::Button* _settingsButton = nullptr;
  engine::Button* _hintButton = nullptr;
  engine::Button* _autoplayButton = nullptr;
  engine::Button* _skipIntroButton = nullptr;
  engine::Button* _submitButton = nullptr;
  engine::Button* _submitCancelButton = nullptr;
  engine::Node* _submitBar = nullptr;
  engine::Text* _submitLabel = nullptr;
  engine::Node* _inputBlocker = nullptr;
  engine::Node* _darkOverlay = nullptr;
  engine::Image* _enemyStateBlurImage = nullptr;
  engine::Node* _bottomPanelObject = nullptr;
  engine::Node* _tooltipsContainer = nullptr;
  engine::Button* _tooltipButton = nullptr;
  engine::Text* _playerTooltipCatLevel = nullptr;
  engine::Text* _playerTooltipBoosterLevel = nullptr;
  engine::Text* _opponentTooltipCatLevel = nullptr;
  engine::Text* _opponentTooltipBoosterLevel = nullptr;
  std::vector<engine::Node*> _thingsToHide;
  engine::Node* _playerBoosterLockImg = nullptr;
  engine::Node* _botBoosterLockImg = nullptr;
  engine::Node* _playerWinCrown = nullptr;
  engine::Node* _opponentWinCrown = nullptr;
  engine::Node* _extraMoveOverlay = nullptr;
  engine::Text* _extraMoveText = nullptr;
  engine::Button* _avatarButton = nullptr;
  engine::Node* _avatarContainer = nullptr;
  engine::NodeHandle<engine::Rig> _avatarAnimator;
  engine::Node* _missionsHolder = nullptr;
  std::vector<std::weak_ptr<level::IMission>> _missions;
  battle_view::MultiStageSignView* _lineCountView = nullptr;
  engine::Button* _skipThiefButton = nullptr;
  engine::Node* _thiefGoldContainer = nullptr;
  engine::Text* _thiefGoldText = nullptr;
  engine::Node* _thiefGoldAddedVfxHolder = nullptr;
  engine::Button* _piggyButton = nullptr;
  engine::Button* _shopButton = nullptr;
  engine::Node* _energyItem = nullptr;
  engine::Text* _energyText = nullptr;
  engine::Button* _energyShopButton = nullptr;
  level_ui::BoosterHolderView* _boosterHolderView = nullptr;
  std::vector<core::TutorialItem> _highlightItems;
  std::vector<engine::Node*> _ftueItemsToHighlight;
  engine::Tween goldTween;
  int _currentGold = 0;
  std::shared_ptr<level::BoosterItem> _selectedItem;
  std::string _cantApplyBoosterReason;
  std::vector<std::string> _winnerTriggers;
  bool _isSkip = false;
  bool _isSubmit = false;
  bool _isPlayerAction = true;
  bool _isSlotMachineShown = false;
  bool _subscribed = false;
  int _currentGameState = 0;
  float _initialDarkOverlayAlpha = 0.45f;
  bool _darkOverlayAlphaTaken = false;
};

}  // namespace pvp
