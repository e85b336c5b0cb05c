// The developer screens, which a developer start reaches.
#include "accounts/game/client_id.h"
#include "accounts/game/client_identity.h"
#include "devtools/game_setup.h"
#include "driver.h"
#include "engine/app.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "player_data/config/api_utils.h"

namespace playtest {
namespace {

/// The environments as a developer start offers them.
class GalleryEnvironments : public devtools::IEnvironmentsProvider {
 public:
  std::vector<devtools::Environment> GetEnvironments() override {
    return player_data::ApiUtils::Environments();
  }
  void SetEnvironment(devtools::Environment) override {}
};

const GalleryRegistrar kSetup{
    "dev_setup", [](Driver& driver) {
      engine::SceneManager& scenes = driver.GetGame().GetApp().Scenes();
      if (!scenes.IsRegistered(devtools::kSetupScene)) {
        scenes.Register(devtools::kSetupScene, devtools::BuildSetupScene);
      }
      scenes.LoadAsync(devtools::kSetupScene);
      driver.Advance(0.2);
      static GalleryEnvironments environments;
      auto* setup = scenes.Find(devtools::kSetupScene)->Root().FindOfType<devtools::GameSetup>();
      setup->SetupEnvironmentWith(&environments);
      engine::Container& services = driver.GetGame().Services();
      setup->SetupUserInfoWith(&services.Resolve<accounts::ABGroupManager>(),
                               services.TryResolve<accounts::IClientIdProvider>());
    }};

}  // namespace
}  // namespace playtest
