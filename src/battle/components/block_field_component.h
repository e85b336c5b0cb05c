#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "battle/loop/state_component.h"
#include "core/events/tutorial_events.h"
#include "engine/ordered_map.h"

namespace level {
class ElementOverlay;
class LevelModel;
class MapElement;
class Tile;
class TileZone;
}  // namespace level

namespace level {
class IView;
}

namespace battle {

/// The groups in which one blocked tile of a tutorial level opens, and those of them in which it
/// opens without its glow.
struct BlockedStatus {
  std::vector<int> NonHighlightIndexes;
  std::vector<int> NumberIndexes;
};

/// Remembers what a group opening raised to the tutorial layer (units, their overlays, the zones
/// and walls of their tiles) and puts each back.
class BlockFieldCleaner {
 public:
  explicit BlockFieldCleaner(level::LevelModel& stageMap) : _stageMap(stageMap) {}

  /// Raises the tile's unit, zones, walls and overlays; adds the glow under the unit when
  /// `isTutorialHighlighted`.
  void TryBlockTile(level::Tile& tile, bool isTutorialHighlighted);
  /// Puts back everything raised since the last call and takes the glows away.
  void ClearCurrentBlock();

 private:
  level::LevelModel& _stageMap;
  std::vector<std::shared_ptr<level::MapElement>> _elements;
  engine::OrderedMap<level::Tile*, std::shared_ptr<level::ElementOverlay>> _overlays;
  engine::OrderedMap<level::Tile*, std::vector<std::shared_ptr<level::TileZone>>> _zones;
  std::vector<level::IView*> _barricadeView;
};

/// The board block of a tutorial level, the first component of the player's turn.
///
/// The level file lists, on each unit that takes part, the groups in which its tile opens. While
/// the block is on, the start of each turn covers the whole screen and opens the next group (the
/// tutorial may open one more at any time with `MakeBlockField`), and the end of the turn lifts
/// everything, so that matches, falls and enemy turns play on a free board. The block ends for
/// good once every group has opened, or when the tutorial clears (`ClearBlockField`).
///
/// A level without blocked units, or one whose tutorial is skipped, is passive: its covers and
/// tips are removed when the battle is built and nothing is published.
class BlockFieldComponent : public BaseComponent {
 public:
  static constexpr int kTutorialOrder = 2;
  static constexpr int kPowerTileTutorialOrder = 32;

  explicit BlockFieldComponent(level::LevelModel& levelModel);

  engine::Task<> StartRun() override;
  engine::Task<> EndRun() override;
  void UnSubscribe() override;

  void TutorialTriggered(core::BlockFieldEvent& event);
  void ClearSortingOrder();

  int CurrentOverlayNumber() const { return _currentOverlayNumber; }
  int MaxOverlayNumber() const { return _maxOverlayNumber; }

 private:
  bool IsFieldBlocked() const;
  void SetFieldBlocked(bool blocked);
  void Publish(core::BlockFieldEvent::BlockEventType type, bool isBlocked);
  void BlockAllField();
  void BlockCurrentField();
  /// Lifts the covers of the current screen (the whole map when `wholeMap`) and the tips of
  /// group k - 1, or every tip without a k.
  void UnblockAll(bool wholeMap, std::optional<int> k);
  void UnblockTile(level::Tile& tile, std::optional<int> k);

  level::LevelModel& _stageMap;
  engine::OrderedMap<level::Tile*, BlockedStatus> _blockedTiles;
  std::unique_ptr<BlockFieldCleaner> _fieldCleaner;
  int _currentOverlayNumber = 0;
  int _maxOverlayNumber = 0;
  bool _subscribed = false;
};

}  // namespace battle
