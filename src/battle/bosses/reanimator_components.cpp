/*
 * Lays traps in alternating patterns for the reanimator and raises it after its first death. The
 * constructor maps pattern zones to tiles once; Attack counts turns per boss and, when a pattern
 * is due, BuildPattern puts traps on the units of the matching tiles in two waves. OnBossKilled
 * queues the dead boss and strips its traps, and the queue makes Attack pass over that boss and
 * tells EndRun of the rebirth component whom to raise. Queue, counters and trap lists are members,
 * so the two components hold separate ones. A shared awaiter lets a turn end only after its
 * pattern work has finished.
 */
#include "battle/bosses/reanimator_components.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "battle/enemies/enemy_turn_utils.h"
#include "battle_view/bosses/boss_views.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/view_interfaces.h"
#include "core/pause.h"
#include "level/constants/game_constants.h"
#include "level/elements/element_events.h"
#include "level/elements/overlays.h"
#include "level/tiles/effect_resolver.h"

namespace battle {

namespace {

using State = level::BossReanimator::BossReanimatorState;

}  // namespace

BossReanimatorComponent::BossReanimatorComponent(level::IStageMap& stageMap)
    : BossComponent(stageMap) {
  ForEachStageTile(_stageMap, [&](level::Tile& tile) {
    if (auto* zone = level::EffectResolverUtil::GetTileZone<level::BossPatternZone>(&tile)) {
      _patternTiles.Insert(zone, &tile);
    }
  });
  _eventAggregator.Add(*this, &BossReanimatorComponent::OnBossKilled);
}

void BossReanimatorComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &BossReanimatorComponent::OnBossKilled);
  BossComponent::UnSubscribe();
}

// The rebirth state selects the pair of patterns: 0 and 1 alternate before rebirth, 2 and 3 after
// it. A number from outside the pair leads to its first pattern, so 3 in BeforeRebirth gives 0.
int BossReanimatorComponent::NextPatternNumber(State state, int current) {
  if (state == State::BeforeRebirth) return current == 0 ? 1 : 0;
  if (state == State::AfterRebirth) return current == 2 ? 3 : 2;
  throw std::runtime_error(fmt::format("Can't find next pattern number for state: {}, current: {}",
                                       static_cast<int>(state), current));
}

int BossReanimatorComponent::TrapTier(State state) {
  if (state == State::BeforeRebirth) return 2;
  if (state == State::AfterRebirth) return 3;
  throw std::runtime_error(
      fmt::format("Can't get trap tier for state: {}", static_cast<int>(state)));
}

engine::Task<> BossReanimatorComponent::Attack(BossMap bosses) {
  auto awaiter = std::make_shared<core::Awaiter<>>();
  // Attack holds a reference of its own, so a pattern that finishes early cannot bring the count
  // to zero while the loop is still running. It is released just before the final wait.
  awaiter->AddRef();
  for (const auto& [entry, position] : bosses) {
    auto boss = std::dynamic_pointer_cast<level::BossReanimator>(entry);
    if (!boss) continue;
    // A boss killed and waiting for its rebirth takes no turn, and its counter stands still.
    if (std::find(_bossesToRebirth.begin(), _bossesToRebirth.end(), boss) !=
        _bossesToRebirth.end()) {
      continue;
    }
    const int key = boss->BigEnemyId();
    if (!_turnsByBoss.Contains(key)) {
      _turnsByBoss.Insert(key, 1);
      // Not awaited here, so the loop goes on to the next boss while the waves play; the awaiter
      // covers the rest. The pattern number is passed by value, which is why it can be advanced
      // right after the call.
      BuildPattern(boss, boss->CurrentPatternNumber, awaiter);
      boss->CurrentPatternNumber =
          NextPatternNumber(boss->CurrentRebirthState, boss->CurrentPatternNumber);
    } else {
      ++_turnsByBoss.At(key);
    }
    // The first turn leaves the count at 1, so turns two to four give 2, 3 and 4, and the fifth
    // reaches 5 and builds. ResetBossPattern then sets 0, which puts the next build on turn ten.
    if (_turnsByBoss.At(key) >= BossPatternMoves) co_await ResetBossPattern(boss, awaiter);
  }
  _bossesToRebirth.clear();
  awaiter->Release();
  co_await *awaiter;
}

engine::Task<> BossReanimatorComponent::ResetBossPattern(
    std::shared_ptr<level::BossReanimator> boss, SharedAwaiter awaiter) {
  co_await BuildPattern(boss, boss->CurrentPatternNumber, awaiter);
  boss->CurrentPatternNumber =
      NextPatternNumber(boss->CurrentRebirthState, boss->CurrentPatternNumber);
  _turnsByBoss.Insert(boss->BigEnemyId(), 0);
}

