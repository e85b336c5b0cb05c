/*
 * Spends leftover moves and boosters as strikes by a thief that hops over the board. Run turns
 * them into a list of events, clears the board's targets, puts the thief in place of a random free
 * unit, marks one unit per event and then strikes the marked units in the same order. SkipThief,
 * which an event can set while this runs, stops both loops and gives unused strikes back as turns.
 * Building the list runs TurnsCount down to 0, so the ways out after that restore, refund or zero
 * it. The number of strikes to come is published along the way.
 */
#include "battle/outcome/thief_spawn_component.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "battle/loop/battle_services.h"
#include "battle/outcome/outcome_services.h"
#include "battle/outcome/win_forecast.h"
#include "battle/setup/item_generator.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/view_pool.h"
#include "core/audio/audio_manager.h"
#include "core/pause.h"
#include "core/popups/popup_manager.h"
#include "engine/node_tweens.h"
#include "level/constants/action_stage_constants.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/economy/level_economy.h"
#include "level/elements/obstacles.h"
#include "level/elements/overlays.h"
#include "level/elements/targetable.h"
#include "level/model/level_interfaces.h"
#include "level/random/battle_random.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {

namespace {

using level::ActionStageConstants;
using level::AudioConstants;
using level::GameFieldConstants;

// The same length as the pause in ThiefCounterTrail, so the trail arrives as the pause ends.
constexpr float kCounterTrailSeconds =
    static_cast<float>(ActionStageConstants::ThiefCounterTrailMls) / 1000.0f;

/// An integer in [0, count) from the general generator.
int Random(int count) { return level::GlobalRandom().Range(0, count); }

// Null for an empty tile as well as for an item without a view, so callers need a single check.
battle_view::IView* ViewOf(level::IStageMap& map, const level::Tile& tile) {
  if (!tile.CurrentItem) return nullptr;
  return map.GetView<battle_view::IView>(tile.CurrentItem->ElementID());
}

void ReleaseView(level::IStageMap& map, const level::MapElement& item) {
  auto* view = map.GetView<battle_view::IView>(item.ElementID());
  if (!view) return;
  // Taken out of the map before the pool destroys it, so the map keeps no pointer to a view that
  // is gone. Without a pool the view is still unregistered.
  map.SetElementView(item.ElementID(), nullptr);
  if (battle_view::ViewPool* pool = battle_view::ViewPool::Current()) pool->DestroyItemView(view);
}

/// What is left of the run, for whoever keeps the level's win through a stop.
void PublishStrikesLeft(core::EventAggregator& bus, int count) {
  ThiefStrikesLeftEvent event;
  event.Count = count;
  bus.SendEvent(event);
}

glm::vec3 ThiefSpawnComponentCellPosition(level::GridCell index) {
  return {static_cast<float>(index.X), static_cast<float>(index.Y), 0.0f};
}

}  // namespace

// Whether slots are enabled is asked once, here; a later change does not reach this battle. The
// callback may be unset, which counts as disabled.
ThiefSpawnComponent::ThiefSpawnComponent(level::LooseByTurnsData& looseProvider,
                                         level::IStageMap& stageMap)
    : MatchAttackComponent(stageMap),
      _looseProvider(looseProvider),
      _slotsEnable(OutcomeServices::Current().IsSlotsEnabled &&
                   OutcomeServices::Current().IsSlotsEnabled()) {
  _eventAggregator.Add(*this, &ThiefSpawnComponent::OnSkipThiefEvent);
}

void ThiefSpawnComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &ThiefSpawnComponent::OnSkipThiefEvent);
  MatchAttackComponent::UnSubscribe();
}

// Just raises the flag. A trail or strike under way is finished, and the loops in Run stop at
// their next check.
void ThiefSpawnComponent::OnSkipThiefEvent(core::SkipThiefEvent&) {
  _stageMap.TemporaryDataContainer().SkipThief = true;
}

bool ThiefSpawnComponent::IsSkipped() const { return _stageMap.TemporaryDataContainer().SkipThief; }

