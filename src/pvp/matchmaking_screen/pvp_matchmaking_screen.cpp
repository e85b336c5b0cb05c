/*
 * Shows the search for a rival, from the first request to the start of the match or the way back
 * to the map. Showing the screen starts two coroutines, one polling the server and one moving the
 * timer and dots, while the found game arrives separately as a bus message. Both loops end through
 * one shared flag, _stopTryingToFindOpponent. The counter _search grows at each show and hide, and
 * the polling, waiting and error-timer coroutines give up when they wake to a different number.
 * After a find, the clash plays before the new game is requested and the screen hides.
 */
#include "pvp/matchmaking_screen/pvp_matchmaking_screen.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/events/pvp_events.h"
#include "core/game_mode_utils.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/scheduler.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/constants/audio_constants.h"
#include "level/pvp/pvp_game_data.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "map/world/map_hud.h"
#include "player_data/save/user_model.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/hud/pvp_player_portrait.h"
#include "pvp/matchmaking_screen/pvp_matchmaking_animations.h"
#include "pvp/server/pvp_messaging_observer.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/inventory_service_controller.h"

namespace pvp {
namespace widgets = core::widgets;
namespace {

constexpr glm::vec2 kPvpMatchmakingScreenPanelSize{420, 560};
constexpr float kPvpMatchmakingScreenPanelsY = -180;
// The rival's panel uses the negated value. At 420 wide, the player's panel spans -460 to -40 and
// the rival's 40 to 460, which leaves a gap of 80 in the middle.
constexpr float kPlayerX = -250;
constexpr float kOverlayY = 300;
// Where the overlays wait outside the picture: the backdrop reaches 520 to either side, while an
// overlay 420 wide at 1800 begins at 1590.
constexpr float kOverlayAway = 1800;
constexpr engine::Color kGreen = engine::Color::FromHex(0x6ee05a);
constexpr engine::Color kRed = engine::Color::FromHex(0xff5a4a);
/// The map's avatar frame, a ring on a pin (170 by 200), drawn in its own proportions: the
/// picture (128 of it) shows through the ring, whose centre lies 20 above the frame's.
constexpr float kPvpMatchmakingScreenFrameScale = 1.7f;
constexpr glm::vec2 kPvpMatchmakingScreenFrameSize{170 * kPvpMatchmakingScreenFrameScale,
                                                   200 * kPvpMatchmakingScreenFrameScale};
constexpr glm::vec2 kAvatarSize{128 * kPvpMatchmakingScreenFrameScale,
                                128 * kPvpMatchmakingScreenFrameScale};
constexpr float kAvatarY = -90;
// Puts the ring's centre on the avatar's. The 20 units scale to 34, so the frame's centre lies at
// -90 + 34 = -56, and the ring, 34 above that, at -90 again.
constexpr float kFrameY = kAvatarY + 20 * kPvpMatchmakingScreenFrameScale;
constexpr const char* kRivalAvatar = "pvp/avatar_general";

std::string PvpMatchmakingScreenLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

/// One player's side: the glow, the avatar, the name and the medal marker.
engine::Node& AddPlayerPanel(engine::Node& parent, std::string name, engine::Image*& glow,
                             PVPPlayerPortrait*& avatar, const char* defaultAvatar,
                             player_data::IWebPictures* pictures, engine::Text*& label,
                             engine::Node*& medals, engine::Text*& medalCount) {
  // The parts are handed back through the reference parameters, because the caller keeps them as
  // members and changes them later. The order of adding is the order of layers: the glow comes
  // before the card and is 1.3 times its size, 546 by 728, so that it shows as a rim around it.
  auto& panel = parent.AddChild<engine::Node>(std::move(name));
  panel.SetSize(kPvpMatchmakingScreenPanelSize);
  glow = &widgets::AddImage(panel, "Glow", "effects/glow", kPvpMatchmakingScreenPanelSize * 1.3f);
  // The glow starts fully transparent; ClashAnimation fades it in and out again.
  glow->SetColor(engine::Color::FromHex(0xffe08a, 0));
  widgets::AddCard(panel, "Back", kPvpMatchmakingScreenPanelSize);
  widgets::AddImage(panel, "AvatarFrame", "map/avatar_frame", kPvpMatchmakingScreenFrameSize)
      .SetPosition(glm::vec2(0, kFrameY));
  avatar = &panel.AddChild<PVPPlayerPortrait>("Avatar", kAvatarSize, defaultAvatar,
                                              "map/avatar_frame", pictures);
  avatar->SetPosition(glm::vec2(0, kAvatarY));
  // Under the pin's point.
  label = &widgets::AddLabel(panel, "Name", "", {380, 64}, 46, widgets::LabelStyle::Title);
  label->SetPosition(glm::vec2(0, 150));
  label->SetAutoSize(28, 46);
  auto& marker = widgets::AddImage(panel, "Medals", "ui/counter", {220, 70}, true);
  marker.SetPosition(glm::vec2(0, 228));
  widgets::AddImage(marker, "Icon", "rewards/medal", {70, 70}).SetPosition(glm::vec2(-95, 0));
  medalCount = &widgets::AddLabel(marker, "Count", "0", {150, 56}, 40, widgets::LabelStyle::Number);
  medalCount->SetPosition(glm::vec2(20, 0));
  medals = &marker;
  return panel;
}

}  // namespace

PVPMatchMakingScreen::PVPMatchMakingScreen(core::PopupManager& popups,
                                           PVPMatchMakingServices services)
    : AbstractPopupBase("PVPMatchMakingScreen", popups), _s(services) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  widgets::AddImage(panel, "Backdrop", "ui/panel", {1040, 1800}, true);
  auto& ribbon = widgets::AddRibbon(panel, "Title", "", 700);
  ribbon.SetPosition(glm::vec2(0, -800));
  // The result is null if the ribbon has no text child of that name, which is why OnShow tests
  // _title before using it.
  _title = dynamic_cast<engine::Text*>(ribbon.FindChild("Label"));

