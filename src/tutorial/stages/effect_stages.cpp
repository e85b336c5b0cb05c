/*
 * Teaches the timed attack effects: a lesson arms at the start of its level, shows a reward popup,
 * grants the effect as that popup closes, then asks for a match. StartedGame builds both points
 * and locks the settings button, and the first board event starts them. IsInitPoint marks the time
 * between arming and starting, and leaving or restarting the level then undoes the arming. The
 * three attack lessons differ only in their data and reward; the last stage just shows the effects
 * popup on the map.
 */
#include "tutorial/stages/effect_stages.h"

#include <spdlog/spdlog.h>

#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "level_ui/game_hud_popup.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/active_effects/active_effects_utils.h"
#include "rewards/reward_entity_resolver.h"
#include "tutorial/stages/map_points.h"
#include "tutorial/stages/mentor_lines.h"
#include "tutorial/tutorial_points.h"
#include "tutorial/tutorial_popups.h"
#include "tutorial/tutorial_screen.h"

namespace tutorial {

using level::ActiveEffectRewardEntity;
using level::ActiveEffectType;
using level::ColorType;

// Builds the reward that a lesson shows and grants. It starts with the default duration, which the
// grant may replace when the player already has the same effect.
std::shared_ptr<ActiveEffectRewardEntity> ActiveEffectTutorialStage::MakeReward(
    ActiveEffectType type, ColorType color) {
  auto reward = std::make_shared<ActiveEffectRewardEntity>(DefaultActiveEffectDuration, 0);
  reward->_activeEffectType = type;
  reward->_unitColor = color;
  reward->SetEffectPower(kRewardPower);
  return reward;
}

// These three listeners last until Clear. The board listener is separate: it comes with each
// arming and goes with each Disarm.
void ActiveEffectTutorialStage::Init() {
  _eventAggregator.Add(*this, &ActiveEffectTutorialStage::StartedGame);
  _eventAggregator.Add(*this, &ActiveEffectTutorialStage::LevelLeft);
  _eventAggregator.Add(*this, &ActiveEffectTutorialStage::LevelRestarted);
}

void ActiveEffectTutorialStage::StartedGame(core::StartGameMessage& message) {
  if (message.LevelId != LevelId()) return;
  // With the feature off or its service absent the lesson never arms, and the level plays without
  // it: no points, no locked button.
  if (!_services.Features || !_services.Features->IsActiveEffectsEnabled()) return;
  // An earlier start of this level that never reached its trigger goes first.
  Disarm();
  IsInitPoint = true;
  // The grant hangs on the popup's closing, not on the match, so the player is given the effect
  // before being asked to use it.
  MentorRewardPopupArgs args{
      .MentorTextKey = _lesson.MentorKey,
      .TitleKey = _lesson.TitleKey,
      .MessageKey = _lesson.MessageKey,
      .OnPopupClosed = [this] { EnsurePlayerHasActiveEffectInInventory(); },
  };
  // An empty sprite name is not passed on; RewardSprite then keeps its default.
  if (std::string sprite = ActiveEffectReward()->GetSprite(); !sprite.empty()) {
    args.RewardSprite = std::move(sprite);
  }
  // First point: the match below waits until this popup has been closed.
  InitTutorialPoint(std::make_shared<PopupClosedTutorialPoint>(
      _popupManager.GetPopupByType<core::AbstractPopupBase>(core::PopupType::MentorReward),
      std::move(args)));
  MentorMessage match = Line(_lesson.MatchKey);
  match.VerticalMentorState = VerticalMentorState::Top;
  // Without an OK button the player can only go on by making the match.
  match.HideOkButton = true;
  // The match callback both removes the mentor and gives back the settings button, which has been
  // locked since the lesson armed.
  InitTutorialPoint(std::make_shared<MatchUnitsTutorialPoint>(
      _eventAggregator, Bubble({match}), kMatchCount,
      [this] {
        OnMatchCompleted();
        UnlockSettingButton();
      },
      false));
  // GameHud also stores the popup it finds, and UnlockSettingButton works on that stored pointer.
  // With no HUD nothing is locked, and the unlock later does nothing.
  if (auto* hud = GameHud()) hud->SetSettingsButtonInteractable(false);
  // Last step of the arming, so both points are in place when a board event arrives.
  _eventAggregator.Add(*this, &ActiveEffectTutorialStage::BlockFieldChanged);
  _listeningToBoard = true;
}

void ActiveEffectTutorialStage::BlockFieldChanged(core::BlockFieldEvent&) {
  if (!IsInitPoint) return;
  // The listener stays registered while the lesson runs; this flag is what keeps later board
  // events from starting it again.
  IsInitPoint = false;
  Start();
}

// A lesson still armed when its level ends would otherwise start at the first blocked board of
// whichever level comes next, and keep that level's settings locked.
void ActiveEffectTutorialStage::LevelLeft(core::ExitGameModeEvent&) {
  if (IsInitPoint) Disarm();
}

void ActiveEffectTutorialStage::LevelRestarted(core::RestartMessage&) {
  if (IsInitPoint) Disarm();
}

void ActiveEffectTutorialStage::Disarm() {
  // A level left before its first turn gives the settings back with the lesson.
  if (IsInitPoint) UnlockSettingButton();
  IsInitPoint = false;
  // Without this, the next start of the level would add its two points behind the old ones.
  ClearPoints();
  if (_listeningToBoard)
    _eventAggregator.Remove(*this, &ActiveEffectTutorialStage::BlockFieldChanged);
  _listeningToBoard = false;
}

void ActiveEffectTutorialStage::Clear() {
  // Needs to know nothing of the lesson's state: Disarm handles an idle, an armed or a started
  // one.
  Disarm();
  _eventAggregator.Remove(*this, &ActiveEffectTutorialStage::StartedGame);
  _eventAggregator.Remove(*this, &ActiveEffectTutorialStage::LevelLeft);
  _eventAggregator.Remove(*this, &ActiveEffectTutorialStage::LevelRestarted);
}

// Looks the HUD up until it is found once, then keeps returning the stored pointer.
level_ui::GameHUDPopup* ActiveEffectTutorialStage::GameHud() {
  if (!_gameHudPopup) {
    _gameHudPopup = _popupManager.GetPopupByType<level_ui::GameHUDPopup>(core::PopupType::GameHUD);
  }
  return _gameHudPopup;
}

// The overlay is hidden only if the tutorial screen exists, but the hide event is sent either way,
// so its listeners learn that the mentor has left.
void ActiveEffectTutorialStage::OnMatchCompleted() {
  if (auto* screen = _popupManager.GetPopupByType<TutorialScreen>(core::PopupType::Tutorial)) {
    screen->HideOverlay();
  }
  _eventAggregator.SendEvent(core::MentorBubbleHide{});
}

void ActiveEffectTutorialStage::UnlockSettingButton() {
  // Reads the stored pointer rather than calling GameHud, so a HUD that this lesson never looked
  // up is left alone.
  if (_gameHudPopup) _gameHudPopup->SetSettingsButtonInteractable(true);
}

// Runs as the reward popup closes. If either service is absent it ends without granting anything,
// and the lesson still goes on to its match.
engine::Task<> ActiveEffectTutorialStage::EnsurePlayerHasActiveEffectInInventory() {
  if (!_services.Effects || !_services.Rewards) co_return;
  // The lessons return a reference to a static object, so it stays valid while the coroutine is
  // suspended below.
  const std::shared_ptr<ActiveEffectRewardEntity>& reward = ActiveEffectReward();
  try {
    rewards::ActiveEffectPtr found;
    // The search is by type and colour together: an effect of the same type for another colour
    // does not count, and the reward then keeps the time it has.
    if (_services.Effects->TryGetActiveEffect(reward->ActiveEffectType(), reward->UnitColor(),
                                              found)) {
      // Up to 15 minutes left, never more.
      reward->SetTime(rewards::ActiveEffectsUtils::GetClampedTime(
          *found, DefaultActiveEffectDuration, _services.Effects->Now()));
    }
    // Awaited inside the try, so that a failure during the grant is caught here as well.
    co_await _services.Rewards->ApplyRewardEntity(reward, true);
  } catch (const engine::Cancelled&) {
    // Cancellation is passed on to whoever awaits the task; the handler below would otherwise be
    // able to log it as a failed grant and end normally.
    throw;
  } catch (const std::exception& error) {
    // Any other standard exception costs the player only the effect: it is logged and the lesson
    // continues.
    spdlog::warn("The lesson's buff could not be granted: {}", error.what());
  }
}

// Type and colour appear again in ActiveEffectReward below, and the grant reads them from that
// reward, so the two places have to change together.
BoostedAttackTutorialStage::BoostedAttackTutorialStage(core::EventAggregator& eventAggregator,
                                                       core::PopupManager& popupManager,
                                                       EffectServices services)
    : ActiveEffectTutorialStage(eventAggregator, popupManager, services,
                                {.LevelId = 1011,
                                 .Type = ActiveEffectType::BoostedAttack,
                                 .Color = ColorType::Color3,
                                 .MentorKey = "boosted_attack_tutorial_1",
                                 .TitleKey = "boosted_attack_title",
                                 .MessageKey = "boosted_attack_tutorial_2",
                                 .MatchKey = "boosted_attack_tutorial_3"}) {}

const std::shared_ptr<ActiveEffectRewardEntity>& BoostedAttackTutorialStage::ActiveEffectReward()
    const {
  // Made at the first call and kept until the program ends, so the sprite lookup and the grant
  // work on the same object.
  static const auto reward = MakeReward(ActiveEffectType::BoostedAttack, ColorType::Color3);
  return reward;
}

BackupAttackTutorialStage::BackupAttackTutorialStage(core::EventAggregator& eventAggregator,
                                                     core::PopupManager& popupManager,
                                                     EffectServices services)
    : ActiveEffectTutorialStage(eventAggregator, popupManager, services,
                                {.LevelId = 1016,
                                 .Type = ActiveEffectType::BackupAttack,
                                 .Color = ColorType::Color1,
                                 .MentorKey = "backup_attack_tutorial_1",
                                 .TitleKey = "backup_attack_title",
                                 .MessageKey = "backup_attack_tutorial_2",
                                 .MatchKey = "backup_attack_tutorial_3"}) {}

const std::shared_ptr<ActiveEffectRewardEntity>& BackupAttackTutorialStage::ActiveEffectReward()
    const {
  static const auto reward = MakeReward(ActiveEffectType::BackupAttack, ColorType::Color1);
  return reward;
}

// Follows the same pattern as the two lessons above: a further effect needs its own level, text
// keys and reward, and no new control flow.
SplashAttackTutorialStage::SplashAttackTutorialStage(core::EventAggregator& eventAggregator,
                                                     core::PopupManager& popupManager,
                                                     EffectServices services)
    : ActiveEffectTutorialStage(eventAggregator, popupManager, services,
                                {.LevelId = 1021,
                                 .Type = ActiveEffectType::SplashAttack,
                                 .Color = ColorType::Color2,
                                 .MentorKey = "splash_attack_tutorial_1",
                                 .TitleKey = "splash_attack_title",
                                 .MessageKey = "splash_attack_tutorial_2",
                                 .MatchKey = "splash_attack_tutorial_3"}) {}

const std::shared_ptr<ActiveEffectRewardEntity>& SplashAttackTutorialStage::ActiveEffectReward()
    const {
  static const auto reward = MakeReward(ActiveEffectType::SplashAttack, ColorType::Color2);
  return reward;
}

// Checking that the popup exists is part of the condition because BuildPoints hands that same
// popup to its point without checking it again.
bool ActiveEffectsMapTutorialStage::CanStart() {
  return _features && _features->IsActiveEffectsEnabled() &&
         _popupManager.GetPopupByType(core::PopupType::ActiveEffectsMapTutorial);
}

// The stage has one point, the popup itself, and the empty any means that it is given no
// arguments.
void ActiveEffectsMapTutorialStage::BuildPoints() {
  InitTutorialPoint(std::make_shared<PopupClosedTutorialPoint>(
      _popupManager.GetPopupByType<core::AbstractPopupBase>(
          core::PopupType::ActiveEffectsMapTutorial),
      std::any{}));
}

}  // namespace tutorial
