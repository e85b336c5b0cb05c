#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/awaiter.h"
#include "core/launchables.h"
#include "core/popups/popup.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"

namespace battle {
class GameEnded;
}
namespace core {
class EventAggregator;
class PopupManager;
}  // namespace core
namespace engine {
class Button;
}
namespace player_data {
class UserModel;
}

namespace app {

/// Asks for a store rating: a close button and a rate button.
class RateUsPopup : public core::AbstractPopupBase {
 public:
  explicit RateUsPopup(core::PopupManager& popups);
  core::PopupType Type() const override { return core::PopupType::RateUs; }

  engine::Signal<> OnRateUsClicked;
  engine::Button& RateButton() const { return *_rateButton; }
  engine::Button& CloseButton() const { return *_closeButton; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  engine::Button* _rateButton = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::SubscriptionId _rateBinding = 0;
  engine::SubscriptionId _closeBinding = 0;
};

/// What the prompt needs of the device: whether the network is reachable, and opening the app's
/// store page from its link.
struct RateUsPlatform {
  std::function<bool()> IsOnline;
  std::function<void(const std::string& link)> OpenStore;
  /// The app's id in the store (a build setting).
  std::string PackageId = "com.tarnwick.game";
};

/// After every 15 wins the map asks once for a store rating, as the last of its overlays; rating
/// ends the prompt for good. Wins of levels and matches count; losses neither count nor reset.
class RateUsController : public engine::Owner, public core::IPreLaunchable {
 public:
  static constexpr int WinToShowCounter = 15;
  static constexpr int ShowingDelayMls = 500;

  RateUsController(core::EventAggregator& bus, player_data::UserModel& userModel,
                   core::PopupManager& popups, RateUsPlatform platform);

  /// Counts wins from now on, unless the player has rated.
  void OnPreLaunch() override;
  /// At every map set-up: listens to the popup's buttons.
  void MapInit();
  /// At the map's tear-down.
  void MapUnsubscribe();
  /// The map sequence's step: completes when the prompt has closed, or at once when it is not
  /// due (offline, a tutorial is up, fewer than 15 wins).
  engine::Task<> TryShowRateUs();

 private:
  void GameEnded(battle::GameEnded& event);
  void HandleRateUsClicked();
  void OnClosePopup();
  void ReleaseCurrent();

  core::EventAggregator& _bus;
  player_data::UserModel& _userModel;
  core::PopupManager& _popups;
  RateUsPlatform _platform;
  RateUsPopup* _popup = nullptr;
  std::shared_ptr<core::Awaiter<>> _currentAwaiter;
  bool _countingWins = false;
};

}  // namespace app
