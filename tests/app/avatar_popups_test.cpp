// The avatar and name choices: the name field's rules, the avatar marks, and what each popup
// reports.
#include "app/dialogs/avatar_popups.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "accounts/social/player_name.h"
#include "core/popups/popup_manager.h"
#include "engine/app.h"
#include "engine/scene.h"
#include "engine/text/fonts.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/text_input.h"

namespace app {
namespace {

// Runs the avatar choice and the rename popup together in one windowless app. Both hand their
// result to the same `reported` list, so a test clicks a popup's button and then counts and reads
// what arrived there. Names reach a field in two ways: set directly on its input, or sent through
// the app's text input to the focused field, as typing would.
player_data::UserCustomizablesScriptableObject ThreeAvatars() {
  player_data::UserCustomizablesScriptableObject avatars;
  for (int id = 0; id < 3; ++id) avatars.Customizables.push_back({id, "map/avatar_0", ""});
  return avatars;
}

class AvatarPopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spdlog::set_level(spdlog::level::off);
    auto& root = app.Scenes().AddLoaded("Popups").Root();
    selecting = &root.AddChild<AvatarSelectingPopup>(popups, ThreeAvatars());
    rename = &root.AddChild<AvatarRenamePopup>(popups);
    app.Step();
    selecting->OnOnward.Add(
        *selecting, [this](core::UserCustomizableChangedEvent& e) { reported.push_back(e); });
    rename->ApplyClicked.Add(
        *rename, [this](core::UserCustomizableChangedEvent& e) { reported.push_back(e); });
  }
  // The log level belongs to the whole program, so the silence chosen in SetUp would otherwise
  // carry over into later tests.
  void TearDown() override { spdlog::set_level(spdlog::level::info); }
  // The path must lead to a button: the method returns a reference and has no way to tell of a
  // miss.
  engine::Button& Button(engine::Node& popup, std::string_view path) {
    return *dynamic_cast<engine::Button*>(popup.Find(path));
  }

  // Declared before the app and so destroyed after it: the popups live in the app's scene tree and
  // were handed this manager.
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
  AvatarSelectingPopup* selecting = nullptr;
  AvatarRenamePopup* rename = nullptr;
  std::vector<core::UserCustomizableChangedEvent> reported;
};

// Both popups' name row, the field and its dice, keeps a margin inside the panel's frame.
TEST_F(AvatarPopupsTest, TheNameFieldAndItsDiceStandInsideThePanelsFrame) {
  constexpr float kFrameMargin = 40;
  // The casts give both pointers one type, without which the braced list could not be looped over.
  for (engine::Node* popup :
       {static_cast<engine::Node*>(selecting), static_cast<engine::Node*>(rename)}) {
    const engine::Node& panel = *popup->FindChild("Panel");
    const engine::Node& name = *panel.FindChild("Name");
    const engine::Node& field = *name.FindChild("NameField");
    const engine::Node& dice = *panel.FindChild("Random");
    // Each sum adds the offsets from the panel down to the node, which gives an x in the panel's
    // own space. The field sits one level deeper than the dice, inside Name, so it needs one more
    // position. With a panel from -300 to 300, the field may start at -260 at the earliest and the
    // dice must end by 260.
    const float fieldStart = name.Position().x + field.Position().x + field.LocalRect().Min.x;
    const float diceEnd = dice.Position().x + dice.LocalRect().Max().x;
    EXPECT_GE(fieldStart - panel.LocalRect().Min.x, kFrameMargin) << popup->Name();
    EXPECT_GE(panel.LocalRect().Max().x - diceEnd, kFrameMargin) << popup->Name();
  }
}

TEST_F(AvatarPopupsTest, TheOfferedNameClearsOnSelectAndComesBackWhenLeftBlank) {
  selecting->Show();
  AvatarNameField& field = selecting->NameField();
  const std::string offered = field.Text();
  // An empty offer would let the checks for a cleared field pass without anything having been
  // cleared.
  ASSERT_FALSE(offered.empty());
  engine::Button& start = Button(*selecting, "Panel/Start");
  EXPECT_TRUE(start.IsEnabled());
  field.Input().Focus();
  EXPECT_EQ(field.Text(), "");
  EXPECT_FALSE(start.IsEnabled());
  field.Input().SetText("   ", true);
  EXPECT_FALSE(start.IsEnabled()) << "blanks are no name";
  field.Input().Unfocus();
  EXPECT_EQ(field.Text(), offered);
  EXPECT_TRUE(start.IsEnabled());
  // A name of the player's own stays when the field is selected again.
  field.Input().Focus();
  // Text that differs from the offered name is the player's own, so the second Focus must leave it
  // alone.
  field.Input().SetText("Tom", true);
  field.Input().Unfocus();
  field.Input().Focus();
  EXPECT_EQ(field.Text(), "Tom");
}

TEST_F(AvatarPopupsTest, EveryOfferedNameClearsOnSelect) {
  selecting->Show();
  AvatarNameField& field = selecting->NameField();
  // The names are drawn at random, so many draws are made. Unfocus ends each round, so that the
  // next Focus is a new selection.
  for (int draw = 0; draw < 300; ++draw) {
    field.DrawRandomName();
    field.Input().Focus();
    ASSERT_EQ(field.Text(), "") << "draw " << draw;
    field.Input().Unfocus();
  }
}

