/*
 * Drives the tutorial from launch to clean-up: it registers the stages not yet passed, follows the
 * one that reports itself enabled on the event bus, and shows its mentor lines one at a time on
 * the overlay. A stage's signals fill the message queue, OK clicks empty it, and completed points
 * move the stage on. Completing a stage only records it as passed; it stays current until the
 * state is Disabled and the last line has been closed, when Clear drops it. The overlay is first
 * fetched in MapInit, so lines that arrive before that stay queued. Several steps are coroutines,
 * and stage and screen can change while they wait.
 */
#include "tutorial/tutorial_controller.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "core/app_events.h"
#include "core/popups/popup_manager.h"
#include "engine/localization.h"
#include "level/economy/sku_data.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/pause_popup.h"
#include "map/world/map_controller.h"
#include "player_data/save/user_model.h"
#include "rewards/popups/bonus_rewards_popup.h"
#include "telemetry/analytics/analytics_manager.h"
#include "tutorial/stages/slot_stages.h"
#include "tutorial/tutorial_popups.h"
#include "tutorial/tutorial_screen.h"
#include "wallet/currencies_controller.h"

namespace tutorial {
namespace {

using Type = TutorialHighlightType;
using BlockType = core::BlockFieldEvent::BlockEventType;

// May give null; both callers test it, so the tutorial runs the same without analytics.
telemetry::AnalyticsManager* Analytics() { return telemetry::AnalyticsManager::Instance(); }

}  // namespace

// Only stores what it is given. Listening to the bus and building the stages wait for OnLaunch.
TutorialController::TutorialController(core::PopupManager& popupManager,
                                       core::EventAggregator& eventAggregator,
                                       player_data::UserModel& userModel, TutorialServices services,
                                       StageBuilder buildStages)
    : _popupManager(popupManager),
      _eventAggregator(eventAggregator),
      _userModel(userModel),
      _services(services),
      _buildStages(std::move(buildStages)) {}

// The cast is there because the progress data is reached through a non-const getter; the flag is
// only read.
bool TutorialController::IsSkipped() const {
  return const_cast<player_data::UserModel&>(_userModel).GetTutorialProgressData().IsSkipped;
}

// Null until MapInit has found the popup, so callers test the result, and a coroutine has to ask
// again after each wait.
TutorialScreen* TutorialController::Screen() const { return _tutorialScreen.Get(); }

// Null when no stage is current. The shared pointer lets a waiter keep the awaiter alive after the
// stage itself has been dropped.
std::shared_ptr<core::Awaiter<>> TutorialController::TutorialAwaiter() const {
  return _currentTutorialStage ? _currentTutorialStage->Awaiter() : nullptr;
}

bool TutorialController::IsMetaStageCurrent() const {
  return _currentTutorialStage && _currentTutorialStage->StageType() == TutorialStageType::Meta;
}

// Queued lines count only while the overlay is up: they cover the moment between two bubbles.
// Lines queued with the overlay hidden do not count as speech.
bool TutorialController::IsMentorSpeaking() const {
  const TutorialScreen* screen = Screen();
  if (!screen || !screen->IsShowed()) return false;
  return screen->IsShowingBubble || !_bubbleMessages.empty();
}

// Polls instead of awaiting one awaiter, because a released awaiter does not mean the mentor has
// finished, and another stage may have become current in the meantime.
engine::Task<> TutorialController::WaitForLessons() {
  // Each stage lets its awaiter go as it ends or is cleared, its last words still up.
  for (;;) {
    // Read afresh in each round, since the current stage may have been replaced during the delay.
    const auto awaiter = TutorialAwaiter();
    if (!(awaiter && awaiter->IsLocked()) && !IsMentorSpeaking()) co_return;
    co_await engine::DelayMs(kLessonPollMilliseconds);
  }
}

// The cast of a null stage gives null too, so having no stage needs no test of its own.
std::shared_ptr<core::Awaiter<>> TutorialController::SlotRewardTutorialAwaiter() const {
  if (!dynamic_cast<const SlotRewardTutorialStage*>(_currentTutorialStage.get())) return nullptr;
  return _currentTutorialStage->Awaiter();
}

// --- launch and registration --------------------------------------------------------------------

engine::Task<> TutorialController::OnLaunch() {
  // With the tutorial skipped, nothing is subscribed and no stage is built.
  if (IsSkipped()) co_return;
  // Guards the subscriptions against a second launch, which would otherwise deliver each event
  // twice.
  if (!_listeningToBus) {
    _eventAggregator.Add(*this, &TutorialController::BlockFieldChanged);
    _eventAggregator.Add(*this, &TutorialController::TutorialStateChanged);
    _eventAggregator.Add(*this, &TutorialController::Restarted);
    _listeningToBus = true;
  }
  if (_buildStages) {
    for (TutorialStagePtr& stage : _buildStages()) _stages.push_back(std::move(stage));
  }
  // _stages keeps the passed stages as well, so that ResetTutorialStage can find them later;
  // _allStages holds only the registered ones.
  for (const TutorialStagePtr& stage : _stages) {
    if (!_userModel.IsTutorialStagePassed(stage->Id())) InitStage(stage);
  }
  co_return;
}

// Connects a stage to this controller. StageCompleted removes the same three handlers, so a
// handler added here has to be removed there too.
void TutorialController::InitStage(const TutorialStagePtr& stage) {
  stage->Init();
  stage->OnShownBubble.Add(*this, &TutorialController::ShowMentorBubble);
  stage->OnPointCompleted.Add(*this, &TutorialController::PointCompleted);
  stage->OnCompleted.Add(*this, &TutorialController::StageCompleted);
  _allStages.push_back(stage);
}

// Makes a passed stage playable again within the session: the saved mark goes first, then the
// stage object built at launch is registered once more.
void TutorialController::ResetTutorialStage(int stageId) {
  _userModel.ResetPassedTutorialStage(stageId);
  const auto built =
      std::find_if(_stages.begin(), _stages.end(),
                   [stageId](const TutorialStagePtr& s) { return s->Id() == stageId; });
  // An unknown id still has its saved mark reset, but there is nothing to register.
  if (built == _stages.end()) return;
  // A stage still registered keeps its one registration: a second would start it twice.
  if (std::find(_allStages.begin(), _allStages.end(), *built) != _allStages.end()) return;
  InitStage(*built);
}

// Looks only at registered stages, so a lesson already passed at launch, or dropped since, gives
// false.
bool TutorialController::HasBoardLessonFor(int levelId) const {
  return std::any_of(_allStages.begin(), _allStages.end(), [levelId](const TutorialStagePtr& s) {
    const auto* battle = dynamic_cast<const ActionPhaseTutorialStage*>(s.get());
    return battle && battle->LevelId() == levelId && battle->TeachesOnTheBoard();
  });
}

// --- stage events -------------------------------------------------------------------------------

void TutorialController::ListenToOverlay(bool on) {
  TutorialScreen* screen = Screen();
  // Repeated calls with the same value do nothing, which keeps each handler connected once.
  // Without a screen the flag stays as it was, so a later call can still connect.
  if (!screen || on == _listeningToOverlay) return;
  _listeningToOverlay = on;
  if (on) {
    // OkClicked is overloaded, and the cast picks the version without arguments. Remove has to
    // name the same one.
    screen->OkClicked.Add(
        *this, static_cast<void (TutorialController::*)()>(&TutorialController::OkClicked));
    screen->PointerClicked.Add(*this, &TutorialController::HandlePointerClicked);
  } else {
    screen->OkClicked.Remove(
        *this, static_cast<void (TutorialController::*)()>(&TutorialController::OkClicked));
    screen->PointerClicked.Remove(*this, &TutorialController::HandlePointerClicked);
  }
}

void TutorialController::TutorialStateChanged(core::TutorialStateEvent& event) {
  // Disabled is only noted here. The stage stays current so that its last lines can be read, and
  // CheckForCompletion acts on the noted state afterwards.
  _currentTutorialState = event.State;
  if (event.State != core::TutorialState::Enabled) return;
  ListenToOverlay(true);
  const auto found = std::find_if(_allStages.begin(), _allStages.end(),
                                  [&](const TutorialStagePtr& s) { return s->Id() == event.Id; });
  // The id belongs to no registered stage, for instance one already passed at launch: waiting
  // lines are dropped and OK is enabled, while the current stage is left as it is.
  if (found == _allStages.end()) {
    EndTutorial();
    return;
  }
  _currentTutorialStage = *found;
  if (auto* analytics = Analytics()) analytics->AddTutorialStartEvent(event.Id);
}

void TutorialController::EndTutorial() {
  _bubbleMessages.clear();
  EnableOkButton(true);
}

void TutorialController::PointCompleted(TutorialPoint& point) {
  // Without a current stage or an overlay the report is ignored entirely: no analytics step and no
  // move to the next point.
  if (!_currentTutorialStage || !Screen()) return;
  if (auto* analytics = Analytics()) {
    analytics->AddTutorialStepEvent(_currentTutorialStage->Id(),
                                    "Step Id: " + std::to_string(point.Id()));
  }
  // The line on screen may have hidden OK to make the player act; now that he has, the button must
  // come back.
  EnableOkButton(true);
  // The point's own lines not yet shown ask for what the player has done already (he spun before
  // reading on, say); shown now, one without OK would leave him under the dim for good. Lines of
  // anything else stay queued.
  if (const MentorBubble* own = point.GetBubble().get()) {
    std::erase_if(_bubbleMessages,
                  [own](const QueuedMessage& queued) { return queued.From == own; });
  }
  // Held: the stage may end and be dropped inside this call.
  const TutorialStagePtr stage = _currentTutorialStage;
  stage->MoveToNextPoint(point);
}

// Records the stage as passed and disconnects it, but leaves it current: ClearStage still has to
// clear it and release its awaiter if that is locked.
void TutorialController::StageCompleted() {
  const TutorialStagePtr stage = _currentTutorialStage;
  if (!stage) return;
  stage->OnShownBubble.Remove(*this, &TutorialController::ShowMentorBubble);
  stage->OnPointCompleted.Remove(*this, &TutorialController::PointCompleted);
  stage->OnCompleted.Remove(*this, &TutorialController::StageCompleted);
  // -1 stands for no level. A battle stage of level 7 is saved with 7, a map stage with -1.
  int levelId = -1;
  if (stage->StageType() == TutorialStageType::ActionPhase) {
    if (auto* battleStage = dynamic_cast<ActionPhaseTutorialStage*>(stage.get())) {
      levelId = battleStage->LevelId();
    }
  }
  _userModel.AddPassedTutorialStage(stage->Id(), levelId);
}

// --- messages -----------------------------------------------------------------------------------

void TutorialController::ShowMentorBubble(MentorBubblePtr bubble) {
  // A null bubble adds nothing but still advances the queue. New lines go behind those waiting:
  // with one line left and a bubble of two, the old line is shown now and two remain.
  if (bubble) {
    for (const MentorMessage& message : bubble->Messages) {
      // The bubble's address serves only as a mark of origin, by which PointCompleted finds a
      // point's unread lines.
      _bubbleMessages.push_back({.Message = message, .From = bubble.get()});
    }
  }
  ShowNextMessage();
}

void TutorialController::EnableOkButton(bool flag) {
  if (TutorialScreen* screen = Screen()) screen->EnableOkButton(flag);
}

// Takes one line off the queue and applies it in order: text, background, special action,
// highlight, OK button. Callers start it without awaiting it, so they may have returned before the
// later steps run.
engine::Task<> TutorialController::ShowNextMessage() {
  if (_bubbleMessages.empty()) {
    spdlog::info("TutorialController.ShowNextMessage did not have any _bubbleMessages. Returning.");
    co_return;
  }
  TutorialScreen* screen = Screen();
  // Without the overlay the line waits in the queue for it.
  if (!screen) co_return;
  // Copied, because the entry is removed next while the message is still needed after the wait
  // below.
  const MentorMessage message = _bubbleMessages.front().Message;
  _bubbleMessages.pop_front();
  // Lets OkClicked notice that a line was shown while it was sending its event.
  ++_shownMessages;
  // Chosen after the line has left the queue, so empty means this is the last one: of two lines
  // the first gets lineTaptoContinue and the second lineTaptoClose.
  const std::string caption = engine::Localization::Current().Get(
      _bubbleMessages.empty() ? "lineTaptoClose" : "lineTaptoContinue");
  if (!IsBlank(caption)) screen->SetOkButtonText(caption);
  // A line without text hides the overlay, yet its background, action and highlight still apply.
  if (IsBlank(message.Text)) {
    screen->HideOverlay();
  } else {
    if (!screen->IsShowed()) screen->Show();
    screen->SetVerticalMentorState(message.VerticalMentorState, false);
    screen->SetMentorSpeekerState(message.MentorSpeekerState);
    screen->ShowBubble(message.Text);
    // Clear renews a stage only if a line with text was shown since the last clearing.
    _wasNextMessageShown = true;
    if (!OnNextMessageShown.IsEmpty()) OnNextMessageShown.Invoke(*message.Text);
    core::PVPTimerPausedEvent paused;
    paused.IsAutoplayPaused = true;
    paused.IsCurrentPlayerTimerPaused = true;
    _eventAggregator.SendEvent(paused);
  }
  screen->SetBackgroundMode(message.BackgroundMode);
  // Awaited before the highlight, so that a line with a delay or an unlock points at its target
  // only once that is over.
  co_await PerformSpecialAction(message.SpecialAction);
  // The overlay may have gone during the wait, so the earlier pointer must not be used again.
  screen = Screen();
  if (!screen) co_return;
  if (message.HighlightType) Highlight(*message.HighlightType, message.IsPawPointer);
  if (message.SpecialAction == TutorialSpecialAction::OpenChapterReward) {
    if (auto* rewards = _popupManager.GetPopupByType<rewards::BonusRewardsPopup>(
            core::PopupType::BonusRewards)) {
      rewards->ResetHighlight();
    }
  }
  // Such a line does not wait for the player: the forced OK goes on at once, even if the button is
  // inactive.
  if (message.WillBeSkipped) {
    OkClicked(true);
  } else {
    EnableOkButton(!message.HideOkButton);
  }
}

// Finishes when the action is done, so the caller can wait for it. An action whose service is
// null, or whose stage is of another kind, does nothing and the line carries on.
engine::Task<> TutorialController::PerformSpecialAction(TutorialSpecialAction action) {
  switch (action) {
    case TutorialSpecialAction::UnlockBooster: {
      auto* stage = dynamic_cast<BoosterTutorialStage*>(_currentTutorialStage.get());
      if (!stage || !_services.Boosters) co_return;
      std::shared_ptr<core::Awaiter<>> unlocked =
          _services.Boosters->TryUnlockLessonBooster(stage->LevelId());
      // A null awaiter means there is nothing to wait for.
      if (unlocked) co_await *unlocked;
      co_return;
    }
    case TutorialSpecialAction::UnlockUnit: {
      auto* stage = dynamic_cast<UnitUnlockTutorialStage*>(_currentTutorialStage.get());
      if (stage) {
        // The popup is opened and not waited for, so the line's highlight and OK button follow
        // right away.
        _popupManager.ShowPopupByTypeAndArgs(core::PopupType::UnitUnlocked,
                                             UnitUnlockedArgs{.ColorType = stage->UnitType()});
      }
      co_return;
    }
    case TutorialSpecialAction::OpenPausePopup:
      if (_services.Pause) _services.Pause->OpenPausePopup();
      co_return;
    case TutorialSpecialAction::GiveFreeEnergy: {
      // With no current stage the gift is looked up under id 0.
      const int stageId = _currentTutorialStage ? _currentTutorialStage->Id() : 0;
      co_await AddCurrency(static_cast<int>(level::RewardDataEntityTypes::Energy),
                           FreeEnergyGiftPerTutorial(stageId));
      co_return;
    }
    case TutorialSpecialAction::GiveFreeCoins:
      co_await AddCurrency(static_cast<int>(level::RewardDataEntityTypes::Coin),
                           kFreeCoinsPerTutorial);
      co_return;
    case TutorialSpecialAction::DelayByAnimationLength:
      if (_currentTutorialStage) {
        co_await engine::DelayMs(_currentTutorialStage->SpecialAction_DelayAmount());
      }
      co_return;
    // OpenChapterReward has no step here; ShowNextMessage handles it after the highlight.
    case TutorialSpecialAction::None:
    case TutorialSpecialAction::OpenChapterReward:
      co_return;
  }
}

engine::Task<> TutorialController::AddCurrency(int type, int amount) {
  if (!_services.Currencies) co_return;
  const auto currency = static_cast<level::RewardDataEntityTypes>(type);
  // SetCurrency takes the new total, not the difference, so the balance is read first and its
  // fraction cut off: 120.7 with a gift of 50 is set to 170.
  const int current = static_cast<int>(std::trunc(_services.Currencies->GetCurrency(currency)));
  co_await _services.Currencies->SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                                             currency, current + amount, true);
}