  _textGroup = &panel.AddChild<engine::Node>("Texts");
  _statusText =
      &widgets::AddLabel(*_textGroup, "Status", "", {900, 90}, 64, widgets::LabelStyle::Title);
  _statusText->SetPosition(glm::vec2(0, -640));
  _dotsText =
      &widgets::AddLabel(*_textGroup, "Dots", "", {300, 70}, 64, widgets::LabelStyle::Title);
  _dotsText->SetPosition(glm::vec2(0, -570));
  _findingMatch = &_textGroup->AddChild<engine::Node>("FindingMatch");
  _findingMatch->SetPosition(glm::vec2(0, 420));
  widgets::AddLabel(*_findingMatch, "Label",
                    PvpMatchmakingScreenLocalized("pvp_matchmaking_finding_match"), {600, 60}, 44);
  _timerText = &widgets::AddLabel(*_findingMatch, "Timer", "00:00", {300, 70}, 56,
                                  widgets::LabelStyle::Number);
  _timerText->SetPosition(glm::vec2(0, 70));

  engine::Text* playerMedalCount = nullptr;
  _playerPanel = &AddPlayerPanel(panel, "Player", _playerGlow, _playerAvatar, "map/avatar_0",
                                 _s.Pictures, _playerName, _playerMedals, playerMedalCount);
  _playerPanel->SetPosition(glm::vec2(kPlayerX, kPvpMatchmakingScreenPanelsY));
  _opponentPanel =
      &AddPlayerPanel(panel, "Opponent", _opponentGlow, _opponentAvatar, kRivalAvatar, _s.Pictures,
                      _opponentName, _opponentMedalMarker, _opponentMedalCount);
  _opponentPanel->SetPosition(glm::vec2(-kPlayerX, kPvpMatchmakingScreenPanelsY));
  // The shields scroll over the rival's avatar while the search runs.
  _shieldScroller = &_opponentPanel->AddChild<PVPMatchMakingScrollingAnimation>(
      "ShieldScroller", *_opponentAvatar, kAvatarSize);
  _shieldScroller->SetPosition(glm::vec2(0, kAvatarY));

