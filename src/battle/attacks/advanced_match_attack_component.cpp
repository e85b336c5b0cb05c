/*
 * Lets the fireworks caught in a match shoot at targets on the board. Run walks the match forms,
 * handles one fireworks tile at a time and waits for its actions to finish before the next.
 * TryApplyAttack deals the damage: standard elements go to the base class, while a firework fires
 * kShots shots, each at a target drawn by weighted chance from the stage's categories. A category
 * without a target is dropped and the draw repeated. The two share _fireworkDestroyed, raised by
 * TryApplyAttack and turned into one event at the end of Run.
 */
#include "battle/attacks/advanced_match_attack_component.h"

#include "battle/rules/target_util.h"
#include "battle/rules/unit_utils.h"
#include "core/audio/audio_manager.h"
#include "core/events/battle_events.h"
#include "core/pause.h"
#include "level/constants/audio_constants.h"
#include "level/elements/element_overlay.h"
#include "level/random/battle_random.h"
#include "level/tiles/barricade.h"
#include "level/tiles/tile_resolver.h"
#include "level/tiles/tile_zone.h"

namespace battle {

using level::DamageTypePriority;
using level::ElementType;
using level::RandomizeType;
using level::SimpleRandomizeData;
using level::TargetsData;
using level::Tile;

namespace {

// A target must agree both in its damage priority and, except for barricades, in the category's
// ID. For overlays and zones the type comes from a dynamic_cast, so a target of another class
// simply does not match.
bool InCategory(const SimpleRandomizeData& data, const TargetsData& target) {
  switch (data.RandomType) {
    case RandomizeType::Elements:
      return target.DamageTypePriority == DamageTypePriority::Element && target.TargetTile &&
             target.TargetTile->CurrentItem &&
             static_cast<int>(target.TargetTile->CurrentItem->ElementType()) == data.ID;
    case RandomizeType::Overlays: {
      auto* overlay = dynamic_cast<level::ElementOverlay*>(target.Target.get());
      return target.DamageTypePriority == DamageTypePriority::Overlay && overlay &&
             static_cast<int>(overlay->Type()) == data.ID;
    }
    case RandomizeType::Barricades:
      return target.DamageTypePriority == DamageTypePriority::Barricade;
    case RandomizeType::Zones: {
      auto* zone = dynamic_cast<level::TileZone*>(target.Target.get());
      return target.DamageTypePriority == DamageTypePriority::Zone && zone &&
             static_cast<int>(zone->ZoneType()) == data.ID;
    }
    // Scouts are matched by position, not by type; GetTargetFromRandomizeData handles them before
    // it would come here.
    case RandomizeType::Scout:
    case RandomizeType::Unknown:
      return false;
  }
  return false;
}

// An empty result tells the caller that this category has nothing to hit. No random number is
// drawn in that case, which matters to the sequence of later gameplay draws.
std::optional<TargetsData> Pick(const std::vector<TargetsData>& candidates) {
  if (candidates.empty()) return std::nullopt;
  const int count = static_cast<int>(candidates.size());
  return candidates[level::GameplayCriticalRandom().Range(0, count)];
}

}  // namespace

engine::Task<> AdvancedMatchAttackComponent::Run() {
  _hasFight = false;
  _attackActions.clear();
  std::vector<level::MatchForm>& forms = _stageMap.TemporaryDataContainer().MatchForms;
  // The forms are walked by index and the tile list is copied because the co_await below suspends
  // this method: a reference or iterator into the forms would break if they changed meanwhile.
  for (std::size_t f = 0; f < forms.size(); ++f) {
    const std::vector<Tile*> tiles = forms[f].AllTiles;
    const int damage = forms[f].Damage;
    for (Tile* tile : tiles) {
      // Checked when the loop reaches the tile, not beforehand, as its item may have gone while an
      // earlier firework was played.
      if (!tile->CurrentItem || tile->CurrentItem->ElementType() != ElementType::Fireworks) {
        continue;
      }
      for (int shot = 0; shot < kShots; ++shot) Actions(shot);
      Attack(*tile, 0, damage);
      Clear(*tile, kShots - 1);
      co_await AttackRoutine();
      // Emptied after each firework, or the next one would play these actions again.
      _attackActions.clear();
    }
  }
  // However many fireworks went off, one event is sent per run; lowering the flag keeps the next
  // run from sending it again.
  if (_fireworkDestroyed) {
    _fireworkDestroyed = false;
    core::FireworkDestroyEvent destroyed;
    _eventAggregator.SendEvent(destroyed);
  }
}

// For a firework the answer is that of the last shot tried: if the first lands and the second does
// not, the result is false and no further shot is fired. `iteration` is passed on for standard
// elements only, since a firework counts its own shots.
bool AdvancedMatchAttackComponent::TryApplyAttack(level::GridCell startPosition, Tile& damager,
                                                  int damage, level::ColorType color,
                                                  int iteration) {
  const ElementType type =
      damager.CurrentItem ? damager.CurrentItem->ElementType() : ElementType::Unknown;
  if (type == ElementType::Standard) {
    return MatchAttackComponent::TryApplyAttack(startPosition, damager, damage, color, iteration);
  }
  if (type != ElementType::Fireworks) return false;
  bool landed = false;
  for (int shot = 0; shot < kShots; ++shot) {
    // The target is chosen anew for each shot, after the previous damage has been applied, so
    // later shots choose from the board as it then is.
    const std::optional<TargetsData> target = GetTargetForFireworks(startPosition, color);
    landed = ApplyDamage(damage, color, &damager, target, shot, false, true);
    if (!landed) break;
  }
  _fireworkDestroyed = true;
  return landed;
}

// Draws a category by weight and then a target within it. Each failed round removes at least one
// category, so the loop ends with a target or with the first of the list; nothing is returned only
// when the board offers no target at all.
std::optional<TargetsData> AdvancedMatchAttackComponent::GetTargetForFireworks(
    level::GridCell startPosition, level::ColorType color) {
  const std::vector<TargetsData> all =
      TargetUtil::GetListOfTargets(_stageMap, startPosition, color, false);
  if (all.empty()) return std::nullopt;

  std::vector<SimpleRandomizeData*> categories;
  float total = 0;
  for (SimpleRandomizeData& data : _stageMap.FireworksData().RandomizeData) {
    // Left out entirely rather than kept with weight 0, because the sharing below gives every
    // remaining category an equal chance and would bring it back.
    if (data.Chance == 0) continue;
    categories.push_back(&data);
    total += data.Chance;
  }
  while (true) {
    // Drawn before the fallback check, so even a round that ends in the fallback uses up one
    // random number; moving it would shift all later draws.
    const float roll = level::GameplayCriticalRandom().Range(0.0f, total + 1);
    // With nothing left, or weights that add up to nothing (the walk would never reach the
    // roll), the list's first target.
    if (categories.empty() || total <= 0) return all.front();

    // Walks the running sum up to the roll. With chances 30 and 50 a roll of 45 passes 30 and
    // stops at 80, the second category. Rolls can reach a little past the total: 80.5 passes both
    // and stops at 110, back on the first.
    std::size_t index = 0;
    float sum = 0;
    while (true) {
      sum += categories[index]->Chance;
      if (roll <= sum) break;
      index = (index + 1) % categories.size();  // past the end: on from the first again
    }
    std::optional<TargetsData> target = GetTargetFromRandomizeData(*categories[index], all);
    if (target) return target;

    categories.erase(categories.begin() + static_cast<std::ptrdiff_t>(index));
    // Locked categories leave the draw here, but their chance is held back: with 20 locked and two
    // others left, each of those gets (kWholeChance - 20) / 2. If none is left the total stays 0
    // and the next round takes the fallback.
    float locked = 0;
    std::vector<SimpleRandomizeData*> unlocked;
    for (SimpleRandomizeData* data : categories) {
      if (data->Locked) {
        locked += data->Chance;
      } else {
        unlocked.push_back(data);
      }
    }
    categories = unlocked;
    total = 0;
    for (SimpleRandomizeData* data : categories) {
      data->Chance = (kWholeChance - locked) / static_cast<float>(categories.size());
      total += data->Chance;
    }
  }
}

std::optional<TargetsData> AdvancedMatchAttackComponent::GetTargetFromRandomizeData(
    const SimpleRandomizeData& data, const std::vector<TargetsData>& allTargets) {
  if (data.RandomType != RandomizeType::Scout) {
    std::vector<TargetsData> candidates;
    for (const TargetsData& target : allTargets) {
      if (InCategory(data, target)) candidates.push_back(target);
    }
    return Pick(candidates);
  }
  // Scouts are searched row by row, and the first one with something to hit decides; one with a
  // clear way is passed over.
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      Tile* tile = _stageMap.TryGetTile(row, column);
      if (tile == nullptr || !tile->CurrentItem ||
          tile->CurrentItem->ElementType() != ElementType::Scout) {
        continue;
      }
      // The cell next to the scout in its tile's gravity direction, taken as the one it faces.
      const level::GridCell ahead = level::Offset(tile->IndexInMatrix, tile->GravityDirection);
      // Kept as plain pointers because they serve only to recognise the same targets in the list
      // by identity.
      std::vector<level::ITargetable*> sides;
      for (const auto& barricade :
           level::TileResolverUtil::GetBarricadesInTile(*tile, _stageMap.Barricades())) {
        if (auto target = barricade->GetTarget()) sides.push_back(target.get());
      }
      std::vector<TargetsData> candidates;
      for (const TargetsData& target : allTargets) {
        const bool inFront = target.TargetTile && target.TargetTile->IndexInMatrix == ahead;
        bool onSide = false;
        for (const level::ITargetable* side : sides) onSide = onSide || side == target.Target.get();
        // In front, a target of any kind counts; at the scout's own tile only its barricades do.
        if (inFront || (target.DamageTypePriority == DamageTypePriority::Barricade && onSide)) {
          candidates.push_back(target);
        }
      }
      if (!candidates.empty()) return Pick(candidates);
    }
  }
  return std::nullopt;
}

// Plays one sound per prepared action and pauses for half the damage time after each: at 600 the
// sounds come at 0, 300 and 600. The final wait covers all of them, so Run does not clear
// _attackActions while one is still in progress.
engine::Task<> AdvancedMatchAttackComponent::AttackRoutine() {
  std::vector<engine::Task<>> running;
  for (std::size_t i = 0; i < _attackActions.size(); ++i) {
    core::AudioManager::PlayAudio(level::AudioConstants::Firework2, core::AudioPlayMode::Overlay,
                                  ElementUtil::GetAttackVolumeScale());
    running.push_back(StartIterationActions(_attackActions[i]));
    co_await core::Pause::Delay(*this, static_cast<int>(UnitsDamageTime() * 0.5f));
  }
  co_await engine::WhenAll(*this, std::move(running));
}

}  // namespace battle
