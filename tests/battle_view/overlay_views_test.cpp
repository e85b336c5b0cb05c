#include <any>
#include <vector>

#include <gtest/gtest.h>

#include "battle_view/board_input_events.h"
#include "battle_view/effect_view_controller.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/overlay_views.h"
#include "battle_view/void_view.h"
#include "board_fixture.h"
#include "engine/draw/image.h"
#include "engine/input.h"
#include "level/elements/standard_element.h"
#include "level/tiles/tile.h"

namespace battle_view {
namespace {

class Overlays : public BoardFixture {
 protected:
  template <class T>
  T* Take(const char* name) {
    return pool.GetOrCreate<T>(TemplatePath("Overlay", name));
  }
};

TEST_F(Overlays, ATrapShowsNothingAtLevelZeroAndItsLastPictureAboveItsCount) {
  auto* trap = Take<BaseTrapView>("Trap");
  ASSERT_NE(trap, nullptr);
  trap->Sprites = {"a", "b", "c"};
  trap->SetEffectLevel(0);
  EXPECT_EQ(trap->ShownSprite(), -1);
  trap->SetEffectLevel(7);
  EXPECT_EQ(trap->ShownSprite(), 2);
  trap->SetEffectLevel(2);
  EXPECT_EQ(trap->ShownSprite(), 1);
}

// A trap reports the hits it has left as a number, a box the share of its health: either way the
// bar shows the share left and stays in sight until the obstacle is gone.
TEST_F(Overlays, AHitTrapOrBoxKeepsABarOfTheShareOfHealthLeft) {
  struct Case {
    const char* name;
    std::any data;  // what the overlay gives its view
    std::vector<float> reported;
    std::vector<float> shown;
  };
  const Case cases[] = {
      {"Trap", 3, {2, 1}, {2.0f / 3, 1.0f / 3}},
      {"Trap", 2, {1}, {0.5f}},
      {"BoxColor2", std::any(), {0.5f, 0.25f}, {0.5f, 0.25f}},
  };
  for (const Case& c : cases) {
    auto* trap = Take<BaseTrapView>(c.name);
    ASSERT_NE(trap, nullptr) << c.name;
    trap->Initialize(c.data);
    for (std::size_t hit = 0; hit < c.reported.size(); ++hit) {
      trap->GetDamage(c.reported[hit], 1, false, nullptr);
      Seconds(1);
      ASSERT_NE(trap->HpBar(), nullptr) << c.name;
      EXPECT_TRUE(trap->HpBar()->IsActiveInHierarchy()) << c.name << " hit " << hit;
      EXPECT_NEAR(trap->HpBar()->Value(), c.shown[hit], 1e-4) << c.name << " hit " << hit;
    }
    trap->SwitchOff();
  }
}

TEST_F(Overlays, ChainsLoseTwoLevelsToABoostedUnitsFirstHitAndNothingAtTheirLast) {
  level::Tile tile;
  auto unit = std::make_shared<level::StandardElement>();
  unit->IsBoostedAttackActive = true;
  tile.CurrentItem = unit;
  pool.Register("Chains", [] { return std::make_unique<TapItemOverlayView>("Chains"); });
  struct Case {
    int health;
    int hitsShownBefore;  // the unit's hits already shown this turn
    int level;
  };
  // As in the model: the boosted unit's later hits take one level, like anyone's.
  for (Case c : {Case{3, 0, 0}, Case{1, 0, 0}, Case{3, 1, 1}}) {
    unit->SplashDamageAttackCountOnView = c.hitsShownBefore;
    auto* chains = Take<TapItemOverlayView>("Chains");
    ASSERT_NE(chains, nullptr);
    chains->Initialize(c.health);
    chains->GetDamage(0, 1, false, &tile);
    EXPECT_EQ(chains->CurrentLevel(), c.level) << c.health << " " << c.hitsShownBefore;
    EXPECT_EQ(chains->ShownSprite(), c.level);
  }
}

TEST_F(Overlays, AnOverlayIsFoundByItsTemplateNameAndPassesTouchesToItsCell) {
  auto& unit = board.AddChild<VoidView>("unit");
  EffectViewController overlays(unit);
  auto* blocked = overlays.GetOrCreateOverlayView("Prefabs/GameField/Overlay/Blocked");
  ASSERT_NE(blocked, nullptr);
  EXPECT_NE(dynamic_cast<BlockedOverlayView*>(blocked), nullptr);
  EXPECT_EQ(overlays.GetOverlayView("Blocked"), blocked);

  struct Box : BoxTrapOverlayView {
    using BoxTrapOverlayView::BoxTrapOverlayView;
    using BoxTrapOverlayView::OnPointerDown;
  };
  auto& box = unit.AddChild<Box>("BoxColor2");
  unit.SetMapIndex({5, 1});
  box.SetMapIndex({5, 1});
  ItemPointerEvent seen;
  bus.Add<ItemPointerEvent>(board, [&](ItemPointerEvent& e) { seen = e; });
  box.OnPointerDown({});
  EXPECT_EQ(seen.Type, ItemPointerEvent::PointerType::Down);
  EXPECT_EQ(seen.MapIndex, (level::GridCell{5, 1}));
  // The unit falls two cells; its overlay goes with it, and so does a touch on it.
  unit.SetMapIndex({5, 3});
  box.OnPointerDown({});
  EXPECT_EQ(seen.MapIndex, (level::GridCell{5, 3}));
}

TEST_F(Overlays, ATipMarkerWithNoDirectionStaysHiddenAndOneWithAPulses) {
  auto* marker = Take<BlockedAdditionalOverlayView>("BlockedAdditional");
  ASSERT_NE(marker, nullptr);
  marker->SetDirection(0);
  EXPECT_FALSE(marker->HasSequence());
  EXPECT_EQ(marker->ShownSprite(), -1);
  marker->SetStatic();
  Seconds(1);
  EXPECT_NEAR(marker->Renderer()->Scale().x, 0.75f, 0.02f);
  Seconds(1);
  EXPECT_NEAR(marker->Renderer()->Scale().x, 1, 0.02f);
}

// A lesson's tip waits unseen until its step, and then points over the lit units with the paw,
// not with a pale square over the unit it belongs to.
TEST_F(Overlays, ATipMarkerIsHiddenUntilItsStepAndThenPointsAboveTheLitUnits) {
  auto* marker = Take<BlockedAdditionalOverlayView>("BlockedAdditional");
  ASSERT_NE(marker, nullptr);
  marker->SetRenderState(true);  // as the unit's cell comes into view
  EXPECT_FALSE(marker->Renderer()->IsShown());
  ASSERT_FALSE(marker->Sprites.empty());
  EXPECT_EQ(marker->Sprites[0], "tutorial/hand");

  marker->SetDirection(4);
  EXPECT_TRUE(marker->Renderer()->IsShown());
  EXPECT_EQ(marker->Renderer()->SortingLayer(), layers::kTutorial);
  EXPECT_EQ(marker->Renderer()->SortingOrder(), BlockedAdditionalOverlayView::kDirectionOrder);
  Seconds(1);
  EXPECT_NEAR(marker->Renderer()->Position().y, 1, 0.02f);

  marker->SetViewActive(false);
  EXPECT_FALSE(marker->Renderer()->IsShown());
}

}  // namespace
}  // namespace battle_view
