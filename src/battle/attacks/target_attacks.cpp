// The attacks of the match attack per kind of target: each applies the strike to the model at
// once and queues the move, the hit and, for a kill, the removal into the strike's iteration.

#include <algorithm>

#include "battle/attacks/attack_events.h"
#include "battle/attacks/match_attack_component.h"
#include "battle/loop/battle_events.h"
#include "battle/setup/item_generator.h"
#include "battle_view/view_interfaces.h"
#include "level/elements/element_overlay.h"
#include "level/elements/standard_element.h"
#include "level/tiles/barricade.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {

using level::ITargetable;
using level::TargetsData;
using level::Tile;

namespace {

glm::vec2 CellPosition(const Tile& tile) {
  return {static_cast<float>(tile.IndexInMatrix.X), static_cast<float>(tile.IndexInMatrix.Y)};
}

// Lets a strike without a damager, or from a tile that has been emptied, pass null as its source.
level::IMapElement* ItemOf(const Tile* tile) {
  return tile != nullptr ? tile->CurrentItem.get() : nullptr;
}

// Also null when the tile holds something other than a standard unit; the hit is then shown
// without a stagger.
std::shared_ptr<level::StandardElement> UnitOf(const Tile* tile) {
  return tile != nullptr ? std::dynamic_pointer_cast<level::StandardElement>(tile->CurrentItem)
                         : nullptr;
}

}  // namespace

// Strikes the item on a tile and sends the attacker to it. A refused strike queues nothing and
// answers false, so callers can count real hits.
bool MatchAttackComponent::TryStartAttack_Element(int damageDealt, Tile* damager,
                                                  const TargetsData& target, int iteration,
                                                  bool isCrit, bool showCatAttackingTarget) {
  Tile& targetTile = *target.TargetTile;
  // Fetched before the damage: a kill empties the tile, and the element id would no longer be
  // within reach.
  auto* view = targetTile.CurrentItem
                   ? ElementView<battle_view::IDamageable>(targetTile.CurrentItem->ElementID())
                   : nullptr;
  if (!TryApplyDamage_Element(damageDealt, damager, targetTile, target.Target, iteration, isCrit,
                              damager)) {
    return false;
  }
  const glm::vec2 strikeAt = view != nullptr ? view->DamagePosition() : CellPosition(targetTile);
  AddDamageableAction(damager, strikeAt, iteration, showCatAttackingTarget);
  // A power tile strikes an obstacle twice; enemies, and what the first strike killed, once.
  if (HasActivePowerTile(damager) && targetTile.CurrentItem && !targetTile.CurrentItem->IsEnemy()) {
    // The result is ignored, since the first strike has already made the attack a success.
    TryApplyDamage_Element(damageDealt, damager, targetTile, target.Target, iteration, isCrit,
                           damager);
  }
  AddActiveEffectsStatusToView(damager);
  return true;
}

// Changes the model now and leaves the visible part to queued actions. A strike that lands on a
// tile without an item counts as a hit but has nothing to show.
bool MatchAttackComponent::TryApplyDamage_Element(int damage, Tile* ally, Tile& target,
                                                  const std::shared_ptr<ITargetable>& element,
                                                  int iteration, bool isCrit, Tile* damager) {
  if (!element->TryApplyDamage(damage, ItemOf(ally), false)) return false;
  if (!target.CurrentItem) return true;

  const std::shared_ptr<level::MapElement> item = target.CurrentItem;
  const int viewId = item->ElementID();
  std::shared_ptr<level::StandardElement> unit = UnitOf(ally);
  // The shared pointers keep the unit and the target alive until the playback, when both may be
  // gone from their tiles. The action reports itself finished at once, so the stagger inside the
  // hit does not hold up the queue.
  Actions(iteration).AttackAction.push_back([this, unit, element, viewId, damage, isCrit, damager] {
    ElementAttackAction(unit, element, viewId, damage, isCrit, damager);
    return engine::CompletedTask();
  });

  if (element->CurrentHealth() < 1) {
    // The tile is empty for the model from here on, so later strikes of the turn no longer find
    // the item, while its view stays until the end action. That action holds the item to have its
    // id.
    target.CurrentItem = nullptr;
    Actions(iteration).EndAttackAction.push_back([this, item] {
      ItemGenerator::DestroyItemView(_stageMap.GetView(item->ElementID()));
      return engine::CompletedTask();
    });
  } else {
    // Sent for survivors only, and while the damage is being applied, not when the hit is shown.
    DamageElementEvent event;
    event.Damager = ally != nullptr ? ally->CurrentItem.get() : nullptr;
    event.Enemy = item.get();
    _eventAggregator.SendEvent(event);
  }
  return true;
}

