#pragma once

#include "core/back_button/back_button_manager.h"

namespace engine {
class Container;
}

namespace app {

/// What the back key does besides closing the top popup: it leaves a side screen of the map (the
/// shop, the camp) for the map and pauses a running level; while a tutorial speaks, it dismisses
/// the message.
class BackButtonFeatures : public core::IBackButtonFeatures {
 public:
  explicit BackButtonFeatures(engine::Container& services) : _services(services) {}

  void TutorialOkClicked() override;
  void SwitchMapHudToMap() override;
  void OpenPausePopup() override;

 private:
  engine::Container& _services;
};

}  // namespace app