engine::Task<> BossReanimatorComponent::BuildPattern(std::shared_ptr<level::BossReanimator> boss,
                                                     int pattern, SharedAwaiter awaiter) {
  std::vector<level::Tile*> tiles;
  for (const auto& [zone, tile] : _patternTiles) {
    const auto& numbers = zone->PatternNumbers;
    // Pattern numbers repeat between bosses, so a zone must match the boss id as well as the
    // number.
    if (zone->BigEnemyId != boss->BigEnemyId()) continue;
    if (std::find(numbers.begin(), numbers.end(), pattern) != numbers.end()) tiles.push_back(tile);
  }
  const int tier = TrapTier(boss->CurrentRebirthState);
  const int column = boss->IndexInMatrix().X;
  const auto wave = [&](bool left) {
    auto* view = _stageMap.GetView<battle_view::BossReanimatorView>(boss->ElementID());
    for (level::Tile* tile : tiles) {
      // With the boss in column 4, a tile in column 3 belongs to the first wave and tiles in
      // columns 4 and 5 to the second. Items are checked when the wave runs, as a tile may have
      // emptied during the delay.
      if ((tile->IndexInMatrix.X < column) != left || !tile->CurrentItem) continue;
      if (view) view->StartAttack(PointOf(tile->IndexInMatrix), 0.3f, 1);
      MakeTrap(boss->BigEnemyId(), tile->CurrentItem, tier, tile->IndexInMatrix);
    }
  };
  if (auto* view = _stageMap.GetView<battle_view::BossReanimatorView>(boss->ElementID())) {
    view->AttackAnim();
  }
  wave(true);
  // Taken before the first suspension, so the caller's wait already counts this pattern when
  // control returns to it.
  awaiter->AddRef();
  co_await core::Pause::Delay(*this, kWaveMilliseconds);
  wave(false);
  co_await core::Pause::Delay(*this, kWaveMilliseconds);
  awaiter->Release();
}

void BossReanimatorComponent::MakeTrap(int bossId, const std::shared_ptr<level::MapElement>& item,
                                       int tier, level::GridCell cell) {
  auto trap = std::make_shared<level::TrapItemOverlay>(tier);
  trap->Initialize();
  auto placed = SetOverlayOfKind(*item, trap);
  // The item is remembered rather than its tile, so the trap can still be found after the item has
  // moved.
  _trapsByBoss[bossId].push_back(item);
  if (auto* view = OverlayViewOf(_stageMap, *item, *placed, cell)) view->SetEffectLevel(tier);
}

void BossReanimatorComponent::OnBossKilled(level::KillBossEvent& event) {
  if (event.BossType != level::ElementType::BossReanimator) return;
  std::shared_ptr<level::BossReanimator> boss;
  for (const auto& [entry, position] : _bosses) {
    if (entry->BigEnemyId() == event.BossID) {
      boss = std::dynamic_pointer_cast<level::BossReanimator>(entry);
      break;
    }
  }
  if (!boss) return;
  if (auto* view = _stageMap.GetView<battle_view::BossReanimatorView>(boss->ElementID())) {
    view->IsDeadMark = true;
  }
  // A second event for the same boss must not queue it twice, or EndRun would handle it twice.
  if (std::find(_bossesToRebirth.begin(), _bossesToRebirth.end(), boss) == _bossesToRebirth.end()) {
    _bossesToRebirth.push_back(boss);
  }
  if (_trapsByBoss.Contains(boss->BigEnemyId())) {
    for (const auto& item : _trapsByBoss.At(boss->BigEnemyId())) {
      auto trap = level::EffectResolverUtil::GetItemOverlay<level::TrapItemOverlay>(*item);
      // The trap may have left the item since it was laid.
      if (!trap) continue;
      level::EffectResolverUtil::RemoveItemOverlay(*item, *trap);
      if (auto* host = _stageMap.GetView<level::IEffectable>(item->ElementID())) {
        host->RemoveOverlay(level::GameFieldConstants::Trap);
      }
    }
  }
  _trapsByBoss.Clear();
}

engine::Task<> BossReanimatorRebirthComponent::EndRun() {
  if (_bossesToRebirth.empty()) co_return;
  auto awaiter = std::make_shared<core::Awaiter<>>();
  awaiter->AddRef();
  co_await core::Pause::Delay(*this, Timer);
  // The loop suspends, and a kill in the meantime may add to the member list, so it walks a copy.
  const auto risen = _bossesToRebirth;
  for (const auto& boss : risen) {
    // A boss that has already been reborn once stays dead.
    if (boss->CurrentRebirthState == State::AfterRebirth) continue;
    if (boss->CurrentRebirthState == State::BeforeRebirth) {
      // Set before ResetBossPattern reads it: 2 is the first pattern of the pair used after
      // rebirth.
      boss->CurrentPatternNumber = RebirthStartPatternNumber;
    }
    boss->Rebirth();
    auto* view = _stageMap.GetView<battle_view::BossReanimatorView>(boss->ElementID());
    if (view) {
      if (auto* bar = view->DoubleHealthBarSlider()) {
        bar->SwitchState(battle_view::DoubleHpBar::BarState::Double);
      }
      view->CreateRebirthVFX();
    }
    co_await core::Pause::Delay(*this, kRiseMilliseconds);
    // The view is looked up again, as it may have gone during the delay.
    view = _stageMap.GetView<battle_view::BossReanimatorView>(boss->ElementID());
    if (view) view->IsDeadMark = false;
    // Builds the first pattern of the new life at once and sets the turn count in this component
    // to 0.
    co_await ResetBossPattern(boss, awaiter);
  }
  _bossesToRebirth.clear();
  awaiter->Release();
  co_await *awaiter;
  co_await BossComponent::EndRun();
}

}  // namespace battle
