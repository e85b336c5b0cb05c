/*
 * Runs the game's start: it loads the popups and map scenes, goes through the launch steps from
 * remote switches and consent to login, content and the player's document, then hands over to the
 * map. The steps are coroutines awaited in a fixed order. Where a step depends on callbacks or a
 * popup's button, it waits on a shared core::Awaiter that the callback releases, so a failed login
 * or download holds the sequence in place while the player decides. An exception that leaves the
 * sequence reaches Launch, which offers a retry and begins again from loading the save. Each
 * attempt has its own cancellation source, whose token goes to the config fetch and the content
 * check.
 */
#include "app/stages/loading_stage.h"

#include <spdlog/spdlog.h>

#include "accounts/game/account_facade.h"
#include "accounts/login_flow.h"
#include "app/app_links.h"
#include "app/dialogs/consent_popups.h"
#include "app/dialogs/login_popup.h"
#include "app/popups_scene.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "core/scene_loader.h"
#include "core/widgets/page_notice.h"
#include "engine/app.h"
#include "engine/container.h"
#include "engine/crash_reporter.h"
#include "engine/enum_names.h"
#include "engine/json.h"
#include "level/economy/global_economy.h"
#include "net/http/http_errors.h"
#include "net/messaging/game/messaging_controller.h"
#include "player_data/config/api_utils.h"
#include "player_data/config/assets_service.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/content/chapter_update_manager.h"
#include "player_data/error_popups.h"
#include "player_data/level_progress.h"
#include "player_data/profile_sync_controller.h"
#include "player_data/save/user_model.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/authentication_manager.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/segments_controller.h"

namespace app {
namespace {

/// A step of the loading funnel, sent at once.
void RecordFunnel(telemetry::LoadingFunnelState state) {
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddLoadingFunnelEvent(state, true);
  }
}

constexpr const char* kKivTag = "<color=lime>[KIV]</color> ";
constexpr const char* kPreloginAsset = "PreloginFeatureSwitches";
/// The pause after the player's retry of the segments.
constexpr int kSegmentsRetryPauseMs = 50;
// Compared before another digit is added, so a part stops growing at about ten times this value,
// well inside the range of long long.
constexpr long long kLargestVersionPart = 1'000'000'000'000LL;

// Splits at '.' or ',' and reads the leading digits of each part, so "1.2b.3" gives 1, 2, 3. A
// part without leading digits counts as 0, and the last part is flushed even when empty, so the
// result has at least one element.
std::vector<long long> VersionParts(const std::string& version) {
  std::vector<long long> parts;
  std::string part;
  auto flush = [&] {
    long long value = 0;
    for (char c : part) {
      // Digits past any real version are ignored rather than overflowing.
      if (c < '0' || c > '9' || value > kLargestVersionPart) break;
      value = value * 10 + (c - '0');
    }
    parts.push_back(value);
    part.clear();
  };
  for (char c : version) {
    if (c == '.' || c == ',') {
      flush();
    } else {
      part += c;
    }
  }
  flush();
  return parts;
}

/// A pre-login switch is on when both of its keys are there, it is enabled and this app is at
/// least the given version.
bool ReadSwitch(const engine::json::Json& document, const char* enabledKey,
                const char* versionKey) {
  if (!document.is_object()) return false;
  const auto enabled = document.find(enabledKey);
  const auto version = document.find(versionKey);
  if (enabled == document.end() || version == document.end()) return false;
  // The types are tested before the values are converted, so a value of the wrong type reads as a
  // switch that is off.
  if (!enabled->is_boolean() || !enabled->get<bool>() || !version->is_string()) return false;
  return LoadingStage::IsVersionAtLeast(player_data::ApiUtils::AppVersion(),
                                        version->get<std::string>());
}

}  // namespace

// Static, so it outlives a failed attempt: once the IDFA popup has been opened, the telemetry
// stays due until a sequence gets far enough to send it and clear the flag.
bool LoadingStage::_shouldSendIDFATelemetry = false;

