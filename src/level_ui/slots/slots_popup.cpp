/*
 * Draws the level-start slot machine: it turns what the controller decides into reels, texts,
 * particles and flying icons, and hands the player's taps back to it. One state object at a time
 * drives the flow; SetNewState swaps it and Update ticks it. A spin's result arrives through
 * SetWinSlot together with a callback, which runs once: in OnWheelStop when the reels rest, or in
 * OnSlotsClosed if the machine closes first. The constructor builds the nodes a single time, and
 * OnShow resets them for each showing. The flags _isSpinning and _isStopping decide what a tap
 * means, while _isClosing and _closeGeneration keep a normal and a forced close from both cleaning
 * up.
 */
#include "level_ui/slots/slots_popup.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/composite_format.h"
#include "engine/draw/image.h"
#include "engine/effects/particles.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/ui/button.h"
#include "level/boosters/booster_item.h"
#include "level/constants/audio_constants.h"
#include "level/elements/board_services.h"
#include "level/elements/enum_names.h"
#include "level/missions/mission.h"
#include "level/missions/missions_data.h"
#include "level/model/level_model.h"
#include "level_ui/boosters/booster_holder_view.h"
#include "level_ui/slots/game_hud_slots_popup.h"
#include "level_ui/slots/slot_reward_emitter.h"
#include "level_ui/slots/slot_states.h"
#include "level_ui/slots/slots_controller.h"
#include "player_data/save/user_model.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;
using level::ReelElement;

/// The machine, in reference pixels about the screen's centre. It stands below the level HUD's
/// avatar and currency row, which stay in sight over the board while it plays (its wins fly to
/// the coin counter), and below the sign of the rows to come under that row's right end; the
/// booster bar stays clear under it.
constexpr glm::vec2 kMachinePosition{0, 125};
constexpr glm::vec2 kMachineSize{980, 1180};
// Positions from here to the multiplier's are relative to the machine's centre. Y grows downwards,
// so the reels at -150 stand above the centre and the button at 380 below it.
constexpr float kReelsY = -150;
constexpr float kReelSpacing = 262;
// At a spacing of 262, a window 236 wide leaves a gap of 26 between neighbouring reels; a wider
// window needs a wider spacing.
constexpr glm::vec2 kReelWindow{236, 470};
constexpr float kLastWinY = 210;
constexpr float kPlayButtonY = 380;
constexpr glm::vec2 kPlayButtonSize{520, 170};
/// The spin's kind (video, energy or coins) marks the button's left end, low enough to stay clear
/// of the last win's box above it.
constexpr glm::vec2 kSpinBadgeAt{-kPlayButtonSize.x / 2 + 10, -kPlayButtonSize.y / 2 + 35};
constexpr float kSpinsLeftY = 500;
constexpr glm::vec2 kMultiplierPosition{330, -520};
// The goals card slides down over the HUD's top bar, right of its slots button: on the score and
// goals it repeats, clear of the slots button that closes the machine and of the currency row.
constexpr glm::vec2 kMissionSize{600, 250};
constexpr float kMissionAcross = 225;
// The card rests at the more negative y, above the place it slides down to.
constexpr float kMissionUp = -1250;
constexpr float kMissionDown = -830;
// Added to the machine's resting y when it closes: 125 + 1400 puts its centre at 1525. OnShow has
// to undo this.
constexpr double kCloseDrop = 1400;
constexpr int kBigBurst = 60;
constexpr int kSmallBurst = 24;

// Looks the text up at the moment of the call; a label keeps what it was given until someone sets
// it again.
std::string SlotsPopupLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

std::string Formatted(std::string_view key, int value) {
  return engine::Localization::Current().Format(key, {value});
}

/// The symbol pictures of the machine (the booster symbols show the booster's own picture).
std::vector<SlotDataElement> SymbolTable() {
  // The order of the rows matters to GetImages, which returns pictures in this order. The three
  // boosters share one picture, as do the two jackpots.
  return {
      {ReelElement::Coin, "slots/symbol_coin"},
      {ReelElement::Energy, "slots/symbol_energy"},
      {ReelElement::Move, "slots/symbol_moves"},
      {ReelElement::LeaderGangBooster, "slots/symbol_booster"},
      {ReelElement::ArrowRainBooster, "slots/symbol_booster"},
      {ReelElement::ChainLightningBooster, "slots/symbol_booster"},
      {ReelElement::Jackpot, "slots/symbol_jackpot"},
      {ReelElement::Wild, "slots/symbol_wild"},
      {ReelElement::TutorialJackpot, "slots/symbol_jackpot"},
  };
}

// A one-shot spray that waits for Play. Speeds run from half of `speed` up to it, so 900 gives 450
// to 900.
engine::ParticleSettings Burst(int count, std::string sprite, float speed) {
  engine::ParticleSettings burst;
  burst.Looping = false;
  burst.PlayOnAwake = false;
  burst.Duration = 0.3;
  // With no steady rate, the particles come solely from the burst of `count` at time 0.
  burst.Rate = 0;
  burst.Bursts = {{0.0, count}};
  burst.Lifetime = {0.6f, 1.0f};
  burst.Speed = {speed * 0.5f, speed};
  burst.Direction = -90;
  burst.Spread = 120;
  // The positive y pulls the icons back down the screen after they fly out.
  burst.Gravity = {0, 1400};
  burst.StartSize = {40, 70};
  burst.StartRotation = {0, 360};
  burst.AngularVelocity = {-240, 240};
  burst.Sprite = std::move(sprite);
  // Icons stay opaque for the first 80% of their life and fade out over the rest, so they don't
  // vanish abruptly.
  burst.ColorOverLife = {{0, engine::Color::White()},
                         {0.8f, engine::Color::White()},
                         {1, engine::Color::White().WithAlpha(0)}};
  return burst;
}

