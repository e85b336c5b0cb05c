/*
 * Follows a coupon from the text of a deep link to the popup that reports its result. One test
 * parses link parameters on their own; the others send links over the event bus, or collect a
 * token directly, against a real backend process. The controller queues and redeems coupons, the
 * presenter shows the outcome, and recording popups stand in for the screens so that a test can
 * see and close them. Rewards are checked on the in-memory user's balances.
 */
#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

#include "bonuses/coupons/coupons.h"
#include "core/dialogs/message_dialogs.h"
#include "core/events/account_events.h"
#include "engine/localization.h"
#include "gifts_fixture.h"
#include "rewards/bonus_rewards_popup_args.h"

namespace bonuses {
namespace {

using State = CouponState;
using wallet::testing::RecordingPopup;

TEST(CouponsTest, DeepLinkParametersGiveATokenAndASource) {
  struct Case {
    const char* text;
    State state;
    const char* token;
    const char* source;
  };
  // Parsing is strict about shape but not about content. An empty value still counts as a coupon,
  // a name without '=' doesn't, and a piece with two '=' is dropped. Names are case-sensitive, so
  // "Coupon" is ignored. The last of two equal names wins, and escapes such as %20 stay undecoded.
  const Case kCases[] = {
      {"coupon=ABC&source=mail", State::Processing, "ABC", "mail"},
      {"source=mail", State::Invalid, "", "mail"},
      {"coupon&source=mail", State::Invalid, "", "mail"},
      {"coupon=", State::Processing, "", ""},
      {"coupon=A=B&Coupon=C", State::Invalid, "", ""},
      {"coupon=A&coupon=B", State::Processing, "B", ""},
      {"coupon=A%20B", State::Processing, "A%20B", ""},
  };
  for (const Case& test : kCases) {
    const Coupon coupon = CouponsController::FromArguments(test.text);
    EXPECT_EQ(coupon.State, test.state) << test.text;
    EXPECT_EQ(coupon.Token, test.token) << test.text;
    EXPECT_EQ(coupon.Source, test.source) << test.text;
  }
}

/// Coupons over the real backend, with the result popups recorded.
class CouponsServerTest : public ::testing::Test, public wallet::testing::PlatformFixture {
 protected:
  void SetUp() override {
    spdlog::set_level(spdlog::level::warn);
    // Maps each key to itself, so the tests can compare a message with its key instead of
    // translated text.
    for (const char* key : {"successPopupSingle_title", "successPopupSingle_body", "buttonClaim",
                            "codeAlreadyRedeemed", "codeExpired", "genericError", "buttonOk"}) {
      texts.Set(key, key);
    }
    popups.RegisterPopup(bonusPopup);
    popups.RegisterPopup(flying);
    popups.RegisterPopup(simple);
  }
  // The log level is global to the process, so it is raised again for the tests that run after
  // this one.
  void TearDown() override { spdlog::set_level(spdlog::level::info); }

  void Link(const std::string& parameters) {
    core::DeeplinkReceivedEvent event;
    event.Parameters = parameters;
    pieces.bus.SendEvent(event);
  }
  /// Shows a coupon's result and closes what it shows, as the player would.
  std::string ShowAndClose(std::shared_ptr<Coupon> coupon) {
    // The count of shows only grows, so an earlier message must be told apart from a new one by
    // comparing with the count taken here.
    const int messages = simple.shows;
    const engine::Task<> shown = presenter.ShowCouponResult(coupon);
    // Stops at whichever comes first: the task ends with nothing to show, the rewards popup opens,
    // or a new message appears. The popup is then closed before the final Wait, as the task may
    // still be waiting for the player.
    net::testing::RunUntil(
        scheduler, [&] { return shown.IsDone() || bonusPopup.shown || simple.shows > messages; });
    // Stays empty when no popup came up, which is how a test recognises "nothing shown".
    std::string what;
    if (bonusPopup.shown) {
      what = "rewards";
      bonusPopup.Hide();
      flying.Hide();
      // The recording popup plays no animation, so its closing signal is sent by hand.
      flying.OnClosePopup.Invoke();
    } else if (simple.shows > messages) {
      const auto& args = testing::ArgsOf<core::SimplePopupArgs>(simple);
      what = args.MessageText;
      args.ConfirmAction();
    }
    Wait(shown);
    return what;
  }
  std::shared_ptr<Coupon> Collect(const std::string& token) {
    std::shared_ptr<Coupon> result;
    // The callback writes to a local by reference, so this function has to keep running frames
    // until the answer arrives.
    controller.CollectCoupon(token, "test",
                             [&](std::shared_ptr<Coupon> coupon) { result = coupon; });
    net::testing::RunUntil(scheduler, [&] { return result != nullptr; });
    return result;
  }

