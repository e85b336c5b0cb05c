#pragma once
// What the game's folders need of each other around the server platform, joined here: the
// account module's container as each client's server platform, the player record as the store
// of the session id, and the telemetry of the profile sync.

#include <memory>
#include <stdexcept>
#include <string>

#include "accounts/game/kiv_module.h"
#include "accounts/game/user_profile_service.h"
#include "accounts/game/user_service.h"
#include "player_data/error_telemetry.h"
#include "player_data/profile_client.h"
#include "player_data/profile_sync_controller.h"
#include "wallet/server_platform.h"

namespace engine {
class Container;
}
namespace player_data {
class UserModel;
}
namespace telemetry {
class UserProfileSyncAnalyticsHandler;
}

namespace app {

/// The server platform of the module's current account container, looked up at each call: a
/// client set up after the login takes the stack of the container that holds the session.
class KIVServerPlatform : public wallet::IServerPlatform {
 public:
  explicit KIVServerPlatform(const accounts::TarnwickKIVModule& module) : _module(module) {}
  net::HttpServicePtr HttpServiceWithAuth() const override;
  std::shared_ptr<const net::IDtoFormatter> DtoFormatter() const override;
  std::string GetBaseUrl() const override;

 private:
  const accounts::TarnwickKIVModule& _module;
};

/// The server platform of the container's module.
std::shared_ptr<const wallet::IServerPlatform> ServerPlatformOf(engine::Container& container);

/// The server platform of one of the module's feature clients: the authorised stack, the
/// formatter and the services base address as the module's last set-up gave them. Before the
/// first set-up (the first account operation) every request fails.
class SetUpServerPlatform : public wallet::IServerPlatform {
 public:
  explicit SetUpServerPlatform(const accounts::IKIVConfigProvider& config) : _config(config) {}
  void Setup(net::Container& container);
  net::HttpServicePtr HttpServiceWithAuth() const override;
  std::shared_ptr<const net::IDtoFormatter> DtoFormatter() const override;
  std::string GetBaseUrl() const override;

 private:
  const accounts::IKIVConfigProvider& _config;
  net::HttpServicePtr _http;
  std::shared_ptr<const net::IDtoFormatter> _formatter;
  std::string _baseUrl;
};

/// A server client that the module holds and sets up again on every new account container: the
/// daily chest, the piggy bank and the cumulative bonus.
template <class Service>
class KIVFeatureService : public accounts::IKIVFeatureService {
 public:
  explicit KIVFeatureService(const accounts::IKIVConfigProvider& config)
      : _platform(std::make_shared<SetUpServerPlatform>(config)), _service(_platform) {}
  void Setup(net::Container& container) override { _platform->Setup(container); }
  Service& Get() { return _service; }

 private:
  std::shared_ptr<SetUpServerPlatform> _platform;
  Service _service;
};

/// The client that the installer gave the module for `feature`.
template <class Service>
Service& FeatureServiceOf(const std::shared_ptr<accounts::IKIVFeatureService>& feature) {
  auto held = std::dynamic_pointer_cast<KIVFeatureService<Service>>(feature);
  if (!held) throw std::logic_error("The server platform module holds no such feature client");
  return held->Get();
}

/// Sets the profile document's client up on the module's new container.
class ProfileSyncSetup : public accounts::IKIVFeatureService {
 public:
  explicit ProfileSyncSetup(std::shared_ptr<player_data::UserProfileSyncKIVService> service)
      : _service(std::move(service)) {}
  void Setup(net::Container& container) override;
  const std::shared_ptr<player_data::UserProfileSyncKIVService>& Service() const {
    return _service;
  }

 private:
  std::shared_ptr<player_data::UserProfileSyncKIVService> _service;
};

/// The account layers' view of the player record: the session id and the chosen name.
class AccountUserData : public accounts::ISessionIdStore, public accounts::IUPSUserData {
 public:
  explicit AccountUserData(player_data::UserModel& user) : _user(user) {}
  void SetSessionId(std::string sessionId) override;
  std::string GetSessionId() const override;
  std::optional<std::string> GetSelectedName() const override;

 private:
  player_data::UserModel& _user;
};

/// The profile sync's outcomes and the player data's errors as telemetry events.
class PlayerDataTelemetry : public player_data::IUserProfileSyncTelemetry,
                            public player_data::IErrorTelemetry {
 public:
  explicit PlayerDataTelemetry(telemetry::UserProfileSyncAnalyticsHandler& handler)
      : _handler(handler) {}
  void OnGetProfileFailed(const player_data::DocumentServiceSyncResult& result,
                          const std::string& memberName) override;
  void OnPutProfileFailed(const player_data::DocumentServiceSyncResult& result,
                          const std::string& memberName) override;
  void OnFixConflictFailed(const player_data::DocumentServiceSyncResult& result,
                           const std::string& memberName) override;
  void OnSaveOnEventDone(const player_data::DocumentServiceSyncResult& result,
                         const std::string& triggerName) override;
  void OnCompareDetails(const std::vector<std::string>& fields) override;
  void AddErrorTelemetry(const std::string& eventName, const std::string& feature,
                         const std::string& description) override;

 private:
  telemetry::UserProfileSyncAnalyticsHandler& _handler;
};

}  // namespace app
