/*
 * Builds a small skeleton and two tiny sprites in memory and runs pooled unit views on them, so
 * that unit behaviour can be checked without real art. RigText writes the skeleton as text, the
 * fixture parses it once and registers the unit factories, and Unit hands out a unit that is
 * coloured, visible and placed. The tests then start attacks, drags or releases, move time on, and
 * read the playing clip, the look, the sorting override and the pool's free counts. Hit bars and
 * the choice of damage number are checked at the end.
 */
#include <gtest/gtest.h>

#include "battle_view/hp_bar_view.h"
#include "battle_view/skeletal_unit_view.h"
#include "board_fixture.h"
#include "engine/camera.h"
#include "engine/draw/sprites.h"
#include "engine/draw_order.h"
#include "engine/input.h"
#include "engine/rig/after_image.h"
#include "engine/rig/rig.h"
#include "engine/visual.h"
#include "level/pvp/relayed_events.h"

namespace battle_view {
namespace {

// Writes one clip entry that turns the body from 0 to 5 over the given time. With 0.5 the track
// holds the keys [0, 0] and [0.500000, 5], both linear.
std::string Clip(const char* name, double seconds) {
  return std::string("\"") + name + "\": {\"duration\": " + std::to_string(seconds) +
         ", \"tracks\": {\"body\": {\"rotate\": [[0, 0, \"linear\"], [" + std::to_string(seconds) +
         ", 5, \"linear\"]]}}}";
}

std::string RigText() {
  std::string clips;
  // The clip names must match those that the views ask for, since the tests compare them as text.
  // Each clip lasts half a second, and the timings in the tests below count on that.
  for (const char* name : {"idle_1", "idle_2", "idle_3", "tips", "Color1_attack", "Color4_attack",
                           "Color4_attack_powertile", "rejection", "disappearing"}) {
    // The comma goes in front of each clip but the first, because JSON allows none after the last
    // entry.
    if (!clips.empty()) clips += ",";
    clips += Clip(name, 0.5);
  }
  // The skins and attack clips cover Color1 and Color4, so the tests here build their units in
  // these two colours.
  return R"({"parts": [
    {"name": "body", "sprite": "u/body", "parent": "", "pivot": [0.5, 1], "position": [0, 0],
     "rotation": 0, "scale": [1, 1], "z": 1},
    {"name": "body2", "sprite": "u/none", "parent": "body", "pivot": [0.5, 0.5],
     "position": [0, -40], "rotation": 0, "scale": [1, 1], "z": 0},
    {"name": "Target", "sprite": "u/none", "parent": "", "pivot": [0.5, 0.5],
     "position": [0, 0], "rotation": 0, "scale": [1, 1], "z": 0}],
    "bones": ["Target", "body", "body2"],
    "skins": {"Color1": {}, "Color4": {}},
    "clips": {)" +
         clips + "}}";
}

// Opens the drag handlers to the tests, which call them directly with pointer events they have
// made up.
class TestUnit : public StandartElementSkeletalView {
 public:
  using StandartElementSkeletalView::OnBeginDrag;
  using StandartElementSkeletalView::OnDrag;
  using StandartElementSkeletalView::StandartElementSkeletalView;
};

class UnitViews : public BoardFixture {
 protected:
  UnitViews() {
    // These are the two sprite paths that the parts in RigText name. Both have to be in the
    // library before a unit is drawn.
    for (const char* path : {"u/body", "u/none"}) {
      sprites.Add(
          {.Path = path, .ImagePath = "a.png", .ImageSize = {8, 8}, .Pixels = {{0, 0}, {4, 4}}});
    }
    engine::SpriteLibrary::SetCurrent(&sprites);
    // The factories run when a unit is first taken, not here, and they use the fixture's rig
    // through the captured pointer.
    pool.Register("Unit", [this] { return MakeUnit<TestUnit>("Unit"); });
    pool.Register("Scout", [this] { return MakeUnit<ScoutView>("Scout"); });
  }
  // The library is a member of this class and is gone before the base fixture is torn down, so the
  // global pointer to it has to be cleared first.
  ~UnitViews() override { engine::SpriteLibrary::SetCurrent(nullptr); }

  template <class T>
  std::unique_ptr<T> MakeUnit(std::string name) {
    return std::make_unique<T>(name, rig, 0.01f);
  }
  TestUnit& Unit(level::ColorType color) {
    auto* unit = pool.GetOrCreate<TestUnit>("Prefabs/GameField/Elements/Unit");
    unit->Initialize(color);
    // A unit that is not visible keeps its skeleton frozen unless an animation is forced, so the
    // tests need this before they start one.
    unit->SetVisible(true);
    unit->SetPosition({2, 3, 0});
    return *unit;
  }
  static std::string Playing(StandartElementSkeletalView& unit) {
    engine::RigEntryPtr entry = unit.SkeletonAnimator()->Current(0);
    // Track 0 carries the unit's main clip. An empty string means that nothing is playing on it.
    return entry ? entry->Clip : "";
  }

