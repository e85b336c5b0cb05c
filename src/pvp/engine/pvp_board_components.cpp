/*
 * Supplies a match's own board shuffling, turn analysis, camera placement and captain-colour
 * effects. The analysis scans the settled board and names the next GameState, remembering between
 * passes through _shouldSkipBotActionNextTime and the ConveyorState in the stage's temporary data.
 * The camera parts lower the points given by the stages and widen the view. The effects read the
 * figures in the current player's temporary data and then hold their state while the trails fly.
 */
#include "pvp/engine/pvp_board_components.h"

#include <map>

#include "battle/boosters/booster_rules.h"
#include "battle/rules/match_utils.h"
#include "battle_view/utils/particle_colorizer.h"
#include "battle_view/utils/viewport_utils.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "core/pause.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "level/constants/game_constants.h"
#include "level/economy/level_economy.h"
#include "level/pvp/pvp_level_model.h"
#include "level/tiles/effect_resolver.h"
#include "pvp/engine/pvp_game_state_machine.h"

namespace pvp {

using battle::GameState;
using battle::MatchUtils;
using level::GridCell;
using level::Tile;

namespace {

constexpr GridCell kLeft{-1, 0};
constexpr GridCell kRight{1, 0};
constexpr GridCell kUp{0, 1};
constexpr GridCell kDown{0, -1};
constexpr std::string_view kEffectFolder = level::GameFieldConstants::ActionPrefix;
constexpr std::string_view kCaptainTrail = level::GameFieldConstants::VFX_CaptainTrail;
constexpr std::string_view kCaptainGlow = level::GameFieldConstants::VFX_CaptainBurst;

}  // namespace

PVPShuffleComponent::PVPShuffleComponent(level::ILevelModel& stageMap,
                                         level::LooseByTurnsData& looseProvider)
    : ShuffleComponent(stageMap, looseProvider) {
  isNeedActiveMatch = false;
}

bool PVPShuffleComponent::CanUseCurrentShuffleAttempt() {
  // A deal with a match already standing is refused as well: LevelAnalyzePVPComponent would find
  // it and go to GameState::Match without a swipe.
  return battle::ShuffleUtil::HasTurn(_stageMap, _possibleMatches) && !isContainMatch();
}

bool PVPShuffleComponent::CanMatch3CatsOnLevel() {
  const std::vector<Tile*> available = GetAvailableTiles();
  std::map<level::ColorType, int> byColour;
  bool enough = false;
  for (const Tile* tile : available) {
    // Becomes true at the third available tile of one colour. Where those tiles lie does not
    // matter, since a shuffle rearranges the items; the shape test below in turn looks at places
    // and ignores colour.
    enough = ++byColour[tile->CurrentItem->ColorType()] > 2 || enough;
  }
  if (!enough) return false;
  for (const Tile* tile : available) {
    const auto near = [&](const Tile* from, GridCell direction) -> const Tile* {
      if (!from) return nullptr;
      const Tile* found = MatchUtils::GetNear(*from, _stageMap, direction);
      return IsAvailable(found) ? found : nullptr;
    };
    const Tile* left = near(tile, kLeft);
    const Tile* right = near(tile, kRight);
    const Tile* up = near(tile, kUp);
    const Tile* down = near(tile, kDown);
    // Takes the tile as the middle of a horizontal three and tries the eight places that touch the
    // line by a side. With a line at x 1 to 3, y 0, a fourth tile at (1, 1) is found from the
    // middle (2, 0) through near(left, kUp). Three tiles with nothing beside them fail, and so
    // does a lone 2 by 2 block, which has no line of three.
    if (left && right &&
        (near(left, kLeft) || near(left, kUp) || up || near(right, kUp) || near(right, kRight) ||
         near(left, kDown) || down || near(right, kDown))) {
      return true;
    }
    if (up && down &&
        (near(up, kUp) || near(up, kLeft) || near(up, kRight) || left || right ||
         near(down, kLeft) || near(down, kRight) || near(down, kDown))) {
      return true;
    }
  }
  return false;
}

LevelAnalyzePVPComponent::LevelAnalyzePVPComponent(level::IStageMap& stageMap)
    : _stageMap(stageMap) {
  // The first three handlers raise the skip flag, OnAddedSteps for bought moves only, and
  // OnEnemyMoveFirst lowers it. An Add placed here needs its Remove in UnSubscribe.
  _eventAggregator.Add(*this, &LevelAnalyzePVPComponent::OnBoosterStartUsing);
  _eventAggregator.Add(*this, &LevelAnalyzePVPComponent::OnStartShuffle);
  _eventAggregator.Add(*this, &LevelAnalyzePVPComponent::OnAddedSteps);
  _eventAggregator.Add(*this, &LevelAnalyzePVPComponent::OnEnemyMoveFirst);
}

void LevelAnalyzePVPComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &LevelAnalyzePVPComponent::OnBoosterStartUsing);
  _eventAggregator.Remove(*this, &LevelAnalyzePVPComponent::OnStartShuffle);
  _eventAggregator.Remove(*this, &LevelAnalyzePVPComponent::OnAddedSteps);
  _eventAggregator.Remove(*this, &LevelAnalyzePVPComponent::OnEnemyMoveFirst);
}