// Unlike Burst, this one loops: once played it goes on until it is stopped.
engine::ParticleSettings Sparkle(float rate, glm::vec2 box) {
  engine::ParticleSettings sparkle;
  sparkle.Looping = true;
  sparkle.PlayOnAwake = false;
  sparkle.Rate = rate;
  sparkle.Lifetime = {0.4f, 0.8f};
  sparkle.Speed = {20, 80};
  sparkle.Spread = 360;
  sparkle.EmitShape = engine::ParticleSettings::Shape::Box;
  sparkle.BoxSize = box;
  sparkle.StartSize = {22, 44};
  sparkle.Sprite = "slots/spark";
  sparkle.ColorOverLife = {{0, engine::Color::White().WithAlpha(0)},
                           {0.3f, engine::Color::White()},
                           {1, engine::Color::White().WithAlpha(0)}};
  return sparkle;
}

/// The icon of a reward kind when the reward pictures have none for it.
std::string FallbackSprite(level::RewardDataEntityType kind) {
  switch (kind) {
    case level::RewardDataEntityType::EnergyReward:
      return "ui/icons/energy";
    case level::RewardDataEntityType::MovesReward:
      return "slots/symbol_moves";
    case level::RewardDataEntityType::StarsReward:
      return "ui/icons/star";
    case level::RewardDataEntityType::ColorBombReward:
      return "boosters/color_bomb";
    case level::RewardDataEntityType::BoosterReward:
      return "slots/symbol_booster";
    // Coins land here on purpose, along with any kind that has no case above.
    default:
      return "ui/icons/coin";
  }
}

// Turns (time, value) pairs into keys in the order given, each marked linear.
SlotCurve Curve(std::initializer_list<std::pair<double, float>> keys) {
  SlotCurve curve;
  for (const auto& [time, value] : keys) curve.push_back({time, {value}, engine::Ease::Linear});
  return curve;
}

}  // namespace

// --- the sliding goals -------------------------------------------------------------------------

ShowPopup::ShowPopup(std::string name, glm::vec2 size, float across, float upPosition,
                     float downPosition)
    : Node(std::move(name)), _across(across), _upPosition(upPosition), _downPosition(downPosition) {
  // The node itself does the moving, while this child panel is what gets switched on and off;
  // until the first slide the node waits at the upper position with the panel hidden.
  _popup = &widgets::AddPanel(*this, "Popup", size);
  SetPosition(glm::vec2(_across, _upPosition));
  _popup->SetActive(false);
}

// Slides the panel down, holds it for `duration` and slides it back, so the whole run lasts
// `duration` plus two times kSlideSeconds.
void ShowPopup::StartShowPopup(float duration) {
  // Read before the panel is switched on, because the last callback puts back the state found
  // here.
  const bool wasActive = _popup->IsActiveSelf();
  _popup->SetActive(true);
  // A slide still running would move the same node as the new one, so it is ended first and the
  // node is put back at the top.
  if (_sequence.IsValid()) _sequence.Kill();
  SetPosition(glm::vec2(_across, _upPosition));
  engine::Sequence sequence(*this);
  sequence.Append(engine::MoveLocalTo(*this, glm::vec2(_across, _downPosition), kSlideSeconds));
  sequence.AppendInterval(duration);
  sequence.Append(engine::MoveLocalTo(*this, glm::vec2(_across, _upPosition), kSlideSeconds));
  sequence.AppendCallback([this, wasActive] { _popup->SetActive(wasActive); });
  // The handle is kept so that the next call can end this run.
  _sequence = sequence;
}

// --- the machine -------------------------------------------------------------------------------

SlotsPopup::SlotsPopup(core::PopupManager& popups, core::EventAggregator& bus,
                       SlotsController& rules, player_data::UserModel* user)
    : AbstractPopupBase("SlotsPopup", popups), _bus(bus), _rules(rules), _user(user) {
  // Only the list is filled here. SymbolSprite reads DataElementsDictionary, which stays empty
  // until the first UpdateReels.
  DataElements = SymbolTable();
  _reelSettings.speedCurveStart = Curve({{0.0, 0.15f}, {1.0, 1.0f}});
  // Never 0 at the end: a slow break must always reach its stop.
  _reelSettings.speedCurveFinish = Curve({{0.0, 0.12f}, {0.3, 0.35f}, {1.0, 1.0f}});
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  BuildMachine(panel);
}

SlotsPopup::~SlotsPopup() {
  // The states' waits touch the popup as they unwind.
  if (_state) _state->EndOwned();
  // Replaced states are merely parked by SetNewState, so their waits can still be pending as well.
  for (auto& retired : _retired) retired->EndOwned();
}