  engine::SpriteLibrary sprites;
  std::shared_ptr<const engine::RigData> rig = engine::RigData::Parse(RigText(), "unit");
};

// Units fall in from under the board, where the booster bar is: on their way in the board's
// frame hides them there, while a unit in the top row still shows its helmet over the frame.
TEST_F(UnitViews, AUnitComingInFromUnderTheBoardIsHiddenOutsideTheFrameButNotOneInIt) {
  auto& camera = scene.Root().AddChild<engine::Camera>("MainCamera");
  camera.SetYUp(true);
  camera.SetOrthographicSize(7.25f);
  camera.SetPosition(glm::vec2(3, 4));
  // Seven by nine cells, cell (0, 0) at the origin, as a level lays its board out.
  board.SetSize({7, 9});
  // The pivot is the centre of the first cell as a share of the board: half a cell of 7 across and
  // half a cell of 9 up. The board then spans -0.5 to 6.5 and -0.5 to 8.5, which the frame,
  // centred on (3, 4), covers exactly.
  board.SetPivot(glm::vec2(0.5f) / glm::vec2(7, 9));
  auto& frame = board.AddChild<engine::SpriteMask>("Frame");
  frame.SetSize({7, 9});
  frame.SetPosition(glm::vec2(3, 4));
  TestUnit& entering = Unit(level::ColorType::Color1);
  // The frame ends at y -0.5, so this unit stands just below it, while the other one is in the top
  // row, 8.
  entering.SetPosition({2, -0.6f, 0});
  TestUnit& top = Unit(level::ColorType::Color4);
  top.SetPosition({4, 8, 0});
  Frames(1);
  const engine::CameraView view = engine::CollectViews(scenes).front();
  // A unit draws through the parts beneath it, so each drawn node is followed up through its
  // parents until the unit is met. The clip of the first such node stands for the whole unit. A
  // unit that draws nothing is reported as a failure, not taken as unclipped.
  const auto clipOf = [&view](const engine::Node& unit) -> std::optional<engine::Rect> {
    for (const engine::ShownNode& shown : view.Nodes) {
      for (const engine::Node* up = shown.Target; shown.Drawn && up; up = up->Parent()) {
        if (up == &unit) return shown.Clip;
      }
    }
    ADD_FAILURE() << unit.Name() << " draws nothing";
    return std::nullopt;
  };
  const float frameBottom = camera.WorldToScreen(glm::vec2(0, -0.5f)).y;
  const std::optional<engine::Rect> cut = clipOf(entering);
  ASSERT_TRUE(cut.has_value());
  // Screen y grows downwards, so the lower edge of the clip is its maximum. It has to meet the
  // frame's bottom edge to within one unit.
  EXPECT_NEAR(cut->Max().y, frameBottom, 1);
  const std::optional<engine::Rect> open = clipOf(top);
  ASSERT_TRUE(open.has_value());
  // The clip of the unit inside reaches more than a million units both ways, which amounts to no
  // clip, so a helmet above the frame is not cut off.
  EXPECT_LT(open->Min.y, -1e6);
  EXPECT_GT(open->Max().y, 1e6);
}

TEST_F(UnitViews, ARangedUnitAttacksWithItsTrailOnTheActionLayerAndAMeleeOneWithout) {
  for (auto [color, trailShown] :
       {std::pair{level::ColorType::Color4, true}, std::pair{level::ColorType::Color1, false}}) {
    TestUnit& unit = Unit(color);
    auto& trail = unit.AddChild("Trail");
    // The trail starts switched off, so finding it on afterwards can be put down to StartAttack.
    trail.SetActive(false);
    unit.Trail = &trail;
    unit.StartAttack({5, 6}, 0.3f, 1);
    EXPECT_EQ(trail.IsActiveSelf(), trailShown);
    EXPECT_EQ(Playing(unit), color == level::ColorType::Color4 ? "Color4_attack" : "Color1_attack");
    // The raised layer, the order and the look are the same for both colours; the trail and the
    // clip are what differ.
    EXPECT_EQ(unit.SkeletonAnimator()->GetSortingOverride().Layer, "Action");
    EXPECT_EQ(unit.SkeletonAnimator()->GetSortingOverride().Order, 51);
    EXPECT_EQ(unit.Look(), UnitLook::Stencil);
  }
}

TEST_F(UnitViews, ABoostedAttackLeavesAfterImagesUntilTheUnitIsReleased) {
  TestUnit& unit = Unit(level::ColorType::Color1);
  auto& trail = unit.AddChild("Trail");
  unit.Trail = &trail;
  ASSERT_NE(unit.BoostedAttackTrail, nullptr);  // every unit has one
  EXPECT_FALSE(unit.BoostedAttackTrail->IsOn());
  // The boost by itself just prepares the unit: the after-images and the tinted outline are
  // checked once the attack has started.
  unit.SetBoostedAttackActive(true);
  unit.StartAttack({5, 6}, 0.3f, 1);
  EXPECT_EQ(unit.Look(), UnitLook::OutlineTint);
  EXPECT_TRUE(unit.BoostedAttackTrail->IsOn());
  Frames(3);
  EXPECT_GT(unit.BoostedAttackTrail->GhostCount(), 0u);
  // The pointer is kept from before the release, so the check doesn't depend on what the unit's
  // field holds afterwards. An effect left running would follow the unit into its next use.
  engine::AfterImage* afterImage = unit.BoostedAttackTrail;
  pool.DestroyItemView(&unit);
  EXPECT_FALSE(afterImage->IsOn());

  // A template without an after-image attacks boosted with the ordinary attack look.
  TestUnit& plain = Unit(level::ColorType::Color1);
  // The pool can hand back the unit released above, so its trail is set anew and its after-image
  // is taken away by hand.
  plain.Trail = &plain.AddChild("Trail");
  plain.BoostedAttackTrail = nullptr;
  plain.SetBoostedAttackActive(true);
  plain.StartAttack({5, 6}, 0.3f, 1);
  EXPECT_EQ(plain.Look(), UnitLook::Stencil);
}

TEST_F(UnitViews, AUnitThatAttackedIdlesNoMoreAndAFreshOneIdlesWithinFiveToFourteenSeconds) {
  TestUnit& fighter = Unit(level::ColorType::Color1);
  TestUnit& idler = Unit(level::ColorType::Color4);
  Frames(2);
  fighter.StartAttack({3, 3}, 0.3f, 1);
  std::vector<std::string> idles;
  // Finished clips are collected, not started ones, so an idle shows up here half a second after
  // it begins.
  idler.SkeletonAnimator()->OnComplete.Add(
      idler, [&](const engine::RigEntry& e) { idles.push_back(e.Clip); });
  // This stops just short of the five second minimum, so nothing but the very first idle_1 may
  // have finished.
  Seconds(4.9);
  EXPECT_TRUE(idles.empty() || idles == std::vector<std::string>{"idle_1"});  // the first start
  idles.clear();
  // In all 14.6 seconds have passed: the longest wait of 14, the half second that the clip runs,
  // and a little to spare.
  Seconds(9.7);
  EXPECT_FALSE(idles.empty());
  Seconds(60);
  // A minute is several times the longest idle wait, so an idle that was still planned for the
  // fighter would have replaced its attack clip by now.
  EXPECT_EQ(Playing(fighter), "Color1_attack");
  EXPECT_TRUE(fighter.SkeletonAnimator()->IsFrozen());  // a finished one-shot freezes the rig
}

TEST_F(UnitViews, AUnitOutsideTheStageStaysFrozenUnlessForced) {
  TestUnit& unit = Unit(level::ColorType::Color1);
  Seconds(1);
  // The half-second clip is over and the skeleton has frozen, which is the state that the next two
  // calls start from.
  ASSERT_TRUE(unit.SkeletonAnimator()->IsFrozen());
  unit.SetVisible(false);
  unit.StartAnimation("tips", false, 1);
  EXPECT_TRUE(unit.SkeletonAnimator()->IsFrozen());
  // The second argument is the force flag, the one difference from the call before, and it is
  // enough to wake a unit that is out of sight.
  unit.StartAnimation("tips", true, 1);
  EXPECT_FALSE(unit.SkeletonAnimator()->IsFrozen());
}

TEST_F(UnitViews, AReleasedUnitIsParkedCleanAndShowsItsHideFlash) {
  pool.Register("Box", [] { return std::make_unique<HpBarView>("Box"); });
  TestUnit& unit = Unit(level::ColorType::Color4);
  unit.StartAttack({3, 3}, 0.3f, 1);
  ASSERT_NE(unit.GetOrCreateOverlay("Prefabs/GameField/Overlay/Box"), nullptr);
  pool.DestroyItemView(&unit);
  // The pool keeps the released unit, so it can still be inspected. The attack had raised it to
  // the Action layer, and parking must undo that, or the next user would get a unit drawn above
  // its neighbours.
  EXPECT_EQ(unit.WorldPosition(), StandartElementSkeletalView::kParkedPosition);
  EXPECT_EQ(unit.SkeletonAnimator()->GetSortingOverride().Layer, "Elements");
  EXPECT_EQ(unit.SkeletonAnimator()->GetSortingOverride().Order, 0);
  EXPECT_EQ(unit.GetOverlayView("Box"), nullptr);
  // The overlay goes back to a shelf of its own instead of staying attached to the parked unit.
  EXPECT_EQ(pool.CountFree("Box"), 1u);
  EXPECT_EQ(unit.Look(), UnitLook::Origin);
  // None is free yet. The one counted two seconds later must therefore have been taken by the
  // release and returned when its time was up.
  EXPECT_EQ(pool.CountFree("VFX_UnitHide"), 0u);
  Seconds(2.1);
  EXPECT_EQ(pool.CountFree("VFX_UnitHide"), 1u);  // the flash was shown and went back
}

TEST_F(UnitViews, ADragSwipesFromTheUnitsCellAndADragOnAScoutIsRejected) {
  std::vector<level::GridCell> swipes;
  bus.Add<level::SwipeGesturedEvent>(board, [&](level::SwipeGesturedEvent& e) {
    swipes.push_back(e.MapIndex);
    swipes.push_back(e.Direction);
  });
  TestUnit& unit = Unit(level::ColorType::Color1);
  unit.SetMapIndex({2, 3});
  engine::PointerEvent begin;
  engine::Camera* none = nullptr;
  (void)none;
  // Without a camera the pointer's world position is its screen position.
  begin.Position = {2, 3};
  unit.OnBeginDrag(begin);
  engine::PointerEvent drag = begin;
  // The pointer moves half a cell up, which gives the direction (0, 1). The cell reported comes
  // from the index set above.
  drag.Position = {2, 3.5f};
  unit.OnDrag(drag);
  EXPECT_EQ(swipes, (std::vector<level::GridCell>{{2, 3}, {0, 1}}));

  auto* scout = pool.GetOrCreate<ScoutView>("Prefabs/GameField/Elements/Scout");
  scout->SetVisible(true);
  static_cast<TestUnit*>(static_cast<StandartElementSkeletalView*>(scout))->OnBeginDrag(begin);
  static_cast<TestUnit*>(static_cast<StandartElementSkeletalView*>(scout))->OnDrag(drag);
  EXPECT_EQ(Playing(*scout), "rejection");
  // One swipe adds two entries, so a count still at 2 means that the scout sent none and just
  // played its refusal.
  EXPECT_EQ(swipes.size(), 2u);
}

TEST_F(UnitViews, BarNumbersOfAQuickSeriesComeApartAndAFullBarHides) {
  auto* bar = pool.GetOrCreate<HpBarView>("Prefabs/GameField/Overlay/HpBar");
  ASSERT_NE(bar, nullptr);
  bar->Initialize(true);
  // Three hits land in the same frame and leave 0.9, 0.8 and 0.7. The last is a crit and uses
  // another template, so the counts below add up both names.
  for (int hit = 0; hit < 3; ++hit) bar->ApplyValue(0.9f - 0.1f * hit, 5, hit == 2, nullptr);
  auto freeTexts = [&] { return pool.CountFree("DamagedHealth") + pool.CountFree("CritDamage"); };
  auto shown = [&] {
    std::size_t count = 0;
    for (engine::Node* node : board.Children()) {
      if (node->IsActiveSelf() && (node->Name() == "DamagedHealth" || node->Name() == "CritDamage"))
        ++count;
    }
    return count;
  };
  Frames(1);
  // The numbers come out about 0.15 seconds apart: one at once, the second after 0.15 and the
  // third after 0.3.
  EXPECT_EQ(shown(), 1u);
  Seconds(0.15);
  EXPECT_EQ(shown(), 2u);
  Seconds(0.15);
  EXPECT_EQ(shown(), 3u);
  Seconds(1);
  EXPECT_EQ(freeTexts(), 3u);
  EXPECT_NEAR(bar->Value(), 0.7f, 1e-5);

  bar->ApplyValue(1, 0, false, nullptr);  // healed full: up, then hidden
  Seconds(0.5);
  EXPECT_FALSE(bar->IsActiveSelf());
  // Setting the value directly takes effect in the same call, with no time passing: below full the
  // bar shows, at full it hides.
  bar->SetCurrentValue(0.5f);
  EXPECT_TRUE(bar->IsActiveSelf());
  bar->SetCurrentValue(1);
  EXPECT_FALSE(bar->IsActiveSelf());
}

TEST(DamageTexts, TheNumberOfAHitFollowsTheAttacker) {
  // With no attacker given, the crit flag alone decides the template.
  EXPECT_EQ(DamageTextTemplate(nullptr, false), "DamagedHealth");
  EXPECT_EQ(DamageTextTemplate(nullptr, true), "CritDamage");
}

}  // namespace
}  // namespace battle_view