// One pass ends in one SetResult. With no goal met and the flag down, the passes after a swipe go:
// conveyors scheduled and LevelAnalyze again; once ConveyorState is Finished, BotAction with the
// flag raised; then PVPGameLogic with the flag lowered for the next swipe. A match found in
// between gives GameState::Match and leaves flag and conveyor state as they were.
engine::Task<> LevelAnalyzePVPComponent::Run() {
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      Tile* tile = _stageMap.GetTile(row, column);
      if (!tile) continue;
      if (auto* zone = level::EffectResolverUtil::GetTileZone<level::SpawnZone>(tile)) {
        zone->SpawnedItems.clear();
      }
      if (!MatchUtils::GetMatchesVertically(*tile, _stageMap).empty() ||
          !MatchUtils::GetMatchesHorizontally(*tile, _stageMap).empty()) {
        // Leaves the scan at once, so a standing match comes before any goal or change of turn.
        // Zones met only on later tiles keep their SpawnedItems until a pass reaches them.
        SetResult(GameState::Match);
        co_return;
      }
    }
  }
  level::TemporaryDataContainer& data = _stageMap.TemporaryDataContainer();
  if (_stageMap.IsGlobalMissionCompleted()) {
    SetResult(GameState::Win);
  } else if (_stageMap.IsStageMissionCompleted() && _stageMap.TryGetNextLevel()) {
    // Reached only if TryGetNextLevel succeeds; a finished stage without a next one falls through
    // to the turn branches. The raised flag sends the next quiet pass to PVPGameLogic, unless
    // OnEnemyMoveFirst lowers it first.
    _stageMap.InitializeStageMissions();
    SetResult(GameState::Transition);
    _shouldSkipBotActionNextTime = true;
  } else if (_shouldSkipBotActionNextTime) {
    SetResult(GameState::PVPGameLogic);
    _shouldSkipBotActionNextTime = false;
    data.ConveyorState = level::ComponentState::Skipped;
  } else if (data.ConveyorState == level::ComponentState::Finished) {
    _shouldSkipBotActionNextTime = true;
    data.ConveyorState = level::ComponentState::Skipped;
    SetResult(GameState::BotAction);
  } else {
    // Any state but Finished lands here, so passes keep asking for LevelAnalyze until the
    // conveyors are done.
    data.ConveyorState = level::ComponentState::Scheduled;
    SetResult(GameState::LevelAnalyze);
  }
}

glm::vec3 PVPBoardFraming::GetCameraDestination() const {
  return _stages.GetCameraDestination() - glm::vec3(0, kDrop, 0);
}