// Creates the machine's nodes and keeps plain pointers to those that change later. The other
// methods use these pointers without a null check, so a node they touch has to be created here.
void SlotsPopup::BuildMachine(engine::Node& panel) {
  _machine = &panel.AddChild<engine::Node>("Machine");
  _machine->SetPosition(kMachinePosition);
  widgets::AddImage(*_machine, "Body", "slots/machine", kMachineSize, true);
  _lights = &widgets::AddImage(*_machine, "Lights", "slots/lights", {kMachineSize.x - 40, 180});
  _lights->SetPosition(glm::vec2(0, -kMachineSize.y / 2 + 110));
  auto& title = widgets::AddLabel(*_machine, "Title", SlotsPopupLocalized("slots_title"),
                                  {640, 110}, 84, widgets::LabelStyle::Title);
  title.SetPosition(glm::vec2(0, -kMachineSize.y / 2 + 110));

  widgets::AddImage(*_machine, "ReelsBack", "slots/reels_back",
                    {kReelSpacing * 3 + 40, kReelWindow.y + 60}, true)
      .SetPosition(glm::vec2(0, kReelsY));
  for (int i = 0; i < 3; ++i) {
    auto& reel =
        _machine->AddChild<ReelComponent>("Reel" + std::to_string(i), *this, i, kReelWindow);
    // Indexes 0, 1 and 2 give x = -262, 0 and 262, which centres the row on the machine.
    reel.SetPosition(glm::vec2(kReelSpacing * static_cast<float>(i - 1), kReelsY));
    _reels.push_back(&reel);
  }
  for (int side : {-1, 1}) {
    auto& arrow = widgets::AddImage(*_machine, side < 0 ? "PaylineLeft" : "PaylineRight",
                                    "slots/payline", {70, 90});
    // The reels' outer half spacing plus 40 puts the arrows at x = -433 and 433.
    arrow.SetPosition(glm::vec2(side * (kReelSpacing * 1.5f + 40), kReelsY));
    // One picture serves both sides; the right one is mirrored.
    arrow.SetFlip(side > 0, false);
  }
  _hyperSpinParticle = &_machine->AddChild<engine::ParticleSystem>(
      "HyperSpin", Sparkle(70, {kReelWindow.x, kReelWindow.y}));
  // This x is that of the reel with index 2, so the sparkle covers the last reel; its box has the
  // size of the reel's window.
  _hyperSpinParticle->SetPosition(glm::vec2(kReelSpacing, kReelsY));
  _startGlow =
      &_machine->AddChild<engine::ParticleSystem>("StartGlow", Burst(30, "slots/spark", 700));
  _startGlow->SetPosition(glm::vec2(0, kReelsY));

  ResultText = &widgets::AddLabel(*_machine, "Result", "", {600, 60}, 44);
  ResultText->SetActive(false);

  // The last win: its icon and count.
  auto& lastWin = widgets::AddInset(*_machine, "LastWin", {560, 120});
  lastWin.SetPosition(glm::vec2(0, kLastWinY));
  widgets::AddLabel(lastWin, "Caption", SlotsPopupLocalized("slots_last_win"), {230, 70}, 40)
      .SetPosition(glm::vec2(-140, 0));
  _lastWinImage = &widgets::AddImage(lastWin, "Icon", "slots/symbol_coin", {96, 96});
  _lastWinImage->SetPosition(glm::vec2(50, 0));
  _lastWinCount =
      &widgets::AddLabel(lastWin, "Count", "", {170, 80}, 56, widgets::LabelStyle::Number);
  _lastWinCount->SetPosition(glm::vec2(180, 0));

  _multiplierContainer = &widgets::AddImage(*_machine, "Multiplier", "slots/badge", {300, 120});
  _multiplierContainer->SetPosition(kMultiplierPosition);
  _multiplierCount = &widgets::AddLabel(*_multiplierContainer, "Count", "", {260, 80}, 48,
                                        widgets::LabelStyle::Title);
  // Hidden until SetRewardMultiplier is given a value above 1.
  _multiplierContainer->SetActive(false);

  playButton = &widgets::AddButton(*_machine, "SpinButton", widgets::ButtonColor::Green, "",
                                   kPlayButtonSize);
  playButton->SetPosition(glm::vec2(0, kPlayButtonY));
  // The button is made without a caption; UpdateSpinsUI and OnWheelStarted write it through this
  // label.
  _spinButtonText = widgets::ButtonLabel(*playButton);
  // Every tap is passed on as this event, at rest as well as during a spin. OnClicked reacts only
  // to those made during a spin.
  playButton->OnClick.Add(*this, [this] { OnSpinButtonClicked.Invoke(); });
  // The three badges share one spot, so no more than one may be visible; UpdateSpinsUI sets them
  // together for that reason.
  _avImage = &widgets::AddImage(*playButton, "VideoBadge", "ui/icons/video", {96, 96});
  _avImage->SetPosition(kSpinBadgeAt);
  _energyImage = &widgets::AddImage(*playButton, "EnergyBadge", "ui/icons/energy", {96, 96});
  _energyImage->SetPosition(kSpinBadgeAt);
  _coinImage = &widgets::AddImage(*playButton, "CoinBadge", "ui/icons/coin", {96, 96});
  _coinImage->SetPosition(kSpinBadgeAt);

  _spinsLeftText =
      &widgets::AddLabel(*_machine, "SpinsLeft", "", {520, 70}, 44, widgets::LabelStyle::Title);
  _spinsLeftText->SetPosition(glm::vec2(0, kSpinsLeftY));
  _extraSpinsEnergyIcon = &widgets::AddImage(*_machine, "PriceEnergy", "ui/icons/energy", {64, 64});
  // Just a starting place: PlaceSpinPriceIcons moves both price icons to the end of the text.
  _extraSpinsEnergyIcon->SetPosition(glm::vec2(230, kSpinsLeftY));
  _extraSpinsCoinIcon = &widgets::AddImage(*_machine, "PriceCoin", "ui/icons/coin", {64, 64});
  _extraSpinsCoinIcon->SetPosition(glm::vec2(230, kSpinsLeftY));

  _smallRewardParticle = &_machine->AddChild<engine::ParticleSystem>(
      "SmallReward", Burst(kSmallBurst, "ui/icons/coin", 900));
  _smallRewardParticle->SetPosition(glm::vec2(0, kReelsY));
  _bigRewardParticle = &_machine->AddChild<engine::ParticleSystem>(
      "BigReward", Burst(kBigBurst, "ui/icons/coin", 1300));
  _bigRewardParticle->SetPosition(glm::vec2(0, kReelsY));

  _rewardEmitter = &_machine->AddChild<SlotRewardEmitter>("RewardEmitter");
  // The flights of won items start from this node's world position, the middle of the reels.
  _rewardEmitter->SetPosition(glm::vec2(0, kReelsY));

  // A child of the panel and not of the machine, so it stays in place when the machine shakes or
  // drops.
  _missionInfo = &panel.AddChild<ShowPopup>("MissionInfo", kMissionSize, kMissionAcross, kMissionUp,
                                            kMissionDown);

  // The developer tools' panel is never shown to players.
  CheatMenu = &panel.AddChild<engine::Node>("CheatMenu");
  CheatMenu->SetActive(false);
}

