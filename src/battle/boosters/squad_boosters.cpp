/*
 * Runs two boosters that make a group of units strike without the player picking them one by one.
 * The start event stores the tiles in _savedTiles; Effect then plays the animation, lights the
 * units up and adds their figures to the stage's MatchForms. The tiles have to be saved before
 * Effect, which ends at once when there are none. The skirmish also holds a dice and a turn
 * subscription from the selection on, and DismissDice lets go of both.
 */
#include "battle/boosters/squad_boosters.h"

#include <algorithm>

#include "battle/boosters/booster_events.h"
#include "battle/boosters/booster_rules.h"
#include "battle_view/attack_effects.h"
#include "battle_view/boosters/booster_views.h"
#include "core/audio/audio_manager.h"
#include "engine/node_tweens.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "level/constants/audio_constants.h"
#include "level/pvp/pvp_game_data.h"

namespace battle {

using level::GridCell;
using level::Tile;

namespace {

// The dice pops in over 0.8 s, and out over 0.45 s.
constexpr float kDicePopScale = 1.3f;
constexpr double kDicePopSeconds = 0.3;
constexpr double kDiceSettleSeconds = 0.5;
constexpr float kDiceOutScale = 1.5f;
constexpr double kDiceOutSeconds = 0.15;
constexpr double kDiceVanishSeconds = 0.3;
/// The units light up after the dice has gone, and strike after they have glowed.
constexpr double kBeforeGlowSeconds = 0.3;
constexpr double kGlowSeconds = 0.4;
/// The rolling trail starts and ends two cells beyond the row's ends.
constexpr int kTrailOverhang = 2;
// The wait before the glow is the roll plus the short rest after it, 0.4 + 0.1 = 0.5 s.
constexpr double kRollSeconds = 0.4;
constexpr double kAfterRollSeconds = 0.1;
constexpr float kHornVolume = 0.5f;

GridCell SquadBoostersPlus(GridCell a, GridCell b) { return {a.X + b.X, a.Y + b.Y}; }

// Cells that the board lacks come as null. LightUp and both Effect methods dereference the saved
// tiles without a check and rely on this filter.
std::vector<Tile*> WithoutMissing(const std::vector<Tile*>& tiles) {
  std::vector<Tile*> kept;
  for (Tile* tile : tiles) {
    if (tile) kept.push_back(tile);
  }
  return kept;
}

/// Every saved unit glows and takes the golden flame.
void LightUp(level::IStageMap& stage, const std::vector<Tile*>& tiles) {
  for (Tile* tile : tiles) {
    // A unit may have left its tile since the tiles were saved; an empty tile has no view to
    // light.
    if (!tile->CurrentItem) continue;
    battle_view::BoosterViews::CreateBoosterAttackGoldenOverlayVFX(
        stage.GetView(tile->CurrentItem->ElementID()));
  }
}

}  // namespace

// The surprise skirmish.

SurpriseSkirmishBoosterComponent::SurpriseSkirmishBoosterComponent(level::IStageMap& stageMap)
    : LeaderCrossBoosterComponent(stageMap) {
  // Set in the body because the field belongs to a base class, which this initializer list cannot
  // set directly.
  _canModifyTarget = false;
}

// The flag mirrors the subscription, so the handler is removed just when it was added, and calling
// this again after DismissDice does no harm.
void SurpriseSkirmishBoosterComponent::UnSubscribe() {
  LeaderCrossBoosterComponent::UnSubscribe();
  if (_turnSubscribed)
    _eventAggregator.Remove(*this, &SurpriseSkirmishBoosterComponent::OnTurnSwitched);
  _turnSubscribed = false;
}

void SurpriseSkirmishBoosterComponent::SetInitialHighlight() {
  SelectedTiles().clear();
  const std::vector<Tile*> candidates = GetAllCatTiles();
  if (candidates.empty()) {
    // Nothing to pick: the use cannot be confirmed.
    SendHighlight(true, false, {}, IsAdditional());
    return;
  }
  // Fewer than five units means all of them are picked: 3 candidates give a count of 3.
  const int count = std::min(MAX_SELECTION, static_cast<int>(candidates.size()));
  std::vector<Tile*> picks;
  // Draws again whenever a tile is already picked. The loop can end because count does not exceed
  // the number of candidates, which relies on the candidates being different tiles.
  while (static_cast<int>(picks.size()) < count) {
    Tile* pick = candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
    if (std::find(picks.begin(), picks.end(), pick) == picks.end()) picks.push_back(pick);
  }
  // The pick's IndexInMatrix is a whole-grid cell, which is what CanApplyBooster expects here;
  // SelectZone below takes a stage cell, hence StageIndexOf.
  SendHighlight(true, CanApplyBooster(picks.front()->IndexInMatrix), {}, IsAdditional());
  for (Tile* tile : candidates) SelectZone(StageIndexOf(*tile));
  // Assigned last, so the selection is exactly the picks and not all the candidates highlighted
  // above.
  SelectedTiles() = picks;
}

void SurpriseSkirmishBoosterComponent::SelectZone(GridCell stageIndex) {
  if (IsAvailableIndex(stageIndex)) AddCenterHighlightZone(stageIndex);
}

bool SurpriseSkirmishBoosterComponent::CanApplyBooster(GridCell mapIndex) {
  return IsAvailableIndex(_stageMap.IndexInStageMatrix(mapIndex));
}

// The base handles the event first, whatever its type; the dice reacts only to events that carry
// this booster's item.
void SurpriseSkirmishBoosterComponent::SelectingTargetChanged(SelectingTargetEvent& event) {
  LeaderCrossBoosterComponent::SelectingTargetChanged(event);
  if (!event.BoosterItem || event.BoosterItem->Type() != BoosterType()) return;
  if (!_dice.Get()) ShowDice();
  switch (event.ActionType) {
    case SelectingTargetEvent::SelectingActionType::Cancel:
      DismissDice();
      break;
    case SelectingTargetEvent::SelectingActionType::Select: {
      // Select can come more than once for one dice, and the flag keeps the turn handler from
      // being added twice.
      if (!_turnSubscribed) {
        _eventAggregator.Add(*this, &SurpriseSkirmishBoosterComponent::OnTurnSwitched);
        _turnSubscribed = true;
      }
      _boosterItem = event.BoosterItem;
      if (engine::Node* dice = _dice.Get()) {
        // The dice swells to 1.3 in 0.3 s and settles at 1 in another 0.5 s. A repeated Select
        // plays this again on the same dice.
        engine::Sequence pop(*dice);
        pop.Append(engine::ScaleTo(*dice, kDicePopScale, kDicePopSeconds))
            .Append(engine::ScaleTo(*dice, 1.0f, kDiceSettleSeconds));
      }
      break;
    }
    case SelectingTargetEvent::SelectingActionType::Confirm:
      break;  // the dice stays until the attack
  }
}

void SurpriseSkirmishBoosterComponent::ShowDice() {
  Tile* centre = _stageMap.GetCenterTile();
  const glm::vec3 at = centre ? BoosterRules::ViewPosition(*centre) : glm::vec3(0);
  _dice =
      engine::NodeHandle<>(battle_view::BoosterViews::CreateSurpriseSkirmishSelectionDiceVFX(at));
}

// Also meant to be called with no dice or no subscription, since each part checks its own state
// first.
void SurpriseSkirmishBoosterComponent::DismissDice() {
  if (engine::Node* dice = _dice.Get()) {
    engine::Sequence out(*dice);
    out.Append(engine::ScaleTo(*dice, kDiceOutScale, kDiceOutSeconds))
        .Append(engine::ScaleTo(*dice, 0.0f, kDiceVanishSeconds))
        .AppendCallback([dice] { battle_view::BoosterViews::ReleaseSurpriseSkirmishDice(dice); });
  }
  // The handle is emptied at once while the old dice is still shrinking, so a new selection gets
  // its own dice. The callback has its own pointer for the release.
  _dice = {};
  if (_turnSubscribed)
    _eventAggregator.Remove(*this, &SurpriseSkirmishBoosterComponent::OnTurnSwitched);
  _turnSubscribed = false;
}

void SurpriseSkirmishBoosterComponent::OnTurnSwitched(level::PVPTurnSwitchedEvent&) {
  DismissDice();
}

// Replaces the inherited start, which adds the figures at once. Here the tiles are just stored,
// and the figures wait until Effect has played the animation.
void SurpriseSkirmishBoosterComponent::BoosterStartUsed(BoosterStartUsingEvent& event) {
  if (!event.BoosterItem || event.BoosterItem->Type() != BoosterType()) return;
  _lastStart = event;
  SetDataFromStartUsingEvent(event);
  _savedTiles = WithoutMissing(event.SelectedTiles);
}

engine::Task<> SurpriseSkirmishBoosterComponent::Effect() {
  if (_savedTiles.empty()) co_return;
  // Clearing the highlight and playing the sound belong to the player's own use; a relayed use
  // skips both.
  if (_lastStart.IsLocalEvent) {
    ClearAllHighlightRandomizedZones();
    core::AudioManager::PlayAudio(level::AudioConstants::positive_magic_1,
                                  core::AudioPlayMode::StopSameLayer, 1);
  }
  // The dice goes, the picked units glow, then they strike. Engine time, not the pause gate. The
  // wait counts the animation's own lengths on the clock instead of awaiting its end: the same
  // timing with or without a dice, and no wait left hanging when the dice's node goes first.
  if (engine::Node* dice = _dice.Get()) {
    engine::Sequence out(*dice);
    out.Append(engine::ScaleTo(*dice, kDiceOutScale, kDiceOutSeconds))
        .Append(engine::ScaleTo(*dice, 0.0f, kDiceVanishSeconds))
        .AppendCallback([dice] { battle_view::BoosterViews::ReleaseSurpriseSkirmishDice(dice); });
  }
  // The wait is 0.15 + 0.3 + 0.3 = 0.75 s, and the glow adds 0.4 s, so the figures come 1.15 s
  // after the start.
  co_await engine::Delay(kDiceOutSeconds + kDiceVanishSeconds + kBeforeGlowSeconds);
  LightUp(_stageMap, _savedTiles);
  co_await engine::Delay(kGlowSeconds);
  // Emptied before DismissDice below, which would otherwise start a second closing animation on
  // the same dice. That call then has just the turn subscription left to remove.
  _dice = {};

  const float power = BoosterRules::GetBoosterPower(level::BoosterType::SurpriseSkirmish);
  std::vector<level::MatchForm>& forms = _stageMap.TemporaryDataContainer().MatchForms;
  for (Tile* tile : _savedTiles) {
    // Tested after the waits, because a tile's content may have changed since it was saved.
    if (BoosterRules::IsUnit(tile->CurrentItem.get()))
      forms.push_back(BoosterRules::Figure(*tile, power));
  }
  DismissDice();
}

// The rolling reinforcements.

RollingReinforcementsBoosterComponent::RollingReinforcementsBoosterComponent(
    level::IStageMap& stageMap)
    : LeaderCrossBoosterComponent(stageMap) {
  _canModifyTarget = false;
}

void RollingReinforcementsBoosterComponent::SetInitialHighlight() {
  SetAvailableInitialHighLight(_stageMap.GetBottomCenterTile());
}

// The chosen cell is kZone[0] and gets the centre highlight, so the loop starts at 1. Each
// neighbour is judged alone, so a gap does not end the row: from column 3 the loop tries 2, 1, 0,
// 4, 5 and 6.
void RollingReinforcementsBoosterComponent::SelectZone(GridCell stageIndex) {
  ClearHighlight();
  core::AudioManager::PlayAudio(level::AudioConstants::sound_horn_1, core::AudioPlayMode::Overlay,
                                kHornVolume);
  if (IsAvailableIndex(stageIndex)) AddCenterHighlightZone(stageIndex);
  for (size_t i = 1; i < kZone.size(); ++i) {
    const GridCell cell = SquadBoostersPlus(stageIndex, kZone[i]);
    Tile* tile = _stageMap.TryGetTile(cell);
    _currentSelectedTile = tile;
    if (!tile || !IsAvailableIndex(cell)) continue;
    AddHighlightZone(*tile, KindZone());
    SelectedTiles().push_back(tile);
  }
}

// One available cell among the seven is enough, so the booster can be used even when the chosen
// cell itself holds no fitting unit.
bool RollingReinforcementsBoosterComponent::CanApplyBooster(GridCell stageIndex) {
  return std::any_of(kZone.begin(), kZone.end(), [&](GridCell offset) {
    const GridCell cell = SquadBoostersPlus(stageIndex, offset);
    return _stageMap.TryGetTile(cell) && IsAvailableIndex(cell);
  });
}

// Stores the tiles and reports the use right away, while the figures follow from Effect at the end
// of the animation.
void RollingReinforcementsBoosterComponent::BoosterStartUsed(BoosterStartUsingEvent& event) {
  if (!event.BoosterItem || event.BoosterItem->Type() != BoosterType()) return;
  _lastStart = event;
  SetDataFromStartUsingEvent(event);
  _savedTiles = WithoutMissing(event.SelectedTiles);
  BoosterUsedEvent used;
  used.BoosterUsed = BoosterType();
  used.IsLocalEvent = event.IsLocalEvent;
  _eventAggregator.SendEvent(used);
}

engine::Task<> RollingReinforcementsBoosterComponent::Effect() {
  if (_savedTiles.empty()) co_return;
  // Both iterators are dereferenced below, which needs the list to be non-empty, as checked above.
  // With one saved tile they point to the same tile.
  const auto [left, right] =
      std::minmax_element(_savedTiles.begin(), _savedTiles.end(),
                          [](Tile* a, Tile* b) { return a->IndexInMatrix.X < b->IndexInMatrix.X; });
  if (battle_view::BaseView* trail =
          battle_view::AttacksUtils::CreateRollingReinforcementStartTrailVFX(**left)) {
    // The height comes from the leftmost tile because the zone lies in one row. If the rightmost
    // unit is in column 4, the trail ends at 4 + 2 = 6.
    const glm::vec2 end(static_cast<float>((*right)->IndexInMatrix.X + kTrailOverhang),
                        static_cast<float>((*left)->IndexInMatrix.Y));
    engine::MoveTo(*trail, end, kRollSeconds);
  }
  // On the clock for the animation's length, as with the dice: the trail may be missing or gone.
  co_await engine::Delay(kRollSeconds + kAfterRollSeconds);
  LightUp(_stageMap, _savedTiles);
  co_await engine::Delay(kGlowSeconds);

  std::vector<level::MatchForm>& forms = _stageMap.TemporaryDataContainer().MatchForms;
  for (Tile* tile : _savedTiles) {
    // No power is passed, unlike in the skirmish, so these units strike with their own damage.
    if (BoosterRules::IsUnit(tile->CurrentItem.get())) forms.push_back(BoosterRules::Figure(*tile));
  }
}

}  // namespace battle
