/*
 * Turns match events from the bus into calls on two player panels and one sliding banner. Init
 * binds the views, subscribes the handlers and starts a polling loop; Deinit unsubscribes and ends
 * that loop by raising a generation number. Notices are queued and shown one at a time, and the
 * result banner waits until the queue has drained. Flags set by the handlers hold the coroutines
 * back: a turn switch in progress keeps a notice on screen, and an extra-move animation delays the
 * move counter.
 */
#include "pvp/hud/pvp_player_ui_presenter.h"

#include <cctype>
#include <cmath>

#include "battle/boosters/booster_rules.h"
#include "battle/loop/game_state.h"
#include "battle/moves/move_events.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "level/constants/audio_constants.h"
#include "level/pvp/pvp_level_model.h"
#include "pvp/engine/pvp_events.h"
#include "pvp/hud/game_hud_slots_popup_pvp.h"
#include "pvp/hud/pvp_player_ui_view.h"

namespace pvp {
namespace {

constexpr int kOutlineWidth = 4;
/// The result banner stands a little lower than the turn notices.
constexpr float kGameOverBannerY = 270;

std::string PvpPlayerUiPresenterLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

// Jumps without a tween and keeps the banner's y. Either node may be null.
void PlaceBanner(const NotificationGroup& group, float x, float alpha) {
  if (group.PvpNotification) {
    group.PvpNotification->SetPosition(glm::vec2(x, group.PvpNotification->Position().y));
  }
  if (group.notificationAlpha) group.notificationAlpha->SetAlpha(alpha);
}

/// Slides the banner's x to `x` while it fades to `alpha`; completes when both are done.
engine::Task<> Slide(engine::Owner& owner, NotificationGroup group, float x, float alpha,
                     double hold) {
  // Without a banner the slide ends at once, with no hold either.
  if (!group.PvpNotification) co_return;
  engine::Sequence slide(*group.PvpNotification);
  // The y is read once here, so the banner moves level at whatever height it has when the slide
  // starts.
  slide.Append(engine::MoveLocalTo(*group.PvpNotification,
                                   glm::vec2(x, group.PvpNotification->Position().y),
                                   PVPPlayerUIPresenter::kSlideSeconds));
  if (group.notificationAlpha) {
    slide.Join(
        engine::FadeTo(*group.notificationAlpha, alpha, PVPPlayerUIPresenter::kSlideSeconds));
  }
  // The hold counts toward completion: a slide of 0.25 s with a hold of 0.5 s keeps the caller
  // waiting 0.75 s.
  if (hold > 0) slide.AppendInterval(hold);
  (void)owner;
  co_await slide.Completion();
}

void Style(const NotificationGroup& group, engine::Color outline, engine::Color banner) {
  if (group.PvpTurnText) group.PvpTurnText->SetOutline(kOutlineWidth, outline);
  if (group.Banner) group.Banner->SetColor(banner);
}

}  // namespace

PVPPlayerUIPresenter::PVPPlayerUIPresenter(level::IPVPGameSource* games) : _games(games) {}

// Binds the presenter to one match. The order matters: Deinit runs first, while _eventAggregator
// still points to the former bus; then flags and pointers are set, then the handlers that use them
// are added, and the message loop starts last.
void PVPPlayerUIPresenter::Init(PVPPlayerUIView& playerUIView, PVPPlayerUIView& opponentUIView,
                                NotificationGroup notification,
                                core::EventAggregator& eventAggregator,
                                level::PVPLevelModel& levelModel, GameHUDSlotsPopupPVP* gameHud,
                                std::vector<PVPRoundCounterItem*> roundCounterItems) {
  Deinit();
  _isWaitingForTurnSwitched = false;
  _isInMessageQueue = false;
  _isGameOver = false;
  _pvpGameFinishedEvent.reset();
  _isInitialized = true;
  _playerUIView = &playerUIView;
  _opponentUIView = &opponentUIView;
  _notifications = notification;
  _eventAggregator = &eventAggregator;
  _levelModel = &levelModel;
  _gameHud = gameHud;
  _roundCounterItems = std::move(roundCounterItems);

  auto& bus = eventAggregator;
  bus.Add(*this, &PVPPlayerUIPresenter::UpdateScoreHud);
  bus.Add(*this, &PVPPlayerUIPresenter::OnActionCountChanged);
  bus.Add(*this, &PVPPlayerUIPresenter::SwitchTurn);
  bus.Add(*this, &PVPPlayerUIPresenter::OnTurnSwitching);
  bus.Add(*this, &PVPPlayerUIPresenter::OnTimerUpdated);
  bus.Add(*this, &PVPPlayerUIPresenter::UpdateScore);
  bus.Add(*this, &PVPPlayerUIPresenter::OnPVPTurnNotificationReceived);
  bus.Add(*this, &PVPPlayerUIPresenter::OnPVPExtraMoveMessageEventReceived);
  bus.Add(*this, &PVPPlayerUIPresenter::OnGameFinished);

  try {
    _playerUIView->SetColor(levelModel.LocalPlayerModel().CaptainColor);
    _opponentUIView->SetColor(levelModel.RemotePlayerModel().CaptainColor);
  } catch (const std::logic_error&) {
    // A match without both players keeps the panels' colours.
  }
  const auto game = _games ? _games->CurrentGameData() : nullptr;
  // A player without a name reads "You" or "Rival".
  const auto name = [](const std::shared_ptr<level::PVPPlayerData>& player, std::string_view key) {
    return player && !player->Profile.DisplayName.empty() ? player->Profile.DisplayName
                                                          : PvpPlayerUiPresenterLocalized(key);
  };
  _playerUIView->UpdatePlayerName(name(game ? game->LocalPlayer : nullptr, "pvp_game_you"));
  _opponentUIView->UpdatePlayerName(name(game ? game->RemotePlayer : nullptr, "pvp_game_rival"));
  const auto url = [](const std::shared_ptr<level::PVPPlayerData>& player) {
    return player ? player->Profile.AvatarUrl : std::string();
  };
  _playerUIView->UpdatePlayerPortrait(url(game ? game->LocalPlayer : nullptr));
  _opponentUIView->UpdatePlayerPortrait(url(game ? game->RemotePlayer : nullptr));
  // A banner that a left match still had on screen goes.
  PlaceBanner(_notifications, kBannerOffscreenX, 0);
  // A first tick made here: its ratio of 1 turns the shared timer parts the positive way and gives
  // the bar a full target before the match sends a tick of its own.
  core::PVPTimerUpdated start;
  start.TimerRatio = 1;
  OnTimerUpdated(start);
  StartMessagesQueue();
}

void PVPPlayerUIPresenter::Deinit() {
  // Does nothing before the first Init, when _eventAggregator is still null, and nothing on a
  // repeated call.
  if (!_isInitialized) return;
  _isInitialized = false;
  // Coroutines compare the generation they started with to this one. The message loop and the
  // result banner therefore stop after their current wait, even if a new Init has set
  // _isInitialized again before they wake.
  ++_loopGeneration;
  auto& bus = *_eventAggregator;
  // Mirrors the Add list in Init, handler for handler; one left out would stay subscribed after
  // the HUD lets go.
  bus.Remove(*this, &PVPPlayerUIPresenter::UpdateScoreHud);
  bus.Remove(*this, &PVPPlayerUIPresenter::OnActionCountChanged);
  bus.Remove(*this, &PVPPlayerUIPresenter::SwitchTurn);
  bus.Remove(*this, &PVPPlayerUIPresenter::OnTurnSwitching);
  bus.Remove(*this, &PVPPlayerUIPresenter::OnTimerUpdated);
  bus.Remove(*this, &PVPPlayerUIPresenter::UpdateScore);
  bus.Remove(*this, &PVPPlayerUIPresenter::OnPVPTurnNotificationReceived);
  bus.Remove(*this, &PVPPlayerUIPresenter::OnPVPExtraMoveMessageEventReceived);
  bus.Remove(*this, &PVPPlayerUIPresenter::OnGameFinished);
}

PVPPlayerUIView* PVPPlayerUIPresenter::ViewOf(
    const std::shared_ptr<level::PVPPlayerData>& player) const {
  // A null player counts as the opponent. The result is null only before the first Init.
  return player && player->IsLocalPlayer ? _playerUIView : _opponentUIView;
}

void PVPPlayerUIPresenter::BlockInput(bool blocked) {
  battle::InputBlockerEvent event;
  event.IsBlocked = blocked;
  _eventAggregator->SendEvent(event);
}

void PVPPlayerUIPresenter::OnTimerUpdated(core::PVPTimerUpdated& event) {
  _playerUIView->UpdateTimerRatio(event.TimerRatio);
  _opponentUIView->UpdateTimerRatio(event.TimerRatio);
  const double left = std::chrono::duration<double>(event.TimeLeft).count();
  // Rounds to the nearest second, with halves going down: 4.3 gives ceil(3.8) = 4, 4.5 gives 4 and
  // 4.6 gives ceil(4.1) = 5. Half a second or less, negative time included, reads 0.
  const int seconds = left <= 0.5 ? 0 : static_cast<int>(std::ceil(left - 0.5));
  const auto game = _games ? _games->CurrentGameData() : nullptr;
  const level::PVPGameConfig config = game ? game->Game.GameConfig : level::PVPGameConfig{};
  // The text is written only within the last TurnTimeLeftInSeconds and once per value; otherwise
  // ticks within one second would start its pulse again and again. With a limit of 5, 7 seconds
  // left stop here and 5 go through.
  if (seconds > config.TurnTimeLeftInSeconds || seconds == timerTextSecondsLastUpdated) return;
  timerTextSecondsLastUpdated = seconds;
  _playerUIView->UpdateTimerTextAlmostOver(seconds, config.TurnImpendingExpirationInSeconds);
  _opponentUIView->UpdateTimerTextAlmostOver(seconds, config.TurnImpendingExpirationInSeconds);
}

void PVPPlayerUIPresenter::OnTurnSwitching(core::PVPTurnSwitchingEvent&) {
  // Set until SwitchTurn or the end of the game; the message loop keeps its banner on screen
  // meanwhile.
  _isWaitingForTurnSwitched = true;
}

void PVPPlayerUIPresenter::SwitchTurn(level::PVPTurnSwitchedEvent& event) {
  _isWaitingForTurnSwitched = false;
  _isLocalPlayerTurn = event.Player && event.Player->IsLocalPlayer;
  // Both panels share one timer, so one glow flashes.
  if (engine::Image* glow = _playerUIView->Shared().TimerGlow) {
    engine::Sequence pulse(*glow);
    pulse.Append(engine::FadeTo(*glow, 1, 0.5)).Append(engine::FadeTo(*glow, 0, 0.5));
  }
  const int round = event.CurrentTurnNumber;
  for (std::size_t i = 0; i < _roundCounterItems.size(); ++i) {
    // Pips count from 1, the vector from 0. In round 2 of 3, pip 1 is marked done, pip 2 is
    // enlarged and pip 3 stays unlit.
    const int pip = static_cast<int>(i) + 1;
    if (pip < round) {
      _roundCounterItems[i]->Inactive();
    } else if (pip == round) {
      _roundCounterItems[i]->Active();
    } else {
      _roundCounterItems[i]->Revert();
    }
  }
  // The player's panel goes first and the rival's last: both write the same shared parts, and the
  // last write stays. SetActiveTurn words those parts from the rival's side, so the reverse order
  // would announce the wrong turn.
  _playerUIView->SetActiveTurn(_isLocalPlayerTurn);
  _opponentUIView->SetActiveTurn(!_isLocalPlayerTurn);
  // A new round refills both panels; the side on turn is then set again below from its own count.
  if (event.IsInitializingRound) {
    _playerUIView->UpdateActionCount(event.MaxActionInTurn);
    _opponentUIView->UpdateActionCount(event.MaxActionInTurn);
  }
  PVPPlayerUIView* onTurn = _isLocalPlayerTurn ? _playerUIView : _opponentUIView;
  PVPPlayerUIView* waiting = _isLocalPlayerTurn ? _opponentUIView : _playerUIView;
  onTurn->DisableActionCountIcons(false);
  // The current action counts from 1 and is still to be spent: with a maximum of 2, action 1
  // leaves 2 moves, action 2 leaves 1 and action 3 leaves 0.
  onTurn->UpdateActionCount(event.MaxActionInTurn - event.CurrentActionInTurn + 1);
  waiting->DisableActionCountIcons(true);
}

void PVPPlayerUIPresenter::OnActionCountChanged(PVPActionCountChanged& event) {
  ApplyActionCount(event.Player, event.CurrentActionInTurn, event.MaxActionInTurn);
}

engine::Task<> PVPPlayerUIPresenter::ApplyActionCount(std::shared_ptr<level::PVPPlayerData> player,
                                                      int current, int max) {
  while (_isWaitingForEndOfExtraMoveAnim) co_await engine::DelayMs(100);
  // Reached only once the extra-move overlay is over, so the counter does not run ahead of it. The
  // player is held by value, since the event may be gone after the wait.
  if (PVPPlayerUIView* view = ViewOf(player)) view->UpdateActionCount(max - current + 1);
}

void PVPPlayerUIPresenter::UpdateScoreHud(PVPScoreCountChanged& event) {
  // Passes the player's running total; the view works out the gain from it.
  if (PVPPlayerUIView* view = ViewOf(event.Player)) view->UpdateScoreToAdd(event.ScoreCount);
}

void PVPPlayerUIPresenter::UpdateScore(battle::GameStateChangedEvent& event) {
  using battle::GameState;
  // Gains move into the total only in these three states. In any other state they stay in the
  // added-score badge.
  if (event.State != GameState::PlayerAction && event.State != GameState::Win &&
      event.State != GameState::Loose) {
    return;
  }
  _playerUIView->UpdateScoreTotal();
  _opponentUIView->UpdateScoreTotal();
}

void PVPPlayerUIPresenter::MoveCounterGlow(int currentActionInTurn, bool enabled) {
  PVPPlayerUIView* view = _isLocalPlayerTurn ? _playerUIView : _opponentUIView;
  // Move 1 lights the first icon, any other number the second.
  if (view) view->MoveCounterGlow(currentActionInTurn == 1 ? 1 : 2, enabled);
}

void PVPPlayerUIPresenter::InactiveAllRoundCounters() {
  for (PVPRoundCounterItem* pip : _roundCounterItems) pip->Inactive();
}

void PVPPlayerUIPresenter::RevertAllRoundCounters() {
  for (PVPRoundCounterItem* pip : _roundCounterItems) pip->Revert();
}

void PVPPlayerUIPresenter::OnPVPTurnNotificationReceived(
    core::PVPTurnNotificationMessageEvent& event) {
  // Only queues the notice; an idle loop finds it at its next pass, about 100 ms later at most.
  _messageQueue.push_back(event);
}

engine::Task<> PVPPlayerUIPresenter::StartMessagesQueue() {
  const int generation = _loopGeneration;
  // A loop of an ended match stops after any wait, before it touches the next match's queue.
  const auto stale = [this, generation] {
    return !_isInitialized || generation != _loopGeneration;
  };
  _messageQueue.clear();
  while (!stale()) {
    if (!_messageQueue.empty()) {
      // Raised before the first wait, so that an OnGameOver arriving during a notice leaves the
      // result to this loop.
      _isInMessageQueue = true;
      BlockInput(true);
      // A copy, because IsLocalEvent is read again after the entry has been popped.
      const core::PVPTurnNotificationMessageEvent notice = _messageQueue.front();
      // Every notice starts at x -2000, stops at 0 and leaves to 2000, so the banner must be put
      // back before each one.
      PlaceBanner(_notifications, -kBannerOffscreenX, 0);
      if (_notifications.FinalRoundText) {
        _notifications.FinalRoundText->SetActive(notice.FinalRoundOfMatch);
      }
      if (_notifications.PvpTurnText) _notifications.PvpTurnText->SetText(notice.Message);
      if (notice.IsTimeUp) {
        Style(_notifications, _notifications.TimeUpOutlineMaterial,
              _notifications.TimeUpBannerColor);
      } else if (notice.IsPlayer1Turn) {
        Style(_notifications, _notifications.PlayerTurnOutlineMaterial,
              _notifications.PlayerBannerColor);
      } else {
        Style(_notifications, _notifications.OpponentTurnOutlineMaterial,
              _notifications.OpponentBannerColor);
      }
      co_await Slide(*this, _notifications, 0, 1, kHoldSeconds);
      if (stale()) co_return;
      // The banner stays up until the turn has switched.
      while (_isWaitingForTurnSwitched) {
        co_await engine::DelayMs(10);
        if (stale()) co_return;
      }
      co_await Slide(*this, _notifications, kBannerOffscreenX, 0, 0);
      if (stale()) co_return;
      // Popped only when the banner has left, so IsTurnNotificationMessageQueueEmpty stays false
      // for as long as a notice shows.
      if (!_messageQueue.empty()) _messageQueue.pop_front();
      // Input is freed after a local event; after any other notice it stays blocked.
      BlockInput(!notice.IsLocalEvent);
    } else {
      _isInMessageQueue = false;
      // Shows the result that OnGameOver put off while notices ran. Clearing the flag first keeps
      // the next pass from showing it again.
      if (_isGameOver && _pvpGameFinishedEvent != PVPMatchOutcome::Cancel) {
        _isGameOver = false;
        ShowGameOverBanner();
      }
    }
    co_await engine::DelayMs(100);
  }
}

void PVPPlayerUIPresenter::OnGameFinished(level::PVPGameFinishedMessagePayload& event) {
  // The cast relies on the enum having the message's numbers. It checks nothing: a number outside
  // 0 to 3 would end with the tie text.
  OnGameOver(static_cast<PVPMatchOutcome>(event.Outcome.OutcomeType), event.IsLocalEvent);
}

void PVPPlayerUIPresenter::OnGameOver(PVPMatchOutcome outcome, bool isLocalEvent) {
  _pvpGameFinishedEvent = outcome;
  _gameFinishedIsLocal = isLocalEvent;
  // Left set, this would keep a notice on screen waiting for a turn switch, and the result behind
  // it.
  _isWaitingForTurnSwitched = false;
  _isGameOver = true;
  // A cancelled game gets no banner. With notices still running, _isGameOver stays set and the
  // message loop shows the result once its queue is empty.
  if (outcome == PVPMatchOutcome::Cancel || _isInMessageQueue) return;
  _isGameOver = false;
  ShowGameOverBanner();
}

engine::Task<> PVPPlayerUIPresenter::ShowGameOverBanner() {
  if (!_pvpGameFinishedEvent || !_notifications.PvpNotification) co_return;
  const PVPMatchOutcome outcome = *_pvpGameFinishedEvent;
  BlockInput(true);
  engine::Node& banner = *_notifications.PvpNotification;
  // The height of the turn notices, restored on every way out below, so that the next notice does
  // not slide at kGameOverBannerY.
  const float rememberedY = banner.Position().y;
  banner.SetPosition(glm::vec2(-kBannerOffscreenX, kGameOverBannerY));
  if (_notifications.notificationAlpha) _notifications.notificationAlpha->SetAlpha(0);
  if (_notifications.FinalRoundText) _notifications.FinalRoundText->SetActive(false);
  if (_notifications.PvpTurnText) _notifications.PvpTurnText->SetActive(true);
  if (_gameHud) _gameHud->PlayAvatarEndResultAnimation(outcome);
  std::string_view key = "pvpendresulttie";
  // A tie shares the colour of a win; only a loss takes the opponent's.
  engine::Color colour = _notifications.PlayerBannerColor;
  if (outcome == PVPMatchOutcome::Win) {
    key = "pvpendresultwin";
  } else if (outcome == PVPMatchOutcome::Loss) {
    key = "pvpendresultlose";
    colour = _notifications.OpponentBannerColor;
  }
  if (_notifications.PvpTurnText)
    _notifications.PvpTurnText->SetText(PvpPlayerUiPresenterLocalized(key));
  Style(_notifications, _notifications.PlayerTurnOutlineMaterial, colour);
  // Left for the next match, the banner keeps its place for the turn notices.
  const int generation = _loopGeneration;
  const auto stale = [this, generation, &banner, rememberedY] {
    if (generation == _loopGeneration) return false;
    banner.SetPosition(glm::vec2(banner.Position().x, rememberedY));
    return true;
  };
  co_await Slide(*this, _notifications, 0, 1, kHoldSeconds);
  if (stale()) co_return;
  co_await engine::DelayMs(1000);
  if (stale()) co_return;
  co_await Slide(*this, _notifications, kBannerOffscreenX, 0, 0);
  if (stale()) co_return;
  // Blocked since the start of the banner, input is freed only if the finishing event was local.
  BlockInput(!_gameFinishedIsLocal);
  co_await engine::DelayMs(100);
  if (stale()) co_return;
  banner.SetPosition(glm::vec2(kBannerOffscreenX, rememberedY));
}

void PVPPlayerUIPresenter::OnPVPExtraMoveMessageEventReceived(PVPExtraMoveMessageEvent& event) {
  PlayExtraMove(event);
}

engine::Task<> PVPPlayerUIPresenter::PlayExtraMove(PVPExtraMoveMessageEvent event) {
  // Holds ApplyActionCount back until the overlay has played.
  _isWaitingForEndOfExtraMoveAnim = true;
  if (_gameHud) {
    std::string text = event.Message;
    // The cast is needed because toupper is undefined for negative values other than EOF, which a
    // plain char can hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Where the figure stood, read now: the board moves on while the text plays.
    std::optional<glm::vec3> centre;
    if (event.CenterMatchTile) centre = battle::BoosterRules::ViewPosition(*event.CenterMatchTile);
    const auto onTurn = _levelModel ? _levelModel->CurrentPlayer() : nullptr;
    // The model's current player decides; the side noted at the last SwitchTurn is only the
    // fallback.
    const bool localTurn = onTurn ? onTurn->IsLocalPlayer : _isLocalPlayerTurn;
    co_await _gameHud->PlayExtraMoveOverlay(text, localTurn,
                                            event.MovesLeftAfterExtraMove == 1 ? 1 : 2, centre);
  }
  MoveCounterGlow(event.MovesLeftAfterExtraMove, true);
  core::AudioManager::PlayAudio(level::AudioConstants::SFX_ExtrGldnWdge,
                                core::AudioPlayMode::Overlay, 1);
  // From here the waiting move counter may update, while the glow stays for one more second.
  _isWaitingForEndOfExtraMoveAnim = false;
  co_await engine::DelayMs(1000);
  MoveCounterGlow(event.MovesLeftAfterExtraMove, false);
}

}  // namespace pvp
