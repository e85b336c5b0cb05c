#pragma once
// The first-time lessons of the scripted matches on a windowless app: the tutorial engine with
// its overlay in a popups scene, the first-time manager on a saved player, and one scripted
// match below them, all on the app's clock.

#include <memory>
#include <string>
#include <vector>

#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "core/ui_helpers/engine_ui_utils.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/scene.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "pvp/engine/pvp_events.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/ftue/pvp_tutorial_stages.h"
#include "pvp/ftue/scripted_match_fixture.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_screen.h"

namespace pvp::testing {

class LessonsWorld {
 public:
  /// A player saved at `step`, launched: the lessons are registered and the map is set up.
  explicit LessonsWorld(player_data::PVPFtueStep step) {
    screen = &app.Scenes().AddLoaded("Popups").Root().AddChild<tutorial::TutorialScreen>(popups,
                                                                                         nullptr);
    Frames(1);
    user.SetCurrentPVPFtueStep(step);
    ftue.OnLaunch();
    Launch();
    match.World.Bus.Add<core::MentorBubbleHide>(_listener,
                                                [this](core::MentorBubbleHide&) { ++dismissals; });
    match.World.Bus.Add<PVPTimerPausedEvent>(_listener, [this](PVPTimerPausedEvent& event) {
      pauses.emplace_back(event.IsAutoplayPaused, event.IsCurrentPlayerTimerPaused);
    });
  }
  ~LessonsWorld() { controller.reset(); }

  /// Builds the tutorial engine over the first-time lessons, as a launch does.
  void Launch() {
    controller = std::make_unique<tutorial::TutorialController>(
        popups, match.World.Bus, user, tutorial::TutorialServices{}, [this] {
          return BuildPVPTutorialStages(PVPStageServices{
              .Bus = match.World.Bus,
              .Popups = popups,
              .User = user,
              .Ftue = ftue,
              .Tutorials = controller.get(),
              .UiUtils = &uiUtils,
              .CurrentLevel = [this] { return match.Level.get(); },
          });
        });
    controller->OnLaunch();
    controller->MapInit();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      app.Step();
      app.GetScheduler().EndFrame();
    }
  }
  /// Plays on for `seconds`, the player swiping the hint whenever it is the player's move.
  void Seconds(double seconds) { match.Advance(seconds); }
  /// Plays on until `done`, at most `seconds`.
  template <class F>
  bool Until(F done, double seconds = 120) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) match.Advance(1.0 / 60);
    return done();
  }

  bool Speaks() const { return screen->IsShowingBubble; }
  std::string Spoken() const { return screen->Mentor().Bubble().BubbleText().GetText(); }
  /// Waits for the mentor to say `key`, then dismisses it.
  bool Dismiss(const std::string& key, double seconds = 60) {
    if (!Until([&] { return Speaks() && Spoken() == key; }, seconds)) return false;
    controller->OkClicked();
    Frames(1);
    return true;
  }
  int CurrentStageId() const {
    return controller->CurrentStage() ? controller->CurrentStage()->Id() : -1;
  }
  player_data::PVPFtueStep Step() const { return ftue.CurrentStep(); }
  /// Back on the map after a match: the engine clears its current lesson.
  void BackOnTheMap() {
    controller->MapShown();
    Frames(10);
  }

  core::testing::ScreenEnvironment environment;
  engine::Localization texts;
  player_data::testing::SaveFolder saves;
  core::PopupManager popups;
  // The app comes first: its clock is the thread's, and the match below runs on it.
  engine::App app{{.Windowless = true}};
  ScriptedMatch match{[this] { Frames(1); }};
  player_data::UserModel user;
  PVPFtueManager ftue{user, match.World.Bus, popups};
  core::EngineUIUtils uiUtils;
  tutorial::TutorialScreen* screen = nullptr;
  std::unique_ptr<tutorial::TutorialController> controller;
  int dismissals = 0;
  std::vector<std::pair<bool, bool>> pauses;

 private:
  engine::Owner _listener;
};

}  // namespace pvp::testing
