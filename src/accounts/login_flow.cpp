#include "accounts/login_flow.h"

#include <fmt/format.h>

#include "net/api/user_service_api_base.h"
#include "net/http/http_errors.h"

namespace accounts {

DefaultLoginFlow::DefaultLoginFlow(
    std::shared_ptr<IRefreshLastSessionStrategy> refreshStrategy,
    std::shared_ptr<ILoginOverRegistrationStrategy> loginOverRegistrationStrategy,
    std::shared_ptr<ITrackLoginStrategy> trackLoginStrategy,
    std::shared_ptr<IAuthorizationContextProvider> contextProvider,
    std::shared_ptr<IInstallationTrackingObserver> trackingObserver,
    std::shared_ptr<net::ILogger> logger)
    : _refreshStrategy(std::move(refreshStrategy)),
      _loginOverRegistrationStrategy(std::move(loginOverRegistrationStrategy)),
      _trackLoginStrategy(std::move(trackLoginStrategy)),
      _contextProvider(std::move(contextProvider)),
      _trackingObserver(std::move(trackingObserver)),
      _logger(std::move(logger)) {}

engine::Task<bool> DefaultLoginFlow::LoginAsync(AuthenticatorPtr authenticator,
                                                engine::CancellationToken token) {
  const LoginResult result = co_await Login(authenticator, token);
  if (result.SessionCreated) TrackInstallation();
  co_return result.FirstRegistration;
}

engine::Task<DefaultLoginFlow::LoginResult> DefaultLoginFlow::Login(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  if (_contextProvider->IsLoggedIn(*authenticator, true)) co_return LoginResult{};
  std::string reason;
  try {
    co_await _refreshStrategy->RefreshAsync(authenticator, token);
    co_return LoginResult{.SessionCreated = true};
  } catch (const LoginFailedException& error) {
    reason = error.what();
  }
  _logger->Log(net::LogLevel::Info, "Login: failed to refresh session via refreshToken: " + reason +
                                        ". Trying full registration flow.");
  const bool first = co_await _loginOverRegistrationStrategy->LoginAsync(authenticator, token);
  co_return LoginResult{.SessionCreated = true, .FirstRegistration = first};
}

engine::Task<> DefaultLoginFlow::ReloginAsync(engine::CancellationToken token) {
  if (_contextProvider->IsLoggedIn(true)) co_return;
  co_await _refreshStrategy->RefreshAsync(token);
  TrackInstallation();
}

engine::Task<> DefaultLoginFlow::TrackInstallation() {
  try {
    co_await _trackLoginStrategy->TrackLoginAsync(engine::CancellationToken());
  } catch (const engine::Cancelled&) {
    co_return;
  } catch (...) {
    _trackingObserver->OnException(std::current_exception());
    co_return;
  }
  _trackingObserver->OnSuccess();
}

// --- refresh ----------------------------------------------------------------------------------

ClientInformationRequestParameters MakeClientInformation(const IClientInfo& clientInfo,
                                                         const net::ITimeZoneFormatter& timeZone,
                                                         std::optional<std::string> clientType) {
  return ClientInformationRequestParameters{.clientType = clientType.value_or(""),
                                            .clientVersion = clientInfo.ClientVersion(),
                                            .clientLanguage = clientInfo.ClientLanguage(),
                                            .timeZone = timeZone.GetTimeZone(),
                                            .platformType = clientInfo.PlatformType(),
                                            .containerType = clientInfo.ContainerType(),
                                            .marketType = clientInfo.MarketType()};
}

RefreshLastSessionStrategy::RefreshLastSessionStrategy(
    std::shared_ptr<ILoginService> loginService, std::shared_ptr<const IClientInfo> clientInfo,
    std::shared_ptr<net::ILogger> logger,
    std::shared_ptr<const net::ITimeZoneFormatter> timeZoneFormatter,
    std::shared_ptr<IAuthorizationContextProvider> contextProvider)
    : _loginService(std::move(loginService)),
      _clientInfo(std::move(clientInfo)),
      _logger(std::move(logger)),
      _timeZoneFormatter(std::move(timeZoneFormatter)),
      _contextProvider(std::move(contextProvider)) {}

engine::Task<> RefreshLastSessionStrategy::RefreshAsync(AuthenticatorPtr authenticator,
                                                        engine::CancellationToken token) {
  if (authenticator->GetPersistentHash() !=
      _contextProvider->GetAuthorizationContext()->AuthenticatorHash()) {
    throw LoginFailedException("Refresh_token corresponds to another user authenticator");
  }
  co_await RefreshAsync(token);
}

engine::Task<> RefreshLastSessionStrategy::RefreshAsync(engine::CancellationToken token) {
  const auto context = _contextProvider->GetAuthorizationContext();
  const std::optional<Token> refresh = context->RefreshToken();
  if (!refresh || !refresh->Value())
    throw LoginFailedException("There is no RefreshToken found. Login required.");
  if (!refresh->IsValid()) {
    _contextProvider->RemoveContext();
    _logger->Log(net::LogLevel::Info, "RefreshToken is expired and removed from storage");
    throw LoginFailedException("RefreshToken is expired. Login required.");
  }
  const std::int32_t hash = context->AuthenticatorHash();
  const std::optional<std::string> clientType = context->ClientType();
  LoginResponse answer{Token({}, {}), Token({}, {})};
  try {
    answer = co_await _loginService->RefreshAsync(
        *refresh->Value(), MakeClientInformation(*_clientInfo, *_timeZoneFormatter, clientType),
        token);
  } catch (const net::TokenException&) {
    _contextProvider->RemoveContext();
    _logger->Log(net::LogLevel::Info, "Invalid RefreshToken is removed from storage");
    throw LoginFailedException("RefreshToken validation on the server failed. Login required.",
                               std::current_exception());
  } catch (const net::UserIsBannedException&) {
    _contextProvider->RemoveContext();
    _logger->Log(net::LogLevel::Info, "RefreshToken of a banned user is removed from storage");
    throw;
  }
  _contextProvider->CreateContext(hash, clientType, answer.SessionToken, answer.RefreshToken);
}

// --- full login -------------------------------------------------------------------------------

LoginOverRegistrationStrategy::LoginOverRegistrationStrategy(
    std::shared_ptr<ILoginService> loginService,
    std::shared_ptr<IRegistrationFacade> registrationFacade,
    std::shared_ptr<const IClientInfo> clientInfo,
    std::shared_ptr<const net::ITimeZoneFormatter> timeZoneFormatter,
    std::shared_ptr<IAuthorizationContextProvider> contextProvider)
    : _loginService(std::move(loginService)),
      _registrationFacade(std::move(registrationFacade)),
      _clientInfo(std::move(clientInfo)),
      _timeZoneFormatter(std::move(timeZoneFormatter)),
      _contextProvider(std::move(contextProvider)) {}

engine::Task<bool> LoginOverRegistrationStrategy::LoginAsync(AuthenticatorPtr authenticator,
                                                             engine::CancellationToken token) {
  const RegistrationResult registration =
      co_await _registrationFacade->RegisterAsync(authenticator, token);
  const LoginResponse answer = co_await _loginService->LoginAsync(
      registration.LoginToken,
      MakeClientInformation(*_clientInfo, *_timeZoneFormatter, authenticator->ClientType()), token);
  _contextProvider->CreateContext(authenticator->GetPersistentHash(), authenticator->ClientType(),
                                  answer.SessionToken, answer.RefreshToken);
  co_return registration.IsFirstRegistration;
}

// --- registration facade ----------------------------------------------------------------------

namespace {
template <class Table, class Strategy>
void Install(Table& table, const std::type_info& kind, Strategy strategy, const char* what) {
  if (!table.emplace(std::type_index(kind), std::move(strategy)).second) {
    throw net::InvalidOperationError(
        fmt::format("{} strategy for authorization method {} has been already registered", what,
                    net::TypeName(kind)));
  }
}

template <class Table>
auto& Find(Table& table, const IAuthenticator& authenticator, const char* what) {
  const auto found = table.find(std::type_index(typeid(authenticator)));
  if (found == table.end()) {
    throw NotSupportedError(fmt::format("{} strategy for authorization method {} not found", what,
                                        authenticator.ToString()));
  }
  return *found->second;
}
}  // namespace

void RegistrationFacade::SetRegistrationStrategy(const std::type_info& kind,
                                                 std::shared_ptr<IRegistrationStrategy> strategy) {
  Install(_registration, kind, std::move(strategy), "Registration");
}
void RegistrationFacade::SetConnectStrategy(const std::type_info& kind,
                                            std::shared_ptr<IConnectStrategy> strategy) {
  Install(_connect, kind, std::move(strategy), "Connect");
}
void RegistrationFacade::SetDeleteAccountStrategy(
    const std::type_info& kind, std::shared_ptr<IDeleteAccountStrategy> strategy) {
  Install(_delete, kind, std::move(strategy), "Delete account");
}

engine::Task<RegistrationResult> RegistrationFacade::RegisterAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  return Find(_registration, *authenticator, "Registration").RegisterAsync(authenticator, token);
}
engine::Task<> RegistrationFacade::ConnectAsync(AuthenticatorPtr authenticator,
                                                engine::CancellationToken token) {
  return Find(_connect, *authenticator, "Connect").ConnectAsync(authenticator, token);
}
engine::Task<ConnectEvaluationResult> RegistrationFacade::EvaluateConnectAsync(
    AuthenticatorPtr authenticator, engine::CancellationToken token) {
  return Find(_connect, *authenticator, "Connect").EvaluateConnectAsync(authenticator, token);
}
engine::Task<> RegistrationFacade::DeleteAccountAsync(AuthenticatorPtr authenticator,
                                                      engine::CancellationToken token) {
  return Find(_delete, *authenticator, "Delete account").DeleteAsync(authenticator, token);
}

// --- tracking observer ------------------------------------------------------------------------

DefaultInstallationTrackingObserver::DefaultInstallationTrackingObserver(
    std::function<void(std::exception_ptr)> errorHandler, std::function<void()> successHandler)
    : _errorHandler(std::move(errorHandler)), _successHandler(std::move(successHandler)) {
  if (!_errorHandler) throw net::NullArgumentError("errorHandler");
}

void DefaultInstallationTrackingObserver::OnSuccess() {
  if (_successHandler) _successHandler();
}

void DefaultInstallationTrackingObserver::OnException(std::exception_ptr error) {
  _errorHandler(error);
}

}  // namespace accounts
