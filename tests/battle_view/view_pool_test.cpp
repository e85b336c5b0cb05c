/*
 * Checks the rules by which views are taken from the pool, switched on and off, released and
 * reused, and then the helpers built around it. Views are asked for by template path but shelved
 * under the file name at its end, which is also how the overlay controller files them. Later tests
 * cover the depth of a placed view, the events a touched unit sends and the swipes that a drag
 * makes. The last test walks the board's template names and expects a view for each one listed.
 */
#include <gtest/gtest.h>

#include "battle_view/board_input_events.h"
#include "battle_view/drag_view.h"
#include "battle_view/effect_view_controller.h"
#include "battle_view/unit_view.h"
#include "battle_view/void_view.h"
#include "board_fixture.h"
#include "engine/input.h"
#include "level/constants/game_constants.h"

namespace battle_view {
namespace {

/// Counts its switches, to see what the pool runs.
class CountingView : public VoidView, public IOverlayView {
 public:
  using VoidView::VoidView;
  // The switches count and do nothing else, not even call the base class, so the numbers show
  // exactly how often the pool ran them.
  void SwitchOn() override { ++switchedOn; }
  void SwitchOff() override { ++switchedOff; }
  void SetEffectLevel(int level) override { effectLevel = level; }
  void RemoveEffect(int) override {}
  int switchedOn = 0;
  int switchedOff = 0;
  int effectLevel = 0;
};

// Empty switches keep a unit's own set-up out of the touch test, and the handlers are opened so
// that the test can call them directly.
class Unit : public UnitView {
 public:
  using UnitView::UnitView;
  void SwitchOn() override {}
  void SwitchOff() override {}
  using UnitView::OnPointerClick;
  using UnitView::OnPointerDown;
  using UnitView::OnPointerEnter;
  using UnitView::OnPointerUp;
};

class Pool : public BoardFixture {
 protected:
  Pool() {
    pool.Register("Box", [] { return std::make_unique<CountingView>("Box"); });
  }
  // Gives a free box if the shelf has one and makes a new box otherwise, so calling it twice
  // without a release yields two different views.
  CountingView* TakeBox(bool active = true) {
    return pool.GetOrCreate<CountingView>(TemplatePath("Overlay", "Box"), active);
  }
};

TEST_F(Pool, AViewTakenAgainSwitchesOnAgainAndASecondReleaseIsIgnored) {
  CountingView* box = TakeBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Name(), "Box");
  EXPECT_EQ(box->switchedOn, 1);
  pool.DestroyItemView(box);
  // The repeated release must neither switch the view off again nor shelve it twice, since a
  // double entry would give one view to two users.
  pool.DestroyItemView(box);
  EXPECT_EQ(box->switchedOff, 1);
  EXPECT_EQ(pool.CountFree("Box"), 1u);
  EXPECT_EQ(TakeBox(), box);
  EXPECT_EQ(box->switchedOn, 2);
  EXPECT_NE(TakeBox(), box);  // none is free now: a new one
}

TEST_F(Pool, ReleasedViewsComeBackInTheOrderTheyWereReleased) {
  CountingView* first = TakeBox();
  CountingView* second = TakeBox();
  // The second box is released first and so has to come out first: the shelf is a queue, not a
  // stack.
  pool.DestroyItemView(second);
  pool.DestroyItemView(first);
  EXPECT_EQ(TakeBox(), second);
  EXPECT_EQ(TakeBox(), first);
}

TEST_F(Pool, APooledViewOutlivesTheObjectItWasUnderAndADestroyedViewIsNeverHandedOut) {
  auto& carrier = board.AddChild<VoidView>("Carrier");
  CountingView* box = TakeBox();
  // The qualified name picks the node's own SetParent for the move under the carrier.
  box->engine::Node::SetParent(carrier);
  pool.DestroyItemView(box);
  carrier.Destroy();
  // Destruction is carried out as frames run, so one frame has to pass before the box can be seen
  // to have outlived its carrier.
  Frames(1);
  EXPECT_EQ(TakeBox(), box);  // still alive: the shelf holds it

  // The first box is in use again, so this is another one. A handle is used because it turns empty
  // when its node dies, where a plain pointer would be left dangling.
  engine::NodeHandle<CountingView> doomed(TakeBox());
  doomed->Destroy();
  // The view still exists at this point but is already marked for destruction. Shelving it would
  // later hand out a dead object.
  pool.DestroyItemView(doomed.Get());
  Frames(1);
  EXPECT_FALSE(doomed);
  EXPECT_EQ(pool.CountFree("Box"), 0u);
}

TEST_F(Pool, AnUnknownTemplateGivesNothing) {
  EXPECT_EQ(pool.GetOrCreateItemView("Prefabs/GameField/Action/NoSuchThing"), nullptr);
}

TEST_F(Pool, AnEffectGoesBackOnItsOwnAfterItsLifetimeEachTimeItIsTaken) {
  // The second round reuses the effect from the first, which shows that its lifetime starts afresh
  // and isn't already used up.
  for (int use = 0; use < 2; ++use) {
    VoidView* effect = ShowActionEffect("VFX_Death", {2, 3, 0});
    ASSERT_NE(effect, nullptr);
    // The effect was asked for at depth 0 but stands at depth 3, that of its row.
    EXPECT_EQ(effect->WorldPosition(), glm::vec3(2, 3, 3));
    // The two waits bracket the lifetime: still in use 0.1 seconds before its end, back on the
    // shelf 0.1 seconds after it.
    Seconds(VFXView::kDefaultLifeTime - 0.1);
    EXPECT_EQ(pool.CountFree("VFX_Death"), 0u);
    Seconds(0.2);
    EXPECT_EQ(pool.CountFree("VFX_Death"), 1u);
  }
}

TEST_F(Pool, OverlaysAreFiledByFileNameAndGoBackWhenRemoved) {
  auto& unit = board.AddChild<VoidView>("unit");
  EffectViewController overlays(unit);
  IOverlayView* box = overlays.GetOrCreateOverlayView("Prefabs/GameField/Overlay/Box");
  ASSERT_NE(box, nullptr);
  // The folder plays no part in the key: Zone/Box finds the overlay made as Overlay/Box instead of
  // adding a second one.
  EXPECT_EQ(overlays.GetOrCreateOverlayView("Prefabs/GameField/Zone/Box"), box);
  EXPECT_EQ(overlays.GetOverlayView("Box"), box);
  // Looking up takes the bare file name, so a full path finds nothing, although creating needs the
  // path.
  EXPECT_EQ(overlays.GetOverlayView("Prefabs/GameField/Overlay/Box"), nullptr);
  EXPECT_EQ(box->Transform().Parent(), &unit);
  // A path that ends in a slash has no file name to file the overlay under, so nothing is made.
  EXPECT_EQ(overlays.GetOrCreateOverlayView("Prefabs/GameField/Overlay/"), nullptr);

  // Removing a name that is not there returns false and leaves the other overlays alone.
  EXPECT_FALSE(overlays.RemoveOverlay("Trap"));
  EXPECT_TRUE(overlays.RemoveOverlay("Box"));
  EXPECT_EQ(overlays.Count(), 0u);
  EXPECT_EQ(pool.CountFree("Box"), 1u);
}

TEST_F(Pool, APlacedViewStandsAtItsRowsDepth) {
  auto& view = board.AddChild<VoidView>("view");
  view.SetPosition({2, 3, 7});
  // The depth passed in, 7, is replaced by the row, 3, so that rows keep their drawing order
  // whatever the caller gives.
  EXPECT_EQ(view.WorldPosition(), glm::vec3(2, 3, 3));
}

TEST_F(Pool, TouchesOnAUnitReportItsCellAsItKnowsIt) {
  auto& unit = board.AddChild<Unit>("unit");
  unit.SetMapIndex({4, 2});
  std::vector<std::string> seen;
  bus.Add<ItemClickEvent>(board, [&](ItemClickEvent& e) {
    seen.push_back("click " + std::to_string(e.MapIndex.X) + std::to_string(e.MapIndex.Y));
  });
  bus.Add<ItemPointerEvent>(board, [&](ItemPointerEvent& e) {
    // The entry holds the event type as a number and then the cell, so \"pointer 2 42\" is a press
    // on cell (4, 2). Entering is 0, letting go is 1 and pressing is 2.
    seen.push_back("pointer " + std::to_string(int(e.Type)) + " " + std::to_string(e.MapIndex.X) +
                   std::to_string(e.MapIndex.Y));
  });
  engine::PointerEvent pointer;
  unit.SetPosition({7, 7, 0});  // moved without a new index: the old cell is reported
  unit.OnPointerEnter(pointer);
  unit.OnPointerDown(pointer);
  unit.OnPointerUp(pointer);
  unit.OnPointerClick(pointer);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"pointer 0 42", "pointer 2 42", "pointer 1 42", "click 42"}));
}

