/*
 * Checks the records that describe error popups and the way to customer support. The record tests
 * only build arguments and look at their fields; the support tests load a UserModel over a
 * temporary save folder, because the address carries the player's identifiers. The last test adds
 * a windowless app with a notice, to follow what happens when no browser opens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialogs/message_dialogs.h"
#include "core/screen_fixture.h"
#include "core/widgets/page_notice.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/text/text.h"
#include "player_data/error_popups.h"
#include "player_data/save/user_model.h"
#include "save_fixture.h"

namespace player_data {
namespace {

TEST(ErrorPopups, ArgumentRecords) {
  int confirmed = 0;
  const auto confirm = [&] { ++confirmed; };
  EXPECT_EQ(ErrorPopupUtils::FailToLogin().ConfirmButtonText, "buttonOk");
  // Passing a callback changes the button from a plain OK to a retry, so the text tells the player
  // whether pressing it tries again.
  EXPECT_EQ(ErrorPopupUtils::FailToLogin(confirm).ConfirmButtonText, "buttonRetry");
  EXPECT_FALSE(ErrorPopupUtils::FailToLogin().AllowCloseFromBackground);

  EXPECT_FALSE(ErrorPopupUtils::SessionExpiredArgs(confirm).IsCloseButtonShown);
  // The second callback is what brings in the close button; without one the popup can only be
  // confirmed. The counter reads 1 after the call below, so building the record ran neither
  // callback.
  const auto expired = ErrorPopupUtils::SessionExpiredArgs(confirm, confirm);
  EXPECT_TRUE(expired.IsCloseButtonShown);
  expired.CancelAction();
  EXPECT_EQ(confirmed, 1);

  const auto update = ErrorPopupUtils::WrongAppVersionArgs(confirm, confirm);
  EXPECT_TRUE(update.SwitchButtonPosition);
  EXPECT_TRUE(update.AllowCloseFromBackground);
  EXPECT_FALSE(update.IsOneButtonPopup);
  // The strict variant differs in that a tap on the background does not dismiss it, and its
  // buttons keep their usual places.
  const auto strict = ErrorPopupUtils::WrongAppVersionStrictArgs(confirm, confirm);
  EXPECT_FALSE(strict.SwitchButtonPosition);
  EXPECT_FALSE(strict.AllowCloseFromBackground);
  EXPECT_TRUE(ErrorPopupUtils::ForceUpgradeStrictArgs(confirm).PreventClosingAfterConfirm);
  EXPECT_EQ(ErrorPopupUtils::NoContentArgs(confirm, confirm).CancelButtonText, "buttonExit");
  EXPECT_TRUE(ErrorPopupUtils::ErrorPurchaseCustomerSupport("x", confirm).IsCloseButtonShown);
}

TEST(ErrorPopups, SupportAddressEncodesEveryValue) {
  testing::SaveFolder folder;
  UserModel user;
  user.Load();
  // Unencoded, this ID would end its own value at "&" and add a parameter called admin.
  user.GetUser().ID = "id&admin=1";
  const std::string url = ErrorPopupUtils::CustomerSupportUrl(
      {"http://127.0.0.1/support", "1.4.2", "android"}, {"42 7", "", "a/b?c"}, user);
  EXPECT_TRUE(url.starts_with("http://127.0.0.1/support?user_id=")) << url;
  EXPECT_NE(url.find("?user_id=id%26admin%3D1&kiv_id=42%207&"), std::string::npos) << url;
  // Values with nothing to tell keep their keys: a new save has no passed level and sends -1, and
  // the empty second identifier leaves "fb_id=" bare. Slash and question mark become %2F and %3F.
  EXPECT_NE(url.find("&last_level=-1&fb_id=&apple_id=a%2Fb%3Fc"), std::string::npos) << url;
  EXPECT_NE(url.find("&platform=android&"), std::string::npos) << url;
}

TEST(ErrorPopups, ASupportPageNoBrowserTookIsToldWithTheSupportAddress) {
  core::testing::ScreenEnvironment screen;
  engine::App app{{.Windowless = true}};
  engine::Localization texts;
  texts.Set("page_unopened", "Read it at {0}");
  auto& notice = app.Scenes().AddLoaded("Popups").Root().AddChild<core::widgets::PageNotice>(
      glm::vec2{900, 150});
  std::vector<std::string> opened;
  // The opener stands in for the browser: it notes the address and returns false, meaning that
  // nobody took the page. That answer is what makes the notice appear.
  core::widgets::PageLinks links([&](const std::string& url, std::function<void()>) {
    opened.push_back(url);
    return false;
  });
  links.SetNotice(&notice);
  testing::SaveFolder folder;
  UserModel user;
  user.Load();

  EXPECT_FALSE(ErrorPopupUtils::OpenCustomerSupport({"https://help.example/tarnwick", "1.4.2", ""},
                                                    {"42", "", ""}, user, links));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].starts_with("https://help.example/tarnwick?user_id=")) << opened[0];
  EXPECT_TRUE(notice.IsActiveSelf());
  // The player reads the support page's own address, without the identifiers.
  auto* words = dynamic_cast<engine::Text*>(notice.Find("Bubble/Label"));
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->GetText(), "Read it at https://help.example/tarnwick");
}

}  // namespace
}  // namespace player_data
