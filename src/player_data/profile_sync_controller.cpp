/*
 * Keeps the player's local profile and the cloud copy in step, by uploads after game events and by
 * a comparison at launch. Init must come first: it loads the stored version, sets the delay and
 * subscribes, and until then uploads and downloads are refused. A trigger starts a delayed upload;
 * a version conflict, or a difference found at launch, goes to FixConflictPushLocalSaveFile. That
 * either pushes the local profile under the server's version or, when the local one cannot be
 * shown to be at least as advanced, downloads the server's and asks for a relaunch. A null put
 * result stands for that second ending, so callers test for it before reading the result.
 */
#include "player_data/profile_sync_controller.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/events/map_events.h"
#include "core/events/stage_events.h"
#include "core/features/feature_utils.h"
#include "engine/json.h"
#include "engine/json_parse.h"
#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"

namespace player_data {

using engine::json::Json;

namespace {

// The trigger name handed to telemetry, picked at compile time by event type. Each event bound in
// Subscribe has its own specialisation, so a new binding needs one too.
template <class E>
constexpr const char* kTriggerName = "";
template <>
constexpr const char* kTriggerName<core::LeveLStartDataUpdatedEvent> = "LeveLStartDataUpdatedEvent";
template <>
constexpr const char* kTriggerName<core::LevelEndDataUpdatedEvent> = "LevelEndDataUpdatedEvent";
template <>
constexpr const char* kTriggerName<core::BonusBoxReachedEvent> = "BonusBoxReachedEvent";
template <>
constexpr const char* kTriggerName<core::BonusWheelsMigratedEvent> = "BonusWheelsMigratedEvent";
template <>
constexpr const char* kTriggerName<core::SyncUserProfileEvent> = "SyncUserProfileEvent";

// A missing table or a missing entry counts as tier 1, so a unit without an entry equals a server
// unit at tier 1 and is behind one at tier 2.
int UnitTier(const User& user, level::ColorType color) {
  if (!user.UnitsData) return 1;
  const auto it = user.UnitsData->_unitLevels.find(color);
  return it == user.UnitsData->_unitLevels.end() ? 1 : it->second.Tier;
}

int BoosterTier(const User& user, level::BoosterType type) {
  if (!user.BoosterUpgrades) return 1;
  const auto it = user.BoosterUpgrades->_boostersData.find(type);
  return it == user.BoosterUpgrades->_boostersData.end() ? 1 : it->second.Tier;
}

}  // namespace

UserProfileSyncController::UserProfileSyncController(UserProfileSyncDependencies dependencies,
                                                     UserProfileSyncConfig config)
    : _deps(dependencies), _config(std::move(config)) {}

// A ScheduleUpload still waiting out its delay is cancelled too, so no upload starts from it.
UserProfileSyncController::~UserProfileSyncController() {
  EndOwned();
  if (_pendingUpload) _pendingUpload->Cancel();
}

bool UserProfileSyncController::CanUpload() const {
  return _isInit && _deps.Features.IsUserProfileUploadEnabled();
}

// Separate from the upload switch: with uploads on and downloads off, a conflict is settled by
// pushing the local profile, whatever the progress check says.
bool UserProfileSyncController::CanDownload() const {
  return _isInit && _deps.Features.IsUserProfileDownloadEnabled();
}

engine::Task<> UserProfileSyncController::Init() {
  if (_isInit) co_return;
  const auto global = _deps.Economy.GetEconomy<level::GlobalEconomy>();
  if (!global) throw std::runtime_error("The profile sync needs the global economy");
  // The configured delay can lengthen the wait but not bring it under kMinimumDelayMs; a
  // configured 0 gives the minimum.
  _delayMs = std::max(kMinimumDelayMs, global->SyncUserProfileDelayTime);
  _deps.Repository.Init();
  // Set after everything that can throw above, so a failed Init can be repeated, and before
  // Subscribe, so the first event already finds uploads allowed.
  _isInit = true;
  Subscribe();
}

template <class E>
void UserProfileSyncController::OnEvent(E&) {
  ScheduleUpload(kTriggerName<E>);
}

void UserProfileSyncController::Unsubscribe() {
  // The ids are of several lists; removing an id from a list that lacks it does nothing.
  for (const engine::SubscriptionId id : _subscriptions) {
    _deps.Bus.Remove<core::LeveLStartDataUpdatedEvent>(id);
    _deps.Bus.Remove<core::LevelEndDataUpdatedEvent>(id);
    _deps.Bus.Remove<core::BonusBoxReachedEvent>(id);
    _deps.Bus.Remove<core::BonusWheelsMigratedEvent>(id);
    _deps.Bus.Remove<core::SyncUserProfileEvent>(id);
    _deps.User.OnUnitUpgraded.Remove(id);
    _deps.User.OnBoosterUpgraded.Remove(id);
    _deps.User.OnBoostersUpdated.Remove(id);
  }
  _subscriptions.clear();
}

void UserProfileSyncController::Subscribe() {
  // Dropping the old handlers first keeps a repeated call from starting two uploads for one event.
  Unsubscribe();
  // The type_identity argument only carries the event type, which the lambda could not deduce
  // otherwise.
  const auto bind = [this]<class E>(std::type_identity<E>) {
    _subscriptions.push_back(
        _deps.Bus.Add<E>(*this, std::function<void(E&)>([this](E& event) { OnEvent(event); })));
  };
  bind(std::type_identity<core::LeveLStartDataUpdatedEvent>{});
  bind(std::type_identity<core::LevelEndDataUpdatedEvent>{});
  bind(std::type_identity<core::BonusBoxReachedEvent>{});
  bind(std::type_identity<core::BonusWheelsMigratedEvent>{});
  bind(std::type_identity<core::SyncUserProfileEvent>{});
  // Changes to the player record share one trigger name, so telemetry does not tell a unit upgrade
  // from a booster upgrade.
  const auto onRecordChanged = [this] { ScheduleUpload(kTriggerName<core::SyncUserProfileEvent>); };
  _subscriptions.push_back(_deps.User.OnUnitUpgraded.Add(*this, onRecordChanged));
  // A booster's new tier is progress as a unit's is (the conflict check compares both), and the
  // server's inventory takes its level from the profile.
  _subscriptions.push_back(_deps.User.OnBoosterUpgraded.Add(*this, onRecordChanged));
  _subscriptions.push_back(_deps.User.OnBoostersUpdated.Add(*this, onRecordChanged));
}

// Without this check a call before Init would reach the refused branch of ScheduleUpload and send
// UserProfileSyncedEvent.
void UserProfileSyncController::OnCurrencyChanged() {
  if (!_isInit) return;
  ScheduleUpload(kTriggerName<core::SyncUserProfileEvent>);
}

void UserProfileSyncController::LogResult(const DocumentServiceSyncResult* result,
                                          const std::string& memberName) const {
  // Null is an expected input: UploadProgress passes it on when a conflict ended in a download.
  if (!result) {
    spdlog::info("Result was null");
  } else if (result->IsError()) {
    spdlog::error("{}: {} {} {} {}", Feature, memberName, engine::EnumName(result->Result),
                  engine::EnumName(result->Error), result->ExceptionMessage());
  } else {
    spdlog::info("{}: {} {}", Feature, memberName, engine::EnumName(result->Result));
  }
}

// True only if the local record is behind in nothing compared. Local level 30 against 28 still
// gives false if one unit is at tier 2 here and tier 3 on the server, so false means "behind
// somewhere", not "behind overall".
bool UserProfileSyncController::IsLocalAtLeast(const User& local, const User& server) {
  if (local.LastLevelUnlocked < server.LastLevelUnlocked) return false;
  for (level::ColorType color : level::kUnitColors) {
    if (UnitTier(local, color) < UnitTier(server, color)) return false;
  }
  for (level::BoosterType type : UserBoosterUpgradeData::kUpgradables) {
    if (BoosterTier(local, type) < BoosterTier(server, type)) return false;
  }
  return true;
}

engine::Task<bool> UserProfileSyncController::ValidateGameFileIsCorrect() {
  const auto received = co_await _deps.Repository.GetProfileData();
  // With no document on the server there is no progress to lose, so the local files pass. After
  // any other error the server's state is unknown and the answer is false.
  if (received->IsError()) co_return received->Error == ResultError::NoResource;
  const auto& server = received->ServiceDto;
  if (!server || !server->content || !server->content->userData) co_return false;
  UserProfileDto local;
  try {
    local = *_deps.Repository.GetGameFileDocumentService().content;
  } catch (const std::exception& error) {
    spdlog::error("{}: ValidateGameFileIsCorrect {}", Feature, error.what());
    co_return false;
  }
  if (!local.userData) co_return false;
  co_return IsLocalAtLeast(*local.userData, *server->content->userData);
}

engine::Task<std::shared_ptr<UserProfileTypedGetResult>>
UserProfileSyncController::DownloadProgress() {
  if (!CanDownload()) {
    auto disabled = UserProfileTypedGetResult::CreateErrorUnknown();
    LogResult(disabled.get(), "DownloadProgress");
    co_return disabled;
  }
  auto result = co_await _deps.Repository.GetProfileData();
  // Only Unknown errors keep an exception, so conflicts, missing documents or network trouble are
  // logged below but not reported here.
  if (result->IsError() && result->Exception) {
    ReportError(_deps.Telemetry, "Exception", Feature, result->ExceptionMessage());
  }
  if (!result->IsError() && result->ServiceDto && result->ServiceDto->content) {
    const UserProfileDto& received = *result->ServiceDto->content;
    // Only a profile ahead of the local files replaces them: the check that asked for this
    // download may have failed for want of an answer rather than found the server ahead.
    bool ahead = true;
    try {
      const UserProfileDto local = *_deps.Repository.GetGameFileDocumentService().content;
      // A player record missing on either side leaves nothing to compare and counts as ahead.
      // Parts missing from the received profile still leave their local files as they are.
      ahead = !local.userData || !received.userData ||
              !IsLocalAtLeast(*local.userData, *received.userData);
    } catch (const std::exception& error) {
      spdlog::warn("{}: the local profile cannot be read, the server's replaces it: {}", Feature,
                   error.what());
    }
    if (ahead) {
      // From here the files hold the downloaded profile; the records in memory must not write
      // over them before they are loaded again.
      _deps.User.HoldSavesUntilLoad();
      if (_deps.Progress) _deps.Progress->HoldSavesUntilLoad();
      _deps.Repository.SaveToDisk(received);
    } else {
      spdlog::info("{}: DownloadProgress keeps the local files, which are not behind", Feature);
    }
  }
  LogResult(result.get(), "DownloadProgress");
  co_return result;
}

engine::Task<std::shared_ptr<UserProfilePutResult>> UserProfileSyncController::UploadProgress() {
  if (!CanUpload()) {
    auto disabled = UserProfilePutResult::CreateErrorUnknown();
    LogResult(disabled.get(), "UploadProgress");
    co_return disabled;
  }
  std::shared_ptr<UserProfilePutResult> result = co_await _deps.Repository.PushProfileData();
  if (!result->IsError()) {
    // The next PUT must go out under this version; keeping the old one would make it conflict with
    // our own upload.
    _deps.Repository.UpdateVersion(result->Version);
  } else if (result->Error == ResultError::Conflict) {
    // The conflict result carries the server's current version, which the forced push needs. The
    // outcome replaces the conflict and may be null.
    result = co_await FixConflictPushLocalSaveFile(result->Version);
  }
  LogResult(result.get(), "UploadProgress");
  co_return result;
}

engine::Task<std::shared_ptr<UserProfilePutResult>>
UserProfileSyncController::FixConflictPushLocalSaveFile(std::uint64_t serverVersion) {
  const bool valid = co_await ValidateGameFileIsCorrect();
  // The local files are given up only if a download is allowed; otherwise the push below is the
  // one way left to settle the conflict.
  if (!valid && CanDownload()) {
    co_await DownloadProgress();
    core::SoftRelaunchingEvent relaunch;
    // Both flags are cleared before sending, so the relaunch request asks for neither a profile
    // sync nor a logout.
    relaunch.SyncProfile = false;
    relaunch.LogoutAll = false;
    _deps.Bus.SendEvent(relaunch);
    ReportError(_deps.Telemetry, "User Progression Outdated", Feature,
                "User progression was found to be outdated. Redownloaded latest progression from "
                "server.");
    co_return nullptr;
  }
  // Stored before the push, so that if the push fails the next upload still starts from the
  // version the server named. With 5 stored and 8 on the server, 8 is saved, the PUT goes out
  // under 8, and an answer of 9 is saved after it.
  _deps.Repository.UpdateVersion(serverVersion);
  auto pushed = co_await _deps.Repository.ForcePushProfileData(serverVersion);
  if (!pushed->IsError()) _deps.Repository.UpdateVersion(pushed->Version);
  co_return pushed;
}

// Gathers a burst of triggers into one upload. With a delay of 5000 ms, triggers at 0 and 3000 ms
// give a single upload at 8000 ms, named after the second. The trigger is taken by value because
// it is read after the coroutine has been suspended.
engine::Task<> UserProfileSyncController::ScheduleUpload(std::string trigger) {
  if (!CanUpload()) {
    // Sent although nothing was uploaded, so listeners are not left waiting. The event is also
    // sent after a failed upload, so it marks the end of an attempt and not its success.
    _deps.Bus.SendEvent(core::UserProfileSyncedEvent{});
    co_return;
  }
  if (_pendingUpload) _pendingUpload->Cancel();
  _pendingUpload.emplace();
  // The token is passed to the delay alone: a newer trigger stops an upload that is still waiting,
  // not one already talking to the server.
  const engine::CancellationToken token = _pendingUpload->Token();
  try {
    co_await engine::DelayMs(_delayMs, token);
  } catch (const engine::Cancelled&) {
    co_return;  // a newer trigger came: it uploads
  }
  const auto result = co_await UploadProgress();
  if (!result) co_return;  // the conflict ended in a download and a relaunch
  if (_deps.SyncTelemetry) _deps.SyncTelemetry->OnSaveOnEventDone(*result, trigger);
  _deps.Bus.SendEvent(core::UserProfileSyncedEvent{});
}

engine::Task<> UserProfileSyncController::LaunchSequence() {
  if (!_isInit) co_return;
  auto received = co_await _deps.Repository.GetProfileJsonData();
  // The server has no document yet: the local profile is uploaded under version 0, then fetched
  // again so that the comparison below runs on what the server now holds. If the upload fails, the
  // first answer stays and the error branch ends the sequence.
  if (received->IsError() && received->Error == ResultError::NoResource) {
    _deps.Repository.UpdateVersion(0);
    const auto pushed = co_await _deps.Repository.PushProfileData();
    if (!pushed->IsError()) {
      _deps.Repository.UpdateVersion(pushed->Version);
      received = co_await _deps.Repository.GetProfileJsonData();
    } else {
      if (_deps.SyncTelemetry)
        _deps.SyncTelemetry->OnPutProfileFailed(*pushed, "InitServerSaveFile");
      LogResult(pushed.get(), "InitServerSaveFile");
    }
  }
  if (received->IsError()) {
    if (_deps.SyncTelemetry) _deps.SyncTelemetry->OnGetProfileFailed(*received, "LaunchSequence");
    LogResult(received.get(), "LaunchSequence");
    co_return;
  }

  // The launch comparison of the local document and the server's.
  const DocumentServiceJsonDto local = _deps.Repository.GetGameFileDocumentServiceJToken();
  std::vector<std::string> differences;
  // Stays false unless both player records were found and compared, so a missing document or
  // record leads to the conflict fix.
  bool same = false;
  const auto& server = received->ServiceDto;
  if (server) {
    // A different version alone is enough to start the fix, even if every compared field is equal.
    if (local.version != server->version) differences.push_back("version");
    const engine::json::Value* localUser = local.content && local.content->contains("userData")
                                               ? &(*local.content)["userData"]
                                               : nullptr;
    const engine::json::Value* serverUser =
        server->content && server->content->is_object() && server->content->contains("userData")
            ? &(*server->content)["userData"]
            : nullptr;
    if (!localUser || !serverUser || localUser->is_null() || serverUser->is_null()) {
      differences.push_back("DataWrong");
      spdlog::error("{}: AreSaveFileSimilarEnough DocumentServiceData to compare is null", Feature);
    } else {
      for (const std::string& name : _config.UserDataFieldToCompare) {
        const bool inLocal = localUser->contains(name);
        const bool inServer = serverUser->contains(name);
        // A field absent on both sides is no difference. Absent on one side it is, and the short
        // circuit below then keeps the lookup from running on the side that lacks it.
        if (!inLocal && !inServer) continue;
        // Deep equality whatever the order of members inside the values.
        if (inLocal != inServer || engine::json::ParseUnordered((*localUser)[name].dump()) !=
                                       engine::json::ParseUnordered((*serverUser)[name].dump())) {
          differences.push_back(name);
        }
      }
      same = differences.empty();
    }
  } else {
    differences.push_back("DataWrong");
  }
  if (!differences.empty() && _deps.SyncTelemetry)
    _deps.SyncTelemetry->OnCompareDetails(differences);
  if (same) co_return;

  const auto fixed = co_await FixConflictPushLocalSaveFile(received->Version);
  // Null means the server's profile was downloaded and a relaunch requested, so there is no
  // failure to report.
  if (fixed && fixed->IsError()) {
    if (_deps.SyncTelemetry) _deps.SyncTelemetry->OnFixConflictFailed(*fixed, "LaunchSequence");
    LogResult(fixed.get(), "AreSaveFileTheSame: SendLocalSaveFile failed");
  }
}

}  // namespace player_data
