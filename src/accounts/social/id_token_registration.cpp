#include "accounts/social/id_token_registration.h"

#include <array>

#include <boost/describe.hpp>

#include "net/api/dto_formatter_io.h"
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

}  // namespace

// Apple.

AppleUserRegistrationServiceApi::AppleUserRegistrationServiceApi(
    std::string baseUrl, net::HttpServicePtr authorizedHttpService,
    net::HttpServicePtr unauthorizedHttpService,
    std::shared_ptr<const net::IDtoFormatter> dtoFormatter)
    : CredentialRegistrationApiBase(std::move(baseUrl), std::move(authorizedHttpService),
                                    std::move(unauthorizedHttpService), std::move(dtoFormatter),
                                    kAppleErrorCodes, MissingAnswers::AsTheyCome) {}

engine::Task<RegistrationResponse> AppleUserRegistrationServiceApi::RegisterWithIdTokenAsync(
    std::string applicationName, std::string idToken, engine::CancellationToken token) {
  return PostRegistration(kApple + "registration/" + applicationName + "/identitytoken",
                          DtoFormatter().Serialize(AppleSignInRegistrationRequestBody{idToken}),
                          "RegisterWithIdTokenAsync", token);
}

engine::Task<> AppleUserRegistrationServiceApi::ConnectWithIdTokenAsync(
    std::string applicationName, std::string idToken, engine::CancellationToken token) {
  return PostConnect(kApple + "connect/" + applicationName + "/identitytoken",
                     DtoFormatter().Serialize(AppleSignInRegistrationRequestBody{idToken}),
                     "ConnectWithIdTokenAsync", token);
}

engine::Task<ConnectEvaluationResponse>
AppleUserRegistrationServiceApi::EvaluateConnectWithIdTokenAsync(std::string applicationName,
                                                                 std::string idToken,
                                                                 engine::CancellationToken token) {
  // The token is outside text: escaped, so that it cannot add or change query arguments.
  return GetConnectEvaluation(
      kApple + "connect/" + applicationName +
          "/evaluation/identitytoken?identityToken=" + net::UriEncode(idToken, false),
      "EvaluateConnectWithIdTokenAsync", token);
}

// Google.

GoogleUserRegistrationServiceApi::GoogleUserRegistrationServiceApi(
    std::string baseUrl, net::HttpServicePtr authorizedHttpService,
    net::HttpServicePtr unauthorizedHttpService,
    std::shared_ptr<const net::IDtoFormatter> dtoFormatter)
    : CredentialRegistrationApiBase(std::move(baseUrl), std::move(authorizedHttpService),
                                    std::move(unauthorizedHttpService), std::move(dtoFormatter),
                                    kGoogleErrorCodes, MissingAnswers::AsTheyCome) {}

engine::Task<RegistrationResponse> GoogleUserRegistrationServiceApi::RegisterWithIdTokenAsync(
    std::string applicationName, std::string idToken, engine::CancellationToken token) {
  return PostRegistration(kGoogle + "registration/" + applicationName + "/idtoken",
                          DtoFormatter().Serialize(GoogleSignInRegistrationRequestBody{idToken}),
                          "RegisterWithIdTokenAsync", token);
}

engine::Task<> GoogleUserRegistrationServiceApi::ConnectWithIdTokenAsync(
    std::string applicationName, std::string idToken, engine::CancellationToken token) {
  return PostConnect(kGoogle + "connect/" + applicationName + "/idtoken",
                     DtoFormatter().Serialize(GoogleSignInRegistrationRequestBody{idToken}),
                     "ConnectWithIdTokenAsync", token);
}

engine::Task<> GoogleSignInConnectStrategy::ConnectAsync(AuthenticatorPtr authenticator,
                                                         engine::CancellationToken token) {
  return _service->ConnectWithIdTokenAsync(_config->ApplicationName, CredentialOf(authenticator),
                                           token);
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
    : CredentialRegistrationApiBase(std::move(baseUrl), std::move(authorizedHttpService),
                                    std::move(unauthorizedHttpService), std::move(dtoFormatter),
                                    kTavroErrorCodes, MissingAnswers::AsApiErrors) {}

engine::Task<RegistrationResponse> TavroUserRegistrationServiceApi::RegisterAsync(
    std::string accessToken, engine::CancellationToken token) {
  return PostRegistration(kTavro + "registration",
                          DtoFormatter().Serialize(RegistrationRequestBody{accessToken}),
                          "TavroConnect RegisterAsync", token);
}

engine::Task<> TavroUserRegistrationServiceApi::ConnectAsync(std::string accessToken,
                                                             engine::CancellationToken token) {
  return PostConnect(kTavro + "v2/connect",
                     DtoFormatter().Serialize(ConnectRequestBody{accessToken}),
                     "TavroConnect ConnectAsync", token);
}

engine::Task<ConnectEvaluationResponse> TavroUserRegistrationServiceApi::EvaluateConnectAsync(
    std::string accessToken, engine::CancellationToken token) {
  // The token is outside text: escaped, so that it cannot add or change query arguments.
  return GetConnectEvaluation(
      kTavro + "v2/connect/evaluation?tavroAccessToken=" + net::UriEncode(accessToken, false),
      "TavroConnect EvaluateConnectAsync", token);
}

engine::Task<RegistrationResult> TavroConnectRegistrationStrategy::RegisterAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  const RegistrationResponse response =
      co_await httpClient->RegisterAsync(CredentialOf(authenticator), token);
  co_return ResultOf(response);
}

engine::Task<> TavroConnectConnectStrategy::ConnectAsync(AuthenticatorPtr authenticator,
                                                         engine::CancellationToken token) {
  return registrationService->ConnectAsync(CredentialOf(authenticator), token);
}

engine::Task<ConnectEvaluationResult> TavroConnectConnectStrategy::EvaluateConnectAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  const ConnectEvaluationResponse response =
      co_await registrationService->EvaluateConnectAsync(CredentialOf(authenticator), token);
  co_return EvaluationOf(response);
}

}  // namespace accounts
