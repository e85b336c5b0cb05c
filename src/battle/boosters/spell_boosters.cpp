/*
 * Carries out two boosters: a bolt that leaps from target to target, and a refill of the colour
 * bomb's charge. For the bolt, selecting a cell builds a chain of tiles for the highlight, the
 * start event copies its tiles into _targets, and Effect strikes along them, searching for further
 * targets itself once they run out. The start event must therefore be handled before Effect runs.
 * The mana boost needs no target: it shows a picture, waits it out, then raises the charge and
 * announces the new value.
 */
#include "battle/boosters/spell_boosters.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>
#include <glm/geometric.hpp>

#include "battle/boosters/booster_rules.h"
#include "battle/rules/target_util.h"
#include "battle/setup/item_generator.h"
#include "battle_view/bullet.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "battle_view/zones/zone_views.h"
#include "core/events/battle_events.h"
#include "core/pause.h"
#include "engine/node_tweens.h"
#include "engine/tween.h"
#include "level/constants/game_constants.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

using level::GridCell;
using level::TargetsData;
using level::Tile;

namespace {

// Taken from the factor table, so a longer table means more hits: five factors give kHits 5 and
// kLastHit 4. The highlight tables are indexed by the same places and have to grow with it.
constexpr size_t kHits = ChainLightningBoosterComponent::_damageCascades.size();
constexpr int kLastHit = static_cast<int>(kHits) - 1;
/// The mana boost's picture sinks this many cells below the board as it shrinks.
constexpr float kBoostDrop = 6;

// An entry without a target counts as dead too, so whatever stays in the list can be struck.
void RemoveDead(std::vector<TargetsData>& list) {
  std::erase_if(list,
                [](const TargetsData& t) { return !t.Target || t.Target->CurrentHealth() < 1; });
}

/// The first entry of the smallest distance, or none.
std::optional<TargetsData> Nearest(const std::vector<TargetsData>& list) {
  if (list.empty()) return std::nullopt;
  // min_element returns the first of equal elements, so a tie in distance goes to the entry that
  // the target search listed earlier.
  const auto found = std::min_element(list.begin(), list.end(),
                                      [](auto& a, auto& b) { return a.Distance < b.Distance; });
  return *found;
}

}  // namespace

// The chain lightning.

bool ChainLightningBoosterComponent::IsAvailableIndex(GridCell stageIndex) {
  return BoosterRules::RangedTargetOf(_stageMap.TryGetTile(stageIndex)).has_value();
}

std::string ChainLightningBoosterComponent::GetCantApplyReason(GridCell stageIndex) {
  return CanApplyBooster(stageIndex) ? std::string() : CantApplyNoEnemiesReason;
}

void ChainLightningBoosterComponent::SetInitialHighlight() {
  SetAvailableInitialHighLight(_stageMap.GetCenterTile());
}

// Starts from the full target list and takes entries away. The dead are left in, so callers run
// RemoveDead themselves, and Effect does so only after its strike.
std::vector<TargetsData> ChainLightningBoosterComponent::TargetsAround(
    Tile& tile, const std::vector<Tile*>& skip) {
  std::vector<TargetsData> list =
      TargetUtil::GetListOfTargets(_stageMap, StageIndexOf(tile), level::ColorType::Color3, false);
  std::erase_if(list, [](const TargetsData& t) {
    return t.DamageTypePriority == level::DamageTypePriority::Barricade;
  });
  for (Tile* done : skip) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [done](const TargetsData& t) { return t.TargetTile == done; });
    if (found != list.end()) list.erase(found);
  }
  return list;
}

// Walks the same way as the real strike but deals no damage: from the current tile it steps to the
// nearest live target not yet in the chain. The chosen tile is in the chain from the start, so the
// walk cannot return to it.
std::vector<Tile*> ChainLightningBoosterComponent::GetHighlightedTiles(Tile& chosen) {
  std::vector<Tile*> chain{&chosen};
  Tile* current = &chosen;
  for (int k = 0; k < static_cast<int>(kHits); ++k) {
    std::vector<TargetsData> list = TargetsAround(*current, chain);
    // Without a target here, current stays the same, so the remaining rounds also end at this line
    // and the chain stops growing.
    if (!BoosterRules::RangedTargetOf(current)) continue;
    RemoveDead(list);
    if (list.empty()) {
      spdlog::info("All targets highlighted at least one time");
      break;
    }
    const std::optional<TargetsData> next = Nearest(list);
    if (!next || !next->TargetTile) break;
    // The chosen tile already takes the first place, so four rounds may add a tile and the fifth
    // adds none: 1 + 4 = 5.
    if (k < kLastHit) {
      current = next->TargetTile;
      chain.push_back(current);
    }
  }
  return chain;
}

