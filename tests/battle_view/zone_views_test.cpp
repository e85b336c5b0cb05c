/*
 * Builds battle views from their templates, or directly, and checks what a player would see after
 * the calls that drive them: conveyor flow, zone damage bars, chain highlights, two kinds of
 * health bar and the recolouring of particles. Zone tests place a view on a new tile through
 * OnTile, act on it, then read the nodes it shows, its bar, or the shared pool's count of free
 * views. Bars move over time, so tests let frames pass before reading their values. Views handed
 * back to the pool are read again to prove that they were reset.
 */
#include <gtest/gtest.h>

#include "battle_view/floor_views.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/utils/particle_colorizer.h"
#include "battle_view/zones/zone_views.h"
#include "board_fixture.h"
#include "engine/draw/image.h"
#include "engine/effects/particles.h"

namespace battle_view {
namespace {

using Direction = level::Direction;

class Zones : public BoardFixture {
 protected:
  template <class T>
  T& OnTile(const char* name, glm::vec3 at) {
    // The reference is taken before the pointer is moved into the board, because floors.back()
    // can't be relied on afterwards. The tile object itself doesn't move, so the reference stays
    // good.
    floors.push_back(std::make_unique<TileView>());
    TileView& floor = *floors.back();
    board.Adopt(std::move(floors.back()));
    floor.SetPosition(at);
    auto* view = floor.GetOrCreateOverlayView<T>(TemplatePath("Zone", name));
    EXPECT_NE(view, nullptr) << name;
    // The map index is the position without its z: a tile at {2, 1, 0} gets the index {2, 1}.
    view->SetMapIndex({static_cast<int>(at.x), static_cast<int>(at.y)});
    view->Initialize({});
    return *view;
  }
  std::vector<std::unique_ptr<TileView>> floors;
};

TEST_F(Zones, AConveyorPieceJoinsItsNeighboursAndTurnsItsFlow) {
  struct Case {
    Direction Previous, Next;
    // A pointer to a data member, so a case can name the one node that should be visible on
    // whichever belt is under test.
    engine::Node* ConveyorZoneView::* Shown;
    float Angle;
  };
  // The straight rows give the angle of the flow counted counterclockwise from Right: Up is 90,
  // Left is 180. In the turning rows the angle starts from the previous direction, with Down as
  // -90. The counterclockwise turn Down to Right keeps that -90, while the clockwise ones use
  // VFXTurnBack and add 90: Right to Down gives 0 + 90 = 90, and Down to Left gives -90 + 90 = 0.
  const Case kCases[] = {
      {Direction::Right, Direction::Down, &ConveyorZoneView::VFXTurnBack, 90},
      {Direction::Down, Direction::Left, &ConveyorZoneView::VFXTurnBack, 0},
      {Direction::Down, Direction::Right, &ConveyorZoneView::VFXTurn, -90},
      {Direction::Up, Direction::Up, &ConveyorZoneView::VFXStraight, 90},
      {Direction::Left, Direction::Left, &ConveyorZoneView::VFXStraight, 180},
  };
  for (const Case& c : kCases) {
    // A new tile and belt for each case, so nothing shown by the previous case can make this one
    // pass.
    auto& belt = OnTile<ConveyorZoneView>("Conveyor", {1, 1, 0});
    belt.UpdateBackground(c.Previous, c.Next);
    for (auto part : {&ConveyorZoneView::VFXStraight, &ConveyorZoneView::VFXTurn,
                      &ConveyorZoneView::VFXTurnBack}) {
      // Comparing the flag with part == c.Shown also checks that the other two pieces are switched
      // off.
      EXPECT_EQ((belt.*part)->IsActiveSelf(), part == c.Shown)
          << static_cast<int>(c.Previous) << "->" << static_cast<int>(c.Next);
    }
    EXPECT_EQ(belt.VFXHolder->Rotation(), c.Angle);
  }
  // The end of a belt keeps the way it came.
  auto& end = OnTile<ConveyorZoneView>("Conveyor", {2, 1, 0});
  // With no next direction the belt falls back to the previous one, so Down gives a rotation of
  // -90.
  end.UpdateBackground(Direction::Down, Direction::None);
  EXPECT_EQ(end.ConveyorDirection(), Direction::Down);
  EXPECT_EQ(end.VFXHolder->Rotation(), -90);
}

TEST_F(Zones, ABigZoneTakesThePartsHitsOnOneBarAtTheMeanOfItsCells) {
  auto& main = OnTile<BigZoneView>("HugePatrolZone", {1, 1, 0});
  std::vector<BigZonePartView*> parts;
  for (glm::vec3 at : {glm::vec3(2, 1, 0), glm::vec3(1, 2, 0), glm::vec3(2, 2, 0)}) {
    parts.push_back(&OnTile<BigZonePartView>("BigZonePart", at));
    // A part needs its main element before it is hit, since the bar that shows the damage belongs
    // to the main view.
    parts.back()->MainElement = &main;
  }
  // The list leaves out the main view's own cell, yet the mean must count it: x is (1 + 2 + 1 + 2)
  // / 4 = 1.5. The three listed cells alone would give 5 / 3.
  main.InitializeBigView({{2, 1}, {1, 2}, {2, 2}});
  EXPECT_EQ(main.DamagePosition(), glm::vec2(1.5f, 1.5f));
  parts[1]->GetDamage(0.6f, 4, false, nullptr);
  ASSERT_NE(main.HpBar(), nullptr);
  parts[2]->GetDamage(0.3f, 4, false, nullptr);
  // No free bar in the pool means that the second hit, on another part, didn't leave a spare one
  // behind.
  EXPECT_EQ(pool.CountFree("BigHpBar"), 0u);
  Seconds(0.5);
  EXPECT_NEAR(main.HpBar()->Value(), 0.3f, 1e-5);
}

TEST_F(Zones, APatrolZoneMakesOneBarAndGivesItBackWithItself) {
  auto& zone = OnTile<PatrolZoneView>("PatrolZone", {3, 2, 0});
  EXPECT_EQ(zone.WorldPosition().z, 2);
  // The first hit brings the bar into being, and the second must reuse the same object, hence the
  // comparison of pointers.
  zone.GetDamage(0.5f, 3, false, nullptr);
  HpBarView* bar = zone.HpBar();
  ASSERT_NE(bar, nullptr);
  zone.GetDamage(0.2f, 3, false, nullptr);
  EXPECT_EQ(zone.HpBar(), bar);
  pool.DestroyItemView(&zone);
  // The zone is read after it went back, so this relies on the pool keeping returned views alive.
  // Its pointer to the bar must be cleared, because the bar is now free for another owner.
  EXPECT_EQ(zone.HpBar(), nullptr);
  EXPECT_EQ(pool.CountFree("HpBar"), 1u);
}

TEST_F(Zones, AChainHighlightFadesWithItsRankAndComesBackWhole) {
  auto& cell = OnTile<ChainLightningHighlightZoneView>("ChainLightningHighlight", {0, 0, 0});
  const engine::Color start = cell.Particles()->GetColor();
  cell.SetSizeAndAlpha(0.5f, 0.5f);
  // The repeated call shows that alpha multiplies while size is set: alpha ends at 0.5 * 0.5 =
  // 0.25 of the start, but the scale stays 0.5.
  cell.SetSizeAndAlpha(0.5f, 0.5f);
  EXPECT_NEAR(cell.Particles()->GetColor().A, start.A * 0.25f, 1e-5);
  EXPECT_EQ(cell.Particles()->Scale(), glm::vec2(0.5f));
  pool.DestroyItemView(&cell);
  // Going back to the pool must undo the fading, or the next user of this view would start from a
  // quarter of the alpha.
  EXPECT_EQ(cell.Particles()->GetColor().A, start.A);
  EXPECT_EQ(cell.Particles()->Scale(), glm::vec2(1));
}

TEST(HealthBars, ADoubleBarSpendsItsSecondLifeFirst) {
  engine::Scheduler scheduler;
  // Runs 120 scheduler steps so that the bar's movement is over before its values are read.
  const auto settle = [&] {
    for (int i = 0; i < 120; ++i) {
      scheduler.Step();
      scheduler.EndFrame();
    }
  };
  struct Case {
    float To, First, Second;
  };
  // At 0.75 the first life is full and half of the second is left: (0.75 - 0.5) / 0.5 = 0.5. At
  // 0.25 the second is spent and the first holds 0.25 as it is, not rescaled to its own half.
  for (const Case& c : {Case{0.75f, 1, 0.5f}, Case{0.25f, 0.25f, 0}}) {
    DoubleHpBar bar("DoubleHpBar", DoubleHpBar::BarState::Double);
    bar.ApplyValue(c.To, 0, false, nullptr);
    settle();
    EXPECT_NEAR(bar.FirstValue(), c.First, 1e-5) << c.To;
    EXPECT_NEAR(bar.SecondValue(), c.Second, 1e-5) << c.To;
  }
  // Without a state argument the second bar is hidden, and switching the state later must bring it
  // up on the same object.
  DoubleHpBar single("DoubleHpBar");
  EXPECT_FALSE(single.SecondShown());
  single.SetCurrentBarState(DoubleHpBar::BarState::Double);
  EXPECT_TRUE(single.SecondShown());
}

TEST(HealthBars, ASegmentedBarLapsItsSegmentsInTheSecondSprite) {
  SegmentedHpBarView bar("HpBarSegmented", 5);
  // Health beyond the segment count starts a second lap from the left: 7 is one full lap of 5 plus
  // 2, so the first two segments are on lap 2 and the rest on lap 1.
  bar.ApplyHealth(7);
  const std::vector<int> seven{2, 2, 1, 1, 1};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(bar.SegmentLap(i), seven[i]) << i;
  // Lowering the same bar from 7 to 3 checks that segments go back a lap as well: three stay on
  // lap 1 and the two at lap 0 are switched off.
  bar.ApplyHealth(3);
  const std::vector<int> three{1, 1, 1, 0, 0};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(bar.SegmentLap(i), three[i]) << i;
    EXPECT_EQ(bar.Segments()[i]->IsActiveSelf(), three[i] != 0);
  }
}

}  // namespace
}  // namespace battle_view

