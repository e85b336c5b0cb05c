/*
 * Keeps the score of a match and reports board events to the client log. On construction it zeroes
 * the score, announces it and subscribes. A scoring kill goes through OnKillElement to ScoreKill,
 * which adds the points at once, starts a trail towards the HUD and announces the total after a
 * delay; the other events are logged and nothing more. The total lives in the level model's
 * temporary data, so UpdateScore sends whatever stands there at that moment.
 */
#include "pvp/engine/pvp_calc_score_component.h"

#include <algorithm>
#include <cctype>

#include <spdlog/spdlog.h>

#include "battle/attacks/attack_events.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/battle_services.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "engine/json.h"
#include "level/boosters/booster_item.h"
#include "level/constants/game_constants.h"
#include "level/elements/enum_names.h"
#include "level/elements/map_element.h"
#include "level/pvp/pvp_level_model.h"
#include "level/tiles/tile.h"
#include "level/tiles/tile_events.h"
#include "pvp/engine/pvp_engine_services.h"
#include "pvp/engine/pvp_event_log.h"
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

// ScoreLogLine picks one of these overloads by the event's type, so a newly followed event needs
// its own overload.
void ScoreLogFields(engine::json::Value& json, const level::KillElementEvent& event) {
  json["Type"] = level::NameOrNumber(event.Type);
  json["IsEnemy"] = event.IsEnemy;
  json["ScoreCount"] = event.ScoreCount;
  json["Target"] = event.Target ? engine::json::Value(event.Target->ElementID()) : nullptr;
}
void ScoreLogFields(engine::json::Value& json, const level::OverlayDestroyedEvent& event) {
  json["Type"] = level::NameOrNumber(event.Type);
}
void ScoreLogFields(engine::json::Value& json, const level::TileZoneDestroyedEvent& event) {
  json["Type"] = level::NameOrNumber(event.Type);
}
// Adds nothing to the base properties, but LogAction needs the overload to exist for this event.
void ScoreLogFields(engine::json::Value&, const level::BarricadeDestroyedEvent&) {}
void ScoreLogFields(engine::json::Value& json, const level::KillBossEvent& event) {
  json["BossType"] = level::NameOrNumber(event.BossType);
  json["ScoreCount"] = event.ScoreCount;
  json["BossID"] = event.BossID;
}
void ScoreLogFields(engine::json::Value& json, const battle::BoosterStartUsingEvent& event) {
  json["BoosterItem"] = event.BoosterItem
                            ? engine::json::Value(level::NameOrNumber(event.BoosterItem->Type()))
                            : nullptr;
  // Made an array up front, so a booster without selected tiles logs [] and not null.
  engine::json::Value tiles = engine::json::Value::array();
  for (const level::Tile* tile : event.SelectedTiles) tiles.push_back(EventLogCell(tile));
  json["SelectedTiles"] = std::move(tiles);
}
void ScoreLogFields(engine::json::Value& json, const level::ElementHitEvent& event) {
  json["HitCount"] = event.HitCount;
}
void ScoreLogFields(engine::json::Value& json, const level::DamageDealtEvent& event) {
  json["DamageCount"] = event.DamageCount;
}
void ScoreLogFields(engine::json::Value& json, const battle::UnitMatchedEventData& event) {
  EventLogFields(json, event);
}

/// The event as the client log takes it: the base properties, then the event's own fields (board
/// objects by their cell or id).
template <class E>
std::string ScoreLogLine(const E& event) {
  engine::json::Value json = EventLogBase(event);
  ScoreLogFields(json, event);
  return json.dump();
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal with three iterators would read past the end of a
  // shorter `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values other than EOF, and a plain char may
           // hold them, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

PVPCalcScoreComponent::PVPCalcScoreComponent(level::PVPLevelModel& levelModel,
                                             PVPGameStateMachine& stateMachine)
    : _levelModel(levelModel), _stateMachine(stateMachine) {
  // Zeroed before UpdateScore, so the first PVPScoreCountChanged carries 0 and not a score left in
  // the model.
  _levelModel.TemporaryDataContainer().ScoreCount = 0;
  UpdateScore();
  Follow<level::OverlayDestroyedEvent>();
  // Kills have their own handler, which also logs; a Follow for them on top would write each kill
  // twice.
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
  // Has to name the same LogAction<E> that Follow registered, or the subscription would stay.
  _eventAggregator.Remove(*this, &PVPCalcScoreComponent::LogAction<E>);
}

template <class E>
void PVPCalcScoreComponent::LogAction(E& event) {
  ClientLog(ScoreLogLine(event));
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

// Missing game data and a missing table entry both give nullopt, which OnKillElement takes as a
// kill that does not score. An entry worth 0 is different: it still runs ScoreKill with its trail
// and announcement. The first name that fits wins.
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

// Sends the total, not the gain, together with the player who is current at the time of the call.
void PVPCalcScoreComponent::UpdateScore() {
  PVPScoreCountChanged event;
  event.Player = _levelModel.CurrentPlayer();
  event.ScoreCount = _levelModel.TemporaryDataContainer().ScoreCount;
  _eventAggregator.SendEvent(event);
}

void PVPCalcScoreComponent::OnKillElement(level::KillElementEvent& event) {
  // Logged before the checks, so kills of non-enemies and of types without points reach the log
  // too.
  ClientLog(ScoreLogLine(event));
  if (!event.IsEnemy) return;
  const std::optional<int> points = PointsFor(level::NameOf(event.Type));
  if (!points) return;
  ScoreKill(event, *points);
}

// Takes the event by value because the coroutine reads it again after the delay, when the sender's
// object may be gone. Two kills worth 10 and 20 within one delay bring a score of 0 to 30 before
// the first announcement, so both announce 30.
engine::Task<> PVPCalcScoreComponent::ScoreKill(level::KillElementEvent event, int points) {
  int& score = _levelModel.TemporaryDataContainer().ScoreCount;
  // Wrapped through unsigned: a broken table cannot make the sum undefined.
  score = static_cast<int>(static_cast<unsigned>(score) + static_cast<unsigned>(points));
  // Runs before the delay, so event.Target is used while the kill is being handled and not after
  // the coroutine resumes.
  InstanciateScoreParticles(event);
  co_await engine::Delay(kAnnounceDelayMilliseconds / 1000.0);
  UpdateScore();
  const auto player = _levelModel.CurrentPlayer();
  spdlog::info("[PVP][Score] Player{} killed {}: +{} pts", player ? player->UserId : std::string(),
               level::NameOf(event.Type), points);
}

// Purely visual: a missing piece ends it quietly, and the points already added stand. The checks
// on pool, HUD and target come before GetOrCreate, so no trail is taken from the pool with nowhere
// to fly.
void PVPCalcScoreComponent::InstanciateScoreParticles(const level::KillElementEvent& event) {
  if (!event.Target) return;
  auto* view = dynamic_cast<battle_view::IView*>(_levelModel.GetView(event.Target->ElementID()));
  if (!view) return;
  // The tile itself goes unused; it serves as a check that the view's map index leads to a tile of
  // the level.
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
