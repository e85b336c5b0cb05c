#pragma once

#include <memory>
#include <string>

#include "bonuses/raffle/raffle_records.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "net/api/user_service_api_base.h"
#include "wallet/server_platform.h"

namespace bonuses {

/// The raffle service's requests: the service root followed by each request's end point.
class ThiefRaffleServiceApiBase : public net::UserServiceApiBase {
 public:
  static constexpr const char* ServiceRoot = "/qel-raffle-bonus-service";
  using UserServiceApiBase::UserServiceApiBase;

 protected:
  /// A readable answer of a success status, else it throws the typed API error.
  template <class T>
  engine::Task<T> Send(net::HttpMethod method, std::string endPoint, std::string body) {
    return SendAndParse<T>(method, std::string(ServiceRoot) + endPoint, std::move(body), "Send");
  }
};

class ThiefRaffleGetConfigRequest : public ThiefRaffleServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/bonus/config";
  using ThiefRaffleServiceApiBase::ThiefRaffleServiceApiBase;
  engine::Task<ThiefRaffleGetConfigResponse> Send();
};

class ThiefRaffleGetStateRequest : public ThiefRaffleServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/bonus/state";
  using ThiefRaffleServiceApiBase::ThiefRaffleServiceApiBase;
  engine::Task<ThiefRaffleGetStateResponse> Send();
};

class ThiefRaffleCreateGameRequest : public ThiefRaffleServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/bonus/create";
  using ThiefRaffleServiceApiBase::ThiefRaffleServiceApiBase;
  engine::Task<ThiefRaffleGetStateResponse> Send(ThiefRaffleCreateGameRequestBody body);
};

class ThiefRaffleSelectOptionRequest : public ThiefRaffleServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/bonus/selectOption";
  using ThiefRaffleServiceApiBase::ThiefRaffleServiceApiBase;
  engine::Task<ThiefRaffleSelectOptionResponse> Send(ThiefRaffleSelectOptionRequestBody body);
};

/// The four raffle requests, built on each call from the server platform as it is then (the
/// platform's container is replaced at every sign-in). Every failure reaches the caller.
class ThiefRaffleKIVService : public engine::Owner {
 public:
  explicit ThiefRaffleKIVService(std::shared_ptr<const wallet::IServerPlatform> platform)
      : _platform(std::move(platform)) {}

  engine::Task<ThiefRaffleGetStateResponse> GetThiefRaffleState();
  engine::Task<ThiefRaffleGetConfigResponse> GetThiefRaffleConfig();
  engine::Task<ThiefRaffleSelectOptionResponse> ThiefRaffleSelectOption(
      ThiefRaffleSelectOptionRequestBody body);
  engine::Task<ThiefRaffleGetStateResponse> ThiefRaffleCreateGame(
      ThiefRaffleCreateGameRequestBody body);

 private:
  std::shared_ptr<const wallet::IServerPlatform> _platform;
};

/// Where the raffle's logic reaches its server; the developer tools hold an offline one.
class IThiefRaffleDataSource {
 public:
  virtual ~IThiefRaffleDataSource() = default;
  virtual engine::Task<ThiefRaffleState> GetCurrentState() = 0;
  virtual engine::Task<ThiefRaffleConfig> GetConfig() = 0;
  /// Opens the bag of the body's index and answers what it held.
  virtual engine::Task<ThiefRaffleRewardsDetails> SelectOption(
      ThiefRaffleSelectOptionRequestBody body) = 0;
  /// Starts a game and answers its first state.
  virtual engine::Task<ThiefRaffleState> CreateGame(ThiefRaffleCreateGameRequestBody body) = 0;
};

/// The raffle server's answers as the game's records; failures pass unchanged.
class ThiefRaffleKIVDataSource : public engine::Owner, public IThiefRaffleDataSource {
 public:
  explicit ThiefRaffleKIVDataSource(ThiefRaffleKIVService& service) : _service(service) {}

  engine::Task<ThiefRaffleState> GetCurrentState() override;
  engine::Task<ThiefRaffleConfig> GetConfig() override;
  engine::Task<ThiefRaffleRewardsDetails> SelectOption(
      ThiefRaffleSelectOptionRequestBody body) override;
  engine::Task<ThiefRaffleState> CreateGame(ThiefRaffleCreateGameRequestBody body) override;

  static ThiefRaffleState ToState(const ThiefRaffleGetStateResponse& response);

 private:
  ThiefRaffleKIVService& _service;
};

}  // namespace bonuses
