#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/model/level_interfaces.h"

namespace level {

/// One playing window of the grid: [Start, End) on both axes, in file order.
struct Stage {
  GridCell Start;
  GridCell End;
  /// Camera points as the file carries them; the camera does not read them.
  std::vector<glm::vec3> CameraPath;
  std::vector<std::shared_ptr<IMissionsData>> MissonsData;

  void SetStageSize(GridCell start, GridCell end) {
    Start = start;
    End = end;
  }
};

/// One level while it is played: the whole grid, the stages that cut it into windows, the goals of
/// each stage and of the level, the per-level feature settings, the view registry and the battle's
/// runtime data. Read from a level file, owned by the level stage for one level.
class LevelModel : public ILevelModel {
 public:
  LevelModel();
  ~LevelModel() override;
  LevelModel(const LevelModel&) = delete;
  LevelModel& operator=(const LevelModel&) = delete;

  // The whole grid.
  int GHeight() const override { return GeneralMap().Rows(); }
  int GWidth() const override { return GeneralMap().Columns(); }
  std::vector<UnitRandomizeData>& LevelRandomUnitData() override { return _levelRandomUnitData; }
  AdditionalElementsSpawnData& ScoutLevelData() override { return _scoutLevelData; }
  level::RamLevelData& RamLevelData() override { return _ramLevelData; }
  Tile* GetGeneralTile(int height, int width) const override;
  float PredictSystemValue() const override { return _predictSystemValue; }
  void SetPredictSystemValue(float value) override { _predictSystemValue = value; }
  bool HasTileInCurrentStage(const Tile& tile) const override;
  bool HasTileInActive(int height, int width) const override;
  bool HasTileInActive(GridCell position) const override;
  GridCell IndexInStageMatrix(const Tile& tile) const override;
  Tile* TryGetGeneralTile(GridCell position) const override;

  // The current window.
  int Height() const override;
  int Width() const override;
  bool HasTile(int height, int width) const override;
  bool HasTile(GridCell position) const override { return HasTile(position.Y, position.X); }
  level::FireworksData& FireworksData() override { return _fireworksData; }
  Tile* TryGetTile(int height, int width) const override;
  Tile* TryGetTile(GridCell position) const override { return TryGetTile(position.Y, position.X); }
  Tile* GetTile(int height, int width) const override;
  Tile* GetTile(const MapElement& element) const override;
  Tile* GetCenterTile() const override;
  Tile* GetBottomCenterTile() const override;
  Tile* GetRandomTile() const override;
  std::vector<Tile*> GetAllCatTiles() const override;
  bool TrySetCenterTile(GridCell position) override;
  GridCell IndexInStageMatrix(GridCell position) const override;
  level::TemporaryDataContainer& TemporaryDataContainer() override;
  ColorBombData& ColorBombLevelData() override;
  level::PowerTileLevelData& PowerTileLevelData() override { return _powerTileLevelData; }
  bool IsMissionTarget(const TargetsData& target) override;

  // Stage progress.
  bool IsStageMissionCompleted() override;
  bool IsGlobalMissionCompleted() override;
  glm::vec3 GetCameraDestination() const override;
  std::vector<glm::vec3> GetCameraPath() const override;
  bool TryGetNextLevel() override;
  void InitializeStageMissions() override;
  /// Back to the first stage.
  void ResetLvl() { _currentStage = 0; }
  int CurrentStageIndex() const { return _currentStage; }

  // Views.
  using IViewDataControl::GetTileView;
  using IViewDataControl::GetView;
  IView* GetView(int id) const override;
  IView* GetTileView(int id) const override;
  void SetElementView(int id, IView* view) override { _elementViews[id] = view; }
  void SetTileView(int id, IView* view) { _tileViews[id] = view; }
  std::vector<std::shared_ptr<Mountain>>& Barricades() override { return _barricades; }
  IView* GetBarricadeView(int id) const override;
  void SetBarricadeView(int id, IView* view) override { _barricadeViews[id] = view; }

  // The grid as the file gave it.
  const TileGrid& GeneralMap() const override { return _generalMap; }
  void SetGeneralMap(TileGrid map) override { _generalMap = std::move(map); }

  // Goals.
  std::vector<MissionPtr> GetAllGlobalMissions() const override { return _globalMissions; }
  /// Creates the goals of every stage (initialising stage 0's) and the level goals (initialised).
  void InitializeMissions();
  /// The live level goals, as the HUD shows them.
  const std::vector<MissionPtr>& Missions() const { return _globalMissions; }
  const std::vector<MissionPtr>& GetMissionsForView() const { return _globalMissions; }
  /// Fresh, initialised copies of the level goals for screens that show them without play. They
  /// end their subscriptions when this model is dropped, whoever still holds them.
  std::vector<MissionPtr> GetMissionsForPopup();
  const std::vector<MissionPtr>* StageMissions(int stage) const;

  /// Applies the global economy's colour-bomb preset named by the level, unless it says "Manual".
  virtual void ReconcileColorBombConfig();
  /// The rule of ReconcileColorBombConfig on one record; `presets` may be null.
  static void ReconcileColorBombConfig(ColorBombData& data, const ColorBombConfigsData* presets);

  virtual LooseByTurnsData& LooseProvider() { return _looseProvider; }

  /// False when the tile is empty or blocked; otherwise the neighbour along the tile's gravity
  /// must be in the window, empty and not blocked.
  bool CanFallFromTile(const Tile& tile) const;

  std::vector<Stage>& Stages() { return _stages; }
  const std::vector<Stage>& Stages() const { return _stages; }
  std::vector<std::shared_ptr<IMissionsData>>& GlobalMissionsData() { return _globalMissionsData; }

  StarsData Stars;
  std::string MusicName;
  std::string Version = "1.0";
  int LevelId = 0;
  IView* BackgroundView = nullptr;

  /// The records the level file fills, whatever a derived model shows through the reads.
  ColorBombData& OwnColorBombLevelData() { return _colorBombLevelData; }
  LooseByTurnsData& OwnLooseProvider() { return _looseProvider; }

 protected:
  const Stage& CurrentStage() const;

 private:
  void EndAllMissions();

  TileGrid _generalMap;
  std::vector<Stage> _stages;
  std::vector<UnitRandomizeData> _levelRandomUnitData;
  float _predictSystemValue = -1;
  std::vector<std::shared_ptr<Mountain>> _barricades;
  AdditionalElementsSpawnData _scoutLevelData;
  ColorBombData _colorBombLevelData;
  level::PowerTileLevelData _powerTileLevelData;
  level::RamLevelData _ramLevelData;
  level::FireworksData _fireworksData;
  std::vector<std::shared_ptr<IMissionsData>> _globalMissionsData;
  LooseByTurnsData _looseProvider;
  std::vector<MissionPtr> _globalMissions;
  std::map<int, std::vector<MissionPtr>> _stageMissions;
  std::vector<std::weak_ptr<IMission>> _popupMissions;
  std::map<int, IView*> _elementViews;
  std::map<int, IView*> _tileViews;
  std::map<int, IView*> _barricadeViews;
  int _currentStage = 0;
  level::TemporaryDataContainer _temporaryDataContainer;
};

}  // namespace level