void TutorialController::Highlight(TutorialHighlightType type, bool isPawPointer) {
  // Remembered even when nothing is drawn, because HandlePointerClicked later decides by the last
  // type asked for.
  _currentHighlightType = static_cast<int>(type);
  if (_currentHighlightType < 0 || _currentHighlightType > core::kLastTutorialHighlightType) return;
  TutorialScreen* screen = Screen();
  auto publishMakeBlock = [this] {
    core::BlockFieldEvent event;
    event.EventType = BlockType::MakeBlockField;
    _eventAggregator.SendEvent(event);
  };
  // These two types need no overlay, so they are settled before the screen is tested: one only
  // publishes the block event, the other only leaves its type recorded.
  switch (type) {
    case Type::BlockField:
      publishMakeBlock();
      return;
    case Type::ColorBombUse:
      return;
    default:
      break;
  }
  if (!screen) return;
  switch (type) {
    case Type::Camp:
    case Type::Shop:
    case Type::QuestCounters:
    case Type::SpinRewardAllReels:
    case Type::SpinRewardCenterReel:
    case Type::PVPTab:
    case Type::PVPScreenSwapBtn:
    case Type::PVPCaptainPopupEquipBtn:
    case Type::PVPPlayerBooster:
    case Type::PVPBotBooster:
    case Type::HUDContainer1:
    case Type::PVPScreenMedals:
    case Type::PVPTimerBar:
    case Type::PVPFirstBoosterMatch:
      screen->Highlight(type, isPawPointer, false);
      break;
    case Type::LevelButton:
    case Type::Building:
    case Type::NextPortal:
    case Type::Building2:
    case Type::Building2Hint:
      screen->WorldHighlight(type, isPawPointer);
      break;
    case Type::BoosterLeaderGang:
    case Type::BoosterArrowsRain:
    case Type::BoosterManaBooster:
    case Type::BoosterChainLightning:
      screen->HighlightBooster(type);
      break;
    case Type::BoosterSubmitButtonAndBlockField:
      screen->Highlight(type, isPawPointer, true);
      publishMakeBlock();
      break;
    case Type::FieldPointer:
      screen->HighlightFieldPointer(-50, -150);
      break;
    case Type::QuestButton:
      screen->HighlightDuplicate(type, isPawPointer, true, true);
      break;
    case Type::DailyQuest:
      screen->HighlightDuplicate(type, isPawPointer, false, false);
      break;
    case Type::MissionFirstGoal:
      screen->HighlightMissionGoal(0);
      break;
    case Type::MissionSecondGoal:
      screen->HighlightMissionGoal(1);
      break;
    // Lights the building as well as its button. The type recorded above stays
    // BuildingClaimButton, which is what lets a click on the pointer reach the claim in
    // HandlePointerClicked.
    case Type::BuildingClaimButton:
      screen->WorldHighlight(Type::Building, isPawPointer);
      screen->WorldHighlight(Type::BuildingClaimButton, isPawPointer);
      screen->SetPointerRaycastActive(true);
      break;
    // Any type not named above lands here, and differs from the first group only in the last
    // argument.
    default:
      screen->Highlight(type, isPawPointer, true);
      break;
  }
}