// Keeps the HUD after the first successful lookup and asks again as long as there is none. Callers
// have to cope with null.
GameHUDSlotsPopup* SlotsPopup::GameHudPopup() {
  if (!_gameHudPopup)
    _gameHudPopup = Popups().GetPopupByType<GameHUDSlotsPopup>(core::PopupType::GameHUD);
  return _gameHudPopup;
}

void SlotsPopup::OnShow(const std::any&) { OnShow(); }

void SlotsPopup::OnShow() {
  // Frees the states replaced during the last showing. The one still in _state is parked by
  // SetNewState below and so lives until the next show.
  _retired.clear();
  _isClosing = false;
  CheatMenu->SetActive(false);
  if (_user && _user->IsTutorialStagePassed(kMissionStage)) {
    // Filled before the slide starts, so that the card shows the current level's goals.
    FillMissionPanel();
    _missionInfo->StartShowPopup(kMissionSeconds);
  }
  _isSpinning = false;
  _isStopping = false;
  if (GameHUDSlotsPopup* hud = GameHudPopup()) hud->OnSlotMachineStateChanged(true);
  // Sends true only when no free spin is left: 2 left gives false, 0 gives true.
  CloseSlotButtonStateChanged.Invoke(_rules.FreeSpinsLeft() < 1);
  _hyperSpinParticle->Stop(true);
  // Removing before adding keeps a single subscription even if OnShow runs twice without an
  // OnHide; with two, one tap would be handled twice.
  OnSpinButtonClicked.Remove(*this, &SlotsPopup::OnClicked);
  OnSpinButtonClicked.Add(*this, &SlotsPopup::OnClicked);
  // The last close left the machine far below its place.
  _machine->SetPosition(kMachinePosition);
  _machine->SetScale(glm::vec2(1));
  // The state's Start runs inside this call, so the spin and closing flags have to be reset before
  // it.
  SetNewState(std::make_unique<InitSlot>(*this));
  _avImage->SetActive(false);
  _bigRewardParticle->Stop(true);
  _smallRewardParticle->Stop(true);
  UpdateSpinsUI(false);
  SetLastWinByDefaultView();
  playButton->SetEnabled(true);
  core::AudioManager::PlayAudioLoop(level::AudioConstants::SlotMusic, false, true,
                                    core::PlaybackType::Music);
  for (ReelComponent* reel : _reels) reel->InstantlyStopReel();
}

void SlotsPopup::OnShowLate() { _bus.SendEvent(core::SlotsOpenEvent{}); }

void SlotsPopup::OnHide() {
  // Taps no longer reach OnClicked while the popup is hidden; OnShow subscribes again.
  OnSpinButtonClicked.Remove(*this, &SlotsPopup::OnClicked);
  core::AudioManager::PlayAudioLoop(level::AudioConstants::APMusic, false, true,
                                    core::PlaybackType::Music);
  for (ReelComponent* reel : _reels) reel->KillStopAnimations();
}

void SlotsPopup::Update() {
  if (_state) _state->Update();
}

void SlotsPopup::FillMissionPanel() {
  engine::Node& panel = _missionInfo->Popup();
  for (engine::Node* child : panel.Children()) {
    // What an earlier show added is removed, or the goals would pile up; a child named "Back" is
    // kept.
    if (child->Name() != "Back") child->Destroy();
  }
  widgets::AddLabel(panel, "Caption", SlotsPopupLocalized("slots_goals"), {560, 60}, 40)
      .SetPosition(glm::vec2(0, -80));
  const level::LevelModel* level = _rules.Level();
  // Without a level the card carries only its caption.
  if (!level) return;
  const auto& missions = level->GetMissionsForView();
  const float spacing = 150;
  // Centres the row on the card: three goals stand at -150, 0 and 150, two at -75 and 75.
  const float left = -spacing * static_cast<float>(missions.size() - 1) / 2;
  int index = 0;
  for (const level::MissionPtr& mission : missions) {
    auto& item = panel.AddChild<engine::Node>("Goal" + std::to_string(index));
    item.SetPosition(glm::vec2(left + spacing * static_cast<float>(index), 30));
    const std::string sprite = mission->Data().GetMissionSprite();
    widgets::AddImage(item, "Icon", sprite.empty() ? "ui/icons/star" : sprite, {96, 96})
        .SetPosition(glm::vec2(0, -10));
    widgets::AddLabel(item, "Count", mission->MissionText(), {140, 50}, 40,
                      widgets::LabelStyle::Number)
        .SetPosition(glm::vec2(0, 60));
    ++index;
  }
}

