// The overlay, the mentor and the tutorial popups: lifting elements above the dim and putting
// them back, taps near the paw, the mentor's placements, and what the popups show.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/widgets/widgets.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "level_ui/game_hud_popup.h"
#include "map/world/switcher_view.h"
#include "tutorial/tutorial_popups.h"
#include "tutorial_fixture.h"

namespace tutorial {
namespace {

using core::TutorialHighlightType;
using testing::TutorialWorld;

/// A popup that only tells whether it is shown.
class Placeholder : public core::AbstractPopupBase {
 public:
  // The node name ends in the type's number, so placeholders made for different popup types have
  // different names in the tree.
  Placeholder(core::PopupManager& popups, core::PopupType type)
      : AbstractPopupBase("Placeholder" + std::to_string(static_cast<int>(type)), popups),
        _type(type) {
    SetPanel(AddChild<engine::Node>("Panel"));
  }
  core::PopupType Type() const override { return _type; }

 private:
  core::PopupType _type;
};

// Starts every test below with the overlay initialised and shown, and with three plain nodes on
// the same root that can be registered as highlight targets. The base constructor has already
// added the screen and stepped one frame, so `Init` and `Show` run on a screen that is in its
// scene.
class TutorialScreenTest : public TutorialWorld {
 protected:
  TutorialScreenTest() {
    screen->Init();
    screen->Show();
    holder = &PopupRoot().AddChild<engine::Node>("Holder");
    for (const char* name : {"First", "Second", "Third"}) {
      auto& node = holder->AddChild<engine::Node>(name);
      // The count already includes the node just added, so First stands at x 10, Second at 20 and
      // Third at 30, with sibling indexes 0, 1 and 2. The put-back checks rely on these numbers.
      node.SetPosition(glm::vec2(10.0f * holder->ChildCount(), 5));
      items[name] = &node;
    }
  }
  // Throws for an unknown name, so a test that adds a node of its own must enter it in `items`
  // before passing its name to `Register`.
  engine::Node& Item(const std::string& name) const { return *items.at(name); }
  // Enters one highlight kind with the named nodes, in the given order. Calls add up across kinds,
  // while a second call with the same kind replaces that kind's nodes.
  void Register(TutorialHighlightType type, std::vector<const char*> names) {
    core::TutorialItem item{.HighlightType = type};
    for (const char* name : names) item.Items.push_back(&Item(name));
    screen->SetTutorialHighlightItems({item});
  }

  engine::Node& PopupRoot() const { return *screen->Parent(); }

