/*
 * Turns the JSON records of a level file into board elements and overlays. A record's kind number
 * is looked up in one of two constant tables, the matching class is built with its own defaults,
 * and the record's keys are then written over them. Elements and overlays share that path through
 * `ReadOfKind`, and filling an element reads its overlays through the overlay converter. A kind
 * number without a table row throws `LevelFileError`.
 */
#include "level/elements/element_factory.h"

#include <fmt/format.h>

#include "level/elements/bosses.h"
#include "level/elements/enemies.h"
#include "level/elements/obstacles.h"
#include "level/elements/overlays.h"
#include "level/elements/record_reader.h"
#include "level/elements/standard_element.h"
#include "level/level_file_error.h"

namespace level {

namespace {

using record::Json;

// Returning the object as `Base` gives the makers of one table the same function type, so a row
// can hold a plain function pointer. The object is still allocated as `T`, and `shared_ptr`
// destroys it as `T`.
template <class Base, class T>
std::shared_ptr<Base> Make() {
  return std::make_shared<T>();
}

/// A class that level files may name by the number of its kind.
template <class Base, class Kind>
struct Maker {
  // Compared as an int with the number in the file, so the enum's values are part of the level
  // file format: renumbering one changes what existing files build.
  Kind Type;
  std::shared_ptr<Base> (*Create)();
};

/// A new object of the kind numbered `id`; a number that the table lacks throws.
template <class Base, class Kind, std::size_t N>
std::shared_ptr<Base> CreateOfKind(const Maker<Base, Kind> (&makers)[N], int id) {
  // The first match wins, so a second row with the same `Type` would not be reached. A class
  // becomes loadable by getting a row; `BossMoleClone`, for one, has none.
  for (const Maker<Base, Kind>& maker : makers) {
    if (static_cast<int>(maker.Type) == id) return maker.Create();
  }
  throw LevelFileError(fmt::format("Unknown id {0}", NameOrNumber(static_cast<Kind>(id))));
}

template <class T>
constexpr auto ElementFactoryMake = &Make<MapElement, T>;

// The board items that level files may hold; the other kinds are made during play.
constexpr Maker<MapElement, ElementType> kElementMakers[] = {
    {ElementType::Standard, ElementFactoryMake<StandardElement>},
    {ElementType::Guardian, ElementFactoryMake<Guardian>},
    {ElementType::Ram, ElementFactoryMake<Ram>},
    {ElementType::Scout, ElementFactoryMake<Scout>},
    {ElementType::MovingPatrol, ElementFactoryMake<PatrolEnemy>},
    {ElementType::EnemyPart, ElementFactoryMake<BigEnemyPart>},
    {ElementType::StandIn, ElementFactoryMake<StandIn>},
    {ElementType::SleepingPotion, ElementFactoryMake<SleepingPotion>},
    {ElementType::Fireworks, ElementFactoryMake<FireworksElement>},
    {ElementType::ReleaseObject, ElementFactoryMake<ReleaseObject>},
    {ElementType::Void, ElementFactoryMake<VoidElement>},
    {ElementType::Blank, ElementFactoryMake<Blank>},
    {ElementType::Shielder, ElementFactoryMake<Shielder>},
    {ElementType::BodySnatcher, ElementFactoryMake<BodySnatcher>},
    {ElementType::LogElement, ElementFactoryMake<LogElement>},
    {ElementType::Stump, ElementFactoryMake<Stump>},
    {ElementType::Healer, ElementFactoryMake<Healer>},
    {ElementType::RamPhalanx, ElementFactoryMake<RamPhalanx>},
    {ElementType::CatadragonBaby, ElementFactoryMake<BabyDragon>},
    {ElementType::BodySnatcherWarlock, ElementFactoryMake<BodySnatcherWarlock>},
    {ElementType::RamBearer, ElementFactoryMake<RamBearer>},
    {ElementType::BodySnatcherBlacksmith, ElementFactoryMake<BodySnatcherBlacksmith>},
    {ElementType::RamDruid, ElementFactoryMake<RamDruid>},
    {ElementType::BodySnatcherSiegeMaster, ElementFactoryMake<BodySnatcherSiegeMaster>},
    {ElementType::BodySnatcherJungler, ElementFactoryMake<BodySnatcherJungler>},
    {ElementType::BodySnatcherBuilder, ElementFactoryMake<BodySnatcherBuilder>},
    {ElementType::ShielderIceshaper, ElementFactoryMake<ShielderIceShaper>},
    {ElementType::BossHugeGuardian, ElementFactoryMake<BossHugeGuardian>},
    {ElementType::BossHugePatrol, ElementFactoryMake<BossHugePatrol>},
    {ElementType::BossHugeShielder, ElementFactoryMake<BossHugeShielder>},
    {ElementType::BossHugeChameleon, ElementFactoryMake<BossHugeChameleon>},
    {ElementType::BossSiegeMaster, ElementFactoryMake<BossSiegeMaster>},
    {ElementType::BossSiegeMasterRamSpawner, ElementFactoryMake<BossSiegeMasterRamSpawner>},
    {ElementType::BossSiegeMasterDefender, ElementFactoryMake<BossSiegeMasterDefender>},
    {ElementType::BossReanimator, ElementFactoryMake<BossReanimator>},
    {ElementType::BossMole, ElementFactoryMake<BossMole>},
    {ElementType::BossMiniGuardian, ElementFactoryMake<BossMiniGuardian>},
    {ElementType::BossCatadragon, ElementFactoryMake<BossCatadragon>},
    {ElementType::BossCatadragonNest, ElementFactoryMake<BossCatadragonNest>},
    {ElementType::BossVulture, ElementFactoryMake<BossVulture>},
    {ElementType::BossYin, ElementFactoryMake<BossYin>},
    {ElementType::BossYang, ElementFactoryMake<BossYang>},
    {ElementType::BossWhitewalker, ElementFactoryMake<BossWhitewalker>},
    {ElementType::BossDragonTamer, ElementFactoryMake<BossDragonTamer>},
    {ElementType::BossSiegeMachine, ElementFactoryMake<BossSiegeMachine>},
};

template <class T>
constexpr auto MakeOverlay = &Make<ElementOverlay, T>;

// Poison, colour bomb and thief overlays are made during play only.
constexpr Maker<ElementOverlay, ElementOverlayType> kOverlayMakers[] = {
    {ElementOverlayType::Box, MakeOverlay<BoxTrapItemOverlay>},
    {ElementOverlayType::Trap, MakeOverlay<TrapItemOverlay>},
    {ElementOverlayType::ExtraDamage, MakeOverlay<ExtraDamageOverlay>},
    {ElementOverlayType::TiesGuardian, MakeOverlay<TiesOverlay>},
    {ElementOverlayType::VineOverlay, MakeOverlay<VineOverlay>},
    {ElementOverlayType::BlockedOverlay, MakeOverlay<BlockedOverlay>},
    {ElementOverlayType::BlockedAdditionalOverlay, MakeOverlay<BlockedAdditionalOverlay>},
    {ElementOverlayType::TiesHealer, MakeOverlay<TiesHealer>},
    {ElementOverlayType::TiesShielder, MakeOverlay<TiesShielder>},
    {ElementOverlayType::TiesRam, MakeOverlay<TiesRam>},
};

int ReadKindId(const Json& object, std::string_view key) {
  int id = 0;
  record::ReadKey(object, key, id);
  return id;
}

// Appends without clearing, so filling the same object twice would double its list.
void ReadIntList(const Json& object, std::string_view key, std::vector<int>& numbers) {
  record::ForEachEntry(
      object, key, [&](const Json& item) { numbers.push_back(engine::json::ReadAs<int>(item)); });
}

// A kind's members behind accessors: read into a copy, then set.
template <class T, class Get, class Set>
void ReadProperty(const Json& object, std::string_view key, Get get, Set set) {
  // Starting from the current value means that a copy which `ReadKey` leaves untouched puts the
  // old value back. The setter runs either way, so it must accept the value that the object
  // already has.
  T value = get();
  record::ReadKey(object, key, value);
  set(value);
}

/// An element's or an overlay's record: its object, then the "tier" and "color_id" that both have.
template <class T>
void FillTierAndColor(T& item, const Json& object) {
  // Checked here as well as in `ReadOfKind`, because `Fill` can be called without `Read`.
  record::RequireObject(object);
  ReadProperty<int>(
      object, "tier", [&] { return item.Tier(); }, [&](int tier) { item.SetTier(tier); });
  ReadProperty<ColorType>(
      object, "color_id", [&] { return item.ColorType(); },
      [&](ColorType color) { item.SetColorType(color); });
}

/// Null for a JSON null; otherwise the object of the kind that `idKey` numbers, filled from it.
template <class Converter>
auto ReadOfKind(const Json& record, std::string_view idKey)
    -> decltype(Converter::CreateFromID(0)) {
  // Null is let through before the object check, so a null record gives an empty pointer instead
  // of an error. The return type is spelled out because `nullptr` and the made pointer would
  // deduce two different types.
  if (record.is_null()) return nullptr;
  record::RequireObject(record);
  // The kind must be settled first, since the object's class decides which keys `Fill` looks for.
  auto made = Converter::CreateFromID(ReadKindId(record, idKey));
  Converter::Fill(*made, record);
  return made;
}

void FillSiegeMaster(BossSiegeMaster& boss, const Json& object) {
  // `spawner_tier` and `spawned_tier` differ by one letter: the first goes to `RamTier`, the
  // second to `RamSpawnedTier`.
  record::ReadKey(object, "spawner_tier", boss.RamTier);
  record::ReadKey(object, "spawned_tier", boss.RamSpawnedTier);
  record::ReadKey(object, "SpawnedUnit", boss.RamSpawnedType);
  // The order of the lists matters: the boss uses entry 0 once and then goes round from entry 1,
  // so with three lists the splits take 0, 1, 2, 1, 2.
  record::ForEachEntry(object, "spawn_pos", [&](const Json& list) {
    record::RequireArray(list);
    std::vector<GridCell>& cells = boss.SpawnPositions.emplace_back();
    for (std::size_t i = 0; i < list.size(); ++i) {
      try {
        cells.push_back(record::ToCell(list[i]));
      } catch (engine::json::JsonError& error) {
        // This loop is written by hand, so it has to add the cell's index to the error itself. The
        // bare `throw` passes on the same error object, index included.
        error.PrependIndex(i);
        throw;
      }
    }
  });
}

void FillVulture(BossVulture& boss, const Json& object) {
  // Keys and fields are named differently: `spawning_wait_turns` fills `EnemyCheckTurns`, and
  // `bonus_wait_turns` fills `AllDeadTurns`.
  record::ReadKey(object, "idle_wait_turns", boss.IdleTurns);
  record::ReadKey(object, "spawning_wait_turns", boss.EnemyCheckTurns);
  record::ReadKey(object, "bonus_wait_turns", boss.AllDeadTurns);
  // For the vulture `spawned_enemies` is a list of records, while `ReadSpawns` reads the same key
  // as a count.
  record::ForEachEntry(object, "spawned_enemies", [&](const Json& entry) {
    record::RequireObject(entry);
    // A fresh enemy for each entry starts as a Guardian of tier 1, so nothing carries over from
    // the entry before.
    SpawnedEnemy enemy;
    record::ReadKey(entry, "Type", enemy.Type);
    record::ReadKey(entry, "Tier", enemy.Tier);
    boss.Enemies.push_back(enemy);
  });
}

/// The huge guardian and the huge shielder call up enemies: their tier, and how many at a time.
template <class Boss>
void ReadSpawns(Boss& boss, const Json& object) {
  // Serves two bosses that offer the same accessors without a shared base that declares them. A
  // huge guardian whose record gives tier 3 and count 5 ends with those in place of 1 and 2.
  ReadProperty<int>(
      object, "spawned_tier", [&] { return boss.SpawnedTier(); },
      [&](int tier) { boss.SetSpawnedTier(tier); });
  ReadProperty<int>(
      object, "spawned_enemies", [&] { return boss.SpawnCount(); },
      [&](int count) { boss.SetSpawnCount(count); });
}

void FillKindKeys(MapElement& element, const Json& object) {
  // The tests go by class and have no `else`, because one object can match several: a
  // `BossHugeGuardian` gets `big_id` as an `IBigEnemyPart` and later its spawn keys. One key can
  // also feed different members, as `spawned_tier` does for rams, the chameleon and the mole, so
  // each read stays inside its kind's branch.
  if (auto* ram = dynamic_cast<Ram*>(&element)) {
    ReadProperty<int>(
        object, "spawned_tier", [&] { return ram->SpawnedTier(); },
        [&](int tier) { ram->SetSpawnedTier(tier); });
  }
  if (auto* snatcher = dynamic_cast<BodySnatcher*>(&element)) {
    ReadProperty<int>(
        object, "SpawnedUnitTier", [&] { return snatcher->SpawnedUnitTier(); },
        [&](int tier) { snatcher->SetSpawnedUnitTier(tier); });
  }
  if (auto* shielder = dynamic_cast<Shielder*>(&element)) {
    record::ReadKey(object, "shield", shielder->ShieldOn);
  }
  if (auto* potion = dynamic_cast<SleepingPotion*>(&element)) {
    record::ReadKey(object, "count", potion->MoveCount);
  }
  if (auto* release = dynamic_cast<ReleaseObject*>(&element)) {
    record::ReadKey(object, "releaseType", release->ReleaseType);
  }
  // Body parts, logs and every boss carry the number of their body.
  if (auto* part = dynamic_cast<IBigEnemyPart*>(&element)) {
    ReadProperty<int>(
        object, "big_id", [&] { return part->BigEnemyId(); },
        [&](int id) { part->SetBigEnemyId(id); });
  }
  // Derived kinds match their base: `BossYin` and `BossYang` are read here, and `BossWhitewalker`,
  // `BossDragonTamer` and `BossSiegeMachine` by the next line. A new boss derived from either
  // needs no line of its own for these keys.
  if (auto* boss = dynamic_cast<BossHugeGuardian*>(&element)) ReadSpawns(*boss, object);
  if (auto* boss = dynamic_cast<BossHugeShielder*>(&element)) ReadSpawns(*boss, object);
  if (auto* boss = dynamic_cast<BossHugeChameleon*>(&element)) {
    record::ReadKey(object, "spawned_tier", boss->SpawnedTier);
    record::ReadKey(object, "spawned_color_ids", boss->AvailableColors);
  }
  if (auto* boss = dynamic_cast<BossSiegeMaster*>(&element)) FillSiegeMaster(*boss, object);
  if (auto* boss = dynamic_cast<BossReanimator*>(&element)) {
    record::ReadKey(object, "health_rebirth_multiplier", boss->HealthRebirthMultiplier);
  }
  if (auto* boss = dynamic_cast<BossMole*>(&element)) {
    // Here `number` is a single count; in the overlay records below the same key holds a list.
    record::ReadKey(object, "number", boss->ClonesCount);
    record::ReadKey(object, "spawned_tier", boss->CloneTier);
  }
  if (auto* boss = dynamic_cast<BossCatadragonNest*>(&element)) {
    record::ReadKey(object, "spawned_tier", boss->SpawnedTier);
  }
  if (auto* boss = dynamic_cast<BossVulture*>(&element)) FillVulture(*boss, object);
}

}  // namespace

std::shared_ptr<MapElement> MapElementFabricConverter::CreateFromID(int id) {
  return CreateOfKind(kElementMakers, id);
}

std::shared_ptr<MapElement> MapElementFabricConverter::Read(const Json& record) {
  return ReadOfKind<MapElementFabricConverter>(record, "unit_id");
}

void MapElementFabricConverter::Fill(MapElement& element, const Json& object) {
  FillTierAndColor(element, object);
  // An overlay is a full record with its own kind number, tier and colour, so it takes the whole
  // path of `ReadOfKind` before it is attached.
  record::ForEachEntry(object, "overlays", [&](const Json& overlay) {
    element.AddOverlay(ElementOverlayFabricConverter::Read(overlay));
  });
  FillKindKeys(element, object);
}

std::shared_ptr<ElementOverlay> ElementOverlayFabricConverter::CreateFromID(int id) {
  return CreateOfKind(kOverlayMakers, id);
}

std::shared_ptr<ElementOverlay> ElementOverlayFabricConverter::Read(const Json& record) {
  return ReadOfKind<ElementOverlayFabricConverter>(record, "id");
}

void ElementOverlayFabricConverter::Fill(ElementOverlay& overlay, const Json& object) {
  FillTierAndColor(overlay, object);
  // An overlay that matches neither cast gets just its tier and colour.
  if (auto* blocked = dynamic_cast<BlockedOverlay*>(&overlay)) {
    ReadIntList(object, "number", blocked->Numbers);
    ReadIntList(object, "non_highlighted", blocked->NonHighlighted);
  }
  if (auto* tip = dynamic_cast<BlockedAdditionalOverlay*>(&overlay)) {
    ReadIntList(object, "number", tip->Numbers);
    record::ReadKey(object, "tip_direction", tip->TipDirection);
    record::ReadKey(object, "tip_static", tip->TipStatic);
  }
}

}  // namespace level

using level::ElementOverlay;
using level::MapElement;

void engine::json::Converter<std::shared_ptr<MapElement>>::Read(const Value& json,
                                                                std::shared_ptr<MapElement>& out) {
  // Assigned only after `Read` returns, so `out` keeps its old value when `Read` throws and
  // becomes empty for a JSON null.
  out = level::MapElementFabricConverter::Read(json);
}

void engine::json::Converter<std::shared_ptr<ElementOverlay>>::Read(
    const Value& json, std::shared_ptr<ElementOverlay>& out) {
  // Serves overlays that are read on their own; those inside an element's record reach the same
  // `Read` straight from `Fill`.
  out = level::ElementOverlayFabricConverter::Read(json);
}