// Compares the parts as numbers from the left, and the first difference decides. "1.10" is at
// least "1.9" because 10 is above 9, while "1.2" and "1.2.0" count as equal because a missing part
// is taken as 0.
bool LoadingStage::IsVersionAtLeast(const std::string& version, const std::string& minimum) {
  const std::vector<long long> have = VersionParts(version);
  const std::vector<long long> need = VersionParts(minimum);
  for (std::size_t i = 0; i < std::max(have.size(), need.size()); ++i) {
    const long long a = i < have.size() ? have[i] : 0;
    const long long b = i < need.size() ? need[i] : 0;
    if (a != b) return a > b;
  }
  return true;
}

// Both switches are assigned on each call, so one that was on goes off when the new document lacks
// its keys. This has to run before TryShowIDFAPopup, which tests IDFAEnabled.
void LoadingStage::ReadPreloginSwitches(const std::string& text) {
  const engine::json::Json document = engine::json::Parse(text);
  using accounts::LimitedLoginManager;
  LimitedLoginManager::IDFAEnabled = ReadSwitch(document, LimitedLoginManager::IDFA_SWITCH_KEY,
                                                LimitedLoginManager::IDFA_VERSION_KEY);
  LimitedLoginManager::LimitedSwitchEnabled = ReadSwitch(
      document, LimitedLoginManager::LIMITED_SWITCH_KEY, LimitedLoginManager::LIMITED_VERSION_KEY);
}

// Compares single numbers made by ConvertVersionToLong, not the parts that IsVersionAtLeast uses.
// Equal numbers do not force an update.
bool LoadingStage::IsUpdateForced(const std::string& appVersion, const std::string& forcedVersion) {
  const std::int64_t app = player_data::ApiUtils::ConvertVersionToLong(appVersion);
  const std::int64_t forced = player_data::ApiUtils::ConvertVersionToLong(forcedVersion);
  return app < forced;
}

LoadingStage::LoadingStage(engine::Container& services)
    : _services(services),
      _popups(services.Resolve<core::PopupManager>()),
      _idfa(services.Resolve<IDFAPopupController>()) {}

engine::Task<> LoadingStage::Init(std::shared_ptr<StageArgs>, StageCallback callback) {
  _launchTries = 0;
  // Kept for GotoNextScene, which passes it on with StageLoaded once the launch is through.
  _callback = std::move(callback);
  RecordFunnel(telemetry::LoadingFunnelState::LoadScenePopupsStart);
  co_await LoadSceneWithCallback(*this, core::Scenes::Popups);
  co_await SceneStep();
}

engine::Task<> LoadingStage::SceneStep() {
  RecordFunnel(telemetry::LoadingFunnelState::LoadScenePopupsComplete);
  core::SceneLoader::SetActiveScene(core::Scenes::Popups);
  // The map is loaded before the launch starts, while the popups scene stays the active one for
  // the launch's dialogs. GotoNextScene makes the map active at the end.
  _sceneLoadAsync = core::SceneLoader::LoadSceneAsync(core::Scenes::Map);
  co_await _sceneLoadAsync;
  co_await Launch();
  GotoNextScene();
}

engine::Task<> LoadingStage::Show() {
  RecordFunnel(telemetry::LoadingFunnelState::ShowLoadingStage);
  co_return;
}

void LoadingStage::Deinit() {
  // The source is empty until the first LaunchOnce, so leaving the stage earlier has nothing to
  // cancel.
  if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
}

// The try block surrounds the whole loop: the first service that throws ends it, those after it
// are not called, and the launch goes on.
void LoadingStage::RunPreLaunchables() {
  try {
    for (core::IPreLaunchable* service : _services.ResolveAll<core::IPreLaunchable>()) {
      service->OnPreLaunch();
    }
  } catch (const std::exception& failure) {
    spdlog::error("Cannot process pre-launchbles correctly: {}", failure.what());
  }
}

engine::Task<> LoadingStage::Launch() {
  while (true) {
    try {
      co_await LaunchOnce();
      co_return;
    } catch (const engine::Cancelled&) {
      // Caught ahead of the general handler so that a cancelled launch ends here instead of asking
      // the player to retry.
      throw;
    } catch (const std::exception& failure) {
      spdlog::error("{}", failure.what());
    }
    // Never left behind the Loading popup: the player starts the launch again.
    auto retry = std::make_shared<core::Awaiter<>>();
    // The reference is taken before the popup is shown, so the button's Release has one to give
    // back. The button's lambda shares ownership of the awaiter with this loop.
    retry->AddRef();
    _popups.ShowPopupByTypeAndArgs(
        core::PopupType::Simple,
        player_data::ErrorPopupUtils::ErrorSomethingWrongArgs([retry] { retry->Release(); }));
    co_await *retry;
  }
}