// Differs from the strike on an item in aiming at the cell itself and in letting a power tile
// strike twice whether or not the host is an enemy.
bool MatchAttackComponent::TryStartAttack_Overlay(int damageDealt, Tile* damager,
                                                  const TargetsData& target, int iteration,
                                                  bool isCrit, bool showCatAttackingTarget) {
  Tile& targetTile = *target.TargetTile;
  if (!TryApplyDamage_Overlay(damageDealt, damager, targetTile, target.Target, iteration, isCrit)) {
    return false;
  }
  AddDamageableAction(damager, CellPosition(targetTile), iteration, showCatAttackingTarget);
  // An overlay that the first strike destroyed is at 0 health and refuses the second.
  if (HasActivePowerTile(damager) && target.Target && targetTile.CurrentItem) {
    TryApplyDamage_Overlay(damageDealt, damager, targetTile, target.Target, iteration, isCrit);
  }
  AddActiveEffectsStatusToView(damager);
  return true;
}

// Damages one overlay of an item; the item under it keeps its health here and stays on the tile
// when the overlay is destroyed.
bool MatchAttackComponent::TryApplyDamage_Overlay(int damage, Tile* damager, Tile& target,
                                                  const std::shared_ptr<ITargetable>& overlay,
                                                  int iteration, bool isCrit) {
  if (!overlay->TryApplyDamage(damage, ItemOf(damager), false)) return false;
  Tile* targetTile = &target;
  Actions(iteration).AttackAction.push_back([this, targetTile, overlay, damage, isCrit, damager] {
    OverlayAttackAction(targetTile, overlay, damage, isCrit, damager);
    return engine::CompletedTask();
  });
  if (overlay->CurrentHealth() >= 1) return true;

  auto layer = std::dynamic_pointer_cast<level::ElementOverlay>(overlay);
  // A destroyed target that is no element overlay, or whose host has gone, still counts as hit but
  // needs no removal.
  if (!layer || !target.CurrentItem) return true;
  const std::shared_ptr<level::MapElement> item = target.CurrentItem;
  // Holds both host and overlay, because the overlay leaves the item right after this while its
  // view stays until the end of the attack. The removal event goes out then too, so listeners hear
  // of it in step with the picture.
  Actions(iteration).EndAttackAction.push_back([this, item, layer] {
    if (auto* host = ElementView<level::IEffectable>(item->ElementID())) {
      host->RemoveOverlay(layer->PrefabID());
    }
    OverlayRemovedEvent event;
    event.Type = layer->Type();
    event.OverlayId = layer->OverlayID();
    _eventAggregator.SendEvent(event);
    return engine::CompletedTask();
  });
  level::EffectResolverUtil::RemoveItemOverlay(*item, *layer);
  return true;
}

// A zone is struck once per attack, even from a power tile.
bool MatchAttackComponent::TryStartAttack_Zone(int damageDealt, Tile* damager,
                                               const TargetsData& target, int iteration,
                                               bool isCrit, bool showCatAttackingTarget) {
  Tile& targetTile = *target.TargetTile;
  if (!TryApplyDamage_Zone(damageDealt, targetTile, target.Target, iteration, isCrit, damager)) {
    return false;
  }
  AddDamageableAction(damager, CellPosition(targetTile), iteration, showCatAttackingTarget);
  AddActiveEffectsStatusToView(damager);
  return true;
}

