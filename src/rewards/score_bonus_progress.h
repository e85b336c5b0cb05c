#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/awaiter.h"
#include "core/popups/popup.h"
#include "core/widgets/widgets.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/tween.h"
#include "level/economy/global_economy.h"

namespace level {
class IEconomySource;
}
namespace player_data {
class LevelsProgressController;
class UserModel;
}  // namespace player_data

namespace rewards {

class RewardController;

/// The score bonus popup's arguments: the points the bar fills by.
struct ScoreBonusProgressArgs {
  std::int64_t Diff = 0;
  bool IsReward = false;
  int AvatarId = 0;
};

/// The cumulative score bar: every point a level adds to its best score feeds it; each stage's
/// threshold reached earns the next score chest.
class ScoreBonusProgressPopup : public core::AbstractPopupBase {
 public:
  static constexpr float FillingTime = 1;

  explicit ScoreBonusProgressPopup(core::PopupManager& popups);
  core::PopupType Type() const override { return core::PopupType::ScoreBonusProgress; }
  /// The back key leaves the bar alone while it fills and while the chest it reached is due: a
  /// close then would set the bar to the next stage under the fill, and the chest would never be
  /// paid. Once the fill has ended short of the threshold, the key closes it as any popup.
  bool PreventBackButtonToClose() const override { return _isAnimating || _isTargetReached; }

  void SetupCurrentStage(std::int64_t current, std::int64_t total, std::int64_t min);
  void SetTargetReached(bool reached);
  bool IsInited = false;
  /// Runs when the filled bar has reached its threshold: the chest is paid and shown.
  std::function<void()> OnTargetReached;

  float Value() const { return _value; }
  engine::Button& ContinueButton() { return *_continueButton; }
  bool IsTargetReached() const { return _isTargetReached; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  engine::Task<> Run(std::int64_t diff);
  void CompleteAnimation();
  void SetValue(float value);
  void OnContinueClicked();

  core::widgets::ProgressBar* _slider = nullptr;
  engine::Text* _maxText = nullptr;
  engine::Text* _currentText = nullptr;
  engine::Button* _continueButton = nullptr;
  std::optional<engine::SubscriptionId> _continueBinding;
  std::shared_ptr<core::Awaiter<>> _awaiter;
  engine::Tween _fill;
  float _min = 0, _max = 1, _value = 0;
  float _endValue = 0;
  bool _isTargetReached = false;
  bool _isAnimating = false;
};

/// Keeps the cumulative score and its stages, and after a level that raised a best score offers
/// the bar's popup, which pays the score chest when a threshold is reached.
class ScoreBonusProgressController : public engine::Owner {
 public:
  ScoreBonusProgressController(player_data::LevelsProgressController& progress,
                               player_data::UserModel& user, RewardController& rewards,
                               core::PopupManager& popups, level::IEconomySource& economy);

  void Init();
  /// Shows the bar when score came in since it was last offered; released when it closes.
  std::shared_ptr<core::Awaiter<>> TryShowScoreProgress();
  void ShowRewardPopup();
  void SetCurrentScore(std::int64_t value);

  engine::Signal<> OnHidePopup;

 private:
  void OnLevelScoreUpdated(int delta);
  void SetupNewStage();
  void HidePopup();
  /// Every stage's chest has been paid: nothing more to fill.
  bool IsFinished() const;

  player_data::UserModel& _user;
  RewardController& _rewards;
  core::PopupManager& _popups;
  level::IEconomySource& _economy;
  ScoreBonusProgressPopup* _popup = nullptr;
  std::vector<level::StageScoreData> _stages;
  std::int64_t _minScore = 0, _currentScore = 0, _totalScore = 0;
  std::int64_t _diffScoreToSend = 0;
  bool _isNextStage = false;
  bool _isScoreUpdated = false;
  std::size_t _scoreIndex = 0;
  bool _inited = false;
};

}  // namespace rewards
