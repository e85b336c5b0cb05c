#include "accounts/social/id_token_registration.h"

#include <array>

#include <boost/describe.hpp>

#include "accounts/registration_service_io.h"
#include "accounts/social/error_table.h"
#include "net/api/user_service_api_base_io.h"
#include "net/http/uri_query_builder.h"

namespace accounts {
namespace {

struct AppleSignInRegistrationRequestBody {
  std::string identityToken;
};
struct GoogleSignInRegistrationRequestBody {
  std::string idToken;
};
struct RegistrationRequestBody {
  std::string accessToken;
};
struct ConnectRequestBody {
  std::string tavroAccessToken;
};
BOOST_DESCRIBE_STRUCT(AppleSignInRegistrationRequestBody, (), (identityToken))
BOOST_DESCRIBE_STRUCT(GoogleSignInRegistrationRequestBody, (), (idToken))
BOOST_DESCRIBE_STRUCT(RegistrationRequestBody, (), (accessToken))
BOOST_DESCRIBE_STRUCT(ConnectRequestBody, (), (tavroAccessToken))

const std::string kApple = "/appleid-user-registration-service/";
const std::string kGoogle = "/google-user-registration-service/";
const std::string kTavro = "/tavro-user-registration-service/";

const std::array<ErrorCodeEntry, 14> kAppleErrorCodes{{
    {"10100", RaiseAs<apple::GenericClientBadRequestException>},
    {"10101", RaiseAs<net::TokenExpiredException>},
    {"10102", RaiseAs<net::UserBlockedException>},
    {"10106", RaiseAs<net::UserDoesNotExistException>},
    {"10107", RaiseAs<net::UserReachedConnectLimitException>},
    {"10108", RaiseAs<apple::LinkingDeletedCredentialException>},
    {"10109", RaiseAs<apple::ConnectToItselfException>},
    {"10110", RaiseAs<apple::MergeDeletedCredentialException>},
    {"10111", RaiseAs<apple::MergeUserIsDisabledException>},
    {"10999", RaiseAs<net::InternalErrorException>},
    {"20100", RaiseAs<apple::TokenMalformedException>},
    {"20101", RaiseAs<net::TokenUntrustedClientException>},
    {"20102", RaiseAs<net::TokenDoesNotContainRequiredClaimsException>},
    {"20103", RaiseAs<net::UnknownApplicationException>},
}};

const std::array<ErrorCodeEntry, 8> kGoogleErrorCodes{{
    {"10100", RaiseAs<net::InvalidRequestParametersException>},
    {"10101", RaiseAs<net::TokenExpiredException>},
    {"10102", RaiseAs<net::UserBlockedException>},
    {"10999", RaiseAs<net::InternalErrorException>},
    {"20100", RaiseAs<net::InvalidTokenException>},
    {"20101", RaiseAs<net::TokenUntrustedClientException>},
    {"20102", RaiseAs<net::TokenDoesNotContainRequiredClaimsException>},
    {"20103", RaiseAs<net::UnknownApplicationException>},
}};

const std::array<ErrorCodeEntry, 7> kTavroErrorCodes{{
    {"10100", RaiseAs<tavro::InvalidClientInputException>},
    {"10101", RaiseAs<net::InvalidTokenException>},
    {"10102", RaiseAs<net::UserBlockedException>},
    {"10106", RaiseAs<net::UserDoesNotExistException>},
    {"10107", RaiseAs<tavro::MergeLimitReachedException>},
    {"10200", RaiseAs<tavro::MultiMergeException>},
    {"10999", RaiseAs<net::InternalErrorException>},
}};

std::string TokenOf(const AuthenticatorPtr& authenticator) {
  return authenticator->Token().value_or("");
}

RegistrationResult ResultOf(const RegistrationResponse& response) {
  return {response.loginToken.value_or(""), response.firstRegistration};
}

}  // namespace

// Apple.

AppleUserRegistrationServiceApi::AppleUserRegistrationServiceApi(
    std::string baseUrl, net::HttpServicePtr authorizedHttpService,
    net::HttpServicePtr unauthorizedHttpService,
    std::shared_ptr<const net::IDtoFormatter> dtoFormatter)
    : UserServiceApiBase(std::move(baseUrl), std::move(authorizedHttpService),
                         std::move(dtoFormatter)),
      _unauthorizedHttpService(std::move(unauthorizedHttpService)) {}

void AppleUserRegistrationServiceApi::ThrowUserServiceApiException(
    const std::string& methodName, const std::string& errorCode,
    const std::string& errorDescription, const std::string& incidentId,
    const std::shared_ptr<const net::HttpResponse>& response) const {
  RaiseFromTable(kAppleErrorCodes, methodName, errorCode, errorDescription, incidentId, response);
  UserServiceApiBase::ThrowUserServiceApiException(methodName, errorCode, errorDescription,
                                                   incidentId, response);
}

engine::Task<RegistrationResponse> AppleUserRegistrationServiceApi::RegisterWithIdTokenAsync(
    std::string applicationName, std::string idToken, engine::CancellationToken token) {
  auto request =
      net::MakeRequest(net::HttpMethod::Post,
                       CompleteUrl(kApple + "registration/" + applicationName + "/identitytoken"));
  request->WithJsonContent(DtoFormatter().Serialize(AppleSignInRegistrationRequestBody{idToken}));
  const auto response = co_await _unauthorizedHttpService->GetStringResponseAsync(request, token);
  co_return ValidateAndParseResponse<RegistrationResponse>(response, "RegisterWithIdTokenAsync");
}

engine::Task<> AppleUserRegistrationServiceApi::ConnectWithIdTokenAsync(
    std::string applicationName, std::string idToken, engine::CancellationToken token) {
  auto request = net::MakeRequest(
      net::HttpMethod::Post, CompleteUrl(kApple + "connect/" + applicationName + "/identitytoken"));
  request->WithJsonContent(DtoFormatter().Serialize(AppleSignInRegistrationRequestBody{idToken}));
  const auto response = co_await HttpService()->GetStringResponseAsync(request, token);
  ValidateResponse(response, "ConnectWithIdTokenAsync");
}

engine::Task<ConnectEvaluationResponse>
AppleUserRegistrationServiceApi::EvaluateConnectWithIdTokenAsync(std::string applicationName,
                                                                 std::string idToken,
                                                                 engine::CancellationToken token) {
  // The token is outside text: escaped, so that it cannot add or change query arguments.
  auto request = net::MakeRequest(
      net::HttpMethod::Get,
      CompleteUrl(kApple + "connect/" + applicationName +
                  "/evaluation/identitytoken?identityToken=" + net::UriEncode(idToken, false)));
  const auto response = co_await HttpService()->GetStringResponseAsync(request, token);
  co_return ValidateAndParseResponse<ConnectEvaluationResponse>(response,
                                                                "EvaluateConnectWithIdTokenAsync");
}

engine::Task<RegistrationResult> AppleSignInRegistrationStrategy::RegisterAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  const RegistrationResponse response = co_await _service->RegisterWithIdTokenAsync(
      _config->ApplicationName, TokenOf(authenticator), token);
  co_return ResultOf(response);
}