// Without a booster the trail starts at the moves counter. No popup manager or no battle HUD gives
// no position, and Run then falls back to the origin.
std::optional<glm::vec3> ThiefSpawnComponent::GetStartPos(std::optional<int> boosterType) const {
  core::PopupManager* popups = BattleServices::Current().Popups;
  if (!popups) return std::nullopt;
  auto* hud = dynamic_cast<IBattleHud*>(popups->GetPopupByType(core::PopupType::GameHUD));
  if (!hud) return std::nullopt;
  return boosterType ? hud->BoosterWorldPosition(*boosterType) : hud->MovesCounterWorldPosition();
}

// Lists the moves first and then the boosters, with each event carrying the count to show once it
// is spent. Three moves give events with 2, 1 and 0.
std::vector<ThiefSpawnComponent::ThiefAttack> ThiefSpawnComponent::BuildAttacks() {
  std::vector<ThiefAttack> attacks;
  const std::optional<glm::vec3> movesStart = GetStartPos(std::nullopt);
  // Recorded before the loop below lowers it, so the analytics see the moves the player really had
  // left.
  OutcomeServices::ActionPhaseAnalytics().TurnsCount = _looseProvider.TurnsCount;
  // `n` takes its start from TurnsCount once, so lowering TurnsCount in the body does not shorten
  // the loop.
  for (int n = _looseProvider.TurnsCount; n >= 1; --n) {
    core::TurnsCountChangedEvent move;
    move.Count = n - 1;
    move.ThiefPhase = true;
    move.StartPos = movesStart;
    attacks.emplace_back(move);
    _looseProvider.TurnsCount -= 1;
  }
  IOutcomeUser* user = OutcomeServices::Current().User;
  if (_slotsEnable && user) {
    for (int booster : user->GetSelectedBoosters()) {
      const std::optional<glm::vec3> start = GetStartPos(booster);
      const int count = user->GetBoosterCount(booster);
      for (int remaining = count - 1; remaining >= 0; --remaining) {
        // One booster makes _boosterMultiply strikes that share a count: two boosters with a
        // multiplier of 2 give 1, 1, 0, 0.
        for (int i = 0; i < _boosterMultiply; ++i) {
          core::BoosterCountChangedEvent strike;
          strike.item = booster;
          strike.Count = remaining;
          strike.StartPos = start;
          attacks.emplace_back(strike);
        }
      }
    }
  }
  return attacks;
}

// Brings the health of barricades, zones, overlays and items to 0, then returns the tiles whose
// standard unit is free. These are both the places for the thief and the units to strike.
std::vector<level::Tile*> ThiefSpawnComponent::ClearTargets() {
  for (const auto& barricade : _stageMap.Barricades()) {
    if (auto target = barricade->GetTarget()) target->SetCurrentHealth(0);
  }
  std::vector<level::Tile*> availableTiles;
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      level::Tile* tile = _stageMap.TryGetTile(row, column);
      if (!tile) continue;
      // Gathered first and zeroed afterwards, so the zone and overlay lists are not being walked
      // while healths change.
      std::vector<std::shared_ptr<level::ITargetable>> targets;
      for (const auto& zone : tile->TileZones) {
        if (auto target = zone->GetTarget(); target && target->IsTargetable()) {
          targets.push_back(target);
        }
      }
      if (tile->CurrentItem) {
        for (const auto& overlay : tile->CurrentItem->ElementOverlays()) {
          auto target = std::dynamic_pointer_cast<level::ITargetable>(overlay);
          if (target && target->IsTargetable()) targets.push_back(target);
        }
        if (auto target = tile->CurrentItem->GetTarget(); target && target->IsTargetable()) {
          targets.push_back(target);
        }
      }
      for (const auto& target : targets) target->SetCurrentHealth(0);
      // Asked after the healths are zeroed, so a unit is judged by its state once its obstacles
      // have been dealt with.
      if (tile->CurrentItem && tile->CurrentItem->ElementType() == level::ElementType::Standard &&
          !tile->CurrentItem->IsBlocked()) {
        availableTiles.push_back(tile);
      }
    }
  }
  return availableTiles;
}