// Ends the current state, installs the new one and starts it. The old object is parked, not
// deleted, so a state may call this from its own method and still return into a living object.
void SlotsPopup::SetNewState(std::unique_ptr<SlotStateBase> state) {
  if (_state) {
    _state->Destroy();
    _retired.push_back(std::move(_state));
  }
  // Assigned before Start runs, so that StateName, or a further change made from within Start,
  // already works on the new state.
  _state = std::move(state);
  if (_state) _state->Start();
}

std::string_view SlotsPopup::StateName() const { return _state ? _state->Name() : ""; }

// --- from the rules ----------------------------------------------------------------------------

void SlotsPopup::SetRewardMultiplier(int value) {
  // The badge shows only for a real gain: 1 hides it, 2 shows it. The text is written either way.
  _multiplierContainer->SetActive(value > 1);
  _multiplierCount->SetText(engine::FormatComposite(rewardFormat, {value}));
}

// Shows the first kind of spin on offer, in the order free, video, energy, coins. When none is on
// offer, texts and badges stay as they were and, at rest, the button is disabled. With the flag
// set, the free-spin look is used even if the rules report no free spin, and the button is not
// disabled.
void SlotsPopup::UpdateSpinsUI(bool forceIsGoingToPlayFreeSpin) {
  const auto badges = [this](bool video, bool energy, bool coin) {
    _avImage->SetActive(video);
    _energyImage->SetActive(energy);
    _coinImage->SetActive(coin);
  };
  if (forceIsGoingToPlayFreeSpin || _rules.IsFreeSpinAvailable()) {
    _extraSpinsEnergyIcon->SetActive(false);
    _extraSpinsCoinIcon->SetActive(false);
    _spinsLeftText->SetText(Formatted("free_spin_status_format", _rules.FreeSpinsLeft()));
    _spinButtonText->SetText(SlotsPopupLocalized("free_spin"));
    badges(false, false, false);
  } else if (_rules.IsAdSpinAvailable() && !_rules.IsRVFailed()) {
    _extraSpinsEnergyIcon->SetActive(false);
    _extraSpinsCoinIcon->SetActive(false);
    _spinsLeftText->SetText(Formatted("free_spin_status_format", _rules.FreeSpinsLeft()));
    _spinButtonText->SetText(SlotsPopupLocalized("spin"));
    badges(true, false, false);
  } else if (_rules.IsEnergySpinAvailable() &&
             (_rules.PaysSpinWithEnergy() || !_rules.IsCoinSpinAvailable())) {
    // The price the spin will take: energy while the player has it, coins otherwise.
    _extraSpinsEnergyIcon->SetActive(true);
    _extraSpinsCoinIcon->SetActive(false);
    // The energy price also appears when the player can't pay it but there is no coin spin to fall
    // back on.
    _spinsLeftText->SetText(Formatted("energy_spin_status_format", _rules.EnergySpinCost()));
    _spinButtonText->SetText(SlotsPopupLocalized("spin"));
    // Paid spins hide the multiplier badge; the free and video branches leave it as it is.
    _multiplierContainer->SetActive(false);
    badges(false, true, false);
  } else if (_rules.IsCoinSpinAvailable()) {
    _extraSpinsEnergyIcon->SetActive(false);
    _extraSpinsCoinIcon->SetActive(true);
    _spinsLeftText->SetText(Formatted("coin_spin_status_format", _rules.CoinSpinCost()));
    _spinButtonText->SetText(SlotsPopupLocalized("spin"));
    _multiplierContainer->SetActive(false);
    badges(false, false, true);
  }
  // Has to follow the branches above, because the icon's place depends on the new text's width and
  // on which icon is active.
  PlaceSpinPriceIcons();
  // While the reels turn, the button serves to stop them, so its enabled state is left to
  // OnClicked.
  const bool idle = !_isSpinning && !_isStopping;
  if (idle && _rules.AreAnySpinsAvailable()) {
    playButton->SetEnabled(true);
  } else if (!forceIsGoingToPlayFreeSpin && idle && !_rules.AreAnySpinsAvailable()) {
    playButton->SetEnabled(false);
  }
}

// Centres the status text and its price icon as one group. For a text 300 wide with the 64 wide
// icon and a gap of 12, the text's centre is at -38 and the icon's at -38 + 150 + 12 + 32 = 156,
// so the group spans -188 to 188. Without a price the text alone is centred.
void SlotsPopup::PlaceSpinPriceIcons() {
  constexpr float kIconGap = 12;
  const bool priced = _extraSpinsEnergyIcon->IsActiveSelf() || _extraSpinsCoinIcon->IsActiveSelf();
  // Both icons are built 64 wide, so one of them can stand for either.
  const float iconWidth = _extraSpinsEnergyIcon->Size().x;
  // A line too long for its box is drawn shrunk to the box.
  const float textWidth = std::min(_spinsLeftText->PreferredSize().x, _spinsLeftText->Size().x);
  const float textX = priced ? -(iconWidth + kIconGap) / 2 : 0;
  _spinsLeftText->SetPosition(glm::vec2(textX, kSpinsLeftY));
  const glm::vec2 icon(textX + textWidth / 2 + kIconGap + iconWidth / 2, kSpinsLeftY);
  _extraSpinsEnergyIcon->SetPosition(icon);
  _extraSpinsCoinIcon->SetPosition(icon);
}

