#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/task.h"
#include "net/api/offers/personal_offers_client.h"
#include "store/offers/personal_offer.h"
#include "wallet/modules_common_util.h"
#include "wallet/server_platform.h"

namespace store {

/// The personal offers of the server, by operation; every failure reaches the caller.
class IPersonalOffersService {
 public:
  virtual ~IPersonalOffersService() = default;
  virtual engine::Task<net::offers::Offers> GetActiveOffers() = 0;
  /// The offers that the trigger created; an answer without a list has an empty one.
  virtual engine::Task<net::offers::Offers> SetTrigger(std::int32_t triggerId) = 0;
  virtual engine::Task<bool> IsTriggerOnCoolDown(std::int32_t triggerId) = 0;
};

/// Over the personal offers client, made on first use from the server platform.
class PersonalOffersKIVService : public engine::Owner, public IPersonalOffersService {
 public:
  explicit PersonalOffersKIVService(std::shared_ptr<const wallet::IServerPlatform> platform)
      : _platform(std::move(platform)) {}

  engine::Task<net::offers::Offers> GetActiveOffers() override;
  engine::Task<net::offers::Offers> SetTrigger(std::int32_t triggerId) override;
  engine::Task<bool> IsTriggerOnCoolDown(std::int32_t triggerId) override;

 private:
  net::offers::IPersonalOffersClient& Client();

  std::shared_ptr<const wallet::IServerPlatform> _platform;
  std::unique_ptr<net::offers::IPersonalOffersClient> _client;
};

/// Personal offers as the game's records.
class IPersonalOffersDataSource {
 public:
  virtual ~IPersonalOffersDataSource() = default;
  virtual engine::Task<std::vector<PersonalOffer>> FetchActiveOffers() = 0;
  /// The trigger's new offers; when the trigger fails, the active offers instead.
  virtual engine::Task<std::vector<PersonalOffer>> SetTrigger(std::int32_t triggerId) = 0;
  virtual engine::Task<bool> IsTriggerOnCoolDown(std::int32_t triggerId) = 0;
};

/// Builds each offer from the first option of its payment page, one page at a time in the
/// server's order; an offer whose page cannot be had, or has no option, is left out.
class PersonalOffersKIVDataSource : public engine::Owner, public IPersonalOffersDataSource {
 public:
  static constexpr const char* kDefaultNameKey = "specialOffer";
  static constexpr const char* kDefaultNotificationKey = "sup_off_nonp_1_not";

  PersonalOffersKIVDataSource(IPersonalOffersService& service, wallet::IPaymentPageService& pages)
      : _service(service), _pages(pages) {}

  engine::Task<std::vector<PersonalOffer>> FetchActiveOffers() override;
  engine::Task<std::vector<PersonalOffer>> SetTrigger(std::int32_t triggerId) override;
  engine::Task<bool> IsTriggerOnCoolDown(std::int32_t triggerId) override {
    return _service.IsTriggerOnCoolDown(triggerId);
  }

  /// The record of one server offer priced by the first option of `page`; none without one.
  static std::optional<PersonalOffer> BuildRecord(const net::offers::Offer& offer,
                                                  const wallet::PaymentPage& page);

 private:
  engine::Task<std::vector<PersonalOffer>> BuildRecords(net::offers::Offers answer);

  IPersonalOffersService& _service;
  wallet::IPaymentPageService& _pages;
  wallet::ModulesCommonUtil _pageFetcher;
};

}  // namespace store
