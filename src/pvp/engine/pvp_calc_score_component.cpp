#include "pvp/engine/pvp_calc_score_component.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "battle/attacks/attack_events.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/battle_services.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "level/constants/game_constants.h"
#include "level/elements/enum_names.h"
#include "level/elements/map_element.h"
#include "level/pvp/pvp_level_model.h"
#include "level/tiles/tile_events.h"
#include "pvp/engine/pvp_engine_services.h"
#include "pvp/engine/pvp_events.h"
#include "pvp/engine/pvp_game_state_machine.h"

namespace pvp {

namespace {

constexpr const char* kLogContext = "PVPCalcScoreComponent.ResolveAction";

void ClientLog(const std::string& text) {
  if (battle::IBattleTelemetry* telemetry = battle::BattleServices::Current().Telemetry) {
    telemetry->AddClientLog(kLogContext, text);
  }
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

PVPCalcScoreComponent::PVPCalcScoreComponent(level::PVPLevelModel& levelModel,
                                             PVPGameStateMachine& stateMachine)
    : _levelModel(levelModel), _stateMachine(stateMachine) {
  _levelModel.TemporaryDataContainer().ScoreCount = 0;
  UpdateScore();
  Follow<level::OverlayDestroyedEvent>();
  _eventAggregator.Add(*this, &PVPCalcScoreComponent::OnKillElement);
  Follow<level::TileZoneDestroyedEvent>();
  Follow<level::BarricadeDestroyedEvent>();
  Follow<level::KillBossEvent>();
  Follow<battle::BoosterStartUsingEvent>();
  Follow<level::ElementHitEvent>();
  Follow<level::DamageDealtEvent>();
  Follow<battle::UnitMatchedEventData>();
}

template <class E>
void PVPCalcScoreComponent::Follow() {
  _eventAggregator.Add(*this, &PVPCalcScoreComponent::LogAction<E>);
}

template <class E>
void PVPCalcScoreComponent::Unfollow() {
  _eventAggregator.Remove(*this, &PVPCalcScoreComponent::LogAction<E>);
}

template <class E>
void PVPCalcScoreComponent::LogAction(E& event) {
  ClientLog(event.EventDataType());
}

void PVPCalcScoreComponent::UnSubscribe() {
  Unfollow<level::OverlayDestroyedEvent>();
  _eventAggregator.Remove(*this, &PVPCalcScoreComponent::OnKillElement);
  Unfollow<level::TileZoneDestroyedEvent>();
  Unfollow<level::BarricadeDestroyedEvent>();
  Unfollow<level::KillBossEvent>();
  Unfollow<battle::BoosterStartUsingEvent>();
  Unfollow<level::ElementHitEvent>();
  Unfollow<level::DamageDealtEvent>();
  Unfollow<battle::UnitMatchedEventData>();
  BaseComponent::UnSubscribe();
}

std::optional<int> PVPCalcScoreComponent::PointsFor(std::string_view typeName) const {
  const auto game = _stateMachine.CurrentGameData();
  if (!game) return std::nullopt;
  // The tables of the game's configuration and the element kinds do not always agree on the
  // case of a name ("ShielderIceShaper"): matched ignoring it.
  for (const auto& [name, points] : game->Game.GameConfig.EnemyTypePointsTable) {
    if (SameIgnoringCase(name, typeName)) return points;
  }
  return std::nullopt;
}

void PVPCalcScoreComponent::UpdateScore() {
  PVPScoreCountChanged event;
  event.Player = _levelModel.CurrentPlayer();
  event.ScoreCount = _levelModel.TemporaryDataContainer().ScoreCount;
  _eventAggregator.SendEvent(event);
}

void PVPCalcScoreComponent::OnKillElement(level::KillElementEvent& event) {
  ClientLog(fmt::format("{} {}", event.EventDataType(), level::NameOf(event.Type)));
  if (!event.IsEnemy) return;
  const std::optional<int> points = PointsFor(level::NameOf(event.Type));
  if (!points) return;
  ScoreKill(event, *points);
}

engine::Task<> PVPCalcScoreComponent::ScoreKill(level::KillElementEvent event, int points) {
  int& score = _levelModel.TemporaryDataContainer().ScoreCount;
  // Wrapped through unsigned: a broken table cannot make the sum undefined.
  score = static_cast<int>(static_cast<unsigned>(score) + static_cast<unsigned>(points));
  InstanciateScoreParticles(event);
  co_await engine::Delay(kAnnounceDelayMilliseconds / 1000.0);
  UpdateScore();
  const auto player = _levelModel.CurrentPlayer();
  spdlog::info("[PVP][Score] Player{} killed {}: +{} pts", player ? player->UserId : std::string(),
               level::NameOf(event.Type), points);
}

void PVPCalcScoreComponent::InstanciateScoreParticles(const level::KillElementEvent& event) {
  if (!event.Target) return;
  auto* view = dynamic_cast<battle_view::IView*>(_levelModel.GetView(event.Target->ElementID()));
  if (!view) return;
  level::Tile* tile = _levelModel.TryGetTile(_levelModel.IndexInStageMatrix(view->MapIndex()));
  if (!tile) return;
  battle_view::ViewPool* pool = battle_view::ViewPool::Current();
  const IPVPMatchHud* hud = PVPEngineServices::Current().Hud;
  if (!pool || !hud) return;
  const auto player = _levelModel.CurrentPlayer();
  const std::optional<glm::vec3> target =
      hud->ScoreTargetWorldPosition(player && player->IsLocalPlayer);
  if (!target) return;
  auto* trail = pool->GetOrCreate<battle_view::TrailVFXView>(battle_view::TemplatePath(
      level::GameFieldConstants::OverlayPrefix, level::GameFieldConstants::VFX_Score_PVP));
  if (!trail) return;
  trail->SetPosition(view->WorldPosition());
  trail->FlyToUIElement(kTrailSeconds, *target, false);
}

}  // namespace pvp
