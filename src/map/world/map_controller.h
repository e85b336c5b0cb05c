#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/awaiter.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "map/world/bonus_box_search_controller.h"
#include "map/world/map_content_view.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_customizables.h"

namespace core {
class EventAggregator;
class InitMapContentEvent;
class FeatureUtils;
class PopupManager;
class UserCustomizableChangedEvent;
}  // namespace core
namespace player_data {
class ChapterUpdateManager;
class UserModel;
}  // namespace player_data

namespace map {

class BonusBoxController;
class BonusBoxView;
class ChapterDoorController;
class ChapterDoorView;
class ChapterPageView;
class ChapterTransitionPopup;
class ComicsController;
class IChapterRewards;
class LevelButton;
class LevelController;
class PlayerAvatarController;

/// What the map controller works with; the optional ones may be null.
struct MapControllerServices {
  core::PopupManager* popups = nullptr;
  core::EventAggregator* bus = nullptr;
  player_data::ChapterLoader* loader = nullptr;
  player_data::ChapterUpdateManager* updates = nullptr;
  player_data::LevelsProgressController* progress = nullptr;
  player_data::UserModel* user = nullptr;
  LevelController* levels = nullptr;
  ChapterDoorController* doors = nullptr;
  PlayerAvatarController* avatar = nullptr;
  ComicsController* comics = nullptr;
  core::FeatureUtils* features = nullptr;
  BonusBoxController* bonusBoxes = nullptr;
  IChapterRewards* chapterRewards = nullptr;
  /// Answers whether the device can reach the network; always when null.
  std::function<bool()> hasInternet;
  /// Opens the app's store page; nothing when null.
  std::function<void()> openStorePage;
};

/// Shows one chapter at a time: builds its page from the downloaded layout, fills the level
/// buttons from the level economy and the player's progress, places the avatar, sets the
/// corruption, plays the chapter's music, moves between chapters and answers the map stage after
/// a level.
class MapController : public engine::Owner, public IBonusBoxMapNavigator {
 public:
  static constexpr const char* kCompleteChapterErrorKey = "completechaptererrorText";
  /// Chapters below this one need no listing in the manifest to be tried.
  static constexpr int kAlwaysKnownChapters = 8;

  explicit MapController(MapControllerServices services);
  ~MapController() override;

  void Initialize();
  void DeInitialize();

  void LoadActivePage();
  /// Builds the chapter's page; false (logged) when its content is missing or building fails.
  bool TryLoadPage(int chapterId);
  /// Replaces the page; falls back to the previous chapter when the new one cannot be built.
  void SwitchToChapter(int chapterId, std::optional<ChapterTransitionData> data);
  void UnloadChapter(ChapterPageView& page);

  void SetNewCorruptedLevel();
  void UpdateLevelStars(player_data::LevelStarsUpdate update);
  void StartAvatarAnimation();
  /// The highest unlocked level is the last played one + 1, and the play was not a replay.
  bool IsNewLevel();
  /// Completes once the chapter's reward is claimed, or at once when it is claimed already or the
  /// chapter has none.
  std::shared_ptr<core::Awaiter<>> TryShowChapterReward();
  /// Throws std::runtime_error for an id (0 or more) that the avatar table lacks.
  void LoadAvatar(int id);
  void LoadSavedAvatar();
  void SetCameraPositionOnBox(int boxId) override;
  engine::Camera* GetRenderCamera() const;

  // Chapter moves.

  void DoorClicked(int chapterId);
  engine::Task<> DoorClickedTask(int target, std::optional<ChapterTransitionData> data,
                                 bool loadMultiple);
  void TryNextChapterTransit(int lastPlayedLevel);
  void TransitionToChapter(int target, ChapterTransitionData data);
  /// The bonus box search's move: the new page centres on the building.
  void TransitionToChapter(int chapterId, int targetBuilding) override;
  bool IsInDoorTransition() const { return _isInDoorTransition; }

  ChapterPageView* CurrentChapterPage() const;
  /// Takes the scroll content (the map scene sends it when it wakes).
  void SetContentView(MapContentView& content) { _content = &content; }
  void SetAvatarTable(player_data::UserCustomizablesScriptableObject table) {
    _avatars = std::move(table);
  }

  /// Raised after every chapter move.
  engine::Signal<> PageChanged;

 private:
  void OnInitMapContent(core::InitMapContentEvent& event);
  void OnAvatarChanged(core::UserCustomizableChangedEvent& event);
  void OnBonusRegister(BonusBoxView& view);
  void OnDoorRegister(ChapterDoorView& door);
  void OnButtonRegister(LevelButton& button);
  void BuildPage(int chapterId, int highest);
  void ShowMessage(const std::string& key);
  bool IsChapterAvailable(int target) const;
  ChapterTransitionPopup* TransitionPopup();
  void LoadAvatarTable();

  MapControllerServices _s;
  engine::NodeHandle<MapContentView> _content;
  engine::NodeHandle<ChapterPageView> _currentChapterPage;
  std::optional<player_data::UserCustomizablesScriptableObject> _avatars;
  ChapterTransitionPopup* _transitionPopup = nullptr;
  bool _isInDoorTransition = false;
  bool _initialized = false;
};

/// The chapter's music and ambience: "music_chapter_N" and "amb_chapter_N" with N = chapter + 1.
std::string ChapterMusic(int chapterId);
std::string ChapterAmbience(int chapterId);

}  // namespace map
