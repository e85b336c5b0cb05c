/*
 * Opens the friend-invite popup, or starts a Facebook sign-in when the player still needs one.
 * TryOpenFriendsPopup picks the path and passes a waiter along it; the waiter is released by the
 * popup's close handler, by a refusal, or by the sign-in handlers. The presenter keeps one pending
 * waiter and subscribes to the sign-in events only while a sign-in is pending. The popup refreshes
 * its buttons, pending bonuses and reward row each time it is shown.
 */
#include "bonuses/invites/friends.h"

#include "accounts/login_flow.h"
#include "core/events/account_events.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "telemetry/analytics/analytics_manager.h"

namespace bonuses {
namespace {

namespace widgets = core::widgets;
using core::AuthVendor;

constexpr glm::vec2 kPanelSize{960, 1120};
constexpr float kRewardSize = 200;
constexpr float kRewardGap = 40;

// Looks the text up at the moment of the call: the popup's labels are fixed at construction, the
// invitation texts are read on each click.
std::string Text(std::string_view key) { return engine::Localization::Current().Get(key); }

}  // namespace

// A limited Facebook login does not count, even though the player is signed in.
bool FriendsPresenter::CanPopupOpen() const {
  return _features.IsSocialMinglingEnabled() && _authentication.IsLoginWith(AuthVendor::Facebook) &&
         !accounts::LimitedLoginManager::IsLimited();
}

void FriendsPresenter::OpenFriendsPopup(std::shared_ptr<core::Awaiter<>> waiter) {
  // A refusal and an unregistered popup both end as null, so one branch releases the waiter for
  // either.
  auto* popup = CanPopupOpen() ? _popups.GetPopupByType(core::PopupType::FriendsInvite) : nullptr;
  if (!popup) {
    if (waiter) waiter->Release();
    return;
  }
  if (waiter) {
    // The shared slot lets the close handler remove itself, so a later close of the same popup
    // does not release this waiter again.
    auto binding = std::make_shared<engine::SubscriptionId>();
    *binding = popup->OnClosePopup.Add(*this, [popup, binding, waiter] {
      popup->OnClosePopup.Remove(*binding);
      waiter->Release();
    });
  }
  _popups.ShowPopupByType(core::PopupType::FriendsInvite);
}

std::shared_ptr<core::Awaiter<>> FriendsPresenter::TryOpenFriendsPopup(
    std::shared_ptr<core::Awaiter<>> waiter, bool awaitOpen) {
  // A waiter made here gets its reference here; one passed in gets none, so its caller must
  // already have added it.
  if (!waiter) {
    waiter = std::make_shared<core::Awaiter<>>();
    waiter->AddRef();
  }
  // Three outcomes: open now, give up because signing in is switched off or the login is limited,
  // or sign in first.
  if (CanPopupOpen()) {
    OpenFriendsPopup(waiter);
  } else if (!_features.IsFacebookLoginEnabled() || accounts::LimitedLoginManager::IsLimited()) {
    waiter->Release();
  } else {
    // A sign-in already under way is ended for its waiter: only the newest one is followed.
    if (_pendingWaiter) _pendingWaiter->Release();
    _pendingWaiter = waiter;
    _pendingAwaitOpen = awaitOpen;
    // A second sign-in started while the first is pending reuses the subscriptions, so each event
    // reaches its handler once. They are set before LoginWith, so an answer that arrives during
    // that call is handled.
    if (!_listening) {
      _bus.Add(*this, &FriendsPresenter::OnAuthenticationSucceed);
      _bus.Add(*this, &FriendsPresenter::OnAuthenticationFailed);
      _listening = true;
    }
    _authentication.LoginWith(AuthVendor::Facebook);
  }
  return waiter;
}

void FriendsPresenter::StopListening() {
  if (!_listening) return;
  _bus.Remove(*this, &FriendsPresenter::OnAuthenticationSucceed);
  _bus.Remove(*this, &FriendsPresenter::OnAuthenticationFailed);
  _listening = false;
}

void FriendsPresenter::OnAuthenticationSucceed(core::AuthenticationSucceedEvent& event) {
  // Events of other vendors leave the pending sign-in and its subscriptions untouched.
  if (event.Vendor != AuthVendor::Facebook) return;
  StopListening();
  // The waiter leaves the member before the flow goes on, so a new sign-in started meanwhile
  // cannot release it as its predecessor.
  auto waiter = std::move(_pendingWaiter);
  _pendingWaiter.reset();
  if (waiter) AfterSignIn(waiter, _pendingAwaitOpen);
}

void FriendsPresenter::OnAuthenticationFailed(core::AuthenticationFailedEvent& event) {
  if (event.Vendor != AuthVendor::Facebook) return;
  StopListening();
  auto waiter = std::move(_pendingWaiter);
  _pendingWaiter.reset();
  // A failed sign-in frees the caller without opening the popup.
  if (waiter) waiter->Release();
}

engine::Task<> FriendsPresenter::AfterSignIn(std::shared_ptr<core::Awaiter<>> waiter,
                                             bool awaitOpen) {
  try {
    co_await _authentication.TryGiveLoginBonus();
  } catch (const engine::Cancelled&) {
    // Cancellation is passed on and not treated as a failed bonus, so the steps below do not run.
    throw;
  } catch (const std::exception&) {
    // The bonus has its own error handling; the flow goes on.
  }
  if (awaitOpen) {
    // OpenFriendsPopup checks the conditions again, so a login that turned out to be limited still
    // releases the waiter.
    OpenFriendsPopup(waiter);
  } else {
    waiter->Release();
  }
}

FriendsInvitePopup::FriendsInvitePopup(core::PopupManager& popups,
                                       rewards::AuthenticationManager& authentication,
                                       IBundlesController& bundles, IBonusesPresenter& bonuses)
    : AbstractPopupBase("FriendsInvitePopup", popups),
      _authentication(authentication),
      _bundles(bundles),
      _bonuses(bonuses) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kPanelSize);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", Text("friendsInvite_title"), 720)
      .SetPosition(glm::vec2(0, -kPanelSize.y / 2));
  _closeButton = &widgets::AddCloseButton(panel);
  // With a 960 by 1120 panel this is (440, -520), 40 in from both edges of the corner.
  _closeButton->SetPosition(glm::vec2(kPanelSize.x / 2 - 40, -kPanelSize.y / 2 + 40));
  widgets::AddImage(panel, "Friends", "ui/icons/friends", {260, 260})
      .SetPosition(glm::vec2(0, -300));
  widgets::AddLabel(panel, "Body", Text("friendsInvite_body"), {820, 180}, 44)
      .SetPosition(glm::vec2(0, -70));
  auto& inset = widgets::AddInset(panel, "RewardInset", {860, 300});
  inset.SetPosition(glm::vec2(0, 170));
  _rewardContainer = &inset.AddChild<engine::Node>("Rewards");
  _inviteButton = &widgets::AddButton(panel, "Invite", widgets::ButtonColor::Blue,
                                      Text("friendsInvite_button"), {480, 140});
  _inviteButton->SetPosition(glm::vec2(0, 420));
}