  _versusIcon = &widgets::AddImage(panel, "Versus", "pvp/versus", {240, 240});
  _versusIcon->SetPosition(glm::vec2(0, kPvpMatchmakingScreenPanelsY));
  for (int i = 0; i < 3; ++i) {
    auto& shine = widgets::AddImage(panel, "Shine" + std::to_string(i), "effects/star", {70, 70});
    // Three stars in a shallow arch above the versus sign: x is -90, 0 and 90, y is -350 at the
    // sides and -380 in the middle.
    shine.SetPosition(
        glm::vec2((i - 1) * 90.0f, kPvpMatchmakingScreenPanelsY - 170 + (i == 1 ? -30.0f : 0.0f)));
    _shines.push_back(&shine);
  }
  // The clash's flash where the panels meet: gold, and no larger than the versus sign under it.
  auto& sparks = widgets::AddImage(panel, "Sparks", "effects/spark", {170, 170});
  sparks.SetColor(engine::Color::FromHex(0xffe9a0));
  _sparks = &sparks;
  _sparks->SetPosition(glm::vec2(0, kPvpMatchmakingScreenPanelsY));

  _playerOverlay = &panel.AddChild<PVPClashOverlay>("PlayerOverlay", false);
  _opponentOverlay = &panel.AddChild<PVPClashOverlay>("OpponentOverlay", true);
  _playerOverlay->SetPosition(glm::vec2(-kOverlayAway, kOverlayY));
  _opponentOverlay->SetPosition(glm::vec2(kOverlayAway, kOverlayY));

  _ftueClashScreen = &widgets::AddInset(panel, "FtueClash", {900, 150});
  _ftueClashScreen->SetPosition(glm::vec2(0, 640));
  widgets::AddLabel(*_ftueClashScreen, "Hint",
                    PvpMatchmakingScreenLocalized("pvp_matchmaking_ftue_hint"), {860, 130}, 40);
  _ftueClashScreen->SetActive(false);

  _cancelButton = &widgets::AddButton(panel, "Cancel", widgets::ButtonColor::Red,
                                      PvpMatchmakingScreenLocalized("pvp_cancel"), {380, 130});
  _cancelButton->SetPosition(glm::vec2(0, 760));
}

PVPMatchMakingScreen::~PVPMatchMakingScreen() = default;

// Medals stay hidden until the introduction is complete, and also when there is no introduction
// manager at all.
bool PVPMatchMakingScreen::MedalsShown() const {
  return _s.Ftue && _s.Ftue->CurrentStep() == PVPFtueStep::Complete;
}

// Resets what an earlier showing left behind, then starts the search. The order matters: the
// counter and the stop flag must be set before the two coroutines start, since both read them.
void PVPMatchMakingScreen::OnShow() {
  ++_search;
  _opponentPanel->SetActive(true);
  _pvpGameModel.reset();
  _timeUserEnteredWaitingQueue = engine::Scheduler::Current().Seconds();
  _waitingStatusAnimationCurrentDots = 1;
  _dotsText->SetText("");
  _stopTryingToFindOpponent = false;
  _opponentMedalCount->SetText("0");
  // Registered before the search starts, so that a game created early in it still reaches the
  // handler.
  _s.Bus.Add(*this, &PVPMatchMakingScreen::ReceivedGameCreatedMessage);
  _sparks->SetActive(false);

  if (_title) _title->SetText(PvpMatchmakingScreenLocalized("pvp_matchmaking_title"));
  _statusText->SetText(PvpMatchmakingScreenLocalized("pvp_matchmaking_status_waiting"));
  _statusText->SetColor(engine::Color::White());
  _dotsText->SetActive(true);
  _findingMatch->SetActive(true);
  _cancelButton->SetActive(true);
  // Undoes the fade of DisableCancelBtn, which leaves the button active but transparent. The click
  // handler it cleared is added again further down.
  _cancelButton->SetAlpha(1);
  _playerName->SetText(_s.User.GetSelectedName().value_or(""));
  _playerAvatar->SetDefaultPicture(
      PVPPlayerPortrait::ChosenAvatarSprite(_s.User.GetSelectedAvatarId()));
  _playerAvatar->ShowLocalPlayer(_s.LocalPicture);
  // Undoes the fade of ShowNoRival.
  _opponentPanel->SetAlpha(1);
  _opponentName->SetText(PvpMatchmakingScreenLocalized("pvp_matchmaking_searching_name"));
  // While searching, nobody's picture: the general avatar stands behind the shields.
  _opponentAvatar->ShowPicture("");
  _opponentMedalMarker->SetActive(false);
  _versusIcon->SetActive(false);

  _s.Observer.OnEnteringPVP();
  if (_s.InitializeGameSettings) _s.InitializeGameSettings();
  RunWaitingAnimation(_search);
  TryToFindOpponent(_search);
  _cancelButton->OnClick.Add(*this, &PVPMatchMakingScreen::CancelBtnClicked);
  UpdateLayout();

  _bootOutOfQueue = false;
  _userCanceled = false;
  _error400Running = _error400Fired = false;
  _alreadyMatchedRunning = _alreadyMatchedFired = false;
}

