/*
 * Runs three enemy turns over the current stage, each changing the tiles at once and then waiting
 * while the views catch up. Rams move first in the model, with their view moves queued by element
 * id and started together after the scan; a ram acting from an exit zone then makes the turn hold
 * the shared awaiter until OnContinue brings the player's answer. Patrols are collected before the
 * first one steps, so none is handled twice. Shielders count turns and refresh their views only on
 * a switch. A turn in which nothing happens adds no delay of its own.
 */
#include "battle/enemies/walker_turns.h"

#include <algorithm>

#include "battle/enemies/enemy_turn_utils.h"
#include "battle/outcome/outcome_events.h"
#include "battle/rules/match_utils.h"
#include "battle/setup/item_generator.h"
#include "battle_view/enemy_views.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/view_pool.h"
#include "core/events/battle_events.h"
#include "core/pause.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/elements/enemies.h"
#include "level/elements/targetable.h"
#include "level/model/loose_by_turns_data.h"
#include "level/random/battle_random.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

namespace {

using level::ElementType;
using level::Tile;
using level::TileResolverUtil;

// Gravity (0, 1) becomes (0, -1), so a ram at (3, 5) heads for (3, 4).
level::GridCell Against(level::GridCell gravity) { return {-gravity.X, -gravity.Y}; }

bool IsRam(const level::MapElement& item) {
  const ElementType type = item.ElementType();
  return type == ElementType::Ram || type == ElementType::RamPhalanx ||
         type == ElementType::RamBearer || type == ElementType::RamDruid;
}

bool WalkerTurnsContains(const std::vector<Tile*>& list, const Tile* tile) {
  return std::find(list.begin(), list.end(), tile) != list.end();
}

}  // namespace

// Rams.

RamAttackComponent::RamAttackComponent(level::ILevelModel& stageMap,
                                       level::LooseByTurnsData& looseProvider,
                                       core::Awaiter<>& awaiter)
    : _stageMap(stageMap), _looseProvider(looseProvider), _awaiter(awaiter) {
  // Paired with UnSubscribe, which has to name the same object and method to take the handler off
  // the bus.
  _eventAggregator.Add(*this, &RamAttackComponent::OnContinue);
}

void RamAttackComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &RamAttackComponent::OnContinue);
}

bool RamAttackComponent::IsRamTarget(ElementType type) {
  return type == ElementType::Standard || type == ElementType::Fireworks;
}

Tile* RamAttackComponent::CheckGapFloor(Tile* target) const {
  while (target && target->GetTileType() == level::TileType::Gap) {
    // Each gap is left against its own gravity, so the path can turn where gravity changes between
    // tiles.
    Tile* next = MatchUtils::GetNear(*target, _stageMap, Against(target->GravityDirection));
    if (!next) return nullptr;
    // This tests the edge between the gap and the tile beyond it. The edge at the ram's own tile
    // is left to Attack.
    if (TileResolverUtil::HasBarricadeInDirection(*next, next->GravityDirection,
                                                  _stageMap.Barricades())) {
      return nullptr;
    }
    target = next;
  }
  return target;
}

