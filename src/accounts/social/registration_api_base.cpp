/*
 * Runs the HTTP exchanges that the credential clients have in common. A client supplies path, body
 * and method name; the request is built here, goes through Send, which settles how a missing
 * answer fails, and the response is then checked and, where needed, parsed. Server error codes are
 * looked up in the client's own table before the common handling. The free functions at the end
 * convert between authenticators, responses and the results that strategies return.
 */
#include "accounts/social/registration_api_base.h"

#include "accounts/registration_service_io.h"
#include "net/api/user_service_api_base_io.h"

namespace accounts {

// The authorised service goes to the base class and comes back through HttpService(); the plain
// one is kept here. The error table is a span and not a copy, so the rows must outlive the client.
CredentialRegistrationApiBase::CredentialRegistrationApiBase(
    std::string baseUrl, net::HttpServicePtr authorizedHttpService,
    net::HttpServicePtr unauthorizedHttpService,
    std::shared_ptr<const net::IDtoFormatter> dtoFormatter,
    std::span<const ErrorCodeEntry> errorCodes, MissingAnswers missingAnswers)
    : UserServiceApiBase(std::move(baseUrl), std::move(authorizedHttpService),
                         std::move(dtoFormatter)),
      _unauthorizedHttpService(std::move(unauthorizedHttpService)),
      _errorCodes(errorCodes),
      _missingAnswers(missingAnswers) {}

void CredentialRegistrationApiBase::ThrowUserServiceApiException(
    const std::string& methodName, const std::string& errorCode,
    const std::string& errorDescription, const std::string& incidentId,
    const std::shared_ptr<const net::HttpResponse>& response) const {
  // Returns when no row matches, and the base class then raises the common exception. This
  // function is declared noreturn, so that last call must not come back.
  RaiseFromTable(_errorCodes, methodName, errorCode, errorDescription, incidentId, response);
  UserServiceApiBase::ThrowUserServiceApiException(methodName, errorCode, errorDescription,
                                                   incidentId, response);
}

engine::Task<net::HttpStringResponsePtr> CredentialRegistrationApiBase::Send(
    net::HttpRequestPtr request, net::HttpServicePtr service, engine::CancellationToken token) {
  if (_missingAnswers == MissingAnswers::AsTheyCome)
    return service->GetStringResponseAsync(request, token);
  return net::WrapWithApiExceptionsAsync(*this, service->GetStringResponseAsync(request, token),
                                         request->Url());
}

engine::Task<RegistrationResponse> CredentialRegistrationApiBase::PostRegistration(
    std::string path, std::string json, std::string methodName, engine::CancellationToken token) {
  auto request = net::MakeRequest(net::HttpMethod::Post, CompleteUrl(path));
  request->WithJsonContent(json);
  // The coroutine goes on using this object after the wait, so the client must stay alive until
  // the task ends.
  const auto response = co_await Send(request, _unauthorizedHttpService, token);
  co_return ValidateAndParseResponse<RegistrationResponse>(response, methodName);
}

engine::Task<> CredentialRegistrationApiBase::PostConnect(std::string path, std::string json,
                                                          std::string methodName,
                                                          engine::CancellationToken token) {
  auto request = net::MakeRequest(net::HttpMethod::Post, CompleteUrl(path));
  request->WithJsonContent(json);
  const auto response = co_await Send(request, HttpService(), token);
  ValidateResponse(response, methodName);
}

engine::Task<ConnectEvaluationResponse> CredentialRegistrationApiBase::GetConnectEvaluation(
    std::string pathAndQuery, std::string methodName, engine::CancellationToken token) {
  // A GET carries the credential in its address, and nothing here escapes it: a raw '&' in a token
  // would end the value early.
  auto request = net::MakeRequest(net::HttpMethod::Get, CompleteUrl(pathAndQuery));
  const auto response = co_await Send(request, HttpService(), token);
  co_return ValidateAndParseResponse<ConnectEvaluationResponse>(response, methodName);
}

std::string CredentialOf(const AuthenticatorPtr& authenticator) {
  // The authenticator must not be null. A missing token raises no error here, and callers cannot
  // tell it from an empty one.
  return authenticator->Token().value_or("");
}

RegistrationResult ResultOf(const RegistrationResponse& response) {
  // An answer without a login token still yields a result, with empty text in its place.
  return {response.loginToken.value_or(""), response.firstRegistration};
}

ConnectEvaluationResult EvaluationOf(const ConnectEvaluationResponse& response) {
  return ConnectEvaluationResult(response.connectAvailable, response.connectType);
}

}  // namespace accounts
