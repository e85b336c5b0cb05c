// The wheel screen's parts: the rings' landing, the wedges' looks, the wedges that turn golden
// after a purchase, the merged rewards and the opening sounds of a wheel closed early.
#include <gtest/gtest.h>

#include "bonuses/wheel/wheel_fixture.h"
#include "engine/draw/image.h"
#include "engine/ui/button.h"
#include "rewards/popups/reward_views.h"

namespace bonuses::testing {
namespace {

// Builds a wheel of two rings with eight wedges each. The arguments list the golden indexes of
// each ring, so Wheel({1, 4}, {}) has gold on outer wedges 1 and 4 and none inside. Wedge i pays
// 10 + i coins, which gives each wedge of a ring its own amount and lets a test tell from the
// reward which wedge it reads.
BonusWheelDetails Wheel(std::vector<int> outerGolden, std::vector<int> innerGolden) {
  BonusWheelDetails wheel;
  wheel.WheelId = "2";
  const auto ring = [](const std::vector<int>& golden) {
    std::vector<BonusWheelWedgeDetails> wedges;
    for (int i = 0; i < 8; ++i) {
      level::SkuData coins;
      coins.skuId = 4500001;
      coins.additionalData = level::SkuAdditionalData{.amount = 10.0 + i};
      const bool isGolden = std::find(golden.begin(), golden.end(), i) != golden.end();
      wedges.push_back({isGolden ? WedgeType::Golden : WedgeType::Regular, {coins}});
    }
    return wedges;
  };
  wheel.OuterWedges = ring(outerGolden);
  wheel.InnerWedges = ring(innerGolden);
  return wheel;
}

class BonusWheelScreenTest : public ::testing::Test, public WheelFixture {
 protected:
  void SetUp() override { StartGame(); }
  /// Lands a ring from rest onto `result`, and answers the seconds it took.
  double Land(BonusWheelStateMachine& ring, int result) {
    // Starting from 0 each time keeps the measured seconds independent of where the previous case
    // stopped.
    ring.WheelTransform().SetRotation(0);
    ring.Result = result;
    const double start = app.GetScheduler().Seconds();
    ring.GoToState<BonusWheelSpinEndState>();
    // The answer of RunFrames() is not checked here: a ring that fails to reach the result state
    // uses up the 5 seconds, and that time misses the expected one in the calling test.
    RunFrames([&] { return ring.IsCurrentState<BonusWheelResultRegularState>(); }, 5);
    return app.GetScheduler().Seconds() - start;
  }
};

TEST_F(BonusWheelScreenTest, ARingLandsWithItsWedgeUnderThePointerWhicheverWayItTurns) {
  popup->Show(std::any(Wheel({}, {})));
  BonusWheelStateMachine& inner = *popup->Wheels()[1];  // it does not present the result
  inner.EndPhase()._extraSpinCount = 1;
  struct Case {
    int result;
    float modifier;
    double seconds;
  };
  // The times fit 600 degrees per second over two full turns plus or minus the wedge's own angle
  // of 45 degrees times its index. Wedge 3 forwards is 720 + 135 = 855 degrees, or 1.425 s;
  // backwards it is 720 - 135 = 585 degrees, or 0.975 s. Changing the extra spin count, the speed
  // or the number of wedges means working these out again.
  const Case cases[] = {{0, 1, 1.2}, {3, 1, 1.425}, {7, 1, 1.725}, {3, -1, 0.975}};
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.result << " turning " << test.modifier);
    inner.EndPhase()._spinDirectionModifier = test.modifier;
    // A landing is noticed only between frames, so the time needs some tolerance while the angle
    // below hardly does.
    EXPECT_NEAR(Land(inner, test.result), test.seconds, 1.0 / 30);
    // The resting angle does not depend on the direction: both cases for wedge 3 end at 135
    // degrees.
    EXPECT_NEAR(RingAngle(inner.WheelTransform()), 45.0f * test.result, 0.01);
  }
  EXPECT_FLOAT_EQ(inner.LoopPhase().GetMatchingDuration(855), 1.425f);
}