// One complete attempt. Since Launch may call it again, it first clears what an earlier attempt
// left: the save is read anew and open popups are closed before the Loading popup appears.
engine::Task<> LoadingStage::LaunchOnce() {
  _services.Resolve<player_data::UserModel>().Load();
  RunPreLaunchables();
  _popups.CloseAllPopups();
  _popups.ShowPopupByType(core::PopupType::Loading);
  // Work that still holds the previous attempt's token is cancelled before a new source takes its
  // place.
  if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
  _cancellationTokenSource.emplace();
  co_await WaitForSignInLayer();
  co_await EnterMainGameSequence();
}

// The order carries dependencies. GetNonAuthConfig sets the switch that TryShowIDFAPopup tests,
// the content step checks the economy before TryShowForceUpdatePopup reads it, and
// InitDocumentService settles the save before the launchables run. An exception from a step skips
// the rest and goes to Launch.
engine::Task<> LoadingStage::EnterMainGameSequence() {
  co_await GetNonAuthConfig();
  co_await TryShowPolicyPopup();
  co_await TryShowIDFAPopup();
  co_await LoginKIV();
  co_await InitSegmentationService();
  co_await DownloadCDNAndConfigs();
  co_await TryShowForceUpdatePopup();
  co_await TryShowLoginPopup();
  co_await InitDocumentService();
  co_await ProcessLaunchables();
  if (_shouldSendIDFATelemetry) {
    _idfa.SendNativeIDFATelemetry();
    _shouldSendIDFATelemetry = false;
  }
  // The real-time session for PVP; the client then connects and reconnects on its own.
  if (auto* messaging = _services.TryResolve<net::messaging::IMessagingController>()) {
    messaging->Connect();
  }
}

engine::Task<> LoadingStage::TryShowPolicyPopup() {
  // The presence of the key decides, not its value.
  if (core::SaveUtils::PlayerPrefs::HasKey(core::prefs::PolicyPopup)) co_return;
  co_await _popups.ShowAndWait(core::PopupType::Policy, {});
}

engine::Task<> LoadingStage::TryShowIDFAPopup() {
  if (!_idfa.CanShowPopup() || !accounts::LimitedLoginManager::IDFAEnabled) co_return;
  auto* popup = _popups.GetPopupByType(core::PopupType::IDFA);
  // Without the popup nothing would release the wait below, so the step is skipped before the flag
  // is set.
  if (!popup) co_return;
  auto closed = std::make_shared<core::Awaiter<>>();
  closed->AddRef();
  // Hooked up before OpenIDFAPopup, so that a quick close still finds its handler.
  popup->OnClosePopup.Add(closed, &core::Awaiter<>::Release);
  popup->OnClosePopupAutoCleanupOnce();
  _idfa.OpenIDFAPopup();
  _shouldSendIDFATelemetry = true;
  co_await *closed;
}

engine::Task<> LoadingStage::GetNonAuthConfig() {
  auto* assets = _services.TryResolve<player_data::IAssetsService>();
  if (!assets) co_return;
  engine::CancellationToken token;
  if (_cancellationTokenSource) token = _cancellationTokenSource->Token();
  // A failed fetch or an unreadable document ends the sequence; the launch then offers a retry.
  const std::vector<net::assets::AssetDto> answer =
      co_await assets->FetchAssetsByIds({kPreloginAsset}, token, false);
  // An answer without data leaves the switches as they were.
  if (answer.empty() || answer.front().data.empty()) co_return;
  const engine::json::Json& value = answer.front().data.front().data.Value();
  // The document may come as JSON text inside a string or as a JSON value. The latter is turned
  // back into text so that both forms take the same path through ReadPreloginSwitches.
  ReadPreloginSwitches(value.is_string() ? value.get<std::string>() : value.dump());
}