namespace battle_view {
namespace {

TEST(Colorizer, AnEffectTakesOneColourOfItsPaletteFlatAndOpaque) {
  engine::Node root("Effect");
  auto& sparks = root.AddChild<engine::ParticleSystem>("Sparks");
  auto& trail = root.AddChild<engine::Trail>("Trail");
  const std::vector<engine::Color> palette{engine::Color::FromHex(0x3D8BFD),
                                           engine::Color::FromHex(0xF04438)};
  ParticleSystemColorizer colorizer(palette);
  // The colorizer isn't part of the effect's tree here, so its targets are filled in by hand.
  colorizer._particleSystems = {&sparks};
  colorizer._trailRenderers = {&trail};
  // The index counts from zero, so 1 picks the second palette entry. Both ends of the trail must
  // take it, which leaves no gradient along the trail.
  colorizer.Colorize(1);
  EXPECT_EQ(sparks.GetColor(), palette[1]);
  EXPECT_EQ(trail.StartColor, palette[1]);
  EXPECT_EQ(trail.EndColor, palette[1]);
}

}  // namespace
}  // namespace battle_view

namespace battle_view {
namespace {

class CaptainEffects : public BoardFixture {};

// The captain's trail and glow are shown in the colour of the figure that fed the gauge: every
// particle the effect throws out is drawn in that team colour.
TEST_F(CaptainEffects, TakeTheColourTheyAreGiven) {
  const engine::Color red = engine::Color::FromHex(0xF04438);
  for (const char* name : {"CaptainTrail", "CaptainGlow"}) {
    BaseView* effect = pool.GetOrCreateItemView(TemplatePath("Action", name));
    ASSERT_NE(effect, nullptr) << name;
    auto* colorizer = effect->FindOfType<ParticleSystemColorizer>();
    ASSERT_NE(colorizer, nullptr) << name;
    // The colour type's number serves as the palette index, so the order of the template's palette
    // has to match the enum.
    colorizer->Colorize(static_cast<int>(level::ColorType::Color2));
    int drawn = 0;
    for (engine::Node* child : effect->Children()) {
      auto* particles = dynamic_cast<engine::ParticleSystem*>(child);
      if (!particles) continue;
      particles->EmitParticles(1);
      ASSERT_FALSE(particles->Particles().empty()) << name;
      // What is drawn is the system's colour times the particle's own. A tint left on the particle
      // would therefore shift the result even when the system's colour is right. Alpha isn't
      // compared.
      const engine::Color seen =
          particles->GetColor() * particles->ColorOf(particles->Particles().front());
      EXPECT_NEAR(seen.R, red.R, 1e-3) << name;
      EXPECT_NEAR(seen.G, red.G, 1e-3) << name;
      EXPECT_NEAR(seen.B, red.B, 1e-3) << name;
      ++drawn;
    }
    // Children that aren't particle systems are skipped, so without this count an effect with no
    // particles would pass unchecked.
    EXPECT_GT(drawn, 0) << name;
  }
}

}  // namespace
}  // namespace battle_view
