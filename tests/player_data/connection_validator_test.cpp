/*
 * Drives the connection validator through the real popups of a windowless app. The `online` flag
 * stands in for the network: a test flips it, presses the message's confirm button and steps the
 * app by hand. Between these steps it looks at which popup is showing and whether the pending
 * check has finished.
 */
#include "player_data/connection_validator.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/dialogs/message_dialogs.h"
#include "core/popups/popup_manager.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/text/fonts.h"
#include "engine/ui/button.h"

namespace player_data {
namespace {

class ConnectionCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    core::AudioManager::Reset();
    spdlog::set_level(spdlog::level::err);
    texts.LoadText(R"({"errorNoInternet": "No internet", "buttonReconnect": "Reconnect",
                       "buttonOk": "OK", "buttonCancel": "Cancel"})");
    engine::FontLibrary::SetCurrent(&fonts);
    fonts.SetDefaultFont("Dosis-Medium");
    root = &app.Scenes().AddLoaded("Popups").Root();
    simple = &root->AddChild<core::SimplePopup>(popups);
    wait = &root->AddChild<core::WaitPopup>(popups);
  }
  void TearDown() override {
    engine::FontLibrary::SetCurrent(nullptr);
    core::AudioManager::Reset();
    spdlog::set_level(spdlog::level::info);
  }
  void Advance(double seconds) {
    // Counts 60 steps to the second, so `Advance(0.1)` makes 6 steps and `Advance(1.5)` makes 90.
    // Popups and the pending check move on only while these steps run.
    for (int step = 0; step < seconds * 60; ++step) app.Step();
  }
  void Reconnect() {
    auto* button = dynamic_cast<engine::Button*>(simple->Find("Panel/Buttons/Confirm"));
    ASSERT_NE(button, nullptr);
    button->Click();
  }

  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
  engine::Localization texts;
  engine::Node* root = nullptr;
  core::SimplePopup* simple = nullptr;
  core::WaitPopup* wait = nullptr;
  bool online = false;
  // Declared after `popups` and `online` because members are built in order of declaration, and
  // this one takes a reference to the first and reads the second through `this`. The lambda reads
  // the flag at each call, so a test can change it while a check is pending.
  ConnectionValidator validator{popups, [this] { return online; }};
};

TEST_F(ConnectionCheck, WaitsBehindTheNoInternetMessageUntilOnline) {
  online = true;
  EXPECT_TRUE(validator.ValidateConnection().IsDone());

  online = false;
  auto check = validator.ValidateConnection();
  Advance(0.1);
  ASSERT_TRUE(simple->IsShowed());
  EXPECT_FALSE(check.IsDone());

  // Still offline: the wait indicator for 1.5 s, then the message again.
  Reconnect();
  Advance(0.1);
  EXPECT_TRUE(wait->IsShowed());
  Advance(1.5);
  EXPECT_TRUE(simple->IsShowed());
  EXPECT_FALSE(check.IsDone());

  online = true;
  Reconnect();
  // Slightly longer than the 1.5 s wait, so the indicator has run out and closed by the time the
  // check is expected to be done.
  Advance(1.7);
  EXPECT_TRUE(check.IsDone());
  EXPECT_FALSE(wait->IsShowed());
  EXPECT_FALSE(simple->IsShowed());
}

}  // namespace
}  // namespace player_data
