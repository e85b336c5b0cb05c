#pragma once

#include <memory>
#include <span>
#include <string>

#include "accounts/login_contracts.h"
#include "accounts/registration_service.h"
#include "accounts/social/error_table.h"
#include "engine/owner.h"
#include "net/api/user_service_api_base.h"

// What the registration clients of the outside credentials (Facebook, Apple, Google, the
// cross-product account, external tokens) and their strategies share.

namespace accounts {

/// A credential's registration client: registration through the plain HTTP service (the player
/// is not signed in yet), connect and its evaluation through the authorised one, and the
/// service's own table of server codes in front of the common handling.
class CredentialRegistrationApiBase : public net::UserServiceApiBase {
 protected:
  /// How a call that got no answer at all fails: with the HTTP layer's NoResponseException as it
  /// came, or as NoApiResponseException naming the address (credentials masked).
  enum class MissingAnswers { AsTheyCome, AsApiErrors };

  CredentialRegistrationApiBase(std::string baseUrl, net::HttpServicePtr authorizedHttpService,
                                net::HttpServicePtr unauthorizedHttpService,
                                std::shared_ptr<const net::IDtoFormatter> dtoFormatter,
                                std::span<const ErrorCodeEntry> errorCodes,
                                MissingAnswers missingAnswers);

  /// POSTs the JSON body without a session and reads the registration answer.
  engine::Task<RegistrationResponse> PostRegistration(std::string path, std::string json,
                                                      std::string methodName,
                                                      engine::CancellationToken token);
  /// POSTs the JSON body with the player's session; only the status is read.
  engine::Task<> PostConnect(std::string path, std::string json, std::string methodName,
                             engine::CancellationToken token);
  /// GETs the evaluation with the player's session. The credential in the query must already be
  /// escaped as a query value.
  engine::Task<ConnectEvaluationResponse> GetConnectEvaluation(std::string pathAndQuery,
                                                               std::string methodName,
                                                               engine::CancellationToken token);

  /// The type of the table's row whose code equals `errorCode` exactly, else the common one.
  [[noreturn]] void ThrowUserServiceApiException(
      const std::string& methodName, const std::string& errorCode,
      const std::string& errorDescription, const std::string& incidentId,
      const std::shared_ptr<const net::HttpResponse>& response) const override;

 private:
  engine::Task<net::HttpStringResponsePtr> Send(net::HttpRequestPtr request,
                                                net::HttpServicePtr service,
                                                engine::CancellationToken token);

  net::HttpServicePtr _unauthorizedHttpService;
  std::span<const ErrorCodeEntry> _errorCodes;
  MissingAnswers _missingAnswers;
};

/// The authenticator's credential; the empty text when it has none.
std::string CredentialOf(const AuthenticatorPtr& authenticator);
/// What a registration strategy answers: the login token and whether the account is new.
RegistrationResult ResultOf(const RegistrationResponse& response);
ConnectEvaluationResult EvaluationOf(const ConnectEvaluationResponse& response);

/// Registers a credential through its client's `Registration` call, with the application name of
/// the paths read from the configuration on every call.
template <class Service, class Config, auto Registration>
class NamedRegistrationStrategy final : public IRegistrationStrategy, public engine::Owner {
 public:
  NamedRegistrationStrategy(std::shared_ptr<Service> service, std::shared_ptr<const Config> config)
      : _service(std::move(service)), _config(std::move(config)) {}

  engine::Task<RegistrationResult> RegisterAsync(AuthenticatorPtr authenticator,
                                                 engine::CancellationToken token) override {
    const RegistrationResponse response = co_await ((*_service).*Registration)(
        _config->ApplicationName, CredentialOf(authenticator), token);
    co_return ResultOf(response);
  }

 private:
  std::shared_ptr<Service> _service;
  std::shared_ptr<const Config> _config;
};

/// Links a credential to the signed-in account, and asks whether that can be done, through its
/// client's `Connection` and `Evaluation` calls; the application name as for registration.
template <class Service, class Config, auto Connection, auto Evaluation>
class NamedConnectStrategy final : public IConnectStrategy, public engine::Owner {
 public:
  NamedConnectStrategy(std::shared_ptr<Service> service, std::shared_ptr<const Config> config)
      : _service(std::move(service)), _config(std::move(config)) {}

  engine::Task<> ConnectAsync(AuthenticatorPtr authenticator,
                              engine::CancellationToken token) override {
    return ((*_service).*Connection)(_config->ApplicationName, CredentialOf(authenticator), token);
  }
  engine::Task<ConnectEvaluationResult> EvaluateConnectAsync(
      AuthenticatorPtr authenticator, engine::CancellationToken token) override {
    const ConnectEvaluationResponse response = co_await ((*_service).*Evaluation)(
        _config->ApplicationName, CredentialOf(authenticator), token);
    co_return EvaluationOf(response);
  }

 private:
  std::shared_ptr<Service> _service;
  std::shared_ptr<const Config> _config;
};

}  // namespace accounts