void TutorialController::OkClicked(bool isForced) {
  TutorialScreen* screen = Screen();
  if (!screen) return;
  // The overlay's own signal arrives unforced and is ignored while the button is inactive; a line
  // marked to be skipped passes true and gets through.
  if (!screen->IsOkButtonActive() && !isForced) return;
  // A point may complete here, and the stage's next point queue and show its messages.
  const int shownBefore = _shownMessages;
  // Sent before the queue is looked at, since listeners may change it. If the count was 4 and is 5
  // afterwards, a new line is already up and must not be closed by this same click.
  _eventAggregator.SendEvent(core::MentorBubbleHide{});
  // A line shown inside took the screen: the next one waits for its own OK.
  if (_shownMessages != shownBefore) return;
  if (!_bubbleMessages.empty()) {
    ShowNextMessage();
    return;
  }
  screen->HideOverlay();
  CheckForCompletion();
}

engine::Task<> TutorialController::CheckForCompletion() {
  // The state is read after the delay, not before: a stage that becomes enabled in the meantime
  // sets it to Enabled, and nothing is cleared.
  co_await engine::DelayMs(kCompletionCheckMilliseconds);
  if (_currentTutorialState == core::TutorialState::Disabled) Clear();
}

void TutorialController::HandlePointerClicked(bool isClickedToGoal) {
  // Only a click on the target counts, and only while the claim button was the last highlight;
  // other highlights leave the click to the game.
  if (!isClickedToGoal || _currentHighlightType != static_cast<int>(Type::BuildingClaimButton)) {
    return;
  }
  TutorialScreen* screen = Screen();
  if (!screen) return;
  screen->InvokeBuildingClaimButton();
  screen->Clear();
}

