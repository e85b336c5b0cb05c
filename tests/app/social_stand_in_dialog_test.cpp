// The social stand-in's share sheet: what would be shared reads whole, the page's address on one
// line of its own.
#include "app/dialogs/social_stand_in_dialog.h"

#include <gtest/gtest.h>

#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/text/text.h"

namespace app {
namespace {

TEST(SocialStandInDialog, AnAddressReadsWithoutItsSchemeAndALongOneByItsHostAndPage) {
  struct Case {
    const char* url;
    const char* shown;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8780/Static/Facebook_shares/Share_LevelAchievement.html",
       "127.0.0.1:8780/\u2026/Share_LevelAchievement.html"},
      {"https://tarnwick.example/share.html", "tarnwick.example/share.html"},
      // A long page right under the host has nothing to leave out.
      {"https://tarnwick.example/a-rather-long-page-name-for-the-preview.html",
       "tarnwick.example/a-rather-long-page-name-for-the-preview.html"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The streamed address names the failing row, and EXPECT lets the remaining rows run.
    EXPECT_EQ(SocialStandInDialog::ReadableAddress(c.url), c.shown) << c.url;
  }
}

TEST(SocialStandInDialog, ASharedLinkShowsItsTitleAndItsAddressOnOneLineWithinTheSheet) {
  core::testing::ScreenEnvironment screen;
  engine::Localization texts;
  texts.LoadText(R"({"socialStandIn_shareTitle": "Share on {}",
                     "socialStandIn_service_facebook": "Facebook"})");
  engine::App app{engine::AppOptions{.Windowless = true}};
  auto& dialog = app.Scenes().AddLoaded("Popups").Root().AddChild<SocialStandInDialog>();
  app.Step();

  // The third argument is empty here, so the text must be the first message alone, with no
  // trailing line break.
  dialog.PresentShare("facebook", "Look how my cats held the walls!", "",
                      "http://127.0.0.1:8780/Static/Facebook_shares/Share_LevelAchievement.html");
  auto* text = dynamic_cast<engine::Text*>(dialog.Find("SocialStandInPanel/SocialStandInText"));
  auto* link = dynamic_cast<engine::Text*>(dialog.Find("SocialStandInPanel/SocialStandInLink"));
  // The cast gives null for a missing object or one of another type, so the test stops here before
  // either pointer is used.
  ASSERT_NE(text, nullptr);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(text->GetText(), "Look how my cats held the walls!");
  EXPECT_TRUE(link->IsActiveSelf());
  EXPECT_EQ(link->GetText(), "127.0.0.1:8780/\u2026/Share_LevelAchievement.html");
  EXPECT_EQ(link->Layout().LineCount, 1);
  // One line could still run past its box, so the laid-out width is checked as well as the line
  // count.
  EXPECT_LE(link->Layout().Size.x, link->Size().x);

  // A request to friends has a message and no page.
  dialog.PresentShare("facebook", "Join me", "Come and hold the walls with me", "");
  EXPECT_EQ(text->GetText(), "Join me\nCome and hold the walls with me");
  // The link was active after the first share, so a second call on the same dialog has to switch
  // it off.
  EXPECT_FALSE(link->IsActiveSelf());
}

}  // namespace
}  // namespace app