void SlotsPopup::SetLastWinByDefaultView() {
  _lastWinImage->SetActive(false);
  _lastWinCount->SetText("");
}

void SlotsPopup::SetLastWin(ReelElement icon, int rewardCount) {
  // A count of 0 or less is shown as one.
  if (rewardCount < 1) {
    _lastWinCount->SetText("X 1");
  } else {
    _lastWinCount->SetActive(true);
    _lastWinCount->SetText("X " + std::to_string(rewardCount));
  }
  // Empty for a symbol outside the table, or before the first UpdateReels. The count then stays
  // and only the picture is hidden.
  const std::string sprite = SymbolSprite(icon);
  if (sprite.empty()) {
    spdlog::warn("<b><color=#FF00CC>!!! </color></b> cannot find icon for {}",
                 level::NameOrNumber(icon));
    _lastWinImage->SetActive(false);
    return;
  }
  _lastWinImage->SetSprite(nullptr);
  _lastWinImage->SetSprite(sprite);
  _lastWinImage->SetActive(true);
}

// Takes the drawn result and what to do once the reels have stopped. Without a result nothing
// changes: the previous win and callback stay and no event is raised.
void SlotsPopup::SetWinSlot(std::optional<level::ReelsContainer> win, CallBackOnWeelStop callback) {
  if (!win) return;
  _win = *win;
  _callback = std::move(callback);
  ResultText->SetActive(false);
  // Raised last, so that listeners find the win and its callback already stored.
  ReceiveWinData.Invoke();
}

void SlotsPopup::UpdateReels(bool fireUpdate) {
  for (const SlotDataElement& element : DataElements) {
    // An existing entry is kept, so repeated calls are harmless and the first row for a symbol
    // wins.
    DataElementsDictionary.try_emplace(element.Id, element.Sprite);
  }
  // Without strips the reels keep the lists they have.
  if (const level::SlotReelData* strips = _rules.GetSlotReelData()) {
    for (size_t i = 0; i < _reels.size(); ++i) {
      // The strips are numbered from 1: the reel at index 0 takes array 1, the one at index 2
      // takes array 3.
      _reels[i]->reelListIds = strips->GetReelArray(static_cast<int>(i) + 1);
    }
  }
  if (fireUpdate) {
    for (ReelComponent* reel : _reels) reel->UpdateReelElementView();
  } else {
    // The views are not touched on this path; the flag records that they still need refreshing.
    _needUpdateReelElements = true;
  }
}

// Gives the picture of a symbol, or an empty string if it is unknown. For boosters the HUD's
// picture is preferred, and the table's is used when the sprite service is absent or has none.
std::string SlotsPopup::SymbolSprite(ReelElement symbol) const {
  const auto found = DataElementsDictionary.find(symbol);
  if (found == DataElementsDictionary.end()) return {};
  switch (symbol) {
    case ReelElement::LeaderGangBooster:
    case ReelElement::ArrowRainBooster:
    case ReelElement::ChainLightningBooster:
      if (level::BoardServices::Current().BoosterSprites) {
        // The cast below relies on the booster symbols having the same numeric values in
        // ReelElement and BoosterType; renumbering either would show the wrong booster.
        const std::string hud =
            BoosterHudSprite(level::BoosterItem(static_cast<level::BoosterType>(symbol)));
        if (!hud.empty()) return hud;
      }
      return found->second;
    default:
      return found->second;
  }
}

// The result follows the table's order, not that of `ids`: asking for moves and coins gives coins
// first. Repeated ids add nothing, unknown ones are skipped, and boosters get the table's shared
// picture.
std::vector<std::string> SlotsPopup::GetImages(const std::vector<ReelElement>& ids) const {
  std::vector<std::string> images;
  for (const SlotDataElement& element : DataElements) {
    if (std::find(ids.begin(), ids.end(), element.Id) != ids.end()) {
      images.push_back(element.Sprite);
    }
  }
  return images;
}

void SlotsPopup::RewardAnimation(SlotRewardAnimation state) {
  _lastTrigger = state == SlotRewardAnimation::Reward2 ? "Reward2" : "Reward1";
  _startGlow->Play();
  // The lights flash: twice for a win, a long shimmer with a shake for the jackpot.
  engine::KillTweens(*_lights);
  // A flash cut short may have left the lights partly gold, so they start again from white.
  _lights->SetColor(engine::Color::White());
  const bool jackpot = state == SlotRewardAnimation::Reward2;
  engine::Sequence flash(*_lights);
  // Each pass takes 0.24 seconds, so a win flashes for 0.48 and the jackpot for 1.44.
  for (int i = 0; i < (jackpot ? 6 : 2); ++i) {
    flash.Append(engine::ColorTo(*_lights, widgets::palette::Gold, 0.12));
    flash.Append(engine::ColorTo(*_lights, engine::Color::White(), 0.12));
  }
  if (jackpot) engine::ShakePosition(*_machine, {16, 6}, 0.6, 16);
}

