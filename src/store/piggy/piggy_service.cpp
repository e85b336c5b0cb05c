/*
 * Sends the piggy requests and turns each answer into the game's piggy state. A call passes from
 * the data source to the service, which builds a request object that posts or gets under the
 * service root; the answer comes back through Handle. Handle joins it with the payment page and
 * writes the shared state only once all parts are there. A failure on the way becomes the error
 * state instead of an exception.
 */
#include "store/piggy/piggy_service.h"

#include <cctype>
#include <cmath>

#include <spdlog/spdlog.h>
#include <boost/describe/enum_to_string.hpp>

#include "net/api/user_service_api_base_io.h"

namespace store {

// "full" and "Full" both give FULL; a name that matches nothing leaves Locked. Only enumerators
// listed in BOOST_DESCRIBE_ENUM are tried, so a new status must be added there as well.
PiggyStatusTypes PiggyStatusFromName(std::string_view state) {
  PiggyStatusTypes found = PiggyStatusTypes::Locked;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<PiggyStatusTypes>>([&](auto e) {
    const std::string_view name = e.name;
    // Leaves only this enumerator's turn, not the search. Equal lengths also keep state[i] in
    // range below.
    if (name.size() != state.size()) return;
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(name[i])) !=
          std::tolower(static_cast<unsigned char>(state[i]))) {
        return;
      }
    }
    found = e.value;
  });
  return found;
}

engine::Task<PiggyResponse> PiggyServiceApi::Send(net::HttpMethod method, std::string endPoint,
                                                  std::string body) {
  return SendAndParse<PiggyResponse>(method, std::string(ServiceRoot) + endPoint, std::move(body),
                                     "Send");
}

engine::Task<PiggyResponse> PiggyGetStatusRequest::Send() {
  // Qualified, because this class's own Send hides the inherited one.
  return PiggyServiceApi::Send(net::HttpMethod::Get, EndPoint, {});
}

engine::Task<PiggyResponse> PiggyContributeRequest::Send(PiggyContributeRequestBody body) {
  return PiggyServiceApi::Send(net::HttpMethod::Post, EndPoint, DtoFormatter().Serialize(body));
}

engine::Task<PiggyResponse> PiggyClaimRequest::Send(PiggyClaimRequestBody body) {
  return PiggyServiceApi::Send(net::HttpMethod::Post, EndPoint, DtoFormatter().Serialize(body));
}

// Each request object lives in the frame of the call that uses it.
engine::Task<PiggyResponse> PiggyKIVService::GetStatus() {
  PiggyGetStatusRequest request(_platform->GetBaseUrl(), _platform->HttpServiceWithAuth(),
                                _platform->DtoFormatter());
  // Awaited here rather than handed on: returning the task itself would end this frame, and the
  // request with it, before the answer is in.
  co_return co_await request.Send();
}

engine::Task<PiggyResponse> PiggyKIVService::Contribute(PiggyContributeRequestBody body) {
  PiggyContributeRequest request(_platform->GetBaseUrl(), _platform->HttpServiceWithAuth(),
                                 _platform->DtoFormatter());
  co_return co_await request.Send(std::move(body));
}

engine::Task<PiggyResponse> PiggyKIVService::Claim(PiggyClaimRequestBody body) {
  PiggyClaimRequest request(_platform->GetBaseUrl(), _platform->HttpServiceWithAuth(),
                            _platform->DtoFormatter());
  co_return co_await request.Send(std::move(body));
}

engine::Task<PiggyAnswer> PiggyKIVDataSource::Contribute(PiggyContributeRequestBody body) {
  return Handle(_service.Contribute(std::move(body)));
}

engine::Task<PiggyAnswer> PiggyKIVDataSource::GetStatus() { return Handle(_service.GetStatus()); }

engine::Task<PiggyAnswer> PiggyKIVDataSource::Claim(PiggyClaimRequestBody body) {
  return Handle(_service.Claim(std::move(body)));
}

// BundleID and USDPrice stay as the last good answer left them, so a matching product id does not
// prove that the state is usable; PiggyStatus has to be checked.
PiggyAnswer PiggyKIVDataSource::Failed() {
  _state.PiggyStatus = PiggyStatusTypes::Error;
  _state.CoinCount = 0;
  _state.PiggyId = "error";
  _state.IsPurchasable = false;
  return PiggyAnswer{false, _state};
}

namespace {

/// A balance as a whole number of coins, toward zero, held inside the 32-bit range.
std::int32_t WholeCoins(double balance) {
  // NaN is caught first since it fails both comparisons and would reach the cast, which is
  // undefined for it. So 1250.9 gives 1250, -3 gives 0 and 3000000000 gives 2147483647.
  if (std::isnan(balance) || balance <= 0) return 0;
  if (balance >= 2147483647.0) return 2147483647;
  return static_cast<std::int32_t>(std::trunc(balance));
}

}  // namespace

engine::Task<PiggyAnswer> PiggyKIVDataSource::Handle(engine::Task<PiggyResponse> request) {
  PiggyResponse response;
  try {
    response = co_await request;
  } catch (const engine::Cancelled&) {
    // A cancellation is no answer: it passes on and leaves the state as it was.
    throw;
  } catch (const std::exception& error) {
    spdlog::error("onPiggyError: {}", error.what());
    co_return Failed();
  }
  // The server has already answered by now, so a failure from here on does not mean that it
  // refused the contribution or claim.
  const std::optional<wallet::PaymentPage> page =
      co_await _pageFetcher.FetchPaymentPageByType(PIGGY_PAYMENT_PAGE_TYPE_ID, &_pages);
  if (!page || page->options.empty()) {
    spdlog::error("onPiggyError: the piggy bank's payment page {} has no option",
                  PIGGY_PAYMENT_PAGE_TYPE_ID);
    co_return Failed();
  }
  // Without the piggy's record or its coin balance there is nothing to sell: the error state,
  // never a piggy of 0 coins that a purchase would pay out.
  const std::optional<PiggyData>& data = response.piggyBankStatusDto;
  // Points into `response`, which lives in this frame until the end.
  const PiggyCurrencyData* coins = nullptr;
  if (data) {
    const auto found = data->rewardBalances.Find(COIN_SKU);
    if (found != data->rewardBalances.end()) coins = &found->second;
  }
  if (!coins) {
    spdlog::error("onPiggyError: the answer holds no piggy bank or no coin balance");
    co_return Failed();
  }
  _state.BundleID = page->options.front().mobileProductName;
  _state.USDPrice = page->options.front().cost;
  _state.PiggyStatus = PiggyStatusFromName(data->state);
  _state.CoinCount = WholeCoins(coins->balance);
  _state.PiggyId = data->id;
  _state.IsPurchasable = data->purchasable;
  // The answer carries a copy, so a later request that overwrites the state does not change it.
  co_return PiggyAnswer{true, _state};
}

}  // namespace store
