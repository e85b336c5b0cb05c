/*
 * Exercises the board's tiles and what stands on or between them: sides, barricades, attackable
 * zones, portals, the choice of shot targets, and the overlays on items. Most boards are drawn
 * from text in which the last line is row 0, and tiles are fetched by row and then column, while a
 * GridCell holds X before Y. Destroyed barricades and zones are observed through the event bus of
 * a BoardWorld, removed overlays through a static signal. The shot tests seed the shared battle
 * random generator before they pick.
 */
#include <gtest/gtest.h>

#include "drawn_level.h"
#include "level/elements/overlays.h"
#include "level/random/battle_random.h"
#include "level/tiles/direction_side.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_events.h"
#include "level/tiles/tile_resolver.h"

namespace level {
namespace {

using testing::BoardWorld;
using testing::DrawBoard;

TEST(Tiles, KindsAndIds) {
  Tile tile;
  Wall wall;
  Gap gap;
  // Ids are checked relative to each other: wall and gap must follow the plain tile directly, in
  // that order.
  EXPECT_EQ(wall.TileID(), tile.TileID() + 1);
  EXPECT_EQ(gap.TileID(), tile.TileID() + 2);
  EXPECT_EQ(tile.PrefabID(), "SimpleTile");
  EXPECT_EQ(tile.PrefabPrefix(), "Floor");
  EXPECT_EQ(tile.GravityDirection, (GridCell{0, 1}));
  EXPECT_TRUE(tile.Empty());
  EXPECT_FALSE(tile.Blocked());
  EXPECT_TRUE(wall.Blocked());
  // A gap ignores the prefab it is given and keeps its own.
  gap.SetPrefabID("Other");
  EXPECT_EQ(gap.PrefabID(), "Gap");
  Mountain mountain;
  Barricade barricade;
  EXPECT_EQ(barricade.BarricadeID(), mountain.BarricadeID() + 1);
  EXPECT_EQ(mountain.GetTarget(), nullptr);
  EXPECT_EQ(mountain.MaxLevel(), 1);
  EXPECT_EQ(barricade.MaxLevel(), 4);
}

TEST(Tiles, Sides) {
  // For the four plain sides, turning twice and converting to a cell offset and back must both
  // return the same side.
  const Direction kSides[] = {Direction::Left, Direction::Right, Direction::Up, Direction::Down};
  for (Direction side : kSides) {
    EXPECT_EQ(DirectionSide::Inverse(DirectionSide::Inverse(side)), side);
    EXPECT_EQ(DirectionSide::GetBlockerDirection(DirectionSide::GetVector2Int(side)), side);
  }
  // Diagonals and combined bits are no single side: their inverse is None, a diagonal's offset is
  // zero, and the offset {1, 1} maps back to None.
  EXPECT_EQ(DirectionSide::Inverse(Direction::TopRight), Direction::None);
  EXPECT_EQ(DirectionSide::Inverse(static_cast<Direction>(1 | 4)), Direction::None);
  EXPECT_EQ(DirectionSide::GetVector2Int(Direction::TopLeft), (GridCell{0, 0}));
  EXPECT_EQ(DirectionSide::GetBlockerDirection({1, 1}), Direction::None);
}

// A barricade loses one level a hit, whatever the damage: at tier 3, a hit of 50 leaves two
// thirds. The third hit destroys it and sends the event; a fourth is refused and sends nothing.
TEST(Tiles, BarricadesCountHitsAndAnnounceTheirEnd) {
  BoardWorld world;
  int destroyed = 0;
  engine::Owner listener;
  world.Bus.Add<BarricadeDestroyedEvent>(listener, [&](BarricadeDestroyedEvent&) { ++destroyed; });
  auto barricade = std::make_shared<Barricade>();
  // The tier is set before Initialize, after which the barricade stands at full health for three
  // hits.
  barricade->SetTier(3);
  barricade->Initialize();
  EXPECT_EQ(barricade->GetHealthPercent(), 1.0f);
  EXPECT_TRUE(barricade->TryApplyDamage(50, nullptr, false));
  EXPECT_FLOAT_EQ(barricade->GetHealthPercent(), 2.0f / 3.0f);
  EXPECT_TRUE(barricade->TryApplyDamage(1, nullptr, false));
  EXPECT_TRUE(barricade->TryApplyDamage(1, nullptr, false));
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(barricade->TryApplyDamage(1, nullptr, false));
  EXPECT_EQ(destroyed, 1);
  // The data for the view still reads 3 after the barricade has been destroyed.
  EXPECT_EQ(std::any_cast<int>(barricade->GetDataForView()), 3);
}

// Zones, unlike barricades, lose health by the amount of damage: a patrol zone of tier 2 has 20,
// and one hit of 20 ends it. Further damage is refused.
TEST(Tiles, AttackableZones) {
  BoardWorld world;
  std::vector<TileZoneType> destroyed;
  engine::Owner listener;
  world.Bus.Add<TileZoneDestroyedEvent>(
      listener, [&](TileZoneDestroyedEvent& event) { destroyed.push_back(event.Type); });
  auto patrol = std::make_shared<PatrolZone>();
  patrol->SetTier(2);
  patrol->Initialize();
  EXPECT_EQ(patrol->CurrentHealth(), 20);
  EXPECT_EQ(patrol->GetTarget().get(), patrol.get());
  EXPECT_TRUE(patrol->TryApplyDamage(20, nullptr, false));
  EXPECT_FALSE(patrol->TryApplyDamage(1, nullptr, false));
  EXPECT_EQ(destroyed, std::vector{TileZoneType::PatrolZone});

  auto body = std::make_shared<HugePatrolZone>();
  body->Initialize();
  auto part = std::make_shared<BigZonePart>();
  EXPECT_THROW(part->CurrentHealth(), std::logic_error);  // no main zone yet
  part->MainZone = body;
  // The body is cast to ITargetable so that both sides compare the address of the same base: the
  // target of a part is its main zone.
  EXPECT_EQ(part->GetTarget().get(), static_cast<ITargetable*>(body.get()));
  EXPECT_TRUE(part->TryApplyDamage(10, nullptr, false));  // the whole body's health
  EXPECT_EQ(body->CurrentHealth(), 0);
  EXPECT_EQ(destroyed.size(), 1u);  // a part announces nothing
  // The damage went in through the part, yet the body itself now refuses more: they share one
  // health.
  EXPECT_FALSE(body->TryApplyDamage(1, nullptr, false));

  // A mole zone blocks its tile but offers no target to shoot at.
  auto mole = std::make_shared<BossMoleZone>();
  EXPECT_TRUE(mole->IsBlocker());
  EXPECT_EQ(mole->GetTarget(), nullptr);
  // The second argument marks the centre of the highlight and adds "Central" to the prefab name.
  EXPECT_EQ(BoosterHighlightZone("BombHighlight", true).PrefabID(), "BombHighlightCentral");
  EXPECT_EQ(BoosterHighlightZone("BombHighlight").PrefabID(), "BombHighlight");
}

TEST(TileResolver, BlocksAndBarricades) {
  auto model = DrawBoard("  R  p\n  R  R\n");
  EXPECT_TRUE(TileResolverUtil::HasBlock(*model->GetGeneralTile(1, 1)));
  EXPECT_FALSE(TileResolverUtil::HasBlock(*model->GetGeneralTile(1, 0)));
  // Having a zone is not enough to block a tile: a highlight leaves it free.
  model->GetGeneralTile(1, 0)->TileZones.push_back(std::make_shared<HighlightZone>());
  EXPECT_FALSE(TileResolverUtil::HasBlock(*model->GetGeneralTile(1, 0)));

  // A barricade is stored as the two cells it stands between, here column 0 of rows 0 and 1. It is
  // found from either tile, in either order, by looking toward the other; looking right from the
  // lower tile finds none.
  auto barricade = std::make_shared<Barricade>();
  barricade->FromPosition = {0, 0};
  barricade->ToPosition = {0, 1};
  const BarricadeList list{barricade};
  Tile& below = *model->GetGeneralTile(0, 0);
  Tile& above = *model->GetGeneralTile(1, 0);
  EXPECT_TRUE(TileResolverUtil::HasBarricadeBeetween(above, below, list));
  EXPECT_TRUE(TileResolverUtil::HasBarricadeInDirection(below, {0, 1}, list));
  EXPECT_TRUE(TileResolverUtil::HasBarricadeInDirection(above, {0, -1}, list));
  EXPECT_FALSE(TileResolverUtil::HasBarricadeInDirection(below, {1, 0}, list));
  EXPECT_EQ(TileResolverUtil::GetBarricadesInTile(above, list).size(), 1u);
  EXPECT_EQ(TileResolverUtil::GetBarricadeInDirection(below, {0, 1}, list), barricade);
}

TEST(TileResolver, PortalsAndViewPositions) {
  auto model = DrawBoard("  Re Ri Re\n  Rp R  R\n");
  // The cast to a reference throws if the drawn zone is not a portal entrance, so a wrong board
  // fails here at once.
  const auto& enter = dynamic_cast<PortalEnterZone&>(*model->GetGeneralTile(1, 1)->TileZones[0]);
  // Two exits of one id: the lower row wins, then the lower column.
  EXPECT_EQ(TileResolverUtil::TryFindExitPortalTile(*model, enter), model->GetGeneralTile(1, 0));
  const auto& exit = dynamic_cast<PortalExitZone&>(*model->GetGeneralTile(1, 2)->TileZones[0]);
  // The two lookups are not inverses: this exit at column 2 finds the entrance, though the
  // entrance leads to the exit at column 0.
  EXPECT_EQ(TileResolverUtil::TryFindEnterPortalTile(*model, exit), model->GetGeneralTile(1, 1));
  // View positions are column first, then row. The tile drawn with p is shown 0.15 above its cell.
  EXPECT_EQ(TileResolverUtil::GetPositionForView(*model->GetGeneralTile(1, 2)), (glm::vec2{2, 1}));
  EXPECT_EQ(TileResolverUtil::GetPositionForView(*model->GetGeneralTile(0, 0)),
            (glm::vec2{0, 0.15f}));
}

// A target must be an uncovered unit, and a shooter inside a canyon finds none outside it. In the
// last case the only other unit stands in a different canyon, so there is no shot at all.
TEST(TileResolver, ShotsPickPlainUnitsOfTheShootersCanyon) {
  struct Case {
    const char* name;
    const char* board;
    GridCell shooter;
    std::optional<GridCell> target;
  };
  const Case kCases[] = {
      {"all covered", "  Rb Rn g\n", {2, 0}, std::nullopt},
      {"the only plain unit", "  Rb R g\n", {2, 0}, GridCell{1, 0}},
      {"inside the canyon", "  R Rc gc\n", {2, 0}, GridCell{1, 0}},
      {"outside any canyon", "  Rc R g\n", {2, 0}, GridCell{1, 0}},
      {"another canyon", "  Rk gc\n", {1, 0}, std::nullopt},
  };
  for (const Case& c : kCases) {
    auto model = DrawBoard(std::string(c.board));
    // Seeding for each case makes the picks repeatable and starts the draw count anew, which the
    // expected 62 below relies on.
    GameplayCriticalRandom().Initialize(11);
    Tile* shooter = model->GetGeneralTile(c.shooter.Y, c.shooter.X);
    Tile* target = TileResolverUtil::GetRandomTileForShot(*model, shooter);
    if (c.target) {
      EXPECT_EQ(target, model->GetGeneralTile(c.target->Y, c.target->X)) << c.name;
    } else {
      EXPECT_EQ(target, nullptr) << c.name;
      // 31 draws of two numbers: the last is made and never looked at.
      EXPECT_EQ(GameplayCriticalRandom().CurrentRandomCount(), 62) << c.name;
    }
  }
  auto single = DrawBoard("  Rb R g\n");
  // Three targets are asked for, but only one plain unit exists: the list comes back shorter and
  // does not repeat a tile. The shooter may be null.
  EXPECT_EQ(TileResolverUtil::GetRandomTilesForShot(*single, nullptr, 3).size(), 1u);
}

TEST(EffectResolver, MergesFindsAndRemovesOverlays) {
  BoardWorld world;
  auto model = DrawBoard("  Rb\n");
  MapElement& unit = *model->GetGeneralTile(0, 0)->CurrentItem;
  auto box = std::make_shared<BoxTrapItemOverlay>();
  // The drawn unit already carries a box, so the new one is merged into it and the returned
  // overlay is not the one passed in. Callers must go on with the returned pointer.
  auto kept = EffectResolverUtil::SetItemOverlay(unit, box);
  EXPECT_NE(kept, box);
  EXPECT_EQ(unit.ElementOverlays().size(), 1u);
  // An overlay of another type is added beside the box, not merged.
  EffectResolverUtil::SetItemOverlay(unit, std::make_shared<TrapItemOverlay>());
  EXPECT_EQ(unit.ElementOverlays().size(), 2u);
  EXPECT_NE(EffectResolverUtil::GetItemOverlay<ElementOverlay>(unit), nullptr);

  std::vector<ElementOverlayType> removed;
  {
    // RemovedOverlay is static and outlives the test, while the callback writes to a local vector.
    // The block ends the subscription before that vector is gone.
    auto subscription = EffectResolverUtil::RemovedOverlay.Subscribe(
        [&](ElementOverlayType type) { removed.push_back(type); });
    auto trap = EffectResolverUtil::GetItemOverlay<TrapItemOverlay>(unit);
    trap->SetTier(3);
    // Diffusing takes tiers off: 3 less 1 leaves the trap in place and announces nothing, and 2
    // more use it up and announce it once.
    EffectResolverUtil::DiffuseItemOverlay<TrapItemOverlay>(unit, 1);
    EXPECT_TRUE(removed.empty());
    EffectResolverUtil::DiffuseItemOverlay<TrapItemOverlay>(unit, 2);
    EXPECT_EQ(removed, std::vector{ElementOverlayType::Trap});
    // One the item does not carry is still announced.
    BoxTrapItemOverlay stranger;
    EffectResolverUtil::RemoveItemOverlay(unit, stranger);
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(unit.ElementOverlays().size(), 1u);
  }
  EffectResolverUtil::DiffuseItemOverlay<BoxTrapItemOverlay>(unit, 1);
  EXPECT_EQ(removed.size(), 2u);  // the subscription has ended

  Tile& tile = *model->GetGeneralTile(0, 0);
  EffectResolverUtil::SetTileZone(tile, std::make_shared<BoosterHighlightZone>("Bomb"));
  // The lookup finds a derived zone through its base type, but a name must match the zone's own,
  // "Bomb", and not the name of the base. Without a name the type alone decides.
  EXPECT_EQ(EffectResolverUtil::GetTileZone<HighlightZone>(&tile, "HighlightZone"), nullptr);
  EXPECT_NE(EffectResolverUtil::GetTileZone<HighlightZone>(&tile, "Bomb"), nullptr);
  // A null tile is allowed and simply has no zone.
  EXPECT_EQ(EffectResolverUtil::GetTileZone<CanyonZone>(nullptr), nullptr);
  // The last zone is the highlight added above; diffusing it takes it off the tile, so the lookup
  // by type then finds nothing.
  EffectResolverUtil::DiffuseTileOverlay(tile, *tile.TileZones.back());
  EXPECT_EQ(EffectResolverUtil::GetTileZone<HighlightZone>(&tile), nullptr);
}

}  // namespace
}  // namespace level
