#include "accounts/authorization_context.h"

#include <nlohmann/json.hpp>

#include "net/http/http_errors.h"
#include "net/support/storage_io.h"

namespace accounts {

AuthorizationContextProvider::AuthorizationContextProvider(
    std::shared_ptr<net::IPersistentStorage> storage,
    std::shared_ptr<const UserServiceConfig> config, std::shared_ptr<net::ILogger> logger)
    : _storage(std::move(storage)), _config(std::move(config)), _logger(std::move(logger)) {}

std::shared_ptr<AuthorizationContext> AuthorizationContextProvider::Load() {
  const std::string& key = _config->AuthorizationContextStorageKey;
  std::optional<StoredAuthorizationContext> stored;
  try {
    _storage->RestoreData(key, stored);
  } catch (const std::exception& error) {
    // The message never quotes the document: the formatter masks account records.
    _logger->Log(net::LogLevel::Warn,
                 "IPersistentStorage.RestoreData() failed trying to restore data from file '" +
                     key + "'. Error: " + error.what());
    stored.reset();
  }
  auto context = std::make_shared<AuthorizationContext>();
  if (stored) {
    *context = stored->Context;
    // Every run renews its session before its first authorised call.
    context->sessionToken.reset();
  }
  return context;
}

std::shared_ptr<IAuthorizationContext> AuthorizationContextProvider::GetAuthorizationContext() {
  if (!_context) _context = Load();
  return _context;
}

void AuthorizationContextProvider::SetAuthorizationContext(
    std::shared_ptr<IAuthorizationContext> context) {
  auto concrete = std::dynamic_pointer_cast<AuthorizationContext>(context);
  if (!concrete) throw std::bad_cast();
  _context = concrete;
  const std::string& key = _config->AuthorizationContextStorageKey;
  try {
    _storage->StoreData(key, StoredAuthorizationContext{.Context = *concrete});
  } catch (const std::exception& error) {
    _logger->Log(net::LogLevel::Warn,
                 "IPersistentStorage.StoreData() failed trying to store data in file '" + key +
                     "'. Error: " + error.what());
  }
}

bool AuthorizationContextProvider::IsLoggedIn(bool validate) const {
  if (!_context || !_context->sessionToken) return false;
  const Token& session = *_context->sessionToken;
  if (!session.Value() || session.Value()->empty()) return false;
  return !validate || session.IsValid();
}

bool AuthorizationContextProvider::IsLoggedIn(const IAuthenticator& authenticator,
                                              bool validate) const {
  return IsLoggedIn(validate) && _context->authenticatorHash == authenticator.GetPersistentHash();
}

std::shared_ptr<IAuthorizationContext> AuthorizationContextProvider::CreateContext(
    std::int32_t authenticatorHash, std::optional<std::string> clientType, Token sessionToken,
    Token refreshToken) {
  auto context = std::make_shared<AuthorizationContext>();
  context->authenticatorHash = authenticatorHash;
  context->clientType = std::move(clientType);
  context->sessionToken = std::move(sessionToken);
  context->refreshToken = std::move(refreshToken);
  SetAuthorizationContext(context);
  return context;
}

void AuthorizationContextProvider::ResetSessionToken() {
  if (!_context) throw net::InvalidOperationError("No authorization context has been read.");
  // On the held context itself: whoever holds it no longer sees a session.
  _context->sessionToken.reset();
}

void AuthorizationContextProvider::RemoveContext() {
  _context.reset();
  const std::string& key = _config->AuthorizationContextStorageKey;
  try {
    _storage->RemoveData(key);
  } catch (const std::exception& error) {
    _logger->Log(net::LogLevel::Warn,
                 "IPersistentStorage.RemoveData() failed trying to remove data in file '" + key +
                     "'. Error: " + error.what());
  }
}

}  // namespace accounts