// The old selection is dropped before the cell is checked, so a cell without a target leaves
// nothing highlighted.
void ChainLightningBoosterComponent::SelectZone(GridCell stageIndex) {
  _targets.clear();
  ClearHighlight();
  if (!IsAvailableIndex(stageIndex)) return;
  const std::vector<Tile*> chain = GetHighlightedTiles(*_stageMap.TryGetTile(stageIndex));
  for (size_t i = 0; i < chain.size(); ++i) {
    Tile* tile = chain[i];
    _currentSelectedTile = tile;
    SelectedTiles().push_back(tile);
    const auto zone = KindZone();
    AddHighlightZone(*tile, zone);
    auto* host =
        dynamic_cast<battle_view::IEffectable*>(BoosterRules::TileViewOrNull(_stageMap, *tile));
    auto* view = host ? dynamic_cast<battle_view::ChainLightningHighlightZoneView*>(
                            host->GetOverlayView(zone->PrefabID()))
                      : nullptr;
    // The place in the chain is the index, and a chain has at most five tiles, the length of both
    // tables. The third tile, for example, gets size 0.6 and opacity 0.6.
    if (view) view->SetSizeAndAlpha(_vfxSizes[i], _vfxAlphas[i]);
  }
}

// Cells that the board lacks arrive as null and are left out, because Effect dereferences the
// tiles it finds in _targets.
void ChainLightningBoosterComponent::BoosterStartUsed(BoosterStartUsingEvent& event) {
  _targets.clear();
  for (Tile* tile : event.SelectedTiles) {
    if (tile) _targets.push_back(tile);
  }
  BoosterComponent::BoosterStartUsed(event);
}

// One bolt serves the whole chain. The start position is used only when the bolt is created; a
// later throw sets off from wherever the bolt is by then.
void ChainLightningBoosterComponent::ThrowBolt(glm::vec3 from, glm::vec3 to, float time) {
  auto* bolt = dynamic_cast<battle_view::Bullet*>(_lightningBolt.Get());
  if (!bolt) {
    battle_view::ViewPool* pool = battle_view::ViewPool::Current();
    bolt = pool ? pool->GetOrCreate<battle_view::Bullet>(
                      battle_view::TemplatePath(level::GameFieldConstants::ActionPrefix,
                                                level::GameFieldConstants::LightningBoltBullet),
                      true)
                : nullptr;
    if (!bolt) return;
    bolt->SetPosition(from);
    _lightningBolt = engine::NodeHandle<>(bolt);
  }
  bolt->Throw(to, time);
}

engine::Task<> ChainLightningBoosterComponent::Effect() {
  // Without a chain (a relayed use whose cells the board lacks) the bolt strikes nothing.
  if (_targets.empty()) co_return;
  // The power loses its fraction before the factors apply, and each hit is then rounded to the
  // nearest whole number. A power of 7.9 becomes 7 and gives hits of 7, 6, 4, 3 and 1.
  const float base = std::trunc(BoosterRules::GetBoosterPower(level::BoosterType::ChainLightning));
  const int count = static_cast<int>(_targets.size());
  Tile* current = _targets[0];
  std::vector<Tile*> hits{current};
  for (int i = 0; i < static_cast<int>(kHits); ++i) {
    // While the selected chain lasts, its tile is used; after that, current is the tile chosen at
    // the end of the previous round.
    if (i < count) current = _targets[i];
    std::vector<TargetsData> list = TargetsAround(*current, hits);
    const std::optional<TargetsData> record = BoosterRules::RangedTargetOf(current);
    const int damage = static_cast<int>(std::nearbyint(_damageCascades[i] * base));
    // A round without a target still uses up its factor, so the next hit is the weaker one.
    if (!record) continue;
    BoosterRules::Strike(_stageMap, *current, *record, damage, true);
    // The list was taken before the strike, so targets that the strike has killed must go before
    // the next one is picked.
    RemoveDead(list);

    std::optional<TargetsData> next;
    if (i < count - 1) {
      next = BoosterRules::RangedTargetOf(_targets[i + 1]);
    } else if (list.empty()) {
      // The chain is used up: it starts again from the first live target near an earlier hit.
      for (Tile* hit : hits) {
        // This search does not leave out tiles that were already hit, so the bolt can come back to
        // a target that is still alive.
        std::vector<TargetsData> around = TargetUtil::GetListOfTargets(
            _stageMap, StageIndexOf(*hit), level::ColorType::Color3, false);
        RemoveDead(around);
        if (around.empty()) continue;
        next = around.front();
        // This replaces the vector the loop is walking over, so the break right after it is
        // required.
        hits = {next->TargetTile};
        break;
      }
    } else {
      next = Nearest(list);
    }
    if (!next || !next->TargetTile) break;
    battle_view::ShowActionEffect(level::GameFieldConstants::VFX_LightningDamage,
                                  BoosterRules::ViewPosition(*current));
    // The last hit has no leap after it, so no bolt is thrown and nothing is waited for.
    if (i == kLastHit) continue;

    const glm::vec3 from = BoosterRules::ViewPosition(*current);
    const glm::vec3 to = BoosterRules::ViewPosition(*next->TargetTile);
    // Flight time grows with distance: 4 cells take 4 * 0.045 = 0.18 s, and the wait below lasts
    // about 180 ms so that the next strike falls as the bolt lands.
    float time = glm::distance(from, to) * FlyTime;
    if (time == 0) time = MinDamageDelay;
    ThrowBolt(from, to, time);
    current = next->TargetTile;
    hits.push_back(current);
    co_await core::Pause::Delay(*this, static_cast<int>(time * 1000));
  }
  // Both the early breaks and the full run end here. The handle is emptied so that the next use
  // creates a new bolt.
  if (auto* bolt = dynamic_cast<level::IView*>(_lightningBolt.Get())) {
    ItemGenerator::DestroyItemView(bolt);
  }
  _lightningBolt = {};
}