// Turns the callback-driven login into one awaitable step. The single reference taken here is
// released in OnLoginSucceeded after the user info has arrived; failures keep it held while the
// popup offers another try, so the sequence does not go on without a session.
engine::Task<> LoadingStage::LoginKIV() {
  auto awaiter = std::make_shared<core::Awaiter<>>();
  awaiter->AddRef();
  StartLogin(awaiter);
  co_await *awaiter;
}

// First tries ReLogin. Its failure leads to LoginWithLastVendor, and a failure there to the popup,
// whose button comes back here with the same awaiter.
void LoadingStage::StartLogin(std::shared_ptr<core::Awaiter<>> awaiter) {
  spdlog::info("{}Login in to {}", kKivTag, player_data::ApiUtils::GetServicesEndPoint());
  auto& facade = _services.Resolve<accounts::KIVAccountFacade>();
  facade.ReLogin([this, awaiter] { OnLoginSucceeded(awaiter); },
                 [this, awaiter](std::exception_ptr) { LoginWithLastVendor(awaiter); });
}

void LoadingStage::LoginWithLastVendor(std::shared_ptr<core::Awaiter<>> awaiter) {
  const auto [vendor, token] =
      _services.Resolve<rewards::AuthenticationManager>().GetLastConnectedInfo();
  const std::string name(engine::EnumName(vendor));
  spdlog::info("{}Unable to re-login, now try to login KIV via {}", kKivTag, name);
  _services.Resolve<accounts::KIVAccountFacade>().LoginKIVWith(
      vendor, token, [this, awaiter] { OnLoginSucceeded(awaiter); },
      [this, awaiter, name](std::exception_ptr error) {
        // The vendor's token is never written to the log.
        spdlog::info("{}Can not login KIV via {}", kKivTag, name);
        ShowLoginFailPopup(awaiter);
        if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
          analytics->AddLoginError(net::MessageOf(error));
        }
      });
}

// A login counts as complete once the user info is fetched too. If that fetch fails, the same
// popup appears and its retry repeats the whole login, not just the fetch.
void LoadingStage::OnLoginSucceeded(std::shared_ptr<core::Awaiter<>> awaiter) {
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) analytics->AddLoginSuccess();
  _services.Resolve<accounts::KIVAccountFacade>().GetUserInfo(
      [this, awaiter](const accounts::UserSession& session) {
        engine::CrashReporter::Instance().SetUserMetadata("KivUserId", session.UserId);
        engine::CrashReporter::Instance().SetUserMetadata("KivSessionId", session.SessionId);
        if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
          auto* authentication = _services.TryResolve<rewards::AuthenticationManager>();
          analytics->GetUserInfoSuccess(
              authentication ? authentication->FacebookId.value_or("") : "",
              authentication ? authentication->AppleId().value_or("") : "");
          analytics->AddDynamicDataToAllEvents(
              {{"KivUserId", session.UserId}, {"KivSessionId", session.SessionId}});
        }
        // Released last, so the crash reports and analytics events of the following steps already
        // carry the user and session ids.
        awaiter->Release();
      },
      [this, awaiter](std::exception_ptr error) {
        ShowLoginFailPopup(awaiter);
        if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
          analytics->GetUserInfoError(net::MessageOf(error));
        }
      });
}

void LoadingStage::ShowLoginFailPopup(std::shared_ptr<core::Awaiter<>> awaiter) {
  core::SaveUtils::SetSaveKeyPrefix("");
  _popups.ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                 player_data::ErrorPopupUtils::FailToLogin([this, awaiter] {
                                   // InitSegmentationService raises this same counter, so failures
                                   // of the two steps add up.
                                   ++currentRetry;
                                   // A social account that keeps failing is given up; a guest
                                   // retries without limit.
                                   if (GiveUpSocialLogin()) return;
                                   StartLogin(awaiter);
                                 }));
}

// Repeats until the controller reports that it is initialised. A failed try is repeated at once
// unless the count has reached a multiple of maxRetry, when the player is asked first. With a
// limit of 3 and a count starting at 0, the popup would come after failures 3, 6 and 9; login
// failures counted earlier bring it forward.
engine::Task<> LoadingStage::InitSegmentationService() {
  auto& segments = _services.Resolve<wallet::SegmentsController>();
  while (!segments.IsInit()) {
    co_await segments.Init();
    if (segments.IsInit()) break;
    ++currentRetry;
    if (currentRetry % maxRetry != 0) continue;
    auto retry = std::make_shared<core::Awaiter<>>();
    retry->AddRef();
    _popups.ShowPopupByTypeAndArgs(
        core::PopupType::Simple,
        player_data::ErrorPopupUtils::FailToLogin([retry] { retry->Release(); }));
    co_await *retry;
    co_await engine::DelayMs(kSegmentsRetryPauseMs);
  }
  // Reached once the segments are initialised, so the feature check does not run ahead of them.
  CheckSignInFeatures();
}