void SlotsPopup::CoinsAnimation(CoinsAnimationState state) {
  // An earlier timer has to be ended before the new burst is stored: left running, it would stop
  // the new burst too early, since its callback acts on whatever _coinBurst holds by then.
  if (_coinBurstTimer.IsValid()) _coinBurstTimer.Complete();
  engine::ParticleSystem& burst =
      state == CoinsAnimationState::Big ? *_bigRewardParticle : *_smallRewardParticle;
  burst.SetActive(true);
  burst.Play();
  _coinBurst = &burst;
  _coinBurstTimer = engine::DelayedCall(*this, kCoinBurstSeconds, [this] {
    if (_coinBurst) _coinBurst->Stop(true);
    // Both members are cleared so that a later call or a close finds no burst pending.
    _coinBurst = nullptr;
    _coinBurstTimer = {};
  });
}

void SlotsPopup::PlayPulse() {
  for (ReelComponent* reel : _reels) reel->PlayPulse();
}

void SlotsPopup::FlyRewardItem(
    const level::EconomyRewardArray& rewardData, ReelElement,
    std::function<void(const level::EconomyRewardArray&)> firstParticleReached) {
  RewardFlyItem(GameHudPopup(), std::move(firstParticleReached), rewardData);
}

// Makes one flight for each reward that has a place on the HUD, then hands them to the emitter.
// Without a HUD the list is empty, but the emitter is still called and remains in charge of both
// callbacks.
void SlotsPopup::RewardFlyItem(
    GameHUDSlotsPopup* hud,
    std::function<void(const level::EconomyRewardArray&)> firstParticleReached,
    const level::EconomyRewardArray& rewardData) {
  std::vector<SlotRewardData> items;
  const glm::vec3 start = _rewardEmitter->WorldPosition();
  if (hud) {
    for (const level::RewardEntityPtr& entity : rewardData.GetList()) {
      SlotRewardData item;
      item.Sprite = entity->GetSprite();
      item.StartPos = start;
      switch (entity->RewardEntityType()) {
        case level::RewardDataEntityType::CoinsReward:
          item.SlotRewardTarget = &hud->CoinsTarget();
          item.Count = entity->RewardCount();
          break;
        case level::RewardDataEntityType::EnergyReward:
          item.SlotRewardTarget = &hud->EnergyTarget();
          item.Count = entity->RewardCount();
          break;
        case level::RewardDataEntityType::BoosterReward: {
          const auto* booster = dynamic_cast<const level::BoosterRewardEntity*>(entity.get());
          // No target when the entity isn't a booster entity or the HUD has no place for that
          // booster; such an item is dropped below.
          item.SlotRewardTarget = booster ? hud->BoosterTarget(booster->Booster()) : nullptr;
          item.Count = entity->RewardCount();
          if (booster && level::BoardServices::Current().BoosterSprites) {
            const std::string sprite = BoosterHudSprite(level::BoosterItem(booster->Booster()));
            if (!sprite.empty()) item.Sprite = sprite;
          }
          break;
        }
        case level::RewardDataEntityType::MovesReward:
          item.SlotRewardTarget = &hud->MovesTarget();
          item.Count = entity->RewardCount();
          break;
        case level::RewardDataEntityType::ColorBombReward:
          item.SlotRewardTarget = &hud->ColorBombTarget();
          // The colour bomb flies as a single icon, whatever charge it brings.
          item.Count = 1;
          break;
        case level::RewardDataEntityType::StarsReward:
          item.SlotRewardTarget = &hud->StarsTarget();
          item.Count = entity->RewardCount();
          break;
        default:
          break;
      }
      if (item.Sprite.empty()) item.Sprite = FallbackSprite(entity->RewardEntityType());
      // A reward without a target or a count gets no flight, yet it is still part of the data
      // passed to the callback.
      if (item.SlotRewardTarget && item.Count > 0) items.push_back(std::move(item));
    }
  }
  // The flights outlast this call and `rewardData` is only a reference, so they need a copy of
  // their own.
  auto reward = std::make_shared<level::EconomyRewardArray>(rewardData);
  auto first = std::make_shared<std::function<void(const level::EconomyRewardArray&)>>(
      std::move(firstParticleReached));
  _rewardEmitter->EmitOnAvailableEmitter(
      std::move(items), [this] { FlyFinished.Invoke(); },
      [reward, first](int arrived) {
        // The whole reward is reported once, with the first arrival, and not in shares for each
        // icon. An empty callback is allowed.
        if (arrived == 1 && *first) (*first)(*reward);
      },
      kMaxEmissionSeconds, kIconsPerBurst);
}

void SlotsPopup::UpdateAdsFailedButtonState() {
  // The new state's Start runs before the video spins are cleared, so it still sees the old count.
  SetNewState(std::make_unique<WaitAdditionSpinsSlot>(*this));
  _rules.ClearAdSpins();
}

bool SlotsPopup::HasRewardAnimationRunning() const { return _rewardEmitter->HasAnimationRunning(); }

// --- from the states and the HUD ---------------------------------------------------------------

void SlotsPopup::PlayFreeSpin() {
  // During a spin a tap means stop, which OnClicked deals with; no new spin may begin then.
  if (_isSpinning) return;
  _rules.PlayFreeSpin();
}

void SlotsPopup::ShowVAForSpin() {
  if (_isSpinning) return;
  _rules.ShowVAForSpin();
}

void SlotsPopup::OnPlayAdditionalSpinClicked() {
  if (_isSpinning) return;
  _rules.OnPlayAdditionalSpinClicked();
}

