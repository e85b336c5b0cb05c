#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/loop/game_state.h"
#include "battle/outcome/thief_spawn_component.h"
#include "core/popups/popup.h"
#include "engine/signal.h"
#include "level/model/feature_data.h"

namespace battle {
class ChangedCountOfLineEvent;
}
namespace core {
class EventAggregator;
class TurnsCountChangedEvent;
}  // namespace core
namespace core::widgets {
class ProgressBar;
}
namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
namespace level {
class IMission;
class LevelModel;
}  // namespace level

namespace level_ui {

/// The score bar: a fill up to the three-star score and a star mark at each star's score.
class ScoreHudView : public engine::Node {
 public:
  static constexpr int kStarCount = 3;
  ScoreHudView(std::string name, float width);

  /// Places the marks at their scores along the bar, all unlit, and empties the bar.
  void InitView(const level::StarsData& stars);
  /// Fills the bar to `score`; a mark is lit exactly while the score reaches its target.
  void UpdateView(int score);
  bool IsStarCollected(int index) const { return _collected.at(index); }
  float Progress() const;

 private:
  float _width;
  level::StarsData _stars;
  core::widgets::ProgressBar* _slider = nullptr;
  std::array<engine::Image*, kStarCount> _marks{};
  std::array<bool, kStarCount> _collected{};
};

/// One goal of the level: its picture and how many are left; a tick once none are.
class MissionHudItem : public engine::Node {
 public:
  explicit MissionHudItem(std::string name);
  void Init(const std::string& sprite, const std::string& text);
  /// Only the exact text "0" marks the goal complete.
  void UpdateCounter(const std::string& text);
  engine::Text& Counter() const { return *_counter; }
  bool IsCompleteShown() const;

 private:
  engine::Image* _icon = nullptr;
  engine::Image* _complete = nullptr;
  engine::Text* _counter = nullptr;
};

/// The HUD of a single-player level, shown with the level::LevelModel (a pointer) by the level
/// screens: the moves left, the score bar with its stars, one item per goal, the settings button
/// and the intro's skip. The back key never closes it. The board is dimmed under the top bar while
/// it is not the player's turn.
class GameHUDPopup : public core::AbstractPopupBase, public battle::IBattleHud {
 public:
  static constexpr float kDimAlpha = 0.8f;
  static constexpr float kDimSeconds = 1.0f;

  GameHUDPopup(core::PopupManager& popups, core::EventAggregator& bus);
  ~GameHUDPopup() override;

  core::PopupType Type() const override { return core::PopupType::GameHUD; }
  bool PreventBackButtonToClose() const override { return true; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }

  engine::Signal<> OnSettingsClicked;
  engine::Signal<> OnAvatarClicked;
  engine::Signal<> OnUseBombClicked;
  engine::Signal<> OnHint;
  /// Declared for the HUD's users; the autoplay button speaks over the bus instead.
  engine::Signal<> OnAutoplayClicked;

  /// The moves label; `increased` replays the moves-added effect.
  void SetTurn(int turns, bool increased);
  void SetTurn(int turns) override { SetTurn(turns, false); }
  void SetScore(int score);
  void InitScoreHud(const level::StarsData& stars);
  void SetSettingsButtonInteractable(bool interactable);

  glm::vec3 MovesCounterWorldPosition() const override;
  glm::vec3 BoosterWorldPosition(int boosterType) const override;

  engine::Text& MovesText() const { return *_movesText; }
  ScoreHudView& ScoreHud() const { return *_scoreHud; }
  engine::Node& MissionsHolder() const { return *_missionsHolder; }
  engine::Node& GetMoveCounter() const { return *_movesContainer; }
  engine::Button& SkipIntroButton() const { return *_skipIntroButton; }
  float DimAlpha() const;

 protected:
  /// Shown without a level, the HUD has no level data.
  void OnShow() override { OnShow(std::any()); }
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  void SetupFromLevel(level::LevelModel& levelModel);
  void ClearMissions();
  void ReleaseMissions();
  void OnGameStateChanged(battle::GameStateChangedEvent& event);
  void OnTurnsCountChanged(core::TurnsCountChangedEvent& event);
  void ApplyBlockers();
  void Subscribe(bool subscribe);

  core::EventAggregator& _bus;
  engine::Node* _movesContainer = nullptr;
  engine::Text* _movesText = nullptr;
  engine::Node* _movesAddedEffect = nullptr;
  ScoreHudView* _scoreHud = nullptr;
  engine::Node* _missionsHolder = nullptr;
  engine::Button* _settingsButton = nullptr;
  engine::Button* _skipIntroButton = nullptr;
  engine::Image* _dimming = nullptr;
  std::vector<std::weak_ptr<level::IMission>> _missions;
  battle::GameState _currentGameState = battle::GameState::Start;
  bool _isPlayerAction = true;
  bool _subscribed = false;
};

}  // namespace level_ui