// The thief takes the unit's place in the model. The old unit's view is released first, because it
// is found through the item that is still on the tile.
void ThiefSpawnComponent::PlaceThief(level::Tile& tile) {
  _thiefTile = &tile;
  if (tile.CurrentItem) ReleaseView(_stageMap, *tile.CurrentItem);
  _thief = ItemGenerator::GetUnitData<level::ThiefElement>(level::ColorType::None);
  tile.CurrentItem = _thief;

  const level::TemporaryDataContainer& data = _stageMap.TemporaryDataContainer();
  const level::LevelData* levelData = data.LevelData.get();
  const int newCoins =
      levelData ? levelData->GetNewCoins(data.StarsCollected, data.PreviousStarsCollected) : 0;
  // A level without thief data starts the thief with zero turns and zero gold.
  const auto& thief = levelData ? levelData->Thief() : std::nullopt;
  _thief->Init(1, newCoins, thief ? thief->Turns() : 0, thief ? thief->TotalGold() : 0);

  battle_view::ViewPool* pool = battle_view::ViewPool::Current();
  // Without a pool or a view the thief exists in the model alone, and the phase still runs.
  if (!pool) return;
  battle_view::BaseView* view = pool->GetOrCreateItemView(
      battle_view::TemplatePath(_thief->PrefabPrefix(), _thief->PrefabID()), true);
  if (!view) return;
  _stageMap.SetElementView(_thief->ElementID(), view);
  view->SetPosition(ThiefSpawnComponentCellPosition(tile.IndexInMatrix));
  view->SetMapIndex(tile.IndexInMatrix);
}

engine::Task<> ThiefSpawnComponent::Run() {
  level::TemporaryDataContainer& data = _stageMap.TemporaryDataContainer();
  IOutcomeUser* user = OutcomeServices::Current().User;
  const bool boosters = _slotsEnable && user && user->HasAnyActiveBoosters();
  // Needs the thief's time to have come and something to spend: moves, or active boosters while
  // slots are enabled.
  if (!data.ThiefTime || (_looseProvider.TurnsCount <= 0 && !boosters)) co_return;

  const int movesLeft = _looseProvider.TurnsCount;
  std::vector<ThiefAttack> attacks = BuildAttacks();
  if (attacks.empty()) co_return;
  std::vector<level::Tile*> availableTiles = ClearTargets();
  // With no free unit there is nobody to strike and nowhere to put the thief: no phase, the win
  // of the level analysis stands and the moves stay as they were.
  if (availableTiles.empty()) {
    // BuildAttacks has already counted the moves down to 0, so the saved number is put back.
    _looseProvider.TurnsCount = movesLeft;
    PublishStrikesLeft(_eventAggregator, 0);
    co_return;
  }

  const int placed = Random(static_cast<int>(availableTiles.size()));
  level::Tile* thiefTile = availableTiles[placed];
  // The thief's own tile leaves the list, so it cannot be chosen as a target.
  availableTiles.erase(availableTiles.begin() + placed);
  PlaceThief(*thiefTile);
  // Each attack marks a unit of its own while there are units left.
  const int strikes = static_cast<int>(std::min(attacks.size(), availableTiles.size()));
  PublishStrikesLeft(_eventAggregator, strikes);

  co_await core::Pause::Delay(*this, kThiefEntranceMilliseconds);
  _eventAggregator.SendEvent(core::ThiefDisplayedEvent{});
  co_await RunTutorial();

  // First pass: a trail flies to each chosen unit and marks it. Nothing is struck until the
  // marking ends, so the whole plan is on the board before the thief moves.
  std::vector<level::Tile*> willAttack;
  for (const ThiefAttack& attack : attacks) {
    if (availableTiles.empty() || IsSkipped()) break;
    const int pick = Random(static_cast<int>(availableTiles.size()));
    level::Tile* tileToAttack = availableTiles[pick];
    willAttack.push_back(tileToAttack);
    // Removing the picked tile keeps a unit from being chosen twice.
    availableTiles.erase(availableTiles.begin() + pick);
    // Both kinds of event have a StartPos, so one generic visitor serves the two.
    const std::optional<glm::vec3> start =
        std::visit([](const auto& event) { return event.StartPos; }, attack);
    co_await ThiefCounterTrail(start.value_or(glm::vec3(0)), tileToAttack, attack);
    MarkUnit(*tileToAttack);
  }

  // Second pass, in the order of marking. `iter` outlives the loop because it is the number of
  // strikes made, which the refund below needs.
  int iter = 0;
  for (; iter < static_cast<int>(willAttack.size()) && !IsSkipped(); ++iter) {
    spdlog::debug("<b><color=#FF00CC>!!! </color></b> willAttack {}", iter);
    core::AudioManager::PlayAudio(AudioConstants::ThiefMovement, core::AudioPlayMode::Overlay, 1);
    co_await core::Pause::Delay(*this, ThiefJumpTime);
    level::Tile& striker = *willAttack[iter];
    // Emptied before each strike, so no action of the previous one is left when Attack runs.
    _attackActions.clear();
    Attack(striker, 0, 1);
    Clear(striker, 0);
    co_await AttackRoutine();
    // With 3 strikes planned this publishes 2, 1 and 0.
    PublishStrikesLeft(_eventAggregator, std::max(strikes - iter - 1, 0));
  }

  if (IsSkipped()) {
    // Counts up from the 0 that BuildAttacks left: 10 attacks with 4 strikes made give back 6.
    // `attacks` is used, not `willAttack`, so attacks that never got a unit are returned as well.
    _looseProvider.TurnsCount += static_cast<int>(attacks.size()) - iter;
    spdlog::debug("loose provider turns set{} {} {}", _looseProvider.TurnsCount, willAttack.size(),
                  iter);
  } else {
    _looseProvider.TurnsCount = 0;
    co_await core::Pause::Delay(*this, ThiefJumpTime);
  }
  if (user) user->ResetBoosters();
  // Sent after a skip too, where the last published number may still be above 0.
  PublishStrikesLeft(_eventAggregator, 0);
  SetResult(GameState::Fall);
}

