/*
 * Turns the board's contents and events into goal progress. Initialize sets a goal's total from
 * its record, a tile scan or the level's spawn totals, and may subscribe to removals. Each
 * accepted event goes through SetCollected, which stores the number, tells the listeners and asks
 * IsCompleted, so one event can also recount tiles or move the window. Growing goals and the enemy
 * goal take their number from the board at every check and subscribe to nothing. Many scans also
 * mark what they find, so that IsMissionTarget can answer from the target's own flag.
 */
#include "level/missions/mission_kinds.h"

#include "core/event_aggregator.h"
#include "level/elements/board_services.h"
#include "level/elements/element_events.h"
#include "level/elements/enemy.h"
#include "level/elements/obstacles.h"
#include "level/missions/mission_events.h"
#include "level/model/level_interfaces.h"
#include "level/tiles/tile_events.h"

namespace level {
namespace {

ITargetable* AsTarget(const std::shared_ptr<ITargetable>& target) { return target.get(); }

// Marks a thing the goal counts; things that cannot be attacked carry no mark.
void Mark(ITargetable* target) {
  if (target) target->SetIsMissionTarget(true);
}

// How every kind's IsMissionTarget ends: the target's own flag, else false.
bool OwnFlag(const TargetsData& target) {
  return target.Target && target.Target->IsMissionTarget().value_or(false);
}

const MapElement* ItemAt(const TargetsData& target) {
  return target.TargetTile ? target.TargetTile->CurrentItem.get() : nullptr;
}

bool ItemIs(const Tile* tile, ElementType type) {
  return tile && tile->CurrentItem && tile->CurrentItem->ElementType() == type;
}

}  // namespace

// ---- BoardMission

BoardMission::~BoardMission() = default;

void BoardMission::DeInitialize() {
  AbstractMission::DeInitialize();
  Unsubscribe();
}

void BoardMission::Unsubscribe() {
  for (const auto& unsubscribe : _unsubscribe) unsubscribe();
  _unsubscribe.clear();
}

template <class T, class Accept>
void BoardMission::CountEvents(Accept accept) {
  // Board events join the bus as their senders move onto it; until then they count nothing.
  if constexpr (!std::is_base_of_v<core::EventData, T>) {
    (void)accept;
    return;
  } else {
    core::EventAggregator* bus = BoardServices::Current().Bus;
    if (!bus) return;
    const auto id = bus->Add<T>(*this, std::function<void(T&)>([this, accept](T& event) {
      if (accept(event)) SetCollected(_collected + 1);
    }));
    // The remover keeps the bus as a plain pointer, so the bus must still exist when Unsubscribe
    // runs. The handler holds `this` the same way and must not outlive the goal.
    _unsubscribe.push_back([bus, id] { bus->Remove<T>(id); });
  }
}

// `global` picks both the sizes and the getter, and the two must stay paired: the whole grid or
// the window. Cells without a tile are left out, so callers use the pointers untested.
std::vector<Tile*> BoardMission::ScopeTiles(bool global) const {
  std::vector<Tile*> tiles;
  const int rows = global ? _model.GHeight() : _model.Height();
  const int columns = global ? _model.GWidth() : _model.Width();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      Tile* tile = global ? _model.GetGeneralTile(row, column) : _model.GetTile(row, column);
      if (tile) tiles.push_back(tile);
    }
  }
  return tiles;
}

// ---- KindCountMission

int KindCountMission::CountMatches(bool global) const {
  int matches = 0;
  for (Tile* tile : ScopeTiles(global)) matches += Matches(*tile, nullptr) ? 1 : 0;
  return matches;
}

bool KindCountMission::StartCount() {
  SetCollected(0);
  const bool countFromBoard = Count() == 0;
  // The scan runs even when its result is not used, because Matches marks the targets on the way.
  // For a goal that is not growing, 7 matches turn a count of 0 into 7, while a count of 3 stays
  // 3.
  const int matches = CountMatches(Data().IsGlobal());
  if (countFromBoard) SetCount(Count() + matches);
  return !IsGrowing();
}

