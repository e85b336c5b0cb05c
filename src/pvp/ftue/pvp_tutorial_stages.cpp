/*
 * Supplies the message, subscription and overlay helpers that the first-time PVP lessons inherit,
 * and builds the lessons themselves. The overlay helpers look the tutorial popup up on each call
 * instead of storing it, and do nothing when the lookup gives null. Completion handlers are tied
 * to the stage and can be dropped early by id.
 */
#include "pvp/ftue/pvp_tutorial_stages.h"

#include "core/popups/popup_manager.h"
#include "pvp/ftue/pvp_lobby_stages.h"
#include "pvp/ftue/pvp_match_stages.h"
#include "tutorial/stages/mentor_lines.h"
#include "tutorial/tutorial_screen.h"

namespace pvp {

tutorial::MentorMessage PVPTutorialStage::Message(
    std::string_view key, tutorial::VerticalMentorState vertical,
    tutorial::MentorSpeekerState speaker, tutorial::TutorialBackgroundMode background,
    std::optional<core::TutorialHighlightType> highlight, bool paw, bool hideOkButton) {
  tutorial::MentorMessage message = tutorial::Line(key);
  message.VerticalMentorState = vertical;
  message.MentorSpeekerState = speaker;
  message.BackgroundMode = background;
  message.HighlightType = highlight;
  message.IsPawPointer = paw;
  message.HideOkButton = hideOkButton;
  return message;
}

// `point` must not be null here, unlike in `Detach`. The wrapper drops the point argument, so a
// handler that needs the point has to capture it.
engine::SubscriptionId PVPTutorialStage::WhenCompleted(const tutorial::TutorialPointPtr& point,
                                                       std::function<void()> handler) {
  return point->OnPointCompleted.Add(
      *this, std::function<void(tutorial::TutorialPoint&)>(
                 [handler = std::move(handler)](tutorial::TutorialPoint&) { handler(); }));
}

// The caller's id becomes 0 even for a null point, so no stale id stays behind.
void PVPTutorialStage::Detach(const tutorial::TutorialPointPtr& point, engine::SubscriptionId& id) {
  if (point) point->OnPointCompleted.Remove(id);
  id = 0;
}

tutorial::TutorialScreen* PVPTutorialStage::Screen() const {
  return _s.Popups.GetPopupByType<tutorial::TutorialScreen>(core::PopupType::Tutorial);
}

void PVPTutorialStage::ClearOverlay() const {
  if (tutorial::TutorialScreen* screen = Screen()) screen->Clear();
}

void PVPTutorialStage::HideAndClearOverlay() const {
  if (tutorial::TutorialScreen* screen = Screen()) {
    screen->HideOverlay();
    screen->Clear();
  }
}

void PVPTutorialStage::EndWithSilence() {
  // The qualified call runs the base `End` directly, even if a lesson overrides it.
  TutorialStage::End(tutorial::Bubble({tutorial::Silence()}));
}

// Each stage's base copies `s`, but the copy still refers to the same bus, popups and user, which
// must outlive the stages.
std::vector<tutorial::TutorialStagePtr> BuildPVPTutorialStages(const PVPStageServices& s) {
  return {
      std::make_shared<PVPIntroTutorialStage>(s),
      std::make_shared<PVPScreenTutorialStage>(s),
      std::make_shared<PVPMatchATutorialStage>(s),
      std::make_shared<PVPMatchBTutorialStage>(s),
      std::make_shared<PVPBasicBoosterTutorialStage>(s),
      std::make_shared<PVPMatchCTutorialStage>(s),
      std::make_shared<PVPAwardBoosterTutorialStage>(s),
      std::make_shared<PVPOpponentMatchTutorialStage>(s),
      std::make_shared<PVPMedalsIntroTutorialStage>(s),
  };
}

}  // namespace pvp
