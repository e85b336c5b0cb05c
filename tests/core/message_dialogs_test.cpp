/*
 * Checks the simple message dialog and the confirmation dialog from the outside: a test shows one
 * through the popup manager, clicks its buttons by path and looks at the texts, the log and
 * whether it is still open. The fixture sets up texts, fonts and a scene first, since the dialogs
 * take their captions from them. Button actions only write to the log, so its entries show which
 * action ran and how often.
 */
#include "core/dialogs/message_dialogs.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

#include "core/audio/audio_manager.h"
#include "core/popups/popup_manager.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/text/fonts.h"
#include "engine/ui/button.h"

namespace core {
namespace {

class MessageDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioManager::Reset();
    spdlog::set_level(spdlog::level::err);  // no sounds here; their warnings are beside the point
    texts.LoadText(R"({"buttonOk": "OK", "buttonCancel": "Cancel", "buttonYes": "Yes",
                       "buttonNo": "No", "confirmation_default_title": "Sure?",
                       "confirmation_default_content": "Really?"})");
    // The library is set as a bare pointer to a fixture member, so TearDown has to clear it before
    // that member is destroyed.
    engine::FontLibrary::SetCurrent(&fonts);
    fonts.SetDefaultFont("Dosis-Medium");
    root = &app.Scenes().AddLoaded("Popups").Root();
    // Created with the manager, through which the tests then show it by type rather than directly.
    simple = &root->AddChild<SimplePopup>(popups);
  }
  void TearDown() override {
    engine::FontLibrary::SetCurrent(nullptr);
    AudioManager::Reset();
    spdlog::set_level(spdlog::level::info);
  }

  engine::Button& Part(engine::Node& popup, std::string_view path) {
    auto* button = dynamic_cast<engine::Button*>(popup.Find(path));
    EXPECT_NE(button, nullptr) << path;
    return *button;
  }
  std::string Label(engine::Button& button) {
    auto* label = dynamic_cast<engine::Text*>(button.FindInDescendants("Label"));
    // No expected caption is a question mark, so a missing label fails the comparison instead of
    // crashing the test.
    return label ? label->GetText() : "?";
  }

  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
  // The manager outlives the app, whose scenes end the popups that unregister from it.
  PopupManager popups;
  engine::App app{{.Windowless = true}};
  engine::Localization texts;
  engine::Node* root = nullptr;
  SimplePopup* simple = nullptr;
  std::vector<std::string> log;
};

TEST_F(MessageDialogsTest, NewRecordIsAnOkDialogThatTheBackKeyLeavesOpen) {
  // Default arguments make a dialog with one button, captioned from buttonOk, and the cancel
  // button is hidden.
  popups.ShowPopupByTypeAndArgs(PopupType::Simple, SimplePopupArgs{});
  EXPECT_TRUE(simple->IsShowed());
  EXPECT_EQ(Label(Part(*simple, "Panel/Buttons/Confirm")), "OK");
  EXPECT_FALSE(Part(*simple, "Panel/Buttons/Cancel").IsActiveSelf());
  EXPECT_TRUE(simple->PreventBackButtonToClose());
}

TEST_F(MessageDialogsTest, CancelRunsOnCloseAndBackgroundButTheBackKeySkipsIt) {
  // Makes new arguments for each showing, so both ways of closing and the back key start from the
  // same dialog.
  auto twoButtons = [&] {
    SimplePopupArgs args;
    args.IsOneButtonPopup = false;
    args.IsCloseButtonShown = true;
    args.MessageText = "Quit?";
    args.CancelAction = [&] { log.push_back("cancel"); };
    return args;
  };
  // The close button and the dark background each count as cancelling, which leaves two entries in
  // the log.
  for (const char* way : {"Panel/Close", "DarkBackground"}) {
    popups.ShowPopupByTypeAndArgs(PopupType::Simple, twoButtons());
    Part(*simple, way).Click();
    EXPECT_FALSE(simple->IsShowed()) << way;
  }
  EXPECT_EQ(log, (std::vector<std::string>{"cancel", "cancel"}));

  popups.ShowPopupByTypeAndArgs(PopupType::Simple, twoButtons());
  EXPECT_FALSE(simple->PreventBackButtonToClose());
  // Hide closes the dialog without running CancelAction, so the log stays at two entries.
  simple->Hide();  // what the back key does
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(MessageDialogsTest, ASecondMessageIsDroppedAndConfirmCanKeepTheDialogOpen) {
  SimplePopupArgs first;
  first.MessageText = "First";
  // Keeps the dialog open after a confirm, so the second click below reaches the same button and
  // runs the action again.
  first.PreventClosingAfterConfirm = true;
  first.ConfirmAction = [&] { log.push_back("first"); };
  SimplePopupArgs second;
  second.MessageText = "Second";
  second.ConfirmAction = [&] { log.push_back("second"); };
  popups.ShowPopupByTypeAndArgs(PopupType::Simple, first);
  // The dialog is already showing, so this request is neither shown in its place nor kept for
  // later: both clicks run the first action.
  popups.ShowPopupByTypeAndArgs(PopupType::Simple, second);

  engine::Button& confirm = Part(*simple, "Panel/Buttons/Confirm");
  confirm.Click();
  confirm.Click();
  EXPECT_TRUE(simple->IsShowed());
  EXPECT_EQ(log, (std::vector<std::string>{"first", "first"}));
  // The text is checked as well, since the right action could still run under the wrong message.
  auto* message = dynamic_cast<engine::Text*>(simple->FindInDescendants("Message"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetText(), "First");
}

TEST_F(MessageDialogsTest, ConfirmationShowsOnlyButtonsWithActions) {
  auto& confirmation = root->AddChild<ConfirmationPopup>(popups);
  ConfirmationPopupArgs args;
  // Only the red button gets an action, so the blue one must be hidden. Clicking red runs the
  // action and closes the dialog.
  args.OnRedBtnClicked = [&] { log.push_back("red"); };
  popups.ShowPopupByTypeAndArgs(PopupType::Confirmation, args);
  EXPECT_FALSE(Part(confirmation, "Panel/Buttons/Blue").IsActiveSelf());
  engine::Button& red = Part(confirmation, "Panel/Buttons/Red");
  EXPECT_EQ(Label(red), "Yes");
  red.Click();
  EXPECT_EQ(log, (std::vector<std::string>{"red"}));
  EXPECT_FALSE(confirmation.IsShowed());
  // The arguments travel as std::any, so the compiler cannot catch a wrong type. Each dialog has
  // to be shown with its own argument struct, or the cast throws.
  EXPECT_THROW(confirmation.Show(SimplePopupArgs{}), std::bad_any_cast);
}

}  // namespace
}  // namespace core
