#include "accounts/social/external_registration.h"

#include <boost/describe.hpp>

#include "net/api/dto_formatter_io.h"

namespace accounts {
namespace {
struct ExternalTokenBody {
  std::string externalToken;
};
struct ExternalIdBody {
  std::string externalId;
};
BOOST_DESCRIBE_STRUCT(ExternalTokenBody, (), (externalToken))
BOOST_DESCRIBE_STRUCT(ExternalIdBody, (), (externalId))

const std::string kService =
    std::string("/") + ExternalUserRegistrationApiService::ServiceName + "/public/";
}  // namespace

ExternalUserRegistrationApiService::ExternalUserRegistrationApiService(
    std::string baseUrl, net::HttpServicePtr authorizedHttpService,
    net::HttpServicePtr unauthorizedHttpService,
    std::shared_ptr<const net::IDtoFormatter> dtoFormatter)
    : CredentialRegistrationApiBase(std::move(baseUrl), std::move(authorizedHttpService),
                                    std::move(unauthorizedHttpService), std::move(dtoFormatter), {},
                                    MissingAnswers::AsTheyCome) {}

engine::Task<RegistrationResponse>
ExternalUserRegistrationApiService::RegisterWithExternalTokenAsync(
    std::string externalToken, engine::CancellationToken token) {
  return PostRegistration(kService + "registration/external-token",
                          DtoFormatter().Serialize(ExternalTokenBody{externalToken}),
                          "RegisterWithExternalTokenAsync", token);
}

engine::Task<> ExternalUserRegistrationApiService::ConnectAsync(std::string externalId,
                                                                engine::CancellationToken token) {
  return PostConnect(kService + "connect", DtoFormatter().Serialize(ExternalIdBody{externalId}),
                     "ConnectAsync", token);
}

engine::Task<RegistrationResult> ExternalRegistrationStrategy::RegisterAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  const RegistrationResponse response =
      co_await _service->RegisterWithExternalTokenAsync(CredentialOf(authenticator), token);
  _installationTokens->StoreInstallationToken(response.installationToken);
  co_return RegistrationResult{response.loginToken.value_or(""), false};
}

engine::Task<> ExternalConnectStrategy::ConnectAsync(AuthenticatorPtr authenticator,
                                                     engine::CancellationToken token) {
  return _service->ConnectAsync(CredentialOf(authenticator), token);
}

engine::Task<ConnectEvaluationResult> ExternalConnectStrategy::EvaluateConnectAsync(
    AuthenticatorPtr, engine::CancellationToken) {
  throw NotSupportedError("Evaluate Connect for External user is not supported.");
}

}  // namespace accounts
