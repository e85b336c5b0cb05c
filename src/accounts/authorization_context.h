#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>
#include "accounts/authenticators.h"
#include "accounts/settings.h"

#include "engine/json_fwd.h"
#include "net/http/auth_decorators.h"
#include "net/support/logging.h"
#include "net/support/storage.h"

namespace accounts {

/// Which credential the player logged in with, and the login service's tokens.
class IAuthorizationContext {
 public:
  virtual ~IAuthorizationContext() = default;
  virtual std::int32_t AuthenticatorHash() const = 0;
  virtual const std::optional<std::string>& ClientType() const = 0;
  virtual const std::optional<Token>& SessionToken() const = 0;
  virtual const std::optional<Token>& RefreshToken() const = 0;
};

class AuthorizationContext final : public IAuthorizationContext {
 public:
  std::int32_t AuthenticatorHash() const override { return authenticatorHash; }
  const std::optional<std::string>& ClientType() const override { return clientType; }
  const std::optional<Token>& SessionToken() const override { return sessionToken; }
  const std::optional<Token>& RefreshToken() const override { return refreshToken; }

  std::int32_t authenticatorHash = 0;
  std::optional<std::string> clientType;
  std::optional<Token> sessionToken;
  std::optional<Token> refreshToken;
};

/// The stored authorization context, loaded on first use. A session token never survives the
/// end of the process: it is dropped as the stored context is read.
class IAuthorizationContextProvider : public net::IAuthorizationContextProvider {
 public:
  /// Never null.
  virtual std::shared_ptr<IAuthorizationContext> GetAuthorizationContext() = 0;
  /// Holds and stores the context; another implementation than AuthorizationContext is refused.
  virtual void SetAuthorizationContext(std::shared_ptr<IAuthorizationContext> context) = 0;
  /// Looks only at the held context, without loading it.
  bool IsLoggedIn(bool validate) const override = 0;
  virtual bool IsLoggedIn(const IAuthenticator& authenticator, bool validate) const = 0;
  virtual std::shared_ptr<IAuthorizationContext> CreateContext(
      std::int32_t authenticatorHash, std::optional<std::string> clientType, Token sessionToken,
      Token refreshToken) = 0;
  /// Drops the held context's own session token (every holder of it sees it go), without
  /// storing. Needs a held context.
  virtual void ResetSessionToken() = 0;
  /// Forgets the held context and deletes the stored one.
  virtual void RemoveContext() = 0;
};

class AuthorizationContextProvider final : public IAuthorizationContextProvider {
 public:
  AuthorizationContextProvider(std::shared_ptr<net::IPersistentStorage> storage,
                               std::shared_ptr<const UserServiceConfig> config,
                               std::shared_ptr<net::ILogger> logger);

  std::shared_ptr<IAuthorizationContext> GetAuthorizationContext() override;
  void SetAuthorizationContext(std::shared_ptr<IAuthorizationContext> context) override;
  bool IsLoggedIn(bool validate) const override;
  bool IsLoggedIn(const IAuthenticator& authenticator, bool validate) const override;
  std::shared_ptr<IAuthorizationContext> CreateContext(std::int32_t authenticatorHash,
                                                       std::optional<std::string> clientType,
                                                       Token sessionToken,
                                                       Token refreshToken) override;
  void ResetSessionToken() override;
  void RemoveContext() override;

 private:
  std::shared_ptr<AuthorizationContext> Load();

  std::shared_ptr<net::IPersistentStorage> _storage;
  std::shared_ptr<const UserServiceConfig> _config;
  std::shared_ptr<net::ILogger> _logger;
  // Replaced as a whole by a login or refresh; a reset drops its session token in place.
  std::shared_ptr<AuthorizationContext> _context;
};

/// The stored document of a context; reads the current form, or the older one whose tokens are
/// plain texts (they then never expire). Written in the current form.
struct StoredAuthorizationContext {
  AuthorizationContext Context;
  bool Migrated = false;
};

}  // namespace accounts

template <>
struct engine::json::Converter<accounts::Token> {
  static void Read(const nlohmann::ordered_json& json, accounts::Token& out);
  static nlohmann::ordered_json Write(const accounts::Token& value);
};
template <>
struct engine::json::Converter<accounts::StoredAuthorizationContext> {
  static void Read(const nlohmann::ordered_json& json, accounts::StoredAuthorizationContext& out);
  static nlohmann::ordered_json Write(const accounts::StoredAuthorizationContext& value);
};
template <>
struct net::HoldsCredentials<accounts::StoredAuthorizationContext> {
  static constexpr bool value = true;
};
