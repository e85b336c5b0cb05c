/*
 * Loads the setup scene, connects its screen to the environment and identity providers, and moves
 * on once the setup is applied. The stage itself is the screen's environment provider and passes
 * the choice to the endpoint settings. The client id is read when the scene opens and again when
 * the setup is done, and a difference logs the user out before the next stage starts.
 */
#include "app/stages/setup_stage.h"

#include <spdlog/spdlog.h>

#include "accounts/game/client_id.h"
#include "accounts/game/client_identity.h"
#include "accounts/game/user_service.h"
#include "core/scene_loader.h"
#include "engine/scene.h"

namespace app {

SetupStage::SetupStage(accounts::IUserService& users, accounts::ABGroupManager& groups,
                       accounts::IClientIdProvider* clientId)
    : _users(users), _groups(groups), _clientIdProvider(clientId) {}

engine::Task<> SetupStage::Init(std::shared_ptr<StageArgs>, StageCallback callback) {
  _callback = std::move(callback);
  // Not awaited, so Init completes before the setup screen is ready.
  LoadScene();
  co_return;
}

engine::Task<> SetupStage::LoadScene() {
  co_await LoadSceneWithCallback(*this, core::Scenes::SetupScene);
  OnSceneLoaded();
}

void SetupStage::OnSceneLoaded() {
  try {
    // Read before the screen receives the provider, so it is the id from before any edit.
    _clientIdAtStart =
        _clientIdProvider ? _clientIdProvider->GetClientId() : std::optional<std::string>();
    core::SceneLoader::SetActiveScene(core::Scenes::SetupScene);
    engine::Scene* scene = FindLoadedScene(core::Scenes::SetupScene);
    _setup = scene ? scene->Root().FindOfType<devtools::GameSetup>() : nullptr;
    // Caught below and only logged, so the stage then stays in the setup scene without a handler.
    if (!_setup) throw std::runtime_error("the setup scene has no setup screen");
    _setup->OnSetupDone.Add(*this, &SetupStage::OnSetupDone);
    _setup->SetupEnvironmentWith(this);
    _setup->SetupUserInfoWith(&_groups, _clientIdProvider);
  } catch (const std::exception& failure) {
    spdlog::error("The setup screen could not be prepared: {}", failure.what());
  }
}

std::vector<devtools::Environment> SetupStage::GetEnvironments() {
  return player_data::ApiUtils::Environments();
}

void SetupStage::SetEnvironment(devtools::Environment environment) {
  // A refused address leaves every address as it was; the setup screen names it.
  player_data::ApiUtils::ApplyEnvironment(environment);
  spdlog::info("Setup: the game talks to {}", environment.ServicesBaseUrl);
}

void SetupStage::OnSetupDone() {
  if (_setup) _setup->OnSetupDone.Remove(*this, &SetupStage::OnSetupDone);
  // The screen belongs to the scene unloaded below, so the pointer must not outlive this call.
  _setup = nullptr;
  const std::optional<std::string> clientId =
      _clientIdProvider ? _clientIdProvider->GetClientId() : std::optional<std::string>();
  // The next login must use the new identity.
  if (clientId != _clientIdAtStart) _users.Logout({}, {});
  StageLoaded(this, {_callback, nullptr});
  core::SceneLoader::UnloadSceneAsync(core::Scenes::SetupScene);
}

}  // namespace app