engine::Task<> RamAttackComponent::Run() {
  if (!IsComponentNeeded()) co_return;
  // The lists hold one turn's tiles and start empty. _needFixGate is not reset here; OnContinue
  // lowers it once the answer is in.
  _teleportedRamList.clear();
  _ramsOnExitZoneList.clear();
  _attackAction.clear();
  bool moved = false;
  ForEachStageTile(_stageMap, [&](Tile& tile) {
    if (!tile.CurrentItem || !IsRam(*tile.CurrentItem)) return;
    auto* ram = dynamic_cast<level::Ram*>(tile.CurrentItem.get());
    // A ram that came through a portal may land on a tile the scan has yet to reach; the list
    // keeps it from moving a second time in the same turn.
    if (!ram || ram->AnyOverlayBlocks() || WalkerTurnsContains(_teleportedRamList, &tile)) return;
    // A new ram sits out one turn. It returns before the exit check, so it cannot call for a gate
    // repair in that turn either.
    if (ram->JustSpawned()) {
      ram->SetJustSpawned(false);
      return;
    }
    Tile* target = MatchUtils::GetNear(tile, _stageMap, Against(tile.GravityDirection));
    // Rams walk against gravity and so pass portals backwards: from the exit zone to the tile with
    // the matching entrance. This replaces the neighbour found above, and gaps are not skipped.
    if (auto* exit = level::EffectResolverUtil::GetTileZone<level::PortalExitZone>(&tile)) {
      target = TileResolverUtil::TryFindEnterPortalTile(_stageMap, *exit);
      // Entered before the attack is tried, and taken out again below if it fails.
      if (target) _teleportedRamList.push_back(target);
    } else {
      target = CheckGapFloor(target);
    }
    if (level::EffectResolverUtil::GetTileZone<level::RamExitZone>(&tile)) {
      // The tile is remembered, not the ram: if the ram moves off, the unit it leaves here is what
      // ClearField will find.
      _ramsOnExitZoneList.push_back(&tile);
    }
    const int ramId = ram->ElementID();
    if (Attack(tile, target)) {
      _attackAction.push_back({ramId, target});
      moved = true;
    } else if (target) {
      // Nobody arrived, so the mark must go; otherwise a ram already standing on that tile would
      // lose its own move.
      auto found = std::find(_teleportedRamList.begin(), _teleportedRamList.end(), target);
      if (found != _teleportedRamList.end()) _teleportedRamList.erase(found);
    }
  });

  if (moved) {
    PlayTurnSound(level::AudioConstants::RamMovement);
    // Rams that went through a portal are put at their destination at once, so that the move
    // started below does not draw them gliding across the board.
    for (Tile* tile : _teleportedRamList) {
      if (!tile->CurrentItem) continue;
      if (auto* view = _stageMap.GetView<battle_view::IView>(tile->CurrentItem->ElementID())) {
        view->SetPosition(glm::vec3(PointOf(tile->IndexInMatrix), 0));
      }
    }
    for (const MoveAction& action : _attackAction) {
      if (auto* view = _stageMap.GetView<battle_view::IView>(action.ElementId)) {
        // A touch on the view reports its cell: the ram's new one, as a moved patrol's does.
        view->SetMapIndex(action.Target->IndexInMatrix);
        if (auto* moveable = dynamic_cast<battle_view::IMoveable*>(view)) {
          moveable->StartMoveTo(glm::vec3(TileResolverUtil::GetPositionForView(*action.Target), 0),
                                kMoveSeconds, {});
        }
      }
    }
    _attackAction.clear();
    _eventAggregator.SendEvent(core::EnemyActionEvent{});
    SetResult(GameState::Fall);
    // The 500 ms match the 0.5 s of the view moves, so the turn goes on when the rams have
    // arrived.
    co_await core::Pause::Delay(*this, kMoveMilliseconds);
  }

  while (_awaiter.IsLocked()) co_await engine::DelayMs(kGatePollMilliseconds);

  if (_needFixGate) {
    // The hold is taken before the event goes out. If the answer came while SendEvent was still
    // running, a later AddRef would lock the awaiter after its release and the wait would not end.
    _awaiter.AddRef();
    FixGateEvent gate;
    const int levelId = _stageMap.TemporaryDataContainer().LevelId;
    gate.Cost = _looseProvider.GetMovesBuyData(levelId);
    gate.Count = static_cast<int>(_ramsOnExitZoneList.size());
    gate.BuyCount = _looseProvider.CountOfBuys;
    gate.LevelNumber = levelId;
    _eventAggregator.SendEvent(gate);
    // The answer comes through the bus; the plain timer runs on while the game is paused.
    while (_awaiter.IsLocked()) co_await engine::DelayMs(kGatePollMilliseconds);
    // OnContinue has set IsLoose before it released the awaiter, so the answer can be read here; a
    // refusal leaves the field as it is.
    if (!_looseProvider.IsLoose) ClearField();
  }
}

bool RamAttackComponent::Attack(Tile& ramTile, Tile* target) {
  // Without a target the barricade test is skipped, as it needs both tiles.
  bool blocked =
      !target || TileResolverUtil::HasBarricadeBeetween(ramTile, *target, _stageMap.Barricades());
  if (!blocked && target->CurrentItem && IsRamTarget(target->CurrentItem->ElementType())) {
    // Even a crushable unit stops the ram if the unit is blocked or its tile carries a block.
    blocked = target->CurrentItem->IsBlocked() || TileResolverUtil::HasBlock(*target);
    if (!blocked) {
      // Crushed: no damage and no kill, the unit simply goes.
      ItemGenerator::DestroyItemView(_stageMap.GetView(target->CurrentItem->ElementID()));
    }
  } else if (!blocked) {
    // Anything a ram cannot crush, another ram included, stops it: the target has to be empty and
    // without a block.
    blocked = !target->Empty() || TileResolverUtil::HasBlock(*target);
  }
  if (blocked) {
    // A ram acting from an exit zone calls for the repair whether it is blocked, as here, or moves
    // off, as below.
    if (level::EffectResolverUtil::GetTileZone<level::RamExitZone>(&ramTile)) _needFixGate = true;
    return false;
  }
  // This shared pointer keeps the ram alive while the tiles change hands and SpawnAction reads
  // from it.
  std::shared_ptr<level::MapElement> ram = ramTile.CurrentItem;
  target->CurrentItem = ram;
  ramTile.CurrentItem = nullptr;
  // The old tile is emptied first, so the unit left behind takes a free tile and the ram is not
  // replaced by it.
  SpawnAction(ramTile, *ram);
  if (level::EffectResolverUtil::GetTileZone<level::RamExitZone>(&ramTile)) _needFixGate = true;
  return true;
}