// A growing goal first replaces its count by what is left now, then reports, since MissionText
// subtracts from that count. It reports at every check, changed or not. Other goals compare with
// >=, so 6 collected of 5 still completes.
bool KindCountMission::IsCompleted() {
  if (!IsGrowing()) return Collected() >= Count();
  SetCount(CountMatches(Data().IsGlobal()));
  if (OnCollectedChanged) OnCollectedChanged(MissionText());
  return Count() == 0;
}

void KindCountMission::FillProgress() {
  TotalCountRemaining = 0;
  TotalHealthRemaining = 0;
  for (Tile* tile : ScopeTiles(true)) {
    // Starts from 0 for each tile because Matches leaves it untouched when there is no target. Two
    // matches, one with health 3 and one without a target, give a count of 2 and a health of 3.
    int health = 0;
    if (!Matches(*tile, &health)) continue;
    ++TotalCountRemaining;
    TotalHealthRemaining += health;
  }
}

// ---- DestroyElementsMission

DestroyElementsMission::DestroyElementsMission(ILevelModel& model,
                                               std::shared_ptr<DestroyElementsData> data)
    : KindCountMission(model, data), _record(std::move(data)) {
  // Read through _record, since `data` was copied to the base, then moved from, and is null here.
  _count = _record->Count;
}

// Goes by type alone: an element without a target still counts, with no mark and no health
// written. Although const, the call changes the target it finds.
bool DestroyElementsMission::Matches(Tile& tile, int* health) const {
  if (!ItemIs(&tile, _record->Type)) return false;
  auto target = tile.CurrentItem->GetTarget();
  Mark(AsTarget(target));
  if (health && target) *health = target->CurrentHealth();
  return true;
}

void DestroyElementsMission::Initialize() {
  if (StartCount()) {
    CountEvents<KillElementEvent>(
        [this](const KillElementEvent& event) { return event.Type == _record->Type; });
  }
}

// Marks before it answers, so an element that appeared after the last scan is recognised at once.
// Another damage priority adds no mark, yet a target marked earlier still answers true.
bool DestroyElementsMission::IsMissionTarget(const TargetsData& target) {
  if (target.DamageTypePriority == DamageTypePriority::Element) {
    const MapElement* item = ItemAt(target);
    if (item && item->ElementType() == _record->Type && target.Target) {
      target.Target->SetIsMissionTarget(true);
    }
  }
  return OwnFlag(target);
}

// ---- DestroyTrapMission

DestroyTrapMission::DestroyTrapMission(ILevelModel& model, std::shared_ptr<DestroyTrapData> data)
    : KindCountMission(model, data), _record(std::move(data)) {
  _count = _record->Count;
}

bool DestroyTrapMission::Matches(Tile& tile, int* health) const {
  if (!tile.CurrentItem) return false;
  bool found = false;
  // The loop goes on after a hit so that every targetable overlay of the type gets its mark; the
  // item is still one match, however many it bears.
  for (const auto& overlay : tile.CurrentItem->ElementOverlays()) {
    if (overlay->Type() != _record->Type) continue;
    found = true;
    if (auto* target = dynamic_cast<ITargetable*>(overlay.get())) {
      Mark(target);
      if (health) *health = target->CurrentHealth();
    }
  }
  return found;
}

void DestroyTrapMission::Initialize() {
  if (StartCount()) {
    _removed = EffectResolverUtil::RemovedOverlay.Subscribe([this](ElementOverlayType type) {
      if (type == _record->Type) SetCollected(Collected() + 1);
    });
  }
}

// Overlay removals come through a signal, not the bus, so the base's list does not hold this
// subscription. Without the reset, a removed overlay would still raise the number after
// DeInitialize.
void DestroyTrapMission::Unsubscribe() {
  _removed.Reset();
  BoardMission::Unsubscribe();
}

bool DestroyTrapMission::IsMissionTarget(const TargetsData& target) {
  if (target.DamageTypePriority == DamageTypePriority::Overlay && target.Target) {
    const auto* overlay = dynamic_cast<const ElementOverlay*>(target.Target.get());
    if (overlay && overlay->Type() == _record->Type) target.Target->SetIsMissionTarget(true);
  }
  return OwnFlag(target);
}

