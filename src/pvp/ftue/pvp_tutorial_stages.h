#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/events/tutorial_events.h"
#include "player_data/save/user_record.h"
#include "tutorial/tutorial_stage.h"

namespace core {
class EngineUIUtils;
class FeatureUtils;
}  // namespace core
namespace level {
class PVPLevelModel;
}
namespace player_data {
class UserModel;
}
namespace rewards {
class ScoreBonusProgressController;
}
namespace tutorial {
class TutorialController;
class TutorialScreen;
}  // namespace tutorial

namespace pvp {

class PVPFtueManager;

/// What the first-time PVP lessons are built with; a service left null is absent, and the
/// lessons that need it stay silent.
struct PVPStageServices {
  core::EventAggregator& Bus;
  core::PopupManager& Popups;
  player_data::UserModel& User;
  PVPFtueManager& Ftue;
  /// The engine that runs the lessons: a retried third match registers its lesson there again.
  tutorial::TutorialController* Tutorials = nullptr;
  rewards::ScoreBonusProgressController* ScoreBonus = nullptr;
  core::FeatureUtils* Features = nullptr;
  core::EngineUIUtils* UiUtils = nullptr;
  /// The running match's board, none outside a match.
  std::function<level::PVPLevelModel*()> CurrentLevel;
};

/// The nine first-time PVP lessons in the order they are registered: the intro, the captain and
/// booster lesson, match A, match B, the basic booster lesson, match C, the awarded booster
/// lesson, the first real match and the medal lesson.
std::vector<tutorial::TutorialStagePtr> BuildPVPTutorialStages(const PVPStageServices& services);

/// What the lessons share: their messages, their points kept alive for as long as the stage
/// (a point may listen on after its stage dropped it), and the overlay.
class PVPTutorialStage : public tutorial::MetaTutorialStage {
 public:
  explicit PVPTutorialStage(const PVPStageServices& services)
      : MetaTutorialStage(services.Bus), _s(services) {}

 protected:
  /// A mentor line of `key` placed as the lessons place it.
  static tutorial::MentorMessage Message(std::string_view key,
                                         tutorial::VerticalMentorState vertical,
                                         tutorial::MentorSpeekerState speaker,
                                         tutorial::TutorialBackgroundMode background,
                                         std::optional<core::TutorialHighlightType> highlight = {},
                                         bool paw = false, bool hideOkButton = false);

  /// Appends `point` in play order and keeps it for the stage's life.
  template <class P>
  std::shared_ptr<P> Append(std::shared_ptr<P> point) {
    _madePoints.push_back(point);
    InitTutorialPoint(point);
    return point;
  }
  /// Runs `handler` when `point` completes, before the engine moves on; the id detaches it.
  engine::SubscriptionId WhenCompleted(const tutorial::TutorialPointPtr& point,
                                       std::function<void()> handler);
  void Detach(const tutorial::TutorialPointPtr& point, engine::SubscriptionId& id);

  tutorial::TutorialScreen* Screen() const;
  void ClearOverlay() const;
  void HideAndClearOverlay() const;
  /// Ends with a message of no text, which takes the overlay and its dimming down.
  void EndWithSilence();

  PVPStageServices _s;

 private:
  std::vector<tutorial::TutorialPointPtr> _madePoints;
};

}  // namespace pvp