void RamAttackComponent::SpawnAction(Tile& tile, level::MapElement& item) {
  // The cast throws std::bad_cast for anything but a ram; Run has already checked the type before
  // it calls Attack.
  auto& ram = dynamic_cast<level::Ram&>(item);
  // A ram without a unit of its own takes the level's default. It is stored in the ram, so later
  // steps leave the same kind and tier.
  if (ram.SpawnedUnit() == ElementType::Unknown) {
    ram.SetSpawnedUnit(_stageMap.RamLevelData().SpawnedType);
    ram.SetSpawnedTier(_stageMap.RamLevelData().SpawnedTier);
  }
  auto spawned = SpawnEnemyWithView(ram.SpawnedUnit(), ram.SpawnedTier(), tile, _stageMap);
  // Only a phalanx that leaves a shielder passes on a shield state; other pairs keep the spawned
  // unit as it is.
  if (auto* phalanx = dynamic_cast<level::RamPhalanx*>(&ram)) {
    if (auto* shielder = dynamic_cast<level::Shielder*>(spawned.get())) {
      shielder->ShieldOn = phalanx->SpawnedUnitShieldLow;
      // Its view was made before the shield was set: show the shield the model now has.
      ShiederTurnComponent::ShowShieldState(*shielder, _stageMap);
    }
  }
}

void RamAttackComponent::ClearField() {
  for (Tile* tile : _ramsOnExitZoneList) {
    if (!tile->CurrentItem) continue;
    if (auto target = tile->CurrentItem->GetTarget()) {
      // The damage equals the health left: a target with 30 takes 30. An item without a target is
      // just removed below.
      target->TryApplyDamage(target->CurrentHealth(), nullptr, false);
    }
    ItemGenerator::DestroyItemView(_stageMap.GetView(tile->CurrentItem->ElementID()));
    tile->CurrentItem = nullptr;
  }
}

// Called from the bus while Run waits on the awaiter. The result and the loose flag are set before
// the release, since Run reads the flag as soon as it wakes.
void RamAttackComponent::OnContinue(core::PreLooseMessage& message) {
  // The continue offer of the moves answers through the same message.
  if (!message.IsGateFixed || !_needFixGate) return;
  if (message.HasContinue) {
    SetResult(GameState::Fall);
    // The offer carried the count before this purchase, so the next one will carry one more.
    ++_looseProvider.CountOfBuys;
  } else {
    _looseProvider.IsLoose = true;
    SetResult(GameState::Loose);
  }
  // With the flag down, a second answer to the same offer returns at the top and neither counts
  // another purchase nor releases again.
  _needFixGate = false;
  if (_awaiter.IsLocked()) _awaiter.Release();
}

// Patrols.

PatrolTurnComponent::PatrolTurnComponent(level::IStageMap& stageMap) : _stageMap(stageMap) {}

bool PatrolTurnComponent::IsUsingOnTile(Tile& tile) {
  return dynamic_cast<level::PatrolEnemy*>(tile.CurrentItem.get()) != nullptr;
}

engine::Task<> PatrolTurnComponent::Run() {
  if (!IsComponentNeeded()) co_return;
  _movables.clear();
  ForEachStageTile(_stageMap, [&](Tile& tile) {
    auto* patrol = dynamic_cast<level::PatrolEnemy*>(tile.CurrentItem.get());
    // Any overlay at all holds a patrol in place, whatever its type.
    if (!patrol || !patrol->ElementOverlays().empty()) return;
    if (!level::EffectResolverUtil::GetTileZone<level::PatrolZone>(&tile)) return;
    _hasMove = true;
    _movables.push_back(&tile);
  });
  if (!_hasMove) co_return;
  _eventAggregator.SendEvent(core::EnemyActionEvent{});
  co_await Transition();
}

engine::Task<> PatrolTurnComponent::Transition() {
  // _hasMove can still be up from an earlier turn, so an empty list ends here and lowers it.
  if (_movables.empty()) {
    _hasMove = false;
    co_return;
  }
  _hasMove = MoveToPosition();
  // The wait is as long as the view moves, 300 ms, and is skipped when every patrol was hemmed in.
  if (_hasMove) co_await core::Pause::Delay(*this, Timer);
}