// A player is never offered a name that the field cuts, nor one they could not type again, and
// the field shows each on one line.
TEST_F(AvatarPopupsTest, EveryNameTheGeneratorCanMakeFitsTheNameFieldWhole) {
  // The fonts are made current for the layout checks below. This library is a local of the test,
  // so the previous one is put back at the end rather than leaving a pointer to a destroyed
  // object.
  engine::FontLibrary* const previous = engine::FontLibrary::Current();
  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
  engine::FontLibrary::SetCurrent(&fonts);
  rename->Show(std::any(std::string()));
  AvatarNameField& field = rename->NameField();
  auto* shown = dynamic_cast<engine::Text*>(rename->Find("Panel/Name/NameField/Label"));
  ASSERT_NE(shown, nullptr);
  std::size_t longest = 0;
  for (const std::string& first : accounts::NameUtil::FirstName()) {
    for (const std::string& last : accounts::NameUtil::LastName()) {
      const std::string name = first + " " + last;
      longest = std::max(longest, name.size());
      field.SetText(name);
      ASSERT_EQ(field.Text(), name) << "offered";
      ASSERT_EQ(shown->GetText(), name);
      ASSERT_EQ(shown->Layout().LineCount, 1) << name;
      ASSERT_LE(shown->Layout().Size.x, shown->Size().x) << name;
      // The second pass clears the field and types the same name through the app's input, so that
      // the field's own rules for typed text are met as well.
      field.Input().Focus();
      field.Input().SetText("", true);
      app.GetInput().TextInput(name);
      ASSERT_EQ(field.Text(), name) << "typed";
      field.Input().Unfocus();
    }
  }
  // Equality ties the limit to the name lists in both directions: a longer first or last name
  // fails here, and so does a limit raised beyond the longest pair.
  EXPECT_EQ(longest, accounts::kPlayerNameLength);
  // The validator and the field stop a name at the same length.
  field.Input().Focus();
  field.Input().SetText("", true);
  // Five letters too many, each of a kind that a name may hold, so only the length can cut them.
  app.GetInput().TextInput(std::string(accounts::kPlayerNameLength + 5, 'a'));
  EXPECT_EQ(field.Text().size(), accounts::kPlayerNameLength);
  engine::FontLibrary::SetCurrent(previous);
}

TEST_F(AvatarPopupsTest, TheNameFieldTakesOnlyWhatANameMayHold) {
  // std::any keeps the exact type it is given, so the name is made a std::string first; a bare
  // literal would be stored as a const char*.
  rename->Show(std::any(std::string("Tom")));
  AvatarNameField& field = rename->NameField();
  field.Input().Focus();
  // The typed text joins the end of "Tom". The 7 and the @ are dropped, and the space and "Cat"
  // stay, which gives "Tom Cat".
  app.GetInput().TextInput(" 7C@at");
  EXPECT_EQ(field.Text(), "Tom Cat");
}

TEST_F(AvatarPopupsTest, StartReportsTheChosenAvatarAndAnUnknownIdChangesNothing) {
  selecting->Show();
  EXPECT_EQ(selecting->SelectedAvatarId(), 0);
  selecting->SelectAvatar(2);
  // The avatars made for the fixture have the ids 0 to 2, so 7 matches none and the choice of 2
  // stands.
  selecting->SelectAvatar(7);
  EXPECT_EQ(selecting->SelectedAvatarId(), 2);
  EXPECT_TRUE(selecting->Find("Panel/Avatars/Avatar2/Button/Selected")->IsActiveSelf());
  EXPECT_FALSE(selecting->Find("Panel/Avatars/Avatar0/Button/Selected")->IsActiveSelf());
  // Read before the click, which hides the popup, so the report is compared with what the player
  // saw.
  const std::string name = selecting->NameField().Text();
  Button(*selecting, "Panel/Start").OnClick.Invoke();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].AvatarId, 2);
  EXPECT_EQ(reported[0].Name, name);
  EXPECT_FALSE(selecting->IsShowed());
}

TEST_F(AvatarPopupsTest, RenameStartsFromTheGivenNameAndAppliesWithNoAvatar) {
  rename->Show(std::any(std::string("Sir Whiskers")));
  AvatarNameField& field = rename->NameField();
  EXPECT_EQ(field.Text(), "Sir Whiskers");
  // No random name is offered yet: an edit ending blank stays blank, and Apply does nothing.
  field.Input().Focus();
  field.Input().SetText("", true);
  field.Input().Unfocus();
  EXPECT_EQ(field.Text(), "");
  Button(*rename, "Panel/Apply").OnClick.Invoke();
  EXPECT_TRUE(reported.empty());
  field.Input().SetText("Lady Paws", true);
  Button(*rename, "Panel/Apply").OnClick.Invoke();
  ASSERT_EQ(reported.size(), 1u);
  // -1 tells the receiver that no avatar was chosen; 0 could not, being the id of a real avatar.
  EXPECT_EQ(reported[0].AvatarId, -1);
  EXPECT_EQ(reported[0].Name, "Lady Paws");
  EXPECT_FALSE(rename->IsShowed());
  // Cancel hides without a report.
  rename->Show(std::any(std::string("Lady Paws")));
  Button(*rename, "Panel/Cancel").OnClick.Invoke();
  EXPECT_FALSE(rename->IsShowed());
  // Still the one report from Apply above.
  EXPECT_EQ(reported.size(), 1u);
}

}  // namespace
}  // namespace app