// Without an introduction manager everything stays as it is. The rival's medal marker is only ever
// hidden here, not shown, because during the search there is no rival whose medals it could count;
// the found-game steps turn it on.
void PVPMatchMakingScreen::UpdateLayout() {
  if (!_s.Ftue) return;
  const PVPFtueStep step = _s.Ftue->CurrentStep();
  _ftueClashScreen->SetActive(step != PVPFtueStep::Complete && step != PVPFtueStep::PVPMatchA);
  _playerMedals->SetActive(MedalsShown());
  if (!MedalsShown()) _opponentMedalMarker->SetActive(false);
}

engine::Task<> PVPMatchMakingScreen::RunWaitingAnimation(int search) {
  // The short first delay moves each reading off the edge of a second. The steps fall at about
  // 0.1, 1.1 and 2.1 seconds, which cut down to 0, 1 and 2, so the timer neither skips nor repeats
  // a number through small delays.
  co_await engine::DelayMs(100);
  while (search == _search && !_stopTryingToFindOpponent) {
    DoWaitingAnimations();
    co_await engine::DelayMs(1000);
  }
}

void PVPMatchMakingScreen::DoWaitingAnimations() {
  // The app's own clock, which a windowless run advances as it plays, rather than the local
  // wall clock: the search's one-second steps run on the app's clock, and a windowless run on a
  // sped-up clock would otherwise show a timer that stands nearly still while the search goes on.
  const long seconds =
      static_cast<long>(engine::Scheduler::Current().Seconds() - _timeUserEnteredWaitingQueue);
  // Minutes are not carried into hours: 75 seconds read 01:15, and 3725 seconds read 62:05.
  _timerText->SetText(fmt::format("{:02}:{:02}", seconds / 60, seconds % 60));
  _dotsText->SetText(std::string(_waitingStatusAnimationCurrentDots, '.'));
  ++_waitingStatusAnimationCurrentDots;
  // The count runs from 1 to the maximum and back to 1, so the line never goes empty. With a
  // maximum of 3 it shows one, two, three, then one dot.
  if (_waitingStatusAnimationCurrentDots > _maxNumberOfWaitingDots) {
    _waitingStatusAnimationCurrentDots = 1;
  }
}

// Gives the search a period of grace instead of ending it at the first bad answer. Each of the two
// kinds has its own pair of flags: the running flag keeps repeated answers from starting a second
// timer, and the fired flag allows only one timer of a kind in a showing.
void PVPMatchMakingScreen::StartTimer(bool alreadyMatched) {
  bool& running = alreadyMatched ? _alreadyMatchedRunning : _error400Running;
  bool& fired = alreadyMatched ? _alreadyMatchedFired : _error400Fired;
  if (running || fired) return;
  running = true;
  RunErrorTimer(_search, alreadyMatched ? kErrorAlreadyMatchedMs : kError400Ms, alreadyMatched);
}