std::vector<Tile*> PatrolTurnComponent::BuildWay(const Tile& tile) const {
  std::vector<Tile*> way;
  for (Tile* near : MatchUtils::GetAllNear(tile, _stageMap)) {
    // A neighbour counts once even if it is listed twice, so no tile gets a double chance in the
    // draw.
    if (!near || near->CurrentItem || WalkerTurnsContains(way, near)) continue;
    if (!level::EffectResolverUtil::GetTileZone<level::PatrolZone>(near)) continue;
    way.push_back(near);
  }
  return way;
}

bool PatrolTurnComponent::MoveToPosition() {
  bool moved = false;
  for (Tile* tile : _movables) {
    // The way is built just before each step, so it sees the tiles that earlier patrols took or
    // left, and two patrols cannot end on one tile.
    const std::vector<Tile*> way = BuildWay(*tile);
    if (way.empty() || !tile->CurrentItem) continue;
    // A single free tile still costs a draw and a hemmed-in patrol costs none. Changing this, or
    // the order of the patrols, shifts the later results of the shared generator.
    const int index = level::GameplayCriticalRandom().Range(0, static_cast<int32_t>(way.size()));
    Tile* chosen = way[static_cast<size_t>(index)];
    if (auto* view = _stageMap.GetView<battle_view::IView>(tile->CurrentItem->ElementID())) {
      if (auto* moveable = dynamic_cast<battle_view::IMoveable*>(view)) {
        moveable->StartMoveTo(glm::vec3(TileResolverUtil::GetPositionForView(*chosen), 0),
                              kMoveSeconds, {});
      }
      view->SetMapIndex(chosen->IndexInMatrix);
    }
    chosen->CurrentItem = tile->CurrentItem;
    tile->CurrentItem = nullptr;
    moved = true;
  }
  return moved;
}

// Shielders.

ShiederTurnComponent::ShiederTurnComponent(level::ILevelModel& generalMap) : _stageMap(generalMap) {
  // This goes over the general grid of the level, not just the current stage, so shielders of
  // later stages also start with the right view.
  for (int row = 0; row < generalMap.GHeight(); ++row) {
    for (int column = 0; column < generalMap.GWidth(); ++column) {
      Tile* tile = generalMap.GetGeneralTile(row, column);
      if (!tile || !tile->CurrentItem) continue;
      const ElementType type = tile->CurrentItem->ElementType();
      if (type != ElementType::Shielder && type != ElementType::ShielderIceshaper) continue;
      if (auto* shielder = dynamic_cast<level::Shielder*>(tile->CurrentItem.get())) {
        SetShieldEffect(*shielder, generalMap);
      }
    }
  }
}

engine::Task<> ShiederTurnComponent::Run() {
  if (!IsComponentNeeded()) co_return;
  _hasSwitch = false;
  ForEachStageTile(_stageMap, [&](Tile& tile) {
    auto* shielder = dynamic_cast<level::Shielder*>(tile.CurrentItem.get());
    if (!shielder) return;
    // With TurnsBeforeLower at 2, a raised shield counts 1 and stays, then counts 2, drops, and
    // starts again from 0.
    shielder->SetTurnCounter(shielder->TurnCounter() + 1);
    bool switched = false;
    if (shielder->ShieldOn && shielder->TurnCounter() >= shielder->TurnsBeforeLower()) {
      shielder->ShieldOn = false;
      switched = true;
    } else if (!shielder->ShieldOn && shielder->TurnCounter() >= shielder->TurnsBeforeRaise()) {
      shielder->ShieldOn = true;
      switched = true;
    }
    if (!switched) return;
    shielder->SetTurnCounter(0);
    _hasSwitch = true;
    // The new ShieldOn has to be set by now, as it picks both the sound and the look.
    SetShieldEffect(*shielder, _stageMap);
  });
  if (!_hasSwitch) co_return;
  _eventAggregator.SendEvent(core::EnemyActionEvent{});
  co_await core::Pause::Delay(*this, Timer);
}

void ShiederTurnComponent::SetShieldEffect(level::Shielder& shielder,
                                           const level::IViewDataControl& views) {
  PlayTurnSound(shielder.ShieldOn ? shielder.ShieldUpSound() : shielder.ShieldDownSound());
  ShowShieldState(shielder, views);
}

void ShiederTurnComponent::ShowShieldState(level::Shielder& shielder,
                                           const level::IViewDataControl& views) {
  auto* view = views.GetView<battle_view::ShielderView>(shielder.ElementID());
  // A shielder without a view is left alone; its model state stays valid and is shown by a later
  // call.
  if (!view) return;
  // The bar is optional: without one, the rest of the view is still refreshed.
  if (auto* bar = dynamic_cast<battle_view::HpBarView*>(
          view->GetOverlayView(level::GameFieldConstants::HPBar))) {
    bar->SetShieldActive(shielder.ShieldOn);
  }
  view->Initialize(shielder.GetDataForView());
  view->setShielderVariantType(shielder.ElementType());
}

}  // namespace battle