engine::Task<> ThiefSpawnComponent::RunTutorial() {
  IThiefTutorial* tutorial = OutcomeServices::Current().Tutorial;
  // Returns without a pause when no tutorial is waiting for the thief, so Run goes straight on to
  // the marking.
  if (!tutorial || !tutorial->IsThiefStageWaiting() || !_thiefTile || !_thief) co_return;
  auto* thiefView = _stageMap.GetView<battle_view::ISortingOrderView>(_thief->ElementID());
  HighlightThiefTile();
  // Lifted to the tutorial's layer for the wait. Afterwards the view is set to "Action" with order
  // 0, whatever it had before.
  if (thiefView) thiefView->SetLayerAndOrder("Tutorial", 2);
  co_await tutorial->WaitForStage();
  RemoveHighlightThiefTile();
  if (thiefView) thiefView->SetLayerAndOrder("Action", 0);
}

battle_view::IEffectable* ThiefSpawnComponent::ThiefTileView() const {
  try {
    return _stageMap.GetTileView<battle_view::IEffectable>(_thiefTile->TileID());
  } catch (const std::out_of_range&) {
    return nullptr;  // a board drawn without tile views shows no highlight
  }
}

void ThiefSpawnComponent::HighlightThiefTile() {
  auto highlight = std::make_shared<level::TutorialHighlightZone>();
  // The zone is put on the tile even when the tile has no view, so RemoveHighlightThiefTile has
  // something to take off in both cases.
  level::EffectResolverUtil::SetTileZone(*_thiefTile, highlight);
  battle_view::IEffectable* tileView = ThiefTileView();
  if (!tileView) return;
  if (battle_view::IOverlayView* mark = tileView->GetOrCreateOverlay(
          battle_view::TemplatePath(highlight->PrefabPrefix(), highlight->PrefabID()))) {
    mark->SetPosition(glm::vec3(0));
  }
}

void ThiefSpawnComponent::RemoveHighlightThiefTile() {
  auto* highlight =
      level::EffectResolverUtil::GetTileZone<level::TutorialHighlightZone>(_thiefTile);
  if (!highlight) return;
  if (battle_view::IEffectable* tileView = ThiefTileView()) {
    // `highlight` is a plain pointer to the tile's zone, so its PrefabID is read before the zone
    // is diffused.
    tileView->RemoveOverlay(highlight->PrefabID());
  }
  level::EffectResolverUtil::DiffuseTileOverlay(*_thiefTile, *highlight);
}

