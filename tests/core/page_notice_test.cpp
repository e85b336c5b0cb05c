#include "core/widgets/page_notice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/text/text.h"

namespace core::widgets {
namespace {

class PageNoticeTest : public ::testing::Test {
 protected:
  PageNoticeTest() {
    texts.Set("page_unopened", "Not opened; read it at {0}");
    notice = &app.Scenes().AddLoaded("Screen").Root().AddChild<PageNotice>(glm::vec2{800, 140});
  }

  std::string Words() {
    auto* label = dynamic_cast<engine::Text*>(notice->Find("Bubble/Label"));
    return label ? label->GetText() : "?";
  }
  void Wait(double seconds) {
    for (double t = 0; t < seconds; t += engine::kStepSeconds) app.Step();
  }

  testing::ScreenEnvironment screen;
  engine::App app{{.Windowless = true}};
  engine::Localization texts;
  PageNotice* notice = nullptr;
  std::vector<std::string> opened;
  bool browser = false;
  UrlOpener open = [this](const std::string& url, std::function<void()> refused) {
    opened.push_back(url);
    later = std::move(refused);
    return browser;
  };
  /// What the opener tells when it learns, after the tap, that no browser took the page.
  std::function<void()> later;
};

TEST_F(PageNoticeTest, APageNoBrowserTookIsToldWithTheAddressToReadForAFewSeconds) {
  EXPECT_FALSE(notice->IsActiveSelf()) << "nothing to tell yet";

  // The player reads the address given for reading, not the one with the ids.
  EXPECT_FALSE(
      OpenOrTell(open, "https://help.example/ask?user_id=7", *notice, "https://help.example/ask"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://help.example/ask?user_id=7"});
  EXPECT_TRUE(notice->IsActiveSelf());
  EXPECT_EQ(Words(), "Not opened; read it at https://help.example/ask");

  // A second failed link a moment later tells its own address and keeps its full time.
  Wait(PageNotice::kSeconds - 1);
  EXPECT_FALSE(OpenOrTell(open, "https://store.example/tarnwick", *notice));
  EXPECT_EQ(Words(), "Not opened; read it at https://store.example/tarnwick");
  Wait(2);
  EXPECT_TRUE(notice->IsActiveSelf()) << "the first link's time does not end the second's";
  Wait(PageNotice::kSeconds);
  EXPECT_FALSE(notice->IsActiveSelf()) << "it goes by itself";

  // A page that opens takes a standing notice away at once; so does its screen.
  EXPECT_FALSE(OpenOrTell(open, "https://store.example/tarnwick", *notice));
  browser = true;
  EXPECT_TRUE(OpenOrTell(open, "https://store.example/tarnwick", *notice));
  EXPECT_FALSE(notice->IsActiveSelf());
  browser = false;
  EXPECT_FALSE(OpenOrTell(open, "https://store.example/tarnwick", *notice));
  notice->Hide();
  EXPECT_FALSE(notice->IsActiveSelf());

  // Without an opener at all (a platform without a browser) the player is told the same.
  EXPECT_FALSE(OpenOrTell(UrlOpener{}, "https://store.example/tarnwick", *notice));
  EXPECT_TRUE(notice->IsActiveSelf());
}

TEST_F(PageNoticeTest, APageHandedOnThatNoBrowserTookIsToldWhenTheOpenerSaysSo) {
  browser = true;
  EXPECT_TRUE(
      OpenOrTell(open, "https://help.example/ask?user_id=7", *notice, "https://help.example/ask"));
  EXPECT_FALSE(notice->IsActiveSelf());
  ASSERT_TRUE(later);
  later();
  EXPECT_TRUE(notice->IsActiveSelf());
  EXPECT_EQ(Words(), "Not opened; read it at https://help.example/ask");
  Wait(PageNotice::kSeconds + 1);
  EXPECT_FALSE(notice->IsActiveSelf());

  // An answer that comes after its screen has gone tells nothing, and breaks nothing.
  EXPECT_TRUE(OpenOrTell(open, "https://store.example/tarnwick", *notice));
  notice->Destroy();
  Wait(1);
  later();
}

}  // namespace
}  // namespace core::widgets