// ---- DestroyZoneMission

DestroyZoneMission::DestroyZoneMission(ILevelModel& model, std::shared_ptr<DestroyZoneData> data)
    : KindCountMission(model, data), _record(std::move(data)) {
  _count = _record->Count;
}

bool DestroyZoneMission::Matches(Tile& tile, int* health) const {
  // A zone counts only under an item.
  if (!tile.CurrentItem) return false;
  bool found = false;
  for (const auto& zone : tile.TileZones) {
    if (zone->ZoneType() != _record->Type) continue;
    found = true;
    if (auto* target = dynamic_cast<ITargetable*>(zone.get())) {
      Mark(target);
      if (health) *health = target->CurrentHealth();
    }
  }
  return found;
}

void DestroyZoneMission::Initialize() {
  if (StartCount()) {
    CountEvents<TileZoneDestroyedEvent>(
        [this](const TileZoneDestroyedEvent& event) { return event.Type == _record->Type; });
  }
}

bool DestroyZoneMission::IsMissionTarget(const TargetsData& target) {
  if (target.DamageTypePriority == DamageTypePriority::Zone && target.Target) {
    const auto* zone = dynamic_cast<const TileZone*>(target.Target.get());
    if (zone && zone->ZoneType() == _record->Type) target.Target->SetIsMissionTarget(true);
  }
  return OwnFlag(target);
}

// ---- KillAllEnemyMission

KillAllEnemyMission::KillAllEnemyMission(ILevelModel& model, std::shared_ptr<KillAllEnemyData> data)
    : BoardMission(model, data), _record(std::move(data)), _counter(_record->Count) {}

// Reads _counter, which SetCount writes here in place of the inherited _count. A growing goal
// answers 0 while _counter still holds the last recount.
int32_t KillAllEnemyMission::Count() const { return _record->IsGrowing ? 0 : _counter; }

std::string KillAllEnemyMission::MissionText() const {
  if (_record->IsGrowing) return " ";
  return std::to_string(_counter - Collected());
}

// Adds to *health without clearing it, so the caller must zero it first: enemies of health 10 and
// 5 return 2 and add 15. An item must pass both IsEnemy and the cast.
int KillAllEnemyMission::CountEnemies(bool global, int* health) const {
  int enemies = 0;
  for (Tile* tile : ScopeTiles(global)) {
    if (!tile->CurrentItem || !tile->CurrentItem->IsEnemy()) continue;
    auto* enemy = dynamic_cast<Enemy*>(tile->CurrentItem.get());
    if (!enemy) continue;
    enemy->SetIsMissionTarget(true);
    ++enemies;
    if (health) *health += enemy->CurrentHealth();
  }
  return enemies;
}

void KillAllEnemyMission::Initialize() {
  SetCollected(0);
  if (Count() == 0) SetCount(Count() + CountEnemies(_record->IsGlobal(), nullptr));
}

// Counts the scope afresh, so an enemy that spawns later keeps the goal open. After Initialize the
// number moves only when this is called. The explicit "0" matters for a growing goal, whose
// MissionText is otherwise a blank.
bool KillAllEnemyMission::IsCompleted() {
  const int enemies = CountEnemies(_record->IsGlobal(), nullptr);
  SetCount(enemies);
  if (OnCollectedChanged) OnCollectedChanged(enemies == 0 ? "0" : MissionText());
  return enemies == 0;
}

bool KillAllEnemyMission::IsMissionTarget(const TargetsData& target) {
  const MapElement* item = ItemAt(target);
  if (target.DamageTypePriority == DamageTypePriority::Element && item && item->IsEnemy() &&
      target.Target) {
    target.Target->SetIsMissionTarget(true);
  }
  return OwnFlag(target);
}

void KillAllEnemyMission::FillProgress() {
  TotalHealthRemaining = 0;
  TotalCountRemaining = CountEnemies(true, &TotalHealthRemaining);
}

