/*
 * Carries a booster's effect onto the board model and its views. The functions keep no state of
 * their own: the aimed kinds test cells with IsFreeUnitAt, Figure turns a tile into a match form
 * that the callers queue with the stage, and Strike hits one target at once, without a form.
 * Strike works in a fixed order: model damage, hit animation, then removal by the kind of target,
 * with the view disposed of last.
 */
#include "battle/boosters/booster_rules.h"

#include <algorithm>
#include <stdexcept>

#include "battle/loop/battle_events.h"
#include "battle/loop/state_component.h"
#include "battle/rules/target_util.h"
#include "battle/rules/unit_utils.h"
#include "battle/setup/item_generator.h"
#include "battle_view/view_interfaces.h"
#include "level/elements/bosses.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/element_overlay.h"
#include "level/elements/enum_names.h"
#include "level/elements/standard_element.h"
#include "level/tiles/barricade.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {

using level::DamageTypePriority;
using level::Tile;

// Null counts as no unit, so callers hand over CurrentItem.get() of an empty tile without testing
// it first.
bool BoosterRules::IsUnit(const level::MapElement* item) {
  if (!item) return false;
  const level::ElementType type = item->ElementType();
  return type == level::ElementType::Standard || type == level::ElementType::Fireworks;
}

// The tests run from the outside in: the tile must exist before its block is asked for, and IsUnit
// rejects a null item before IsBlocked dereferences it.
bool BoosterRules::IsFreeUnitAt(const level::IStageMap& stage, level::GridCell stageIndex) {
  const Tile* tile = stage.TryGetTile(stageIndex);
  if (!tile || level::TileResolverUtil::HasBlock(*tile) || tile->Empty()) return false;
  return IsUnit(tile->CurrentItem.get()) && !tile->CurrentItem->IsBlocked();
}

float BoosterRules::GetBoosterPower(level::BoosterType type) {
  // In a match the power is the current player's item's, the same on both clients.
  if (level::IPvpDamageRules* rules = level::DamageCalculator::PvpRules()) {
    return rules->GetBoosterPower(type);
  }
  return UpgradeUtils::GetCurrentDamage(type);
}

level::MatchForm BoosterRules::Figure(Tile& tile, float power) {
  level::MatchForm form;
  form.AllTiles = {&tile};
  form.Centre = &tile;
  form.FromBooster = true;
  // An item that is no StandardElement, which IsUnit allows for fireworks, skips this branch, so
  // tier, colour and damage keep the defaults of MatchForm.
  if (const auto* unit = dynamic_cast<const level::StandardElement*>(tile.CurrentItem.get())) {
    form.Tier = unit->Tier();
    form.Color = unit->ColorType();
    const float damage = static_cast<float>(level::DamageCalculator::GetDamage(*unit)) * power;
    // The cast drops the fraction: unit damage 3 at power 1.5 gives 4.5, stored as 4.
    form.Damage = static_cast<int32_t>(damage);
  }
  return form;
}

std::string_view BoosterRules::ColorName(level::ColorType color) {
  static constexpr std::string_view kNames[] = {"None",   "Blue",   "Red", "Green",
                                                "Violet", "Yellow", "Pink"};
  const auto index = static_cast<size_t>(color);
  // The bound check covers values outside the table: a colour of 7 yields "None" instead of
  // reading past the end.
  return index < std::size(kNames) ? kNames[index] : "None";
}

std::string BoosterRules::TargetText(const Tile* tile) {
  if (!tile || !tile->CurrentItem) return {};
  const level::MapElement& item = *tile->CurrentItem;
  // A colourless item still gets a suffix, so the text ends in "_None" rather than in a bare kind.
  return std::string(level::NameOf(item.ElementType())) + "_" +
         std::string(ColorName(item.ColorType()));
}

std::optional<level::TargetsData> BoosterRules::RangedTargetOf(Tile* tile) {
  if (!tile) return std::nullopt;
  return TargetUtil::GetTileTargets(tile, 0, true);
}

level::IView* BoosterRules::TileViewOrNull(const level::IViewDataControl& views, const Tile& tile) {
  try {
    // GetTileView reports an unknown tile by throwing. That one exception becomes null here, and
    // others still reach the caller.
    return views.GetTileView(tile.TileID());
  } catch (const std::out_of_range&) {
    return nullptr;  // a tile drawn by no view
  }
}

glm::vec3 BoosterRules::ViewPosition(const Tile& tile) {
  return glm::vec3(level::TileResolverUtil::GetPositionForView(tile), 0);
}