// --- clearing, the map and restarts -------------------------------------------------------------

void TutorialController::Clear() {
  // Done while the screen is still at hand, because without one the handlers cannot be removed.
  ListenToOverlay(false);
  if (TutorialScreen* screen = Screen()) {
    screen->Clear();
    screen->HideOverlay();
  }
  if (_wasNextMessageShown && _currentTutorialStage &&
      !_userModel.IsTutorialStagePassed(_currentTutorialStage->Id())) {
    // The one stage that renews itself when left unfinished: a fresh one is registered at once.
    // Once passed it is done for good.
    try {
      // Null means the stage does not renew itself. Otherwise the new one takes its place in
      // _stages here, and ClearStage below removes the old one from _allStages.
      if (TutorialStagePtr fresh = _currentTutorialStage->MakeFresh()) {
        std::erase(_stages, _currentTutorialStage);
        _stages.push_back(fresh);
        InitStage(fresh);
      }
    } catch (const std::exception& error) {
      // A failed renewal must not stop the clearing, or the old stage would remain current and its
      // waiters held.
      spdlog::warn("A tutorial stage could not be renewed: {}", error.what());
    }
  }
  _wasNextMessageShown = false;
  if (_currentTutorialStage) ClearStage();
  // This comes back to BlockFieldChanged, which switches the black screen off.
  core::BlockFieldEvent cleared;
  cleared.EventType = BlockType::ClearBlockField;
  _eventAggregator.SendEvent(cleared);
  EnableOkButton(true);
  if (auto* hud = _popupManager.GetPopupByType<level_ui::GameHUDPopup>(core::PopupType::GameHUD)) {
    hud->SetSettingsButtonInteractable(true);
  }
}

