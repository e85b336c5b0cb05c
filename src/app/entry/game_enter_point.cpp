/*
 * Drives the start of a run and the work of each step after it. Wake publishes the instance,
 * prepares the window and telemetry, runs the launch hooks and then hands over to the stage flow.
 * OnGameLaunch serves both the first start and later relaunches, and _telemetryStarted tells them
 * apart. Services are looked up afresh at each use, because a relaunch replaces the container that
 * holds them.
 */
#include "app/entry/game_enter_point.h"

#include "accounts/social/apple_facade.h"
#include "accounts/social/facebook_facade.h"
#include "app/composition/telemetry_installer.h"

#include "app/stages/stage_controller.h"
#include "core/app_events.h"
#include "core/event_aggregator.h"
#include "engine/app.h"
#include "engine/container.h"
#include "engine/crash_reporter.h"
#include "engine/input.h"
#include "player_data/save/user_model.h"
#include "player_data/timer.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/logs/file_logger.h"

namespace app {
namespace {

GameEnterPoint* gInstance = nullptr;

}  // namespace

GameEnterPoint::GameEnterPoint(engine::App& app, Hooks hooks)
    : engine::Node("GameEnterPoint"), _app(app), _hooks(std::move(hooks)) {}

GameEnterPoint::~GameEnterPoint() {
  // An entry that is not the published one leaves the pointer alone when it goes.
  if (gInstance == this) gInstance = nullptr;
}

GameEnterPoint* GameEnterPoint::Instance() { return gInstance; }

float GameEnterPoint::Width() {
  // Read on the first call only. RefreshDPI asks for both sizes before it resizes, so they keep
  // the values from before the cap.
  if (!_width) _width = static_cast<float>(_app.GetScreen().WindowSize().x);
  return *_width;
}

float GameEnterPoint::Height() {
  if (!_height) _height = static_cast<float>(_app.GetScreen().WindowSize().y);
  return *_height;
}

std::optional<glm::ivec2> GameEnterPoint::CappedResolution(glm::vec2 size, float density) {
  if (density <= static_cast<float>(dpi)) return std::nullopt;
  // For example, 1080 x 2400 at density 450 gives a factor of 1.5 and so 720 x 1600; fractions are
  // cut off. A density of exactly 300 has already returned without a cap.
  const float factor = density / static_cast<float>(dpi);
  return glm::ivec2(static_cast<int>(size.x / factor), static_cast<int>(size.y / factor));
}

void GameEnterPoint::RefreshDPI() {
  const auto capped = CappedResolution({Width(), Height()}, _app.DisplayDensity());
  if (capped) _app.ResizeWindow(*capped);
}

void GameEnterPoint::Wake() {
  // Set first, because Update does nothing until then and the stage host's splash and launch hooks
  // reach the entry through Instance.
  gInstance = this;
  _app.KeepScreenAwake();
  RefreshDPI();

  engine::Container& services = engine::ProjectContainer();
  _app.GetInput().OnFocus(*this, [this](bool focused) { OnFocus(focused); });
  StartTelemetry(services);
  // The first launch starts the session above; a relaunch's hooks carry it on.
  OnGameLaunch();
  // Set only after the first OnGameLaunch; any earlier, that call would also resume the telemetry
  // just started.
  _telemetryStarted = true;
  services.Resolve<StageController>().SetupGame();
  // Last: the stage flow has begun, and from here on the log captures this run.
  _clientLog = StartClientLog();
}

void GameEnterPoint::SetSplash(bool shown) {
  // A hook may be left empty, and calling an empty std::function would throw.
  if (_hooks.Splash) _hooks.Splash(shown);
}

void GameEnterPoint::OnGameLaunch() {
  SetSplash(false);
  engine::Container& services = engine::ProjectContainer();
  if (auto* user = services.TryResolve<player_data::UserModel>()) {
    engine::CrashReporter::Instance().SetUserMetadata("Client UserId", user->GetUserID());
  }
  if (_hooks.BackButtonLaunch) _hooks.BackButtonLaunch(services);
  // A soft relaunch: the new container's telemetry takes over from the old one's.
  if (_telemetryStarted) ResumeTelemetry(services);
  // Each container has its own ticker; the one of this launch counts the played time.
  if (auto* ticker = services.TryResolve<player_data::TimeTicker>()) {
    // Removing before adding keeps one subscription even if this ticker was already subscribed; a
    // second would count each active second twice.
    ticker->SecondTick.Remove(*this, &GameEnterPoint::OnSecondTick);
    ticker->SecondTick.Add(*this, &GameEnterPoint::OnSecondTick);
  }
}

void GameEnterPoint::Update() {
  if (gInstance != this) return;
  if (auto* host = engine::ContainerHost::Project(); host && host->HasContainer()) {
    host->Current().Tick();
  }
}

void GameEnterPoint::OnSecondTick(engine::DateTime) {
  engine::Container& services = engine::ProjectContainer();
  auto* user = services.TryResolve<player_data::UserModel>();
  if (user == nullptr) return;
  // The active time grows by one per tick, while the total is taken from the analytics session's
  // length and stays as it is without analytics.
  if (_focused) user->AddTotalActivePlayedSecond();
  if (auto* analytics = services.TryResolve<telemetry::AnalyticsManager>()) {
    user->UpdateTotalPlayedSeconds(analytics->SessionDuration());
  }
}

void GameEnterPoint::ForwardFocusToSignIn(bool focused) {
  engine::Container& services = engine::ProjectContainer();
  if (auto* facebook = services.TryResolve<accounts::FacebookFacade>()) {
    facebook->OnApplicationFocus(focused);
  }
  if (auto* apple = services.TryResolve<accounts::AppleFacade>())
    apple->OnApplicationFocus(focused);
}

void GameEnterPoint::OnFocus(bool focused) {
  // Stored before anything else, so the played-time count follows the focus even when there is no
  // bus to tell.
  _focused = focused;
  ForwardFocusToSignIn(focused);
  auto* bus = engine::ProjectContainer().TryResolve<core::EventAggregator>();
  if (!bus) return;
  if (focused) {
    bus->SendEvent(core::ApplicationFocusEvent{});
  } else {
    bus->SendEvent(core::ApplicationMinimizeEvent{});
  }
}

}  // namespace app
