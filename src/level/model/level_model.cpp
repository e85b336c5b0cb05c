/*
 * Answers board queries in two coordinate systems: cells of the whole grid, and cells relative to
 * the current stage's window. The current stage index selects both the window and the stage goals,
 * so advancing it switches both at once. Goals are built from their data records; level goals and
 * those of the first stage start immediately, while a later stage's goals start when
 * InitializeStageMissions runs with that stage current. Goals are deinitialised before the model
 * drops them or is destroyed. The camera positions and the colour-bomb preset are also worked out
 * here.
 */
#include "level/model/level_model.h"

#include <spdlog/spdlog.h>
#include <algorithm>
#include <stdexcept>

#include "level/constants/action_stage_constants.h"
#include "level/economy/global_economy.h"
#include "level/elements/board_services.h"
#include "level/random/battle_random.h"
#include "level/tiles/tile_resolver.h"

namespace level {
namespace {

constexpr float kCameraDepth = -10;
// The scout-following window keeps these rows below and above the scout.
constexpr int kFollowRowsBelow = 5;
constexpr int kFollowRowsAbove = 4;
constexpr int kFollowWindowRows = 9;

glm::vec3 CameraPosition(const Stage& stage) {
  // End is exclusive, hence the -1: columns 0 to 8 have End 9 and centre on 4. The float division
  // lets an even width centre between two columns.
  return {static_cast<float>(stage.Start.X + stage.End.X - 1) / 2.0f,
          static_cast<float>(stage.Start.Y + stage.End.Y - 1) / 2.0f, kCameraDepth};
}

bool InWindow(const Stage& stage, GridCell position) {
  return position.X >= stage.Start.X && position.X < stage.End.X && position.Y >= stage.Start.Y &&
         position.Y < stage.End.Y;
}

// Clamps without the precondition of std::clamp: a low bound above the high one wins.
int ClampLowFirst(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

LevelModel::LevelModel() = default;

// Goals are created with a reference to this model and can be held by others, so they are shut
// down before it goes away.
LevelModel::~LevelModel() { EndAllMissions(); }

// Reaches goals of stages that were never entered, and popup goals again on each call while
// someone holds them, so DeInitialize has to cope with both.
void LevelModel::EndAllMissions() {
  for (const auto& mission : _globalMissions) mission->DeInitialize();
  for (auto& [stage, missions] : _stageMissions) {
    for (const auto& mission : missions) mission->DeInitialize();
  }
  for (const auto& weak : _popupMissions) {
    if (auto mission = weak.lock()) mission->DeInitialize();
  }
}

const Stage& LevelModel::CurrentStage() const {
  if (_stages.empty()) throw std::logic_error("The level has no stage");
  // Uses at, so an index outside the stage list throws std::out_of_range instead of reading past
  // it.
  return _stages.at(static_cast<size_t>(_currentStage));
}

Tile* LevelModel::GetGeneralTile(int height, int width) const {
  return GeneralMap().At(height, width);
}

bool LevelModel::HasTileInCurrentStage(const Tile& tile) const {
  return InWindow(CurrentStage(), tile.IndexInMatrix);
}

bool LevelModel::HasTileInActive(int height, int width) const {
  // The arguments swap places: callers pass row then column, while GridCell takes the column first
  // as X.
  return HasTileInActive(GridCell{width, height});
}

bool LevelModel::HasTileInActive(GridCell position) const {
  // The second bound makes a level without stages answer false, where CurrentStage would throw.
  for (int i = 0; i <= _currentStage && i < static_cast<int>(_stages.size()); ++i) {
    if (InWindow(_stages[i], position)) return true;
  }
  return false;
}

GridCell LevelModel::IndexInStageMatrix(const Tile& tile) const {
  return IndexInStageMatrix(tile.IndexInMatrix);
}

GridCell LevelModel::IndexInStageMatrix(GridCell position) const {
  const Stage& stage = CurrentStage();
  // No range check: with a window starting at row 10, row 12 becomes 2 and row 8 becomes -2.
  return {position.X - stage.Start.X, position.Y - stage.Start.Y};
}

Tile* LevelModel::TryGetGeneralTile(GridCell position) const {
  if (!GeneralMap().Contains(position.Y, position.X)) return nullptr;
  return GeneralMap().At(position.Y, position.X);
}

int LevelModel::Height() const { return CurrentStage().End.Y - CurrentStage().Start.Y; }

int LevelModel::Width() const { return CurrentStage().End.X - CurrentStage().Start.X; }

bool LevelModel::HasTile(int height, int width) const {
  return height >= 0 && height < Height() && width >= 0 && width < Width();
}

Tile* LevelModel::TryGetTile(int height, int width) const {
  if (!HasTile(height, width)) return nullptr;
  return GetTile(height, width);
}

Tile* LevelModel::GetTile(int height, int width) const {
  const Stage& stage = CurrentStage();
  return GeneralMap().At(height + stage.Start.Y, width + stage.Start.X);
}

Tile* LevelModel::GetTile(const MapElement& element) const {
  for (int column = 0; column < Width(); ++column) {
    for (int row = 0; row < Height(); ++row) {
      Tile* tile = GetTile(row, column);
      if (tile && tile->CurrentItem.get() == &element) return tile;
    }
  }
  return nullptr;
}

Tile* LevelModel::GetCenterTile() const {
  const Stage& stage = CurrentStage();
  // Integer division picks the exact middle of an odd span and the higher of the two middle cells
  // of an even one: rows 0 to 9 give row 5.
  return GeneralMap().At((stage.Start.Y + stage.End.Y) / 2, (stage.Start.X + stage.End.X) / 2);
}

Tile* LevelModel::GetBottomCenterTile() const {
  const Stage& stage = CurrentStage();
  return GeneralMap().At(stage.Start.Y, (stage.Start.X + stage.End.X) / 2);
}

Tile* LevelModel::GetRandomTile() const {
  const Stage& stage = CurrentStage();
  // Two draws, row first: never both in one expression.
  const int row = GlobalRandom().Range(stage.Start.Y, stage.End.Y);
  const int column = GlobalRandom().Range(stage.Start.X, stage.End.X);
  return GeneralMap().At(row, column);
}

std::vector<Tile*> LevelModel::GetAllCatTiles() const {
  const Stage& stage = CurrentStage();
  std::vector<Tile*> tiles;
  for (int column = stage.Start.X; column < stage.End.X; ++column) {
    for (int row = stage.Start.Y; row < stage.End.Y; ++row) {
      Tile* tile = GeneralMap().At(row, column);
      if (!tile || !tile->CurrentItem) continue;
      const ElementType type = tile->CurrentItem->ElementType();
      if (type == ElementType::Standard || type == ElementType::Fireworks) tiles.push_back(tile);
    }
  }
  return tiles;
}

// Rebuilds the current window around a row of the whole grid. On a 30-row grid with a nine-row
// window, row 12 gives rows 7 to 15, row 2 gives 0 to 8 and row 28 gives 21 to 29.
bool LevelModel::TrySetCenterTile(GridCell position) {
  const int width = Width();
  const int height = Height();
  // On a grid of fewer than nine rows the upper limit is negative, and the low bound of 0 must
  // win; std::clamp does not allow such bounds.
  const GridCell start{
      0, ClampLowFirst(position.Y - kFollowRowsBelow, 0, GHeight() - kFollowWindowRows)};
  // The end is exclusive, and its lower limit is the current height, which keeps the window from
  // shrinking when the row is near the bottom.
  const GridCell end{width, ClampLowFirst(position.Y + kFollowRowsAbove, height, GHeight())};
  const Stage& stage = CurrentStage();
  const int centreRow = (stage.Start.Y + stage.End.Y) / 2;
  // Only the centre rows are compared, so a window whose centre would not change is left
  // untouched.
  if (centreRow == (start.Y + end.Y) / 2) return false;
  // Overwrites the stage record itself, so window queries, the camera destination and the revealed
  // area all follow the new bounds.
  _stages[_currentStage].SetStageSize(start, end);
  return true;
}

level::TemporaryDataContainer& LevelModel::TemporaryDataContainer() {
  return _temporaryDataContainer;
}

ColorBombData& LevelModel::ColorBombLevelData() { return _colorBombLevelData; }

bool LevelModel::IsMissionTarget(const TargetsData& target) {
  if (target.Target) {
    // An element that gives its own answer, yes or no, settles the matter, and no goal is asked or
    // gets to mark the target.
    if (const auto own = target.Target->IsMissionTarget()) return *own;
  }
  bool any = false;
  // Every goal is asked, level goals first: asking marks the target.
  for (const auto& mission : _globalMissions) any = mission->IsMissionTarget(target) || any;
  if (const auto* missions = StageMissions(_currentStage)) {
    // The call stands to the left of the || on purpose: with the operands swapped, goals after the
    // first match would be skipped.
    for (const auto& mission : *missions) any = mission->IsMissionTarget(target) || any;
  }
  return any;
}

const std::vector<MissionPtr>* LevelModel::StageMissions(int stage) const {
  const auto found = _stageMissions.find(stage);
  return found == _stageMissions.end() ? nullptr : &found->second;
}

bool LevelModel::IsStageMissionCompleted() {
  const auto* missions = StageMissions(_currentStage);
  // A stage without an entry in the map counts as completed, just like one with an empty goal
  // list.
  if (!missions) return true;
  for (const auto& mission : *missions) {
    if (!mission->IsCompleted()) return false;
  }
  return true;
}

bool LevelModel::IsGlobalMissionCompleted() {
  bool all = true;
  // Calls IsCompleted on each level goal even after one is unfinished, whereas the stage check
  // stops at the first. Without level goals the result is true.
  for (const auto& mission : _globalMissions) all = mission->IsCompleted() && all;
  return all;
}

glm::vec3 LevelModel::GetCameraDestination() const {
  return CameraPosition(CurrentStage()) + ActionStageConstants::CameraOffset;
}

std::vector<glm::vec3> LevelModel::GetCameraPath() const {
  std::vector<glm::vec3> path;
  if (_stages.empty()) return path;
  // One scout-following goal, in any stage or among the level goals, switches the whole path to
  // the short form.
  bool followsScout = false;
  for (const auto& stage : _stages) {
    for (const auto& data : stage.MissonsData) {
      followsScout = followsScout || data->GetMissionsType() == MissionsType::FollowScout;
    }
  }
  for (const auto& data : _globalMissionsData) {
    followsScout = followsScout || data->GetMissionsType() == MissionsType::FollowScout;
  }
  if (followsScout) {
    // The path skips the stages between the last and the first; with a single stage it holds the
    // same point twice.
    path.push_back(CameraPosition(_stages.back()) + ActionStageConstants::CameraOffset);
    path.push_back(CameraPosition(_stages.front()) + ActionStageConstants::CameraOffset);
    return path;
  }
  // Runs backwards, so three stages are visited as 2, 1, 0 and the camera finishes on the first
  // one.
  for (auto stage = _stages.rbegin(); stage != _stages.rend(); ++stage) {
    path.push_back(CameraPosition(*stage) + ActionStageConstants::CameraOffset);
  }
  return path;
}

bool LevelModel::TryGetNextLevel() {
  if (_currentStage + 1 >= static_cast<int>(_stages.size())) return false;
  // Only the index moves; the new stage's goals still have to be started through
  // InitializeStageMissions.
  ++_currentStage;
  return true;
}

void LevelModel::InitializeStageMissions() {
  if (const auto* missions = StageMissions(_currentStage)) {
    for (const auto& mission : *missions) mission->Initialize();
  }
}

void LevelModel::InitializeMissions() {
  // Must precede the clearing below, because afterwards the old goals could no longer be reached
  // to shut them down.
  EndAllMissions();
  _stageMissions.clear();
  _globalMissions.clear();
  for (size_t i = 0; i < _stages.size(); ++i) {
    // Indexing creates an entry even for a stage without goal data, so StageMissions then finds an
    // empty list.
    auto& missions = _stageMissions[static_cast<int>(i)];
    for (const auto& data : _stages[i].MissonsData) {
      missions.push_back(MissionsFactory::CreateMission(*this, data));
    }
  }
  if (const auto* first = StageMissions(0)) {
    for (const auto& mission : *first) mission->Initialize();
  }
  for (const auto& data : _globalMissionsData) {
    auto mission = MissionsFactory::CreateMission(*this, data);
    // The goal joins the list only after this call, so while it initialises, _globalMissions holds
    // just the goals before it.
    mission->Initialize();
    _globalMissions.push_back(std::move(mission));
  }
}

// Builds a separate set of level goals for the caller, who keeps them alive; the model remembers
// them only weakly, so that EndAllMissions can still reach those in use.
std::vector<MissionPtr> LevelModel::GetMissionsForPopup() {
  // Dropping expired entries first keeps the list from growing with each popup.
  std::erase_if(_popupMissions, [](const auto& weak) { return weak.expired(); });
  std::vector<MissionPtr> missions;
  for (const auto& data : _globalMissionsData) {
    auto mission = MissionsFactory::CreateMission(*this, data);
    mission->Initialize();
    _popupMissions.push_back(mission);
    missions.push_back(std::move(mission));
  }
  return missions;
}

void LevelModel::ReconcileColorBombConfig() {
  const ColorBombConfigsData* presets = nullptr;
  // Declared outside the if so that the economy, and with it the raw presets pointer, stays alive
  // until the reconciling call below has finished.
  std::shared_ptr<const GlobalEconomy> economy;
  if (auto* source = BoardServices::Current().Economy) {
    economy = source->GetEconomy<GlobalEconomy>();
    if (economy) presets = economy->ColorBombConfigsData();
  }
  ReconcileColorBombConfig(ColorBombLevelData(), presets);
}

void LevelModel::ReconcileColorBombConfig(ColorBombData& data,
                                          const ColorBombConfigsData* presets) {
  // A manual gauge keeps the values it already has and needs no preset.
  if (data.ConfigName == ColorBombData::ManualConfig) return;
  bool found = false;
  if (presets) {
    for (const ColorBombData& preset : presets->ColorBombDataPresets()) {
      // The search does not stop at a match, so if several presets share the name, the last one
      // determines the values.
      if (preset.ConfigName != data.ConfigName) continue;
      data.ConfigName = preset.ConfigName;
      data.MaxValue = preset.MaxValue;
      // Has to follow the MaxValue assignment, because SetValue clamps to the maximum in force:
      // with an old maximum of 10, a preset fill of 15 would be cut to 10.
      data.SetValue(preset.Value());
      data.Match3 = preset.Match3;
      data.Match4 = preset.Match4;
      data.Match5 = preset.Match5;
      data.Match6 = preset.Match6;
      data.Match7 = preset.Match7;
      found = true;
    }
  }
  // An unknown name is only logged; the gauge keeps its previous values and nothing is thrown.
  if (!found) {
    spdlog::error("Failed to load color bomb predefined config: {} from GlobalEconomy.",
                  data.ConfigName);
  }
}

IView* LevelModel::GetView(int id) const {
  const auto found = _elementViews.find(id);
  return found == _elementViews.end() ? nullptr : found->second;
}

IView* LevelModel::GetTileView(int id) const {
  const auto found = _tileViews.find(id);
  if (found == _tileViews.end()) {
    throw std::out_of_range("No tile view under id " + std::to_string(id));
  }
  return found->second;
}

IView* LevelModel::GetBarricadeView(int id) const {
  const auto found = _barricadeViews.find(id);
  if (found == _barricadeViews.end()) {
    throw std::out_of_range("No barricade view under id " + std::to_string(id));
  }
  return found->second;
}

bool LevelModel::CanFallFromTile(const Tile& tile) const {
  if (tile.Empty() || TileResolverUtil::HasBlock(tile)) return false;
  // The step is taken in window coordinates, which TryGetTile expects. A neighbour outside the
  // window comes back as null, so nothing falls across the window's edge.
  const GridCell next = Offset(IndexInStageMatrix(tile), tile.GravityDirection);
  Tile* target = TryGetTile(next);
  return target && target->Empty() && !TileResolverUtil::HasBlock(*target);
}

}  // namespace level
