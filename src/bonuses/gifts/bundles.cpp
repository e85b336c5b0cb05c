/*
 * Fetches reward bundles from two endpoints and caches them by id for lookup. A request passes
 * from BundlesController through BundlesDataSource to BundlesKIVService, and the answer returns as
 * callbacks: the service joins the raw bundles, the data source converts them into rewards and the
 * controller replaces its cache. Loading is started by OnLaunch, which waits for the outcome, and
 * by the map content event, which does not. GetRewardsFor reads the cache alone, so it finds
 * nothing until a load has succeeded.
 */
#include "bonuses/gifts/bundles.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "bonuses/gifts/outcomes.h"
#include "core/events/map_events.h"
#include "engine/json.h"
#include "level/economy/sku_data.h"
#include "net/api/user_service_api_base_io.h"

namespace bonuses {
engine::Task<std::vector<BundleDto>> BundleServiceApiBase::Get(std::string path) {
  return SendAndParse<std::vector<BundleDto>>(net::HttpMethod::Get, std::move(path), {}, "Send");
}

// Repeats the parameter name for each id: {3, 7} gives "?bundleIds=3&bundleIds=7". An empty list
// gives an empty string, so the path stays without a query.
std::string GetBundleRequest::ArrayToUrlParameter(const std::vector<std::int32_t>& ids) {
  std::string query;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    query += (i == 0 ? "?" : "&") + std::string("bundleIds=") + std::to_string(ids[i]);
  }
  return query;
}

engine::Task<std::vector<BundleDto>> GetBundleRequest::Send(std::vector<std::int32_t> ids) {
  return Get(std::string(ServiceRoot) + EndPoint + ArrayToUrlParameter(ids));
}

engine::Task<std::vector<BundleDto>> GetFacebookInviteBundleRequest::Send() {
  return Get(std::string(ServiceRoot) + EndPoint);
}

void BundlesKIVService::GetBundles(std::vector<std::int32_t> ids,
                                   std::function<void(const std::vector<BundleDto>&)> onSuccess,
                                   BundlesErrorCallback onError) {
  Run(std::move(ids), std::move(onSuccess), std::move(onError));
}

// Reports one joined result or one error. If either request fails, the bundles of the other are
// discarded too.
engine::Task<> BundlesKIVService::Run(std::vector<std::int32_t> ids,
                                      std::function<void(const std::vector<BundleDto>&)> onSuccess,
                                      BundlesErrorCallback onError) {
  std::exception_ptr failure;
  try {
    // The request objects live in this frame; both requests run at once.
    GetFacebookInviteBundleRequest inviteRequest(
        _platform->GetBaseUrl(), _platform->HttpServiceWithAuth(), _platform->DtoFormatter());
    GetBundleRequest bundleRequest(_platform->GetBaseUrl(), _platform->HttpServiceWithAuth(),
                                   _platform->DtoFormatter());
    std::optional<engine::Task<std::vector<BundleDto>>> invite;
    std::optional<engine::Task<std::vector<BundleDto>>> general;
    const auto found = std::find(ids.begin(), ids.end(), GameBundles::FacebookInviteFriendBundleId);
    // With social mingling disabled the invite id is still removed and its bundle is simply
    // absent. If it was the only id, no request is sent and onSuccess gets an empty list.
    if (found != ids.end()) {
      if (_features.IsSocialMinglingEnabled()) invite = inviteRequest.Send();
      // The general endpoint never receives the invite bundle's id.
      ids.erase(found);
    }
    if (!ids.empty()) general = bundleRequest.Send(ids);
    std::vector<BundleDto> result;
    // The invite bundles come first in the result, whichever request finishes earlier.
    if (invite) {
      for (BundleDto& bundle : co_await *invite) result.push_back(std::move(bundle));
    }
    if (general) {
      for (BundleDto& bundle : co_await *general) result.push_back(std::move(bundle));
    }
    if (onSuccess) onSuccess(result);
  } catch (const engine::Cancelled&) {
    throw;
  } catch (...) {
    // Also catches what onSuccess throws, so a conversion error raised in the data source's
    // callback ends in onError like a network error.
    failure = std::current_exception();
  }
  if (failure && onError) onError(failure);
}

