/*
 * Runs the analytics life cycle and is the single gate through which events reach the handler.
 * Initialize creates the data stores and the handler, subscribes to focus and minimize, and
 * replays what was logged too early; after that, focus opens a session and minimize closes it.
 * Events pass through LogEvent, which either hands them to the handler or keeps them for the
 * replay. StartLevel resets the counters that the level events read, so it has to come before
 * them. The remaining helpers supply shared parameters such as the attempt number, active effects
 * and piggy state.
 */
#include "telemetry/analytics/analytics_manager.h"

#include <spdlog/spdlog.h>

#include "core/app_events.h"
#include "core/event_aggregator.h"
#include "core/popups/popup.h"
#include "core/save_utils.h"
#include "engine/crash_reporter.h"
#include "engine/json.h"
#include "level/economy/level_economy.h"
#include "level/model/level_ids.h"
#include "level/model/level_model.h"
#include "telemetry/analytics/action_phase_data.h"
#include "telemetry/analytics/analytics_utils.h"
#include "telemetry/analytics/event_stream.h"
#include "telemetry/analytics/permanent_data.h"
#include "telemetry/analytics/telemetry_clock.h"
#include "telemetry/analytics/vertica_event.h"

namespace telemetry {

using engine::json::Json;
using engine::json::Value;

// Passes popup events on to the manager, so the popup code needs to know only the sink interface.
// It holds a plain reference and must not be used after the manager is gone; the destructor
// therefore unhooks it.
class AnalyticsManager::PopupEventForwarder : public core::IPopupEventSink {
 public:
  explicit PopupEventForwarder(AnalyticsManager& manager) : _manager(manager) {}
  void AddPopupEvent(const std::string& popupEvent, std::string_view popupName) override {
    _manager.AddPopupEvent(popupEvent, std::string(popupName));
  }

