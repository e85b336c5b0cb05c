#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/node.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "engine/ui/button.h"
#include "level/constants/audio_constants.h"
#include "level/model/temporary_data_container.h"
#include "map/world/bonus_box_controller.h"
#include "player_data/level_progress.h"

namespace core {
class PopupManager;
}
namespace engine {
class Image;
class Text;
}  // namespace engine
namespace rewards {
class RewardInitializeController;
}

namespace map {

/// One level of a chapter page: locked, passed or the current level, with up to three stars.
/// Tapping it (when open) raises `Clicked` with its data.
class LevelButton : public engine::Button {
 public:
  static constexpr float kSize = 150;
  static constexpr float kBossSize = 190;
  static constexpr double kStarPause = 0.5;
  static constexpr std::string_view kStarSound = level::AudioConstants::LevelStarAppear;

  LevelButton(std::string name, bool bossLook);

  level::LevelButtonData ButtonData;
  /// The 1-based place on the page.
  int Index = 0;
  bool IsBossLevel = false;
  int StarsCount = 0;

  engine::Signal<level::LevelButtonData> Clicked;

  bool IsLocked() const { return _isLocked; }
  void SetIsLocked(bool locked);
  bool IsActiveLevel() const { return _isActiveLevel; }
  void SetIsActiveLevel(bool active);

  /// The caption: the level's name, or the index while the button has no data.
  void InitText();
  void InitButton(level::LevelButtonData data);
  /// Stars 1 to 3 show up to `to`; animated, each newly won one plays its sound and effect and
  /// the next waits half a second.
  engine::Task<> ShowStars(int from, int to, bool animated);
  /// Keeps `to` as the button's stars and starts showing them.
  void SetStars(int from, int to, bool animated);
  /// Puts a highlight effect on the button.
  void BuildingHighlight(engine::Node& effect);
  void UpdateButtonInteraction();

  /// The position in page coordinates (bottom-left origin, y up), set from its holder.
  glm::vec3 AnchoredPosition() const { return _anchored; }
  void SetAnchoredPosition(glm::vec3 position) { _anchored = position; }

  bool IsStarShown(int index) const;
  bool IsStarEffectShown(int index) const;
  engine::Text& Caption() const { return *_caption; }

 protected:
  void Start() override;

 private:
  void OnTapped();

  bool _bossLook = false;
  bool _isLocked = true;
  bool _isActiveLevel = false;
  engine::Image* _image = nullptr;
  engine::Text* _caption = nullptr;
  engine::Node* _selectedLevelObj = nullptr;
  engine::Node* _notPassedLevelObj = nullptr;
  std::array<engine::Image*, 3> _stars{};
  std::array<engine::Image*, 3> _starsVfx{};
  glm::vec3 _anchored{0, 0, 0};
};

/// What the level popup is opened with.
struct LevelPopupRequest {
  level::LevelButtonData Button;
  /// The best stars so far.
  int StarsCount = 0;
};

/// Opens the level popup; the app binds it to the level screens (or, without them, straight to
/// the map stage's Play).
class ILevelPopupPresenter {
 public:
  virtual ~ILevelPopupPresenter() = default;
  virtual void ShowLevelPopup(const LevelPopupRequest& request) = 0;
};

/// Keeps the buttons of the page now shown, where each level's button stands, the pending stars
/// animation and a pool of highlight effects; decides which buttons are open and opens the level
/// popup, also for the next level after a win.
class LevelController : public engine::Owner, public IBuildingLevelsHighlighter {
 public:
  static constexpr const char* kHighlightPath = "Prefabs/VFX/VFX_LevelBuilding_Glow";

  /// `presenter` and `rewards` may be null: no popup opens, no chapter rewards are loaded.
  LevelController(player_data::LevelsProgressController& progress, core::PopupManager& popups,
                  ILevelPopupPresenter* presenter, rewards::RewardInitializeController* rewards);

  /// Records the button's position, decides its lock and listens to its taps.
  void RegisterLevel(LevelButton& button);
  void UnRegisterLevel(LevelButton& button);
  /// The position of the level's button in page coordinates, or nothing.
  std::optional<glm::vec3> TryGetLevelPosition(int levelId) const;
  /// Drops the pending stars update and the page's buttons (a page unloaded, a PVP search
  /// started). When the page stays after all (a search that ended without a match), its buttons
  /// are taken back from their registration the next time the page's buttons are needed.
  void ClearTempData();
  /// The pending update (empty when none); true only when one with more new than old stars is
  /// pending.
  bool TryGetLevelStarsUpdate(player_data::LevelStarsUpdate& update) const;
  void ShowLevelPopup(level::LevelButtonData data);
  /// Opens the next level's popup when it is on this page and nothing covers the map.
  bool TryPlayNextLevel(int lastPlayedLevel);
  void InitRewards(int pageId);
  /// Highlights the levels of a bonus box that are still worth playing.
  void HighlightBuildingsLevels(const std::vector<int>& levelIds) override;

  LevelButton* ButtonAt(int index) const;
  /// Forgets every recorded position (a test's fresh start).
  static void ForgetPositions();

 private:
  void OnStarsUpdated(player_data::LevelStarsUpdate update);
  void OnLevelUp(int levelId);
  /// The lock rule and the active level, from the progress store's frontier; only ever unlocks.
  void ApplyFrontier(LevelButton& button);
  std::vector<engine::Node*> GetHiglightQueue(int count);
  LevelButton* FindButtonByLevel(int levelId) const;
  /// Fills an emptied table again with the registered buttons that still stand.
  void RefillFromShownPage();

  player_data::LevelsProgressController& _progress;
  core::PopupManager& _popups;
  ILevelPopupPresenter* _presenter;
  rewards::RewardInitializeController* _rewards;
  std::map<int, engine::NodeHandle<LevelButton>> _levelViews;
  /// The buttons registered and not unregistered, by index: the page shown, kept when the table
  /// is emptied for a PVP search. A page unloaded unregisters its buttons, one destroyed (its
  /// scene unloaded for a level or a match) leaves dead handles.
  std::map<int, engine::NodeHandle<LevelButton>> _registered;
  std::optional<player_data::LevelStarsUpdate> _levelStarsUpdateData;
  std::vector<engine::NodeHandle<>> _buildingHighlights;
  engine::Node* _highlightShelf = nullptr;
};

/// Makes the button templates and the highlight effect known by their paths.
void RegisterLevelButtonTemplates();

}  // namespace map
