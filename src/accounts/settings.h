#pragma once

#include <optional>
#include <string>

namespace accounts {

/// The library's storage keys and the name of the session-token header.
struct UserServiceConfig {
  UserServiceConfig(std::string authorizationContextStorageKey,
                    std::string deviceGuidPersistentStorageKey, std::string sessionTokenHeader)
      : AuthorizationContextStorageKey(std::move(authorizationContextStorageKey)),
        DeviceGuidPersistentStorageKey(std::move(deviceGuidPersistentStorageKey)),
        SessionTokenHeader(std::move(sessionTokenHeader)) {}
  const std::string AuthorizationContextStorageKey;
  const std::string DeviceGuidPersistentStorageKey;
  const std::string SessionTokenHeader;
};

/// The deep link the client was opened with.
struct DeepLink {
  std::string Url;
  std::string Type;
};

/// How the client describes itself with every login, refresh and tracking call.
class IClientInfo {
 public:
  virtual ~IClientInfo() = default;
  virtual std::string ClientVersion() const = 0;
  /// None when the client was not opened by a link.
  virtual std::optional<DeepLink> Link() const = 0;
  virtual std::string ClientLanguage() const = 0;
  virtual std::string ContainerType() const = 0;
  virtual std::string PlatformType() const = 0;
  virtual std::string MarketType() const = 0;
  /// The install-attribution SDK's device id.
  virtual std::string AttributionId() const = 0;
};

/// The client description that the game fills when it composes the library.
struct ClientInfo : IClientInfo {
  std::string clientVersion;
  std::optional<DeepLink> link;
  std::string clientLanguage;
  std::string containerType;
  std::string platformType;
  std::string marketType;
  std::string attributionId;

  std::string ClientVersion() const override { return clientVersion; }
  std::optional<DeepLink> Link() const override { return link; }
  std::string ClientLanguage() const override { return clientLanguage; }
  std::string ContainerType() const override { return containerType; }
  std::string PlatformType() const override { return platformType; }
  std::string MarketType() const override { return marketType; }
  std::string AttributionId() const override { return attributionId; }
};

enum class ConnectType { Merge = 0, Link = 1 };

/// Whether, and how, a further credential can be linked to the signed-in account.
struct ConnectEvaluationResult {
  ConnectEvaluationResult(bool connectAvailable, ConnectType connectType)
      : ConnectAvailable(connectAvailable), ConnectType(connectType) {}
  const bool ConnectAvailable;
  const accounts::ConnectType ConnectType;
};

}  // namespace accounts