TEST_F(BonusWheelScreenTest, WedgesAlternateLightAndDarkWithGoldOverEither) {
  // One golden wedge is odd and one even, so gold is tested over a dark and over a light wedge.
  // The base colour stays active beneath the gold: wedge 1 has Dark and Golden on, wedge 4 has
  // Light and Golden on.
  popup->Show(std::any(Wheel({1, 4}, {})));
  const auto& outer = popup->Wheels()[0]->Wedges();
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(outer[i]->Dark().IsActiveSelf(), i % 2 == 1);
    EXPECT_EQ(outer[i]->Light().IsActiveSelf(), i % 2 == 0);
    EXPECT_EQ(outer[i]->Golden().IsActiveSelf(), i == 1 || i == 4);
    EXPECT_EQ(outer[i]->IsGolden, i == 1 || i == 4);
  }
  EXPECT_EQ(popup->GoldenWedges().size(), 2u);
  // Wheel() gives wedge 4 the amount 10 + 4 = 14.
  EXPECT_EQ(outer[4]->Reward->RewardCount(), 14) << "each wedge shows its own reward";
}

TEST_F(BonusWheelScreenTest, TheOuterAmountUnderThePointerStandsClearOfTheInnerPointer) {
  popup->Show(std::any(Wheel({}, {})));
  // Turns a node's local rectangle into a world one. The min and abs keep the size positive if the
  // transform swaps the corners. Two opposite corners describe the box only while the node stands
  // square to the axes; one turned by 45 degrees would need all four.
  const auto worldRect = [](const engine::Node& node) {
    const engine::Rect local = node.LocalRect();
    const glm::vec2 a = node.LocalToWorld(local.Min);
    const glm::vec2 b = node.LocalToWorld(local.Max());
    return engine::Rect{glm::min(a, b), glm::abs(b - a)};
  };
  const engine::Node* pointer = popup->Find("Panel/Wheel/InnerPointer");
  ASSERT_NE(pointer, nullptr);
  // Wedge 0 rests under the pointers; its amount is the one nearest the inner pointer.
  const engine::Rect amount = worldRect(popup->Wheels()[0]->Wedges()[0]->RewardView().Label());
  const engine::Rect pin = worldRect(*pointer);
  // Two boxes overlap only if they do so on both axes. The comparisons are strict, so boxes that
  // merely touch count as clear.
  EXPECT_FALSE(amount.Min.x < pin.Max().x && pin.Min.x < amount.Max().x &&
               amount.Min.y < pin.Max().y && pin.Min.y < amount.Max().y)
      << "amount " << amount.Min.y << ".." << amount.Max().y << ", pointer " << pin.Min.y << ".."
      << pin.Max().y;
}

TEST_F(BonusWheelScreenTest, AfterAPurchaseTheNewGoldenWedgesShine) {
  BonusWheelSpinDetails regular;
  regular.OuterRingWedge.Index = 2;
  regular.InnerRingWedge.Index = 5;
  BonusWheelSpinDetails jackpot = regular;
  jackpot.ResultType = SpinResultType::Jackpot;
  jackpot.InnerRingWedge.Index = 3;
  popup->Show(std::any(Wheel({2, 6}, {3, 5, 7})));
  // Translates wedge pointers into (ring, wedge) pairs, 0 being the outer ring. The order of the
  // input is kept, so the comparisons below check the order of the wedges as well as the choice.
  const auto indexes = [&](const std::vector<BonusWheelWedgeStateMachine*>& wedges) {
    std::vector<std::pair<int, int>> found;  // (ring, wedge)
    for (const auto* wedge : wedges) {
      for (int r = 0; r < 2; ++r) {
        const auto& ring = popup->Wheels()[r]->Wedges();
        if (std::find(ring.begin(), ring.end(), wedge) != ring.end()) {
          found.emplace_back(r, wedge->WedgeIndex);
        }
      }
    }
    return found;
  };
  // A regular spin: the wedges that were not golden before, outer ring first.
  EXPECT_EQ(indexes(popup->GetWedgeStateMachineToAnimateGolden({2}, {5}, false, regular)),
            (std::vector<std::pair<int, int>>{{0, 6}, {1, 3}, {1, 7}}));
  // A jackpot: every golden wedge but the first golden place of the outer ring, on both rings.
  EXPECT_EQ(indexes(popup->GetWedgeStateMachineToAnimateGolden({}, {}, true, jackpot)),
            (std::vector<std::pair<int, int>>{{0, 6}, {1, 3}, {1, 5}, {1, 7}}));
}

