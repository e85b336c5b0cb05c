#include "app/game.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <spdlog/spdlog.h>

#include "accounts/game/client_identity.h"
#include "app/app_links.h"
#include "app/composition/installers.h"
#include "app/entry/game_enter_point.h"
#include "app/entry/version_fetcher.h"
#include "app/popups_scene.h"
#include "app/stages/level_scene.h"
#include "app/windowless_rival.h"
#include "backend/local_backend.h"
#include "core/audio/audio_manager.h"
#include "core/back_button/back_button_manager.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "core/scene_loader.h"
#include "core/ui_helpers/engine_ui_utils.h"
#include "devtools/game_setup.h"
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/container.h"
#include "engine/crash_reporter.h"
#include "engine/localization.h"
#include "engine/main_thread_dispatcher.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/text/text.h"
#include "engine/ui/control.h"
#include "map/composition.h"
#include "map/world/map_controller.h"
#include "net/messaging/game/messaging_controller.h"
#include "net/support/storage.h"
#include "platform/activity/activity.h"
#include "platform/application_data.h"
#include "player_data/config/api_utils.h"
#include "rewards/authentication_manager.h"

namespace app {
namespace {

constexpr const char* kPreferencesFile = "preferences.json";
/// The key text of the secure store, made once per installation.
constexpr const char* kSecureKeyFile = "secure.key";
/// The content delivery tree, in the built content and under the backend's address.
constexpr const char* kCdnFolder = "cdn";
/// The embedded backend keeps its state beside the player's data, in a folder of its own.
constexpr const char* kBackendFolder = "local-backend";
/// The windowless rival's own data folder, beside the player's.
constexpr const char* kRivalFolder = "rival";
/// The backend's customer-support page, under its address.
constexpr const char* kSupportPage = "support";
/// The backend's download page, under its address: the desktop's store page.
constexpr const char* kDownloadPage = "download";
/// The first scene, which stays loaded for the whole run.
constexpr std::string_view kLoadingScene = "Loading";

}  // namespace

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "tarnwick";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "tarnwick";
  }
  return std::filesystem::current_path() / "tarnwick-data";
}

std::filesystem::path DefaultContentDir() {
  std::filesystem::path beside = engine::ContentBesideExecutable();
  return beside.empty() ? std::filesystem::current_path() / "content" : beside;
}

Game::Game(GameOptions options) : _options(std::move(options)) {
  if (_options.DataDir.empty()) _options.DataDir = DefaultDataDir();
  if (_options.ContentDir.empty()) _options.ContentDir = DefaultContentDir();
  std::filesystem::create_directories(_options.DataDir);
  std::filesystem::permissions(_options.DataDir, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);

  if (!_options.RivalToken.empty()) _options.Windowless = true;
  if (_options.BackendUrl.empty()) {
    // No servers named: a local stand-in on a free loopback port, for this run. It has no other
    // players, so a lone PVP search gets a windowless rival of this game's.
    _rivals = std::make_unique<RivalLauncher>(
        RivalLauncher::Settings{.Program = RivalLauncher::ProgramBesideThis(),
                                .DataDir = _options.DataDir / kRivalFolder,
                                .ContentDir = _options.ContentDir});
    _backend = std::make_unique<backend::LocalBackend>(
        backend::BackendOptions{.DataDir = (_options.DataDir / kBackendFolder).string(),
                                .CdnDir = (_options.ContentDir / kCdnFolder).string(),
                                .FailOneIn = _options.FailOneRequestIn,
                                .RivalWanted = [rivals = _rivals.get()](const std::string& token) {
                                  rivals->Start(token);
                                }});
    _rivals->SetBackendUrl(_backend->BaseUrl());
    _backend->Start();
    _options.BackendUrl = _backend->BaseUrl();
  }
  _app = std::make_unique<engine::App>(
      engine::AppOptions{.Windowless = _options.Windowless, .ContentDir = _options.ContentDir});
  _resources = std::make_unique<engine::Resources>(_options.ContentDir);
  // Inline icons in texts ("<sprite=TextSprites_2>") are the kit's icons.
  engine::Text::SetSpriteFolder("ui/icons");
  LoadTexts();
  core::SaveUtils::SetPersistentDataPath(_options.DataDir);
  // The phone's local data folder is the game's data folder too: the account library's records
  // stay with the run's other files instead of the user's home.
  platform::ApplicationData::SetPersistentDataPath(_options.DataDir.string());
  // The content comes from the backend's delivery tree, or from the copy beside the program.
  const bool slash = _options.BackendUrl.ends_with('/');
  player_data::ApiUtils::SetCdnEndpoint(_options.BackendUrl + (slash ? "" : "/") + kCdnFolder);
  player_data::ApiUtils::SetStreamingAssetsPath(_options.ContentDir);
  // The game's services are the backend's (the embedded one, or the one it was pointed at), and
  // so are the pages it opens: help, the consent texts' links and the download page.
  player_data::ApiUtils::SetServicesEndpoint(_options.BackendUrl);
  player_data::ApiUtils::SetSupportLink(_options.BackendUrl + (slash ? "" : "/") + kSupportPage);
  player_data::ApiUtils::SetBrowserStorePage(_options.BackendUrl + (slash ? "" : "/") +
                                             kDownloadPage);
  AppLinks::SetHost(_options.BackendUrl);
  if (_options.Dev) {
    // The setup screen offers first the backend this start talks to, as its production.
    player_data::Environment& first = player_data::ApiUtils::Environments().front();
    first.CdnUrl = _options.BackendUrl + (slash ? "" : "/") + kCdnFolder + "/";
    first.ServicesBaseUrl = _options.BackendUrl;
  }
  player_data::ApiUtils::SetAppVersion(VersionFetcher::GetVersion());
  _preferences = std::make_unique<engine::Preferences>(_options.DataDir / kPreferencesFile);
  if (!_options.RivalToken.empty()) {
    // Nobody reads a rival's terms: its consent stands, so that no popup holds its start.
    _preferences->SetInt(core::prefs::PolicyPopup, 1);
    _preferences->Save();
  }
  if (!net::CryptoService::HasKey()) {
    net::CryptoService::SetKeyText(
        net::CryptoService::LoadOrCreateKeyText((_options.DataDir / kSecureKeyFile).string()));
  }
  _audio = std::make_unique<engine::Audio>(engine::Audio::Options{.Silent = _options.Windowless});
  _activity = std::make_unique<platform::DesktopActivity>([this] { _app->MinimizeWindow(); });
  engine::SetClickSoundHook([](const std::string& sound) { core::AudioManager::PlayAudio(sound); });
}

