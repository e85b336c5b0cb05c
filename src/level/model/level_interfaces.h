#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "level/elements/map_element.h"
#include "level/grid_cell.h"
#include "level/missions/mission.h"
#include "level/model/feature_data.h"
#include "level/model/loose_by_turns_data.h"
#include "level/model/targets_data.h"
#include "level/model/temporary_data_container.h"
#include "level/model/tile_grid.h"
#include "level/model/vectors.h"
#include "level/model/view.h"
#include "level/tiles/barricade.h"
#include "level/tiles/tile.h"

namespace level {

/// The views that draw the board, by the running ids of elements, tiles and barricades.
class IViewDataControl {
 public:
  /// The element view of that id, or null.
  virtual IView* GetView(int id) const = 0;
  template <class T>
  T* GetView(int id) const {
    return dynamic_cast<T*>(GetView(id));
  }
  /// The view of the tile's current item; null for an empty tile.
  template <class T>
  T* GetElementViewAtTile(const Tile& tile) const;
  /// The tile view of that id; throws std::out_of_range for an id never registered.
  virtual IView* GetTileView(int id) const = 0;
  template <class T>
  T* GetTileView(int id) const {
    return dynamic_cast<T*>(GetTileView(id));
  }
  virtual void SetElementView(int id, IView* view) = 0;

 protected:
  ~IViewDataControl() = default;
};

/// The obstacles on the edges between tiles.
class IBarricadeController {
 public:
  virtual std::vector<std::shared_ptr<Mountain>>& Barricades() = 0;
  /// Throws std::out_of_range for an id never registered.
  virtual IView* GetBarricadeView(int id) const = 0;
  virtual void SetBarricadeView(int id, IView* view) = 0;

 protected:
  ~IBarricadeController() = default;
};

/// What the whole-grid and the current-stage views share.
class IRevealedArea {
 public:
  /// Inside the part of the grid revealed so far (the stages up to the current one).
  virtual bool HasTileInActive(GridCell position) const = 0;
  /// The tile's position relative to the current window.
  virtual GridCell IndexInStageMatrix(const Tile& tile) const = 0;

 protected:
  ~IRevealedArea() = default;
};

/// The whole grid.
class IGeneralMap : public virtual IViewDataControl,
                    public virtual IBarricadeController,
                    public virtual IRevealedArea {
 public:
  virtual int GHeight() const = 0;
  virtual int GWidth() const = 0;
  virtual std::vector<UnitRandomizeData>& LevelRandomUnitData() = 0;
  virtual AdditionalElementsSpawnData& ScoutLevelData() = 0;
  virtual level::RamLevelData& RamLevelData() = 0;
  /// Throws std::out_of_range outside the grid.
  virtual Tile* GetGeneralTile(int height, int width) const = 0;
  virtual float PredictSystemValue() const = 0;
  virtual void SetPredictSystemValue(float value) = 0;
  /// Inside the current stage's window.
  virtual bool HasTileInCurrentStage(const Tile& tile) const = 0;
  virtual bool HasTileInActive(int height, int width) const = 0;
  using IRevealedArea::HasTileInActive;
  /// Null outside the grid.
  virtual Tile* TryGetGeneralTile(GridCell position) const = 0;

 protected:
  ~IGeneralMap() = default;
};

/// Progress through the stages.
class IMissionDataContainer {
 public:
  virtual bool IsStageMissionCompleted() = 0;
  virtual bool IsGlobalMissionCompleted() = 0;
  virtual glm::vec3 GetCameraDestination() const = 0;
  virtual std::vector<glm::vec3> GetCameraPath() const = 0;
  /// Moves to the next stage; false at the last one.
  virtual bool TryGetNextLevel() = 0;
  virtual void InitializeStageMissions() = 0;

 protected:
  ~IMissionDataContainer() = default;
};

/// The current stage's window; rows and columns are relative to it.
class IStageMap : public virtual IViewDataControl,
                  public virtual IMissionDataContainer,
                  public virtual IBarricadeController,
                  public virtual IRevealedArea {
 public:
  virtual int Height() const = 0;
  virtual int Width() const = 0;
  virtual bool HasTile(int height, int width) const = 0;
  virtual bool HasTile(GridCell position) const = 0;
  virtual level::FireworksData& FireworksData() = 0;
  virtual Tile* TryGetTile(int height, int width) const = 0;
  virtual Tile* TryGetTile(GridCell position) const = 0;
  /// No window test; throws std::out_of_range outside the grid.
  virtual Tile* GetTile(int height, int width) const = 0;
  /// The window's tile that holds this very element, or null.
  virtual Tile* GetTile(const MapElement& element) const = 0;
  virtual Tile* GetCenterTile() const = 0;
  virtual Tile* GetBottomCenterTile() const = 0;
  virtual Tile* GetRandomTile() const = 0;
  /// The window's tiles that hold a unit (standard or fireworks), column by column.
  virtual std::vector<Tile*> GetAllCatTiles() const = 0;
  /// Moves the window to follow a row; false when it stays.
  virtual bool TrySetCenterTile(GridCell position) = 0;
  virtual GridCell IndexInStageMatrix(GridCell position) const = 0;
  using IRevealedArea::IndexInStageMatrix;
  virtual level::TemporaryDataContainer& TemporaryDataContainer() = 0;
  virtual ColorBombData& ColorBombLevelData() = 0;
  virtual level::PowerTileLevelData& PowerTileLevelData() = 0;
  virtual bool IsMissionTarget(const TargetsData& target) = 0;

 protected:
  ~IStageMap() = default;
};

class IMapRedactable {
 public:
  virtual const TileGrid& GeneralMap() const = 0;
  virtual void SetGeneralMap(TileGrid map) = 0;

 protected:
  ~IMapRedactable() = default;
};

/// What goals see of a level.
class ILevelModel : public virtual IGeneralMap,
                    public virtual IStageMap,
                    public virtual IMapRedactable {
 public:
  virtual ~ILevelModel() = default;
  virtual std::vector<MissionPtr> GetAllGlobalMissions() const = 0;
  using IGeneralMap::HasTileInActive;
  using IStageMap::IndexInStageMatrix;
};

template <class T>
T* IViewDataControl::GetElementViewAtTile(const Tile& tile) const {
  if (!tile.CurrentItem) return nullptr;
  return GetView<T>(tile.CurrentItem->ElementID());
}

}  // namespace level
