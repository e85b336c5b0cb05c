// The map's settings: the switches, the account block and its sign-in events, the logout question.
#include "app/dialogs/settings_popup.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <set>
#include <string>
#include <vector>

#include "core/audio/audio_manager.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "level/economy/sku_data.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"

namespace app {
namespace {

using core::AuthVendor;

// A feature is active when its id is in the set. The set starts empty, so a test begins with every
// feature off and adds the ids it needs before opening the popup.
class Segments : public core::IFeatureSegments {
 public:
  bool IsFeatureActive(std::string_view id) const override {
    return active.contains(std::string(id));
  }
  std::set<std::string> active;
};

// Records what the popup asks for and changes nothing else: LoginWith does not add to signedIn and
// LogoutAll does not clear it. A test therefore plays the outcome itself, by sending events on the
// bus or by filling signedIn.
class Account : public ISettingsAccount {
 public:
  std::string UserId() const override { return "42"; }
  std::string DisplayName() const override { return displayName; }
  bool IsSignedInWith(AuthVendor vendor) const override { return signedIn.contains(vendor); }
  void LoginWith(AuthVendor vendor) override { logins.push_back(vendor); }
  void LogoutAll() override { ++logouts; }
  engine::Task<> TryGiveLoginBonus() override {
    ++bonuses;
    return engine::CompletedTask();
  }
  std::set<AuthVendor> signedIn;
  std::vector<AuthVendor> logins;
  int logouts = 0;
  int bonuses = 0;
  std::string displayName = "Whiskers";
};

class Economy : public level::IEconomySource {
 public:
  // Only the global economy has a record here; any other name gets null.
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    return name == level::GlobalEconomy::kTypeName ? global : nullptr;
  }
  // Writes the first-sign-in bonus into the record that GetEconomyRecord hands out, so a test can
  // change the amount after the popup is built. The sku id is the base plus the number of the Coin
  // entity type.
  void FacebookBonus(int coins) {
    global->_authenticationData.firstTimeBonusFacebook = level::SkuData{
        .skuId =
            level::SkuDataUtil::kSkuBase + static_cast<int>(level::RewardDataEntityTypes::Coin),
        .additionalData = level::SkuAdditionalData{.amount = static_cast<double>(coins)}};
  }
  std::shared_ptr<level::GlobalEconomy> global = std::make_shared<level::GlobalEconomy>();
};

class SettingsPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spdlog::set_level(spdlog::level::off);
    // The mute flags are static and outlive a fixture, so they are reset before the popup is built
    // and again in TearDown; otherwise one test's switches would show in the next.
    core::AudioManager::Reset();
    user.Load();
    engine::Node& root = app.Scenes().AddLoaded("Popups").Root();
    SettingsActions actions{.Share =
                                [this](const std::string&, const std::string& text) {
                                  shared.push_back(text);
                                  return sheetTakesIt;
                                },
                            .StorePage = "https://store.example/tarnwick",
                            .BuildSignature = "1.2.3"};
    // The nodes belong to the scene root; settings and confirmation only point at them and are
    // valid while app lives.
    settings = &root.AddChild<SettingsPopup>(popups, bus, account, user, &features, &economy,
                                             std::move(actions));
    confirmation = &root.AddChild<core::ConfirmationPopup>(popups);
    app.Step();
  }
  void TearDown() override {
    core::AudioManager::Reset();
    spdlog::set_level(spdlog::level::info);
  }
  void Open() { OpenSettingsPopup(popups); }
  // The path runs from the popup's own node with a slash between names, as in "Panel/Close". The
  // cast also rejects a node that exists but is no button, and the failure output names the path.
  static engine::Button& Button(engine::Node& popup, std::string_view path) {
    auto* button = dynamic_cast<engine::Button*>(popup.Find(path));
    EXPECT_NE(button, nullptr) << path;
    return *button;
  }

  // The popups outlive the scene that holds them.
  core::PopupManager popups;
  core::EventAggregator bus;
  engine::App app{{.Windowless = true}};
  // Declared before user, so the folder exists before the model is built and is removed after it.
  player_data::testing::SaveFolder folder;
  player_data::UserModel user;
  Segments segments;
  core::FeatureUtils features{segments};
  Economy economy;
  Account account;
  SettingsPopup* settings = nullptr;
  core::ConfirmationPopup* confirmation = nullptr;
  std::vector<std::string> shared;
  bool sheetTakesIt = true;
};

