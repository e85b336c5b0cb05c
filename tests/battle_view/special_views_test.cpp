/*
 * Takes element views from the view pool, puts them through the calls a battle makes on them, and
 * checks the pictures, labels and positions that result. A test fetches and places a view with
 * Take, then sets it up, hits it, starts an attack or releases it, and moves time on with Frames
 * or Seconds, because labels, bullets and effects come and go over time. What has appeared is read
 * from the board's children, filtered by name and by being active. The last test leaves the board
 * aside and checks one view against the built pictures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle_view/action_text.h"
#include "battle_view/built_content.h"
#include "battle_view/bullet.h"
#include "battle_view/elements/special_element_views.h"
#include "battle_view/hp_bar_view.h"
#include "board_fixture.h"
#include "engine/draw/image.h"
#include "engine/input.h"
#include "engine/text/text.h"
#include "level/elements/obstacles.h"
#include "level/elements/standard_element.h"
#include "level/pvp/relayed_events.h"
#include "level/tiles/tile.h"

namespace battle_view {
namespace {

class SpecialViews : public BoardFixture {
 protected:
  // The cell index is cut from the x and y of the position, so {2, 5, 5} puts the view on cell (2,
  // 5). Without a position the view stands on cell (1, 1).
  template <class T>
  T& Take(const char* name, glm::vec3 at = {1, 1, 0}) {
    auto* view = pool.GetOrCreate<T>(TemplatePath("Elements", name));
    EXPECT_NE(view, nullptr) << name;
    view->SetPosition(at);
    view->SetMapIndex({static_cast<int>(at.x), static_cast<int>(at.y)});
    return *view;
  }
  /// The active floating texts of that name, in the order they were taken.
  std::vector<std::string> Shown(const char* name) {
    std::vector<std::string> texts;
    // A text that was given back is inactive and so drops out of the count. The cast is unchecked:
    // the name asked for must belong to a template that makes an ActionText.
    for (engine::Node* node : board.Children()) {
      if (node->IsActiveSelf() && node->Name() == name) {
        texts.push_back(static_cast<ActionText*>(node)->Label()->GetText());
      }
    }
    return texts;
  }
  /// A tile holding a unit, boosted or not.
  level::Tile& Attacker(bool boosted, bool splash = false) {
    auto unit = std::make_shared<level::StandardElement>();
    unit->IsBoostedAttackActive = boosted;
    unit->IsSplashDamageActive = splash;
    // The tile is held through a pointer, so the reference returned stays good when later calls
    // make the vector grow.
    tiles.push_back(std::make_unique<level::Tile>());
    tiles.back()->CurrentItem = unit;
    return *tiles.back();
  }
  std::vector<std::unique_ptr<level::Tile>> tiles;
};

TEST_F(SpecialViews, ALogLiesOverItsCellsWithItsEndPieceAndBarOverTheWholeLog) {
  auto& log = Take<LogElementView>("LogElement", {2, 5, 5});
  // The log was placed on (2, 5), and the list adds its other two cells. That gives length 3, with
  // (3, 5) as the middle cell where damage is shown.
  log.InitializeBigView({{3, 5}, {4, 5}});
  EXPECT_TRUE(log.IsHorizontal());
  EXPECT_EQ(log.Length(), 3);
  EXPECT_EQ(log.DamagePosition(), glm::vec2(3, 5));
  EXPECT_EQ(log.WorldPosition(), glm::vec3(2, 5, 0));
  EXPECT_EQ(log.BodyRenderer()->Size(), glm::vec2(2, 1));
  // The body stands at x 2.5, halfway between the first two cells, while the end piece reaches
  // into the last cell at x 3.8 and lies one unit of depth away from the log.
  EXPECT_EQ(glm::vec2(log.BodyRenderer()->WorldPosition()), glm::vec2(2.5f, 5));
  const glm::vec3 end = log.EndPiece()->WorldPosition();
  EXPECT_NEAR(end.x, 3.8f, 1e-5);
  EXPECT_EQ(end.y, 5);
  EXPECT_EQ(end.z, -1);
  EXPECT_EQ(log.Collider()->Position(), glm::vec3(-1, 0, 0));
  log.GetDamage(0.5f, 3, false, nullptr);
  ASSERT_NE(log.HpBar(), nullptr);
  EXPECT_FALSE(log.HpBar()->IsActiveSelf() == false);

  auto& standing = Take<LogElementView>("LogElement", {6, 1, 1});
  standing.InitializeBigView({{6, 2}, {6, 3}});
  EXPECT_FALSE(standing.IsHorizontal());
  standing.GetDamage(0.5f, 3, false, nullptr);
  ASSERT_NE(standing.HpBar(), nullptr);
  // The standing log fills rows 1 to 3, so its bar sits half a cell above the centre of the top
  // cell: 3 + 0.5.
  EXPECT_EQ(glm::vec2(standing.HpBar()->WorldPosition()), glm::vec2(6, 3.5f));
  // A log breaks on every cell.
  pool.DestroyItemView(&standing);
  Frames(1);
  // The lying log is still in place, so the three effects come from the standing one, for its
  // cells (6, 1), (6, 2) and (6, 3).
  std::size_t splinters = 0;
  for (engine::Node* node : board.Children()) {
    splinters += node->Name() == "VFX_WoodDestroy" && node->IsActiveSelf();
  }
  EXPECT_EQ(splinters, 3u);
}

TEST_F(SpecialViews, ACageCountsItsPrisonersAndShowsEachEscapeInTurn) {
  auto& cage = Take<ReleaseObjectView>("ReleaseObject");
  cage.Initialize(
      level::ReleaseObjectInitData{.Type = level::ReleaseObjectType::ReleaseType0, .Health = 5});
  cage.Initialize(
      level::ReleaseObjectInitData{.Type = level::ReleaseObjectType::ReleaseType0, .Health = 9});
  EXPECT_EQ(cage.Health(), 5);  // only the first set-up gives the count
  // The hit reports the health left, not the loss. Five left out of five means that nobody got
  // out, so no label may appear.
  cage.GetDamage(5, 1, false, nullptr);
  Frames(1);
  EXPECT_TRUE(Shown("ReleasedObject").empty());

  // Each label waits 150 ms for every label already shown in the burst.
  cage.GetDamage(3, 2, false, &Attacker(true));
  Frames(1);
  // The label shows the difference from the count before, 5 - 3 = 2, and the attacker picks its
  // template: boosted here, the plain escape label for an ordinary unit, and the splash label
  // further down.
  EXPECT_EQ(Shown("DamagedHealth_boostedAttack"), std::vector<std::string>{"-2"});
  cage.GetDamage(2, 1, false, &Attacker(false));
  // One label of the burst is already out, so this one waits 150 ms: it is still missing after 100
  // ms and there after 160 ms.
  Seconds(0.1);
  EXPECT_TRUE(Shown("ReleasedObject").empty());
  Seconds(0.06);
  EXPECT_EQ(Shown("ReleasedObject"), std::vector<std::string>{"-1"});
  cage.GetDamage(1, 1, false, &Attacker(false));
  // The count and its text change with the hit itself and don't wait for the label, which is now
  // third in the burst and due after 2 x 150 = 300 ms. It is missing at 250 ms and shown at 310
  // ms.
  EXPECT_EQ(cage.Health(), 1);
  EXPECT_EQ(cage.CountText()->GetText(), "1");
  Seconds(0.25);
  EXPECT_EQ(Shown("ReleasedObject").size(), 1u);
  Seconds(0.06);
  EXPECT_EQ(Shown("ReleasedObject").size(), 2u);
  // Half a second after the last label the burst is over: the next one starts at once.
  Seconds(0.6);
  cage.GetDamage(0, 1, false, &Attacker(false, true));
  Seconds(0.1);
  // A splash label comes with a delay of its own even when the burst is over: it is not there
  // after 100 ms but is shown by 250 ms.
  EXPECT_TRUE(Shown("DamagedHealth_splashDamage").empty());
  Seconds(0.15);
  EXPECT_EQ(Shown("DamagedHealth_splashDamage"), std::vector<std::string>{"-1"});
}

TEST_F(SpecialViews, APotionFliesItsMovesToTheCounterWhenItBreaks) {
  auto& potion = Take<SleepingPotionView>("SleepingPotion");
  potion.Initialize(4);
  EXPECT_EQ(potion.Label()->GetText(), "4");
  // Releasing the view is what sends off the label, so the number set by Initialize must still be
  // known at that moment.
  pool.DestroyItemView(&potion);
  Frames(2);
  EXPECT_EQ(Shown("AddedMoves"), std::vector<std::string>{"+4"});
  Seconds(1.5);
  EXPECT_TRUE(Shown("AddedMoves").empty());
  // The label has to go back on its shelf, not just out of sight, or each broken potion would
  // leave one more node behind.
  EXPECT_EQ(pool.CountFree("AddedMoves"), 1u);
}

TEST_F(SpecialViews, ABoostedBarrelShowsItsOutlineAndFiresFromItsTop) {
  auto& barrel = Take<FireworksElementView>("FireworksElement", {2, 2, 2});
  barrel.Initialize(level::ColorType::Color2);
  // A fresh barrel must show neither part, otherwise the checks after the attack would prove
  // nothing.
  EXPECT_FALSE(barrel.Outline()->IsActiveSelf());
  EXPECT_FALSE(barrel.Fuse()->IsActiveSelf());
  barrel.SetBoostedAttackActive(true);
  barrel.StartAttack({2, 6}, 0.5f, 1);
  EXPECT_TRUE(barrel.Outline()->IsActiveSelf());
  EXPECT_TRUE(barrel.Fuse()->IsActiveSelf());
  Bullet* rocket = nullptr;
  for (engine::Node* node : board.Children()) {
    if (node->Name() == "FireworkBullet" && node->IsActiveSelf())
      rocket = static_cast<Bullet*>(node);
  }
  ASSERT_NE(rocket, nullptr);
  // No frame has passed since StartAttack, so this is the launch point: the barrel's own (2, 2)
  // raised by half a cell.
  EXPECT_EQ(glm::vec2(rocket->WorldPosition()), glm::vec2(2, 2.5f));
}

TEST_F(SpecialViews, AReleasedPlainUnitComesBackWithoutOverlaysOrQueuedLegs) {
  auto& blank = Take<StandardElementView>("Blank");
  // The overlay and the queued leg are the two leftovers that a reused unit could carry over to
  // its next cell.
  ASSERT_NE(blank.GetOrCreateOverlay(TemplatePath("Overlay", "Box")), nullptr);
  blank.AddPath({1, 4, 4}, 0.2f);
  pool.DestroyItemView(&blank);
  pool.DestroyItemView(&blank);  // a second release changes nothing
  // If the second release shelved the view again, the count would be 2 and two callers could be
  // given the same unit.
  EXPECT_EQ(pool.CountFree("Blank"), 1u);
  EXPECT_EQ(pool.CountFree("Box"), 1u);
  auto& again = Take<StandardElementView>("Blank");
  // The old reference stays valid after the release because the pool keeps the object. The same
  // address shows that the checks below look at a reused unit, not at a new one that would be
  // empty anyway.
  EXPECT_EQ(&again, &blank);
  EXPECT_EQ(again.OverlayCount(), 0u);
  EXPECT_EQ(again.GetPathTime(), 0);
}

// Lifts the drag handlers into public reach, so that a test can call them without going through
// the input system.
class PlainUnit : public StandardElementView {
 public:
  using StandardElementView::OnBeginDrag;
  using StandardElementView::OnDrag;
  using StandardElementView::StandardElementView;
};

TEST_F(SpecialViews, APlainUnitSwipesFromItsCellShowsItsTipUnmaskedAndAttacksByItsColour) {
  pool.Register("Plain", [] {
    auto unit = std::make_unique<PlainUnit>("Plain");
    // The mask and sorting layer checks below read this picture, so the factory has to hand it to
    // the unit.
    unit->SetRenderer(&unit->AddChild<engine::Image>("Renderer"));
    return unit;
  });
  std::vector<level::GridCell> swipes;
  bus.Add<level::SwipeGesturedEvent>(board, [&](level::SwipeGesturedEvent& e) {
    swipes.push_back(e.MapIndex);
    swipes.push_back(e.Direction);
  });
  // Take asks for the base type, and the cast down holds because the factory registered above
  // builds a PlainUnit.
  auto& unit = static_cast<PlainUnit&>(Take<StandardElementView>("Plain", {2, 3, 3}));
  engine::PointerEvent begin;
  begin.Position = {2, 3};
  unit.OnBeginDrag(begin);
  engine::PointerEvent drag = begin;
  // The pointer goes from x 2 to x 1.5, half a cell to the left, which makes one swipe. It is
  // stored as two entries, the cell and then the direction (-1, 0).
  drag.Position = {1.5f, 3};
  unit.OnDrag(drag);
  EXPECT_EQ(swipes, (std::vector<level::GridCell>{{2, 3}, {-1, 0}}));

  using Mask = engine::Visual::MaskInteraction;
  unit.EnableAnticipate({1, 0});
  EXPECT_EQ(unit.Renderer()->GetMaskInteraction(), Mask::None);
  unit.DisableAnticipate();
  // The mask has to come back with the end of the tip, or the unit would go on drawing outside the
  // board's frame.
  EXPECT_EQ(unit.Renderer()->GetMaskInteraction(), Mask::VisibleInsideMask);

  // A knight flies at its target on the action layer; an archer throws a bullet and stays.
  unit.Initialize(level::ColorType::Color1);
  unit.StartAttack({2, 6}, 0.4f, 1);
  EXPECT_EQ(unit.Renderer()->SortingLayer(), layers::kAction);
  Seconds(0.25);
  // The attack was given 0.4 seconds, yet the knight is at its target after 0.25, so the flight
  // takes just a part of that time.
  EXPECT_NEAR(unit.WorldPosition().y, 6, 1e-4);
  // The knight is still at its target, so the unit is put back on row 3 before the archer's turn.
  unit.SetPosition({2, 3, 3});
  unit.Initialize(level::ColorType::Color3);
  unit.StartAttack({2, 6}, 0.4f, 1);
  Frames(1);
  EXPECT_EQ(unit.WorldPosition().y, 3);
  // Zero free bullets now and one later show together that a bullet was taken for the shot and
  // then returned.
  EXPECT_EQ(pool.CountFree("bullet"), 0u);
  Seconds(0.7);
  EXPECT_EQ(pool.CountFree("bullet"), 1u);
}

TEST_F(SpecialViews, DamageNumbersLandOnTheirLineAndACritGrowsThenComesBackToSize) {
  // The direction is random, so the landing rule is tried twenty times.
  for (int i = 0; i < 20; ++i) {
    auto* number = pool.GetOrCreate<ActionText>(TemplatePath("Action", "DamagedHealth"));
    Seconds(DamagedTextDirectionRandomizer::kFlightSeconds + 0.02);
    const glm::vec3 landed = number->Body().Position();
    // A number lands on the line |x| + y = 0.9, no higher than 0.45. At y 0.3, for example, x is
    // 0.6 or -0.6, so it ends up to the side of the hit.
    EXPECT_NEAR(std::fabs(landed.x) + landed.y, 0.9f, 1e-4);
    EXPECT_LE(landed.y, 0.45f + 1e-4);
    Seconds(0.4);
    EXPECT_FALSE(number->IsActiveSelf());  // faded and given back
  }
  auto* crit = pool.GetOrCreate<ActionText>(TemplatePath("Action", "CritDamage"));
  Seconds(DamagedTextDirectionRandomizer::kFlightSeconds - 0.02);
  // This is 20 ms before the flight ends, when the crit is still enlarged. It must be back at
  // scale 1 by the time it is given back, or its next use would start too big.
  EXPECT_GT(crit->Body().Scale().x, 1.3f);
  Seconds(0.1);
  EXPECT_FALSE(crit->IsActiveSelf());
  EXPECT_EQ(crit->Body().Scale(), glm::vec2(1));
}

// A freed prisoner's view (no battle component uses it yet) shows the picture of its release type;
// a type without a picture leaves the view as it was.
TEST(ReleasedObject, ShowsThePictureOfItsReleaseType) {
  const testing::BuiltContent built;
  ASSERT_TRUE(built.Found());
  const auto frame = [](const char* path) {
    engine::Image probe;
    probe.SetSprite(path);
    return probe.Sprite();
  };
  // Both pictures must exist first: if they were missing, the comparisons below would match null
  // with null and pass.
  ASSERT_NE(frame("ui/icons/coin"), nullptr);
  ASSERT_NE(frame("ui/icons/star"), nullptr);
  ReleasedObjectView view;
  view._sprites = {"ui/icons/coin", "ui/icons/star", ""};
  auto* renderer = dynamic_cast<engine::Image*>(view.FindChild("Renderer"));
  ASSERT_NE(renderer, nullptr);
  view.SetReleasedType(1);
  EXPECT_EQ(renderer->Sprite(), frame("ui/icons/star"));
  view.SetReleasedType(0);
  EXPECT_EQ(renderer->Sprite(), frame("ui/icons/coin"));
  // 3 and -1 lie outside the list's indices 0 to 2. The coin set by the last valid call has to
  // stay in place for each of the three values.
  for (int none : {2, 3, -1}) {
    view.SetReleasedType(none);
    EXPECT_EQ(renderer->Sprite(), frame("ui/icons/coin")) << none;
  }
}

}  // namespace
}  // namespace battle_view