// The attack comes by value, so listeners that receive the event work on a copy and not on the
// entry in Run's list. Without a view pool there is no trail, but the event, the sound and the
// pause still come, which keeps the timing the same.
engine::Task<> ThiefSpawnComponent::ThiefCounterTrail(glm::vec3 start, level::Tile* tileToAttack,
                                                      ThiefAttack attack) {
  if (battle_view::ViewPool* pool = battle_view::ViewPool::Current()) {
    battle_view::BaseView* trail = pool->GetOrCreateItemView(GameFieldConstants::TemplatePath(
        GameFieldConstants::ActionPrefix, GameFieldConstants::ThiefCounterTrail));
    battle_view::IView* target = ViewOf(_stageMap, *tileToAttack);
    if (trail) {
      // It flies from the HUD's counter down into the board, over the frame's edge.
      trail->SetMaskScope(engine::Node::MaskScope::Free);
      trail->SetPosition(start);
      const glm::vec3 end = target ? target->WorldPosition()
                                   : ThiefSpawnComponentCellPosition(tileToAttack->IndexInMatrix);
      // Not awaited; the pause at the end of this method covers the flight.
      engine::MoveTo(*trail, glm::vec2(end), kCounterTrailSeconds);
    }
  }
  // Each kind is published as itself: the booster buttons hear theirs, the counter its own.
  std::visit([this](auto& event) { _eventAggregator.SendEvent(event); }, attack);
  core::AudioManager::PlayAudio(AudioConstants::Essence, core::AudioPlayMode::Overlay, 1);
  co_await core::Pause::Delay(*this, ActionStageConstants::ThiefCounterTrailMls);
}

// Puts the mark on the item in the model first and then on its view, if it has one that can carry
// overlays.
void ThiefSpawnComponent::MarkUnit(level::Tile& tile) {
  if (!tile.CurrentItem) return;
  auto mark = level::EffectResolverUtil::SetItemOverlay(*tile.CurrentItem,
                                                        std::make_shared<level::ThiefOverlay>());
  if (auto* host = _stageMap.GetView<battle_view::IEffectable>(tile.CurrentItem->ElementID())) {
    host->GetOrCreateOverlay(battle_view::TemplatePath(mark->PrefabPrefix(), mark->PrefabID()));
  }
}

engine::Task<> ThiefSpawnComponent::AttackRoutine() {
  co_await MatchAttackComponent::AttackRoutine();
  // Jumps after the base routine has completed, so free tiles are looked for on the board as the
  // strike left it.
  ThiefJump();
}

void ThiefSpawnComponent::ThiefJump() {
  if (!_thiefTile || !_thief) return;
  std::vector<level::Tile*> candidates;
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      level::Tile* tile = _stageMap.TryGetTile(row, column);
      // A landing place has to be an ordinary tile that is empty and not blocked, and not the one
      // the thief stands on.
      if (!tile || !tile->Empty() || tile->Blocked() || level::TileResolverUtil::HasBlock(*tile) ||
          tile->GetTileType() != level::TileType::Tile ||
          tile->IndexInMatrix == _thiefTile->IndexInMatrix) {
        continue;
      }
      candidates.push_back(tile);
    }
  }
  // With no free tile the thief stays where it is.
  if (candidates.empty()) return;
  level::Tile* target = candidates[Random(static_cast<int>(candidates.size()))];
  // The model moves at once and the view follows by animation. The thief's old tile is empty from
  // here on and can be a landing place for a later jump.
  target->CurrentItem = _thief;
  _thiefTile->CurrentItem = nullptr;
  const int id = _thief->ElementID();
  if (auto* move = _stageMap.GetView<battle_view::IMoveable>(id)) {
    move->StartMoveTo(ThiefSpawnComponentCellPosition(target->IndexInMatrix), kThiefJumpSeconds,
                      {});
  }
  if (auto* view = _stageMap.GetView<battle_view::IView>(id))
    view->SetMapIndex(target->IndexInMatrix);
  // Later jumps start from this tile, so it has to change together with CurrentItem.
  _thiefTile = target;
  _eventAggregator.SendEvent(core::ThiefJumpEvent{});
}

}  // namespace battle