Game::~Game() {
  _rival.reset();
  EndOwned();
  // The scenes go before the services they were built from.
  _app->Scenes().UnloadAll();
  _app->GetScheduler().EndFrame();
  _services.reset();
  core::AudioManager::Reset();
  if (_backend) _backend->Stop();
}

void Game::LoadTexts() {
  // Each folder of the game keeps its texts in a file of its own under text/en/.
  _texts = std::make_unique<engine::Localization>();
  const auto folder = _options.ContentDir / "text" / "en";
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    try {
      _texts->LoadText(text.str());
    } catch (const std::exception& failure) {
      spdlog::error("Texts in {} cannot be read: {}", file.filename().string(), failure.what());
    }
  }
  if (files.empty()) spdlog::error("No texts in {}", folder.string());
}

engine::Container& Game::Services() { return _services->Current(); }

void Game::Compose() {
  StageHost host;
  host.ProcessOwner = this;
  // The Loading popup is the splash: the relaunch shows it again itself.
  host.SetSplash = [](bool shown) {
    if (auto* entry = GameEnterPoint::Instance()) entry->SetSplash(shown);
  };
  host.OnGameLaunch = [] {
    if (auto* entry = GameEnterPoint::Instance()) entry->OnGameLaunch();
  };
  host.DisconnectMessaging = [this] {
    if (auto* messaging = Services().TryResolve<net::messaging::IMessagingController>()) {
      messaging->Disconnect();
    }
  };
  host.RebuildContainer = [this]() -> engine::Container& { return _services->Rebuild(); };
  // A relaunch that logs out everywhere does so with the services of the day, before they go.
  host.LogoutAll = [this] {
    if (auto* authentication = Services().TryResolve<rewards::AuthenticationManager>()) {
      authentication->LogoutAll(false);
    }
  };
  _services = std::make_unique<engine::ContainerHost>(ProjectInstallers(
      CompositionContext{.Host = host, .BackendUrl = _options.BackendUrl, .Dev = _options.Dev}));
  _services->Build();

  RegisterPopupsScene(_app->Scenes(), *_activity, _options.Dev);
  _app->Scenes().Register(StageController::kMapScene, [](engine::Scene& scene) {
    // Made from the services of the day, like the popups.
    map::BuildMapScene(scene, engine::ProjectContainer());
  });
  RegisterLevelScene(_app->Scenes());
  if (_options.Dev) _app->Scenes().Register(devtools::kSetupScene, devtools::BuildSetupScene);
  _app->Scenes().Register(std::string(kLoadingScene), [this](engine::Scene& scene) {
    auto& back = scene.Root().AddChild<core::BackButtonManager>(*_activity);
    GameEnterPoint::Hooks hooks;
    hooks.BackButtonLaunch = [&back](engine::Container& services) { back.OnGameLaunch(services); };
    _entry = &scene.Root().AddChild<GameEnterPoint>(*_app, std::move(hooks));
    scene.Root().AddChild<VersionFetcher>();
  });
}

std::string Game::Start() {
  // From here on the last log lines go with a crash report.
  engine::CrashReporter::Instance().AttachToLog();
  std::string problem;
  if (!_options.Windowless) {
    problem = _app->Open();
    if (!problem.empty()) _app->SwitchToWindowless();
  }
  Compose();
  Launch();
  return problem;
}

engine::Task<> Game::Launch() {
  co_await core::SceneLoader::LoadSceneAsync(core::Scenes::Loading);
  // From the first scene on, work handed to the main thread runs there.
  engine::EngineMainThreadDispatcher::OnLoaded();
  // The loading screen plays the first chapter's music.
  core::AudioManager::PlayAudioLoop(map::ChapterMusic(0), false, true, core::PlaybackType::Music);
  if (_entry) _entry->Wake();
  if (!_options.RivalToken.empty()) {
    _rival = std::make_unique<WindowlessRival>(*this, _options.RivalToken);
    _rival->Play();
  }
  if (!_options.Link.empty()) {
    // Opened by a link: its parameters go to the current container's bus.
    accounts::Deeplink link([this] { return Services().TryResolve<core::EventAggregator>(); });
    link.OnDeepLinkActivated(_options.Link);
  }
}

int Game::Run() {
  if (_options.RivalToken.empty()) return _app->Run();
  // A rival plays at a player's pace: its windowless clock follows the wall clock.
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  engine::Scheduler& scheduler = _app->GetScheduler();
  const int64_t firstStep = scheduler.Steps();
  while (_app->RunFrame()) {
    const auto due =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                    static_cast<double>(scheduler.Steps() - firstStep) / engine::kStepsPerSecond));
    if (due > Clock::now()) std::this_thread::sleep_until(due);
  }
  return 0;
}

}  // namespace app
