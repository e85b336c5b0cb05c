#pragma once

#include "battle/outcome/outcome_services.h"
#include "engine/container.h"

namespace engine {
class Node;
}
namespace store {
class PiggyController;
}

namespace app {

/// The personal offers and the piggy bank: their server clients, controllers and the offers'
/// presenter. Needs the wallet, the map's notifications and clock, and the payment pages.
void BindStoreServices(engine::Container& services);

/// The offer and piggy screens of the popups scene.
void AddStorePopups(engine::Node& root, engine::Container& services);

/// The map HUD's piggy and offer buttons, and the level HUD's piggy icon; after the HUDs exist.
void AddStoreToTheHuds(engine::Node& root, engine::Container& services);

/// The win's coin flight into the HUD's piggy icon: the board's point seen on the popups' screen.
class BattlePiggy : public battle::IPiggyFill {
 public:
  explicit BattlePiggy(store::PiggyController& piggy) : _piggy(piggy) {}
  bool IsEnabled() const override;
  void ContributeCoinsFromGameView(int coins, glm::vec3 boardPosition) override;

 private:
  store::PiggyController& _piggy;
};

}  // namespace app
