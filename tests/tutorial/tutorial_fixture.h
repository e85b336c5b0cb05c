#pragma once
// The tutorials on a windowless app: the overlay in a popups scene, a saved player, the bus, and
// stages made by the test.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app_events.h"
#include "core/event_aggregator.h"
#include "core/events/stage_events.h"
#include "core/events/tutorial_events.h"
#include "core/popups/popup_manager.h"
#include "core/recording_popup.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/node.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_points.h"
#include "tutorial/tutorial_screen.h"

namespace tutorial::testing {

/// A message with a text and otherwise the defaults.
inline MentorMessage Say(std::string text) {
  MentorMessage message;
  message.Text = std::move(text);
  return message;
}

inline MentorBubblePtr Bubble(std::vector<MentorMessage> messages) {
  return std::make_shared<MentorBubble>(MentorBubble{std::move(messages)});
}

/// A stage whose trigger is the test: `Arm` appends its points, `Start` runs them.
class ScriptedStage : public ActionPhaseTutorialStage {
 public:
  ScriptedStage(core::EventAggregator& bus, int id, int levelId,
                TutorialStageType type = TutorialStageType::ActionPhase)
      : ActionPhaseTutorialStage(bus), _id(id), _levelId(levelId), _type(type) {}
  int Id() const override { return _id; }
  int LevelId() const override { return _levelId; }
  TutorialStageType StageType() const override { return _type; }
  int SpecialAction_DelayAmount() const override { return 250; }
  void Init() override { ++inits; }
  void Clear() override {
    ++clears;
    ClearPoints();
  }
  /// Appends one speech point per bubble.
  void Arm(const std::vector<MentorBubblePtr>& bubbles) {
    for (const auto& bubble : bubbles) {
      InitTutorialPoint(std::make_shared<SpeechBubblesTutorialPoint>(_eventAggregator, bubble));
    }
  }

  int inits = 0;
  int clears = 0;

 private:
  int _id;
  int _levelId;
  TutorialStageType _type;
};

/// A popup that records how it was shown; hiding it raises its close event.
struct FakePopup : core::testing::RecordingPopup {
  explicit FakePopup(core::PopupType type) : RecordingPopup(type, /*closesOnHide=*/true) {}
};

/// The rectangle that `node` covers on the screen.
inline engine::Rect ScreenRect(const engine::Node& node) {
  const engine::Rect local = node.LocalRect();
  const glm::vec2 a = node.LocalToWorld(local.Min);
  const glm::vec2 b = node.LocalToWorld(local.Max());
  return {glm::min(a, b), glm::abs(b - a)};
}

inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.Min.x < b.Max().x && b.Min.x < a.Max().x && a.Min.y < b.Max().y && b.Min.y < a.Max().y;
}

class TutorialWorld : public ::testing::Test {
 protected:
  TutorialWorld() {
    texts.Set("lineTaptoContinue", "Tap to continue");
    texts.Set("lineTaptoClose", "Got it");
    screen = &app.Scenes().AddLoaded("Popups").Root().AddChild<TutorialScreen>(popups, nullptr);
    Frames(1);
    bus.Add<core::MentorBubbleHide>(listener, [this](core::MentorBubbleHide&) { ++hides; });
    bus.Add<core::MapShownEvent>(listener, [this](core::MapShownEvent&) { ++mapShown; });
    bus.Add<core::TutorialStateEvent>(listener, [this](core::TutorialStateEvent& event) {
      states.push_back(event.State == core::TutorialState::Enabled ? event.Id : -event.Id - 1);
    });
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      app.Step();
      app.GetScheduler().EndFrame();
    }
  }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

  /// Launches the engine over the given stages and sets up the map.
  void Launch(std::vector<std::shared_ptr<ScriptedStage>> made) {
    stages = made;
    controller = std::make_unique<TutorialController>(
        popups, bus, user, TutorialServices{},
        [made] { return std::vector<TutorialStagePtr>(made.begin(), made.end()); });
    controller->OnLaunch();
    controller->MapInit();
  }
  void StartLevel(int levelId) {
    core::StartGameMessage start;
    start.LevelId = levelId;
    bus.SendEvent(start);
  }
  void Board(core::BlockFieldEvent::BlockEventType type =
                 core::BlockFieldEvent::BlockEventType::FieldBlocked,
             bool blocked = true) {
    core::BlockFieldEvent event;
    event.EventType = type;
    event.IsBlocked = blocked;
    bus.SendEvent(event);
  }
  /// The id of the current stage, or -1.
  int CurrentId() const {
    return controller->CurrentStage() ? controller->CurrentStage()->Id() : -1;
  }
  void Ok() { screen->OkButton().Click(); }
  engine::Node& PopupRoot() const { return *screen->Parent(); }
  std::string Caption() const {
    auto* label = dynamic_cast<engine::Text*>(screen->OkButton().FindInDescendants("Label"));
    return label ? label->GetText() : "";
  }
  std::string Spoken() const { return screen->Mentor().Bubble().BubbleText().GetText(); }

  core::testing::ScreenEnvironment environment;
  engine::Localization texts;
  player_data::testing::SaveFolder saves;
  // The popups and the bus outlive the app, whose scenes unregister from them as they go.
  core::PopupManager popups;
  core::EventAggregator bus;
  engine::App app{{.Windowless = true}};
  player_data::UserModel user;
  TutorialScreen* screen = nullptr;
  std::unique_ptr<TutorialController> controller;
  std::vector<std::shared_ptr<ScriptedStage>> stages;
  engine::Owner listener;
  int hides = 0;
  int mapShown = 0;
  /// Stage ids started (the id) and ended (-id - 1), in order.
  std::vector<int> states;
};

}  // namespace tutorial::testing
