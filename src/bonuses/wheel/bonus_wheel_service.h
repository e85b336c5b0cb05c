#pragma once

#include <memory>
#include <string>

#include "bonuses/wheel/bonus_wheel_records.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "net/api/user_service_api_base.h"
#include "wallet/server_platform.h"

namespace bonuses {

/// The bonus wheel service's requests: the service root followed by each request's path. A wheel
/// id enters the path as one percent-encoded segment, so server or save text cannot reach
/// another path.
class BonusWheelServiceApiBase : public net::UserServiceApiBase {
 public:
  static constexpr const char* ServiceRoot = "/qel-bonus-wheel-service";
  using UserServiceApiBase::UserServiceApiBase;

 protected:
  /// Status 200 with a readable answer of type T, else it throws.
  template <class T>
  engine::Task<T> Send(net::HttpMethod method, std::string path, std::string body) {
    return SendAndParse<T>(method, std::string(ServiceRoot) + path, std::move(body), "Send");
  }
};

class BonusWheelStatusRequest : public BonusWheelServiceApiBase {
 public:
  using BonusWheelServiceApiBase::BonusWheelServiceApiBase;
  engine::Task<BonusWheelStatusResponse> Send();
};

class BonusWheelDetailsRequest : public BonusWheelServiceApiBase {
 public:
  using BonusWheelServiceApiBase::BonusWheelServiceApiBase;
  engine::Task<BonusWheelDetailsResponse> Send(std::string wheelId);
};

class BonusWheelSpinRequest : public BonusWheelServiceApiBase {
 public:
  using BonusWheelServiceApiBase::BonusWheelServiceApiBase;
  engine::Task<BonusWheelSpinResponse> Send(std::string wheelId);
};

/// Applies to the player's last spun wheel; the server names none in the path.
class BonusWheelPurchaseRequest : public BonusWheelServiceApiBase {
 public:
  using BonusWheelServiceApiBase::BonusWheelServiceApiBase;
  engine::Task<BonusWheelDetailsResponse> Send(BonusWheelPurchaseRequestBody body);
};

class BonusWheelMigrateRequest : public BonusWheelServiceApiBase {
 public:
  using BonusWheelServiceApiBase::BonusWheelServiceApiBase;
  engine::Task<BonusWheelStatusResponse> Send(BonusWheelMigrateRequestBody body);
};

/// The five wheel requests over the server platform. They are made on the first call, with the
/// platform's authorised service, formatter and base address, and kept for the service's life; a
/// set-up that fails (a blank address) is tried again on the next call. Every failure reaches
/// the caller.
class BonusWheelKIVService : public engine::Owner {
 public:
  explicit BonusWheelKIVService(std::shared_ptr<const wallet::IServerPlatform> platform)
      : _platform(std::move(platform)) {}
  ~BonusWheelKIVService() override = default;

  virtual engine::Task<BonusWheelStatusResponse> GetBonusWheelStatuses();
  virtual engine::Task<BonusWheelDetailsResponse> GetBonusWheelDetails(std::string wheelId);
  virtual engine::Task<BonusWheelSpinResponse> SpinBonusWheel(std::string wheelId);
  virtual engine::Task<BonusWheelDetailsResponse> PurchaseBonusWheel(
      BonusWheelPurchaseRequestBody body);
  virtual engine::Task<BonusWheelStatusResponse> MigrateBonusWheel(
      BonusWheelMigrateRequestBody body);

 private:
  void Setup();

  std::shared_ptr<const wallet::IServerPlatform> _platform;
  std::unique_ptr<BonusWheelStatusRequest> _statusRequest;
  std::unique_ptr<BonusWheelDetailsRequest> _detailsRequest;
  std::unique_ptr<BonusWheelSpinRequest> _spinRequest;
  std::unique_ptr<BonusWheelPurchaseRequest> _purchaseRequest;
  std::unique_ptr<BonusWheelMigrateRequest> _migrateRequest;
  bool _isInitialized = false;
};

}  // namespace bonuses
