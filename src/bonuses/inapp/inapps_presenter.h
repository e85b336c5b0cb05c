#pragma once

#include <memory>
#include <string>
#include <utility>

#include <boost/describe.hpp>

#include "bonuses/coupons/coupons.h"
#include "bonuses/inapp/generic_in_app_popup.h"
#include "bonuses/inapp/inapps.h"
#include "bonuses/invites/friends.h"
#include "core/awaiter.h"
#include "core/popups/popup_manager.h"

namespace bonuses {

enum class InAppActions : std::int32_t {
  Unknown = 0,
  RedeemCoupon = 1,
  GoToCoinsStore = 2,
  GoToEnergyStore = 3,
  GoToCamp = 4,
  GoToQuest = 5,
  GoToFriendsHub = 6,
  GoToPvpScreen = 7,
  ClickSettingsPopupShare = 8,
  OpenUrl = 9,
};
BOOST_DESCRIBE_ENUM(InAppActions, Unknown, RedeemCoupon, GoToCoinsStore, GoToEnergyStore, GoToCamp,
                    GoToQuest, GoToFriendsHub, GoToPvpScreen, ClickSettingsPopupShare, OpenUrl)

/// What the actions of in-app messages reach in the screens above this library; bound by the app.
class IInAppActionTargets {
 public:
  virtual ~IInAppActionTargets() = default;
  enum class MapTab { Shop, Camp, PVP };
  /// Shows the map HUD on that tab.
  virtual void SwitchMapHud(MapTab tab) = 0;
  virtual bool IsQuestsUnlocked() const = 0;
  /// Opens the quests popup as an in-app message asks (not by hand).
  virtual void ShowQuests() = 0;
  /// The settings popup's share action.
  virtual void Share() = 0;
  /// The player's server user id, or empty.
  virtual std::string UserId() const = 0;
  /// Opens a web page; only http and https addresses are opened.
  virtual void OpenUrl(const std::string& url) = 0;
};

/// Shows the queued in-app messages one after another and carries out the action a message offers.
class InAppsPresenter : public engine::Owner {
 public:
  static constexpr const char* DisableInApps = "DisableInApps";

  struct Services {
    InAppsController& Controller;
    CouponsController& Coupons;
    ICouponsPresenter& CouponResults;
    core::PopupManager& Popups;
    /// Null where the game has no friend invites.
    FriendsPresenter* Friends = nullptr;
    IInAppActionTargets& Targets;
  };
  explicit InAppsPresenter(Services services) : _services(services) {}

  /// Completes when the chain of messages this call started has ended.
  engine::Task<> TryShowInApps(bool isPVP);

  /// The action a message's action data names, with that data.
  static std::pair<InAppActions, std::string> GetAction(const InAppLayout& layout);
  /// The address an "OpenUrl" action opens: without "OpenUrl?", "[UserId]" filled in.
  static std::string UrlOf(std::string actionData, const std::string& userId);

 private:
  engine::Task<> AwaitFetching();
  bool IsActionUnlocked(InAppActions action) const;
  engine::Task<> ExecAction(InAppActions action, std::string actionData);
  void ReleaseInApp();
  void ReleaseWhenClosed(core::PopupType type);
  engine::Task<> PauseToGetBack(bool isPVP);
  engine::Task<> OnPopupClosed(bool isPVP, std::shared_ptr<core::Awaiter<>> awaiter);
  GenericInAppPopup* FindPopup();

  Services _services;
  GenericInAppPopup* _inAppPopup = nullptr;
};

}  // namespace bonuses