// ---- DestroyBarricadesMission

DestroyBarricadesMission::DestroyBarricadesMission(ILevelModel& model,
                                                   std::shared_ptr<DestroyBarricadeData> data)
    : BoardMission(model, data), _record(std::move(data)) {
  _count = _record->Count;
}

void DestroyBarricadesMission::Initialize() {
  SetCollected(0);
  auto& barricades = _model.Barricades();
  if (Count() == 0) {
    int count = 0;
    // Barricades without a target are left out, and a window goal also needs FromPosition in the
    // active tiles. Of 5 barricades, one without a target and two others outside the window, a
    // window goal counts 2 and a global one 4.
    for (const auto& barricade : barricades) {
      if (!barricade->GetTarget()) continue;
      if (_record->IsGlobal() || _model.HasTileInActive(barricade->FromPosition)) ++count;
    }
    SetCount(count);
  }
  for (const auto& barricade : barricades) Mark(AsTarget(barricade->GetTarget()));
  CountEvents<BarricadeDestroyedEvent>([](const BarricadeDestroyedEvent&) { return true; });
}

bool DestroyBarricadesMission::IsMissionTarget(const TargetsData& target) {
  if (target.DamageTypePriority == DamageTypePriority::Barricade && target.Target) {
    target.Target->SetIsMissionTarget(true);
  }
  return OwnFlag(target);
}

void DestroyBarricadesMission::FillProgress() {
  TotalCountRemaining = Count() - Collected();
  TotalHealthRemaining = 0;
  for (const auto& barricade : _model.Barricades()) {
    if (auto target = barricade->GetTarget()) TotalHealthRemaining += target->CurrentHealth();
  }
}

// ---- ReleaseObjectMission

ReleaseObjectMission::ReleaseObjectMission(ILevelModel& model,
                                           std::shared_ptr<ReleaseMissionData> data)
    : BoardMission(model, data), _record(std::move(data)) {}

void ReleaseObjectMission::Initialize() {
  SetCollected(0);
  // The cast turns an empty tile's null item into null, so one test covers both cases. Every
  // release object is marked, but only the record's type adds its tier: tiers 1 and 3 make a count
  // of 4. Each matching event adds one, so completion takes exactly four.
  for (Tile* tile : ScopeTiles(_record->IsGlobal())) {
    auto* object = dynamic_cast<ReleaseObject*>(tile->CurrentItem.get());
    if (!object) continue;
    object->SetIsMissionTarget(true);
    if (object->ReleaseType == _record->Type) SetCount(Count() + object->Tier());
  }
  CountEvents<CollectedReleaseObjectEvent>(
      [this](const CollectedReleaseObjectEvent& event) { return event.Type == _record->Type; });
}

bool ReleaseObjectMission::IsMissionTarget(const TargetsData& target) {
  const MapElement* item = ItemAt(target);
  if (target.DamageTypePriority == DamageTypePriority::Element && item &&
      item->ElementType() == ElementType::ReleaseObject && target.Target) {
    target.Target->SetIsMissionTarget(true);
  }
  return OwnFlag(target);
}

// Counts objects, not tiers: two objects of tiers 1 and 3 give 2 here.
void ReleaseObjectMission::FillProgress() {
  TotalCountRemaining = 0;
  TotalHealthRemaining = 0;
  for (Tile* tile : ScopeTiles(true)) {
    auto* object = dynamic_cast<ReleaseObject*>(tile->CurrentItem.get());
    if (!object || object->ReleaseType != _record->Type) continue;
    ++TotalCountRemaining;
    TotalHealthRemaining += object->CurrentHealth();
  }
}

// ---- ScoutMission

ScoutMission::ScoutMission(ILevelModel& model, std::shared_ptr<ScoutMissionData> data)
    : BoardMission(model, std::move(data)) {}