// The mana boost.

bool ManaBoostBoosterComponent::CanApplyBooster(GridCell) {
  const level::ColorBombData& bomb = _stageMap.ColorBombLevelData();
  return bomb.Value() < static_cast<float>(bomb.MaxValue) &&
         _stageMap.TemporaryDataContainer().UserLastLevelId > 5;
}

// Fullness is tested first, so a bomb that is both full and locked reports that it is full.
std::string ManaBoostBoosterComponent::GetCantApplyReason(GridCell) {
  const level::ColorBombData& bomb = _stageMap.ColorBombLevelData();
  if (bomb.Value() >= static_cast<float>(bomb.MaxValue)) return "boosterCantApplyCalorBombFull";
  if (_stageMap.TemporaryDataContainer().LevelId < 6) return "boosterCantApplyCalorBombLocked";
  return {};
}

// The cell {0, 0} is just a filler, since both checks ignore their argument. During a tutorial
// that bars the booster, no report is sent at all.
void ManaBoostBoosterComponent::SetInitialHighlight() {
  if (IsUnavailableBecauseTutorial()) return;
  SendHighlight(false, CanApplyBooster({0, 0}), GetCantApplyReason({0, 0}),
                _stageMap.TemporaryDataContainer().TutorialTemporaryData.IsFieldBlocked);
}

// The waits run whether or not a picture could be made, so the charge arrives after the same one
// second in total.
engine::Task<> ManaBoostBoosterComponent::Effect() {
  Tile* centre = _stageMap.GetCenterTile();
  const glm::vec3 position = centre ? BoosterRules::ViewPosition(*centre) : glm::vec3(0);
  battle_view::ViewPool* pool = battle_view::ViewPool::Current();
  battle_view::BaseView* boost =
      pool ? pool->GetOrCreateItemView(
                 battle_view::TemplatePath(level::GameFieldConstants::ActionPrefix,
                                           level::GameFieldConstants::ManaBoostEffect),
                 true)
           : nullptr;
  // The picture may be gone after a wait, so it is fetched from the handle again each time instead
  // of through the raw pointer.
  engine::NodeHandle<battle_view::BaseView> handle(boost);
  if (boost) {
    boost->Initialize({});
    boost->SetPosition(position);
  }
  co_await core::Pause::Delay(*this, static_cast<int>(ShowTime * 1000));
  if (battle_view::BaseView* shown = handle.Get()) {
    engine::Sequence sink(*shown);
    sink.Append(engine::MoveTo(*shown, glm::vec2(position) - glm::vec2(0, kBoostDrop), FlyTime))
        .Join(engine::ScaleTo(*shown, 0.0f, FlyTime));
  }
  co_await core::Pause::Delay(*this, static_cast<int>(FlyTime * 1000));
  if (battle_view::BaseView* shown = handle.Get()) ItemGenerator::DestroyItemView(shown);

  level::ColorBombData& bomb = _stageMap.ColorBombLevelData();
  // With a maximum of 100 and a charge of 30, the new value is 30 + 50.75 = 80.75. The event reads
  // the value back from the bomb, so listeners get what the bomb actually holds.
  bomb.SetValue(bomb.Value() + static_cast<float>(bomb.MaxValue) * kBoostShare);
  core::ColorBombFilledEvent filled;
  filled.MaxValue = bomb.MaxValue;
  filled.CurrentValue = bomb.Value();
  _eventAggregator.SendEvent(filled);
}

}  // namespace battle