TEST_F(SettingsPopupTest, TheSwitchesShowAndStoreTheMuteFlags) {
  // A switch shows the opposite of its mute flag: music muted before opening means MusicToggle is
  // off, while the untouched sound flag means SoundToggle is on.
  core::AudioManager::SetMuted(core::PlaybackType::Music, true);
  Open();
  ASSERT_TRUE(settings->IsShowed());
  EXPECT_TRUE(settings->SoundToggle().IsOn());
  EXPECT_FALSE(settings->MusicToggle().IsOn());
  settings->SoundToggle().SetIsOn(false);
  EXPECT_TRUE(core::AudioManager::SoundIsMuted());
  settings->MusicToggle().SetIsOn(true);
  EXPECT_FALSE(core::AudioManager::MusicIsMuted());
  settings->VibrationToggle().SetIsOn(false);
  EXPECT_TRUE(core::VibrationManager::VibrationIsMuted());
  EXPECT_EQ(settings->UserIdText().GetText(), "ID : 42");
  EXPECT_EQ(settings->UserNameText().GetText(), "Whiskers");
  EXPECT_EQ(settings->VersionText().GetText(), "Version 1.2.3");

  Button(*settings, "Panel/Close").Click();
  EXPECT_FALSE(settings->IsShowed());
  // Shown again: one listener per switch, not two.
  Open();
  // Sound was switched off before the popup closed, so turning it on here is a real change. The
  // counter must reach exactly 1 for that single SetIsOn.
  int changes = 0;
  settings->SoundToggle().OnChanged.Add(*settings, [&](bool) { ++changes; });
  settings->SoundToggle().SetIsOn(true);
  EXPECT_FALSE(core::AudioManager::SoundIsMuted());
  EXPECT_EQ(changes, 1);
}

