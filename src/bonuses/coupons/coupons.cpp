/*
 * Redeems coupons that arrive by deep link and shows the player the outcome. A link's arguments
 * become a queued token, which the controller sends through the data source and the service to the
 * server. The answer returns through callbacks, as a record turned into rewards or as an exception
 * turned into a state. The controller writes either one into a single shared coupon object and
 * hands that out by callback or event. The presenter claims the coupon, grants its rewards and
 * opens a popup; claiming empties the shared object, so the rewards are copied first.
 */
#include "bonuses/coupons/coupons.h"

#include <spdlog/spdlog.h>
#include <boost/describe/enum_to_string.hpp>

#include "core/dialogs/message_dialogs.h"
#include "core/events/account_events.h"
#include "engine/localization.h"
#include "level/economy/sku_data.h"
#include "rewards/bonus_rewards_popup_args.h"
#include "rewards/popups/reward_popup_args.h"
#include "telemetry/analytics/analytics_manager.h"

namespace bonuses {
namespace {

using Code = net::coupons::CouponServiceExceptionCode;

// Turns a caught exception into the state the player is told about. `error` must not be null,
// since rethrowing a null exception_ptr is undefined; Run calls back only with an exception it has
// caught.
CouponState StateOfFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const net::coupons::CouponServiceException& failure) {
    switch (failure.ErrorCode) {
      case Code::CouponNotFound:
      case Code::CouponExpired:
      case Code::InvalidCouponToken:
        return CouponState::Expired;
      case Code::CouponCollected:
        return CouponState::AlreadyRedeemed;
      case Code::CouponCodeInvalid:
        return CouponState::Invalid;
      // A service code without its own case and, below, an exception of another type both end as
      // Error.
      default:
        return CouponState::Error;
    }
  } catch (...) {
    return CouponState::Error;
  }
}

// Keeps empty pieces and gives one piece more than there are separators: "a=" gives "a" and "",
// and an empty text gives one empty piece. FromArguments relies on this count to recognise a pair.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    // substr takes a length, not an end: in "x=ab&y" split at "&", the first piece has start 0 and
    // length 4, and the last runs to the end of the text.
    pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return pieces;
    start = at + 1;
  }
}

}  // namespace

// --- the service

void CouponsKIVService::Collect(std::string couponToken,
                                std::function<void(const net::coupons::Coupon&)> onSuccess,
                                CouponErrorCallback onError) {
  // The task is not awaited, so the outcome reaches the caller only through the two callbacks.
  Run(std::move(couponToken), std::move(onSuccess), std::move(onError));
}