// Converts the whole batch or throws: a unit without data or a repeated bundle id fails it all.
// Since both endpoints' answers arrive joined, an id returned by both counts as repeated.
std::map<std::int32_t, BundleInfo> BundlesDataSource::ToInfos(
    const std::vector<BundleDto>& bundles) {
  std::map<std::int32_t, BundleInfo> infos;
  for (const BundleDto& bundle : bundles) {
    BundleInfo info{.BundleId = bundle.id, .Name = bundle.name, .Rewards = {}};
    for (const SkuUnitDto& unit : bundle.skuUnits) {
      if (!unit.data) throw std::runtime_error("A bundle's unit has no data");
      level::SkuData data;
      data.skuId = unit.skuId;
      level::SkuAdditionalData additional;
      engine::json::Read(unit.data->Value(), additional);
      data.additionalData = additional;
      // A unit for which no reward entity can be built is skipped, so a bundle may end up with
      // fewer rewards than units, or with none.
      if (auto reward = level::SkuDataUtil::BuildEntityFromSkuData(&data)) {
        info.Rewards.push_back(std::move(reward));
      }
    }
    if (!infos.emplace(bundle.id, std::move(info)).second) {
      throw std::runtime_error("Two bundles of id " + std::to_string(bundle.id));
    }
  }
  return infos;
}

void BundlesDataSource::FetchRewardsFor(
    std::vector<std::int32_t> ids,
    std::function<void(const std::map<std::int32_t, BundleInfo>&)> onSuccess,
    BundlesErrorCallback onError) {
  try {
    _service.GetBundles(
        std::move(ids),
        [onSuccess](const std::vector<BundleDto>& bundles) {
          const auto infos = ToInfos(bundles);
          if (onSuccess) onSuccess(infos);
        },
        onError);
  } catch (...) {
    // Handles an exception thrown by the GetBundles call itself; failures during the requests are
    // reported by the service.
    if (onError) onError(std::current_exception());
  }
}

void BundlesController::UpdateRewardsFor(std::vector<std::int32_t> ids,
                                         std::function<void()> onSuccess,
                                         BundlesErrorCallback onError) {
  _source.FetchRewardsFor(
      std::move(ids),
      [this, onSuccess](const std::map<std::int32_t, BundleInfo>& infos) {
        // Replaces the whole cache instead of merging: after loading {1, 2}, an update for {3}
        // leaves just what was returned for 3. A failed update keeps the old content.
        _cache = infos;
        if (onSuccess) onSuccess();
      },
      std::move(onError));
}

// Returns null for an id that is not cached. The pointer leads into the cache, so it must not be
// kept across a later update.
const BundleInfo* BundlesController::GetRewardsFor(std::int32_t id) const {
  const auto found = _cache.find(id);
  return found == _cache.end() ? nullptr : &found->second;
}

// Pair this with Dispose, which removes the same handler from the bus.
void BundlesController::Initialize() { _bus.Add(*this, &BundlesController::OnInitMapContent); }

void BundlesController::Dispose() { _bus.Remove(*this, &BundlesController::OnInitMapContent); }

void BundlesController::OnInitMapContent(core::InitMapContentEvent&) {
  // A refresh in the background: without callbacks a failure goes unreported here, and the cached
  // rewards stay in use.
  UpdateRewardsFor(GameBundles::All(), nullptr, nullptr);
}

// Completes after a failed load as well: the error is logged and the result ignored, so launch
// goes on without fresh bundles.
engine::Task<> BundlesController::OnLaunch() {
  auto done = std::make_shared<engine::TaskSource<bool>>();
  UpdateRewardsFor(
      GameBundles::All(), [done] { done->SetResult(true); },
      [done](std::exception_ptr error) {
        spdlog::error("{}", MessageOf(error));
        done->SetResult(false);
      });
  co_await done->GetTask();
}

}  // namespace bonuses