TEST(DragInput, SwipesPassTheThresholdGoTheLongerWayAndStopAtFive) {
  struct Case {
    const char* name;
    std::vector<glm::vec2> drags;
    std::vector<level::GridCell> swipes;
  };
  // The offsets count from the start point: 0.3 is too short, 0.4 is enough, and a tie between the
  // axes goes to the vertical. In the last case {0.5, 0.9} goes up since 0.9 is the longer way.
  // The repeated {2, 0} swipes again without any movement since the event before, which shows that
  // distance is taken from the start. The sixth and seventh events come after five swipes and add
  // nothing.
  const Case kCases[] = {
      {"too short", {{0.3f, 0}}, {}},
      {"right", {{0.4f, 0}}, {{1, 0}}},
      {"left", {{-0.4f, 0.1f}}, {{-1, 0}}},
      {"diagonal counts as vertical", {{0.5f, 0.5f}}, {{0, 1}}},
      {"down", {{0.1f, -0.6f}}, {{0, -1}}},
      {"each event from the start point",
       {{0.5f, 0}, {0.5f, 0.9f}, {-1, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}},
       {{1, 0}, {0, 1}, {-1, 0}, {1, 0}, {1, 0}}},
  };
  for (const Case& c : kCases) {
    DragView drag;
    engine::Owner owner;
    std::vector<level::GridCell> swipes;
    drag.OnSwiped.Add(owner, [&](level::GridCell d) { swipes.push_back(d); });
    drag.OnBeginDrag({3, 3});
    for (glm::vec2 to : c.drags) drag.OnDrag(glm::vec2(3, 3) + to);
    EXPECT_EQ(swipes, c.swipes) << c.name;
  }
}