void TutorialController::ClearStage() {
  // The local pointer keeps the stage alive to the end of this method, while the member is already
  // empty. Whoever resumes on the release therefore finds no current stage.
  const TutorialStagePtr stage = std::move(_currentTutorialStage);
  _currentTutorialStage.reset();
  stage->Clear();
  // A stage left before its end lets go of whoever waits for it (the slot machine holding a
  // spin's reward, the map's set-up): it will not end now.
  if (const auto& awaiter = stage->Awaiter(); awaiter && awaiter->IsLocked()) awaiter->Release();
  _userModel.GetTutorialProgressData().CurrentTutorialStage = stage->Id();
  EnableOkButton(true);
  // Only the registration goes. The stage remains in _stages, from where ResetTutorialStage can
  // register it again.
  std::erase(_allStages, stage);
}

void TutorialController::MapInit() {
  if (IsSkipped()) return;
  auto* screen = _popupManager.GetPopupByType<TutorialScreen>(core::PopupType::Tutorial);
  // From here on Screen() can answer. If the popup was not found the pointer is null, and the
  // clearing below still takes care of the stage.
  _tutorialScreen = screen;
  if (screen) {
    screen->Init();
    if (_services.Map) screen->SetMapCamera(_services.Map->GetRenderCamera());
  }
  Clear();
}

