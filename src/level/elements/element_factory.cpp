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

template <class T>
std::shared_ptr<MapElement> Make() {
  return std::make_shared<T>();
}

struct ElementMaker {
  ElementType Type;
  std::shared_ptr<MapElement> (*Create)();
};

// The board items that level files may hold; the other kinds are made during play.
constexpr ElementMaker kElementMakers[] = {
    {ElementType::Standard, Make<StandardElement>},
    {ElementType::Guardian, Make<Guardian>},
    {ElementType::Ram, Make<Ram>},
    {ElementType::Scout, Make<Scout>},
    {ElementType::MovingPatrol, Make<PatrolEnemy>},
    {ElementType::EnemyPart, Make<BigEnemyPart>},
    {ElementType::StandIn, Make<StandIn>},
    {ElementType::SleepingPotion, Make<SleepingPotion>},
    {ElementType::Fireworks, Make<FireworksElement>},
    {ElementType::ReleaseObject, Make<ReleaseObject>},
    {ElementType::Void, Make<VoidElement>},
    {ElementType::Blank, Make<Blank>},
    {ElementType::Shielder, Make<Shielder>},
    {ElementType::BodySnatcher, Make<BodySnatcher>},
    {ElementType::LogElement, Make<LogElement>},
    {ElementType::Stump, Make<Stump>},
    {ElementType::Healer, Make<Healer>},
    {ElementType::RamPhalanx, Make<RamPhalanx>},
    {ElementType::CatadragonBaby, Make<BabyDragon>},
    {ElementType::BodySnatcherWarlock, Make<BodySnatcherWarlock>},
    {ElementType::RamBearer, Make<RamBearer>},
    {ElementType::BodySnatcherBlacksmith, Make<BodySnatcherBlacksmith>},
    {ElementType::RamDruid, Make<RamDruid>},
    {ElementType::BodySnatcherSiegeMaster, Make<BodySnatcherSiegeMaster>},
    {ElementType::BodySnatcherJungler, Make<BodySnatcherJungler>},
    {ElementType::BodySnatcherBuilder, Make<BodySnatcherBuilder>},
    {ElementType::ShielderIceshaper, Make<ShielderIceShaper>},
    {ElementType::BossHugeGuardian, Make<BossHugeGuardian>},
    {ElementType::BossHugePatrol, Make<BossHugePatrol>},
    {ElementType::BossHugeShielder, Make<BossHugeShielder>},
    {ElementType::BossHugeChameleon, Make<BossHugeChameleon>},
    {ElementType::BossSiegeMaster, Make<BossSiegeMaster>},
    {ElementType::BossSiegeMasterRamSpawner, Make<BossSiegeMasterRamSpawner>},
    {ElementType::BossSiegeMasterDefender, Make<BossSiegeMasterDefender>},
    {ElementType::BossReanimator, Make<BossReanimator>},
    {ElementType::BossMole, Make<BossMole>},
    {ElementType::BossMiniGuardian, Make<BossMiniGuardian>},
    {ElementType::BossCatadragon, Make<BossCatadragon>},
    {ElementType::BossCatadragonNest, Make<BossCatadragonNest>},
    {ElementType::BossVulture, Make<BossVulture>},
    {ElementType::BossYin, Make<BossYin>},
    {ElementType::BossYang, Make<BossYang>},
    {ElementType::BossWhitewalker, Make<BossWhitewalker>},
    {ElementType::BossDragonTamer, Make<BossDragonTamer>},
    {ElementType::BossSiegeMachine, Make<BossSiegeMachine>},
};

template <class T>
std::shared_ptr<ElementOverlay> MakeOverlay() {
  return std::make_shared<T>();
}

struct OverlayMaker {
  ElementOverlayType Type;
  std::shared_ptr<ElementOverlay> (*Create)();
};