// The badge shows the name's first letter whole, also one of two bytes.
TEST_F(SettingsPopupTest, TheBadgeShowsTheNamesFirstLetterWhole) {
  // The second name starts with C3 89, one letter in two UTF-8 bytes; cutting after one byte would
  // leave half a character. The hex escape ends by itself because the following m is no hex digit;
  // a name going on with a to f would need a split literal.
  for (const auto& [name, letter] :
       {std::pair<std::string, std::string>{"Tomcat", "T"}, {"\xC3\x89mile Paws", "\xC3\x89"}}) {
    account.displayName = name;
    Open();
    auto* badge = dynamic_cast<engine::Text*>(
        settings->Find("Panel/Profile/Avatar/Picture/AvatarDefault/Letter"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->GetText(), letter) << name;
    Button(*settings, "Panel/Close").Click();
    app.Step();
  }
}

TEST_F(SettingsPopupTest, ShareTellsThePlayerWhereTheInvitationWent) {
  engine::Localization texts;
  texts.Set("shareText", "Join me!");
  texts.Set("settings_share_copied", "On the clipboard");
  texts.Set("settings_share_unavailable", "No sharing here");
  // The answer of the share callback picks the notice: true gives the clipboard text, false the
  // unavailable one.
  const struct {
    bool sheetTakesIt;
    const char* told;
  } kCases[] = {{true, "On the clipboard"}, {false, "No sharing here"}};
  for (const auto& c : kCases) {
    sheetTakesIt = c.sheetTakesIt;
    // Both rounds send the same invitation, so without clearing, the second would find two entries
    // and fail.
    shared.clear();
    Open();
    auto* share = dynamic_cast<engine::Button*>(settings->FindInDescendants("Share"));
    ASSERT_NE(share, nullptr);
    share->Click();
    // The localised text and the store page are joined by one space.
    EXPECT_EQ(shared, (std::vector<std::string>{"Join me! https://store.example/tarnwick"}));
    const engine::Node* notice = settings->FindInDescendants("PageNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsActiveSelf()) << c.told;
    const auto* label = dynamic_cast<const engine::Text*>(notice->FindInDescendants("Label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), c.told);
    Button(*settings, "Panel/Close").Click();
  }
}

TEST_F(SettingsPopupTest, WithoutSocialFeaturesTheAccountBlockIsHiddenAndDeaf) {
  Open();
  EXPECT_FALSE(settings->Authentication().IsActiveSelf());
  // The event is sent although the block is hidden, and a frame follows so that deferred work
  // would have run too; a popup still listening would raise bonuses to 1.
  bus.SendEvent(core::AuthenticationSucceedEvent{});
  app.Step();
  EXPECT_EQ(account.bonuses, 0);
}

TEST_F(SettingsPopupTest, FacebookSignInShowsItsBonusOnceAndTheLogoutAfter) {
  segments.active.insert(std::string(core::FeatureUtils::FacebookLogin));
  economy.FacebookBonus(50);
  Open();
  ASSERT_TRUE(settings->Authentication().IsActiveSelf());
  EXPECT_FALSE(settings->AppleGroup().IsActiveSelf()) << "no Apple sign-in here";
  EXPECT_TRUE(settings->FacebookLogin().IsActiveSelf());
  EXPECT_FALSE(settings->FacebookLogout().IsActiveSelf());
  EXPECT_TRUE(settings->FacebookBonus().IsActiveSelf());
  EXPECT_TRUE(settings->SignInCaption().IsActiveSelf());

  settings->FacebookLogin().Click();
  // LoginWith only records, so the first try is still unanswered at the second tap, and that tap
  // must add nothing.
  settings->FacebookLogin().Click();
  EXPECT_EQ(account.logins, std::vector<AuthVendor>{AuthVendor::Facebook}) << "one try per tap";
  core::AuthenticationFailedEvent failed;
  failed.Vendor = AuthVendor::Facebook;
  // The failure ends the pending try, so the next tap is passed on: logins grows from 1 to 2.
  bus.SendEvent(failed);
  settings->FacebookLogin().Click();
  EXPECT_EQ(account.logins.size(), 2u) << "a failure gives the button back";

  core::AuthenticationSucceedEvent succeeded;
  succeeded.Vendor = AuthVendor::Facebook;
  // The fake's signedIn set stays empty, so the swap from login to logout checked below comes from
  // this event and not from asking the account.
  bus.SendEvent(succeeded);
  app.Step();
  EXPECT_EQ(account.bonuses, 1);
  EXPECT_FALSE(settings->FacebookLogin().IsActiveSelf());
  EXPECT_TRUE(settings->FacebookLogout().IsActiveSelf());
  EXPECT_FALSE(settings->FacebookBonus().IsActiveSelf());
  EXPECT_FALSE(settings->SignInCaption().IsActiveSelf());

  // A player who signed in before sees the login without the bonus; a bonus of 0 shows nothing.
  settings->Hide();
  // On reopening, the account still reports no Facebook sign-in, so the login button is back; the
  // saved flag alone decides that the bonus stays hidden.
  user.SetHasBeenLoginWith(player_data::AuthVendor::Facebook);
  Open();
  EXPECT_TRUE(settings->FacebookLogin().IsActiveSelf());
  EXPECT_FALSE(settings->FacebookBonus().IsActiveSelf());
  settings->Hide();
  // Clearing the flag makes the player a first-timer again, which leaves the amount of 0 as the
  // only reason to hide the bonus.
  user.SetHasBeenLoginWith(player_data::AuthVendor::Facebook, false);
  economy.FacebookBonus(0);
  Open();
  EXPECT_FALSE(settings->FacebookBonus().IsActiveSelf());
}

TEST_F(SettingsPopupTest, LogoutAsksFirstAndCancelLeavesTheSettingsAsTheyWere) {
  segments.active.insert(std::string(core::FeatureUtils::FacebookLogin));
  // Set before opening, so the popup starts in the signed-in state without any event.
  account.signedIn.insert(AuthVendor::Facebook);
  Open();
  ASSERT_TRUE(settings->FacebookLogout().IsActiveSelf());
  EXPECT_FALSE(settings->FacebookBonus().IsActiveSelf());
  settings->FacebookLogout().Click();
  ASSERT_TRUE(confirmation->IsShowed());
  // Finds a button by name at any depth. "Blue" cancels and "Red" confirms. The ASSERT leaves only
  // this lambda, not the test.
  const auto clickConfirmation = [&](const char* which) {
    auto* button = dynamic_cast<engine::Button*>(confirmation->FindInDescendants(which));
    ASSERT_NE(button, nullptr) << which;
    button->Click();
  };
  clickConfirmation("Blue");
  EXPECT_TRUE(settings->IsShowed());
  EXPECT_TRUE(settings->FacebookLogout().IsActiveSelf());
  EXPECT_EQ(account.logouts, 0);
  // Asking again after a cancel must work as it did the first time; only the confirmed question
  // reaches LogoutAll, so the count goes from 0 to 1.
  settings->FacebookLogout().Click();
  clickConfirmation("Red");
  EXPECT_EQ(account.logouts, 1);
}

}  // namespace
}  // namespace app