engine::Task<> PVPMatchMakingScreen::RunErrorTimer(int search, int milliseconds,
                                                   bool alreadyMatched) {
  co_await engine::DelayMs(milliseconds);
  // A timer from an earlier showing must leave before it touches the flags, or it would clear the
  // running flag of the present showing's timer.
  if (search != _search) co_return;
  (alreadyMatched ? _alreadyMatchedRunning : _error400Running) = false;
  (alreadyMatched ? _alreadyMatchedFired : _error400Fired) = true;
  // The timer only leaves a mark; OnCheckAnswer acts on it when the next answer comes. If the
  // search has ended meanwhile, nothing is marked and the player is not thrown out.
  if (!_stopTryingToFindOpponent) _bootOutOfQueue = true;
}

// Polls until the stop flag is set or the screen is shown or hidden again. Each answer replaces
// _state, so the delay and the session id for the next call come from the latest one.
engine::Task<> PVPMatchMakingScreen::TryToFindOpponent(int search) {
  try {
    StartOpponentShieldScroll();
    _state = co_await _s.Controller.StartMatchMaking("", false);
    // The screen may have been hidden, or even shown again, during the call. The counter is
    // therefore compared after each wait, before anything more is changed.
    if (search != _search) co_return;
    if (_state.StatusCode >= 400 && _state.StatusCode <= 499 && !_error400Running &&
        !_error400Fired) {
      spdlog::error("PVP Matchmaking screen error {}", _state.StatusCode);
      StartTimer(false);
    }
    while (!_stopTryingToFindOpponent && search == _search) {
      spdlog::info("Searching for an opponent...");
      co_await engine::DelayMs(_state.NextMatchCallDelayMs);
      // Checked again after the delay, so that a search cancelled or won in the meantime sends no
      // further request.
      if (search != _search || _userCanceled || _stopTryingToFindOpponent) co_return;
      _state = co_await _s.Controller.CheckMatchMaking(_state.MatchmakingSessionId.value_or(""));
      if (search != _search) co_return;
      OnCheckAnswer(search);
    }
  } catch (const engine::Cancelled&) {
    // A cancelled task is no failure. It is caught ahead of the general handler and passed on, so
    // that it brings up no error popup.
    throw;
  } catch (const std::exception& error) {
    if (search != _search) co_return;
    spdlog::error("Exception while trying to find an opponent in pvp matchmaking: {}",
                  error.what());
    EndMatchmakingSFX(false);
    ErrorPopupAndReturnToPvpScreen();
  }
}

// Handles one polling answer. A 4xx status does not end the search by itself but starts the grace
// timer, and polling goes on; only when that timer has run out does a later answer lead to
// BootOutOfQueue.
void PVPMatchMakingScreen::OnCheckAnswer(int search) {
  (void)search;
  if (_state.StatusCode >= 400 && _state.StatusCode <= 499 && !_error400Running &&
      !_error400Fired) {
    spdlog::error("PVP Matchmaking screen error {}", _state.StatusCode);
    StartTimer(false);
  }
  if (_bootOutOfQueue) BootOutOfQueue();
  switch (_state.MatchingStatus) {
    case MatchingStatus::NO_MATCHING_OPPONENTS:
      spdlog::info("No opponent found!");
      ShowNoRival();
      break;
    case MatchingStatus::ALREADY_MATCHED:
      // From here the player can no longer leave by the button, since a match already exists. The
      // timer bounds the wait for its message: if none stops the search in time, the player is
      // sent out of the queue.
      if (!_cancelBtnDisabled) DisableCancelBtn();
      StartTimer(true);
      break;
    case MatchingStatus::PENDING:
    // Even a found rival changes nothing here. The search ends when ReceivedGameCreatedMessage
    // gets the game itself, and until then polling goes on.
    case MatchingStatus::OPPONENT_FOUND:
      break;
  }
}

engine::Task<> PVPMatchMakingScreen::ShowNoRival() {
  // Comes first because it sets the stop flag: the polling loop would otherwise keep asking during
  // the delay below.
  CancelMatch();
  engine::FadeTo(*_opponentPanel, 0, 0.4);
  ChangeStatusInformation("pvp_matchmaking_no_rival_found", kRed);
  co_await engine::DelayMs(animationDelay2Secs);
  EndMatchmakingSFX(false);
  ReturnToPVPScreen();
}

