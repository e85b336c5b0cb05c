#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/stages/stage.h"
#include "devtools/game_setup.h"

namespace accounts {
class ABGroupManager;
class IClientIdProvider;
class IUserService;
}  // namespace accounts
namespace engine {}

namespace app {

/// The developer stage before loading: the setup scene, where the server environment and the
/// test user's settings are chosen. Only a developer start shows it; applying the setup starts
/// the loading stage.
class SetupStage : public AbstractStageBase, public devtools::IEnvironmentsProvider {
 public:
  /// `clientId` may be null.
  SetupStage(accounts::IUserService& users, accounts::ABGroupManager& groups,
             accounts::IClientIdProvider* clientId);

  std::string TriggerBy() const override { return "setup"; }
  /// Keeps the callback and loads the setup scene; the screen is handed its providers then.
  engine::Task<> Init(std::shared_ptr<StageArgs> data, StageCallback callback) override;
  engine::Task<> Show() override { co_return; }

  /// The environments known to the endpoint settings.
  std::vector<devtools::Environment> GetEnvironments() override;
  /// Adds a trailing "/" to a content address that lacks one, then makes the three addresses
  /// current. An address that is not absolute throws std::invalid_argument.
  void SetEnvironment(devtools::Environment environment) override;

 private:
  engine::Task<> LoadScene();
  void OnSceneLoaded();
  void OnSetupDone();

  accounts::IUserService& _users;
  accounts::ABGroupManager& _groups;
  accounts::IClientIdProvider* _clientIdProvider;
  StageCallback _callback;
  std::optional<std::string> _clientIdAtStart;
  devtools::GameSetup* _setup = nullptr;
};

}  // namespace app