engine::Task<> AppleSignInConnectStrategy::ConnectAsync(AuthenticatorPtr authenticator,
                                                        engine::CancellationToken token) {
  return _service->ConnectWithIdTokenAsync(_config->ApplicationName, TokenOf(authenticator), token);
}

engine::Task<ConnectEvaluationResult> AppleSignInConnectStrategy::EvaluateConnectAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  const ConnectEvaluationResponse response = co_await _service->EvaluateConnectWithIdTokenAsync(
      _config->ApplicationName, TokenOf(authenticator), token);
  co_return ConnectEvaluationResult(response.connectAvailable, response.connectType);
}

// Google.

GoogleUserRegistrationServiceApi::GoogleUserRegistrationServiceApi(
    std::string baseUrl, net::HttpServicePtr authorizedHttpService,
    net::HttpServicePtr unauthorizedHttpService,
    std::shared_ptr<const net::IDtoFormatter> dtoFormatter)
    : UserServiceApiBase(std::move(baseUrl), std::move(authorizedHttpService),
                         std::move(dtoFormatter)),
      _unauthorizedHttpService(std::move(unauthorizedHttpService)) {}

void GoogleUserRegistrationServiceApi::ThrowUserServiceApiException(
    const std::string& methodName, const std::string& errorCode,
    const std::string& errorDescription, const std::string& incidentId,
    const std::shared_ptr<const net::HttpResponse>& response) const {
  RaiseFromTable(kGoogleErrorCodes, methodName, errorCode, errorDescription, incidentId, response);
  UserServiceApiBase::ThrowUserServiceApiException(methodName, errorCode, errorDescription,
                                                   incidentId, response);
}

engine::Task<RegistrationResponse> GoogleUserRegistrationServiceApi::RegisterWithIdTokenAsync(
    std::string applicationName, std::string idToken, engine::CancellationToken token) {
  auto request = net::MakeRequest(
      net::HttpMethod::Post, CompleteUrl(kGoogle + "registration/" + applicationName + "/idtoken"));
  request->WithJsonContent(DtoFormatter().Serialize(GoogleSignInRegistrationRequestBody{idToken}));
  const auto response = co_await _unauthorizedHttpService->GetStringResponseAsync(request, token);
  co_return ValidateAndParseResponse<RegistrationResponse>(response, "RegisterWithIdTokenAsync");
}

engine::Task<> GoogleUserRegistrationServiceApi::ConnectWithIdTokenAsync(
    std::string applicationName, std::string idToken, engine::CancellationToken token) {
  auto request = net::MakeRequest(net::HttpMethod::Post,
                                  CompleteUrl(kGoogle + "connect/" + applicationName + "/idtoken"));
  request->WithJsonContent(DtoFormatter().Serialize(GoogleSignInRegistrationRequestBody{idToken}));
  const auto response = co_await HttpService()->GetStringResponseAsync(request, token);
  ValidateResponse(response, "ConnectWithIdTokenAsync");
}