void TutorialController::ResetTutorialScreen() {
  if (IsSkipped()) return;
  // Clear does not touch the queue, so it is emptied here; otherwise lines of the abandoned stage
  // would appear with the next one.
  _bubbleMessages.clear();
  if (TutorialScreen* screen = Screen()) screen->HideOverlay();
  Clear();
}

void TutorialController::MapShown() {
  // The reset has to come before the event: a stage that starts on MapShownEvent would otherwise
  // be cleared straight away.
  ResetTutorialScreen();
  _eventAggregator.SendEvent(core::MapShownEvent{});
}

void TutorialController::Restarted(core::RestartMessage&) { ResetTutorialScreen(); }

void TutorialController::BlockFieldChanged(core::BlockFieldEvent& event) {
  TutorialScreen* screen = Screen();
  if (!screen) return;
  switch (event.EventType) {
    case BlockType::FieldBlocked:
      // A FieldBlocked event whose flag is false changes nothing; only the two events below lift
      // the black screen.
      if (event.IsBlocked) screen->SetAPBlackScreenActive(true);
      break;
    case BlockType::FieldUnblocked:
    case BlockType::ClearBlockField:
      screen->SetAPBlackScreenActive(false);
      break;
    // This is the request that Highlight sends itself, so the overlay has nothing to do for it.
    case BlockType::MakeBlockField:
      break;
  }
}

}  // namespace tutorial
