#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace accounts {

/// A credential that can be registered and logged in with. Its text form (ToString) is the
/// kind's full name, never the token.
class IAuthenticator {
 public:
  virtual ~IAuthenticator() = default;
  virtual const std::optional<std::string>& Token() const = 0;
  virtual const std::optional<std::string>& ClientType() const = 0;
  /// Stable across runs and installations: kind, client type and token.
  virtual std::int32_t GetPersistentHash() const = 0;
  /// The kind's class name without namespace ("FacebookAccessToken").
  virtual const char* KindName() const = 0;
  /// The kind's full name ("accounts::FacebookAccessToken").
  std::string ToString() const { return std::string("accounts::") + KindName(); }
};

class Authenticator : public IAuthenticator {
 public:
  Authenticator(std::optional<std::string> clientType, std::optional<std::string> token)
      : _clientType(std::move(clientType)), _token(std::move(token)) {}
  const std::optional<std::string>& Token() const override { return _token; }
  const std::optional<std::string>& ClientType() const override { return _clientType; }
  std::int32_t GetPersistentHash() const override;

 private:
  std::optional<std::string> _clientType;
  std::optional<std::string> _token;
};

// Kinds without a secret of their own: the device and the installation identify the player.
#define TW_DEVICE_AUTHENTICATOR(Name)                           \
  class Name final : public Authenticator {                     \
   public:                                                      \
    explicit Name(std::optional<std::string> clientType)        \
        : Authenticator(std::move(clientType), std::nullopt) {} \
    const char* KindName() const override { return #Name; }     \
  };
// Kinds that carry a token from outside.
#define TW_TOKEN_AUTHENTICATOR(Name)                                              \
  class Name final : public Authenticator {                                       \
   public:                                                                        \
    Name(std::optional<std::string> clientType, std::optional<std::string> token) \
        : Authenticator(std::move(clientType), std::move(token)) {}               \
    const char* KindName() const override { return #Name; }                       \
  };

TW_DEVICE_AUTHENTICATOR(InstallationToken)
TW_DEVICE_AUTHENTICATOR(InstallationTokenOrDeviceId)
TW_DEVICE_AUTHENTICATOR(StandaloneUserAuthenticator)
TW_TOKEN_AUTHENTICATOR(FacebookAccessToken)
TW_TOKEN_AUTHENTICATOR(FacebookLimitedLoginToken)
TW_TOKEN_AUTHENTICATOR(FacebookSignedRequest)
TW_TOKEN_AUTHENTICATOR(AppleIdToken)
TW_TOKEN_AUTHENTICATOR(GoogleIdToken)
TW_TOKEN_AUTHENTICATOR(TavroConnectAccessToken)
TW_TOKEN_AUTHENTICATOR(ExternalToken)
#undef TW_DEVICE_AUTHENTICATOR
#undef TW_TOKEN_AUTHENTICATOR

/// Times of tokens, in milliseconds: the far "never" date fits.
using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;
/// The largest representable time, 9999-12-31T23:59:59.999Z: a token that never expires.
UtcTime MaxUtcTime();
UtcTime UtcNow();

/// A token of the login service with its expiry.
class Token {
 public:
  Token(std::optional<std::string> value, UtcTime expirationTimeUtc)
      : _value(std::move(value)), _expirationTimeUtc(expirationTimeUtc) {}
  const std::optional<std::string>& Value() const { return _value; }
  UtcTime ExpirationTimeUtc() const { return _expirationTimeUtc; }
  /// Expires strictly after now; the largest time never passes.
  bool IsValid() const { return _expirationTimeUtc > UtcNow(); }

 private:
  std::optional<std::string> _value;
  UtcTime _expirationTimeUtc;
};

/// "2024-03-01T14:05:09.123Z"
std::string FormatUtcTime(UtcTime time);
/// Reads ISO 8601 (fraction and "Z" or an offset optional); throws std::invalid_argument.
UtcTime ParseUtcTime(const std::string& text);

}  // namespace accounts