void FriendsInvitePopup::OnShow() {
  // The handlers are cleared before they are added, so showing the popup again does not make one
  // click act twice.
  _inviteButton->OnClick.Clear();
  _closeButton->OnClick.Clear();
  _inviteButton->OnClick.Add(*this, [this] { OnInviteButtonClicked(); });
  _closeButton->OnClick.Add(*this, [this] { Hide(); });
  // The background is wired only if it is a button; the cast gives null otherwise.
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    dimmer->OnClick.Clear();
    dimmer->OnClick.Add(*this, [this] { Hide(); });
  }
  // Pending bonuses (the invited friends' rewards among them) show over this popup.
  _bonuses.VerifyAvailableBonuses();
  LayOutRewards();
}

void FriendsInvitePopup::LayOutRewards() {
  // Views are kept between openings and reused. Hiding them first removes leftovers when the new
  // bundle is shorter or missing.
  for (rewards::RewardEntityView* view : _views) view->SetActive(false);
  const BundleInfo* bundle = _bundles.GetRewardsFor(GameBundles::FacebookInviteFriendBundleId);
  if (!bundle) return;
  std::size_t used = 0;
  for (const level::RewardEntityPtr& reward : bundle->Rewards) {
    if (!reward) continue;
    // A view is created only when the row outgrows all earlier ones. Null rewards are skipped
    // before this point and leave no gap.
    if (used == _views.size()) {
      _views.push_back(&_rewardContainer->AddChild<rewards::RewardEntityView>(
          "Reward" + std::to_string(used), kRewardSize));
    }
    rewards::RewardEntityView& view = *_views[used++];
    view.Load(reward);
    view.SetActive(true);
  }
  // A centred row.
  const float width = static_cast<float>(used) * kRewardSize +
                      static_cast<float>(used > 0 ? used - 1 : 0) * kRewardGap;
  // Three rewards give a width of 3 * 200 + 2 * 40 = 680, so their centres lie at x = -240, 0 and
  // 240. The guard on used above keeps the unsigned subtraction from wrapping when the row is
  // empty.
  for (std::size_t i = 0; i < used; ++i) {
    _views[i]->SetPosition(glm::vec2(
        -width / 2 + kRewardSize / 2 + static_cast<float>(i) * (kRewardSize + kRewardGap), -20));
  }
}

void FriendsInvitePopup::OnHide() {
  _inviteButton->OnClick.Clear();
  _closeButton->OnClick.Clear();
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) dimmer->OnClick.Clear();
}

void FriendsInvitePopup::OnInviteButtonClicked() {
  _authentication.InviteFriends(Text("facebookInvitation_title"),
                                Text("facebookInvitation_message"),
                                Text("facebookInvitation_data"));
  // Without an analytics instance the invitation is still sent; a missing Facebook id is reported
  // as an empty string.
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddClickInviteButtonTelemetry(_authentication.FacebookId.value_or(""));
  }
}

}  // namespace bonuses
