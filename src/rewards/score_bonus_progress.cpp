/*
 * Tracks a running score against stage thresholds and plays its growth as a filling bar. The
 * controller receives each level's gain, saves the new score at once and remembers how far the bar
 * should move; TryShowScoreProgress later opens the popup with that distance. The popup fills its
 * old range, then either closes or calls back so the controller can show the chest. Closing the
 * popup loads the controller's new range into the bar. Score that arrives before Init has run is
 * ignored.
 */
#include "rewards/score_bonus_progress.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/popups/popup_manager.h"
#include "core/string_extensions.h"
#include "engine/localization.h"
#include "level/economy/economy_source.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "rewards/reward_controller.h"

namespace rewards {
namespace widgets = core::widgets;
namespace {

constexpr glm::vec2 kScoreBonusProgressPanelSize{900, 760};
// The finished bar stays in view this long before the popup closes or the chest follows.
constexpr double kAfterFillSeconds = 0.5;

// The cast drops the fraction, so the label counts in whole points while the tween passes through
// values such as 41.7.
std::string Separated(float value) {
  return core::StringExtensions::AddSeparatorToBigNumber(static_cast<std::int64_t>(value));
}

}  // namespace

ScoreBonusProgressPopup::ScoreBonusProgressPopup(core::PopupManager& popups)
    : AbstractPopupBase("ScoreBonusProgressPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kScoreBonusProgressPanelSize);
  SetPanel(panel);
  // Y grows downward from the panel's centre: half of 760 upward, -380, puts the ribbon on the top
  // edge.
  widgets::AddRibbon(panel, "Title", engine::Localization::Current().Get("scoreBonus_title"), 720)
      .SetPosition(glm::vec2(0, -kScoreBonusProgressPanelSize.y / 2));
  widgets::AddImage(panel, "Chest", "quests/chest_gold_closed", {220, 220})
      .SetPosition(glm::vec2(0, -160));
  _slider = &panel.AddChild<widgets::ProgressBar>("Slider", glm::vec2(700, 70));
  _slider->SetPosition(glm::vec2(0, 40));
  _currentText =
      &widgets::AddLabel(*_slider, "Current", "", {340, 60}, 44, widgets::LabelStyle::Number);
  _maxText = &widgets::AddLabel(panel, "Max", "", {300, 60}, 44, widgets::LabelStyle::Number);
  _maxText->SetPosition(glm::vec2(220, 110));
  _continueButton =
      &widgets::AddButton(panel, "Continue", widgets::ButtonColor::Green,
                          engine::Localization::Current().Get("buttonContinue"), {360, 130});
  _continueButton->SetPosition(glm::vec2(0, 250));
}

// Turns a score into a share of the current range: with 100 to 300, a value of 150 fills a
// quarter. A range without width counts as full, which also avoids dividing by zero.
void ScoreBonusProgressPopup::SetValue(float value) {
  _value = value;
  _slider->SetProgress(_max > _min ? (value - _min) / (_max - _min) : 1.0f);
}

void ScoreBonusProgressPopup::SetupCurrentStage(std::int64_t current, std::int64_t total,
                                                std::int64_t min) {
  _min = static_cast<float>(min);
  _max = static_cast<float>(total);
  // The bar is held inside its range while the label below gets the unclamped score. Both bounds
  // must be set first, because SetValue reads them.
  SetValue(std::clamp(static_cast<float>(current), _min, _max));
  _currentText->SetText(core::StringExtensions::AddSeparatorToBigNumber(current));
  _maxText->SetText(core::StringExtensions::AddSeparatorToBigNumber(total));
  SetTargetReached(current >= total);
}

void ScoreBonusProgressPopup::SetTargetReached(bool reached) {
  _isTargetReached = reached;
  _continueButton->SetActive(!reached);
  _currentText->SetActive(!reached);
}

void ScoreBonusProgressPopup::OnShow(const std::any& args) {
  const auto* given = std::any_cast<ScoreBonusProgressArgs>(&args);
  if (!given) return;
  // A popup shown twice without hiding would otherwise handle one press twice.
  if (_continueBinding) _continueButton->OnClick.Remove(*_continueBinding);
  _continueBinding = _continueButton->OnClick.Add(*this, [this] { OnContinueClicked(); });
  Run(given->Diff);
}

// Starts the fill, then waits on an awaiter that CompleteAnimation releases, whether the tween ran
// out or Continue cut it short.
engine::Task<> ScoreBonusProgressPopup::Run(std::int64_t diff) {
  _awaiter = std::make_shared<core::Awaiter<>>();
  _awaiter->AddRef();
  _isAnimating = true;
  // The fill stops at the threshold: from 80 with a diff of 50 and a maximum of 100 it ends at
  // 100.
  _endValue = std::clamp(_value + static_cast<float>(diff), _min, _max);
  _fill = engine::TweenValue(*this, _value, _endValue, FillingTime, [this](float value) {
    SetValue(value);
    _currentText->SetText(Separated(value));
  });
  _fill.SetEase(engine::Ease::Linear).OnComplete([this] { CompleteAnimation(); });
  // The local copy keeps this awaiter alive even if another Run replaces the member while this one
  // is suspended.
  auto awaiter = _awaiter;
  co_await *awaiter;
  co_await engine::Delay(kAfterFillSeconds);
  // Read after the wait, since CompleteAnimation may have just set it. At the threshold the popup
  // stays open and the callback takes over.
  if (_isTargetReached) {
    if (OnTargetReached) OnTargetReached();
  } else {
    Hide();
  }
}

void ScoreBonusProgressPopup::CompleteAnimation() {
  // Lets one fill finish once, so its awaiter is released a single time.
  if (!_isAnimating) return;
  // Needed when Continue stops the tween midway: the bar jumps to where the fill would have ended.
  SetValue(_endValue);
  _currentText->SetText(Separated(_endValue));
  // Set before the release below, because Run decides by this flag once it resumes.
  if (_value >= _max && !_isTargetReached) SetTargetReached(true);
  _isAnimating = false;
  if (_awaiter) _awaiter->Release();
}

void ScoreBonusProgressPopup::OnContinueClicked() {
  if (_isAnimating) {
    // The tween is stopped first so that it cannot move the bar back after the jump to the end. A
    // press once the fill is over closes the popup instead.
    _fill.Kill();
    CompleteAnimation();
  } else {
    Hide();
  }
}

void ScoreBonusProgressPopup::OnHide() {
  if (_continueBinding) _continueButton->OnClick.Remove(*_continueBinding);
  _continueBinding.reset();
}

ScoreBonusProgressController::ScoreBonusProgressController(
    player_data::LevelsProgressController& progress, player_data::UserModel& user,
    RewardController& rewards, core::PopupManager& popups, level::IEconomySource& economy)
    : _user(user), _rewards(rewards), _popups(popups), _economy(economy) {
  progress.OnLevelScoreUpdated.Add(*this, &ScoreBonusProgressController::OnLevelScoreUpdated);
}

void ScoreBonusProgressController::Init() {
  const auto global = _economy.GetEconomy<level::GlobalEconomy>();
  _stages = global && global->ScoreChest ? global->ScoreChest->StageScoreData
                                         : std::vector<level::StageScoreData>{};
  if (_stages.empty()) {
    // An economy without score chests leaves the bar out; failing here would stop the map's own
    // set-up, of which this is one step.
    spdlog::warn("The score chest has no stages");
    return;
  }
  auto record = _user.GetScoreBonusProgressData();
  // A player without a record starts at zero, heading for the first stage's score, and that start
  // is saved immediately.
  if (!record) {
    record =
        player_data::ScoreBonusProgressData{.Min = 0, .Current = 0, .Total = _stages.front().Score};
    _user.SetScoreBonusProgressData(record);
  }
  // Counts the stages up to the saved threshold, leaving the index at the one after it. With
  // stages 100, 250 and 600 and a saved total of 100, it ends at 1.
  _scoreIndex = 0;
  while (_scoreIndex < _stages.size() && _stages[_scoreIndex].Score <= record->Total) ++_scoreIndex;
  _minScore = record->Min;
  _currentScore = record->Current;
  _totalScore = record->Total;
  _inited = true;
  _popup = _popups.GetPopupByType<ScoreBonusProgressPopup>(core::PopupType::ScoreBonusProgress);
  // The flag lives on the popup, so running Init again does not redraw a bar that was already set
  // up.
  if (_popup && !_popup->IsInited) {
    SetupNewStage();
    _popup->IsInited = true;
  }
  if (_popup) _popup->OnTargetReached = [this] { ShowRewardPopup(); };
}

// The last opened chest is a zero-based index: with three stages, 1 gives 2 >= 3 and more to earn,
// while 2 gives 3 >= 3 and the end.
bool ScoreBonusProgressController::IsFinished() const {
  return _user.GetLastOpenedScoreBonusReward() + 1 >= static_cast<int>(_stages.size());
}

void ScoreBonusProgressController::SetupNewStage() {
  if (_popup) _popup->SetupCurrentStage(_currentScore, _totalScore, _minScore);
}

void ScoreBonusProgressController::OnLevelScoreUpdated(int delta) {
  // Past the last stage's chest there is nothing to fill: the level's result goes on as ever.
  if (!_inited || _stages.empty() || IsFinished()) return;
  _isScoreUpdated = true;
  const std::int64_t next = _currentScore + delta;
  // Worked out before SetCurrentScore, which changes both numbers used here. At 80 of 100 a gain
  // of 50 sends 20 to the bar, while the full 130 is stored.
  _diffScoreToSend = next > _totalScore ? _totalScore - _currentScore : delta;
  SetCurrentScore(next);
}

void ScoreBonusProgressController::SetCurrentScore(std::int64_t value) {
  _currentScore = value;
  if (value >= _totalScore) {
    _isNextStage = true;
    // The last stage has no threshold after it: its chest is paid once and the bar stays full.
    if (_scoreIndex < _stages.size()) {
      _minScore = _totalScore;
      _totalScore = _stages[_scoreIndex].Score;
    }
  }
  // Saved on each change, not when the popup is shown, so the score does not depend on the bar
  // being seen.
  _user.SetScoreBonusProgressData(player_data::ScoreBonusProgressData{
      .Min = _minScore, .Current = _currentScore, .Total = _totalScore});
}

std::shared_ptr<core::Awaiter<>> ScoreBonusProgressController::TryShowScoreProgress() {
  auto awaiter = std::make_shared<core::Awaiter<>>();
  awaiter->AddRef();
  // With no new score or no popup, the awaiter comes back already released and the caller has
  // nothing to wait for.
  if (!_isScoreUpdated || !_popup) {
    awaiter->Release();
    return awaiter;
  }
  _isScoreUpdated = false;
  _popup->OnClosePopup.Add(*this, [this] { HidePopup(); });
  _popup->OnClosePopup.Add(*this, [awaiter] { awaiter->Release(); });
  _popup->OnClosePopupAutoCleanupOnce();
  _popups.ShowPopupByTypeAndArgs(core::PopupType::ScoreBonusProgress,
                                 ScoreBonusProgressArgs{.Diff = _diffScoreToSend,
                                                        .IsReward = _isNextStage,
                                                        .AvatarId = _user.GetSelectedAvatarId()});
  return awaiter;
}

// Until now the bar kept the range it was filling, although the stored score may already belong to
// the next one. Loading the new range here keeps that switch out of the fill.
void ScoreBonusProgressController::HidePopup() {
  SetupNewStage();
  OnHidePopup.Invoke();
}

void ScoreBonusProgressController::ShowRewardPopup() {
  _isNextStage = false;
  // The chest due is the one after the last opened.
  _rewards.ShowScoreBonusReward(_user.GetLastOpenedScoreBonusReward() + 1);
}

}  // namespace rewards
