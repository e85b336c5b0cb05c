#include "accounts/social/facebook_registration.h"

#include <array>

#include <boost/describe.hpp>

#include "net/api/dto_formatter_io.h"
#include "net/http/uri_query_builder.h"

namespace accounts {
namespace {

// Every body holds the credential under the form's one member.
struct AccessTokenRegistrationRequestBody {
  std::string facebookAccessToken;
};
struct SignedRequestRegistrationRequestBody {
  std::string facebookSignedRequest;
};
struct LimitedLoginRegistrationRequestBody {
  std::string facebookOpenIdToken;
};
BOOST_DESCRIBE_STRUCT(AccessTokenRegistrationRequestBody, (), (facebookAccessToken))
BOOST_DESCRIBE_STRUCT(SignedRequestRegistrationRequestBody, (), (facebookSignedRequest))
BOOST_DESCRIBE_STRUCT(LimitedLoginRegistrationRequestBody, (), (facebookOpenIdToken))

const std::string kRegistration = "/facebook-user-registration-service/registration/";
const std::string kConnect = "/facebook-user-registration-service/v2/connect/";

/// The path's last segment and the member or query key of a form.
struct FormNames {
  const char* Segment;
  const char* Key;
};
FormNames NamesOf(FacebookCredentialForm form) {
  switch (form) {
    case FacebookCredentialForm::AccessToken:
      return {"accesstoken", "facebookAccessToken"};
    case FacebookCredentialForm::SignedRequest:
      return {"signedrequest", "facebookSignedRequest"};
    case FacebookCredentialForm::LimitedLogin:
      return {"openid", "facebookOpenIdToken"};
  }
  return {"accesstoken", "facebookAccessToken"};
}

std::string BodyOf(const net::IDtoFormatter& formatter, FacebookCredentialForm form,
                   std::string credential) {
  switch (form) {
    case FacebookCredentialForm::AccessToken:
      return formatter.Serialize(AccessTokenRegistrationRequestBody{std::move(credential)});
    case FacebookCredentialForm::SignedRequest:
      return formatter.Serialize(SignedRequestRegistrationRequestBody{std::move(credential)});
    case FacebookCredentialForm::LimitedLogin:
      return formatter.Serialize(LimitedLoginRegistrationRequestBody{std::move(credential)});
  }
  return {};
}

using namespace facebook;
const std::array<ErrorCodeEntry, 13> kErrorCodes{{
    {"10100", RaiseAs<FailedToParseTokenException>},
    {"10101", RaiseAs<net::TokenExpiredException>},
    {"10102", RaiseAs<net::UserBlockedException>},
    {"10103", RaiseAs<FacebookApiErrorException>},
    {"10104", RaiseAs<ConnectedWithDifferentFacebookAccountException>},
    {"10105", RaiseAs<UserDataInconsistencyException>},
    {"10106", RaiseAs<net::UserDoesNotExistException>},
    {"10107", RaiseAs<net::UserReachedConnectLimitException>},
    {"10108", RaiseAs<net::InvalidTokenException>},
    {"20100", RaiseAs<RetryableFacebookErrorException>},
    {"20101", RaiseAs<FacebookInvalidAuthenticationException>},
    {"20102", RaiseAs<MissingFacebookPermissionException>},
    {"20103", RaiseAs<CredentialAlreadyLinkedException>},
}};

}  // namespace

FacebookUserRegistrationServiceApi::FacebookUserRegistrationServiceApi(
    std::string baseUrl, net::HttpServicePtr authorizedHttpService,
    net::HttpServicePtr unauthorizedHttpService,
    std::shared_ptr<const net::IDtoFormatter> dtoFormatter)
    : CredentialRegistrationApiBase(std::move(baseUrl), std::move(authorizedHttpService),
                                    std::move(unauthorizedHttpService), std::move(dtoFormatter),
                                    kErrorCodes, MissingAnswers::AsApiErrors) {}

engine::Task<RegistrationResponse> FacebookUserRegistrationServiceApi::Register(
    FacebookCredentialForm form, std::string applicationName, std::string credential,
    std::string methodName, engine::CancellationToken token) {
  return PostRegistration(kRegistration + applicationName + "/" + NamesOf(form).Segment,
                          BodyOf(DtoFormatter(), form, std::move(credential)), methodName, token);
}

engine::Task<> FacebookUserRegistrationServiceApi::Connect(FacebookCredentialForm form,
                                                           std::string applicationName,
                                                           std::string credential,
                                                           std::string methodName,
                                                           engine::CancellationToken token) {
  return PostConnect(kConnect + applicationName + "/" + NamesOf(form).Segment,
                     BodyOf(DtoFormatter(), form, std::move(credential)), methodName, token);
}

engine::Task<ConnectEvaluationResponse> FacebookUserRegistrationServiceApi::Evaluate(
    FacebookCredentialForm form, std::string applicationName, std::string credential,
    std::string methodName, engine::CancellationToken token) {
  // The credential is outside text: escaped, so that it cannot add or change query arguments.
  const FormNames names = NamesOf(form);
  return GetConnectEvaluation(kConnect + applicationName + "/evaluation/" + names.Segment + "?" +
                                  names.Key + "=" + net::UriEncode(credential, false),
                              methodName, token);
}

engine::Task<RegistrationResponse> FacebookUserRegistrationServiceApi::RegisterWithAccessTokenAsync(
    std::string applicationName, std::string credential, engine::CancellationToken token) {
  return Register(FacebookCredentialForm::AccessToken, std::move(applicationName),
                  std::move(credential), "Facebook RegisterWithAccessTokenAsync", token);
}
engine::Task<RegistrationResponse>
FacebookUserRegistrationServiceApi::RegisterWithSignedRequestAsync(
    std::string applicationName, std::string credential, engine::CancellationToken token) {
  return Register(FacebookCredentialForm::SignedRequest, std::move(applicationName),
                  std::move(credential), "Facebook RegisterWithSignedRequestAsync", token);
}
engine::Task<RegistrationResponse>
FacebookUserRegistrationServiceApi::RegisterWithLimitedLoginTokenAsync(
    std::string applicationName, std::string credential, engine::CancellationToken token) {
  return Register(FacebookCredentialForm::LimitedLogin, std::move(applicationName),
                  std::move(credential), "Facebook RegisterWithLimitedLoginTokenAsync", token);
}
engine::Task<> FacebookUserRegistrationServiceApi::ConnectWithAccessTokenAsync(
    std::string applicationName, std::string credential, engine::CancellationToken token) {
  return Connect(FacebookCredentialForm::AccessToken, std::move(applicationName),
                 std::move(credential), "Facebook ConnectWithAccessTokenAsync", token);
}
engine::Task<> FacebookUserRegistrationServiceApi::ConnectWithSignedRequestAsync(
    std::string applicationName, std::string credential, engine::CancellationToken token) {
  return Connect(FacebookCredentialForm::SignedRequest, std::move(applicationName),
                 std::move(credential), "Facebook ConnectWithSignedRequestAsync", token);
}
engine::Task<> FacebookUserRegistrationServiceApi::ConnectWithLimitedLoginTokenAsync(
    std::string applicationName, std::string credential, engine::CancellationToken token) {
  return Connect(FacebookCredentialForm::LimitedLogin, std::move(applicationName),
                 std::move(credential), "Facebook ConnectWithLimitedLoginTokenAsync", token);
}
engine::Task<ConnectEvaluationResponse>
FacebookUserRegistrationServiceApi::EvaluateConnectWithAccessTokenAsync(
    std::string applicationName, std::string credential, engine::CancellationToken token) {
  return Evaluate(FacebookCredentialForm::AccessToken, std::move(applicationName),
                  std::move(credential), "Facebook EvaluateConnectWithAccessTokenAsync", token);
}
engine::Task<ConnectEvaluationResponse>
FacebookUserRegistrationServiceApi::EvaluateConnectWithSignedRequestAsync(
    std::string applicationName, std::string credential, engine::CancellationToken token) {
  return Evaluate(FacebookCredentialForm::SignedRequest, std::move(applicationName),
                  std::move(credential), "Facebook EvaluateConnectWithSignedRequestAsync", token);
}
engine::Task<ConnectEvaluationResponse>
FacebookUserRegistrationServiceApi::EvaluateConnectWithLimitedLoginTokenAsync(
    std::string applicationName, std::string credential, engine::CancellationToken token) {
  return Evaluate(FacebookCredentialForm::LimitedLogin, std::move(applicationName),
                  std::move(credential), "Facebook EvaluateConnectWithLimitedLoginTokenAsync",
                  token);
}

FacebookAccessTokenRegistrationStrategyExecutionPolicyDecorator::
    FacebookAccessTokenRegistrationStrategyExecutionPolicyDecorator(
        std::shared_ptr<IRegistrationStrategy> decorated,
        std::shared_ptr<const net::IRetryPolicy> policy)
    : _decorated(std::move(decorated)),
      _retrier(
          std::make_shared<net::Retrier>(std::move(policy), [](const std::exception_ptr& error) {
            try {
              std::rethrow_exception(error);
            } catch (const FacebookApiErrorException&) {
              return true;
            } catch (const RetryableFacebookErrorException&) {
              return true;
            } catch (...) {
              return false;
            }
          })) {}

engine::Task<RegistrationResult>
FacebookAccessTokenRegistrationStrategyExecutionPolicyDecorator::RegisterAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  std::shared_ptr<IRegistrationStrategy> decorated = _decorated;
  co_return co_await _retrier->ExecuteAsync<RegistrationResult>(
      [decorated, authenticator, token] { return decorated->RegisterAsync(authenticator, token); },
      token);
}

}  // namespace accounts
