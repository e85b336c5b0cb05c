#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "bonuses/streak/cumulative_bonus_state.h"
#include "engine/task.h"
#include "net/api/user_service_api_base.h"
#include "wallet/server_platform.h"

namespace bonuses {

/// The cumulative bonus service's requests: the service root followed by each end point.
class CumulativeBonusServiceApiBase : public net::UserServiceApiBase {
 public:
  static constexpr const char* ServiceRoot = "/qel-cumulative-bonus-service";
  using UserServiceApiBase::UserServiceApiBase;
};

class BonusStateRequest : public CumulativeBonusServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/bonus/state";
  using CumulativeBonusServiceApiBase::CumulativeBonusServiceApiBase;
  engine::Task<BonusStateResponse> Send();
};

/// The claim names no gift: the server picks the lowest one due and reports its threshold.
class BonusClaimRequest : public CumulativeBonusServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/bonus/claim";
  using CumulativeBonusServiceApiBase::CumulativeBonusServiceApiBase;
  engine::Task<BonusClaimResponse> Send();
};

using ErrorCallback = std::function<void(std::exception_ptr)>;

/// Starts each request without blocking; exactly one of the two callbacks runs when it ends (an
/// absent one is skipped). A success callback that throws reaches the error callback.
class CumulativeBonusKIVService : public engine::Owner {
 public:
  explicit CumulativeBonusKIVService(std::shared_ptr<const wallet::IServerPlatform> platform)
      : _platform(std::move(platform)) {}
  ~CumulativeBonusKIVService() override = default;

  virtual void FetchState(std::function<void(const BonusStateResponse&)> onSuccess,
                          ErrorCallback onError);
  virtual void ClaimGift(std::function<void(const BonusClaimResponse&)> onSuccess,
                         ErrorCallback onError);

 private:
  engine::Task<BonusStateResponse> SendState();
  engine::Task<BonusClaimResponse> SendClaim();

  std::shared_ptr<const wallet::IServerPlatform> _platform;
};

using StateCallback = std::function<void(CumulativeBonusState&)>;

class ICumulativeBonusDataSource {
 public:
  virtual ~ICumulativeBonusDataSource() = default;
  /// The one shared state.
  virtual CumulativeBonusState& GetCumulativeBonusState() = 0;
  virtual void FetchState(StateCallback onSucceed, StateCallback onFailed) = 0;
  virtual void ClaimGift(StateCallback onSuccess, StateCallback onFailed) = 0;
};

/// Turns the service's answers into the shared state. A failure sets the flow to Error, logs and
/// reports it, and calls the failure callback with the state.
class CumulativeBonusKIVDataSource : public ICumulativeBonusDataSource {
 public:
  static constexpr const char* FeatureName = "CumulativeBonus";

  explicit CumulativeBonusKIVDataSource(CumulativeBonusKIVService& service) : _service(service) {}

  CumulativeBonusState& GetCumulativeBonusState() override { return _state; }
  void FetchState(StateCallback onSucceed, StateCallback onFailed) override;
  void ClaimGift(StateCallback onSuccess, StateCallback onFailed) override;

 private:
  void OnFailed(std::exception_ptr error, const StateCallback& onFailed);

  CumulativeBonusKIVService& _service;
  CumulativeBonusState _state;
};

}  // namespace bonuses