/// The catalogue and the battle meet at the names of the board's constants: each that the catalogue
/// draws is taken by its path and gives a view of that name, never "in absence".
TEST_F(BoardFixture, EveryTemplateOfTheBoardsConstantsThatTheCatalogueDrawsIsThere) {
  using C = level::GameFieldConstants;
  // The table is kept by hand: a constant that is not listed here is not checked, so a new
  // template needs its name added under its folder.
  const std::pair<std::string_view, std::vector<std::string_view>> kFolders[] = {
      {C::ActionPrefix,
       {C::Bullet,
        C::FireworkBullet,
        C::Boss1Bullet,
        C::ReanimatorBullet,
        C::ArrowBullet,
        C::LightningBoltBullet,
        C::VFX_DragonThrowBarricade,
        C::Boss1Attack,
        C::VFX_UnitToEnemy,
        C::ThiefCounterTrail,
        C::VFX_BackupAttack_Combo,
        C::VFX_Damage,
        C::VFX_SplashDamage_Enemy,
        C::VFX_CaptainBurst,
        C::VFX_CaptainTrail,
        C::VFX_BarrelBarrage_Smoke,
        C::VFX_RollingReinforcement_Trail,
        C::VFX_SurpriseSkirmish_Dice,
        C::VFX_Booster_Golden_Fire_Overlay,
        C::VFX_DamageBabyDragon,
        C::VFX_DamageDragonNest,
        C::VFX_DamageCatadragon,
        C::VFX_EnemySpawn,
        C::VFX_Boss2Jump,
        C::VFX_ColorBombCharger,
        C::VFX_Death,
        C::VFX_Heal,
        C::VFX_HealBar,
        C::VFX_Swipe,
        C::VFX_Match,
        C::ThiefGold,
        C::BodySnatcherAttack,
        C::ManaBoostEffect,
        C::DamagedHealth,
        C::DamagedHealthPowerTile,
        C::DamagedHealthBoostedAttack,
        C::DamagedHealthSplashDamage,
        C::UnitCrit,
        C::AddedMovesEffect,
        C::ReleasedObject}},
      {C::OverlayPrefix,
       {C::HPBar, C::BigHPBar, C::HPBarSegmented, C::TrapBox, C::Trap, C::Ties, C::TiesHealer,
        C::TiesShielder, C::TiesRam, C::Vine, C::Poisoned, C::PoisonWeapon, C::ColorBomb,
        C::ThiefOverlay, C::Blocked, C::BlockedAdditional, C::BonusDamage, C::VFX_Score_PVP,
        C::VFX_Extra_Move_Paw_Trail_PVP}},
      {C::ZonePrefix,
       {C::PatrolZone, C::HugePatrolZone, C::BigZonePart, C::PortalEnter, C::PortalExit,
        C::Conveyor, C::CanyonZone, C::BossMoleZone, C::HighlightZone, C::TutorialHighlightZone}},
      {C::ElementsPrefix, {C::BarricadeVert, C::BarricadeHor, C::MountainVert, C::MountainHor}},
  };
  for (const auto& [folder, names] : kFolders) {
    for (std::string_view name : names) {
      BaseView* view = pool.GetOrCreateItemView(C::TemplatePath(folder, name));
      // The assertion ends the test at the first missing template and prints its name, before the
      // null view could be used.
      ASSERT_NE(view, nullptr) << name;
      // Views carry the file name alone, so any folder part within the constant is stripped before
      // comparing.
      EXPECT_EQ(view->Name(), TemplateFileName(name));
    }
  }
}

}  // namespace
}  // namespace battle_view
