#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "core/awaiter.h"
#include "core/event_aggregator.h"
#include "core/event_data.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "engine/container.h"
#include "level/economy/reward_entities.h"
#include "net/api/meta/coupons_api_service.h"
#include "rewards/reward_entity_resolver.h"
#include "wallet/server_platform.h"

namespace core {
class DeeplinkReceivedEvent;
}

namespace bonuses {

enum class CouponState : std::int32_t {
  /// No coupon, or the last one was claimed.
  NoCoupon = 0,
  /// Redeemed; its rewards are ready to be granted.
  Collect = 1,
  AlreadyRedeemed = 2,
  /// The code is invalid; also a deep link without a coupon token.
  Invalid = 3,
  /// Not found, expired, or its token is invalid.
  Expired = 4,
  Error = 5,
  /// A token is known and its redemption is pending.
  Processing = 6,
};
BOOST_DESCRIBE_ENUM(CouponState, NoCoupon, Collect, AlreadyRedeemed, Invalid, Expired, Error,
                    Processing)

/// What a redeemed coupon gives; the game reads only the rewards.
struct CouponRewards {
  std::string SenderSocialNetworkId;
  std::int64_t SenderId = 0;
  std::int32_t SenderSocialNetworkType = 0;
  std::string SenderFirstName;
  std::string SenderLastName;
  std::string Token;
  std::int64_t TypeId = 0;
  std::int32_t GroupId = 0;
  std::vector<level::RewardEntityPtr> Rewards;
  bool IsGiftBackAllowed = false;
  std::int64_t GiftTypeId = 0;
};

struct Coupon {
  std::optional<CouponRewards> Rewards;
  CouponState State = CouponState::NoCoupon;
  std::string Token;
  /// Where the coupon came from, for telemetry.
  std::string Source;
};

/// A deep-link coupon has its answer; `Coupon` is null when nothing was queued.
class DeeplinkCouponCollectedEvent : public core::EventData {
 public:
  std::shared_ptr<bonuses::Coupon> Coupon;
};

using CouponErrorCallback = std::function<void(std::exception_ptr)>;

class ICouponsService {
 public:
  virtual ~ICouponsService() = default;
  virtual void Collect(std::string couponToken,
                       std::function<void(const net::coupons::Coupon&)> onSuccess,
                       CouponErrorCallback onError) = 0;
};

/// The coupon service at the services' base address + "CouponServer/coupons", made for each
/// call from the server platform as it is then.
class CouponsKIVService : public engine::Owner, public ICouponsService {
 public:
  static constexpr const char* ServicePath = "CouponServer/coupons";
  explicit CouponsKIVService(std::shared_ptr<const wallet::IServerPlatform> platform)
      : _platform(std::move(platform)) {}
  void Collect(std::string couponToken, std::function<void(const net::coupons::Coupon&)> onSuccess,
               CouponErrorCallback onError) override;

 private:
  engine::Task<> Run(std::string couponToken,
                     std::function<void(const net::coupons::Coupon&)> onSuccess,
                     CouponErrorCallback onError);

  std::shared_ptr<const wallet::IServerPlatform> _platform;
};

class ICouponsDataSource {
 public:
  virtual ~ICouponsDataSource() = default;
  virtual void Collect(std::string couponToken, std::function<void(const CouponRewards&)> onSuccess,
                       CouponErrorCallback onError) = 0;
};

/// A coupon record as its gift: one reward, of the SKU the record's "giftRewardType" names.
class CouponsKIVDataSource : public ICouponsDataSource {
 public:
  explicit CouponsKIVDataSource(ICouponsService& service) : _service(service) {}
  void Collect(std::string couponToken, std::function<void(const CouponRewards&)> onSuccess,
               CouponErrorCallback onError) override;
  static CouponRewards ToRewards(const net::coupons::Coupon& record);

 private:
  ICouponsService& _service;
};

/// Redeems coupons from deep links and in-app messages. There is one current coupon, changed in
/// place by every operation. Deep-link coupons received before start-up queue up; the first is
/// collected during start-up, each later one when the next deep link arrives. It hears deep links
/// from its construction until it ends with its container.
class CouponsController : public engine::Owner,
                          public core::ILaunchable,
                          public engine::IInitializable {
 public:
  CouponsController(ICouponsDataSource& source, core::EventAggregator& bus);

  /// Nothing to do but be made with the container: the link that opened the game is announced
  /// before the start-up asks for the coupons, and a controller made later would miss it.
  void Initialize() override {}
  engine::Task<> OnLaunch() override;
  void CollectCoupon(std::string token, std::string source,
                     std::function<void(std::shared_ptr<Coupon>)> onResult);
  /// Reads "coupon" and "source" from a deep link's "&"-separated "name=value" pairs.
  static Coupon FromArguments(const std::string& arguments);
  /// Collects the first queued coupon; `processed` gets the current coupon, or null when the
  /// queue was empty.
  void ProcessDeeplinks(std::function<void(std::shared_ptr<Coupon>)> processed);
  void ClaimCoupon();
  std::shared_ptr<Coupon> GetCoupon() const { return _coupon; }

  std::size_t QueuedCount() const { return _queue.size(); }

 private:
  void OnDeeplinkReceived(core::DeeplinkReceivedEvent& event);

  ICouponsDataSource& _source;
  core::EventAggregator& _bus;
  std::shared_ptr<Coupon> _coupon = std::make_shared<Coupon>();
  std::deque<Coupon> _queue;
  bool _autoProcess = false;
};

class ICouponsPresenter {
 public:
  virtual ~ICouponsPresenter() = default;
  /// The current coupon's result; completes when its popups have closed.
  virtual engine::Task<> TryShowCouponResult() = 0;
  virtual engine::Task<> ShowCouponResult(std::shared_ptr<Coupon> coupon) = 0;
};

/// Shows a coupon's result: its rewards (granted first) or a message.
class CouponsPresenter : public engine::Owner, public ICouponsPresenter {
 public:
  CouponsPresenter(CouponsController& controller, core::EventAggregator& bus,
                   core::PopupManager& popups, rewards::RewardEntityResolver& resolver);
  ~CouponsPresenter() override;

  engine::Task<> TryShowCouponResult() override;
  engine::Task<> ShowCouponResult(std::shared_ptr<Coupon> coupon) override;

 private:
  void OnCouponCollected(DeeplinkCouponCollectedEvent& event);
  void ShowMessage(const std::string& key, std::shared_ptr<core::Awaiter<>> waiter);

  CouponsController& _controller;
  core::EventAggregator& _bus;
  core::PopupManager& _popups;
  rewards::RewardEntityResolver& _resolver;
};

}  // namespace bonuses
