#include "accounts/login_service.h"

#include <boost/describe.hpp>

#include <charconv>
#include <cmath>
#include <limits>

#include "net/api/user_service_api_base_io.h"
#include "net/http/http_errors.h"

namespace accounts {
BOOST_DESCRIBE_STRUCT(ClientInformationRequestParameters, (),
                      (clientType, clientVersion, clientLanguage, timeZone, platformType,
                       containerType, marketType))
BOOST_DESCRIBE_STRUCT(LoginRequestBody, (ClientInformationRequestParameters), (loginToken))
BOOST_DESCRIBE_STRUCT(RefreshRequestBody, (ClientInformationRequestParameters), (refreshToken))
BOOST_DESCRIBE_STRUCT(ResponseBody, (), (sessionToken, refreshToken))
BOOST_DESCRIBE_STRUCT(UserResponse, (),
                      (userId, sessionId, credentialType, credentialValue, activeCredentialTypes))

namespace {
constexpr const char* kLoginPath = "/login-service/v2/login/mobile";
constexpr const char* kRefreshPath = "/login-service/v2/refresh/mobile";
constexpr const char* kMePath = "/login-service/me";
constexpr const char* kSessionTtlHeader = "X-SessionToken-Ttl";
constexpr const char* kRefreshTtlHeader = "X-RefreshToken-Ttl";

template <class E>
[[noreturn]] void Raise(const std::string& method, const std::string& code,
                        const std::string& description, const std::string& incident,
                        const std::shared_ptr<const net::HttpResponse>& response) {
  throw E(method, code, description, incident, response);
}

using Raiser = void (*)(const std::string&, const std::string&, const std::string&,
                        const std::string&, const std::shared_ptr<const net::HttpResponse>&);
struct CodeRow {
  const char* Code;
  Raiser Raise;
};
const CodeRow kLoginCodes[] = {
    {"10101", Raise<net::TokenExpiredException>},
    {"10102", Raise<net::UserIsBannedException>},
    {"10103", Raise<net::RestrictedLoginException>},
    {"10104", Raise<net::InvalidTokenException>},
    {"10105", Raise<net::DataCenterMismatchException>},
    {"10106", Raise<net::LastLoginDataNotFoundException>},
    {"10107", Raise<net::UnknownClientTypeException>},
    {"10108", Raise<net::UnsupportedClientVersionException>},
    {"10999", Raise<net::UnhandledException>},
};

void CheckClientInformation(const ClientInformationRequestParameters& information) {
  std::string missing;
  if (!information.Validate(missing)) {
    throw std::invalid_argument("Missing required field '" + missing +
                                "' in parameters. (Parameter 'clientInformation')");
  }
}
}  // namespace

bool ClientInformationRequestParameters::Validate(std::string& missing) const {
  const std::pair<const char*, const std::string*> fields[] = {
      {"clientType", &clientType},         {"clientVersion", &clientVersion},
      {"clientLanguage", &clientLanguage}, {"timeZone", &timeZone},
      {"platformType", &platformType},     {"containerType", &containerType},
      {"marketType", &marketType}};
  for (const auto& [name, value] : fields) {
    if (value->empty()) {
      missing = name;
      return false;
    }
  }
  return true;
}

void LoginServiceApi::ThrowUserServiceApiException(
    const std::string& methodName, const std::string& errorCode,
    const std::string& errorDescription, const std::string& incidentId,
    const std::shared_ptr<const net::HttpResponse>& response) const {
  for (const CodeRow& row : kLoginCodes) {
    if (errorCode == row.Code)
      row.Raise(methodName, errorCode, errorDescription, incidentId, response);
  }
  UserServiceApiBase::ThrowUserServiceApiException(methodName, errorCode, errorDescription,
                                                   incidentId, response);
}

engine::Task<LoginResponse> LoginServiceApi::LoginAsync(
    std::string loginToken, ClientInformationRequestParameters clientInformation,
    engine::CancellationToken token) {
  if (loginToken.empty()) throw net::NullArgumentError("loginToken");
  CheckClientInformation(clientInformation);
  LoginRequestBody body{clientInformation};
  body.loginToken = loginToken;
  co_return co_await Send(kLoginPath, "LoginAsync", DtoFormatter().Serialize(body), token);
}

engine::Task<LoginResponse> LoginServiceApi::RefreshAsync(
    std::string refreshToken, ClientInformationRequestParameters clientInformation,
    engine::CancellationToken token) {
  if (refreshToken.empty()) throw net::NullArgumentError("refreshToken");
  CheckClientInformation(clientInformation);
  RefreshRequestBody body{clientInformation};
  body.refreshToken = refreshToken;
  co_return co_await Send(kRefreshPath, "RefreshAsync", DtoFormatter().Serialize(body), token);
}

engine::Task<LoginResponse> LoginServiceApi::Send(std::string path, std::string methodName,
                                                  std::string body,
                                                  engine::CancellationToken token) {
  const std::string url = CompleteUrl(path);
  auto request = net::MakeRequest(net::HttpMethod::Post, url);
  request->WithJsonContent(body);
  const net::HttpStringResponsePtr response = co_await net::WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, token), url);
  const auto answer = ValidateAndParseResponse<ResponseBody>(response, methodName);
  const UtcTime now = UtcNow();
  co_return LoginResponse{
      .SessionToken =
          Token(answer.sessionToken, ExpirationFromHeader(*response, kSessionTtlHeader, now)),
      .RefreshToken =
          Token(answer.refreshToken, ExpirationFromHeader(*response, kRefreshTtlHeader, now))};
}

UtcTime ExpirationFromHeader(const net::HttpResponse& response, const std::string& header,
                             UtcTime now) {
  const std::vector<std::string>* values = response.TryGetHeader(header);
  if (!values || values->empty()) return MaxUtcTime();
  const std::string& text = values->front();
  double seconds = 0;
  // from_chars reads the C locale's form whatever the process locale is.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds)) {
    return MaxUtcTime();
  }
  // A lifetime beyond the far date also never expires (and must not overflow).
  const double limitMs = static_cast<double>((MaxUtcTime() - now).count());
  const double ms = seconds * 1000.0;
  if (ms >= limitMs) return MaxUtcTime();
  if (ms <= -static_cast<double>(now.time_since_epoch().count())) return UtcTime{};
  return now + std::chrono::milliseconds(static_cast<long long>(std::llround(ms)));
}

engine::Task<UserResponse> UserInfoServiceApi::GetUserInfoAsync(engine::CancellationToken token) {
  auto request = net::MakeRequest(net::HttpMethod::Get, CompleteUrl(kMePath));
  const net::HttpStringResponsePtr response =
      co_await HttpService()->GetStringResponseAsync(request, token);
  co_return ValidateAndParseResponse<UserResponse>(response, "GetUserInfoAsync");
}

}  // namespace accounts
