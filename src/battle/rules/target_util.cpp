/*
 * Lists what an attacker can strike, in order of preference, and finds the view that shows a
 * chosen target. GetListOfTargets gathers barricades first and then one offer per tile from
 * GetTileTargets, merges offers that share a target, drops what cannot be hit, and sorts the rest
 * by melee or ranged rules. Small distance nudges made while gathering decide ties later, so the
 * gathering and sorting steps depend on each other. The kind stored in each entry drives the
 * sorting and also tells GetITargetableView where to look for the view.
 */
#include "battle/rules/target_util.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "battle/rules/unit_utils.h"
#include "level/elements/element_overlay.h"
#include "level/tiles/tile_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {

using level::DamageTypePriority;
using level::ElementOverlayType;
using level::GridCell;
using level::ITargetable;
using level::TargetsData;
using level::Tile;

namespace {

// Ties between kinds at one cell distance: a coloured box before other overlays, and for melee
// units the zone under an element before the element, the element before a lone zone.
constexpr float kColoredBoxPreference = 0.01f;
// At distance 1 a lone element is listed at 0.98, a zone under an element at 0.99 and a lone zone
// at 1.00. The nudges must stay well below the gap between real cell distances, such as 5 and
// about 5.099 (one cell sideways), or a farther tile could overtake a nearer one.
constexpr float kMeleeElementPreference = 0.02f;
constexpr float kMeleeZonePreference = 0.01f;
// The middle of a barricade on the attacker's own edge is only 0.5 away. Raised to 1 it no longer
// beats the adjacent tiles, and kinds decide between equals.
constexpr float kMinimumBarricadeDistance = 1.0f;

// The lower number is struck first. The four ties share one rank, so the stable sort leaves them
// in the order in which the element lists them, and an unlisted type comes after the listed ones.
int OverlayOrder(ElementOverlayType type) {
  switch (type) {
    case ElementOverlayType::Box:
      return 0;
    case ElementOverlayType::VineOverlay:
      return 1;
    case ElementOverlayType::TiesGuardian:
    case ElementOverlayType::TiesHealer:
    case ElementOverlayType::TiesShielder:
    case ElementOverlayType::TiesRam:
      return 2;
    case ElementOverlayType::Trap:
      return 3;
    default:
      return std::numeric_limits<int>::max();
  }
}

// One overlay seen through two interfaces: the first gives type and colour for choosing, the
// second goes into the result. Both pointers share ownership of the same object.
struct OverlayPick {
  std::shared_ptr<level::ElementOverlay> Overlay;
  std::shared_ptr<ITargetable> Target;
};

// Needs a non-empty list, because it reads the front element; both callers test that first. It
// reorders the caller's vector in place.
TargetsData PickOverlay(std::vector<OverlayPick>& overlays, Tile* tile, float distance) {
  std::stable_sort(overlays.begin(), overlays.end(),
                   [](const OverlayPick& a, const OverlayPick& b) {
                     return OverlayOrder(a.Overlay->Type()) < OverlayOrder(b.Overlay->Type());
                   });
  const OverlayPick& first = overlays.front();
  // Only the winning overlay is checked. A coloured box at distance 2 is reported at 1.99 and so
  // comes before an uncoloured one at 2.
  if (first.Overlay->Type() == ElementOverlayType::Box &&
      first.Overlay->ColorType() != level::ColorType::None) {
    distance -= kColoredBoxPreference;
  }
  return TargetsData{.Target = first.Target,
                     .TargetTile = tile,
                     .Distance = distance,
                     .DamageTypePriority = DamageTypePriority::Overlay};
}

// The engine's float test: a relative tolerance of one millionth, and a floor near zero.
bool Approximately(float a, float b) {
  const float scale = std::max(std::fabs(a), std::fabs(b));
  // The comparison is strict, so the tiny floor is what makes two zeros equal. Distances 0.98 and
  // 1.00 differ by far more than the tolerance, so the nudges survive this test.
  return std::fabs(b - a) <
         std::max(0.000001f * scale, std::numeric_limits<float>::denorm_min() * 8);
}

float Distance(float x0, float y0, float x1, float y1) {
  const float dx = x0 - x1;
  const float dy = y0 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

// Rows come first in GetTile while a cell stores X as the column, hence the swapped arguments. An
// out_of_range turns into null so that callers need only one test; other exceptions pass through.
Tile* WholeBoardTile(const level::IStageMap& stage, GridCell stagePosition) {
  try {
    return stage.GetTile(stagePosition.Y, stagePosition.X);
  } catch (const std::out_of_range&) {
    return nullptr;
  }
}

/// The tile at a whole-board position, also one of an earlier stage than the current.
Tile* BoardTileAt(const level::IStageMap& stage, GridCell boardPosition) {
  // A stage that also offers the whole grid is asked directly with the board position. Otherwise
  // the position is converted to stage coordinates, which reach only what GetTile accepts.
  if (const auto* board = dynamic_cast<const level::IGeneralMap*>(&stage)) {
    return board->TryGetGeneralTile(boardPosition);
  }
  return WholeBoardTile(stage, stage.IndexInStageMatrix(boardPosition));
}

// Compares object identity, not GetTarget. An item whose GetTarget hands out another object does
// not count, so for a body over several tiles only the tile with the target object itself matches.
// Overlays are not looked at.
bool HoldsTarget(const Tile& tile, const ITargetable* target) {
  if (tile.CurrentItem && dynamic_cast<const ITargetable*>(tile.CurrentItem.get()) == target) {
    return true;
  }
  for (const auto& zone : tile.TileZones) {
    if (dynamic_cast<const ITargetable*>(zone.get()) == target) return true;
  }
  return false;
}

}  // namespace

bool TargetUtil::IsCanyonMatch(const level::CanyonZone* first, const level::CanyonZone* second) {
  return level::IsCanyonMatch(first, second);
}

// Null stands both for a missing tile and for a tile without a canyon; callers cannot tell the two
// apart.
level::CanyonZone* TargetUtil::GetCanyonInPos(const level::IStageMap& stageMap, GridCell position) {
  Tile* tile = stageMap.TryGetTile(position.Y, position.X);
  if (tile == nullptr) return nullptr;
  for (const auto& zone : tile->TileZones) {
    if (zone->ZoneType() == level::TileZoneType::CanyonZone) {
      // The static cast relies on the zone type tested just above.
      return static_cast<level::CanyonZone*>(zone.get());
    }
  }
  return nullptr;
}

// Collects the tile's overlays, its element and its first targetable zone, then picks exactly one
// of them. A ranged attacker takes overlay, element, zone in that order. A melee attacker takes an
// overlay only when no targetable zone lies there, since the zone goes first.
std::optional<TargetsData> TargetUtil::GetTileTargets(Tile* tile, float distance, bool isRanger) {
  if (tile == nullptr) return std::nullopt;
  std::vector<OverlayPick> overlays;
  std::shared_ptr<ITargetable> element;
  if (tile->CurrentItem) {
    for (const auto& overlay : tile->CurrentItem->ElementOverlays()) {
      if (auto target = std::dynamic_pointer_cast<ITargetable>(overlay)) {
        overlays.push_back({overlay, std::move(target)});
      }
    }
    // An element that is not targetable now is left out here already, so it cannot hide a zone
    // beneath it.
    if (auto target = tile->CurrentItem->GetTarget(); target && target->IsTargetable()) {
      element = std::move(target);
    }
  }
  std::shared_ptr<level::TileZone> zone;
  for (const auto& candidate : tile->TileZones) {
    if (dynamic_cast<ITargetable*>(candidate.get()) != nullptr) {
      zone = candidate;
      break;
    }
  }
  const auto make = [tile](std::shared_ptr<ITargetable> target, float at,
                           DamageTypePriority priority) -> std::optional<TargetsData> {
    // A zone may hand out no target. Returning nothing here keeps null targets out of the list,
    // whose later filters dereference the target without a test.
    if (!target) return std::nullopt;
    return TargetsData{.Target = std::move(target),
                       .TargetTile = tile,
                       .Distance = at,
                       .DamageTypePriority = priority};
  };
  if (isRanger) {
    if (!overlays.empty()) return PickOverlay(overlays, tile, distance);
    if (element) return make(element, distance, DamageTypePriority::Element);
    if (zone) return make(zone->GetTarget(), distance, DamageTypePriority::Zone);
    return std::nullopt;
  }
  if (!overlays.empty() && !zone) return PickOverlay(overlays, tile, distance);
  if (!zone && element) {
    return make(element, distance - kMeleeElementPreference, DamageTypePriority::Element);
  }
  if (zone && element) {
    return make(zone->GetTarget(), distance - kMeleeZonePreference, DamageTypePriority::Zone);
  }
  if (zone) return make(zone->GetTarget(), distance, DamageTypePriority::Zone);
  return std::nullopt;
}

// The start position is in stage coordinates, so barricade and tile positions are converted before
// distances are measured.
std::vector<TargetsData> TargetUtil::GetListOfTargets(level::IStageMap& stageMap,
                                                      GridCell startPosition,
                                                      level::ColorType colorType,
                                                      bool ignoreCanyon) {
  const bool isRanger = ElementUtil::IsRanger(colorType);
  // During the thief phase, or on request, canyons separate nothing, and the start canyon is then
  // not looked up at all.
  const bool canyonsCount = !ignoreCanyon && !stageMap.TemporaryDataContainer().ThiefTime;
  const level::CanyonZone* startCanyon =
      canyonsCount ? GetCanyonInPos(stageMap, startPosition) : nullptr;
  std::vector<TargetsData> list;

  for (const auto& barricade : stageMap.Barricades()) {
    std::shared_ptr<ITargetable> target = barricade->GetTarget();
    if (!target || !stageMap.HasTileInActive(barricade->FromPosition)) continue;
    const GridCell from = stageMap.IndexInStageMatrix(barricade->FromPosition);
    const GridCell to = stageMap.IndexInStageMatrix(barricade->ToPosition);
    // A barricade stands between two tiles, so it is out of reach only when neither side matches
    // the attacker's canyon.
    if (canyonsCount && !IsCanyonMatch(startCanyon, GetCanyonInPos(stageMap, from)) &&
        !IsCanyonMatch(startCanyon, GetCanyonInPos(stageMap, to))) {
      continue;
    }
    // Measured to the middle of the edge: from (0,0) to a barricade between (1,0) and (2,0) it is
    // 1.5.
    const float distance =
        std::max(kMinimumBarricadeDistance,
                 Distance(static_cast<float>(startPosition.X), static_cast<float>(startPosition.Y),
                          static_cast<float>(from.X + to.X) * 0.5f,
                          static_cast<float>(from.Y + to.Y) * 0.5f));
    list.push_back(TargetsData{.Target = std::move(target),
                               .TargetTile = BoardTileAt(stageMap, barricade->FromPosition),
                               .Distance = distance,
                               .DamageTypePriority = DamageTypePriority::Barricade});
  }

  // The scan order matters: entries that tie in every sort key stay in the order of this loop,
  // lower rows first and then lower columns.
  for (int row = 0; row < stageMap.Height(); ++row) {
    for (int column = 0; column < stageMap.Width(); ++column) {
      Tile* tile = WholeBoardTile(stageMap, {column, row});
      if (tile == nullptr) continue;
      const GridCell position = stageMap.IndexInStageMatrix(*tile);
      if (canyonsCount && !IsCanyonMatch(startCanyon, GetCanyonInPos(stageMap, position))) {
        continue;
      }
      const float distance =
          Distance(static_cast<float>(startPosition.X), static_cast<float>(startPosition.Y),
                   static_cast<float>(position.X), static_cast<float>(position.Y));
      std::optional<TargetsData> data = GetTileTargets(tile, distance, isRanger);
      if (!data) continue;
      auto existing = std::find_if(list.begin(), list.end(), [&](const TargetsData& entry) {
        return entry.Target.get() == data->Target.get();
      });
      if (existing == list.end()) {
        list.push_back(std::move(*data));
        continue;
      }
      // A target over several tiles: one entry, at its nearest tile's distance.
      if (HoldsTarget(*tile, data->Target.get())) existing->TargetTile = tile;
      // The nearer offer replaces the entry but keeps the tile chosen so far. That tile must be
      // copied before the erase, which invalidates the iterator. A body met at distance 3 and then
      // at 2 ends as one entry at 2, moved to the end of the list.
      if (existing->Distance > data->Distance) {
        data->TargetTile = existing->TargetTile;
        list.erase(existing);
        list.push_back(std::move(*data));
      }
    }
  }

  // Health is checked only after merging; overlays and zones were collected without being asked
  // whether they can be hit.
  std::erase_if(list, [](const TargetsData& entry) { return entry.Target->CurrentHealth() == 0; });
  std::erase_if(list, [](const TargetsData& entry) { return !entry.Target->IsTargetable(); });

  if (!isRanger) {
    // A melee unit cannot reach a neighbour through a wall or barricade on that neighbour's edge.
    std::erase_if(list, [&](const TargetsData& entry) {
      // Adjacent tiles have distance 1 or slightly less after the nudges. Diagonal ones, at about
      // 1.41, and farther ones are kept without an edge test, as are barricades, which are
      // themselves the obstacle.
      if (entry.DamageTypePriority == DamageTypePriority::Barricade || entry.Distance > 1.0f ||
          entry.TargetTile == nullptr) {
        return false;
      }
      const GridCell at = stageMap.IndexInStageMatrix(*entry.TargetTile);
      // The step leads from the target back to the attacker: attacker (2,2) and target (3,2) give
      // (-1,0).
      const GridCell towardsAttacker{startPosition.X - at.X, startPosition.Y - at.Y};
      return level::TileResolverUtil::HasBarricadeInDirection(*entry.TargetTile, towardsAttacker,
                                                              stageMap.Barricades());
    });
    std::stable_sort(list.begin(), list.end(), [](const TargetsData& a, const TargetsData& b) {
      if (!Approximately(a.Distance, b.Distance)) return a.Distance < b.Distance;
      return a.DamageTypePriority < b.DamageTypePriority;
    });
  } else {
    // Mission flags are asked once per entry and kept by index. Sorting indices instead of entries
    // keeps flags and entries aligned while the comparator runs.
    std::vector<bool> isMission;
    isMission.reserve(list.size());
    for (const TargetsData& entry : list) isMission.push_back(stageMap.IsMissionTarget(entry));
    std::vector<size_t> order(list.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t ia, size_t ib) {
      // The cast is needed because vector<bool> yields a proxy object, and the lambda's return
      // statements must all deduce the same type.
      if (isMission[ia] != isMission[ib]) return static_cast<bool>(isMission[ia]);
      const TargetsData& a = list[ia];
      const TargetsData& b = list[ib];
      if (a.DamageTypePriority == b.DamageTypePriority) return a.Distance < b.Distance;
      return a.DamageTypePriority < b.DamageTypePriority;
    });
    std::vector<TargetsData> sorted;
    sorted.reserve(list.size());
    // Each index occurs once, so every entry is moved out exactly once before the list is
    // replaced.
    for (size_t index : order) sorted.push_back(std::move(list[index]));
    list = std::move(sorted);
  }
  return list;
}

