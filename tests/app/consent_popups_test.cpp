// The policy's acceptance and links, and the ad-tracking pre-prompt's counting.
#include "app/dialogs/consent_popups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/container.h"
#include "engine/localization.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "platform/activity/activity.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Shows the policy and the ad-tracking popup in a windowless app, with preferences kept in a
// temporary folder. The browser is replaced by a function that notes each address in `opened` and
// answers with `browser`, so a test decides whether a page opens. Clicks on links are made at
// points taken from the laid-out text, which is why the popup has to be shown and the app stepped
// first. Acceptance and the counts of openings are then read back from the preferences.
class ConsentTest : public ::testing::Test {
 protected:
  // The process id keeps runs at the same time out of each other's folder. Members are built in
  // the order of their declaration, so _folder is ready for _prefs, and the comma expression
  // creates the folder before the preferences are given a file in it.
  ConsentTest()
      : _folder(fs::temp_directory_path() / ("tarnwick-consent-" + std::to_string(::getpid()))),
        _prefs((fs::create_directories(_folder), _folder / "prefs.json")),
        _activity([] {}) {
    // The order of the links matters: LinkPoint takes the page as index 0 and the notifications as
    // index 1.
    _texts.LoadText(
        R"({"policy_text": "Read the <link=\"gdpr\">page</link> first.\nMind the <link=\"notification\">notifications</link>."})");
    engine::Node& root = _app.Scenes().AddLoaded("Popups").Root();
    auto& camera = root.AddChild<engine::Camera>("PopupsCamera");
    camera.MakeScreenCamera();
    camera.SetTag("PopupsCamera");
    auto& popupRoot = root.AddChild<engine::Node>("PopupRoot");
    // Half the reference size puts the popups' origin in the middle of the reference screen.
    popupRoot.SetPosition(engine::kReferenceSize * 0.5f);
    _policy = &popupRoot.AddChild<PolicyPopup>(_popups, _activity, ConsentAddresses{},
                                               [this](const std::string& url, auto) {
                                                 opened.push_back(url);
                                                 return browser;
                                               });
    _idfa = &popupRoot.AddChild<IDFAPopup>(_popups, ConsentAddresses{},
                                           [](const std::string&, auto) { return true; });
    _app.Step();
  }
  ~ConsentTest() override { fs::remove_all(_folder); }

  /// Shows the policy and finds its page notice and the notice's words (null when missing).
  std::pair<engine::Node*, engine::Text*> ShowPolicyAndItsNotice() {
    _popups.ShowPopupByType(core::PopupType::Policy);
    _app.Step();
    engine::Node* notice = _policy->Find("Panel/PageNotice");
    engine::Text* words =
        notice ? dynamic_cast<engine::Text*>(notice->Find("Bubble/Label")) : nullptr;
    return {notice, words};
  }

  /// The policy's link `index` (the page's, then the notifications'), laid out, on the
  /// reference screen.
  glm::vec2 LinkPoint(std::size_t index = 0) {
    auto* text = dynamic_cast<engine::Text*>(_policy->Find("Panel/LinkArea/Text"));
    EXPECT_NE(text, nullptr);
    // With too few links this gives the origin instead of reading past the end of the list.
    if (!text || text->Layout().Links.size() <= index) return {};
    // A link's box is measured from the text's Min corner, so that corner is taken to the world
    // and the box's centre added. A corner at (100, 200) and a centre at (30, 10) give (130, 210).
    return text->LocalToWorld(text->LocalRect().Min) + text->Layout().Links[index].Box.Center();
  }

  std::vector<std::string> opened;
  bool browser = true;
  core::testing::ScreenEnvironment _screen;
  fs::path _folder;
  engine::Preferences _prefs;
  engine::Localization _texts;
  // The popups unregister from their manager as the app destroys them: the manager goes last.
  core::PopupManager _popups;
  platform::DesktopActivity _activity;
  engine::App _app{engine::AppOptions{.Windowless = true}};
  PolicyPopup* _policy = nullptr;
  IDFAPopup* _idfa = nullptr;
};

TEST_F(ConsentTest, ThePolicyStaysUntilAcceptedAndALinkOpensItsPageOnly) {
  int accepted = 0;
  _policy->SetAcceptAction([&] { ++accepted; });
  _popups.ShowPopupByType(core::PopupType::Policy);
  _app.Step();
  // The middle of the word "page" in the laid-out text.
  EXPECT_TRUE(_policy->ClickText(LinkPoint()));
  EXPECT_EQ(opened, std::vector<std::string>{ConsentAddresses{}.Gdpr});
  // A point on no link reports false, and the policy remains open with nothing stored.
  EXPECT_FALSE(_policy->ClickText(glm::vec2(1, 1)));
  EXPECT_TRUE(_popups.IsPopupShowed(core::PopupType::Policy));
  EXPECT_FALSE(_prefs.HasKey(core::prefs::PolicyPopup));

  auto* accept = _policy->Find("Panel/Accept");
  ASSERT_NE(accept, nullptr);
  // The cast to a reference throws if the node is no button, so no null check is needed after it.
  dynamic_cast<engine::Button&>(*accept).OnClick.Invoke();
  EXPECT_EQ(_prefs.GetInt(core::prefs::PolicyPopup), 1);
  EXPECT_EQ(accepted, 1);
  EXPECT_FALSE(_popups.IsPopupShowed(core::PopupType::Policy));
}