engine::Task<> LoadingStage::TryShowForceUpdatePopup() {
  auto* economy = _services.TryResolve<level::IEconomySource>();
  if (!economy) co_return;
  const auto global = economy->GetEconomy<level::GlobalEconomy>();
  if (!global) co_return;
  const std::string& forced = global->_authenticationData.forceUpdateVersion;
  // A version made up of whitespace counts as none set, like a missing economy source or global
  // row, and the launch goes on.
  if (forced.find_first_not_of(" \t\r\n") == std::string::npos) co_return;
  if (!IsUpdateForced(player_data::ApiUtils::AppVersion(), forced)) co_return;
  _popups.ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                 player_data::ErrorPopupUtils::ForceUpgradeStrictArgs(
                                     [links = _services.TryResolve<core::widgets::PageLinks>()] {
                                       core::widgets::OpenPage(links, AppLinks::Store());
                                       spdlog::info("Game Update confirmed");
                                     }));
  // This app may not go on.
  co_await std::make_shared<core::Awaiter<>>()->GetTask();
}

engine::Task<> LoadingStage::InitDocumentService() {
  auto& sync = _services.Resolve<player_data::UserProfileSyncController>();
  co_await sync.Init();
  const bool correct = co_await sync.ValidateGameFileIsCorrect();
  if (correct) {
    // Both paths connect the vendors as their last act, here with the local file accepted and
    // below after the downloaded progress is in place.
    ConnectSignInVendors();
    co_return;
  }
  // The local file was rejected, so the downloaded progress replaces it and what was read from the
  // old save is loaded again. The user model comes first, because the chapter range below is taken
  // from it. That range ends at the last opened chapter, without the extra chapter that
  // TryLoadContent asks for.
  co_await sync.DownloadProgress();
  auto& user = _services.Resolve<player_data::UserModel>();
  user.Load();
  _services.Resolve<rewards::ActiveEffectsManager>().Load();
  _services.Resolve<player_data::LevelsProgressController>().Load();
  core::LoadingArgs args;
  args.StartChapterId = user.GetCurrentOpenedChapter();
  args.EndChapterId = user.GetLastOpennedChapter();
  co_await _services.Resolve<player_data::ChapterUpdateManager>().CheckUpdatesAsync(args);
  ConnectSignInVendors();
}

// ---- the social sign-in's part of the launch

engine::Task<> LoadingStage::WaitForSignInLayer() {
  auto* authentication = _services.TryResolve<rewards::AuthenticationManager>();
  // The launch goes on after the time-out, ready or not.
  for (int waited = 0; authentication && !authentication->CheckIsReady() && waited < maxTimeout;
       waited += waitTimeSpan) {
    // The time waited is compared before each pause, so the total can pass the limit by less than
    // one step: with steps of 100 and a limit of 250 there are three pauses, 300 in all.
    co_await engine::DelayMs(waitTimeSpan);
  }
}

engine::Task<> LoadingStage::TryShowLoginPopup() {
  auto* popup = _popups.GetPopupByType<LoginPopup>(core::PopupType::Login);
  if (!popup || !popup->IsAccessible()) co_return;
  // The Loading popup gives way while the player signs in and comes back for the remaining steps.
  _popups.HidePopupByType(core::PopupType::Loading);
  co_await _popups.ShowAndWait(core::PopupType::Login, {});
  _popups.ShowPopupByType(core::PopupType::Loading);
}

// True means the caller must not start another login. The limit itself is still allowed: with a
// maxRetry of 3, counts 1 to 3 try again and 4 gives up. Without an authentication manager, or
// with a guest, the answer is false whatever the count.
bool LoadingStage::GiveUpSocialLogin() {
  auto* authentication = _services.TryResolve<rewards::AuthenticationManager>();
  if (currentRetry <= maxRetry || !authentication || !authentication->IsLoginWithNonGuest()) {
    return false;
  }
  // The relaunch replaces the waiting sequence.
  authentication->LogoutAll(true);
  return true;
}

