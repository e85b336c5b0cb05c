/*
 * Keeps analytics counters and prepared events in two JSON files, so that they outlast the
 * process. The facade loads both files when constructed; changes are made in memory and a save
 * then rewrites the whole file. Events such as Session_Start or Level_Quit are built through
 * AnalyticsManager, parked in the Vertica record, and later moved to the event stream by the
 * TryLog methods, which need SetupHandler to have run first. Without an AnalyticsManager the
 * counters still advance, but no event is prepared.
 */
#include "telemetry/analytics/permanent_data.h"

#include <mutex>

#include <spdlog/spdlog.h>

#include "core/save_utils.h"
#include "engine/files.h"
#include "engine/json.h"
#include "level/model/level_model.h"
#include "platform/device_facts.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/event_stream.h"
#include "telemetry/analytics/telemetry_clock.h"
#include "telemetry/analytics/vertica_event.h"

namespace telemetry {

using engine::json::Json;
using engine::json::Value;

namespace {

// One lock for the whole process, created on first use. It is separate from the AppsFlyer lock
// because the two records go to different files and need not wait for each other.
std::mutex& VerticaSaveLock() {
  static std::mutex lock;
  return lock;
}
std::mutex& AppsFlyerSaveLock() {
  static std::mutex lock;
  return lock;
}

// The cast copies the event's JSON content and leaves the record itself unchanged. An absent
// record becomes an explicit null, which ReadRecord turns back into an empty pointer.
Value RecordOrNull(const std::shared_ptr<VerticaAnalyticsEvent>& record) {
  return record ? Value(static_cast<const Value&>(*record)) : Value(nullptr);
}

std::shared_ptr<VerticaAnalyticsEvent> ReadRecord(const Value& in, const char* key) {
  const auto found = in.find(key);
  // A missing key and a stored null both mean that no event is pending.
  if (found == in.end() || !found->is_object()) return nullptr;
  return std::make_shared<VerticaAnalyticsEvent>(*found);
}

// Turns the text keys back into ids: {"12": true} becomes 12 -> true. A key that is not a number
// makes std::stoi throw, which the caller's catch treats as an unreadable file.
std::map<int, bool> ReadFlags(const Value& in, const char* key) {
  std::map<int, bool> flags;
  const auto found = in.find(key);
  if (found == in.end() || !found->is_object()) return flags;
  for (const auto& [name, value] : found->items()) flags[std::stoi(name)] = value.get<bool>();
  return flags;
}

Value WriteFlags(const std::map<int, bool>& flags) {
  // Starts as an object so that an empty map is written as {} and not as null.
  Value out = Value::object();
  for (const auto& [id, flag] : flags) out[std::to_string(id)] = flag;
  return out;
}

/// The parsed file, or nothing when it is missing; an unreadable file is kept aside, so that the
/// fresh record saved in its place does not destroy what it held.
std::optional<Value> ReadFile(const std::filesystem::path& file) {
  // The error code overload keeps a failure here from throwing; the code is not examined.
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  try {
    const auto text = engine::files::Read(file);
    if (!text) return std::nullopt;
    Value parsed = engine::json::Parse(*text);
    // Valid JSON of another shape, such as an array, takes the same path as a parse error.
    if (!parsed.is_object()) throw std::runtime_error("not an object");
    return parsed;
  } catch (const std::exception& failure) {
    spdlog::error("{} cannot be read and starts again: {}", file.filename().string(),
                  failure.what());
    // Failing to keep the old file aside must not stop the start, so the error is swallowed and
    // the caller still gets a fresh record.
    try {
      engine::files::SetAside(file);
    } catch (const std::exception&) {
    }
    return std::nullopt;
  }
}

}  // namespace

void PermanentAnalyticsDataBase::SetSessionNumber(int number) {
  _sessionNumber = number;
  Save();
}

// The save comes last so that one file write carries both the new count and the quit event cached
// for this attempt.
void PermanentAnalyticsDataBase::IncreaseLevelAttempt(int levelId, const std::string& guid) {
  ++_levelsAttempts[levelId];
  CacheInfoAboutQuitEvent(guid);
  Save();
}

// Holds one entry per ordered pair: going from 3 to 4 twice gives a single entry with Attempt 2,
// while 4 to 3 is counted separately.
void PermanentAnalyticsDataBase::IncreaseChapterTransitionAttempt(int from, int to) {
  bool found = false;
  for (auto& attempt : _chapterTransitionAttempts) {
    if (attempt.From == from && attempt.To == to) {
      ++attempt.Attempt;
      found = true;
      break;
    }
  }
  if (!found) _chapterTransitionAttempts.push_back({from, to, 1});
  Save();
}

int PermanentAnalyticsDataBase::GetChapterTransitionAttempt(int from, int to) const {
  for (const auto& attempt : _chapterTransitionAttempts) {
    if (attempt.From == from && attempt.To == to) return attempt.Attempt;
  }
  // 0 means that the transition has never been counted, since stored entries start at 1.
  return 0;
}

// Writes the members that both records share; the key names must match those in ReadBase. Level
// ids become text because JSON object keys are strings: 3 attempts at level 12 are stored as "12":
// 3. Transitions have a two-part key and therefore go into an array of objects.
void PermanentAnalyticsDataBase::WriteBase(Json& out) const {
  out["_sessionNumber"] = _sessionNumber;
  out["_eventNumber"] = _eventNumber;
  out["_adWatchedCount"] = _adWatchedCount;
  Value attempts = Value::object();
  for (const auto& [level, count] : _levelsAttempts) attempts[std::to_string(level)] = count;
  out["_levelsAttempts"] = std::move(attempts);
  Value transitions = Value::array();
  for (const auto& attempt : _chapterTransitionAttempts) {
    transitions.push_back(
        Value{{"From", attempt.From}, {"To", attempt.To}, {"Attempt", attempt.Attempt}});
  }
  out["_chapterTransitionAttempts"] = std::move(transitions);
}

// Missing keys fall back to 0 or an empty container, so a file without some of these fields still
// loads. A non-numeric level key throws and leaves the record partly filled, which is why the
// CreateFromFile methods discard it on failure.
void PermanentAnalyticsDataBase::ReadBase(const Json& in) {
  _sessionNumber = in.value("_sessionNumber", 0);
  _eventNumber = in.value("_eventNumber", 0);
  _adWatchedCount = in.value("_adWatchedCount", 0);
  _levelsAttempts.clear();
  if (const auto found = in.find("_levelsAttempts"); found != in.end() && found->is_object()) {
    for (const auto& [name, value] : found->items())
      _levelsAttempts[std::stoi(name)] = value.get<int>();
  }
  _chapterTransitionAttempts.clear();
  if (const auto found = in.find("_chapterTransitionAttempts");
      found != in.end() && found->is_array()) {
    for (const Value& entry : *found) {
      _chapterTransitionAttempts.push_back(
          {entry.value("From", 0), entry.value("To", 0), entry.value("Attempt", 0)});
    }
  }
}

// --- event stream record

VerticaPermanentAnalyticsData::VerticaPermanentAnalyticsData(std::filesystem::path file)
    : _file(std::move(file)) {}

// Handles two kinds of damage: ReadFile deals with text that is not a JSON object, and the catch
// here with an object whose fields cannot be read. A successful load returns without saving; every
// fresh record is saved at once, so the file exists afterwards.
std::unique_ptr<VerticaPermanentAnalyticsData> VerticaPermanentAnalyticsData::CreateFromFile(
    std::filesystem::path file) {
  auto data = std::make_unique<VerticaPermanentAnalyticsData>(file);
  if (const auto parsed = ReadFile(file)) {
    try {
      Json in(*parsed);
      data->ReadBase(in);
      data->InfoAboutQuit = ReadRecord(in, "InfoAboutQuit");
      data->InfoAboutSessionEnd = ReadRecord(in, "InfoAboutSessionEnd");
      data->InfoAboutSessionStart = ReadRecord(in, "InfoAboutSessionStart");
      data->InfoAboutGDPR = ReadRecord(in, "InfoAboutGDPR");
      return data;
    } catch (const std::exception& failure) {
      spdlog::error("{} cannot be read and starts again: {}", file.filename().string(),
                    failure.what());
      engine::files::SetAside(file);
      // The failed read may have filled some members already, so a new object replaces the old one
      // instead of mixing its values with defaults.
      data = std::make_unique<VerticaPermanentAnalyticsData>(file);
    }
  }
  data->Save();
  return data;
}

// The JSON is built before the lock is taken, so the lock covers the file write alone.
void VerticaPermanentAnalyticsData::Save() {
  Json out(Value::object());
  WriteBase(out);
  out["InfoAboutQuit"] = RecordOrNull(InfoAboutQuit);
  out["InfoAboutSessionEnd"] = RecordOrNull(InfoAboutSessionEnd);
  out["InfoAboutSessionStart"] = RecordOrNull(InfoAboutSessionStart);
  out["InfoAboutGDPR"] = RecordOrNull(InfoAboutGDPR);
  std::lock_guard lock(VerticaSaveLock());
  engine::files::WriteAtomically(_file, out.dump(2));
}

// Prepares the quit event while the level is still starting, so that it is already on disk if the
// process ends without warning. There is one slot: a newer event replaces the older one, and
// without a manager the older one stays. It does not save; IncreaseLevelAttempt does that
// afterwards.
void VerticaPermanentAnalyticsData::CacheInfoAboutQuitEvent(const std::string& guid) {
  AnalyticsManager* manager = AnalyticsManager::Instance();
  if (manager == nullptr) return;
  const Json parameters = manager->PrepareLevelQuitEvent();
  InfoAboutQuit = manager->CreateEvent("Level_Quit", guid, &parameters);
}

// --- attribution record

AppsFlyerPermanentAnalyticsData::AppsFlyerPermanentAnalyticsData(std::filesystem::path file)
    : _file(std::move(file)) {}

std::unique_ptr<AppsFlyerPermanentAnalyticsData> AppsFlyerPermanentAnalyticsData::CreateFromFile(
    std::filesystem::path file) {
  auto data = std::make_unique<AppsFlyerPermanentAnalyticsData>(file);
  if (const auto parsed = ReadFile(file)) {
    try {
      Json in(*parsed);
      data->ReadBase(in);
      // ReadBase has just filled the base's member from the key that this record uses for its own
      // count. With 7 in the file, the base goes from 7 back to 0 and this record's member gets
      // the 7.
      data->PermanentAnalyticsDataBase::_adWatchedCount = 0;
      data->_adWatchedCount = in.value("_adWatchedCount", 0);
      data->_levelCompleted = ReadFlags(in, "_levelCompleted");
      data->_chapterCompleted = ReadFlags(in, "_chapterCompleted");
      data->_isFirstPurchaseCompleted = in.value("_isFirstPurchaseCompleted", false);
      data->_pvpMatches = in.value("_pvpMatches", 0);
      return data;
    } catch (const std::exception& failure) {
      spdlog::error("{} cannot be read and starts again: {}", file.filename().string(),
                    failure.what());
      engine::files::SetAside(file);
      data = std::make_unique<AppsFlyerPermanentAnalyticsData>(file);
    }
  }
  data->Save();
  return data;
}

void AppsFlyerPermanentAnalyticsData::Save() {
  Json out(Value::object());
  // Must run before the lines below, because it writes the base's count under "_adWatchedCount"
  // and would otherwise overwrite this record's own.
  WriteBase(out);
  // This record's own count replaces the base's member of the same name.
  out["_adWatchedCount"] = _adWatchedCount;
  out["_levelCompleted"] = WriteFlags(_levelCompleted);
  out["_chapterCompleted"] = WriteFlags(_chapterCompleted);
  out["_isFirstPurchaseCompleted"] = _isFirstPurchaseCompleted;
  out["_pvpMatches"] = _pvpMatches;
  std::lock_guard lock(AppsFlyerSaveLock());
  engine::files::WriteAtomically(_file, out.dump(2));
}

// --- facade

PermanentAnalyticsDataFacade::PermanentAnalyticsDataFacade()
    : PermanentAnalyticsDataFacade(core::SaveUtils::AnalyticsDataVerticaFilePath(),
                                   core::SaveUtils::AnalyticsDataAppsFlyerFilePath()) {}

PermanentAnalyticsDataFacade::PermanentAnalyticsDataFacade(std::filesystem::path verticaFile,
                                                           std::filesystem::path appsFlyerFile)
    : _verticaData(VerticaPermanentAnalyticsData::CreateFromFile(std::move(verticaFile))),
      _appsFlyerData(AppsFlyerPermanentAnalyticsData::CreateFromFile(std::move(appsFlyerFile))) {}

// Stores addresses only, so both objects must outlive their use here. The TryLog methods use the
// handler without a null check whenever an event is pending.
void PermanentAnalyticsDataFacade::SetupHandler(ManagedHandlerFacade& handler,
                                                const IAnalyticsGameState& state) {
  _analyticsHandler = &handler;
  _state = &state;
}

void PermanentAnalyticsDataFacade::StartLevel(int levelId,
                                              const std::vector<BoosterCount>& selectedBoosters,
                                              level::LevelModel& levelModel,
                                              const std::vector<ActiveEffectInfo>& activeEffects) {
  // The attempt is counted and its quit event saved before the start event is added, and this
  // happens even when there is no manager.
  _verticaData->IncreaseLevelAttempt(levelId, NewGuidText());
  if (AnalyticsManager* manager = AnalyticsManager::Instance()) {
    manager->AddLevelStartEvent(selectedBoosters, levelModel.GeneralMap(), levelModel.Barricades(),
                                activeEffects);
  }
}

// Hands over the pending session start first, then the GDPR event, so they are queued in that
// order. The file is rewritten only if something was handed over.
void PermanentAnalyticsDataFacade::TryLogStartCustomEventsVertica() {
  bool handedOn = false;
  if (_verticaData->InfoAboutSessionStart) {
    _analyticsHandler->LogCustomEvent(std::move(_verticaData->InfoAboutSessionStart));
    // Makes the slot plainly empty after the move, since the next Save and the next call both test
    // this pointer.
    _verticaData->InfoAboutSessionStart = nullptr;
    handedOn = true;
  }
  if (_verticaData->InfoAboutGDPR) {
    _analyticsHandler->LogCustomEvent(std::move(_verticaData->InfoAboutGDPR));
    _verticaData->InfoAboutGDPR = nullptr;
    handedOn = true;
  }
  // Saving after the hand-over means that the file keeps the events until the stream has received
  // them.
  if (handedOn) _verticaData->Save();
}

// Works like TryLogStartCustomEventsVertica, for the events that close a level or a session; the
// quit event goes before the session end.
void PermanentAnalyticsDataFacade::TryLogCustomEvents() {
  bool handedOn = false;
  if (_verticaData->InfoAboutQuit) {
    _analyticsHandler->LogCustomEvent(std::move(_verticaData->InfoAboutQuit));
    _verticaData->InfoAboutQuit = nullptr;
    handedOn = true;
  }
  if (_verticaData->InfoAboutSessionEnd) {
    _analyticsHandler->LogCustomEvent(std::move(_verticaData->InfoAboutSessionEnd));
    _verticaData->InfoAboutSessionEnd = nullptr;
    handedOn = true;
  }
  if (handedOn) _verticaData->Save();
}

void PermanentAnalyticsDataFacade::ClearInfoAboutQuit() {
  // With nothing pending the file is already right, so the write is skipped.
  if (!_verticaData->InfoAboutQuit) return;
  _verticaData->InfoAboutQuit = nullptr;
  _verticaData->Save();
}

void PermanentAnalyticsDataFacade::CreateSessionStartEvent() {
  const std::string guid = NewGuidText();
  // The number is raised and saved before the event is created, so it counts the session now
  // starting: after session 4 it is 5. The Save at the end is still needed, because the event is
  // set after this one.
  _verticaData->SetSessionNumber(_verticaData->SessionNumber() + 1);
  const platform::DeviceFacts& device = platform::AndroidBridge::Facts();
  const Json parameters(Value{
      {"DeviceInfo", Value{{"DeviceModel", device.Model}, {"DeviceName", device.DeviceName}}}});
  if (AnalyticsManager* manager = AnalyticsManager::Instance()) {
    _verticaData->InfoAboutSessionStart = manager->CreateEvent("Session_Start", guid, &parameters);
  }
  _verticaData->Save();
}

// Replaces a session end that is still waiting, so at most one is pending. TryLogSessionEndEvent
// later decides by its age whether it is sent.
void PermanentAnalyticsDataFacade::CreateSessionEndEvent() {
  const std::string guid = NewGuidText();
  if (AnalyticsManager* manager = AnalyticsManager::Instance()) {
    const Json parameters = manager->PrepareSessionEndEvent();
    _verticaData->InfoAboutSessionEnd = manager->CreateEvent("Session_End", guid, &parameters);
  }
  _verticaData->Save();
}

// Answers isStart when no session end is pending, false when one is pending but still too recent,
// and true when one was handed to the stream.
bool PermanentAnalyticsDataFacade::TryLogSessionEndEvent(bool isStart) {
  if (!_verticaData->InfoAboutSessionEnd) return isStart;
  const std::int64_t age =
      TelemetryClock::UtcNowMs() - _verticaData->InfoAboutSessionEnd->EventTime();
  // The age is in milliseconds, and one exactly at the limit still counts as too recent. The event
  // then stays in its slot for a later call or a replacement.
  if (age <= MilisecondsBeforeSessionEndEvent) return false;
  _analyticsHandler->LogCustomEvent(std::move(_verticaData->InfoAboutSessionEnd));
  _verticaData->InfoAboutSessionEnd = nullptr;
  return true;
}

// The event is parked rather than logged directly; TryLogStartCustomEventsVertica passes it on. A
// second call before that replaces the first event.
void PermanentAnalyticsDataFacade::CreateGdprEvent(const std::string& privacyPolicyLink,
                                                   const std::string& termsOfUseLink,
                                                   int gdprVersion) {
  const std::string guid = NewGuidText();
  if (AnalyticsManager* manager = AnalyticsManager::Instance()) {
    const Json parameters =
        manager->PrepareGDPREvent(privacyPolicyLink, termsOfUseLink, gdprVersion);
    _verticaData->InfoAboutGDPR = manager->CreateEvent("GDPR", guid, &parameters);
  }
  _verticaData->Save();
}

// Asks the game state once and then answers from memory. The flag, not the text, marks the read as
// done, so an empty id is also kept and not asked for again. Before SetupHandler there is no state
// to ask, and a later call tries again.
std::string PermanentAnalyticsDataFacade::AdvertiserID() {
  if (!_advertiserIdRead && _state != nullptr) {
    _advertiserId = _state->AdvertisingId();
    _advertiserIdRead = true;
  }
  return _advertiserId;
}

}  // namespace telemetry
