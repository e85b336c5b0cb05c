#pragma once

#include <memory>
#include <vector>

#include "bonuses/gifts/bundles.h"
#include "bonuses/gifts/user_bonuses.h"
#include "core/awaiter.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup.h"
#include "core/popups/popup_manager.h"
#include "engine/ui/button.h"
#include "rewards/authentication_manager.h"
#include "rewards/popups/reward_views.h"

namespace core {
class AuthenticationSucceedEvent;
class AuthenticationFailedEvent;
}  // namespace core

namespace bonuses {

/// Decides whether the friend-invite popup may open and, for a player not signed in with the
/// social network yet, signs in first.
class FriendsPresenter : public engine::Owner {
 public:
  FriendsPresenter(core::FeatureUtils& features, core::PopupManager& popups,
                   core::EventAggregator& bus, rewards::AuthenticationManager& authentication)
      : _features(features), _popups(popups), _bus(bus), _authentication(authentication) {}

  /// Social mingling is on and the player is signed in with the social network.
  bool CanPopupOpen() const;
  /// Opens the popup when it may; the waiter (when given) is released when it closes, or at once.
  void OpenFriendsPopup(std::shared_ptr<core::Awaiter<>> waiter = nullptr);
  /// Answers the waiter that is released once: when the popup closes, when it cannot open, or
  /// when the sign-in ends. With `awaitOpen` the popup opens after a successful sign-in.
  std::shared_ptr<core::Awaiter<>> TryOpenFriendsPopup(std::shared_ptr<core::Awaiter<>> waiter,
                                                       bool awaitOpen);

 private:
  void OnAuthenticationSucceed(core::AuthenticationSucceedEvent& event);
  void OnAuthenticationFailed(core::AuthenticationFailedEvent& event);
  engine::Task<> AfterSignIn(std::shared_ptr<core::Awaiter<>> waiter, bool awaitOpen);
  void StopListening();

  core::FeatureUtils& _features;
  core::PopupManager& _popups;
  core::EventAggregator& _bus;
  rewards::AuthenticationManager& _authentication;
  std::shared_ptr<core::Awaiter<>> _pendingWaiter;
  bool _pendingAwaitOpen = false;
  bool _listening = false;
};

/// What inviting a friend earns, the invite button that opens the social network's request
/// dialog, and, each time it opens, the player's pending bonuses.
class FriendsInvitePopup : public core::AbstractPopupBase {
 public:
  FriendsInvitePopup(core::PopupManager& popups, rewards::AuthenticationManager& authentication,
                     IBundlesController& bundles, IBonusesPresenter& bonuses);

  core::PopupType Type() const override { return core::PopupType::FriendsInvite; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  void OnInviteButtonClicked();
  void LayOutRewards();

  rewards::AuthenticationManager& _authentication;
  IBundlesController& _bundles;
  IBonusesPresenter& _bonuses;
  engine::Button* _inviteButton = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Node* _rewardContainer = nullptr;
  std::vector<rewards::RewardEntityView*> _views;
};

}  // namespace bonuses
