/*
 * Builds a hidden full-screen panel and fades it in while a player is missing. Show picks the
 * texts for that player and raises a flag, and Hide lowers it. Neither touches the panel itself:
 * Update moves its alpha towards the flag and rewrites the countdown while the panel is active.
 * The count is worked out afresh from the match clock at each refresh, so nothing is counted down
 * here.
 */
#include "pvp/hud/pvp_disconnection_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/widgets/widgets.h"
#include "engine/composite_format.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/scheduler.h"
#include "level/pvp/pvp_game_data.h"
#include "player_data/time_utils.h"

namespace pvp {
namespace widgets = core::widgets;
namespace {

// Alpha per second: a full fade in takes a third of a second, a full fade out a tenth.
constexpr float kFadeInPerSecond = 3;
constexpr float kFadeOutPerSecond = 10;
constexpr engine::Color kTechnicalWin = engine::Color::FromHex(0x2a8a2e);
constexpr engine::Color kTechnicalLoss = engine::Color::FromHex(0xb0222b);

std::string PvpDisconnectionScreenLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

}  // namespace

PVPDisconnectionScreen::PVPDisconnectionScreen(std::string name, const IPVPMatchClock* clock)
    : Node(std::move(name)), _clock(clock) {
  _panel = &AddChild<engine::Node>("Panel");
  auto& dim = widgets::AddImage(*_panel, "Dim", "ui/panel_inner", {1080, 1920}, true);
  dim.SetColor(widgets::palette::Dimmer);
  // The panel swallows every touch on the board behind it.
  auto& blocker = _panel->AddChild<engine::Button>("Blocker");
  blocker.SetSize({1080, 1920});
  widgets::AddPanel(*_panel, "Card", {860, 520});
  _loadingSpinner = &widgets::AddImage(*_panel, "Spinner", "pvp_hud/spinner", {130, 130});
  _loadingSpinner->SetPosition(glm::vec2(0, -140));
  _disconnectionText =
      &widgets::AddLabel(*_panel, "Message", "", {760, 130}, 46, widgets::LabelStyle::Body);
  _disconnectionText->SetPosition(glm::vec2(0, 10));
  _counterText =
      &widgets::AddLabel(*_panel, "Counter", "", {760, 90}, 50, widgets::LabelStyle::Title);
  _counterText->SetPosition(glm::vec2(0, 150));
  _panel->SetActive(false);
  _panel->SetAlpha(0);
}

// Hides at once, without the fade, and forgets the player, so the next Show is not ignored and
// Update has no count to refresh.
void PVPDisconnectionScreen::Initialize() {
  _isShown = false;
  _disconnectedPlayer.reset();
  _panel->SetAlpha(0);
  _panel->SetActive(false);
}

void PVPDisconnectionScreen::Show(std::shared_ptr<level::PVPPlayerData> player) {
  // A repeated call must not replace the player or restart the rival's wait from a later time.
  if (_isShown) return;
  _isShown = true;
  _disconnectedPlayer = std::move(player);
  // A null player takes the rival's branch; RefreshCounter then leaves the counter's text alone.
  const bool local = _disconnectedPlayer && _disconnectedPlayer->IsLocalPlayer;
  _loadingSpinner->SetActive(local);
  if (local) {
    _counterText->SetOutline(4, kTechnicalLoss);
    _disconnectionText->SetText(PvpDisconnectionScreenLocalized("pvp_connection_lost"));
  } else {
    // Read from the same clock that RefreshCounter measures against, so an offset in the device's
    // time does not shift the count.
    _timeWhenOpponentDisconnected = ServerTime();
    _counterText->SetOutline(4, kTechnicalWin);
    const bool started = _clock && _clock->IsStarted();
    _disconnectionText->SetText(PvpDisconnectionScreenLocalized(
        started ? "pvp_opponent_disconnected" : "pvp_waiting_for_opponent_to_join"));
  }
  RefreshCounter();
}

engine::DateTime PVPDisconnectionScreen::ServerTime() const {
  // Before the stage hands its match over there is no count to keep.
  return _clock ? _clock->ServerTime() : player_data::TimeUtils::CurrentTime();
}

void PVPDisconnectionScreen::Update() {
  const float step = static_cast<float>(engine::kStepSeconds);
  if (_isShown) {
    // An inactive panel would not show its alpha, so it is switched on before the fade begins.
    _panel->SetActive(true);
    _panel->SetAlpha(std::min(1.0f, _panel->Alpha() + kFadeInPerSecond * step));
  } else if (_panel->IsActiveSelf()) {
    _panel->SetAlpha(std::max(0.0f, _panel->Alpha() - kFadeOutPerSecond * step));
    // The clamp above brings alpha to exactly 0, so the panel does go inactive, which also ends
    // the refreshes below.
    if (_panel->Alpha() <= std::numeric_limits<float>::min()) _panel->SetActive(false);
  }
  // Hide keeps the player, so the count goes on during the fade out.
  if (_disconnectedPlayer && _panel->IsActiveInHierarchy()) RefreshCounter();
  if (_loadingSpinner->IsActiveSelf()) {
    _loadingSpinner->SetRotation(_loadingSpinner->Rotation() + 240 * step);
  }
}

void PVPDisconnectionScreen::RefreshCounter() {
  if (!_clock || !_clock->HasGame() || !_disconnectedPlayer) return;
  const bool started = _clock->IsStarted();
  double secondsLeft = 0;
  if (started) {
    const std::optional<double> turn = _clock->TurnSecondsLeft();
    // Without a turn timer the last text stays.
    if (!turn) return;
    // The grace period runs from the moment the turn was submitted. Submitted at 20 s left, with
    // the timer now at 12 and a grace of 30000 ms: 12 + 30 - 20 = 22 s, as 8 s of the 30 have
    // passed. The timer may be negative: at -5 the result is 5 s.
    secondsLeft = *turn + _clock->DisconnectionGracePeriodMs() / 1000.0 -
                  _clock->SecondsLeftWhenSubmittingTurn();
  } else {
    // A timeout of 30000 ms gives a wait of 27 s, counted from the moment Show ran.
    const engine::TimeSpan wait = engine::TimeSpan::FromMilliseconds(
        _clock->OpponentReadyTimeoutMs() - kReadyTimeoutMarginMs);
    secondsLeft = player_data::TimeUtils::TimeLeftToPassDuration(_timeWhenOpponentDisconnected,
                                                                 wait, _clock->ServerTime())
                      .TotalSeconds();
  }
  secondsLeft = std::max(0.0, secondsLeft);
  const bool local = _disconnectedPlayer->IsLocalPlayer;
  // The local player is tested first, so their own loss of connection reads as a technical loss
  // even before the start.
  const std::string_view key = local     ? "pvp_technical_loss_in"
                               : started ? "pvp_technical_win_in"
                                         : "pvp_game_cancelled_in";
  // The cast drops the fraction: 4.9 shows as "4s", and "0s" stays up once the time is over.
  const std::string seconds = std::to_string(static_cast<int>(secondsLeft)) + "s";
  _counterText->SetText(engine::FormatComposite(PvpDisconnectionScreenLocalized(key), {seconds}));
}

}  // namespace pvp