std::vector<glm::vec3> PVPBoardFraming::GetCameraPath() const {
  std::vector<glm::vec3> path = _stages.GetCameraPath();
  // Works on a local copy and takes off the same kDrop as GetCameraDestination, so path and
  // destination stay in line: y 2 becomes 1.876 in both.
  for (glm::vec3& point : path) point.y -= kDrop;
  return path;
}

InitialPVPCameraComponent::InitialPVPCameraComponent(level::IMissionDataContainer& container)
    : _framing(container) {}

engine::Task<> InitialPVPCameraComponent::StartRun() {
  glm::ivec2 window{1080, 1920};
  if (engine::App* app = engine::App::CurrentOrNull()) window = app->GetScreen().WindowSize();
  const float size =
      battle::CameraFlight::OrthographicSizeFor(window.x, window.y) * PVPBoardFraming::kZoom;
  const std::vector<glm::vec3> path = _framing.GetCameraPath();
  for (engine::Camera* camera : {battle::CameraFlight::Main(), battle::CameraFlight::OverUi()}) {
    if (!camera) continue;
    camera->SetOrthographicSize(size);
    // The last point of the path is the resting place; with an empty path the cameras are resized
    // but not moved.
    if (!path.empty()) camera->SetWorldPosition(path.back());
  }
  return BaseComponent::StartRun();
}

PVPCaptainVFXComponent::PVPCaptainVFXComponent(level::PVPLevelModel& levelModel,
                                               PVPGameStateMachine& stateMachine)
    : _levelModel(levelModel), _stateMachine(stateMachine) {}

engine::Task<> PVPCaptainVFXComponent::Run() {
  if (!_stateMachine.IsManualMatch) co_return;
  level::PVPPlayerModel& player = _levelModel.GetCurrentPlayerModel();
  const std::vector<level::MatchForm> figures = player.TemporaryDataContainer.MatchForms;
  bool any = false;
  for (const level::MatchForm& figure : figures) any = any || figure.Color == player.CaptainColor;
  // Leaves before the delay, so a swipe without the captain's colour costs no waiting time.
  if (!any) co_return;

  // A player without PlayerData counts as the opponent, and the trails go to that gauge.
  const bool local = player.PlayerData && player.PlayerData->IsLocalPlayer;
  const glm::vec3 gauge = local
                              ? battle_view::ViewportUtils::GetPlayerBoosterGaugeWorldPosition()
                              : battle_view::ViewportUtils::GetOpponentBoosterGaugeWorldPosition();
  if (battle_view::ViewPool* pool = battle_view::ViewPool::Current()) {
    const auto colourise = [](battle_view::BaseView& view, level::ColorType colour) {
      if (auto* colorizer = view.FindOfType<battle_view::ParticleSystemColorizer>()) {
        colorizer->Colorize(static_cast<int>(colour));
      }
    };
    for (const level::MatchForm& figure : figures) {
      if (figure.Color != player.CaptainColor) continue;
      for (const Tile* tile : figure.AllTiles) {
        if (!tile) continue;
        glm::vec3 position = battle::BoosterRules::ViewPosition(*tile);
        position.z = 0;
        if (auto* trail = pool->GetOrCreate<battle_view::TrailVFXView>(
                battle_view::TemplatePath(kEffectFolder, kCaptainTrail), true)) {
          trail->SetPosition(position);
          colourise(*trail, figure.Color);
          trail->FlyToUIElement(kTrailSeconds, gauge, false);
        }
        if (auto* glow = pool->GetOrCreateItemView(
                battle_view::TemplatePath(kEffectFolder, kCaptainGlow), true)) {
          glow->SetPosition(position);
          colourise(*glow, figure.Color);
        }
      }
    }
  }
  // 400 ms matches the 0.4 s flight of the trails. The wait stands outside the pool check, so it
  // lasts as long when there are no views to show.
  co_await core::Pause::Delay(*this, kWaitMilliseconds);
}

}  // namespace pvp
