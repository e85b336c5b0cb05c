/*
 * Builds a player's panel in code and keeps its scores, moves, portrait and timer up to date,
 * along with the round pips. Both panels write to one set of shared turn and timer parts, so the
 * order of calls decides what those show. Scores travel in two steps: a running total first
 * becomes a gain in a badge, and the gain is later added to the total shown. A coroutine counts
 * each text up one by one, and raising that text's run number stops it.
 */
#include "pvp/hud/pvp_player_ui_view.h"

#include <charconv>
#include <cmath>
#include <tuple>

#include "core/audio/audio_manager.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/scheduler.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "pvp/hud/pvp_gauge_view.h"
#include "pvp/hud/pvp_player_portrait.h"

namespace pvp {
namespace widgets = core::widgets;
namespace {

constexpr glm::vec2 kPanelSize{500, 210};
constexpr float kGaugeRowY = 200;
constexpr float kEaseFactor = 5;
constexpr glm::vec2 kMoveIconSize{62, 62};
constexpr engine::Color kTimerRed{1, 0.2f, 0.2f, 1};
constexpr glm::vec2 kPortraitSize{124, 124};
/// The map's avatar frame, a ring on a pin (170 by 200), drawn in its own proportions: the
/// picture (128 of it) shows through the ring, whose centre lies 20 above the frame's.
constexpr float kFrameScale = kPortraitSize.x / 128;
// The scale is 124 / 128 = 0.96875, which makes the frame about 164.7 by 193.75 and the drop about
// 19.4.
constexpr glm::vec2 kFrameSize{170 * kFrameScale, 200 * kFrameScale};
constexpr float kFrameDrop = 20 * kFrameScale;
constexpr const char* kLocalPortrait = "map/avatar_0";
constexpr const char* kRivalPortrait = "pvp/avatar_general";

std::string PvpPlayerUiViewLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

engine::Color ToColor(const glm::vec4& value) {
  return engine::Color{value.r, value.g, value.b, value.a};
}

void Show(engine::Node* node, bool active) {
  if (node) node->SetActive(active);
}

}  // namespace

PVPPlayerUIView::PVPPlayerUIView(std::string name, bool mirrored, PVPTurnParts shared,
                                 const level::UnitSpriteResolver* unitSprites,
                                 player_data::IWebPictures* pictures)
    : Node(std::move(name)), _shared(shared), _unitSpriteResolver(unitSprites) {
  // Multiplies the x of the parts that change sides: the avatar stands at -165 on the plain panel
  // and at 165 on the mirrored one.
  const float side = mirrored ? -1.0f : 1.0f;
  SetSize(kPanelSize);
  _backgroundImage = &widgets::AddImage(*this, "Background", "pvp_hud/panel", kPanelSize, true);
  auto& stripe =
      widgets::AddImage(*this, "Stripe", "pvp_hud/panel_stripe", {kPanelSize.x - 40, 26}, true);
  stripe.SetPosition(glm::vec2(0, kPanelSize.y / 2 - 30));
  // Images in this list take the captain's colour in SetColor.
  _colorableImages.push_back(&stripe);

  // The avatar on the outer side, the captain's badge on it.
  auto& avatar = AddChild<engine::Node>("Avatar");
  avatar.SetPosition(glm::vec2(-side * 165, -8));
  // Lowered by the drop, so that the ring's centre, not the frame's, falls on the avatar's origin,
  // where the picture sits.
  widgets::AddImage(avatar, "Frame", "map/avatar_frame", kFrameSize)
      .SetPosition(glm::vec2(0, kFrameDrop));
  _playerImage = &avatar.AddChild<PVPPlayerPortrait>("Picture", kPortraitSize,
                                                     mirrored ? kRivalPortrait : kLocalPortrait,
                                                     "map/avatar_frame", pictures);
  auto& ring = widgets::AddImage(avatar, "CaptainRing", "pvp_hud/captain_ring", {80, 80});
  ring.SetPosition(glm::vec2(side * 52, 50));
  _colorableImages.push_back(&ring);
  _catCaptainIcon = &widgets::AddImage(avatar, "CaptainIcon", "", {66, 66});
  _catCaptainIcon->SetPosition(glm::vec2(side * 52, 50));
  // Stays hidden until SetColor finds a sprite for the captain.
  _catCaptainIcon->SetActive(false);

  _playerNameText =
      &widgets::AddLabel(*this, "PlayerName", "", {290, 54}, 38, widgets::LabelStyle::Title);
  _playerNameText->SetPosition(glm::vec2(side * 70, -72));
  _scoreText = &widgets::AddLabel(*this, "Score", "0", {230, 80}, 66, widgets::LabelStyle::Number);
  _scoreText->SetPosition(glm::vec2(side * 40, 0));
  _scoreAddedContainer = &AddChild<engine::Node>("ScoreAdded");
  _scoreAddedContainer->SetPosition(glm::vec2(side * 175, -4));
  widgets::AddImage(*_scoreAddedContainer, "Back", "pvp_hud/score_added", {110, 64}, true);
  _scoreAddedText = &widgets::AddLabel(*_scoreAddedContainer, "Text", "0", {100, 56}, 40,
                                       widgets::LabelStyle::Number);
  _scoreAddedText->SetColor(widgets::palette::Gold);

  // The two moves of the turn.
  const auto addMove = [&](int index, float x) {
    auto& holder = AddChild<engine::Node>("Move" + std::to_string(index));
    holder.SetPosition(glm::vec2(x, 72));
    auto& glow = widgets::AddImage(holder, "Glow", "pvp_hud/move_glow", {110, 110});
    widgets::AddImage(holder, "Icon", "pvp_hud/move", kMoveIconSize);
    auto& disabled = widgets::AddImage(holder, "Disabled", "pvp_hud/move_disabled", kMoveIconSize);
    auto& empty = widgets::AddImage(holder, "Empty", "pvp_hud/move_empty", kMoveIconSize);
    // Only the glow starts hidden. The disabled and empty overlays stay visible until
    // DisableActionCountIcons, OnEnable or UpdateActionCount sets them.
    glow.SetActive(false);
    return std::tuple{&holder, &glow, &disabled, &empty};
  };
  std::tie(_move1Container, _playerMove1IconGlow, _playerMove1IconDisabled, _playerMove1IconEmpty) =
      addMove(1, side * 20);
  std::tie(_move2Container, _playerMove2IconGlow, _playerMove2IconDisabled, _playerMove2IconEmpty) =
      addMove(2, side * 100);

  // The gauges under the panel: the colour bomb outside, the booster inside.
  _colorBombGaugeView = &AddChild<PVPGaugeView>("ColorBombGauge", false);
  _colorBombGaugeView->SetPosition(glm::vec2(-side * 140, kGaugeRowY));
  _boosterGaugeView = &AddChild<PVPGaugeView>("BoosterGauge", true);
  _boosterGaugeView->SetPosition(glm::vec2(side * 40, kGaugeRowY));
}

void PVPPlayerUIView::SetColor(level::ColorType colour) {
  _catColor = colour;
  const engine::Color tint = ToColor(level::PVPConstants::CatToColor(colour));
  for (engine::Image* image : _colorableImages) image->SetColor(tint);
  if (_catCaptainIcon && _unitSpriteResolver) {
    const std::string sprite = _unitSpriteResolver->GetColorIconSprite(colour);
    _catCaptainIcon->SetSprite(sprite);
    // An empty sprite name hides the badge instead of leaving an icon without a picture.
    _catCaptainIcon->SetActive(!sprite.empty());
  }
}

// Sets this panel's own look, then the shared parts as seen from the rival's side. On the local
// player's turn the rival's panel is called last with false: the player's darkening goes, the
// rival's appears and the message reads as the player's turn.
void PVPPlayerUIView::SetActiveTurn(bool active) {
  _isViewActive = active;
  _backgroundImage->SetColor(active ? ActiveColor : InactiveColor);
  SetActiveScoreAddedContainer(active);
  // The shared parts: written by both panels, the rival's last (see PVPTurnParts).
  Show(_shared.PlayerDarkenBoosterHolder, active);
  Show(_shared.OpponentDarkenBoosterHolder, !active);
  Show(_shared.TimerObject, true);
  if (_shared.TimerMeterBg) {
    const TimerGradient& gradient = active ? _opponentTimerGradient : _playerTimerGradient;
    _shared.TimerMeterBg->SetGradient(gradient.Start, gradient.End, false);
  }
  if (_shared.TimerTurnMessage) {
    _shared.TimerTurnMessage->SetText(
        PvpPlayerUiViewLocalized(active ? "pvp_game_rivals_turn" : "pvp_game_your_turn"));
    _shared.TimerTurnMessage->SetActive(true);
  }
  // The seconds come back with the next UpdateTimerTextAlmostOver.
  Show(_shared.TimerTurnMessageSecs, false);
}

void PVPPlayerUIView::SetActiveScoreAddedContainer(bool active) {
  _scoreAddedContainer->SetActive(active);
}

void PVPPlayerUIView::UpdateScoreToAdd(int totalScore) {
  // Takes the running total, not the gain. With 100 already banked, a total of 130 gives 30 for
  // the badge; a second event with 150 gives 50, not 20, as nothing was banked in between.
  _scoreToAdd = totalScore - _scoreLastAction;
  if (_scoreToAdd != 0) {
    core::AudioManager::PlayAudio(level::AudioConstants::SFX_MltpldJckpot,
                                  core::AudioPlayMode::SkipIfSameLayer, 0.5f);
    CountUp(_scoreAddedText, _scoreToAdd, &_scoreAddedCountRun);
  } else {
    // Ends a count still under way, which would otherwise write over the 0.
    ++_scoreAddedCountRun;
    _scoreAddedText->SetText("0");
  }
}

void PVPPlayerUIView::UpdateScoreTotal() {
  // Without a gain there is nothing to bank, so repeated state events neither play the sound nor
  // restart the count.
  if (_scoreToAdd == 0) return;
  _scoreLastAction += _scoreToAdd;
  core::AudioManager::PlayAudio(level::AudioConstants::SFX_MltpldJckpot,
                                core::AudioPlayMode::SkipIfSameLayer, 0.5f);
  CountUp(_scoreText, _scoreLastAction, &_scoreCountRun);
  // The total now equals what is banked, so the difference is 0 and this call resets the badge.
  UpdateScoreToAdd(_scoreLastAction);
}

engine::Task<> PVPPlayerUIView::CountUp(engine::Text* text, int target, int* run) {
  // A later count or write to the same text ends this one: it never writes over a newer value.
  const int mine = ++*run;
  // Counting starts from the number on screen; a text that does not begin with a number leaves
  // this at 0.
  int current = 0;
  const std::string& shown = text->GetText();
  std::from_chars(shown.data(), shown.data() + shown.size(), current);
  // Goes upward only, one point per step: from 100 to 130 takes 30 steps, and a target at or below
  // the shown number writes nothing.
  while (current < target) {
    ++current;
    text->SetText(std::to_string(current));
    co_await engine::Delay(kCountStepSeconds);
    // Checked after each wait, before the next write, since the run may have been replaced in the
    // meantime.
    if (*run != mine) co_return;
  }
}

void PVPPlayerUIView::UpdatePlayerName(const std::string& name) { _playerNameText->SetText(name); }

void PVPPlayerUIView::DisableBothBoosterHolders() {
  Show(_shared.PlayerDarkenBoosterHolder, true);
  Show(_shared.OpponentDarkenBoosterHolder, true);
}

void PVPPlayerUIView::DisableActionCountIcons(bool disabled) {
  _playerMove1IconDisabled->SetActive(disabled);
  _playerMove2IconDisabled->SetActive(disabled);
}

void PVPPlayerUIView::UpdateActionCount(int movesLeft) {
  switch (movesLeft) {
    case 2:
      _playerMove1IconEmpty->SetActive(false);
      _playerMove2IconEmpty->SetActive(false);
      break;
    // The second icon empties first: with one move left only the first is still full.
    case 1:
      _playerMove1IconEmpty->SetActive(false);
      _playerMove2IconEmpty->SetActive(true);
      break;
    case 0:
      _playerMove1IconEmpty->SetActive(true);
      _playerMove2IconEmpty->SetActive(true);
      break;
    // Counts other than 0, 1 and 2 leave the icons as they are.
    default:
      break;
  }
}

void PVPPlayerUIView::MoveCounterGlow(int move, bool enabled) {
  (move == 1 ? _playerMove1IconGlow : _playerMove2IconGlow)->SetActive(enabled);
}

void PVPPlayerUIView::UpdateTimerRatio(float ratio) {
  // The sign of the ratio tells which way the timer faces, and 0 counts as negative. Taking the
  // absolute scale first keeps the size and makes repeated calls give the same result: a scale of
  // -1 with ratio 0.5 becomes 1, and stays 1.
  const float facing = ratio > 0 ? 1.0f : -1.0f;
  for (engine::Node* node : {_shared.TimerBlock, _shared.RemainingTimeLabel}) {
    if (!node) continue;
    const glm::vec2 scale = node->Scale();
    node->SetScale(glm::vec2(facing * std::abs(scale.x), scale.y));
  }
  _timerRatio = ratio;
}

void PVPPlayerUIView::Update() {
  // The bar eases toward the time left.
  if (!_shared.TimerGauge) return;
  const glm::vec2 scale = _shared.TimerGauge->Scale();
  // The bar's length ignores the sign, which only turns the timer.
  const float target = std::abs(_timerRatio);
  // Covers a fixed share of the gap per step: with a step of 0.02 s, a tenth, so 1.0 heading for
  // 0.5 goes to 0.95. The min stops a step longer than 0.2 s from overshooting.
  const float eased =
      scale.x +
      (target - scale.x) * std::min(1.0f, kEaseFactor * static_cast<float>(engine::kStepSeconds));
  _shared.TimerGauge->SetScale(glm::vec2(eased, scale.y));
}

void PVPPlayerUIView::UpdateTimerTextAlmostOver(int secondsLeft, int impendingSeconds) {
  if (_shared.TimerTurnMessage) {
    _shared.TimerTurnMessage->SetText(PvpPlayerUiViewLocalized("pvp_game_timer_time_left"));
    _shared.TimerTurnMessage->SetActive(true);
  }
  engine::Text* seconds = _shared.TimerTurnMessageSecs;
  if (!seconds) return;
  seconds->SetText(std::to_string(secondsLeft));
  seconds->SetActive(true);
  // Each new value in the last seconds swells and reddens the number. The sequence ends at scale 1
  // and white, so the next pulse starts from the plain look.
  if (secondsLeft <= impendingSeconds) {
    engine::Sequence pulse(*seconds);
    pulse.Append(engine::ScaleTo(*seconds, 3.0f, 0.2))
        .Join(engine::ColorTo(*seconds, kTimerRed, 0.3))
        .Append(engine::ScaleTo(*seconds, 1.0f, 0.1))
        .Append(engine::ColorTo(*seconds, engine::Color{1, 1, 1, 1}, 0.2));
  }
}

// Starts the panel afresh each time it is shown. The run numbers rise before the texts are zeroed,
// so a count left from before cannot write an old score over them.
void PVPPlayerUIView::OnEnable() {
  _scoreLastAction = 0;
  _scoreToAdd = 0;
  ++_scoreCountRun;
  ++_scoreAddedCountRun;
  _scoreText->SetText("0");
  _scoreAddedText->SetText("0");
  Show(_shared.TimerTurnMessage, false);
  Show(_shared.TimerTurnMessageSecs, false);
  Show(_shared.TimerObject, false);
  _playerMove1IconEmpty->SetActive(false);
  _playerMove2IconEmpty->SetActive(false);
  // Catches up on an address that arrived while the panel was hidden; the portrait ignores one it
  // already shows.
  _playerImage->ShowPicture(_playerUrl);
}

void PVPPlayerUIView::SetDefaultPortrait(const std::string& sprite) {
  _playerImage->SetDefaultPicture(sprite);
}

void PVPPlayerUIView::UpdatePlayerPortrait(const std::string& url) {
  // Kept even when hidden, because OnEnable reads it.
  _playerUrl = url;
  if (IsActiveInHierarchy()) _playerImage->ShowPicture(_playerUrl);
}

namespace {
constexpr const char* kPipLit = "pvp_hud/round_pip";
// A round still to come stays unlit, so that the round under way is the one that shines.
constexpr const char* kPipUnlit = "pvp_hud/round_pip_unlit";
}  // namespace

PVPRoundCounterItem::PVPRoundCounterItem(std::string name) : Node(std::move(name)) {
  SetSize({56, 56});
  _pip = &widgets::AddImage(*this, "Pip", kPipUnlit, {56, 56});
  // Must be the last child added, as Init takes the last child for the overlay.
  auto& overlay = widgets::AddImage(*this, "Overlay", "pvp_hud/round_done", {56, 56});
  overlay.SetActive(false);
  Init();
}

void PVPRoundCounterItem::Init() {
  _rectTransform = this;
  const auto children = Children();
  // Without children the overlay is null, and the state methods below then do nothing.
  _overlay = children.empty() ? nullptr : children.back();
}

namespace {
// Gives the node and its direct children the same square size, so pip and overlay grow and shrink
// together.
void Resize(engine::Node* node, float size) {
  node->SetSize({size, size});
  for (engine::Node* child : node->Children()) child->SetSize({size, size});
}
}  // namespace

void PVPRoundCounterItem::Light(bool lit) {
  _lit = lit;
  _pip->SetSprite(lit ? kPipLit : kPipUnlit);
}

void PVPRoundCounterItem::Active() {
  if (!_rectTransform || !_overlay) return;
  // The round under way: larger than the other pips (75 against 56), lit and without the done
  // mark.
  Resize(_rectTransform, 75);
  Light(true);
  _overlay->SetActive(false);
}

void PVPRoundCounterItem::Inactive() {
  if (!_rectTransform || !_overlay) return;
  // A round already played goes back to the normal size and stays lit under its done mark.
  Resize(_rectTransform, 56);
  Light(true);
  _overlay->SetActive(true);
}

void PVPRoundCounterItem::Revert() {
  if (!_rectTransform || !_overlay) return;
  // A round still to come: normal size, unlit and unmarked. This also undoes Active and Inactive
  // when a new match reuses the pips.
  Resize(_rectTransform, 56);
  Light(false);
  _overlay->SetActive(false);
}

}  // namespace pvp