void ScoutMission::Initialize() {
  if (Data().IsGlobal()) {
    AdditionalElementsSpawnData& scouts = _model.ScoutLevelData();
    // Written into the level's own data, so it restarts from TotalCount before the scan adds to
    // it. A TotalCount of 4 and 2 scouts on the board give 6.
    scouts.TotalGameCount = scouts.TotalCount;
    for (Tile* tile : ScopeTiles(true)) {
      if (ItemIs(tile, ElementType::Scout)) ++scouts.TotalGameCount;
    }
    SetCount(Count() + scouts.TotalGameCount);
  }
  CountEvents<ScoutCollectedEvent>([](const ScoutCollectedEvent&) { return true; });
}

// A window goal ignores the collected number and looks for scouts, so a window without any is
// complete at once. The collected event must come after the scout has left its tile, or the scan
// still finds it.
bool ScoutMission::IsCompleted() {
  if (Data().IsGlobal()) return Collected() >= Count();
  for (Tile* tile : ScopeTiles(false)) {
    if (ItemIs(tile, ElementType::Scout)) return false;
  }
  return true;
}

void ScoutMission::FillProgress() {
  TotalCountRemaining = Count() - Collected();
  TotalHealthRemaining = 0;
}

// ---- FollowScoutMission

FollowScoutMission::FollowScoutMission(ILevelModel& model, std::shared_ptr<FollowScoutData> data)
    : BoardMission(model, std::move(data)) {}

void FollowScoutMission::Initialize() {
  SetCount(_model.ScoutLevelData().TotalCount);
  CountEvents<ScoutCollectedEvent>([](const ScoutCollectedEvent&) { return true; });
}

bool FollowScoutMission::IsCompleted() {
  // The scan goes up from row 0, so the first scout found stands in the lowest row.
  for (Tile* tile : ScopeTiles(true)) {
    if (!ItemIs(tile, ElementType::Scout)) continue;
    // Keeps the centre's column and takes the scout's row: centre (3, 4) and a scout at (1, 9)
    // give (3, 9). The camera transition is asked for only if that centre is accepted.
    const GridCell position{_model.GetCenterTile()->IndexInMatrix.X, tile->IndexInMatrix.Y};
    if (_model.TrySetCenterTile(position)) {
      _model.TemporaryDataContainer().NeedCameraTransition = true;
    }
    break;
  }
  return Collected() >= Count();
}

void FollowScoutMission::FillProgress() {
  TotalCountRemaining = Count() - Collected();
  TotalHealthRemaining = 0;
}

// ---- RamMission

RamMission::RamMission(ILevelModel& model, std::shared_ptr<RamMissionData> data)
    : BoardMission(model, std::move(data)) {}

void RamMission::Initialize() {
  level::RamLevelData& rams = _model.RamLevelData();
  rams.TotalGameCount = rams.TotalCount;
  for (Tile* tile : ScopeTiles(true)) {
    if (!ItemIs(tile, ElementType::Ram)) continue;
    Mark(AsTarget(tile->CurrentItem->GetTarget()));
    ++rams.TotalGameCount;
  }
  // Covers rams still to be spawned as well as those standing: a TotalCount of 2 and 3 on the
  // board make 5.
  SetCount(Count() + rams.TotalGameCount);
  // Only plain rams count; the other ram kinds leave the goal alone.
  CountEvents<KillElementEvent>(
      [](const KillElementEvent& event) { return event.Type == ElementType::Ram; });
}

bool RamMission::IsMissionTarget(const TargetsData& target) {
  const MapElement* item = ItemAt(target);
  if (target.DamageTypePriority == DamageTypePriority::Element && item &&
      item->ElementType() == ElementType::Ram && target.Target) {
    target.Target->SetIsMissionTarget(true);
  }
  return OwnFlag(target);
}

// Rams not yet spawned are in the count but add no health, since only the grid is summed.
void RamMission::FillProgress() {
  TotalCountRemaining = Count() - Collected();
  TotalHealthRemaining = 0;
  for (Tile* tile : ScopeTiles(true)) {
    if (!ItemIs(tile, ElementType::Ram)) continue;
    if (auto target = tile->CurrentItem->GetTarget()) {
      TotalHealthRemaining += target->CurrentHealth();
    }
  }
}

}  // namespace level