void PVPMatchMakingScreen::CancelBtnClicked() {
  // Must come before the return, because OnHide clears the observer only while the stop flag is
  // still unset.
  CancelMatch();
  ReturnToPVPScreen();
}

void PVPMatchMakingScreen::CancelMatch() {
  _stopTryingToFindOpponent = true;
  _userCanceled = true;
  // An exception caught here is only logged, so that the player can leave the screen even when the
  // cancel call fails.
  try {
    _s.Controller.CancelMatchMaking();
  } catch (const std::exception& error) {
    spdlog::error("Exception when trying to cancel pvp matchmaking: {}", error.what());
  }
}

void PVPMatchMakingScreen::ReturnToPVPScreen() {
  Hide();
  core::GameModeUtils::ShowPVPMainScreen = false;
  Popups().ShowPopupByTypeAndArgs(core::PopupType::MapHUD, map::MapHudState::PVP);
}

// The search screen stays open beneath the popup and hides only when the player confirms.
void PVPMatchMakingScreen::ErrorPopupAndReturnToPvpScreen() {
  core::SimplePopupArgs args;
  args.MessageText = PvpMatchmakingScreenLocalized("genericError");
  args.IsOneButtonPopup = true;
  args.ConfirmAction = [this] { ReturnToPVPScreen(); };
  Popups().ShowPopupByTypeAndArgs(core::PopupType::Simple, args);
}

void PVPMatchMakingScreen::BootOutOfQueue() {
  spdlog::warn("BootOutOfQueue");
  _stopTryingToFindOpponent = true;
  EndMatchmakingSFX(false);
  ErrorPopupAndReturnToPvpScreen();
}

void PVPMatchMakingScreen::StartOpponentShieldScroll() {
  _opponentMedalMarker->SetActive(false);
  _versusIcon->SetActive(false);
  for (engine::Node* shine : _shines) shine->SetActive(false);
  _shieldScroller->StartShieldScrollingAnimation();
  StartMatchingSFX();
}

void PVPMatchMakingScreen::EndOpponentShieldScroll() {
  _opponentMedalMarker->SetActive(MedalsShown());
  _versusIcon->SetActive(true);
  _shieldScroller->StopShieldScrollingAnimation();
  engine::PunchScale(*_playerPanel, {0.2f, 0.2f}, 0.5, 10, 1);
  engine::PunchScale(*_opponentPanel, {0.2f, 0.2f}, 0.5, 10, 1);
  // The stars appear only after the versus sign has finished its punch. Its negative strength
  // makes it shrink first, against the panels, which grow.
  engine::PunchScale(*_versusIcon, {-0.2f, -0.2f}, 0.5, 10, 1).OnComplete([this] {
    for (engine::Node* shine : _shines) shine->SetActive(true);
  });
}

// Used for both outcomes. The cancel button goes too, so that a click during the closing animation
// cannot start a second way out.
void PVPMatchMakingScreen::ChangeStatusInformation(const std::string& key, engine::Color color) {
  if (!_cancelBtnDisabled) DisableCancelBtn();
  _dotsText->SetActive(false);
  _findingMatch->SetActive(false);
  engine::PunchScale(*_statusText, {0.2f, 0.2f}, 0.5, 10, 1);
  _statusText->SetText(PvpMatchmakingScreenLocalized(key));
  _statusText->SetColor(color);
}

void PVPMatchMakingScreen::DisableCancelBtn() {
  // The handler is removed at once, because the button stays active during the 0.4 seconds it
  // takes to fade.
  _cancelButton->OnClick.Clear();
  engine::FadeTo(*_cancelButton, 0, 0.4);
  _cancelBtnDisabled = true;
}

