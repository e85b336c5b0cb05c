#pragma once

#include <memory>
#include <optional>
#include <string>

#include <boost/describe/class.hpp>

#include "core/event_aggregator.h"
#include "core/event_data.h"
#include "core/events/account_events.h"
#include "core/launchables.h"
#include "engine/container.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "net/api/user_service_api_base.h"

namespace accounts {

class IKIVConfigProvider;
class KIVAccountFacade;
class TarnwickKIVModule;

/// How the server shows the player; also the controller's current record. Read from
/// "avatarUrl", "displayName", "fbFirstName", "fbLastName" and "guestName".
struct UPSResponse {
  std::optional<std::string> AvatarUrl;
  std::optional<std::string> DisplayName;
  std::optional<std::string> FbFirstName;
  std::optional<std::string> FbLastName;
  std::optional<std::string> GuestName;
};
BOOST_DESCRIBE_STRUCT(UPSResponse, (), (AvatarUrl, DisplayName, FbFirstName, FbLastName, GuestName))

/// Asks the profile controller to fetch the record again.
class RefreshUPSEvent : public core::EventData {};
BOOST_DESCRIBE_STRUCT(RefreshUPSEvent, (core::EventData), ())

/// The requests of the user profile service.
class UPSApiBase : public net::UserServiceApiBase {
 public:
  static constexpr const char* ServiceRoot = "/user-profile-service";
  using UserServiceApiBase::UserServiceApiBase;
};

/// GET /user-profile-service/public/profile?userId=..&sessionId=.. through the authorised stack.
class UPSRequest : public UPSApiBase {
 public:
  static constexpr const char* EndPoint = "/public/profile?userId={0}&sessionId={1}";
  using UPSApiBase::UPSApiBase;

  /// The path with both values percent-encoded.
  static std::string Path(const std::string& userId, const std::string& sessionId);
  /// Null when the answer cannot be validated or read (logged); a missing answer fails.
  engine::Task<std::optional<UPSResponse>> Send(std::string userId, std::string sessionId);
};

/// Builds its request on first use, from the module's container current then.
class UPSKIVService {
 public:
  UPSKIVService(const IKIVConfigProvider& config, TarnwickKIVModule& module)
      : _config(config), _module(module) {}
  void Setup();
  engine::Task<std::optional<UPSResponse>> GetUserProfile(std::string userId,
                                                          std::string sessionId);

 private:
  const IKIVConfigProvider& _config;
  TarnwickKIVModule& _module;
  std::unique_ptr<UPSRequest> _request;
  bool _isInitialized = false;
};

class IUPSDataSource {
 public:
  virtual ~IUPSDataSource() = default;
  virtual engine::Task<std::optional<UPSResponse>> GetUserProfile(std::string userId,
                                                                  std::string sessionId) = 0;
};

class UPSKIVDataSource : public IUPSDataSource {
 public:
  explicit UPSKIVDataSource(UPSKIVService& service) : _service(service) {}
  engine::Task<std::optional<UPSResponse>> GetUserProfile(std::string userId,
                                                          std::string sessionId) override {
    return _service.GetUserProfile(std::move(userId), std::move(sessionId));
  }

 private:
  UPSKIVService& _service;
};

/// What the profile controller reads of the player record.
class IUPSUserData {
 public:
  virtual ~IUPSUserData() = default;
  virtual std::string GetSessionId() const = 0;
  /// The display name the player chose on this device.
  virtual std::optional<std::string> GetSelectedName() const = 0;
};

/// Owns the current profile record: fetched at launch, after every successful sign-in and on
/// RefreshUPSEvent. A newer fetch supersedes one still in its delay; a request already sent runs
/// on. A failed fetch changes nothing and raises nothing.
class UPSController : public engine::Owner,
                      public engine::IInitializable,
                      public engine::IDisposable,
                      public core::ILaunchable {
 public:
  UPSController(core::EventAggregator& bus, const IUPSUserData& user,
                const KIVAccountFacade& account, IUPSDataSource& dataSource);

  void Initialize() override;
  void Dispose() override;
  /// Starts a fetch without delay and completes at once.
  engine::Task<> OnLaunch() override;

  engine::Task<> Fetch(int delayMs);
  /// One request, merged into the record. Null when there was no readable answer.
  engine::Task<std::optional<UPSResponse>> GetUserProfile();
  const UPSResponse& GetProfileItem() const { return _items; }

  /// Raised after a fetch has merged a new answer.
  engine::Signal<> OnUpdated;

 private:
  void OnAuthenticationSucceed(core::AuthenticationSucceedEvent&);
  void OnRefresh(RefreshUPSEvent&);

  core::EventAggregator& _bus;
  const IUPSUserData& _user;
  const KIVAccountFacade& _account;
  IUPSDataSource& _dataSource;
  UPSResponse _items;
  std::optional<engine::CancellationSource> _fetchCancellation;
};

}  // namespace accounts