// The jackpot's reversal (left to the screen's animations): every golden wedge but the landed one
// of each ring loses its gold. A wedge's result enters the golden or the regular result state.
TEST_F(BonusWheelScreenTest, AJackpotsReversalTakesTheGoldFromAllButTheLandedWedges) {
  popup->Show(std::any(Wheel({0, 2, 6}, {3, 5})));  // both rings landed on wedge 0
  // No spin was played, so this makes sure that the details still point at wedge 0 before the
  // reversal relies on them. The outer wedge 0 is golden and must keep its gold; the inner one is
  // regular, so both golden wedges of that ring are reversed.
  ASSERT_EQ(popup->SpinDetails().OuterRingWedge.Index, 0);
  popup->ReverseGoldenWedgesAfterJackpot();
  for (int r = 0; r < 2; ++r) {
    const auto& ring = popup->Wheels()[r]->Wedges();
    std::vector<int> reversed;
    for (int i = 0; i < 8; ++i) {
      const auto& fired = ring[i]->FiredTriggers();
      if (std::find(fired.begin(), fired.end(), "ReverseGolden") != fired.end()) {
        reversed.push_back(i);
      }
    }
    EXPECT_EQ(reversed, r == 0 ? (std::vector<int>{2, 6}) : (std::vector<int>{3, 5})) << r;
  }

  BonusWheelWedgeStateMachine& wedge = *popup->Wheels()[0]->Wedges()[2];
  // The state follows the argument, so the same wedge can be sent to the golden result and then to
  // the regular one.
  wedge.ApplyResult(true);
  EXPECT_TRUE(wedge.IsCurrentState<BonusWheelWedgeRewardGoldenState>());
  wedge.ApplyResult(false);
  EXPECT_TRUE(wedge.IsCurrentState<BonusWheelWedgeRewardRegularState>());
}

TEST_F(BonusWheelScreenTest, TheHumStartsOnlyForAWheelStillOpen) {
  popup->Show(std::any(Wheel({}, {})));
  // Half a second is short enough to close the wheel before its hum. The second opening shows that
  // 2 seconds are enough for the hum to start, so the zero after the early close is not just a
  // wait that ended too soon.
  RunSeconds(0.5);
  popup->Hide();
  RunSeconds(2);
  EXPECT_EQ(popup->OpeningHums(), 0) << "closed early, the map keeps its own music";
  popup->Show(std::any(Wheel({}, {})));
  RunSeconds(2);
  EXPECT_EQ(popup->OpeningHums(), 1);
}

TEST_F(BonusWheelScreenTest, AnOfferLeftOpenDoesNotCoverALaterBoughtSpin) {
  popup->Show(std::any(Wheel({}, {})));
  popup->SetAnimatorBool("hasOffer", true);
  popup->SetAnimatorBool("isRibbonGolden", true);
  // Without this check the later expectation that the window is inactive could pass for a window
  // that had not opened at all.
  ASSERT_TRUE(popup->OfferWindow().IsActiveSelf());
  popup->Hide();
  RunSeconds(0.5);
  popup->ShowPendingSuperSpin(Wheel({0, 3}, {5}));
  RunSeconds(0.5);
  EXPECT_TRUE(popup->AnimatorBool("isRibbonGolden"));
  EXPECT_FALSE(popup->OfferWindow().IsActiveSelf()) << "a bought spin is played, not sold again";
  EXPECT_TRUE(popup->SpinButton().IsActiveSelf());
}

TEST_F(BonusWheelScreenTest, AWheelThatCannotBeLaidOutIsAnErrorAndNothingOpens) {
  BonusWheelDetails shortWheel = Wheel({}, {});
  shortWheel.InnerWedges.resize(5);
  // The ring is filled directly rather than through Show(), so the exception reaches the test
  // itself. Five wedges are refused outright instead of leaving a ring partly filled in silence.
  EXPECT_THROW(popup->Wheels()[1]->InitializeWheel(shortWheel.InnerWedges), std::out_of_range);
}

}  // namespace
}  // namespace bonuses::testing