engine::Task<RegistrationResult> GoogleSignInRegistrationStrategy::RegisterAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  const RegistrationResponse response = co_await _service->RegisterWithIdTokenAsync(
      _config->ApplicationName, TokenOf(authenticator), token);
  co_return ResultOf(response);
}

engine::Task<> GoogleSignInConnectStrategy::ConnectAsync(AuthenticatorPtr authenticator,
                                                         engine::CancellationToken token) {
  return _service->ConnectWithIdTokenAsync(_config->ApplicationName, TokenOf(authenticator), token);
}

engine::Task<ConnectEvaluationResult> GoogleSignInConnectStrategy::EvaluateConnectAsync(
    AuthenticatorPtr, engine::CancellationToken) {
  throw NotSupportedError("Evaluate Connect for Google sign-in is not supported.");
}

// TavroConnect.

TavroUserRegistrationServiceApi::TavroUserRegistrationServiceApi(
    std::string baseUrl, net::HttpServicePtr authorizedHttpService,
    net::HttpServicePtr unauthorizedHttpService,
    std::shared_ptr<const net::IDtoFormatter> dtoFormatter)
    : UserServiceApiBase(std::move(baseUrl), std::move(authorizedHttpService),
                         std::move(dtoFormatter)),
      _unauthorizedHttpService(std::move(unauthorizedHttpService)) {}

void TavroUserRegistrationServiceApi::ThrowUserServiceApiException(
    const std::string& methodName, const std::string& errorCode,
    const std::string& errorDescription, const std::string& incidentId,
    const std::shared_ptr<const net::HttpResponse>& response) const {
  RaiseFromTable(kTavroErrorCodes, methodName, errorCode, errorDescription, incidentId, response);
  UserServiceApiBase::ThrowUserServiceApiException(methodName, errorCode, errorDescription,
                                                   incidentId, response);
}

engine::Task<net::HttpStringResponsePtr> TavroUserRegistrationServiceApi::Send(
    net::HttpRequestPtr request, net::HttpServicePtr service, engine::CancellationToken token) {
  return net::WrapWithApiExceptionsAsync(*this, service->GetStringResponseAsync(request, token),
                                         request->Url());
}

engine::Task<RegistrationResponse> TavroUserRegistrationServiceApi::RegisterAsync(
    std::string accessToken, engine::CancellationToken token) {
  auto request = net::MakeRequest(net::HttpMethod::Post, CompleteUrl(kTavro + "registration"));
  request->WithJsonContent(DtoFormatter().Serialize(RegistrationRequestBody{accessToken}));
  const auto response = co_await Send(request, _unauthorizedHttpService, token);
  co_return ValidateAndParseResponse<RegistrationResponse>(response, "TavroConnect RegisterAsync");
}

engine::Task<> TavroUserRegistrationServiceApi::ConnectAsync(std::string accessToken,
                                                             engine::CancellationToken token) {
  auto request = net::MakeRequest(net::HttpMethod::Post, CompleteUrl(kTavro + "v2/connect"));
  request->WithJsonContent(DtoFormatter().Serialize(ConnectRequestBody{accessToken}));
  const auto response = co_await Send(request, HttpService(), token);
  ValidateResponse(response, "TavroConnect ConnectAsync");
}

engine::Task<ConnectEvaluationResponse> TavroUserRegistrationServiceApi::EvaluateConnectAsync(
    std::string accessToken, engine::CancellationToken token) {
  // The token is outside text: escaped, so that it cannot add or change query arguments.
  auto request = net::MakeRequest(net::HttpMethod::Get,
                                  CompleteUrl(kTavro + "v2/connect/evaluation?tavroAccessToken=" +
                                              net::UriEncode(accessToken, false)));
  const auto response = co_await Send(request, HttpService(), token);
  co_return ValidateAndParseResponse<ConnectEvaluationResponse>(
      response, "TavroConnect EvaluateConnectAsync");
}

engine::Task<RegistrationResult> TavroConnectRegistrationStrategy::RegisterAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  const RegistrationResponse response =
      co_await httpClient->RegisterAsync(TokenOf(authenticator), token);
  co_return ResultOf(response);
}

engine::Task<> TavroConnectConnectStrategy::ConnectAsync(AuthenticatorPtr authenticator,
                                                         engine::CancellationToken token) {
  return registrationService->ConnectAsync(TokenOf(authenticator), token);
}

engine::Task<ConnectEvaluationResult> TavroConnectConnectStrategy::EvaluateConnectAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  const ConnectEvaluationResponse response =
      co_await registrationService->EvaluateConnectAsync(TokenOf(authenticator), token);
  co_return ConnectEvaluationResult(response.connectAvailable, response.connectType);
}

}  // namespace accounts