  engine::Localization texts;
  testing::WalletPieces pieces;
  core::PopupManager popups;
  RecordingPopup bonusPopup{core::PopupType::BonusRewards};
  RecordingPopup flying{core::PopupType::FlyingRewards};
  RecordingPopup simple{core::PopupType::Simple};
  // Members are built in the order they are declared, and each of these takes a reference or
  // handle to earlier ones. Moving the presenter above the controller, for example, would hand it
  // an object not yet built.
  CouponsKIVService service{platform};
  CouponsKIVDataSource source{service};
  CouponsController controller{source, pieces.bus};
  CouponsPresenter presenter{controller, pieces.bus, popups, pieces.resolver};
};

TEST_F(CouponsServerTest, ALinkBeforeStartUpPaysOnceAndThenSaysAlreadyRedeemed) {
  Link("coupon=WELCOME-2027&source=mail");
  Link("coupon=FRIEND-GIFT");
  EXPECT_EQ(controller.QueuedCount(), 2u) << "before start-up links only queue up";
  Wait(controller.OnLaunch());
  EXPECT_EQ(controller.QueuedCount(), 1u) << "start-up collects the first only";
  EXPECT_EQ(controller.GetCoupon()->State, State::Collect);
  EXPECT_EQ(controller.GetCoupon()->Source, "mail");

  EXPECT_EQ(ShowAndClose(controller.GetCoupon()), "rewards");
  EXPECT_EQ(pieces.user.coins, 500);
  EXPECT_EQ(controller.GetCoupon()->State, State::NoCoupon) << "claimed when shown";
  EXPECT_TRUE(testing::ArgsOf<rewards::BonusRewardsPopupArgs>(bonusPopup).WithFlyingAnim);

  // The same code again within one account: the backend refuses it and the balance stays at 500.
  EXPECT_EQ(ShowAndClose(Collect("WELCOME-2027")), "codeAlreadyRedeemed");
  EXPECT_EQ(pieces.user.coins, 500) << "paid once";
}

TEST_F(CouponsServerTest, ALinkAfterStartUpIsCollectedAndShownAtOnce) {
  Wait(controller.OnLaunch());
  EXPECT_EQ(ShowAndClose(controller.GetCoupon()), "") << "no coupon: nothing is shown";
  Link("coupon=FRIEND-GIFT&source=friend");
  // Nothing here calls ShowCouponResult: after start-up the link alone must lead to the popup.
  net::testing::RunUntil(scheduler, [&] { return bonusPopup.shown; });
  EXPECT_TRUE(bonusPopup.shown);
  EXPECT_EQ(pieces.user.energy, 5);
}

TEST_F(CouponsServerTest, FailuresBecomeMessages) {
  EXPECT_EQ(ShowAndClose(Collect("OLD-2020")), "codeExpired");
  // An unknown code gets the same message as an expired one.
  EXPECT_EQ(ShowAndClose(Collect("NO-SUCH")), "codeExpired");
  // The dropped requests end in the generic message without spending the coupon: the same code
  // still pays out at the end of this test.
  backend.Hook("drop?count=2");
  EXPECT_EQ(ShowAndClose(Collect("WELCOME-2027")), "genericError");
  // The failure stays on the coupon until the next redemption.
  EXPECT_EQ(controller.GetCoupon()->State, State::Error);
  EXPECT_EQ(ShowAndClose(Collect("WELCOME-2027")), "rewards");
}

}  // namespace
}  // namespace bonuses