void LoadingStage::CheckSignInFeatures() {
  if (auto* authentication = _services.TryResolve<rewards::AuthenticationManager>()) {
    authentication->CheckFeatureStatus();
  }
}

void LoadingStage::ConnectSignInVendors() {
  if (auto* authentication = _services.TryResolve<rewards::AuthenticationManager>()) {
    authentication->TryToConnectKIVWithVendors();
  }
}

engine::Task<> LoadingStage::ProcessLaunchables() {
  std::vector<engine::Task<>> launches;
  try {
    // Each runs until its first wait; then all are awaited together.
    for (core::ILaunchable* service : _services.ResolveAll<core::ILaunchable>()) {
      launches.push_back(service->OnLaunch());
    }
    co_await engine::WhenAll(*this, std::move(launches));
  } catch (const engine::Cancelled&) {
    // Cancellation passes on to Launch, while another exception is logged below and the launch
    // continues without that service's work.
    throw;
  } catch (const std::exception& failure) {
    spdlog::error("Cannot process launchbles correctly: {}", failure.what());
  }
}

// TryLoadContent is started but not awaited, because an attempt may end in a popup whose button
// opens the gate or starts a new attempt much later. The step waits for the gate instead, which
// stays shut across all those attempts.
engine::Task<> LoadingStage::DownloadCDNAndConfigs() {
  _awaiter = std::make_shared<core::Awaiter<>>();
  _awaiter->AddRef();
  // A second owner keeps the awaiter alive during the wait, independent of the member.
  auto gate = _awaiter;
  TryLoadContent();
  co_await *gate;
}

void LoadingStage::ReleaseContentGate() {
  if (_awaiter) _awaiter->Release();
}