// Poison, colour bomb and thief overlays are made during play only.
constexpr OverlayMaker kOverlayMakers[] = {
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

int ReadKindId(const Json& object, std::string_view key, std::string_view record) {
  const Json* value = record::Find(object, key);
  if (value == nullptr) return 0;
  return record::ToInt(*value, fmt::format("{} \"{}\"", record, key));
}

std::vector<int> ReadIntList(const Json& object, std::string_view key, std::string_view record) {
  std::vector<int> numbers;
  if (const Json* list = record::FindArray(object, key, record)) {
    for (const Json& item : *list) {
      numbers.push_back(record::ToInt(item, fmt::format("{} \"{}\" entry", record, key)));
    }
  }
  return numbers;
}

template <class E>
void ReadEnum(const Json& object, std::string_view key, E& field, std::string_view record) {
  int number = static_cast<int>(field);
  record::ReadInt(object, key, number, record);
  field = static_cast<E>(number);
}

void FillRam(Ram& ram, const Json& object, std::string_view name) {
  int tier = ram.SpawnedTier();
  record::ReadInt(object, "spawned_tier", tier, name);
  ram.SetSpawnedTier(tier);
}

void FillBodySnatcher(BodySnatcher& snatcher, const Json& object, std::string_view name) {
  int tier = snatcher.SpawnedUnitTier();
  record::ReadInt(object, "SpawnedUnitTier", tier, name);
  snatcher.SetSpawnedUnitTier(tier);
}

void FillBigId(IBigEnemyPart& part, const Json& object, std::string_view name) {
  int id = part.BigEnemyId();
  record::ReadInt(object, "big_id", id, name);
  part.SetBigEnemyId(id);
}

void FillHugeGuardian(BossHugeGuardian& boss, const Json& object, std::string_view name) {
  int tier = boss.SpawnedTier();
  int count = boss.SpawnCount();
  record::ReadInt(object, "spawned_tier", tier, name);
  record::ReadInt(object, "spawned_enemies", count, name);
  boss.SetSpawnedTier(tier);
  boss.SetSpawnCount(count);
}

void FillHugeShielder(BossHugeShielder& boss, const Json& object, std::string_view name) {
  int tier = boss.SpawnedTier();
  int count = boss.SpawnCount();
  record::ReadInt(object, "spawned_tier", tier, name);
  record::ReadInt(object, "spawned_enemies", count, name);
  boss.SetSpawnedTier(tier);
  boss.SetSpawnCount(count);
}

void FillChameleon(BossHugeChameleon& boss, const Json& object, std::string_view name) {
  record::ReadInt(object, "spawned_tier", boss.SpawnedTier, name);
  if (const Json* colors = record::FindArray(object, "spawned_color_ids", name)) {
    boss.AvailableColors.clear();
    for (const Json& color : *colors) {
      boss.AvailableColors.push_back(static_cast<ColorType>(
          record::ToInt(color, fmt::format("{} \"spawned_color_ids\" entry", name))));
    }
  }
}

void FillSiegeMaster(BossSiegeMaster& boss, const Json& object, std::string_view name) {
  record::ReadInt(object, "spawner_tier", boss.RamTier, name);
  record::ReadInt(object, "spawned_tier", boss.RamSpawnedTier, name);
  ReadEnum(object, "SpawnedUnit", boss.RamSpawnedType, name);
  if (const Json* lists = record::FindArray(object, "spawn_pos", name)) {
    for (const Json& list : *lists) {
      const std::string what = fmt::format("{} \"spawn_pos\" list", name);
      record::RequireArray(list, what);
      std::vector<GridCell>& cells = boss.SpawnPositions.emplace_back();
      for (const Json& cell : list) cells.push_back(record::ToCell(cell, what));
    }
  }
}

void FillVulture(BossVulture& boss, const Json& object, std::string_view name) {
  record::ReadInt(object, "idle_wait_turns", boss.IdleTurns, name);
  record::ReadInt(object, "spawning_wait_turns", boss.EnemyCheckTurns, name);
  record::ReadInt(object, "bonus_wait_turns", boss.AllDeadTurns, name);
  if (const Json* list = record::FindArray(object, "spawned_enemies", name)) {
    for (const Json& entry : *list) {
      const std::string what = fmt::format("{} \"spawned_enemies\" entry", name);
      record::RequireObject(entry, what);
      SpawnedEnemy enemy;
      ReadEnum(entry, "Type", enemy.Type, what);
      record::ReadInt(entry, "Tier", enemy.Tier, what);
      boss.Enemies.push_back(enemy);
    }
  }
}

void FillKindKeys(MapElement& element, const Json& object, std::string_view name) {
  if (auto* ram = dynamic_cast<Ram*>(&element)) FillRam(*ram, object, name);
  if (auto* snatcher = dynamic_cast<BodySnatcher*>(&element)) {
    FillBodySnatcher(*snatcher, object, name);
  }
  if (auto* shielder = dynamic_cast<Shielder*>(&element)) {
    record::ReadBool(object, "shield", shielder->ShieldOn, name);
  }
  if (auto* potion = dynamic_cast<SleepingPotion*>(&element)) {
    record::ReadInt(object, "count", potion->MoveCount, name);
  }
  if (auto* release = dynamic_cast<ReleaseObject*>(&element)) {
    ReadEnum(object, "releaseType", release->ReleaseType, name);
  }
  // Body parts, logs and every boss carry the number of their body.
  if (auto* part = dynamic_cast<IBigEnemyPart*>(&element)) FillBigId(*part, object, name);
  if (auto* boss = dynamic_cast<BossHugeGuardian*>(&element)) FillHugeGuardian(*boss, object, name);
  if (auto* boss = dynamic_cast<BossHugeShielder*>(&element)) FillHugeShielder(*boss, object, name);
  if (auto* boss = dynamic_cast<BossHugeChameleon*>(&element)) FillChameleon(*boss, object, name);
  if (auto* boss = dynamic_cast<BossSiegeMaster*>(&element)) FillSiegeMaster(*boss, object, name);
  if (auto* boss = dynamic_cast<BossReanimator*>(&element)) {
    record::ReadFloat(object, "health_rebirth_multiplier", boss->HealthRebirthMultiplier, name);
  }
  if (auto* boss = dynamic_cast<BossMole*>(&element)) {
    record::ReadInt(object, "number", boss->ClonesCount, name);
    record::ReadInt(object, "spawned_tier", boss->CloneTier, name);
  }
  if (auto* boss = dynamic_cast<BossCatadragonNest*>(&element)) {
    record::ReadInt(object, "spawned_tier", boss->SpawnedTier, name);
  }
  if (auto* boss = dynamic_cast<BossVulture*>(&element)) FillVulture(*boss, object, name);
}

}  // namespace

