#include "accounts/game/user_profile_service.h"

#include <spdlog/spdlog.h>

#include "accounts/game/account_facade.h"
#include "accounts/game/kiv_module.h"
#include "engine/composite_format.h"
#include "net/api/user_service_api_base_io.h"
#include "net/http/uri_query_builder.h"

namespace accounts {
namespace {

bool IsBlank(const std::optional<std::string>& text) {
  return !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

std::string UPSRequest::Path(const std::string& userId, const std::string& sessionId) {
  // The values come from outside: each stays one query value whatever it holds.
  return std::string(ServiceRoot) +
         engine::FormatComposite(EndPoint,
                                 {net::UriEncode(userId, false), net::UriEncode(sessionId, false)});
}

engine::Task<std::optional<UPSResponse>> UPSRequest::Send(std::string userId,
                                                          std::string sessionId) {
  const std::string url = CompleteUrl(Path(userId, sessionId));
  // The session id stays out of messages and logs.
  const std::string shown = CompleteUrl(Path(userId, "***"));
  auto request = net::MakeRequest(net::HttpMethod::Get, url);
  const net::HttpStringResponsePtr response = co_await net::WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, engine::CancellationToken()), shown);
  try {
    co_return ValidateAndParseResponse<UPSResponse>(response, "Send");
  } catch (const std::exception& error) {
    spdlog::error("{}", error.what());
  }
  co_return std::nullopt;
}

void UPSKIVService::Setup() {
  const auto& container = _module.GetContext();
  _request = std::make_unique<UPSRequest>(_config.GetBaseUrl(),
                                          container->Resolve<net::IHttpServiceWithAuth>(),
                                          container->Resolve<const net::IDtoFormatter>());
  _isInitialized = true;
}

engine::Task<std::optional<UPSResponse>> UPSKIVService::GetUserProfile(std::string userId,
                                                                       std::string sessionId) {
  if (!_isInitialized) Setup();
  return _request->Send(std::move(userId), std::move(sessionId));
}

UPSController::UPSController(core::EventAggregator& bus, const IUPSUserData& user,
                             const KIVAccountFacade& account, IUPSDataSource& dataSource)
    : _bus(bus), _user(user), _account(account), _dataSource(dataSource) {}

void UPSController::Initialize() {
  _bus.Add(*this, &UPSController::OnAuthenticationSucceed);
  _bus.Add(*this, &UPSController::OnRefresh);
  _items.DisplayName = _user.GetSelectedName();
}

void UPSController::Dispose() {
  _bus.Remove(*this, &UPSController::OnAuthenticationSucceed);
  _bus.Remove(*this, &UPSController::OnRefresh);
}

void UPSController::OnAuthenticationSucceed(core::AuthenticationSucceedEvent&) { Fetch(0); }

void UPSController::OnRefresh(RefreshUPSEvent&) { Fetch(0); }

engine::Task<> UPSController::OnLaunch() {
  Fetch(0);
  co_return;
}

engine::Task<> UPSController::Fetch(int delayMs) {
  if (_fetchCancellation) _fetchCancellation->Cancel();
  _fetchCancellation.emplace();
  const engine::CancellationToken token = _fetchCancellation->Token();
  if (delayMs >= 1) {
    try {
      co_await engine::DelayMs(delayMs, token);
    } catch (const std::exception&) {
      co_return;
    }
  }
  if (token.IsCancelled()) co_return;
  const std::optional<UPSResponse> answer = co_await GetUserProfile();
  if (answer) OnUpdated.Invoke();
}

engine::Task<std::optional<UPSResponse>> UPSController::GetUserProfile() {
  const std::optional<UPSResponse> answer =
      co_await _dataSource.GetUserProfile(_account.GetUserId().value_or(""), _user.GetSessionId());
  if (!answer) co_return std::nullopt;
  _items.AvatarUrl = answer->AvatarUrl;
  _items.DisplayName = IsBlank(answer->DisplayName) ? _user.GetSelectedName() : answer->DisplayName;
  _items.GuestName = answer->GuestName;
  _items.FbLastName = answer->FbLastName;
  _items.FbFirstName = answer->FbFirstName;
  co_return answer;
}

}  // namespace accounts
