/*
 * Checks the UI controls by sending pointer, text and key input to a windowless app and reading
 * the controls' state and their change signals. Controls are children of one scene root, placed by
 * their centres in the same coordinates as the taps, so expected values follow from position and
 * size. Input takes effect in the call that sends it, and steps are run where something needs
 * time, such as a press animation or a glide. The last test clones a row of controls and checks
 * that copy and template do not share looks or layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/ui/anchor_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_input.h"
#include "engine/ui/toggle.h"

namespace engine {
namespace {

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    app.Scenes().AddLoaded("Ui");
    root = &app.Scenes().Find("Ui")->Root();
    SetClickSoundHook([this](const std::string& sound) { sounds.push_back(sound); });
  }
  // The hook is global and captures this fixture, so it has to be unset before the fixture is
  // gone.
  ~UiTest() override { SetClickSoundHook(nullptr); }
  Input& input() { return app.GetInput(); }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) app.Step();
  }
  template <class T, class... A>
  T& Add(glm::vec2 centre, glm::vec2 size, A&&... args) {
    // The node belongs to the scene, so the reference returned can be used for the rest of the
    // test.
    T& node = root->AddChild<T>(std::forward<A>(args)...);
    node.SetPosition(centre);
    node.SetSize(size);
    return node;
  }

  App app{{.Windowless = true}};
  Node* root = nullptr;
  std::vector<std::string> sounds;
};

TEST_F(UiTest, AButtonShowsItsLooksShrinksWhileHeldAndClicksOnRelease) {
  Button& button = Add<Button>({540, 960}, {300, 120}, "Play");
  Node& normal = button.AddChild("normal");
  Node& pressed = button.AddChild("pressed");
  Node& disabled = button.AddChild("disabled");
  button.Looks = {&normal, &pressed, &disabled};
  int clicks = 0;
  button.OnClick.Add(button, [&] { ++clicks; });
  Steps(1);
  EXPECT_TRUE(normal.IsActiveSelf());
  EXPECT_FALSE(pressed.IsActiveSelf());

  input().PointerDown({540, 960});
  // Ten steps give the press animation time to settle at kPressScale; the ten after the release
  // bring it back to exactly 1.
  Steps(10);
  EXPECT_TRUE(button.IsPressed());
  EXPECT_TRUE(pressed.IsActiveSelf());
  EXPECT_NEAR(button.Scale().x, Button::kPressScale, 1e-4);
  input().PointerUp({540, 960});
  Steps(10);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.Scale(), glm::vec2(1, 1));
  EXPECT_EQ(sounds, std::vector<std::string>{"click_1"});

  input().PointerDown({540, 960});  // released elsewhere: no click
  input().PointerUp({100, 100});
  button.SetEnabled(false);
  EXPECT_TRUE(disabled.IsActiveSelf());
  EXPECT_FALSE(normal.IsActiveSelf());
  // A disabled button ignores a tap and also Click from code, so the count stays at 1.
  input().Tap({540, 960});
  button.Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, TogglesFlipAndAGroupKeepsOneOn) {
  ToggleGroup tabs;
  Toggle& first = Add<Toggle>({200, 100}, {200, 100}, "TabShop", true);
  Toggle& second = Add<Toggle>({500, 100}, {200, 100}, "TabCamp");
  Toggle& sound = Add<Toggle>({800, 100}, {200, 100}, "Sound");
  Node& check = sound.AddChild("check");
  sound.OnLook = &check;
  first.SetGroup(&tabs);
  second.SetGroup(&tabs);
  std::vector<bool> changes;
  sound.OnChanged.Add(sound, [&](bool on) { changes.push_back(on); });
  Steps(1);
  EXPECT_FALSE(check.IsActiveSelf());

  input().Tap({800, 100});
  input().Tap({800, 100});
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  // Choosing second is what switches first off; nothing here sets first directly.
  input().Tap({500, 100});
  EXPECT_EQ(tabs.Selected(), &second);
  EXPECT_FALSE(first.IsOn());
  input().Tap({500, 100});  // the selected tab stays on
  EXPECT_TRUE(second.IsOn());
}

TEST_F(UiTest, ASliderFollowsTapsAndDragsAndPlacesItsFillAndHandle) {
  Slider& slider = Add<Slider>({540, 500}, {800, 40}, "Volume");
  Node& fill = slider.AddChild("fill");
  // With the pivot on its left edge, the fill grows to the right as its width is set.
  fill.SetPivot({0, 0.5f});
  fill.SetSize({0, 40});
  Node& handle = slider.AddChild("handle");
  slider.Fill = &fill;
  slider.Handle = &handle;
  std::vector<float> values;
  slider.OnChanged.Add(slider, [&](float v) { values.push_back(v); });

  input().Tap({740, 500});  // three quarters along
  // The slider spans x from 140 to 940, so the tap at 740 gives 600 / 800. The fill begins at the
  // left edge, 400 left of the centre, and the handle sits at 740 - 540 = 200.
  EXPECT_NEAR(slider.Value(), 0.75f, 1e-5);
  EXPECT_NEAR(fill.Size().x, 600, 1e-3);
  EXPECT_NEAR(fill.Position().x, -400, 1e-3);
  EXPECT_NEAR(handle.Position().x, 200, 1e-3);
  input().Swipe({740, 500}, {0, 500});  // dragged past the left end
  EXPECT_EQ(slider.Value(), 0);

  slider.SetRange(0, 10);
  slider.WholeNumbers = true;
  // The value is rounded before it is stored, and listeners hear the rounded 6, even though it was
  // set from code.
  slider.SetValue(6.4f);
  EXPECT_EQ(slider.Value(), 6);
  EXPECT_NEAR(values.back(), 6, 1e-6);
}

TEST_F(UiTest, AScrollViewDragsGlidesAndStopsAtItsEdges) {
  ScrollView& view = Add<ScrollView>({540, 960}, {800, 1000}, "List");
  view.Content().SetSize({800, 3000});
  // Normalized y is 1 at the top and 0 at the bottom. Content of 3000 in a view of 1000 has 2000
  // to travel, so its position runs from -500 to -2500.
  view.SetNormalizedPosition({0, 1});
  EXPECT_EQ(glm::vec2(view.Content().Position()), glm::vec2(-400, -500));

  input().Swipe({540, 1200}, {540, 900}, 6);  // drags the content up by 300
  EXPECT_NEAR(view.Content().Position().y, -800, 1e-3);
  // 300 of the 2000 units have gone by: 1 - 0.15.
  EXPECT_NEAR(view.NormalizedPosition().y, 0.85f, 1e-4);

  // A quick flick glides on and slows to a stop, never past the end.
  input().PointerDown({540, 1400});
  for (int i = 1; i <= 4; ++i) {
    input().PointerMove({540, 1400.0f - 150 * i});
    // A step after each move lets time pass during the drag, so that the release has a speed for
    // the glide to start from.
    Steps(1);
  }
  input().PointerUp({540, 800});
  const float released = view.Content().Position().y;
  Steps(5);
  EXPECT_LT(view.Content().Position().y, released);
  // Ten seconds are ample for the glide to run out. It must rest on the edge exactly, hence the
  // comparisons without a tolerance.
  Steps(600);
  EXPECT_EQ(view.Velocity(), glm::vec2(0, 0));
  EXPECT_EQ(view.NormalizedPosition().y, 0);
  EXPECT_EQ(view.Content().Position().y, -2500);
}

TEST_F(UiTest, ATextFieldTakesFilteredTypingUntilSubmittedOrLeft) {
  TextInput& field = Add<TextInput>({540, 300}, {600, 100}, "Name");
  field.CharacterLimit = 5;
  std::vector<std::string> submitted;
  field.OnSubmit.Add(field, [&](const std::string& text) { submitted.push_back(text); });
  Steps(1);
  input().TextInput("ignored");
  EXPECT_EQ(field.Text(), "");

  input().Tap({540, 300});
  EXPECT_TRUE(field.IsFocused());
  input().TextInput(
      "K\xC3\xA4t\x01"
      "ze!!");  // a control character never gets in
  // The limit counts characters, not bytes: these five take six bytes. Both exclamation marks are
  // refused, and the control character has not used up a place.
  EXPECT_EQ(field.Text(), "K\xC3\xA4tze");
  // Moves the caret in front of the e, so that Backspace takes the z.
  input().KeyDown({Key::Left});
  input().KeyDown({Key::Backspace});
  EXPECT_EQ(field.Text(), "K\xC3\xA4te");
  input().KeyDown({Key::Home});
  input().KeyDown({Key::Delete});
  EXPECT_EQ(field.Text(), "\xC3\xA4te");
  EXPECT_EQ(field.Caret(), 0u);
  input().KeyDown({Key::Enter});
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(submitted, std::vector<std::string>{"\xC3\xA4te"});

  field.Content = TextInput::ContentType::Integer;
  // SetText filters as well: the letter and the second minus are dropped, and a minus at the front
  // stays.
  field.SetText("-12a3-4");
  EXPECT_EQ(field.Text(), "-1234");
  input().Tap({540, 300});
  input().Tap({100, 1800});  // a tap elsewhere lets go
  EXPECT_FALSE(field.IsFocused());
}

TEST_F(UiTest, AValidatorDecidesEveryTypedCharacterAndPlacesIt) {
  TextInput& field = Add<TextInput>({540, 300}, {600, 100}, "Name");
  std::vector<std::u16string> asked;
  // Takes letters only, each put at the front; the caret goes to the end.
  field.Validator = [&](std::u16string& text, int& caret, char16_t typed) -> char16_t {
    // The text arrives as it was before the typed character. The validator inserts the character
    // itself and moves the caret; returning 0 refuses it.
    asked.push_back(text);
    if (typed == u'1') return 0;
    text.insert(text.begin(), typed);
    caret = static_cast<int>(text.size());
    return typed;
  };
  field.SetText("\xC3\xA4");  // given text is not asked
  EXPECT_TRUE(asked.empty());
  Steps(1);
  input().Tap({540, 300});
  // The literal is split because c is a hex digit and would be read as part of the escape before
  // it. The emoji takes two UTF-16 units, more than the one char16_t a validator is given, and
  // does not get into the text.
  input().TextInput(
      "b1\xF0\x9F\x98\x80"
      "c");  // a digit refused, an emoji never asked
  EXPECT_EQ(field.Text(), "cb\xC3\xA4");
  EXPECT_EQ(field.Caret(), 3u);
  // The b is asked about with the given text, the 1 with b in front of it, and the c with the same
  // again, because the refused digit changed nothing. With c inserted the text has three
  // characters, hence the caret at 3.
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"\u00E4", u"b\u00E4", u"b\u00E4"}));
}

TEST_F(UiTest, ADropdownOpensAListPicksAnOptionAndClosesOnATapBeside) {
  Dropdown& language = Add<Dropdown>({540, 400}, {400, 100}, "Language");
  language.SetOptions({"English", "Deutsch", "Nederlands"});
  std::vector<std::string> labels;
  language.DecorateItem = [&](Button&, const std::string& option, int) {
    labels.push_back(option);
  };
  std::vector<int> picked;
  language.OnChanged.Add(language, [&](int index) { picked.push_back(index); });
  EXPECT_EQ(language.Caption(), "English");

  input().Tap({540, 400});
  ASSERT_TRUE(language.IsOpen());
  // DecorateItem ran once for each option as the list opened.
  EXPECT_EQ(labels.size(), 3u);
  // The control is 100 high and centred at 400, so it ends at 450. The first item covers 450 to
  // 550 and the second 550 to 650, with its middle at 600.
  input().Tap({540, 400 + 50 + 100 + 50});  // the second item, just below the first
  EXPECT_EQ(picked, std::vector<int>{1});
  EXPECT_EQ(language.Caption(), "Deutsch");
  EXPECT_FALSE(language.IsOpen());
  Steps(1);

  input().Tap({540, 400});
  input().Tap({900, 1500});
  EXPECT_FALSE(language.IsOpen());
  Steps(1);
  input().Tap({540, 400});
  input().KeyDown({Key::Back});
  EXPECT_FALSE(language.IsOpen());
  // Neither the tap beside the list nor the Back key counts as a choice.
  EXPECT_EQ(picked.size(), 1u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(UiTest, ClonedControlsHaveLooksAndAnchorsOfTheirOwn) {
  // A row template: a button with its looks, a toggle and a slider, anchored in a panel.
  AnchorLayout& row = root->AddChild<AnchorLayout>("Row");
  row.SetSize({1000, 200});
  Button& buy = row.AddChild<Button>("Buy");
  buy.SetSize({200, 100});
  Node& normal = buy.AddChild("normal");
  Node& grey = buy.AddChild("grey");
  buy.Looks = {&normal, nullptr, &grey};
  // Both anchors lie in the middle of the right edge, which keeps the button's centre 120 to the
  // left of it. Positions count from the row's centre, so a width of 1000 gives 500 - 120.
  row.SetAnchor(buy, {.Min = {1, 0.5f}, .Max = {1, 0.5f}, .Offset = {-120, 0}});
  Toggle& favourite = row.AddChild<Toggle>("Favourite", true);
  Node& star = favourite.AddChild("star");
  favourite.OnLook = &star;
  Slider& amount = row.AddChild<Slider>("Amount", 0, 10);
  Node& fill = amount.AddChild("fill");
  amount.Fill = &fill;
  amount.SetValue(4);

  auto& copy = static_cast<AnchorLayout&>(root->Adopt(row.Clone()));
  auto* copyBuy = static_cast<Button*>(copy.FindChild("Buy"));
  ASSERT_TRUE(copyBuy);
  // The links must lead to the copy's own children. If they still led to the template's, disabling
  // the copied button would change the look of the original.
  EXPECT_EQ(copyBuy->Looks.Normal.Get(), copyBuy->FindChild("normal"));
  EXPECT_EQ(copyBuy->Looks.Disabled.Get(), copyBuy->FindChild("grey"));
  EXPECT_EQ(static_cast<Toggle*>(copy.FindChild("Favourite"))->OnLook.Get(),
            copy.Find("Favourite/star"));
  EXPECT_EQ(static_cast<Slider*>(copy.FindChild("Amount"))->Fill.Get(), copy.Find("Amount/fill"));
  EXPECT_EQ(static_cast<Slider*>(copy.FindChild("Amount"))->Value(), 4);

  // At a width of 600 the right edge is 300 from the centre. The template keeps its own width, so
  // its button must stay at 380.
  copy.SetSize({600, 200});
  copy.Layout();
  EXPECT_EQ(copyBuy->Position().x, 300 - 120);  // anchored to the copy's right edge
  EXPECT_EQ(buy.Position().x, 500 - 120);
  Steps(1);  // both show their looks
  copyBuy->SetEnabled(false);
  EXPECT_TRUE(copyBuy->FindChild("grey")->IsActiveSelf());
  EXPECT_FALSE(grey.IsActiveSelf());
}

}  // namespace
}  // namespace engine