// The arguments are taken by value because the coroutine keeps using them after the caller has
// moved on.
engine::Task<> CouponsKIVService::Run(std::string couponToken,
                                      std::function<void(const net::coupons::Coupon&)> onSuccess,
                                      CouponErrorCallback onError) {
  std::exception_ptr failure;
  try {
    // The base address may come with or without a closing slash; one is added when absent, so
    // ServicePath does not run into the last part.
    std::string base = _platform->GetBaseUrl();
    if (!base.ends_with('/')) base += '/';
    net::coupons::CouponsApiService client(base + ServicePath, _platform->HttpServiceWithAuth(),
                                           _platform->DtoFormatter());
    const net::coupons::Coupon record =
        co_await client.CollectAsync(std::move(couponToken), engine::CancellationToken());
    // This is still inside the try: an exception thrown by onSuccess is also passed to onError, so
    // both callbacks can run for one call.
    if (onSuccess) onSuccess(record);
  } catch (const engine::Cancelled&) {
    // A cancelled call reports to neither callback. Without this handler the catch-all below would
    // present the cancellation as a coupon failure.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && onError) onError(failure);
}

// --- the data source

CouponRewards CouponsKIVDataSource::ToRewards(const net::coupons::Coupon& record) {
  CouponRewards rewards{.SenderSocialNetworkId = record.SenderSocialNetworkId,
                        .SenderId = record.SenderId,
                        .SenderSocialNetworkType = record.SenderSocialNetworkType,
                        .SenderFirstName = record.SenderFirstName,
                        .SenderLastName = record.SenderLastName,
                        .Token = record.Token,
                        .TypeId = record.TypeId,
                        .GroupId = record.GroupId,
                        .Rewards = {},
                        .IsGiftBackAllowed = record.IsGiftBackAllowed,
                        .GiftTypeId = record.GiftTypeId};
  // The record describes one reward by SKU, so type, quantity and multiplier are packed as SKU
  // data and the common builder makes the entity. A missing quantity counts as 0.
  level::SkuData data;
  data.skuId = record.GiftRewardType;
  level::SkuAdditionalData additional;
  additional.amount = static_cast<double>(record.Quantity.value_or(0));
  additional.multiplier = record.Multiplier;
  data.additionalData = additional;
  rewards.Rewards.push_back(level::SkuDataUtil::BuildEntityFromSkuData(&data));
  return rewards;
}

void CouponsKIVDataSource::Collect(std::string couponToken,
                                   std::function<void(const CouponRewards&)> onSuccess,
                                   CouponErrorCallback onError) {
  _service.Collect(
      std::move(couponToken),
      [onSuccess](const net::coupons::Coupon& record) {
        // The conversion runs within the service's try, so if it throws, the caller gets onError
        // instead of rewards.
        const CouponRewards rewards = ToRewards(record);
        if (onSuccess) onSuccess(rewards);
      },
      std::move(onError));
}

// --- the controller

CouponsController::CouponsController(ICouponsDataSource& source, core::EventAggregator& bus)
    : _source(source), _bus(bus) {
  // Subscribed at once: the link that opened the game is announced before start-up.
  _bus.Add(*this, &CouponsController::OnDeeplinkReceived);
}

// The state starts as Invalid and turns to Processing only when a "coupon" pair is read, so a link
// with just a source stays Invalid. "coupon=AB12&source=mail" gives Token "AB12", Source "mail"
// and Processing. If a name repeats, the last value wins.
Coupon CouponsController::FromArguments(const std::string& arguments) {
  Coupon coupon;
  coupon.State = CouponState::Invalid;
  for (const std::string& piece : Split(arguments, '&')) {
    const std::vector<std::string> pair = Split(piece, '=');
    // A piece with no "=" or with more than one is skipped, and the rest of the link is still
    // read.
    if (pair.size() != 2) continue;
    if (pair[0] == "coupon") {
      coupon.Token = pair[1];
      coupon.State = CouponState::Processing;
    } else if (pair[0] == "source") {
      coupon.Source = pair[1];
    }
  }
  return coupon;
}

void CouponsController::OnDeeplinkReceived(core::DeeplinkReceivedEvent& event) {
  Coupon coupon = FromArguments(event.Parameters);
  // A link without a coupon adds nothing, but after start-up it still goes on to the step below
  // and can collect a coupon queued earlier.
  if (coupon.State == CouponState::Processing) _queue.push_back(std::move(coupon));
  // Until ProcessDeeplinks has been called once, links only queue up.
  if (!_autoProcess) return;
  ProcessDeeplinks([this](std::shared_ptr<Coupon> collected) {
    DeeplinkCouponCollectedEvent sent;
    sent.Coupon = std::move(collected);
    _bus.SendEvent(sent);
  });
}

void CouponsController::ProcessDeeplinks(std::function<void(std::shared_ptr<Coupon>)> processed) {
  // Set before the empty check, so a start-up without a coupon still makes later links collect on
  // arrival.
  _autoProcess = true;
  if (_queue.empty()) {
    if (processed) processed(nullptr);
    return;
  }
  // Taken off the queue before the request starts, so a link arriving meanwhile cannot send the
  // same entry again. With A and B queued, this call takes A, and B waits for the next call.
  Coupon first = std::move(_queue.front());
  _queue.pop_front();
  CollectCoupon(first.Token, first.Source, std::move(processed));
}

engine::Task<> CouponsController::OnLaunch() {
  auto done = std::make_shared<core::Awaiter<>>();
  // The hold must be taken before ProcessDeeplinks, because with an empty queue the callback
  // releases it before that call returns.
  done->AddRef();
  ProcessDeeplinks([done](std::shared_ptr<Coupon>) { done->Release(); });
  co_await *done;
}

void CouponsController::CollectCoupon(std::string token, std::string source,
                                      std::function<void(std::shared_ptr<Coupon>)> onResult) {
  // The shared object is changed in place, so whoever holds an earlier GetCoupon result sees the
  // new coupon. The token is copied here before the argument is moved into the request.
  _coupon->State = CouponState::Processing;
  _coupon->Token = token;
  _coupon->Source = std::move(source);
  _source.Collect(
      std::move(token),
      [this, onResult](const CouponRewards& rewards) {
        _coupon->State = CouponState::Collect;
        _coupon->Rewards = rewards;
        if (onResult) onResult(_coupon);
      },
      [this, onResult](std::exception_ptr error) {
        _coupon->State = StateOfFailure(error);
        // Rewards left from an earlier coupon would otherwise appear beside this failure. Token
        // and Source stay, and the presenter reports them to analytics.
        _coupon->Rewards.reset();
        if (onResult) onResult(_coupon);
      });
}

// Empties the object that other holders share, so rewards still needed must be copied out
// beforehand.
void CouponsController::ClaimCoupon() {
  _coupon->State = CouponState::NoCoupon;
  _coupon->Rewards.reset();
  _coupon->Token.clear();
  _coupon->Source.clear();
}

// --- the presenter

CouponsPresenter::CouponsPresenter(CouponsController& controller, core::EventAggregator& bus,
                                   core::PopupManager& popups,
                                   rewards::RewardEntityResolver& resolver)
    : _controller(controller), _bus(bus), _popups(popups), _resolver(resolver) {
  _bus.Add(*this, &CouponsPresenter::OnCouponCollected);
}

CouponsPresenter::~CouponsPresenter() { _bus.Remove(*this, &CouponsPresenter::OnCouponCollected); }

void CouponsPresenter::OnCouponCollected(DeeplinkCouponCollectedEvent& event) {
  // A null coupon means the link found the queue empty, so there is nothing to show.
  if (event.Coupon) ShowCouponResult(event.Coupon);
}

engine::Task<> CouponsPresenter::TryShowCouponResult() {
  co_await ShowCouponResult(_controller.GetCoupon());
}

engine::Task<> CouponsPresenter::ShowCouponResult(std::shared_ptr<Coupon> coupon) {
  if (!coupon) co_return;
  // Reported before the NoCoupon check, so a look that finds no coupon is sent to analytics too.
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    telemetry::CouponData data{.Token = coupon->Token,
                               .Source = coupon->Source,
                               .Rewards = coupon->Rewards ? coupon->Rewards->Rewards
                                                          : std::vector<level::RewardEntityPtr>{},
                               .State = boost::describe::enum_to_string(coupon->State, "Error")};
    analytics->AddCouponEvent(&data);
  }
  if (coupon->State == CouponState::NoCoupon) co_return;
  auto waiter = std::make_shared<core::Awaiter<>>();
  // One hold for the popup shown below. Each branch must lead to a Release, or the wait at the end
  // does not finish.
  waiter->AddRef();
  const auto& texts = engine::Localization::Current();
  switch (coupon->State) {
    case CouponState::Collect: {
      std::vector<level::RewardEntityPtr> rewards =
          coupon->Rewards ? coupon->Rewards->Rewards : std::vector<level::RewardEntityPtr>{};
      // Claimed before anything is granted: a second look finds no coupon.
      _controller.ClaimCoupon();
      // Null entries are dropped before granting. If nothing is left, no popup is shown and the
      // wait ends.
      std::erase(rewards, nullptr);
      for (const level::RewardEntityPtr& reward : rewards) {
        co_await _resolver.ApplyRewardEntity(reward, false);
      }
      // The bonus popup is the one opened here, but the closing of the flying rewards popup ends
      // the wait, so both must exist. The rewards are already granted by now; a missing popup
      // costs only the display.
      auto* flying = _popups.GetPopupByType(core::PopupType::FlyingRewards);
      auto* popup = _popups.GetPopupByType(core::PopupType::BonusRewards);
      if (!flying || !popup || rewards.empty()) {
        waiter->Release();
        break;
      }
      // The handler removes itself, yet its id is known only once Add has returned; the shared
      // cell lets it read the id later. If it stayed subscribed, a later closing would release
      // this old waiter again.
      auto binding = std::make_shared<engine::SubscriptionId>();
      *binding = flying->OnClosePopup.Add(*this, [flying, binding, waiter] {
        flying->OnClosePopup.Remove(*binding);
        waiter->Release();
      });
      popup->OnClosePopupAutoCleanupOnce();
      _popups.ShowPopupByTypeAndArgs(
          core::PopupType::BonusRewards,
          rewards::BonusRewardsPopupArgs{.TitleText = texts.Get("successPopupSingle_title"),
                                         .ContentText = texts.Get("successPopupSingle_body"),
                                         .ClaimBtnText = texts.Get("buttonClaim"),
                                         .Rewards = rewards,
                                         .WithFlyingAnim = true});
      break;
    }
    case CouponState::AlreadyRedeemed:
      ShowMessage("codeAlreadyRedeemed", waiter);
      break;
    case CouponState::Expired:
      ShowMessage("codeExpired", waiter);
      break;
    // Invalid, Error and Processing share the general message.
    default:
      ShowMessage("genericError", waiter);
      break;
  }
  co_await *waiter;
}

void CouponsPresenter::ShowMessage(const std::string& key,
                                   std::shared_ptr<core::Awaiter<>> waiter) {
  auto* popup = _popups.GetPopupByType(core::PopupType::Simple);
  if (!popup) {
    // With no popup there is no closing to wait for, so the caller is let go here.
    waiter->Release();
    return;
  }
  core::SimplePopupArgs args;
  args.MessageText = engine::Localization::Current().Get(key);
  args.ConfirmAction = [waiter] { waiter->Release(); };
  args.CancelAction = [waiter] { waiter->Release(); };
  // A dialog already on screen keeps its message and drops this one: its closing ends the wait.
  auto binding = std::make_shared<engine::SubscriptionId>();
  *binding = popup->OnClosePopup.Add(*this, [popup, binding, waiter] {
    popup->OnClosePopup.Remove(*binding);
    waiter->Release();
  });
  _popups.ShowPopupByTypeAndArgs(core::PopupType::Simple, args);
}

}  // namespace bonuses
