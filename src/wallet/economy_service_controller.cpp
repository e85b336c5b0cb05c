/*
 * Fetches the player's balances from the economy service and keeps the latest whole values in
 * memory. Launch, a refresh event and leaving a game mode all lead to Fetch, which starts RunFetch
 * and does not wait for it. RunFetch asks the data source, stores what differs and raises
 * OnUpdated. Medals are also copied to the user model. Initialize and Dispose add and remove the
 * same two bus handlers and must stay in step.
 */
#include "wallet/economy_service_controller.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "net/api/user_service_api_base_io.h"

namespace wallet {

engine::Task<std::optional<GetCurrenciesResponse>> GetCurrenciesRequest::Send() {
  const std::string url = CompleteUrl(std::string(ServiceRoot) + EndPoint);
  auto request = net::MakeRequest(net::HttpMethod::Get, url);
  const net::HttpStringResponsePtr response = co_await net::WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, engine::CancellationToken()), url);
  // Only parsing is covered: a bad answer is logged and becomes an empty result, while an
  // exception from the awaited call above goes on to the caller.
  try {
    co_return ValidateAndParseResponse<GetCurrenciesResponse>(response, "Send");
  } catch (const std::exception& error) {
    spdlog::error("{}", error.what());
  }
  co_return std::nullopt;
}

engine::Task<std::optional<GetCurrenciesResponse>> EconomyKIVService::GetCurrencies() {
  if (!_isInitialized) Setup();
  return _request->Send();
}

void EconomyKIVService::Setup() {
  _request = std::make_unique<GetCurrenciesRequest>(
      _platform->GetBaseUrl(), _platform->HttpServiceWithAuth(), _platform->DtoFormatter());
  // Set last, so if building the request throws, the next GetCurrencies tries again.
  _isInitialized = true;
}

engine::Task<FetchCurrenciesState> EconomyServiceKIVDataSource::GetCurrencies() {
  const std::optional<GetCurrenciesResponse> answer = co_await _service.GetCurrencies();
  // An empty result becomes an exception here, so a caller cannot take it for a list without
  // balances.
  if (!answer) throw std::runtime_error("The economy service gave no balances");
  co_return FetchCurrenciesState{answer->balances};
}

EconomyServiceController::EconomyServiceController(core::EventAggregator& bus,
                                                   IEconomyServiceDataSource& dataSource,
                                                   IWalletUserModel& userModel)
    : _bus(bus), _dataSource(dataSource), _userModel(userModel) {}

int EconomyServiceController::GetCurrencyByType(level::RewardDataEntityTypes type) const {
  auto found = _currencies.find(type);
  // -1 stands for a balance not yet received, so a first balance of 0 still counts as a change in
  // RunFetch.
  return found == _currencies.end() ? -1 : found->second;
}

void EconomyServiceController::Fetch(int delayMs) {
  engine::Task<> refresh = RunFetch(delayMs);
  // Nobody waits for a refresh; its failure has been logged.
  refresh.IgnoreFailure();
}

engine::Task<> EconomyServiceController::OnLaunch() {
  // The launch step completes without waiting for the balances.
  Fetch(0);
  return engine::CompletedTask();
}

void EconomyServiceController::Initialize() {
  _bus.Add(*this, &EconomyServiceController::OnRefreshRequested);
  _bus.Add(*this, &EconomyServiceController::OnGameExited);
}

void EconomyServiceController::Dispose() {
  _bus.Remove(*this, &EconomyServiceController::OnRefreshRequested);
  _bus.Remove(*this, &EconomyServiceController::OnGameExited);
}

void EconomyServiceController::OnRefreshRequested(core::RefreshEconomyBalanceEvent& event) {
  Fetch(event.Delay);
}

void EconomyServiceController::OnGameExited(core::ExitGameModeEvent&) { Fetch(kExitFetchDelayMs); }

namespace {

/// A balance as a whole number, toward zero. Balances arrive as 32-bit floats; one beyond the
/// integer range is held at its edge rather than cast.
std::int32_t WholeBalance(float balance) {
  constexpr float kEconomyServiceControllerMax = 2147483520.0f;  // the largest float below 2^31
  // NaN would pass both range checks and reach the cast. Of the ordinary values, 99.7 gives 99.
  if (std::isnan(balance)) return 0;
  if (balance >= kEconomyServiceControllerMax)
    return static_cast<std::int32_t>(kEconomyServiceControllerMax);
  if (balance <= -kEconomyServiceControllerMax)
    return -static_cast<std::int32_t>(kEconomyServiceControllerMax);
  return static_cast<std::int32_t>(std::trunc(balance));
}

}  // namespace

engine::Task<> EconomyServiceController::RunFetch(int delayMs) {
  try {
    if (delayMs > 0) co_await engine::DelayMs(delayMs);
    const FetchCurrenciesState state = co_await _dataSource.GetCurrencies();
    bool changed = false;
    for (const auto& [key, item] : state.Currencies) {
      const auto type = level::SkuDataUtil::GetTypeFromSkuIdText<level::RewardDataEntityTypes>(key);
      if (!type) continue;
      const std::int32_t value = WholeBalance(item.balance);
      // Compared after truncation: with 12 stored, 12.8 changes nothing and 13.1 stores 13. Types
      // absent from the answer keep their last value.
      if (value == GetCurrencyByType(*type)) continue;
      if (*type == level::RewardDataEntityTypes::Medal) _userModel.SetMedals(value);
      _currencies[*type] = value;
      changed = true;
    }
    // Raised once after the loop, so listeners see all the new balances together.
    if (changed) OnUpdated.Invoke();
  } catch (const engine::Cancelled&) {
    // Cancellation is passed on without being logged as a failed refresh.
    throw;
  } catch (const std::exception& error) {
    spdlog::error("The server balances could not be refreshed: {}", error.what());
  }
}

}  // namespace wallet