void BoosterRules::Strike(level::IStageMap& stage, Tile& struckTile,
                          const level::TargetsData& record, int damage, bool bigBodies) {
  // A target that an earlier hit of the same use has already killed has left the board; a second
  // removal would count it twice.
  if (!record.Target || record.Target->CurrentHealth() < 1) return;
  // The view is looked up while the target is still in place, because both the hit animation and
  // the disposal at the end need it.
  level::IView* view = TargetUtil::GetITargetableView(stage, record);
  record.Target->TryApplyDamage(damage, nullptr, false);
  if (auto* damageable = dynamic_cast<battle_view::IDamageable*>(view)) {
    // The health percentage is read after the damage, so the view shows what is left. A view that
    // is not IDamageable skips the animation, though the model has already taken the damage.
    damageable->GetDamage(record.Target->GetHealthPercent(), damage, false, nullptr);
  }
  if (record.Target->CurrentHealth() > 0) return;

  core::EventAggregator& bus = BattleBus();
  // The struck view is what gets disposed of by default. A case below replaces it when another
  // view must go, or sets it to null when nothing may be destroyed.
  level::IView* disposed = view;
  switch (record.DamageTypePriority) {
    case DamageTypePriority::Element: {
      auto* big = dynamic_cast<level::IBigEnemy*>(record.Target.get());
      Tile* place = record.TargetTile;
      if (bigBodies && big) {
        // A big body leaves from the tile of its main element, whatever cell was struck.
        place = stage.TryGetTile(stage.IndexInStageMatrix(big->IndexInMatrix()));
        // The main element's view is found through the item on its tile, so this lookup has to
        // come before CurrentItem is cleared.
        disposed =
            place && place->CurrentItem ? stage.GetView(place->CurrentItem->ElementID()) : nullptr;
      }
      if (place) place->CurrentItem = nullptr;
      break;
    }
    case DamageTypePriority::Overlay: {
      // An overlay goes while its carrier stays. The shared pointers to layer and item keep both
      // alive through the removal, so the event can still read the layer's type and ID.
      auto layer = std::dynamic_pointer_cast<level::ElementOverlay>(record.Target);
      const auto item = struckTile.CurrentItem;
      if (layer && item) {
        if (auto* host = stage.GetView<level::IEffectable>(item->ElementID())) {
          host->RemoveOverlay(layer->PrefabID());
        }
        level::EffectResolverUtil::RemoveItemOverlay(*item, *layer);
        OverlayRemovedEvent event;
        event.Type = layer->Type();
        event.OverlayId = layer->OverlayID();
        bus.SendEvent(event);
      }
      // RemoveOverlay has dealt with the layer's view already; null keeps the final step from
      // destroying the view found for the target.
      disposed = nullptr;
      break;
    }
    case DamageTypePriority::Zone: {
      auto* zone = dynamic_cast<level::TileZone*>(record.Target.get());
      if (!zone) break;
      // This reference keeps the raw zone pointer valid once the tile lets go of the zone, since
      // its fields are read again below.
      const std::shared_ptr<level::ITargetable> keep = record.Target;
      auto* bigZone = dynamic_cast<level::BigZone*>(zone);
      if (bigBodies && bigZone) {
        // A big zone's position is a whole-grid cell in this model (its loader sets it so), so
        // it is carried into the stage first; taken as a stage index it would name another tile
        // on every stage but the first.
        Tile* home = stage.TryGetTile(stage.IndexInStageMatrix(bigZone->Position));
        if (home) {
          level::EffectResolverUtil::DiffuseTileOverlay(*home, *zone);
          auto* host = dynamic_cast<level::IEffectable*>(TileViewOrNull(stage, *home));
          // What must go is the zone's own overlay view on its home tile, not the view of the
          // struck cell. If the home tile has no effectable view, nothing is disposed of.
          disposed = host ? host->GetOverlayView(zone->PrefabID()) : nullptr;
        }
        break;
      }
      if (record.TargetTile)
        level::EffectResolverUtil::DiffuseTileOverlay(*record.TargetTile, *zone);
      TileZoneRemovedEvent event;
      event.Type = zone->ZoneType();
      event.ZoneId = zone->ZoneID();
      bus.SendEvent(event);
      break;
    }
    case DamageTypePriority::Barricade: {
      auto& barricades = stage.Barricades();
      // The barricade is recognised by the identity of its target, and empty entries in the list
      // are passed over.
      const auto found = std::find_if(barricades.begin(), barricades.end(), [&](const auto& b) {
        return b && b->GetTarget() == record.Target;
      });
      if (found != barricades.end()) barricades.erase(found);
      break;
    }
  }
  if (disposed) ItemGenerator::DestroyItemView(disposed);
}

}  // namespace battle
