#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/settings.h"
#include "net/http/auth_decorators.h"
#include "net/support/container_builder.h"
#include "net/support/logging.h"

namespace core {
class EventAggregator;
}

namespace accounts {

/// Where the server platform lives.
class IKIVConfigProvider {
 public:
  virtual ~IKIVConfigProvider() = default;
  /// The services base address of the current environment, absolute.
  virtual std::string GetBaseUrl() const = 0;
  /// The proxy address, or empty when none is set.
  virtual std::string GetProxy() const = 0;
};

/// How the game describes itself to the account service.
class IClientInfoProvider {
 public:
  virtual ~IClientInfoProvider() = default;
  virtual std::string GetClientType() const = 0;
  virtual ClientInfo GetClientInfo() const = 0;
};

/// The client libraries' log in the engine's log: every level, each message tagged and closed by
/// a separator.
class TarnwickKIVLogger : public net::ILogger {
 public:
  static constexpr const char* kTag = "<color=lime>[KIV]</color> ";
  static constexpr const char* kSeparator = "\n\n--\n";
  void Log(net::LogLevel level, const std::string& message) override;
};

/// A game client of the server platform that takes its HTTP stack from the account container
/// current at its set-up.
class IKIVFeatureService {
 public:
  virtual ~IKIVFeatureService() = default;
  virtual void Setup(net::Container& container) = 0;
};

/// What the account container is composed from besides the providers.
struct KIVContainerServices {
  std::shared_ptr<net::ILogger> Logger;
  /// The game clock, fed from every answer's "Date".
  std::shared_ptr<net::IServerTimeSink> Clock;
  /// The network check before every call.
  std::shared_ptr<net::IConnectionValidator> Connection;
  /// Runs when the server has revoked the session (the game publishes its event).
  std::function<void()> OnSessionRevoked;
  /// Whether the game counts as logged in (the session wait of the authorised stack).
  std::function<bool()> IsGameLoggedIn;
  /// The base HTTP service; the engine's builder when empty (tests give their own).
  std::function<net::HttpServicePtr()> HttpService;
  /// The account library's folder; the persistent data folder's "._kiv" when empty.
  std::function<std::string()> StorageFolder;
};

/// Composes the account library's container and the two HTTP chains that every server-platform
/// client of the game goes through. From the caller inwards:
///   IHttpService: connection check, forced sign-out, server clock, retries (3, from 1 s), base;
///   IHttpServiceWithAuth (a new chain at every resolve, around the same plain chain): session
///   wait, marker, session token with one refresh after a 401.
class KIVContainerModule {
 public:
  static constexpr const char* kFolderName = "._kiv";
  static constexpr int kRetries = 3;
  static constexpr int kRetryBaseDelayMs = 1000;

  KIVContainerModule(std::string baseUrl, std::shared_ptr<net::ILogger> logger, std::string proxy,
                     ClientInfo clientInfo, const KIVContainerServices& services);
  std::shared_ptr<net::Container> Build();
  net::HttpServicePtr CreateHttpService() const;

  /// The persistent data folder joined with the save-key prefix and "._kiv".
  static std::string StorageFolder();

 private:
  std::string _baseUrl;
  std::shared_ptr<net::ILogger> _logger;
  ClientInfo _clientInfo;
  const KIVContainerServices& _services;
};

/// The game's module for the server platform. It builds an account container when it is made
/// and a new one at Setup, which the first account operation of the process runs; the game's
/// server clients take what they need from the container current at their own set-up, so none
/// of them holds the first container's authorised stack, which never sees a session.
class TarnwickKIVModule {
 public:
  /// The clients that the module sets up again at every Setup, in this order: profile sync,
  /// daily chest, piggy bank, cumulative bonus. An absent feature is null.
  struct FeatureServices {
    std::shared_ptr<IKIVFeatureService> UserProfileSync;
    std::shared_ptr<IKIVFeatureService> ChestDailyBonus;
    std::shared_ptr<IKIVFeatureService> Piggy;
    std::shared_ptr<IKIVFeatureService> CumulativeBonus;
    /// Set up once, on the first Setup, and kept with its first HTTP service.
    std::shared_ptr<IKIVFeatureService> RewardProgression;
  };

  TarnwickKIVModule(std::shared_ptr<net::ILogger> logger, const IClientInfoProvider& clientInfo,
                    const IKIVConfigProvider& config, KIVContainerServices services,
                    FeatureServices features = {});

  /// Builds a new container, makes it current and re-points the feature services at it.
  void Setup();
  /// The current account container.
  const std::shared_ptr<net::Container>& GetContext() const { return _context; }
  const IKIVConfigProvider& Config() const { return _config; }

  // The held feature services (null when the composition has none).
  std::shared_ptr<IKIVFeatureService> GetChestDailyBonusService() const {
    return _features.ChestDailyBonus;
  }
  std::shared_ptr<IKIVFeatureService> GetCumulativeBonusService() const {
    return _features.CumulativeBonus;
  }
  std::shared_ptr<IKIVFeatureService> GetUserProfileService() const {
    return _features.UserProfileSync;
  }
  std::shared_ptr<IKIVFeatureService> GetPiggyService() const { return _features.Piggy; }
  /// Null until the first Setup.
  std::shared_ptr<IKIVFeatureService> GetRewardProgressionService() const {
    return _rewardProgressionSetUp ? _features.RewardProgression : nullptr;
  }

 private:
  std::shared_ptr<net::Container> BuildContainer() const;

  std::shared_ptr<net::ILogger> _logger;
  ClientInfo _clientInfo;
  const IKIVConfigProvider& _config;
  KIVContainerServices _services;
  FeatureServices _features;
  /// The container of the constructor stays alive: clients that resolved from it before the
  /// first Setup (the anonymous assets) keep working.
  std::shared_ptr<net::Container> _firstContext;
  std::shared_ptr<net::Container> _context;
  bool _rewardProgressionSetUp = false;
};

}  // namespace accounts