// Looks at what stands on the tile at the time of the call, so it should be asked before the
// struck item leaves its tile. An entry without a tile gives null, even for a barricade.
level::IView* TargetUtil::GetITargetableView(level::IStageMap& stageMap, const TargetsData& data) {
  if (data.TargetTile == nullptr) return nullptr;
  const Tile& tile = *data.TargetTile;
  switch (data.DamageTypePriority) {
    case DamageTypePriority::Element:
      if (!tile.CurrentItem) return nullptr;
      return level::TileResolverUtil::GetElementView<level::IView>(tile, stageMap);
    case DamageTypePriority::Overlay: {
      if (!tile.CurrentItem) return nullptr;
      auto* overlay = dynamic_cast<level::ElementOverlay*>(data.Target.get());
      if (overlay == nullptr) return nullptr;
      return level::TileResolverUtil::GetOverlayView<level::IView>(*tile.CurrentItem, stageMap,
                                                                   overlay->PrefabID());
    }
    case DamageTypePriority::Zone: {
      auto* zone = dynamic_cast<level::TileZone*>(data.Target.get());
      // A zone has no view registered of its own; it is an overlay on the floor view of its tile,
      // found by prefab id.
      auto* host = dynamic_cast<level::IEffectable*>(
          level::TileResolverUtil::GetTileView<level::IView>(tile, stageMap));
      if (zone == nullptr || host == nullptr) return nullptr;
      return host->GetOverlayView(zone->PrefabID());
    }
    case DamageTypePriority::Barricade: {
      auto* barricade = dynamic_cast<level::Barricade*>(data.Target.get());
      // Other kinds answer a mismatched target with null; here the mismatch means that the entry
      // itself was built wrongly, so it throws.
      if (barricade == nullptr) throw std::logic_error("a barricade target that is no barricade");
      return stageMap.GetBarricadeView(barricade->BarricadeID());
    }
  }
  return nullptr;
}

}  // namespace battle