// Accepts one game in a showing: a message is ignored once a model is held, when the game is in
// any status but Created, or when it has no remote player yet. An ignored message leaves the
// handler registered, so a later, complete one can still count.
void PVPMatchMakingScreen::ReceivedGameCreatedMessage(level::PVPGameModel& model) {
  if (_pvpGameModel || model.GameState.Status != level::GameStatus::Created ||
      !model.RemotePlayer) {
    return;
  }
  _stopTryingToFindOpponent = true;
  EndMatchmakingSFX(true);
  _s.Bus.Remove(*this, &PVPMatchMakingScreen::ReceivedGameCreatedMessage);
  spdlog::info("Opponent found!!");
  _pvpGameModel = _s.Observer.CurrentGameData();
  // Without a game from the observer, the event's model is copied. The animation reads it over
  // several waits, long after this handler and its reference are gone.
  if (!_pvpGameModel) _pvpGameModel = std::make_shared<level::PVPGameModel>(model);
  PlayFoundGame();
}

// Runs the end of the search in order: reveal, pause, clash, pause, then the request for the new
// game. The screen hides last, so the animation is not cut short.
engine::Task<> PVPMatchMakingScreen::PlayFoundGame() {
  EndOpponentShieldScroll();
  ChangeStatusInformation("pvp_matchmaking_rival_found", kGreen);
  SetupOpponentFoundInfo();
  co_await engine::DelayMs(animationDelay2Secs);
  co_await ClashAnimation();
  co_await engine::DelayMs(animationDelay2Secs);
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddPVPGameStarted(_pvpGameModel->Game.GameId);
  }
  _s.Bus.SendEvent(core::PVPNewGameRequestedEvent{});
  Hide();
}

void PVPMatchMakingScreen::SetupOpponentFoundInfo() {
  const auto& rival = *_pvpGameModel->RemotePlayer;
  _opponentMedalMarker->SetActive(MedalsShown());
  _opponentMedalCount->SetText(std::to_string(rival.MedalCount()));
  // A rival without a name reads "Rival", as the match's HUD calls it, not a blank.
  _opponentName->SetText(rival.Profile.DisplayName.empty()
                             ? PvpMatchmakingScreenLocalized("pvp_game_rival")
                             : rival.Profile.DisplayName);
  _opponentAvatar->ShowPicture(rival.Profile.AvatarUrl);
}

engine::Task<> PVPMatchMakingScreen::ClashAnimation() {
  // The resting places are read before anything moves, so that the last step can bring both panels
  // back to them.
  const float playerX = _playerPanel->Position().x;
  const float opponentX = _opponentPanel->Position().x;
  if (_pvpGameModel->LocalPlayer) {
    _playerOverlay->Setup(*_pvpGameModel->LocalPlayer, _s.Units, _s.Boosters);
  }
  _opponentOverlay->Setup(*_pvpGameModel->RemotePlayer, _s.Units, _s.Boosters);
  UpdateLayout();
  engine::FadeTo(*_textGroup, 0, animTime);
  core::AudioManager::PlayAudio(level::AudioConstants::movement_1);

  // Moves the panels as mirror images: moveBoth(370, ...) sends the player to -370 and the rival
  // to 370.
  auto moveBoth = [this](float x, double seconds) {
    engine::Sequence both(*this);
    both.Append(engine::MoveLocalTo(*_playerPanel, {-x, kPvpMatchmakingScreenPanelsY}, seconds));
    both.Join(engine::MoveLocalTo(*_opponentPanel, {x, kPvpMatchmakingScreenPanelsY}, seconds));
    return both;
  };
  auto glows = [this](float alpha) {
    engine::Sequence both(*this);
    both.Append(engine::FadeColorTo(*_playerGlow, alpha, 0.2));
    both.Join(engine::FadeColorTo(*_opponentGlow, alpha, 0.2));
    return both;
  };
  // A blow in three steps: stretched more in height than in width, then even at 1.63, then back to
  // normal size. It lasts 0.066 + 0.066 + 0.166 = 0.298 seconds.
  engine::Sequence pulse(*this);
  for (auto [scale, seconds] :
       {std::pair{glm::vec2(1.58f, 2.03f), 0.066}, std::pair{glm::vec2(1.63f, 1.63f), 0.066},
        std::pair{glm::vec2(1, 1), 0.166}}) {
    pulse.Append(engine::ScaleTo(*_playerPanel, scale, seconds));
    pulse.Join(engine::ScaleTo(*_opponentPanel, scale, seconds));
  }

  engine::Sequence clash(*this);
  // The panels first draw back from 250 to 370, then rush in to 165. Being 420 wide, each then
  // reaches 45 past the middle, so they overlap and seem to collide.
  clash.Append(moveBoth(370, 0.133));
  clash.Append(moveBoth(165, 0.133));
  clash.Join(glows(1));
  // Each overlay comes to rest under its own player's panel.
  clash.Join(engine::MoveLocalTo(*_playerOverlay, {kPlayerX, kOverlayY}, animTime));
  clash.Join(engine::MoveLocalTo(*_opponentOverlay, {-kPlayerX, kOverlayY}, animTime));
  clash.AppendCallback([this] { _sparks->SetActive(true); });
  clash.Append(moveBoth(350, 0.233));
  clash.Append(engine::MoveLocalTo(*_playerPanel, {playerX, kPvpMatchmakingScreenPanelsY}, 0.233));
  clash.Join(
      engine::MoveLocalTo(*_opponentPanel, {opponentX, kPvpMatchmakingScreenPanelsY}, 0.233));
  clash.AppendInterval(0.5);
  clash.Append(glows(0));
  // Placed by time rather than appended: 0.133 + 0.133 = 0.266 is the moment the panels reach 165,
  // so the blow starts on contact and runs alongside the later moves.
  clash.Insert(0.266, pulse);
  // Holds the caller until the whole sequence has played, and keeps the local sequences alive
  // until then.
  co_await clash.Completion();
}

