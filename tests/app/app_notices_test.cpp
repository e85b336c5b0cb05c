// The migration notice: its texts, and each way out of it.
#include "app/dialogs/app_notices.h"

#include <gtest/gtest.h>

#include <string>

#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"

namespace app {
namespace {

// Runs the migration popup in a windowless app, with its texts supplied by the fixture instead of
// a language file. The constructor puts the popup under a scene named "Popups" and steps the app
// once; the test then shows it through the popup manager, reads its labels and clicks. The three
// ways out share one popup, so each round also proves that it can be shown again after the round
// before closed it.
class MigrationTest : public ::testing::Test {
 protected:
  MigrationTest() {
    _texts.LoadText(R"({"buttonUpdate": "Update", "migration_popup_message_1": "Moving",
                        "migration_popup_message_2": "Soon", "button_awesome": "Great"})");
    engine::Node& root = _app.Scenes().AddLoaded("Popups").Root();
    _popup = &root.AddChild<MigrationPopup>(_popups);
    _app.Step();
  }

  // The cast gives null both for a path that finds nothing and for a node that is no text, so
  // either one fails the comparison with "(none)".
  std::string TextOf(const std::string& path) {
    auto* text = dynamic_cast<engine::Text*>(_popup->Find(path));
    return text ? text->GetText() : "(none)";
  }

  core::testing::ScreenEnvironment _screen;
  engine::Localization _texts;
  // The popup unregisters from its manager as the app destroys it: the manager goes last.
  core::PopupManager _popups;
  engine::App _app{engine::AppOptions{.Windowless = true}};
  MigrationPopup* _popup = nullptr;
};

TEST_F(MigrationTest, ItsTextsShowAndTheDarkBackgroundClosesItAsItsButtonsDo) {
  for (const char* way : {"DarkBackground", "Panel/Close", "Panel/Confirm"}) {
    SCOPED_TRACE(way);
    _popups.ShowPopupByType(core::PopupType::Migration);
    _app.Step();
    EXPECT_EQ(TextOf("Panel/Message1"), "Moving");
    EXPECT_EQ(TextOf("Panel/Message2"), "Soon");
    auto* button = dynamic_cast<engine::Button*>(_popup->Find(way));
    ASSERT_NE(button, nullptr);
    button->OnClick.Invoke();
    EXPECT_FALSE(_popups.IsPopupShowed(core::PopupType::Migration));
    _app.Step();
  }
}

}  // namespace
}  // namespace app