namespace {
using OJson = nlohmann::ordered_json;

const OJson* Member(const OJson& json, const char* name) {
  const auto found = json.find(name);
  return found == json.end() ? nullptr : &*found;
}

std::optional<std::string> OptionalText(const OJson& json, const char* name) {
  const OJson* member = Member(json, name);
  if (!member || member->is_null()) return std::nullopt;
  if (!member->is_string())
    throw engine::json::JsonError(std::string(name) + ": expected a string");
  return member->get<std::string>();
}

std::optional<accounts::Token> ReadToken(const OJson& json, const char* name, bool obsolete) {
  const OJson* member = Member(json, name);
  if (!member || member->is_null()) return std::nullopt;
  if (obsolete) {
    if (!member->is_string())
      throw engine::json::JsonError(std::string(name) + ": expected a string");
    return accounts::Token(member->get<std::string>(), accounts::MaxUtcTime());
  }
  accounts::Token token(std::nullopt, {});
  engine::json::Converter<accounts::Token>::Read(*member, token);
  return token;
}

accounts::AuthorizationContext ReadContext(const OJson& json, bool obsolete) {
  if (!json.is_object()) throw engine::json::JsonError("expected an object");
  accounts::AuthorizationContext context;
  if (const OJson* hash = Member(json, "AuthenticatorHash"); hash && !hash->is_null()) {
    if (!hash->is_number_integer())
      throw engine::json::JsonError("AuthenticatorHash: expected an integer");
    context.authenticatorHash = hash->get<std::int32_t>();
  }
  context.clientType = OptionalText(json, "ClientType");
  context.sessionToken = ReadToken(json, "SessionToken", obsolete);
  context.refreshToken = ReadToken(json, "RefreshToken", obsolete);
  return context;
}

OJson WriteToken(const std::optional<accounts::Token>& token) {
  return token ? engine::json::Converter<accounts::Token>::Write(*token) : OJson(nullptr);
}
}  // namespace

void engine::json::Converter<accounts::Token>::Read(const OJson& json, accounts::Token& out) {
  // A plain text is no token: that is what tells the older stored form.
  if (!json.is_object()) throw engine::json::JsonError("expected a token object");
  std::optional<std::string> value = OptionalText(json, "Value");
  const std::optional<std::string> expiry = OptionalText(json, "ExpirationTimeUtc");
  accounts::UtcTime time{};
  if (expiry) {
    try {
      time = accounts::ParseUtcTime(*expiry);
    } catch (const std::invalid_argument&) {
      throw engine::json::JsonError("ExpirationTimeUtc: expected a date");
    }
  }
  out = accounts::Token(std::move(value), time);
}

OJson engine::json::Converter<accounts::Token>::Write(const accounts::Token& value) {
  return OJson{{"Value", value.Value() ? OJson(*value.Value()) : OJson(nullptr)},
               {"ExpirationTimeUtc", accounts::FormatUtcTime(value.ExpirationTimeUtc())},
               {"IsValid", value.IsValid()}};
}

void engine::json::Converter<accounts::StoredAuthorizationContext>::Read(
    const OJson& json, accounts::StoredAuthorizationContext& out) {
  try {
    out.Context = ReadContext(json, false);
    out.Migrated = false;
  } catch (const engine::json::JsonError&) {
    // The older form, whose tokens are plain texts; kept as it is until the next store.
    out.Context = ReadContext(json, true);
    out.Migrated = true;
  }
}

OJson engine::json::Converter<accounts::StoredAuthorizationContext>::Write(
    const accounts::StoredAuthorizationContext& value) {
  const accounts::AuthorizationContext& context = value.Context;
  return OJson{{"AuthenticatorHash", context.authenticatorHash},
               {"ClientType", context.clientType ? OJson(*context.clientType) : OJson(nullptr)},
               {"SessionToken", WriteToken(context.sessionToken)},
               {"RefreshToken", WriteToken(context.refreshToken)}};
}