void PVPMatchMakingScreen::StartMatchingSFX() {
  // Stopped before it starts, so that starting twice does not lay two loops over each other.
  core::AudioManager::StopAudio(level::AudioConstants::rotation_loop, core::PlaybackType::Sound);
  core::AudioManager::PlayAudioLoop(level::AudioConstants::rotation_loop, true, false,
                                    core::PlaybackType::Sound);
}

// Either way the loop stops before the closing sound. Only success silences the music as well.
void PVPMatchMakingScreen::EndMatchmakingSFX(bool success) {
  core::AudioManager::StopAudio(level::AudioConstants::rotation_loop, core::PlaybackType::Sound);
  if (success) {
    core::AudioManager::PlayAudio(level::AudioConstants::positive_rotation_end_1);
    core::AudioManager::StopAll(core::PlaybackType::Music);
  } else {
    core::AudioManager::PlayAudio(level::AudioConstants::negative_rotation_end_1);
  }
}

void PVPMatchMakingScreen::OnHide() {
  // The observer is cleared only when the screen closes in the middle of a search. After a find or
  // a cancel the flag is already set, and the observer is left alone; for a find, it may hold the
  // game about to be played.
  if (!_stopTryingToFindOpponent) {
    _s.Observer.OnClear();
    _stopTryingToFindOpponent = true;
  }
  // The search of this showing ends here, whatever it waits for.
  ++_search;
  _bootOutOfQueue = false;
  // Reset so that the next showing can disable its button again; left set, DisableCancelBtn would
  // be skipped.
  _cancelBtnDisabled = false;
  _error400Running = _alreadyMatchedRunning = false;
  // The clash leaves the texts faded out and the overlays in the middle, so both go back to their
  // starting state for the next showing.
  _textGroup->SetAlpha(1);
  _playerOverlay->SetPosition(glm::vec2(-kOverlayAway, kOverlayY));
  _opponentOverlay->SetPosition(glm::vec2(kOverlayAway, kOverlayY));
  _sparks->SetActive(false);
  _cancelButton->OnClick.Clear();
  // Covers the ways out without a found game, where the handler has not removed itself.
  _s.Bus.Remove(*this, &PVPMatchMakingScreen::ReceivedGameCreatedMessage);
  core::AudioManager::StopAudio(level::AudioConstants::rotation_loop, core::PlaybackType::Sound);
}

void PVPMatchMakingScreen::OnDestroy() {
  // Makes the loops end at their next check, set before the base class does its own part.
  _stopTryingToFindOpponent = true;
  AbstractPopupBase::OnDestroy();
}

}  // namespace pvp
