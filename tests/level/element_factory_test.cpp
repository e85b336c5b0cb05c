/*
 * Checks the step from a level file's ids and JSON records to element and overlay objects. Id
 * tables drive CreateFromID directly and pin which class an id gives or which error refuses it.
 * The later tests go through Read, which picks the class from unit_id or id, fills the fields that
 * class knows and reads nested overlay records. The last test feeds Read bad records and looks for
 * the place of the faulty value in the error text.
 */
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "level/elements/bosses.h"
#include "level/elements/element_factory.h"
#include "level/elements/enemies.h"
#include "level/elements/obstacles.h"
#include "level/elements/overlays.h"
#include "level/level_file_error.h"

namespace level {
namespace {

using Json = nlohmann::ordered_json;

// Serves both id tables. Element ids and overlay ids are separate ranges: 1 is StandardElement in
// one and BoxTrapItemOverlay in the other, so a row must not move between tables.
struct KindCase {
  int Id;
  std::string_view ClassName;
};

const KindCase kElementKinds[] = {
    {1, "StandardElement"},
    {2, "Guardian"},
    {3, "Ram"},
    {4, "Scout"},
    {5, "PatrolEnemy"},
    {6, "BigEnemyPart"},
    {7, "StandIn"},
    {8, "SleepingPotion"},
    {9, "FireworksElement"},
    {10, "ReleaseObject"},
    {11, "VoidElement"},
    {12, "Blank"},
    {13, "Shielder"},
    {14, "BodySnatcher"},
    {16, "LogElement"},
    {17, "Stump"},
    {18, "Healer"},
    {20, "RamPhalanx"},
    {21, "BabyDragon"},
    {22, "BodySnatcherWarlock"},
    {23, "RamBearer"},
    {24, "BodySnatcherBlacksmith"},
    {25, "RamDruid"},
    {26, "BodySnatcherSiegeMaster"},
    {27, "BodySnatcherJungler"},
    {28, "BodySnatcherBuilder"},
    {31, "ShielderIceShaper"},
    {100, "BossHugeGuardian"},
    {101, "BossHugePatrol"},
    {102, "BossHugeShielder"},
    {103, "BossHugeChameleon"},
    {104, "BossSiegeMaster"},
    {105, "BossSiegeMasterRamSpawner"},
    {106, "BossSiegeMasterDefender"},
    {107, "BossReanimator"},
    {108, "BossMole"},
    {110, "BossMiniGuardian"},
    {111, "BossCatadragon"},
    {112, "BossCatadragonNest"},
    {114, "BossVulture"},
    {116, "BossYin"},
    {117, "BossYang"},
    {118, "BossWhitewalker"},
    {119, "BossDragonTamer"},
    {120, "BossSiegeMachine"},
};

TEST(ElementFactory, EveryFileIdMakesItsClass) {
  for (const KindCase& kind : kElementKinds) {
    const auto element = MapElementFabricConverter::CreateFromID(kind.Id);
    ASSERT_NE(element, nullptr) << kind.Id;
    // Ties the enumerator's number to the number in the file: renumbering ElementType would change
    // what stored levels mean, and this comparison would fail.
    EXPECT_EQ(static_cast<int>(element->ElementType()), kind.Id);
    EXPECT_EQ(element->ClassName(), kind.ClassName) << kind.Id;
  }
}

const KindCase kOverlayKinds[] = {
    {1, "BoxTrapItemOverlay"},
    {2, "TrapItemOverlay"},
    {3, "ExtraDamageOverlay"},
    {4, "TiesOverlay"},
    {9, "VineOverlay"},
    {10, "BlockedOverlay"},
    {11, "BlockedAdditionalOverlay"},
    {12, "TiesHealer"},
    {13, "TiesShielder"},
    {14, "TiesRam"},
};

TEST(ElementFactory, EveryFileOverlayIdMakesItsClass) {
  for (const KindCase& kind : kOverlayKinds) {
    const auto overlay = ElementOverlayFabricConverter::CreateFromID(kind.Id);
    EXPECT_EQ(static_cast<int>(overlay->Type()), kind.Id);
    EXPECT_EQ(overlay->ClassName(), kind.ClassName) << kind.Id;
  }
}

struct RefusedCase {
  bool Overlay;
  int Id;
  std::string_view Message;
};

// Two forms of message: an id that has a name is reported by it, so 15 gives ThiefElement, while
// 50 and 99 have none and appear as bare numbers. Id 0 counts as named and reads Unknown.
const RefusedCase kRefused[] = {
    {false, 0, "Unknown id Unknown"},     {false, 15, "Unknown id ThiefElement"},
    {false, 19, "Unknown id PowerTile"},  {false, 109, "Unknown id BossMoleClone"},
    {false, 50, "Unknown id 50"},         {true, 5, "Unknown id PoisonWeapon"},
    {true, 8, "Unknown id ThiefOverlay"}, {true, 99, "Unknown id 99"},
};

TEST(ElementFactory, IdsOutsideTheFileTablesAreRefusedByName) {
  for (const RefusedCase& refused : kRefused) {
    try {
      if (refused.Overlay) {
        ElementOverlayFabricConverter::CreateFromID(refused.Id);
      } else {
        MapElementFabricConverter::CreateFromID(refused.Id);
      }
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining ids are still tried.
      ADD_FAILURE() << refused.Id << " was accepted";
    } catch (const LevelFileError& error) {
      EXPECT_EQ(error.what(), refused.Message);
    }
  }
}

// The key named other has to be ignored. Three overlay entries give two overlays, because null is
// dropped; the entry with color_id 4 therefore sits at index 1 and yields BoxColor4. No key names
// the spawned unit, so the default, Guardian, shows through.
TEST(ElementFactory, ReadsCommonAndKindKeysAndKeepsDefaultsForMissingOnes) {
  const auto ram = std::dynamic_pointer_cast<Ram>(MapElementFabricConverter::Read(Json::parse(
      R"({"unit_id": 3, "tier": 4, "color_id": 2, "spawned_tier": 3, "pid": "x", "other": 1,
          "overlays": [{"id": 2, "tier": 3}, null, {"id": 1, "color_id": 4}]})")));
  ASSERT_NE(ram, nullptr);
  EXPECT_EQ(ram->Tier(), 4);
  EXPECT_EQ(ram->ColorType(), ColorType::Color2);
  EXPECT_EQ(ram->SpawnedTier(), 3);
  EXPECT_EQ(ram->SpawnedUnit(), ElementType::Guardian);
  ASSERT_EQ(ram->ElementOverlays().size(), 2u);
  EXPECT_EQ(ram->ElementOverlays()[0]->Tier(), 3);
  EXPECT_EQ(ram->ElementOverlays()[1]->PrefabID(), "BoxColor4");

  const auto guardian = MapElementFabricConverter::Read(Json::parse(R"({"unit_id": 2})"));
  EXPECT_EQ(guardian->Tier(), 1);
  EXPECT_EQ(guardian->ColorType(), ColorType::None);
  // A JSON null stands for no element and returns a null pointer instead of an error, so callers
  // of Read have to expect one.
  EXPECT_EQ(MapElementFabricConverter::Read(Json()), nullptr);
}

TEST(ElementFactory, ReadsBossRecords) {
  const auto siege = std::dynamic_pointer_cast<BossSiegeMaster>(
      MapElementFabricConverter::Read(Json::parse(R"({"unit_id": 104, "big_id": 7,
          "spawner_tier": 2, "spawned_tier": 3, "SpawnedUnit": 13,
          "spawn_pos": [[{"x": 1, "y": 2}, null], [{"x": 3, "y": 4}]]})")));
  ASSERT_NE(siege, nullptr);
  EXPECT_EQ(siege->BigEnemyId(), 7);
  EXPECT_EQ(siege->RamTier, 2);
  EXPECT_EQ(siege->RamSpawnedTier, 3);
  EXPECT_EQ(siege->RamSpawnedType, ElementType::Shielder);
  ASSERT_EQ(siege->SpawnPositions.size(), 2u);
  // A null cell keeps its place as {0, 0}, unlike a null overlay, which is skipped.
  EXPECT_EQ(siege->SpawnPositions[0], (std::vector<GridCell>{{1, 2}, {0, 0}}));

  const auto vulture = std::dynamic_pointer_cast<BossVulture>(
      MapElementFabricConverter::Read(Json::parse(R"({"unit_id": 114, "idle_wait_turns": 3,
          "spawned_enemies": [{"Type": 18, "Tier": 2}, {}]})")));
  // The empty object still counts as an entry and takes the default type, so two records give two
  // enemies, the second a Guardian.
  ASSERT_EQ(vulture->Enemies.size(), 2u);
  EXPECT_EQ(vulture->IdleTurns, 3);
  EXPECT_EQ(vulture->Enemies[0].Type, ElementType::Healer);
  EXPECT_EQ(vulture->Enemies[0].Tier, 2);
  EXPECT_EQ(vulture->Enemies[1].Type, ElementType::Guardian);

  const auto chameleon = std::dynamic_pointer_cast<BossHugeChameleon>(
      MapElementFabricConverter::Read(Json::parse(R"({"unit_id": 103,
          "spawned_color_ids": [1, 3, 6]})")));
  EXPECT_EQ(chameleon->AvailableColors,
            (std::vector<ColorType>{ColorType::Color1, ColorType::Color3, ColorType::Color6}));

  // The key spawned_enemies is a plain number for this boss but a list of records for BossVulture,
  // so its meaning depends on unit_id. The Healer type and the delay of 1 are not in the record
  // and come from the class.
  const auto yang = std::dynamic_pointer_cast<BossYang>(
      MapElementFabricConverter::Read(Json::parse(R"({"unit_id": 117, "spawned_enemies": 5})")));
  EXPECT_EQ(yang->SpawnCount(), 5);
  EXPECT_EQ(yang->SpawnedElementType(), ElementType::Healer);
  EXPECT_EQ(yang->LevelStartDelay(), 1);
}

TEST(ElementFactory, EveryKindReadsItsOwnKeys) {
  struct Case {
    std::string_view Record;
    std::function<bool(MapElement&)> Check;
  };
  // Turns a check written for one concrete class into a check on MapElement. The class is
  // recovered by letting std::function deduce the signature: a lambda taking BigEnemyPart& gives
  // that as argument_type, and T is the same without the reference. A check must therefore take
  // exactly one parameter and cannot be generic. If the record built another class, the cast is
  // null and the check is false.
  const auto as = [](auto check) {
    return [check](MapElement& element) {
      using T = std::remove_reference_t<typename decltype(std::function(check))::argument_type>;
      auto* kind = dynamic_cast<T*>(&element);
      return kind != nullptr && check(*kind);
    };
  };
  // One key can land in different places: spawned_tier becomes SpawnedTier() on RamDruid but
  // CloneTier on BossMole. The last row is a negative case: BossHugePatrol gets spawned_tier 9 and
  // its own tier must stay 1. Comparing the float with == works because 1.5 has an exact binary
  // form.
  const Case kCases[] = {
      {R"({"unit_id": 6, "big_id": 3})", as([](BigEnemyPart& e) { return e.BigEnemyId() == 3; })},
      {R"({"unit_id": 8, "count": 5})", as([](SleepingPotion& e) { return e.MoveCount == 5; })},
      {R"({"unit_id": 10, "releaseType": 0})",
       as([](ReleaseObject& e) { return e.ReleaseType == ReleaseObjectType::ReleaseType0; })},
      {R"({"unit_id": 31, "shield": true})", as([](ShielderIceShaper& e) { return e.ShieldOn; })},
      {R"({"unit_id": 28, "SpawnedUnitTier": 4})",
       as([](BodySnatcherBuilder& e) { return e.SpawnedUnitTier() == 4; })},
      {R"({"unit_id": 16, "big_id": 9})", as([](LogElement& e) { return e.BigEnemyId() == 9; })},
      {R"({"unit_id": 25, "spawned_tier": 2})",
       as([](RamDruid& e) { return e.SpawnedTier() == 2; })},
      {R"({"unit_id": 102, "big_id": 1, "spawned_tier": 2, "spawned_enemies": 6})",
       as([](BossHugeShielder& e) {
         return e.BigEnemyId() == 1 && e.SpawnedTier() == 2 && e.SpawnCount() == 6;
       })},
      {R"({"unit_id": 118, "spawned_enemies": 3})", as([](BossWhitewalker& e) {
         return e.SpawnCount() == 3 && e.SpawnedElementType() == ElementType::ShielderIceshaper;
       })},
      {R"({"unit_id": 107, "health_rebirth_multiplier": 1.5})",
       as([](BossReanimator& e) { return e.HealthRebirthMultiplier == 1.5f; })},
      {R"({"unit_id": 108, "number": 6, "spawned_tier": 2})",
       as([](BossMole& e) { return e.ClonesCount == 6 && e.CloneTier == 2; })},
      {R"({"unit_id": 112, "spawned_tier": 3})",
       as([](BossCatadragonNest& e) { return e.SpawnedTier == 3; })},
      {R"({"unit_id": 101, "big_id": 2, "spawned_tier": 9})",
       as([](BossHugePatrol& e) { return e.BigEnemyId() == 2 && e.Tier() == 1; })},
  };
  for (const Case& c : kCases) {
    const auto element = MapElementFabricConverter::Read(Json::parse(c.Record));
    EXPECT_TRUE(c.Check(*element)) << c.Record;
  }
}

TEST(ElementFactory, ReadsTutorialOverlayKeys) {
  const auto tip =
      std::dynamic_pointer_cast<BlockedAdditionalOverlay>(ElementOverlayFabricConverter::Read(
          Json::parse(R"({"id": 11, "number": [1, 2], "tip_direction": 16, "tip_static": true})")));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->Numbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(tip->TipDirection, Direction::TopRight);
  EXPECT_TRUE(tip->TipStatic);

  // The tie's kind is fixed by its class, whatever the file says.
  const auto ties = std::dynamic_pointer_cast<TiesOverlay>(
      ElementOverlayFabricConverter::Read(Json::parse(R"({"id": 4, "target_id": 18})")));
  // 18 is the file id of Healer, so a reader that obeyed target_id would give Healer here.
  EXPECT_EQ(ties->SpawnEnemyType(), ElementType::Guardian);
}

// Each pair holds a record and a piece of the expected message, usually led by the path to the
// value. Indexes count entries as written, nulls included, so the bad tier after a null is
// overlays[1]. The value 3000000000 is a valid JSON integer but exceeds 2147483647, the top of a
// 32-bit int, hence the separate wording about range.
TEST(ElementFactory, MistypedOrOversizedValuesNameTheirPlace) {
  const std::pair<std::string_view, std::string_view> kBad[] = {
      {R"({"unit_id": "2"})", "unit_id: expected an integer"},
      {R"({"unit_id": 2, "tier": 3000000000})", "tier: expected an integer in range"},
      {R"({"unit_id": 13, "shield": 1})", "shield: expected a boolean"},
      {R"({"unit_id": 2, "overlays": {}})", "overlays: expected an array"},
      {R"({"unit_id": 2, "overlays": [null, {"id": 1, "tier": 1.5}]})",
       "overlays[1].tier: expected an integer"},
      {R"({"unit_id": 2, "overlays": [{"id": 6}]})", "overlays[0]: Unknown id Poisoned"},
      {R"({"unit_id": 104, "spawn_pos": [[{"x": 1}, {"y": "2"}]]})", "spawn_pos[0][1].y"},
      {R"({"unit_id": 104, "spawn_pos": [{"x": 1}]})", "spawn_pos[0]: expected an array"},
      {R"([1, 2])", "expected an object"},
  };
  for (const auto& [text, message] : kBad) {
    try {
      MapElementFabricConverter::Read(Json::parse(text));
      ADD_FAILURE() << text << " was accepted";
    } catch (const engine::json::JsonError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos)
          << error.what() << " lacks " << message;
    }
  }
}

}  // namespace
}  // namespace level
