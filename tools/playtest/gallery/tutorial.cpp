// The tutorials: the overlay with the mentor over the map, the other speakers over a board, and the
// unit and mentor-reward popups that a level shows at its start.
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "engine/localization.h"
#include "gallery/to_the_map.h"
#include "map/world/map_hud.h"
#include "tutorial/tutorial_popups.h"
#include "tutorial/tutorial_screen.h"

namespace playtest {
namespace {

/// The overlay over what the player sees now, speaking the words of `textKey`.
tutorial::TutorialScreen* OpenOverlay(Driver& driver, tutorial::MentorSpeekerState speaker,
                                      tutorial::VerticalMentorState height,
                                      const std::string& textKey) {
  auto& popups = driver.GetGame().Services().Resolve<core::PopupManager>();
  auto* screen = popups.GetPopupByType<tutorial::TutorialScreen>(core::PopupType::Tutorial);
  if (!screen) return nullptr;
  screen->Init();
  screen->Show();
  screen->SetVerticalMentorState(height, true);
  screen->SetMentorSpeekerState(speaker);
  screen->ShowBubble(engine::Localization::Current().Get(textKey));
  screen->SetOkButtonText(engine::Localization::Current().Get("lineTaptoContinue"));
  screen->EnableOkButton(true);
  return screen;
}

/// The camp's lesson on the map, where the camp has just opened: the paw points at its tab, which
/// the player must tap, so there is nothing to continue.
const GalleryRegistrar kOverlay{
    "tutorial_overlay", [](Driver& driver) {
      ToTheQuietMap(driver, map::MapHudController::kCampFromLevel);
      auto* screen =
          OpenOverlay(driver, tutorial::MentorSpeekerState::MentorRight,
                      tutorial::VerticalMentorState::Middle, "metatutorialMentorFixedCamp");
      if (!screen) return;
      screen->EnableOkButton(false);
      screen->SetBackgroundMode(tutorial::TutorialBackgroundMode::Black);
      screen->Highlight(core::TutorialHighlightType::Camp, true, true);
      driver.Advance(0.6);
    }};

const GalleryRegistrar kGeneral{
    "tutorial_general", [](Driver& driver) {
      ToTheFirstBoard(driver);  // the first lesson's words read: they would cover the picture
      auto* screen = OpenOverlay(driver, tutorial::MentorSpeekerState::GeneralTopLeft,
                                 tutorial::VerticalMentorState::Top, "aptutorialLevel0_2");
      if (!screen) return;
      screen->SetBackgroundMode(tutorial::TutorialBackgroundMode::Transparent);
      driver.Advance(0.6);
    }};

const GalleryRegistrar kPrincess{
    "tutorial_princess", [](Driver& driver) {
      ToTheFirstBoard(driver);  // the first lesson's words read: they would cover the picture
      auto* screen = OpenOverlay(driver, tutorial::MentorSpeekerState::Princess,
                                 tutorial::VerticalMentorState::Bottom, "aptutorialLevel0_1");
      if (!screen) return;
      screen->SetBackgroundMode(tutorial::TutorialBackgroundMode::Black);
      driver.Advance(0.6);
    }};

const GalleryRegistrar kThief{
    "tutorial_thief", [](Driver& driver) {
      ToTheFirstBoard(driver);  // the first lesson's words read: they would cover the picture
      auto* screen = OpenOverlay(driver, tutorial::MentorSpeekerState::ThiefLeft,
                                 tutorial::VerticalMentorState::Middle, "aptutorialLevel0_thief_1");
      if (!screen) return;
      screen->SetBackgroundMode(tutorial::TutorialBackgroundMode::Black);
      driver.Advance(0.6);
    }};

const GalleryRegistrar kUnitUnlocked{
    "tutorial_unit_unlocked", [](Driver& driver) {
      ToTheFirstBoard(driver);  // the first lesson's words read: they would cover the picture
      auto& popups = driver.GetGame().Services().Resolve<core::PopupManager>();
      popups.ShowPopupByTypeAndArgs(
          core::PopupType::UnitUnlocked,
          tutorial::UnitUnlockedArgs{.ColorType = level::ColorType::Color3});
      driver.Advance(0.6);
    }};

const GalleryRegistrar kMentorReward{
    "tutorial_mentor_reward", [](Driver& driver) {
      ToTheFirstBoard(driver);  // the first lesson's words read: they would cover the picture
      auto& popups = driver.GetGame().Services().Resolve<core::PopupManager>();
      popups.ShowPopupByTypeAndArgs(core::PopupType::MentorReward,
                                    tutorial::MentorRewardPopupArgs{
                                        .RewardSprite = std::string("ui/icons/buff"),
                                        .MentorTextKey = std::string("boosted_attack_tutorial_1"),
                                        .TitleKey = std::string("boosted_attack_title"),
                                        .MessageKey = std::string("boosted_attack_tutorial_2"),
                                    });
      driver.Advance(0.6);
    }};

}  // namespace
}  // namespace playtest
