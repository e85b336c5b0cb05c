#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/node.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "map/world/chapter_page_data.h"

namespace core {
class PopupManager;
}
namespace engine {
class Camera;
class Image;
}  // namespace engine

namespace map {

class BonusBoxView;
class ChapterDoorView;
class LevelButton;

/// One zone of the corruption cover and its pictures.
struct CorruptData {
  PageCorruptZone Zone;
  engine::NodeHandle<> NormalObject;
  /// Absent for a cut zone, whose cover fades away instead.
  engine::NodeHandle<> CorruptedObject;
};

/// Points every `spacing` along a smooth curve through `points` (a Catmull-Rom spline), the first
/// point included.
std::vector<glm::vec2> SamplePath(const std::vector<glm::vec2>& points, float spacing);

/// A chapter's page of the world map, built from its layout: the painted ground, the road, the
/// buildings, the corruption cover, the doors and the level buttons. Its rectangle is the whole
/// page with the pivot at the left-top corner; positions in the layout count from the bottom-left
/// corner, y up ("anchored" positions below), and are turned into the node tree's y down here.
class ChapterPageView : public engine::Node {
 public:
  static constexpr const char* kHolderFormat = "ButtonHolder{0}";
  static constexpr const char* kBossHolderFormat = "ButtonHolder{0}Boss";
  static constexpr const char* kButtonFormat = "LevelButton{0}";
  static constexpr const char* kBossButtonFormat = "LevelButton{0}Boss";
  /// The un-corruption animation's length.
  static constexpr double kUncorruptSeconds = 5;

  ChapterPageView(ChapterPage page, core::PopupManager& popups);

  int Id() const { return _pageData.Id; }
  int LevelsCount() const { return _pageData.LevelsCount(); }
  int CorruptZones() const { return _pageData.CorruptZones; }
  float Height() const { return _pageData.Height; }
  const ChapterPage& PageData() const { return _pageData; }
  std::vector<CorruptData>& GetCorruptData() { return _corruptData; }

  std::vector<LevelButton*> GetLevelButtons() const;
  std::vector<BonusBoxView*> GetBonusBoxViews() const;
  /// The next door, then the previous one when there is one.
  std::vector<ChapterDoorView*> GetChapterDoorViews() const;
  ChapterDoorView* GetNextChapterDoor() const;
  /// Where the avatar stands at the next door (page coordinates), and its scale there.
  glm::vec3 AvatarPortalHolder() const;
  float AvatarPortalSize() const;
  /// The node the avatar goes under (over the buttons).
  engine::Node& AvatarLayer() const { return *_avatarLayer; }

  engine::Signal<BonusBoxView&> OnBonusRegister;
  engine::Signal<ChapterDoorView&> OnDoorRegister;
  engine::Signal<LevelButton&> OnButtonRegister;

  /// Hands every building, then every door, then every level button to the listeners.
  void Register();
  /// Creates the level buttons from their holders (once): a boss holder gets the boss button
  /// while the level lies at or beyond the player's progress. Gives every building its counter and
  /// its rewards hint, seen through `camera`.
  void TryLoadMissingPrefabs(int highestUnlockedLevel, int loadingChapter,
                             engine::Camera* camera = nullptr);
  /// Loads the page's sound table.
  void InitAudio();

  /// n / CorruptZones, plus 0.5 once the whole page is cleared (n = LevelsCount).
  float CalcCorruptCoef(int n) const;
  /// Shows the cover for `n` cleared levels.
  void SetupCorruptedMap(int n);
  /// Fades the zones cleared by the last SetupCorruptedMap away, over five seconds.
  engine::Task<> AnimUncorrated();
  /// The cover's opacity of a cut zone (0 cleared, 1 corrupted).
  float CoverOpacity(std::size_t zone) const;
  bool IsAnimatingUncorruption() const { return _animating; }

  /// A page point (y up) in the node's local coordinates (y down).
  glm::vec2 ToLocal(glm::vec2 anchored) const {
    return {anchored.x, _pageData.Height - anchored.y};
  }

 private:
  void CreateLevelButtons(int highestUnlockedLevel, int loadingChapter);
  void BuildBackground();
  void BuildPath();
  void BuildBuildings(core::PopupManager& popups);
  void BuildCorruption();
  void BuildDoors();
  void BuildHolders();
  engine::Image& AddPicture(engine::Node& parent, std::string name, const PagePicture& picture);
  void SetCoverOpacity(std::size_t zone, float opacity);

  ChapterPage _pageData;
  std::vector<CorruptData> _corruptData;
  struct Smoke {
    PageParticles Data;
    engine::NodeHandle<> Node;
  };
  std::vector<Smoke> _corruptedZonesParticles;
  engine::Node* _background = nullptr;
  engine::Node* _buildings = nullptr;
  engine::Node* _corruption = nullptr;
  engine::Node* _doors = nullptr;
  engine::Node* _holders = nullptr;
  engine::Node* _buttonsHolder = nullptr;
  engine::Node* _avatarLayer = nullptr;
  std::vector<engine::NodeHandle<LevelButton>> _levelButtons;
  engine::NodeHandle<ChapterDoorView> _nextChapterDoorView;
  engine::NodeHandle<ChapterDoorView> _previousChapterDoorView;
  float _coef = 0;
  float _prevCoef = 0;
  bool _animating = false;
  int _animationRun = 0;
};

}  // namespace map