TEST_F(ConsentTest, APageThatCannotBeOpenedIsToldWithItsAddress) {
  // The {0} is where the address that did not open is filled in.
  _texts.Set("page_unopened", "Not opened: {0}");
  const auto [notice, words] = ShowPolicyAndItsNotice();
  ASSERT_NE(notice, nullptr);
  ASSERT_NE(words, nullptr);
  EXPECT_FALSE(notice->IsActiveSelf());

  browser = false;
  EXPECT_TRUE(_policy->ClickText(LinkPoint()));
  EXPECT_TRUE(notice->IsActiveSelf());
  EXPECT_EQ(words->GetText(), "Not opened: " + ConsentAddresses{}.Gdpr);
  EXPECT_TRUE(_popups.IsPopupShowed(core::PopupType::Policy)) << "the policy waits on";
  // It goes by itself.
  for (double t = 0; t < core::widgets::PageNotice::kSeconds + 0.5; t += engine::kStepSeconds)
    _app.Step();
  EXPECT_FALSE(notice->IsActiveSelf());

  // A page that opens after one that did not takes the notice away at once.
  EXPECT_TRUE(_policy->ClickText(LinkPoint()));
  EXPECT_TRUE(notice->IsActiveSelf());
  browser = true;
  EXPECT_TRUE(_policy->ClickText(LinkPoint()));
  EXPECT_FALSE(notice->IsActiveSelf());

  // Nor does it outlive its dialog.
  browser = false;
  EXPECT_TRUE(_policy->ClickText(LinkPoint()));
  _policy->Hide();
  // Hiding may take some frames. The limit of 120 steps makes a popup that never goes fail the
  // next check instead of hanging the test.
  for (int step = 0; step < 120 && _policy->IsShowed(); ++step) _app.Step();
  EXPECT_FALSE(_policy->IsShowed());
  EXPECT_FALSE(notice->IsActiveSelf());
}

TEST_F(ConsentTest, TheNotificationsLinkSaysThereIsNoSettingsPageForThemHere) {
  _texts.Set("policy_settings_unopened", "No settings page here");
  const auto [notice, words] = ShowPolicyAndItsNotice();
  ASSERT_NE(notice, nullptr);
  ASSERT_NE(words, nullptr);

  // The desktop has no system settings page to open for the game.
  EXPECT_TRUE(_policy->ClickText(LinkPoint(1)));
  EXPECT_TRUE(notice->IsActiveSelf());
  EXPECT_EQ(words->GetText(), "No settings page here");
  // `browser` is still true here, so the notice cannot come from a failed page: this link does not
  // go through the browser at all.
  EXPECT_TRUE(opened.empty()) << "no browser is asked for a settings page";
  for (double t = 0; t < core::widgets::PageNotice::kSeconds + 0.5; t += engine::kStepSeconds)
    _app.Step();
  EXPECT_FALSE(notice->IsActiveSelf());
}

TEST_F(ConsentTest, ThePrePromptIsNeverAllowedButCountsEachOpening) {
  IDFAPopupController controller(_popups);
  EXPECT_FALSE(controller.CanShowPopup());
  // The preferences are new for each test, and a time never stored reads as 0.
  EXPECT_EQ(controller.GetLastTimeSeen(), 0);
  controller.OpenIDFAPopup();
  // The popup is not closed in between: the count follows the calls, not the times it newly
  // appears.
  controller.OpenIDFAPopup();
  EXPECT_EQ(_prefs.GetInt(IDFAPopupController::IdfaCountKey), 2);
  EXPECT_GT(controller.GetLastTimeSeen(), 0);
  EXPECT_TRUE(_popups.IsPopupShowed(core::PopupType::IDFA));
  _idfa->OnCancelClicked.Invoke();
  EXPECT_FALSE(_popups.IsPopupShowed(core::PopupType::IDFA));
}

TEST_F(ConsentTest, UnderASaveKeyPrefixTheConsentKeysAreStoredBehindIt) {
  const std::string_view keys[] = {core::prefs::PolicyPopup, core::prefs::IdfaCount,
                                   core::prefs::IdfaLastTime};
  // Starting without the plain keys means that finding one at the end can only be the work of this
  // test.
  for (const std::string_view key : keys) _prefs.DeleteKey(key);
  core::SaveUtils::SetSaveKeyPrefix("other.");
  IDFAPopupController controller(_popups);
  controller.OpenIDFAPopup();
  _popups.ShowPopupByType(core::PopupType::Policy);
  _app.Step();
  dynamic_cast<engine::Button&>(*_policy->Find("Panel/Accept")).OnClick.Invoke();
  // The prefix is shared by the whole program, so it is cleared before the checks, where a failure
  // cannot leave it set for other tests.
  core::SaveUtils::SetSaveKeyPrefix("");
  for (const std::string_view key :
       {core::prefs::PolicyPopup, core::prefs::IdfaCount, core::prefs::IdfaLastTime}) {
    // The pair of checks shows that the value was stored under the prefixed key and not under
    // both.
    EXPECT_TRUE(_prefs.HasKey("other." + std::string(key))) << key;
    EXPECT_FALSE(_prefs.HasKey(key)) << key;
  }
}

}  // namespace
}  // namespace app
