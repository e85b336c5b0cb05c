#pragma once

#include <memory>
#include <string>

#include "engine/task.h"
#include "net/api/user_service_api_base.h"
#include "store/piggy/piggy_records.h"
#include "wallet/modules_common_util.h"
#include "wallet/server_platform.h"

namespace store {

/// The piggy bank service's requests: the service root followed by each request's end point.
class PiggyServiceApi : public net::UserServiceApiBase {
 public:
  static constexpr const char* ServiceRoot = "/qel-piggy-bank-service";
  using UserServiceApiBase::UserServiceApiBase;

 protected:
  /// Status 200 with a readable answer, else it throws.
  engine::Task<PiggyResponse> Send(net::HttpMethod method, std::string endPoint, std::string body);
};

class PiggyGetStatusRequest : public PiggyServiceApi {
 public:
  static constexpr const char* EndPoint = "/public/status";
  using PiggyServiceApi::PiggyServiceApi;
  engine::Task<PiggyResponse> Send();
};

class PiggyContributeRequest : public PiggyServiceApi {
 public:
  static constexpr const char* EndPoint = "/public/contribute";
  using PiggyServiceApi::PiggyServiceApi;
  engine::Task<PiggyResponse> Send(PiggyContributeRequestBody body);
};

class PiggyClaimRequest : public PiggyServiceApi {
 public:
  static constexpr const char* EndPoint = "/public/claim";
  using PiggyServiceApi::PiggyServiceApi;
  engine::Task<PiggyResponse> Send(PiggyClaimRequestBody body);
};

/// The three piggy requests, built on each call from the server platform as it is then (the
/// platform's container is replaced at every sign-in). Every failure reaches the caller.
class PiggyKIVService : public engine::Owner {
 public:
  explicit PiggyKIVService(std::shared_ptr<const wallet::IServerPlatform> platform)
      : _platform(std::move(platform)) {}
  ~PiggyKIVService() override = default;

  virtual engine::Task<PiggyResponse> GetStatus();
  virtual engine::Task<PiggyResponse> Contribute(PiggyContributeRequestBody body);
  virtual engine::Task<PiggyResponse> Claim(PiggyClaimRequestBody body);

 private:
  std::shared_ptr<const wallet::IServerPlatform> _platform;
};

/// A piggy answer turned into the game's state: `Succeeded` false when the request failed, the
/// payment page could not be had or the answer lacked what the state needs; the state is then
/// the error state.
struct PiggyAnswer {
  bool Succeeded = false;
  PiggyState State;
};

class IPiggyDataSource {
 public:
  virtual ~IPiggyDataSource() = default;
  /// The source's one state object, as the last answer left it.
  virtual const PiggyState& GetPiggyState() const = 0;
  /// Each completes with an answer and never fails (a cancellation aside).
  virtual engine::Task<PiggyAnswer> Contribute(PiggyContributeRequestBody body) = 0;
  virtual engine::Task<PiggyAnswer> GetStatus() = 0;
  virtual engine::Task<PiggyAnswer> Claim(PiggyClaimRequestBody body) = 0;
};

/// Every answer overwrites one state object; the product and its price come from the payment
/// page of type 500.
class PiggyKIVDataSource : public engine::Owner, public IPiggyDataSource {
 public:
  static constexpr std::int32_t PIGGY_PAYMENT_PAGE_TYPE_ID = 500;
  static constexpr const char* COIN_SKU = "4500001";

  PiggyKIVDataSource(PiggyKIVService& service, wallet::IPaymentPageService& pages)
      : _service(service), _pages(pages) {}

  const PiggyState& GetPiggyState() const override { return _state; }
  engine::Task<PiggyAnswer> Contribute(PiggyContributeRequestBody body) override;
  engine::Task<PiggyAnswer> GetStatus() override;
  engine::Task<PiggyAnswer> Claim(PiggyClaimRequestBody body) override;

 private:
  engine::Task<PiggyAnswer> Handle(engine::Task<PiggyResponse> request);
  PiggyAnswer Failed();

  PiggyKIVService& _service;
  wallet::IPaymentPageService& _pages;
  wallet::ModulesCommonUtil _pageFetcher;
  PiggyState _state;
};

}  // namespace store