bool MatchAttackComponent::TryApplyDamage_Zone(int damage, Tile& target,
                                               const std::shared_ptr<ITargetable>& zone,
                                               int iteration, bool isCrit, Tile* damager) {
  // No item is needed on the tile: the zone belongs to the tile, so it can be hit while the tile
  // is empty.
  if (!zone->TryApplyDamage(damage, ItemOf(damager), false)) return false;
  std::shared_ptr<level::StandardElement> unit = UnitOf(damager);
  Tile* targetTile = &target;
  Actions(iteration).AttackAction.push_back(
      [this, unit, zone, targetTile, damage, isCrit, damager] {
        ZoneAttackAction(unit, zone, targetTile, damage, isCrit, damager);
        return engine::CompletedTask();
      });

  auto* area = dynamic_cast<level::TileZone*>(zone.get());
  // A zone with health left stays; a target that is not a tile zone has no overlay to take away.
  if (zone->CurrentHealth() > 0 || area == nullptr) return true;
  // Takes the zone off the tile in the model at once; its view and the event follow in the end
  // action.
  level::EffectResolverUtil::DiffuseTileOverlay(target, *area);
  // The action holds the zone: it outlives its place on the tile.
  Actions(iteration).EndAttackAction.push_back([this, keep = zone, area, targetTile] {
    if (auto* host = TileView<level::IEffectable>(*targetTile))
      host->RemoveOverlay(area->PrefabID());
    TileZoneRemovedEvent event;
    event.Type = area->ZoneType();
    event.ZoneId = area->ZoneID();
    _eventAggregator.SendEvent(event);
    return engine::CompletedTask();
  });
  return true;
}

// Handles a target that lies between two cells and is listed by the stage instead of held by a
// tile. A target of another class answers false before any damage is dealt.
bool MatchAttackComponent::TryStartAttack_Barricade(int damageDealt, Tile* damager,
                                                    const TargetsData& target, int iteration,
                                                    bool isCrit, bool showCatAttackingTarget) {
  auto barricade = std::dynamic_pointer_cast<level::Barricade>(target.Target);
  if (!barricade || !barricade->TryApplyDamage(damageDealt, ItemOf(damager), false)) return false;

  // The id is all that the queued actions need to find the view after the barricade has left the
  // stage's list.
  const int barricadeId = barricade->BarricadeID();
  // The attacker aims halfway between the two ends: from (2, 3) to (3, 3) gives (2.5, 3).
  const glm::vec2 midpoint{
      static_cast<float>(barricade->FromPosition.X + barricade->ToPosition.X) * 0.5f,
      static_cast<float>(barricade->FromPosition.Y + barricade->ToPosition.Y) * 0.5f};
  AddDamageableAction(damager, midpoint, iteration, showCatAttackingTarget);
  std::shared_ptr<level::StandardElement> unit = UnitOf(damager);
  const std::shared_ptr<ITargetable> hit = target.Target;
  Actions(iteration).AttackAction.push_back(
      [this, unit, hit, barricadeId, damageDealt, isCrit, damager] {
        BarricadeAttackAction(unit, hit, barricadeId, damageDealt, isCrit, damager);
        return engine::CompletedTask();
      });

  if (barricade->CurrentHealth() < 1) {
    Actions(iteration).EndAttackAction.push_back([this, barricadeId] {
      level::IView* view = nullptr;
      // The lookup throws for an unknown id. Caught here, it leaves the view null instead of
      // breaking off the playback.
      try {
        view = _stageMap.GetBarricadeView(barricadeId);
      } catch (const std::out_of_range&) {
        // a barricade drawn by no view
      }
      ItemGenerator::DestroyItemView(view);
      return engine::CompletedTask();
    });
    auto& barricades = _stageMap.Barricades();
    const auto found = std::find(barricades.begin(), barricades.end(),
                                 std::static_pointer_cast<level::Mountain>(barricade));
    // Removed from the stage right away, so later strikes of the same turn meet a stage without
    // it; the view is found by id afterwards.
    if (found != barricades.end()) barricades.erase(found);
  }
  AddActiveEffectsStatusToView(damager);
  return true;
}