// One attempt at the content. Each way out opens the gate, starts another attempt or shows a popup
// whose buttons do so or quit; a new exit has to keep to this, or the start stays behind the
// Loading popup.
engine::Task<> LoadingStage::TryLoadContent() {
  ++_launchTries;
  auto& user = _services.Resolve<player_data::UserModel>();
  auto& loader = _services.Resolve<player_data::ChapterLoader>();
  const int current = user.GetCurrentOpenedChapter();
  const int last = user.GetLastOpennedChapter();
  core::LoadingArgs args;
  args.StartChapterId = current;
  // The range takes in at least the chapter after the current one: current 3 and last 3 give 3 to
  // 4, while current 3 and last 7 give 3 to 7.
  args.EndChapterId = std::max(last, current + 1);
  args.UsePreload = false;
  if (_cancellationTokenSource) args.CancelToken = _cancellationTokenSource->Token();
  RecordFunnel(telemetry::LoadingFunnelState::UpdatesCheckStart);
  auto& updates = _services.Resolve<player_data::ChapterUpdateManager>();
  const player_data::ContentLoadResult result = co_await updates.CheckUpdatesAsync(args);
  RecordFunnel(telemetry::LoadingFunnelState::UpdatesCheckComplete);
  // Tested before the result, so a missing economy stops the start even when the chapters loaded
  // successfully.
  if (updates.EconomyIsMissing()) {
    // The economy files could not be had and no copy is installed: the game cannot run on what
    // it has, so the player retries (or leaves) as when no chapter could be loaded.
    spdlog::warn("The economy could not be loaded; offering to retry");
    ShowNoContentPopup();
    co_return;
  }
  using Reason = player_data::ContentLoadResult::ErrorReason;
  if (result.Result == player_data::ContentLoadResult::LoadResult::Success) {
    // The flag was saved when the player chose to update in the wrong-version popup. It is cleared
    // and saved here, so that the update is reported once.
    if (user.WasUpdatePressed()) {
      if (auto* analytics = telemetry::AnalyticsManager::Instance()) analytics->AddUpdateSuccess();
      user.WasUpdatePressed(false);
      user.Save();
    }
    ReleaseContentGate();
    co_return;
  }
  if (result.Reason == Reason::WrongAppVersion) {
    auto popupArgs = player_data::ErrorPopupUtils::WrongAppVersionArgs(
        [this, player = &user, manifestVersion = loader.StoreAppVersion.value_or(""),
         links = _services.TryResolve<core::widgets::PageLinks>()] {
          // Saved before the store page opens, so the choice survives if the app is closed there,
          // and a later successful load can report it.
          player->WasUpdatePressed(true);
          player->Save();
          if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
            analytics->AddUpdatePopupShow(true, manifestVersion);
          }
          core::widgets::OpenPage(links, AppLinks::Store());
          ReleaseContentGate();
        },
        [this, manifestVersion = loader.StoreAppVersion.value_or("")] {
          if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
            analytics->AddUpdatePopupShow(false, manifestVersion);
          }
          _popups.HidePopupByType(core::PopupType::Simple);
          // Both buttons let the launch go on with what it has; this one does so after a short
          // pause that follows the request to hide the popup.
          ReleaseContentGateSoon();
        });
    popupArgs.SwitchButtonPosition = true;
    _popups.ShowPopupByTypeAndArgs(core::PopupType::Simple, popupArgs);
    co_return;
  }
  if (result.Reason == Reason::Unknown) {
    // The player's button starts a new attempt, so the start never stays behind the dialog.
    _popups.ShowPopupByTypeAndArgs(
        core::PopupType::Simple,
        player_data::ErrorPopupUtils::ErrorSomethingWrongArgs([this] { TryLoadContent(); }));
    co_return;
  }
  // No connection, a failed download or nothing to load.
  if (loader.ChapterIsInstalled(current)) {
    if (loader.IsNextChapterNeeded(last, user.GetLastLevelPassedId())) {
      _popups.ShowPopupByTypeAndArgs(
          core::PopupType::Simple,
          player_data::ErrorPopupUtils::AllLevelsCompletedArgs([this] { ReleaseContentGate(); },
                                                               [this] { ReleaseContentGate(); }));
    } else {
      ReleaseContentGate();
    }
    co_return;
  }
  co_await engine::DelayMs(1);
  // Each chapter gets two attempts: the first failure leaves the count at 1 and tries again, the
  // second leaves it at 2 and falls through.
  if (_launchTries < 2) {
    spdlog::info("Retry loading chapter {}. Try: {}", current, _launchTries);
    TryLoadContent();
    co_return;
  }
  // Reset so that the next chapter tried has two attempts of its own. If each check fails and
  // nothing is installed, a start at chapter 2 tries 2 twice, then 1 twice, then 0 twice, and ends
  // at the popup.
  _launchTries = 0;
  if (current >= 1) {
    spdlog::info("Setting chapter id to {}", current - 1);
    user.SetCurrentOpenedChapter(current - 1);
    TryLoadContent();
  } else {
    spdlog::info("Restore chapter id to {}", last);
    // Undoes the stepping down, so a retry from the popup starts at the last opened chapter and
    // not at the lowest one reached.
    user.SetCurrentOpenedChapter(last);
    ShowNoContentPopup();
  }
}

engine::Task<> LoadingStage::ReleaseContentGateSoon() {
  co_await engine::DelayMs(10);
  ReleaseContentGate();
}

void LoadingStage::ShowNoContentPopup() {
  auto args =
      player_data::ErrorPopupUtils::NoContentArgs([this] { TryLoadContent(); },
                                                  [] {
                                                    spdlog::info("Exit clicked");
                                                    if (auto* app = engine::App::CurrentOrNull()) {
                                                      app->Quit();
                                                    }
                                                  });
  // Closing the popup by a tap outside it would run neither button, and the gate would stay shut
  // with nothing on screen to open it.
  args.AllowCloseFromBackground = false;
  _popups.ShowPopupByTypeAndArgs(core::PopupType::Simple, args);
}

// The last step of the start: the map becomes the active scene before StageLoaded passes on the
// callback kept by Init. The null stands for the arguments, since this stage has none to hand
// over.
void LoadingStage::GotoNextScene() {
  core::SceneLoader::SetActiveScene(core::Scenes::Map);
  StageLoaded(this, StageCallbackEventArgs{_callback, nullptr});
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->TryEnableAnalyticsHandlers();
  }
}

}  // namespace app