  engine::Node* holder = nullptr;
  // Plain pointers to nodes that the scene tree owns. Once a test destroys a node, its entry here
  // must not be used again.
  std::map<std::string, engine::Node*> items;
};

// Covers the kind whose elements keep their own rotation and scale through a lift. First is left
// unregistered so that the lifted nodes have a sibling that never moves.
TEST_F(TutorialScreenTest, ALiftedElementRisesAboveTheDimAndComesBackWhereItWas) {
  Register(TutorialHighlightType::Camp, {"Second", "Third"});
  Item("Second").SetRotation(30);
  Item("Second").SetScale(2.0f);
  // Taken after the rotation and scale are set and before the lift, because the element must stay
  // at the same spot on the screen although its parent changes.
  const glm::vec3 world = Item("Second").WorldPosition();
  screen->SetBackgroundMode(TutorialBackgroundMode::Black);
  screen->Highlight(TutorialHighlightType::Camp, true, true);
  screen->Highlight(TutorialHighlightType::Camp, true, true);
  EXPECT_EQ(Item("Second").Parent(), &screen->Background());
  EXPECT_EQ(Item("Second").WorldPosition(), world);
  EXPECT_EQ(screen->CurrentlyHighlightedItems().size(), 2u) << "lifted once however often asked";
  EXPECT_TRUE(screen->Glowing().Glow().IsActiveSelf());
  EXPECT_TRUE(screen->Background().Pointer().IsActiveSelf());

  screen->HideOverlay();
  EXPECT_EQ(Item("Second").Parent(), holder);
  // First was never lifted and still holds index 0, so Second and Third have to return as 1 and 2.
  // Putting them back at the end in the wrong order would swap these two.
  EXPECT_EQ(Item("Second").SiblingIndex(), 1);
  EXPECT_EQ(Item("Third").SiblingIndex(), 2);
  // This is the position within the holder, as the fixture set it, and not a world position
  // carried over from the background.
  EXPECT_EQ(Item("Second").Position(), glm::vec3(20, 5, 0));
  EXPECT_FLOAT_EQ(Item("Second").Rotation(), 30);
  EXPECT_EQ(Item("Second").Scale(), glm::vec2(2.0f));
  EXPECT_FALSE(screen->Background().Pointer().IsActiveSelf());
  EXPECT_FALSE(screen->IsShowed());
}

TEST_F(TutorialScreenTest, ATabSwitchedOnWhileLiftedShowsItsOnLookWhenPutBack) {
  // As the map HUD builds a tab: the looks are siblings of the switch, lifted after it.
  auto& on = holder->AddChild<engine::Node>("CampTabOn");
  // The looks are added before the switch, yet the item below lists the switch first. The order of
  // lifting therefore differs from the order among the siblings, and the put-back has to cope with
  // that.
  auto& off = holder->AddChild<engine::Node>("CampTabOff");
  auto& locked = holder->AddChild<engine::Node>("CampTabLocked");
  auto& tab = holder->AddChild<map::SwitcherView>("CampTab", &on, &off, &locked);
  tab.SetSize({200, 100});
  screen->SetTutorialHighlightItems(
      {{.HighlightType = TutorialHighlightType::Camp, .Items = {&tab, &on, &off, &locked}}});
  screen->Highlight(TutorialHighlightType::Camp, true, false);
  ASSERT_EQ(tab.Parent(), &screen->Background());

  tab.SetIsOn(true);  // the map HUD switches the tab the lesson's tap opened
  // Putting back may restore the place only. The switch changed which look is active while all
  // four nodes were lifted, and that change has to survive.
  screen->HideOverlay();
  EXPECT_EQ(tab.Parent(), holder);
  EXPECT_TRUE(tab.IsOn());
  EXPECT_TRUE(on.IsActiveSelf()) << "the tab the lesson opened reads as the open one";
  EXPECT_FALSE(off.IsActiveSelf());
  EXPECT_FALSE(locked.IsActiveSelf());
}

// The counterpart of the Camp case: an element of this kind goes in with 45 degrees and scale 3
// and comes back with 0 and 1, so a rotation or scale set before the lift is lost.
TEST_F(TutorialScreenTest, OtherLiftsComeBackUnrotatedAtUnitScale) {
  Register(TutorialHighlightType::MissionFirstGoal, {"First"});
  Item("First").SetRotation(45);
  Item("First").SetScale(3.0f);
  Item("First").AddChild<engine::Node>("Goal0");
  Item("First").AddChild<engine::Node>("Goal1");
  screen->HighlightMissionGoal(1);
  EXPECT_EQ(screen->Glowing().Glow().Parent(), &screen->Background())
      << "a UI glow lies on the dim background";
  screen->HideOverlay();
  EXPECT_FLOAT_EQ(Item("First").Rotation(), 0);
  EXPECT_EQ(Item("First").Scale(), glm::vec2(1.0f));
}

TEST_F(TutorialScreenTest, AnEmptyBubbleChangesNothingAndANewOnePutsThePreviousLiftBack) {
  Register(TutorialHighlightType::Camp, {"First"});
  screen->Highlight(TutorialHighlightType::Camp, false, false);
  // An empty text and no text at all both count as no message: the flag stays false and the
  // earlier lift stays in place.
  screen->ShowBubble(std::string());
  screen->ShowBubble(std::nullopt);
  EXPECT_FALSE(screen->IsShowingBubble);
  EXPECT_EQ(Item("First").Parent(), &screen->Background());
  // A real message first puts back whatever is lifted. Code that wants both a message and a lit
  // element must therefore call `ShowBubble` first and `Highlight` after it, as the placement
  // tests further down do.
  screen->ShowBubble(std::string("Hello"));
  EXPECT_TRUE(screen->IsShowingBubble);
  EXPECT_EQ(Item("First").Parent(), holder);
  EXPECT_EQ(screen->Mentor().Bubble().BubbleText().GetText(), "Hello");
}

TEST_F(TutorialScreenTest, ARegisteredKindIsReplacedInPlace) {
  Register(TutorialHighlightType::Camp, {"First"});
  Register(TutorialHighlightType::Shop, {"Second"});
  // The third registration meets an existing Camp entry, so the list stays at two and Camp keeps
  // index 0, now holding Third instead of First.
  Register(TutorialHighlightType::Camp, {"Third"});
  ASSERT_EQ(screen->HighlightItems().size(), 2u);
  EXPECT_EQ(screen->HighlightItems()[0].HighlightType, TutorialHighlightType::Camp);
  EXPECT_EQ(screen->HighlightItems()[0].Items.front().Get(), &Item("Third"));
  screen->Highlight(TutorialHighlightType::Map, true, true);
  EXPECT_TRUE(screen->CurrentlyHighlightedItems().empty()) << "a kind without entry lifts nothing";
}

TEST_F(TutorialScreenTest, CopiesRunTheRealButtonOnlyWhenAskedAndGoAway) {
  auto& real =
      core::widgets::AddButton(*holder, "Real", core::widgets::ButtonColor::Green, "", {100, 100});
  int presses = 0;
  // The handler refers to a local counter while `listener` belongs to the fixture, so the button
  // must not be clicked once the test body has ended.
  real.OnClick.Add(listener, [&] { ++presses; });
  core::TutorialItem item{.HighlightType = TutorialHighlightType::QuestButton, .Items = {&real}};
  screen->SetTutorialHighlightItems({item});
  // The same button goes in under a second kind. As the kinds differ, this adds an entry and
  // leaves the first one alone, which gives both halves of the test one common source.
  item.HighlightType = TutorialHighlightType::DailyQuest;
  screen->SetTutorialHighlightItems({item});
  screen->SetBackgroundMode(TutorialBackgroundMode::Transparent);

  screen->HighlightDuplicate(TutorialHighlightType::QuestButton, true, true, true);
  ASSERT_EQ(screen->CurrentlyDuplicatedItems().size(), 1u);
  // The copy must itself be a button: the cast to a reference throws otherwise and fails the test.
  // Clicking the copy has to run the handler that was added to the source.
  dynamic_cast<engine::Button&>(*screen->CurrentlyDuplicatedItems()[0].Get()).Click();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(real.Parent(), holder) << "the source stays where it is";

  EXPECT_TRUE(screen->Glowing().Glow().IsActiveSelf());
  screen->HideOverlay();
  EXPECT_TRUE(screen->CurrentlyDuplicatedItems().empty());
  EXPECT_FALSE(screen->Glowing().Glow().IsActiveSelf()) << "the glow goes with the copy it was on";
  // Hiding emptied the list of copies, so index 0 is now the new copy, made with every option off.
  // The counter must stay at 1 after its click.
  screen->HighlightDuplicate(TutorialHighlightType::DailyQuest, false, false, false);
  dynamic_cast<engine::Button&>(*screen->CurrentlyDuplicatedItems()[0].Get()).Click();
  EXPECT_EQ(presses, 1) << "a copy without behaviour is inert";
}

TEST_F(TutorialScreenTest, ATapCountsOnTheGoalWithinFiftyUnitsOfThePaw) {
  std::vector<bool> taps;
  // Reports each counted tap, with true for one on the goal. A miss is reported as false and not
  // dropped, so the vector shows both how many taps came through and how each was judged.
  screen->PointerClicked.Add(listener, [&](bool onGoal) { taps.push_back(onGoal); });
  Register(TutorialHighlightType::Camp, {"First"});
  screen->SetBackgroundMode(TutorialBackgroundMode::Black);
  screen->Highlight(TutorialHighlightType::Camp, true, false);
  // Read after the highlight, which is what brings the paw to the element. An earlier reading
  // would give the wrong centre for the distances below.
  const glm::vec2 paw = glm::vec2(screen->Background().Pointer().WorldPosition());
  screen->Background().HandleTap(paw + glm::vec2(50, 0));
  EXPECT_TRUE(taps.empty()) << "pointer taps are off";
  screen->SetPointerRaycastActive(true);
  // The offset (30, 40) is exactly 50 long, since 900 + 1600 = 2500, so the limit itself still
  // counts as a hit. The next tap, 51 away, is just outside.
  screen->Background().HandleTap(paw + glm::vec2(30, 40));
  screen->Background().HandleTap(paw + glm::vec2(0, 51));
  EXPECT_EQ(taps, (std::vector<bool>{true, false}));
}

// Glow and paw can be attached to a node that the overlay does not own. When that node is
// destroyed the overlay must still be able to clear itself and offer a usable glow and paw
// afterwards.
TEST_F(TutorialScreenTest, AGlowAndAPawOnAMapObjectThatGoesWithItsPageAreMadeAnew) {
  engine::Node& building = Item("Third");
  screen->Glowing().SetVFXGlowing(&building, false);
  screen->Background().SetPointerToObject(&building, "Map");
  building.Destroy();
  Frames(1);
  screen->Clear();  // puts glow and paw back: both are made anew, hidden
  // Glow and paw are asked for anew on each line, because a reference taken before the building
  // was destroyed would point at a dead node.
  EXPECT_FALSE(screen->Glowing().Glow().IsActiveSelf());
  EXPECT_FALSE(screen->Background().Pointer().IsActiveSelf());
  EXPECT_EQ(screen->Background().Pointer().Parent(), screen);
}

TEST_F(TutorialScreenTest, AGlowOnAMapObjectStandsWhereTheMapShowsItAndFollowsItsScroll) {
  // The map lives in a scene of its own with its own camera, so a world position there has to pass
  // through that camera to become a place on the overlay.
  engine::Node& map = app.Scenes().AddLoaded("Map").Root();
  auto& camera = map.AddChild<engine::Camera>("MapCamera");
  camera.MakeScreenCamera();
  // A camera off the screen's own place: the map's world is not the overlay's.
  camera.SetPosition(camera.Position() + glm::vec3(0, 300, 0));
  auto& content = map.AddChild<engine::Node>("Content");
  auto& building = content.AddChild<engine::Node>("Building");
  building.SetPosition(glm::vec2(240, 760));
  Frames(1);
  // The overlay gets the camera before the glow is set on the building, because the first check
  // follows with no frame in between: the glow must be converted and placed within the call
  // itself.
  screen->SetMapCamera(&camera);
  screen->Glowing().SetVFXGlowing(&building, true);
  // Computes the expected place afresh on each call, since the building moves with its parent. The
  // scroll by -400 takes it from y 760 to y 360 in the map.
  auto shownAt = [&] { return camera.WorldToScreen(glm::vec2(building.WorldPosition())); };
  const engine::Image& glow = screen->Glowing().Glow();
  EXPECT_EQ(glow.Parent(), &screen->Background());
  EXPECT_EQ(glm::vec2(glow.WorldPosition()), shownAt());

  // The map scrolls onto the building: the glow goes with it.
  content.SetPosition(glm::vec2(0, -400));
  // Following happens as frames are stepped, not at the moment the content moves, so one frame has
  // to pass before the glow can be compared again.
  Frames(1);
  EXPECT_EQ(glm::vec2(glow.WorldPosition()), shownAt());

  // A glow on an element of the overlay's own screens stays where it was put.
  screen->Glowing().SetVFXGlowing(&Item("First"), true);
  // Recorded once the glow has moved to First. Scrolling the map back afterwards shows that the
  // glow no longer follows the building: a leftover link would drag it along.
  const glm::vec3 onItem = glow.WorldPosition();
  content.SetPosition(glm::vec2(0, 0));
  Frames(1);
  EXPECT_EQ(glow.WorldPosition(), onItem);
}

// --- the mentor ---------------------------------------------------------------------------------

TEST_F(TutorialScreenTest, TheMentorKeepsHisPlaceUntilAskedForAnotherOrCleared) {
  // The mentor remembers his last vertical state and speaker, and a request for the same one does
  // nothing. The test moves nodes by hand to tell a skipped placement from a repeated one.
  MentorHolder& mentor = screen->Mentor();
  const glm::vec3 start = mentor.Panel().Position();
  mentor.SetVerticalMentorState(VerticalMentorState::Bottom, true);
  EXPECT_EQ(mentor.Panel().Position(), start) << "Init remembered Bottom without moving";
  // No frame is stepped before the next check, so with true the panel has to be at its new place
  // as soon as the call returns.
  mentor.SetVerticalMentorState(VerticalMentorState::Top, true);
  EXPECT_NE(mentor.Panel().Position(), start);
  mentor.SetMentorSpeekerState(MentorSpeekerState::ThiefLeft);
  const glm::vec3 thief = mentor.Portrait().Parent()->Position();
  // Moves the portrait's parent away by hand. If the repeated request placed the speaker again,
  // the node would leave the origin and the next check would fail.
  mentor.Portrait().Parent()->SetPosition(glm::vec2(0, 0));
  mentor.SetMentorSpeekerState(MentorSpeekerState::ThiefLeft);
  EXPECT_EQ(mentor.Portrait().Parent()->Position(), glm::vec3(0))
      << "the same speaker moves nothing";
  EXPECT_TRUE(mentor.Bubble().Tale(level::Direction::Left)->IsActiveSelf());
  EXPECT_FALSE(mentor.Bubble().Tale(level::Direction::Up)->IsActiveSelf());
  // Forgets both remembered states, so the same speaker counts as a change again and the node
  // displaced by hand returns to its proper place.
  mentor.Clear();
  EXPECT_FALSE(mentor.CurrentSpeekerState().has_value());
  EXPECT_FALSE(mentor.CurrentVerticalState().has_value());
  mentor.SetMentorSpeekerState(MentorSpeekerState::ThiefLeft);
  EXPECT_EQ(mentor.Portrait().Parent()->Position(), thief) << "after a clear it is placed again";
}

TEST_F(TutorialScreenTest, AHideSoonAfterAShowIsOverriddenWhenTheShowComes) {
  MentorHolder& mentor = screen->Mentor();
  mentor.Show();
  // At 60 frames a second this is 6 frames, and the longer waits are 18. The first hide, 6 frames
  // after the show, loses to it; the second, 24 frames after the show, takes effect.
  Seconds(0.1);
  mentor.Hide();
  Seconds(0.3);
  EXPECT_FLOAT_EQ(mentor.Panel().Scale().x, 1.0f);
  mentor.Hide();
  Seconds(0.3);
  // A hidden mentor is recognised by a panel scale of zero, a shown one by a scale of one.
  EXPECT_FLOAT_EQ(mentor.Panel().Scale().x, 0.0f);
}

TEST_F(TutorialScreenTest, TheBubbleGrowsWithItsTextButNeverWidens) {
  SpeechBubble& bubble = screen->Mentor().Bubble();
  bubble.SetText("Short.");
  const glm::vec2 one = bubble.Background().Size();
  // The 400 letters form one word with no place to break, the hardest case for a fixed width. The
  // ordinary words after it add normal wrapping, and only the height may grow.
  bubble.SetText(std::string(400, 'w') + " and a few more words to wrap onto further lines");
  const glm::vec2 many = bubble.Background().Size();
  EXPECT_FLOAT_EQ(many.x, one.x);
  EXPECT_GT(many.y, one.y);
}

// --- the popups ---------------------------------------------------------------------------------

TEST_F(TutorialScreenTest, TheUnitPopupShowsTheClassOfTheColourAndRefusesOtherArguments) {
  auto& popup = PopupRoot().AddChild<UnitUnlockedPopup>(popups, nullptr);
  Frames(1);
  // The names are set after the popup exists, so it has to look them up when a colour is filled in
  // and not when it is built.
  texts.Set("characterTypeRange", "Ranged");
  texts.Set("characterTypeMelee", "Melee");
  popup.FillUnitColor(level::ColorType::Color4);
  EXPECT_EQ(popup.TypeText().GetText(), "Ranged");
  popup.FillUnitColor(level::ColorType::Color6);
  EXPECT_EQ(popup.TypeText().GetText(), "Melee");
  EXPECT_THROW(popup.FillUnitColor(level::ColorType::None), std::out_of_range);
  // An int is not the argument type this popup expects. The failed cast is not swallowed on the
  // way and reaches the caller of the manager, unlike with the reward popup below, which accepts
  // foreign arguments.
  EXPECT_THROW(popups.ShowPopupByTypeAndArgs(core::PopupType::UnitUnlocked, 3), std::bad_any_cast);
}

TEST_F(TutorialScreenTest, TheRewardPopupShowsOnlyWhatItIsGivenAndCallsBackOnce) {
  auto& popup = PopupRoot().AddChild<MentorRewardPopup>(popups);
  Frames(1);
  int closed = 0;
  // The title is given as a text key, which the fixture maps to "Got it". The fields left out must
  // hide their parts of the popup.
  popups.ShowPopupByTypeAndArgs(core::PopupType::MentorReward,
                                MentorRewardPopupArgs{.TitleKey = std::string("lineTaptoClose"),
                                                      .OnPopupClosed = [&] { ++closed; }});
  EXPECT_TRUE(popup.TitleText().IsActiveSelf());
  EXPECT_EQ(popup.TitleText().GetText(), "Got it");
  EXPECT_FALSE(popup.RewardImage().IsActiveSelf());
  EXPECT_FALSE(popup.MentorBubble().IsActiveSelf());
  EXPECT_FALSE(popup.MessageText().IsActiveSelf());
  popup.Hide();
  // Showing with foreign arguments does not throw, but it must drop the callback of the previous
  // showing. Were it kept, the second hide would raise the counter to 2.
  popups.ShowPopupByTypeAndArgs(core::PopupType::MentorReward, 7);
  popup.Hide();
  EXPECT_EQ(closed, 1) << "foreign arguments keep nothing to call";

  // The mentor's line leaves the screen with the popup.
  popups.ShowPopupByTypeAndArgs(
      core::PopupType::MentorReward,
      MentorRewardPopupArgs{.MentorTextKey = std::string("lineTaptoContinue")});
  // Checks activity through the whole chain of parents, because what matters is whether the line
  // can be seen: it must vanish with its popup, whatever its own flag says.
  EXPECT_TRUE(popup.MentorBubble().IsActiveInHierarchy());
  popup.Hide();
  EXPECT_FALSE(popup.MentorBubble().IsActiveInHierarchy());
}

// The buff's lesson opens this popup over a level: the mentor and his line stand under the HUD's
// avatar row (its colour bomb and counters), which they would otherwise cover.
TEST_F(TutorialScreenTest, TheRewardPopupsMentorStandsUnderTheLevelHudsAvatarRow) {
  auto& hud = PopupRoot().AddChild<level_ui::GameHUDPopup>(popups, bus);
  auto& popup = PopupRoot().AddChild<MentorRewardPopup>(popups);
  Frames(1);
  popups.ShowPopupByType(core::PopupType::GameHUD);
  popups.ShowPopupByTypeAndArgs(
      core::PopupType::MentorReward,
      MentorRewardPopupArgs{.MentorTextKey = std::string("lineTaptoContinue")});
  Frames(1);
  const auto rect = [](const engine::Node& node) {
    const engine::Rect local = node.LocalRect();
    const glm::vec2 a = node.LocalToWorld(local.Min);
    const glm::vec2 b = node.LocalToWorld(local.Max());
    return engine::Rect{glm::min(a, b), glm::abs(b - a)};
  };
  const engine::Node* avatar = hud.Find("Panel/Avatar");
  ASSERT_NE(avatar, nullptr);
  // Screen y grows downwards, so the bottom of the row is its largest y, and a part stands under
  // the row when its smallest y is no less than that.
  const float rowBottom = rect(*avatar).Max().y;
  for (const char* part : {"Mentor", "Bubble"}) {
    const engine::Node* shown = popup.MentorBubble().FindChild(part);
    ASSERT_NE(shown, nullptr) << part;
    EXPECT_GE(rect(*shown).Min.y, rowBottom) << part;
  }
  popup.Hide();
}

// A long message low on the screen keeps its OK button above the screen's bottom edge, and a
// message high on the screen stands off the element that it lights for the player to tap, in
// any order of the requests. Both were once cut or covered (the Arena's first lessons).
TEST_F(TutorialScreenTest, TheBubbleAndItsOkButtonStandWholeOnTheScreenAndOffWhatTheyLight) {
  const std::string longText(260, 'w');
  const auto settle = [&] {
    Frames(40);  // the panel's move to its place
  };
  // The origin is the centre of the screen, so the bottom edge is half the reference height and
  // the top edge is minus that half.
  const float screenBottom = engine::kReferenceSize.y / 2;
  screen->SetVerticalMentorState(VerticalMentorState::BottomClear, false);
  screen->SetMentorSpeekerState(MentorSpeekerState::GeneralBottomLeft);
  screen->ShowBubble(longText);
  screen->EnableOkButton(true);
  settle();
  EXPECT_LE(testing::ScreenRect(screen->OkButton()).Max().y, screenBottom);
  EXPECT_LE(testing::ScreenRect(screen->Mentor().Bubble()).Max().y, screenBottom);

  // A short message on the same place needs no lift: the mentor stands where it is told.
  screen->ShowBubble("Short.");
  screen->EnableOkButton(true);
  settle();
  const float shortBottom = testing::ScreenRect(screen->OkButton()).Max().y;
  EXPECT_LE(shortBottom, screenBottom);
  EXPECT_FLOAT_EQ(screen->Mentor().Shift(), 0);

  // The lit element stands where the bubble at the top would be.
  auto& button = holder->AddChild<engine::Node>("Button");
  button.SetSize({300, 100});
  button.SetPivot({0.5f, 0.5f});
  // With the pivot in the middle, the button covers x 0 to 300 and y -450 to -350 within the
  // holder.
  button.SetPosition(glm::vec2(150, -400));
  items["Button"] = &button;
  Register(TutorialHighlightType::Camp, {"Button"});
  screen->SetVerticalMentorState(VerticalMentorState::Top, false);
  screen->SetMentorSpeekerState(MentorSpeekerState::GeneralTopLeft);
  screen->ShowBubble("Tap here to choose your captain.");
  screen->SetBackgroundMode(TutorialBackgroundMode::Black);
  // Comes after the message because a new message would put the button back. The bubble is already
  // placed by now, so it has to move off the button as a result of this call.
  screen->Highlight(TutorialHighlightType::Camp, true, false);
  screen->EnableOkButton(false);
  settle();
  EXPECT_FALSE(testing::Overlap(testing::ScreenRect(screen->Mentor().Bubble()),
                                testing::ScreenRect(button)));
  // Avoiding the button must not push the bubble over the top edge of the screen.
  EXPECT_GE(testing::ScreenRect(screen->Mentor().Bubble()).Min.y, -engine::kReferenceSize.y / 2);

  // Over the slot machine its first lesson's message and its OK stand above the machine, whose body
  // (its title and lights at its top) begins 480 above the screen's centre.
  screen->HideOverlay();
  // The placeholder has only an empty panel, so there is no machine body to measure. The limit is
  // the constant -480 below, and what the test supplies is just a shown popup of the Slots type.
  auto& machine = PopupRoot().AddChild<Placeholder>(popups, core::PopupType::Slots);
  Frames(1);
  popups.ShowPopupByType(core::PopupType::Slots);
  // `HideOverlay` left the screen not shown, so it has to be shown again before the next lesson's
  // message.
  screen->Show();
  screen->SetVerticalMentorState(VerticalMentorState::Top, true);
  screen->SetMentorSpeekerState(MentorSpeekerState::MentorAlt);
  screen->ShowBubble(
      "Before a battle the lucky machine may give you something to start with: moves, coins, "
      "energy or boosters.");
  screen->EnableOkButton(true);
  settle();
  const float machineTop = -480;
  EXPECT_LE(testing::ScreenRect(screen->OkButton()).Max().y, machineTop);
  EXPECT_LE(testing::ScreenRect(screen->Mentor().Bubble()).Max().y, machineTop);
  EXPECT_GE(testing::ScreenRect(screen->Mentor().Bubble()).Min.y, -engine::kReferenceSize.y / 2);
  machine.Hide();
}

// A badge that a lesson raised above the dim itself, on a popup of its own (the Arena's captain
// badge), draws above the mentor too: the bubble shown before the raise moves off it, and a next
// message is placed as told again.
TEST_F(TutorialScreenTest, TheBubbleStandsOffABadgeThatALessonRaisedItself) {
  auto& badge = holder->AddChild<engine::Node>("Badge");
  badge.SetSize({300, 240});
  badge.SetPivot({0.5f, 0.5f});
  // The badge covers x -300 to 0 and y -540 to -300 within the holder, on the side where this
  // speaker's bubble comes to stand.
  badge.SetPosition(glm::vec2(-150, -420));
  screen->SetVerticalMentorState(VerticalMentorState::Top, false);
  screen->SetMentorSpeekerState(MentorSpeekerState::GeneralTopRight);
  screen->ShowBubble("The blue knight is ready to lead. Tap Equip to make him your captain!");
  screen->SetBackgroundMode(TutorialBackgroundMode::Black);
  screen->EnableOkButton(false);
  Frames(40);
  // Makes sure that bubble and badge really collide at first. Without this the check after
  // `KeepClearOf` could pass although nothing had moved.
  ASSERT_TRUE(
      testing::Overlap(testing::ScreenRect(screen->Mentor().Bubble()), testing::ScreenRect(badge)));

  screen->KeepClearOf(badge);
  Frames(40);
  EXPECT_FALSE(
      testing::Overlap(testing::ScreenRect(screen->Mentor().Bubble()), testing::ScreenRect(badge)));
  EXPECT_GE(testing::ScreenRect(screen->Mentor().Bubble()).Min.y, -engine::kReferenceSize.y / 2);

  screen->ShowBubble("Next.");
  screen->EnableOkButton(true);
  Frames(40);
  // The request to keep clear lasts for one message only: the next one goes back to the unshifted
  // place.
  EXPECT_FLOAT_EQ(screen->Mentor().Shift(), 0);
}

// The paw hangs below and right of what it points at; on a tab standing on the screen's bottom
// edge it would run off the screen over the tab's name, so there it points from above, whole on
// the screen and off the name. Higher up it hangs as ever.
TEST_F(TutorialScreenTest, ThePawOnATabAtTheBottomEdgeStandsOnTheScreenAndOffTheTabsName) {
  const float screenBottom = engine::kReferenceSize.y / 2;
  auto& tab = holder->AddChild<engine::Node>("Tab");
  tab.SetSize({270, 170});
  tab.SetPivot({0.5f, 0.5f});
  // The tab is 170 high, so a centre 85 above the bottom puts its lower edge exactly on the edge
  // of the screen and leaves no room for a paw hanging below.
  tab.SetPosition(glm::vec2(405, screenBottom - 85));
  auto& name = tab.AddChild<engine::Node>("Name");
  name.SetSize({240, 50});
  name.SetPivot({0.5f, 0.5f});
  // The name takes up y 3 to 53 below the tab's centre, so the upper half of the tab is free for
  // the paw to overlap without covering the name.
  name.SetPosition(glm::vec2(0, 28));
  auto& button = holder->AddChild<engine::Node>("Button");
  button.SetSize({300, 100});
  button.SetPivot({0.5f, 0.5f});
  button.SetPosition(glm::vec2(0, 200));
  items["Tab"] = &tab;
  items["Button"] = &button;
  Register(TutorialHighlightType::PVPTab, {"Tab"});
  Register(TutorialHighlightType::Camp, {"Button"});
  screen->SetBackgroundMode(TutorialBackgroundMode::Black);

  screen->Highlight(TutorialHighlightType::PVPTab, true, false);
  Frames(2);
  // The paw is looked up under the tab because the pointer hangs on the element that it points at.
  const engine::Node* paw = tab.Find("Pointer/Paw");
  ASSERT_NE(paw, nullptr);
  ASSERT_TRUE(paw->IsActiveInHierarchy());
  const engine::Rect onTab = testing::ScreenRect(*paw);
  EXPECT_LE(onTab.Max().y, screenBottom);
  EXPECT_LE(onTab.Max().x, engine::kReferenceSize.x / 2);
  EXPECT_FALSE(testing::Overlap(onTab, testing::ScreenRect(name)));
  EXPECT_TRUE(testing::Overlap(onTab, testing::ScreenRect(tab))) << "it still points at the tab";

  // Takes the pointer off the tab, so the second half starts from a cleared overlay and needs its
  // background mode set again.
  screen->Clear();
  screen->SetBackgroundMode(TutorialBackgroundMode::Black);
  screen->Highlight(TutorialHighlightType::Camp, true, false);
  Frames(2);
  // Looked up again under the button, since the pointer has moved to a new parent and the earlier
  // path leads through the tab.
  paw = button.Find("Pointer/Paw");
  ASSERT_NE(paw, nullptr);
  EXPECT_GT(testing::ScreenRect(*paw).Min.y, testing::ScreenRect(button).Min.y)
      << "higher up the paw hangs below the point";
}

}  // namespace
}  // namespace tutorial