// Shows one hit for all four kinds of target. The arguments are taken by value because the
// coroutine may pause and has to keep them alive. The first hit of a unit appears at once, and
// each one that starts with the counter above 0 waits one fixed stagger.
engine::Task<> MatchAttackComponent::ShowHit(std::shared_ptr<level::StandardElement> unit,
                                             std::shared_ptr<ITargetable> target,
                                             std::function<level::IView*()> view, int damage,
                                             bool isCrit, Tile* damager) {
  if (unit && unit->SplashDamageAttackCountOnView > 0) {
    co_await engine::Delay(kHitStaggerSeconds);
  }
  // The view is looked up after the wait, not before, so one that was destroyed meanwhile gives
  // null and is skipped. The health shown is likewise read now and includes strikes already
  // applied to the model.
  if (auto* shown = dynamic_cast<battle_view::IDamageable*>(view())) {
    shown->GetDamage(target->GetHealthPercent(), damage, isCrit, damager);
  }
  // Rises even if no view was found, so the following hit of the unit still waits.
  if (unit) ++unit->SplashDamageAttackCountOnView;
}

// Searches by id and not through the tile, which a kill has already emptied.
engine::Task<> MatchAttackComponent::ElementAttackAction(
    std::shared_ptr<level::StandardElement> unit, std::shared_ptr<ITargetable> element, int viewId,
    int damage, bool isCrit, Tile* damager) {
  return ShowHit(
      std::move(unit), std::move(element), [this, viewId] { return _stageMap.GetView(viewId); },
      damage, isCrit, damager);
}

// The unit is read from the damager's tile when the hit plays, not when it was queued; if the tile
// is empty by then, the hit has no stagger. The overlay's view hangs on its host's view, so
// nothing is shown once the host has left the tile.
engine::Task<> MatchAttackComponent::OverlayAttackAction(Tile* target,
                                                         std::shared_ptr<ITargetable> overlay,
                                                         int damage, bool isCrit, Tile* damager) {
  auto layer = std::dynamic_pointer_cast<level::ElementOverlay>(overlay);
  auto view = [this, target, layer]() -> level::IView* {
    if (!layer || !target->CurrentItem) return nullptr;
    auto* host = ElementView<level::IEffectable>(target->CurrentItem->ElementID());
    return host != nullptr ? host->GetOverlayView(layer->PrefabID()) : nullptr;
  };
  return ShowHit(UnitOf(damager), std::move(overlay), view, damage, isCrit, damager);
}

engine::Task<> MatchAttackComponent::ZoneAttackAction(std::shared_ptr<level::StandardElement> unit,
                                                      std::shared_ptr<ITargetable> zone,
                                                      Tile* target, int damage, bool isCrit,
                                                      Tile* damager) {
  // A plain pointer into the zone. It stays valid during the wait because the zone's shared
  // pointer moves into ShowHit, which holds it until the hit is done.
  auto* area = dynamic_cast<level::TileZone*>(zone.get());
  auto view = [this, target, area]() -> level::IView* {
    auto* host = TileView<level::IEffectable>(*target);
    return host != nullptr && area != nullptr ? host->GetOverlayView(area->PrefabID()) : nullptr;
  };
  return ShowHit(std::move(unit), std::move(zone), view, damage, isCrit, damager);
}

engine::Task<> MatchAttackComponent::BarricadeAttackAction(
    std::shared_ptr<level::StandardElement> unit, std::shared_ptr<ITargetable> barricade,
    int barricadeId, int damage, bool isCrit, Tile* damager) {
  // An id without a view becomes null here, which ShowHit skips, so the exception does not reach
  // the playback.
  auto view = [this, barricadeId]() -> level::IView* {
    try {
      return _stageMap.GetBarricadeView(barricadeId);
    } catch (const std::out_of_range&) {
      return nullptr;
    }
  };
  return ShowHit(std::move(unit), std::move(barricade), view, damage, isCrit, damager);
}

}  // namespace battle