bool SlotsPopup::IsVAAvailable() { return _rules.IsVAAvailable(); }

void SlotsPopup::FireVASpinStartEvent() { _bus.SendEvent(core::SlotsAdsSpinStartEvent{}); }

void SlotsPopup::ResetRewardMultiplier() { _rules.ResetRewardMultiplier(); }

void SlotsPopup::OnClicked() {
  // At rest there is nothing to stop, and starting a spin is not this handler's work.
  if (!_isSpinning) return;
  // One tap is enough to stop the reels. UpdateSpinsUI enables the button again after the stop if
  // another spin is on offer.
  playButton->SetEnabled(false);
  if (!_isStopping) {
    core::AudioManager::PlayAudio(level::AudioConstants::click);
    SetNewState(std::make_unique<FinishRotateReels>(*this, ReelComponent::SpinStopType::Abrupt));
  }
}

void SlotsPopup::OnWheelStarted() {
  _isSpinning = true;
  _isStopping = false;
  // From here until the reels rest, the same button stops the spin.
  _spinButtonText->SetText(SlotsPopupLocalized("stop_spin"));
}

// Ends a spin: clears the flags, runs the stored callback and refreshes the offer. The flags go
// first so that the callback and UpdateSpinsUI see the machine at rest.
void SlotsPopup::OnWheelStop() {
  _isSpinning = false;
  _isStopping = false;
  spdlog::debug("<b><color=#FF00CC>!!! </color></b> WheelStop");
  _hyperSpinParticle->Stop(false);
  if (_callback) {
    // Moved out and reset before it runs, so it can't run a second time from OnSlotsClosed, and a
    // new callback stored meanwhile isn't wiped.
    const CallBackOnWeelStop callback = std::move(*_callback);
    _callback.reset();
    callback.Invoke();
  }
  // Comes after the callback, which may change what the rules offer next.
  UpdateSpinsUI(false);
}

void SlotsPopup::SetHyperSpinActive(bool isActive) {
  if (isActive) {
    _hyperSpinParticle->Play();
  } else {
    _hyperSpinParticle->Stop(false);
  }
}

void SlotsPopup::OnCloseClicked() {
  core::AudioManager::PlayAudio(level::AudioConstants::click);
  ClosePopup(false);
}

// The animated close: the machine drops, the HUD and the rules are told, a pending spin is
// settled, and CleanAfterClose hides the popup once the clip is over. A call while closing or
// while not shown does nothing.
void SlotsPopup::ClosePopup(bool isManual) {
  // Stopping the flights raises FlyFinished, which must not close a second time.
  if (_isClosing || !IsShowed()) return;
  _isClosing = true;
  // The machine drops out of sight.
  engine::KillTweens(*_machine);
  engine::MoveLocalTo(*_machine, kMachinePosition + glm::vec2(0, kCloseDrop), kCloseClipSeconds)
      .SetEase(engine::Ease::InBack);
  if (GameHUDSlotsPopup* hud = GameHudPopup()) hud->OnSlotMachineStateChanged(false);
  _rules.OnCloseStarted();
  playButton->SetEnabled(false);
  OnSlotsClosed();
  // Hands over the generation as it is now; if ForceClose raises it during the clip, this clean-up
  // gives way.
  CleanAfterClose(kCloseClipSeconds, _closeGeneration);
  (void)isManual;
}

// Settles what is still pending, for the animated and the forced close alike.
void SlotsPopup::OnSlotsClosed() {
  _rules.ClearAdSpins();
  // A spin whose reels still turn is paid now.
  if (_callback) {
    const CallBackOnWeelStop callback = std::move(*_callback);
    _callback.reset();
    callback.Invoke();
  }
  if (_coinBurstTimer.IsValid()) _coinBurstTimer.Complete();
  // Comes after the callback, so that flights the callback has started are ended as well.
  _rewardEmitter->StopSequence();
}

// The last part of either close. Both parameters are values, so the coroutine keeps the generation
// it was started with: a close begun at 0 and overtaken by ForceClose wakes to find 1 and returns,
// while the forced one carries 1 and finishes.
engine::Task<> SlotsPopup::CleanAfterClose(double seconds, int generation) {
  if (seconds > 0) co_await engine::Delay(seconds);
  // A forced close has already cleaned up.
  if (generation != _closeGeneration) co_return;
  SetNewState(std::make_unique<SlotsClosedState>(*this));
  Hide();
  // Cleared only after hiding, so that no second close can slip in before.
  _isClosing = false;
  // The rules hear of it last, when the popup is already hidden and ready to be shown again.
  _rules.OnCloseClick(false);
}

// Closes without the clip. If the animated close has already begun, the HUD has been told and the
// spin settled, so only the clean-up is left to do.
void SlotsPopup::ForceClose() {
  if (!IsShowed()) return;
  // A closing clip under way is cut short: its clean-up will find itself outdated.
  const bool wasClosing = _isClosing;
  // Raised before the new clean-up starts, which makes the waiting one outdated and lets the new
  // one match.
  ++_closeGeneration;
  // Set before OnSlotsClosed, so that a FlyFinished raised by the stopped flights can't begin an
  // animated close.
  _isClosing = true;
  if (!wasClosing) {
    if (GameHUDSlotsPopup* hud = GameHudPopup()) hud->OnSlotMachineStateChanged(false);
    OnSlotsClosed();
  }
  CleanAfterClose(0, _closeGeneration);
}

}  // namespace level_ui