 private:
  AnalyticsManager& _manager;
};

AnalyticsManager::AnalyticsManager(IAnalyticsGameState& state, AnalyticsSettings settings,
                                   core::EventAggregator* bus)
    : _state(state), _settings(std::move(settings)), _bus(bus) {}

AnalyticsManager::~AnalyticsManager() {
  // The sink is shared by all popups. It is reset only while this is the current instance, since a
  // newer manager may already have set its own forwarder there.
  if (_popupEvents && Instance() == this) core::AbstractPopupBase::SetEventSink(nullptr);
  // The subscriptions exist only after Initialize, so they are removed under the same condition.
  if (_bus != nullptr && _isInitialized) {
    _bus->Remove(*this, &AnalyticsManager::OnApplicationFocus);
    _bus->Remove(*this, &AnalyticsManager::OnApplicationMinimize);
  }
}

// Does nothing while a session is running, so repeated focus events do not open a second one. The
// first call must come from outside, because the focus subscription is itself made in Initialize.
void AnalyticsManager::StartAnalyticsSession() {
  if (_sessionStarted) return;
  Initialize();
  CheckAnalyticsSession(true);
  _sessionStarted = true;
}

// Marks the session as running without the session check, so no session start event is created
// here.
void AnalyticsManager::ContinueAnalyticsSession() {
  Initialize();
  _sessionStarted = true;
}

// Handler and subscriptions stay in place, so the next focus event can start a new session with
// the same objects.
void AnalyticsManager::EndAnalyticsSession() {
  if (!_sessionStarted) return;
  CheckAnalyticsSession(false);
  DeInit();
  _sessionStarted = false;
}

void AnalyticsManager::OnApplicationFocus(core::ApplicationFocusEvent&) { StartAnalyticsSession(); }

void AnalyticsManager::OnApplicationMinimize(core::ApplicationMinimizeEvent&) {
  EndAnalyticsSession();
}

std::vector<std::function<void()>>& AnalyticsManager::AnalyticCashActions() {
  if (!_analyticCashActions) {
    _analyticCashActions = std::make_unique<std::vector<std::function<void()>>>();
  }
  return *_analyticCashActions;
}

void AnalyticsManager::Initialize() {
  if (_isInitialized) return;
  _permanentDataFacade = std::make_unique<PermanentAnalyticsDataFacade>();
  _storeAnalytics = std::make_unique<StoreAnalyticsData>();
  _actionPhaseAnalytics = std::make_unique<ActionPhaseAnalyticsData>();
  _metaAnalytics = std::make_unique<MetaAnalyticsData>();
  if (!_analyticsHandler) {
    _analyticsHandler = std::make_unique<ManagedHandlerFacade>(
        _state, true, _settings.EventStreamBaseUrl, core::SaveUtils::AnalyticsLogVerticaFilePath());
    // The builder receives raw pointers to data owned by this manager, which must stay alive as
    // long as the handler builds events from it.
    _analyticsHandler->Handler().Builder().SetCounters(&_permanentDataFacade->VerticaData(),
                                                       _metaAnalytics.get());
    _permanentDataFacade->SetupHandler(*_analyticsHandler, _state);
    _isInitialized = true;
    _popupEvents = std::make_unique<PopupEventForwarder>(*this);
    core::AbstractPopupBase::SetEventSink(_popupEvents.get());
    if (_bus != nullptr) {
      _bus->Add(*this, &AnalyticsManager::OnApplicationFocus);
      _bus->Add(*this, &AnalyticsManager::OnApplicationMinimize);
    }
    // Logged before the replay below, so App_Init precedes the events that were kept back.
    LogEvent("App_Init");
  }
  ForceFlush();
  if (_analyticCashActions) {
    // An action that fails stops the replay; the list then keeps every action.
    for (const auto& action : *_analyticCashActions) action();
    _analyticCashActions->clear();
  }
  _permanentDataFacade->TryLogCustomEvents();
}

// When the facade reports that a session end was logged, a new session begins: its start time is
// set first, then the start event is created. Closing a session also creates an end event,
// whatever the facade answered.
void AnalyticsManager::CheckAnalyticsSession(bool isStart) {
  if (!_isInitialized) return;
  if (_permanentDataFacade->TryLogSessionEndEvent(isStart)) {
    _sessionStart = TelemetryClock::RealtimeSinceStartup();
    _permanentDataFacade->CreateSessionStartEvent();
  }
  if (!isStart) _permanentDataFacade->CreateSessionEndEvent();
}

void AnalyticsManager::DeInit() { ForceFlush(); }

void AnalyticsManager::Dispose() {
  CheckAnalyticsSession(false);
  DeInit();
  // A soft relaunch builds the next manager at once, and it reads the queue file: it must find the
  // queue as this one leaves it, not before a send in flight has removed what it sent.
  if (_analyticsHandler) {
    _analyticsHandler->Handler().WaitForSend();
    _analyticsHandler->Handler().WaitForSave();
  }
}

void AnalyticsManager::TryEnableAnalyticsHandlers() {
  if (!_isInitialized) return;
  const bool enabled = AnalyticsUtils::IsVerticaAnalyticsEnabled();
  _analyticsHandler->EnableHandlers(enabled);
  if (enabled) _permanentDataFacade->TryLogStartCustomEventsVertica();
}

void AnalyticsManager::AddDynamicDataToAllEvents(const Json& parameters) {
  if (_analyticsHandler) _analyticsHandler->AddDynamicDataToAllEvents(parameters);
}

int AnalyticsManager::SessionDuration() const {
  // The cast cuts off the fraction: a difference of 75.9 gives 75.
  return static_cast<int>(TelemetryClock::RealtimeSinceStartup() - _sessionStart);
}

std::shared_ptr<VerticaAnalyticsEvent> AnalyticsManager::CreateEvent(const std::string& eventName,
                                                                     const std::string& eventGuid,
                                                                     const Json* parameters) {
  // Unlike LogEvent, nothing is kept for later here, so callers must be ready for a null result.
  if (!_analyticsHandler) {
    spdlog::error("CreateEvent: T type missing");
    return nullptr;
  }
  return _analyticsHandler->CreateEvent(eventName, eventGuid, parameters);
}

Json AnalyticsManager::PrepareSessionEndEvent() const {
  return Json(Value{{"SessionDuration", std::to_string(SessionDuration())},
                    {"ActiveSessionPlaytime", _state.ActiveSessionPlaytime()}});
}

std::string AnalyticsManager::GetTimestamp() { return std::to_string(TelemetryClock::UtcNowMs()); }

std::string AnalyticsManager::GetThiefOfferId() {
  AnalyticsManager* manager = Instance();
  if (manager == nullptr) return {};
  level::LevelModel* model = manager->_state.CurrentLevelModel();
  // Outside a level, or in a level without a current offer, there is no id.
  if (model == nullptr) return {};
  const auto& offer = model->TemporaryDataContainer().CurrentThiefOffer;
  return offer ? offer->ThiefOfferId : std::string();
}

void AnalyticsManager::StartLevel(int levelId, const std::string& levelVersion,
                                  int startingTurnCount,
                                  const std::vector<BoosterCount>& selectedBoosters,
                                  level::LevelModel& levelModel) {
  ActionPhaseAnalyticsData& counters = *_actionPhaseAnalytics;
  // Reset has to come before the assignments, or it would wipe the new level's values along with
  // the old ones.
  counters.Reset();
  counters.LevelNumber = levelId;
  counters.LevelVersion = levelVersion;
  counters.StartingTurnsCount = startingTurnCount;
  const auto& levelData = levelModel.TemporaryDataContainer().LevelData;
  counters.LevelEnergyCost = levelData ? levelData->EnergyCost() : 0;
  counters.MissionParameters = level::LevelUtils::GetMissionsRemainingData(levelModel);
  const std::vector<ActiveEffectInfo> effects = _state.ActiveEffects();
  engine::CrashReporter::Instance().SetUserMetadata("Level", std::to_string(levelId));
  _permanentDataFacade->StartLevel(levelId, selectedBoosters, levelModel, effects);
}

// --- shared parameter sources

std::string AnalyticsManager::LogEvent(const std::string& eventName, Json parameters) {
  if (!_analyticsHandler) {
    // Too early: the event is recorded when the manager initialises, not lost.
    AnalyticCashActions().push_back(
        [this, eventName, parameters] { _analyticsHandler->LogEvent(eventName, &parameters); });
    return {};
  }
  // A logged event yields its guid. The kept one above returned an empty string, and its guid is
  // not passed on at replay.
  return _analyticsHandler->LogEvent(eventName, &parameters);
}

void AnalyticsManager::LogEvent(const std::string& eventName) {
  LogEvent(eventName, Json(Value::object()));
}

void AnalyticsManager::ForceFlush() {
  if (_analyticsHandler) _analyticsHandler->Flush(true);
}

int AnalyticsManager::Attempt(int levelId) const {
  // A level without an entry (the analytics file was lost while the progress was kept) counts as
  // its first attempt.
  const auto& attempts = _permanentDataFacade->VerticaData().LevelsAttempts();
  const auto found = attempts.find(levelId);
  return found == attempts.end() ? 1 : found->second;
}

// Leaves the given table alone and returns an extended copy. IsLevelReplayed is sent as text, not
// as a boolean: attempt 1 gives False, attempt 2 gives True.
Json AnalyticsManager::WithAttempt(const Json& table, int levelId) const {
  Json copy(table);
  const int attempt = Attempt(levelId);
  copy["Attempt"] = attempt;
  copy["IsLevelReplayed"] = attempt > 1 ? "True" : "False";
  return copy;
}

Json AnalyticsManager::ActiveEffectsTable() const {
  return Json(AnalyticsUtils::FormatActiveEffectsForTelemetry(_state.ActiveEffects()));
}

// With onlyMissing, keys already in the table keep their values; otherwise they are overwritten. A
// missing tier or id becomes an explicit null.
void AnalyticsManager::AddPiggy(Json& table, bool onlyMissing) const {
  const PiggyAnalytics piggy = _state.PiggyBaseAnalytics();
  const Value values{{"PiggyUnlocked", piggy.Unlocked},
                     {"PiggyTier", piggy.Tier ? Value(*piggy.Tier) : Value(nullptr)},
                     {"PiggyID", piggy.Id ? Value(*piggy.Id) : Value(nullptr)},
                     {"PiggyCoins", piggy.Coins},
                     {"PiggyFull", piggy.Full}};
  for (const auto& [key, value] : values.items()) {
    if (onlyMissing && table.contains(key)) continue;
    table[key] = value;
  }
}

std::int64_t AnalyticsManager::ServerSeconds() const { return _state.ServerNowSeconds(); }

bool AnalyticsManager::IsClientLogsEnabled() const { return _state.IsClientLogsEnabled(); }

}  // namespace telemetry
