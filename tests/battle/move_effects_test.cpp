/*
 * Checks which visual effects a match, a swipe, a hit and a thrown barricade put on the board, and
 * where. Each case builds an EffectBench, whose pool counts the views made from each template
 * name, then runs the battle code and reads the counts. The names must match the registered
 * templates exactly, since the counters are kept by name.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "battle/moves/form_build_component.h"
#include "battle/moves/swipe_component.h"
#include "battle/rules/barricade_utils.h"
#include "battle_fixture.h"
#include "battle_view/attack_effects.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "drawn_battle.h"
#include "engine/scene.h"
#include "level/elements/standard_element.h"
#include "level/tiles/tile_zone.h"
#include "moves_fixture.h"

namespace battle {
namespace {

using testing::BattleWorld;
using testing::IdleMachine;
using testing::ReadyBoard;

/// A board pool whose effect templates count what they made and keep the last one.
struct EffectBench {
  EffectBench() {
    for (const char* name :
         {"VFX_Match", "VFX_MatchCombo", "VFX_Swipe", "VFX_GetDamage", "vfx_powerUp_splashDamage",
          "VFX_boostedAttack_Enemy", "VFX_PowerTileAttack", "BarricadeVert"}) {
      // The callbacks keep the bench's address, so a bench must stay where it was built. Capturing
      // name as a pointer works because it points to a string literal, which lives as long as the
      // program.
      pool.Register(name, [this, name] {
        ++made[name];
        auto view = std::make_unique<battle_view::VoidView>(name);
        last = view.get();
        return view;
      });
    }
  }
  BattleWorld world;
  engine::SceneManager scenes;
  engine::Scene& scene = scenes.AddLoaded("Board");
  battle_view::ViewPool pool{scene.Root().AddChild("Board")};
  std::map<std::string, int> made;
  // Does not own the view, which is handed to the pool; it points to the newest one of any
  // template.
  battle_view::BaseView* last = nullptr;
};

TEST(MoveEffects, EveryMatchedTileShowsItsFiguresEffect) {
  EffectBench bench;
  auto model = ReadyBoard(" G G G G\n R R R .\n");
  FormBuildComponent builder(*model);
  builder.Run();
  // The run of four gets the combo effect on each of its tiles, while the run of three on the same
  // board keeps the plain one.
  EXPECT_EQ(bench.made["VFX_MatchCombo"], 4);
  EXPECT_EQ(bench.made["VFX_Match"], 3);
}

TEST(MoveEffects, ASwipeShowsItsEffectBetweenTheTiles) {
  EffectBench bench;
  auto model = ReadyBoard(" R\n G\n R\n R\n");
  testing::RecordedViews views(*model);
  IdleMachine machine;
  SwipeComponent swipe(*model, machine);
  swipe.StartRun();
  level::SwipeGesturedEvent gesture;
  // Row 3 is the R on top. Moved down, it trades places with the G on row 2 and completes three R
  // on rows 0 to 2; the effect's height is the middle, (3 + 2) / 2 = 2.5.
  gesture.MapIndex = {0, 3};
  gesture.Direction = {0, -1};
  bench.world.Bus.SendEvent(gesture);
  auto run = swipe.Run();
  ASSERT_EQ(bench.made["VFX_Swipe"], 1);
  EXPECT_EQ(bench.last->WorldPosition().x, 0.0f);
  EXPECT_EQ(bench.last->WorldPosition().y, 2.5f);
  EXPECT_EQ(bench.last->Rotation(), 90.0f);  // down: a quarter clockwise
  bench.world.Advance(0.5);
  EXPECT_TRUE(run.IsDone());
}

TEST(MoveEffects, AHitShowsTheAttackersEffect) {
  struct Case {
    const char* name;
    bool splash;
    bool boosted;
    int splashHitsShown;
    bool powerTile;
    const char* effect;  ///< null: no effect
  };
  const Case kCases[] = {
      {"plain hit", false, false, 0, false, "VFX_GetDamage"},
      {"first splash hit", true, false, 0, false, "vfx_powerUp_splashDamage"},
      {"later splash hit only flashes", true, false, 1, false, nullptr},
      {"splash wins over boosted", true, true, 0, false, "vfx_powerUp_splashDamage"},
      {"boosted hit", false, true, 0, false, "VFX_boostedAttack_Enemy"},
      {"from an active power tile", false, false, 0, true, "VFX_PowerTileAttack"},
  };
  for (const Case& c : kCases) {
    EffectBench bench;
    level::Tile tile;
    auto unit = std::make_shared<level::StandardElement>();
    unit->IsSplashDamageActive = c.splash;
    unit->IsBoostedAttackActive = c.boosted;
    unit->SplashDamageAttackCountOnView = c.splashHitsShown;
    tile.CurrentItem = unit;
    if (c.powerTile) {
      tile.TileZones.push_back(std::make_shared<level::PowerTileZone>());
      tile.IsTileActive = true;
    }
    battle_view::AttacksUtils::CreateDamageVFX(&tile, {1, 2, 0}, nullptr);
    // The sum over all templates shows that no second effect was made beside the expected one.
    int total = 0;
    for (const auto& [name, count] : bench.made) total += count;
    EXPECT_EQ(total, c.effect ? 1 : 0) << c.name;
    if (c.effect) EXPECT_EQ(bench.made[c.effect], 1) << c.name;
  }
}

TEST(MoveEffects, AThrownBarricadeStandsBetweenItsTilesAndRisesForTheTutorial) {
  EffectBench bench;
  auto model = ReadyBoard(" R R\n");
  auto barricade = std::make_shared<level::Barricade>();
  barricade->SetPrefabID("BarricadeVert");
  barricade->FromPosition = {0, 0};
  barricade->ToPosition = {1, 0};
  // The prefab ID picks the template and the two positions give the place: x = (0 + 1) / 2 = 0.5.
  // Both have to be set before this call.
  BarricadeUtils::InitMountain(*model, barricade);
  ASSERT_EQ(bench.made["BarricadeVert"], 1);
  EXPECT_EQ(model->GetBarricadeView(barricade->BarricadeID()), bench.last);
  EXPECT_EQ(bench.last->WorldPosition().x, 0.5f);

  // Asks from the tile at column 1, the barricade's ToPosition, so the lookup has to work from
  // that side too.
  const auto lifted =
      BarricadeUtils::GetBarricadesViewFromTile(*model->GetGeneralTile(0, 1), *model);
  EXPECT_EQ(lifted, (std::vector<battle_view::BaseView*>{bench.last}));
}

}  // namespace
}  // namespace battle