std::shared_ptr<MapElement> MapElementFabricConverter::CreateFromID(int id) {
  for (const ElementMaker& maker : kElementMakers) {
    if (static_cast<int>(maker.Type) == id) return maker.Create();
  }
  throw LevelFileError(fmt::format("Unknown id {0}", NameOrNumber(static_cast<ElementType>(id))));
}

std::shared_ptr<MapElement> MapElementFabricConverter::Read(const Json& record) {
  if (record.is_null()) return nullptr;
  record::RequireObject(record, "Board item");
  auto element = CreateFromID(ReadKindId(record, "unit_id", "Board item"));
  Fill(*element, record);
  return element;
}

void MapElementFabricConverter::Fill(MapElement& element, const Json& object) {
  const std::string name = fmt::format("Board item {}", element.ClassName());
  record::RequireObject(object, name);
  int tier = element.Tier();
  record::ReadInt(object, "tier", tier, name);
  element.SetTier(tier);
  ColorType color = element.ColorType();
  ReadEnum(object, "color_id", color, name);
  element.SetColorType(color);
  if (const Json* overlays = record::FindArray(object, "overlays", name)) {
    for (const Json& overlay : *overlays) {
      element.AddOverlay(ElementOverlayFabricConverter::Read(overlay));
    }
  }
  FillKindKeys(element, object, name);
}

std::shared_ptr<ElementOverlay> ElementOverlayFabricConverter::CreateFromID(int id) {
  for (const OverlayMaker& maker : kOverlayMakers) {
    if (static_cast<int>(maker.Type) == id) return maker.Create();
  }
  throw LevelFileError(
      fmt::format("Unknown id {0}", NameOrNumber(static_cast<ElementOverlayType>(id))));
}

std::shared_ptr<ElementOverlay> ElementOverlayFabricConverter::Read(const Json& record) {
  if (record.is_null()) return nullptr;
  record::RequireObject(record, "Overlay");
  auto overlay = CreateFromID(ReadKindId(record, "id", "Overlay"));
  Fill(*overlay, record);
  return overlay;
}

void ElementOverlayFabricConverter::Fill(ElementOverlay& overlay, const Json& object) {
  const std::string name = fmt::format("Overlay {}", overlay.ClassName());
  record::RequireObject(object, name);
  int tier = overlay.Tier();
  record::ReadInt(object, "tier", tier, name);
  overlay.SetTier(tier);
  ColorType color = overlay.ColorType();
  ReadEnum(object, "color_id", color, name);
  overlay.SetColorType(color);
  if (auto* blocked = dynamic_cast<BlockedOverlay*>(&overlay)) {
    for (int n : ReadIntList(object, "number", name)) blocked->Numbers.push_back(n);
    for (int n : ReadIntList(object, "non_highlighted", name)) blocked->NonHighlighted.push_back(n);
  }
  if (auto* tip = dynamic_cast<BlockedAdditionalOverlay*>(&overlay)) {
    for (int n : ReadIntList(object, "number", name)) tip->Numbers.push_back(n);
    ReadEnum(object, "tip_direction", tip->TipDirection, name);
    record::ReadBool(object, "tip_static", tip->TipStatic, name);
  }
}

}  // namespace level
