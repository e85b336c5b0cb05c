#include "accounts/social/external_registration.h"

#include <boost/describe.hpp>

#include "accounts/registration_service_io.h"
#include "net/api/user_service_api_base_io.h"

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
    : UserServiceApiBase(std::move(baseUrl), std::move(authorizedHttpService),
                         std::move(dtoFormatter)),
      _unauthorizedHttpService(std::move(unauthorizedHttpService)) {}

engine::Task<RegistrationResponse>
ExternalUserRegistrationApiService::RegisterWithExternalTokenAsync(
    std::string externalToken, engine::CancellationToken token) {
  auto request = net::MakeRequest(net::HttpMethod::Post,
                                  CompleteUrl(kService + "registration/external-token"));
  request->WithJsonContent(DtoFormatter().Serialize(ExternalTokenBody{externalToken}));
  const auto response = co_await _unauthorizedHttpService->GetStringResponseAsync(request, token);
  co_return ValidateAndParseResponse<RegistrationResponse>(response,
                                                           "RegisterWithExternalTokenAsync");
}

engine::Task<> ExternalUserRegistrationApiService::ConnectAsync(std::string externalId,
                                                                engine::CancellationToken token) {
  auto request = net::MakeRequest(net::HttpMethod::Post, CompleteUrl(kService + "connect"));
  request->WithJsonContent(DtoFormatter().Serialize(ExternalIdBody{externalId}));
  const auto response = co_await HttpService()->GetStringResponseAsync(request, token);
  ValidateResponse(response, "ConnectAsync");
}

engine::Task<RegistrationResult> ExternalRegistrationStrategy::RegisterAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  const RegistrationResponse response =
      co_await _service->RegisterWithExternalTokenAsync(authenticator->Token().value_or(""), token);
  _installationTokens->StoreInstallationToken(response.installationToken);
  co_return RegistrationResult{response.loginToken.value_or(""), false};
}

engine::Task<> ExternalConnectStrategy::ConnectAsync(AuthenticatorPtr authenticator,
                                                     engine::CancellationToken token) {
  return _service->ConnectAsync(authenticator->Token().value_or(""), token);
}

engine::Task<ConnectEvaluationResult> ExternalConnectStrategy::EvaluateConnectAsync(
    AuthenticatorPtr, engine::CancellationToken) {
  throw NotSupportedError("Evaluate Connect for External user is not supported.");
}

}  // namespace accounts
