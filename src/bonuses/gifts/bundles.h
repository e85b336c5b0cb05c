/*
 * Carries bundle rewards from the server to the game in layers. The request classes fetch lists of
 * BundleDto, BundlesKIVService offers them under one GetBundles call, BundlesDataSource turns the
 * records into a map of BundleInfo by id, and BundlesController keeps such a map for lookups that
 * need no waiting. Answers travel back up through success and error callbacks, so a lookup finds a
 * bundle only once a refresh has delivered it. The layers refer to each other by plain reference:
 * whatever is passed to a constructor that way must outlive the object built from it.
 */
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/launchables.h"
#include "engine/container.h"
#include "level/economy/reward_entities.h"
#include "net/api/any_json.h"
#include "net/api/user_service_api_base.h"
#include "wallet/server_platform.h"

namespace core {
// A declaration is enough, since this header only names the event in a reference parameter.
class InitMapContentEvent;
}

namespace bonuses {

/// The bundles the game knows.
struct GameBundles {
  /// What inviting a friend through the social network earns.
  static constexpr std::int32_t FacebookInviteFriendBundleId = 1001011;
  // Builds a fresh vector at each call, so the result can be moved straight into a by-value `ids`
  // parameter.
  static std::vector<std::int32_t> All() { return {FacebookInviteFriendBundleId}; }
};

/// A cached bundle.
struct BundleInfo {
  std::int32_t BundleId = 0;
  std::string Name;
  // Copying a BundleInfo copies these pointers, not the reward entities behind them.
  std::vector<level::RewardEntityPtr> Rewards;
};

struct SkuUnitDto {
  std::int32_t id = 0;
  std::int32_t skuId = 0;
  std::optional<net::AnyJson> data;
  // Optional, so a multiplier that was not sent stays distinct from one sent as 0.
  std::optional<double> multiplier;
};
// Boost.Describe sees only the members listed here: a field added to the struct but not to this
// list stays invisible to code that walks the described members.
BOOST_DESCRIBE_STRUCT(SkuUnitDto, (), (id, skuId, data, multiplier))

struct BundleDto {
  std::int32_t id = 0;
  std::string name;
  std::vector<SkuUnitDto> skuUnits;
};
BOOST_DESCRIBE_STRUCT(BundleDto, (), (id, name, skuUnits))

class BundleServiceApiBase : public net::UserServiceApiBase {
 public:
  static constexpr const char* ServiceRoot = "/bundles/public";
  using UserServiceApiBase::UserServiceApiBase;

 protected:
  // Protected, so code outside the hierarchy goes through the Send of a derived request.
  engine::Task<std::vector<BundleDto>> Get(std::string path);
};

class GetBundleRequest : public BundleServiceApiBase {
 public:
  static constexpr const char* EndPoint = "";
  using BundleServiceApiBase::BundleServiceApiBase;
  engine::Task<std::vector<BundleDto>> Send(std::vector<std::int32_t> ids);
  /// "?bundleIds=5&bundleIds=7"
  static std::string ArrayToUrlParameter(const std::vector<std::int32_t>& ids);
};

class GetFacebookInviteBundleRequest : public BundleServiceApiBase {
 public:
  // Hides the base's constant by name only. Code inside BundleServiceApiBase that names
  // ServiceRoot still gets "/bundles/public", because a static constant is not virtual.
  static constexpr const char* ServiceRoot = "/qel-invite-external-friend-bonus-service/public";
  static constexpr const char* EndPoint = "/facebook/invite/bundle";
  using BundleServiceApiBase::BundleServiceApiBase;
  engine::Task<std::vector<BundleDto>> Send();
};

using BundlesErrorCallback = std::function<void(std::exception_ptr)>;

class IBundlesService {
 public:
  virtual ~IBundlesService() = default;
  virtual void GetBundles(std::vector<std::int32_t> ids,
                          std::function<void(const std::vector<BundleDto>&)> onSuccess,
                          BundlesErrorCallback onError) = 0;
};

/// The invite bundle comes from the friend-invite service (only while social mingling is on),
/// every other bundle from the general endpoint; both run at once and are joined.
class BundlesKIVService : public engine::Owner, public IBundlesService {
 public:
  // Shares ownership of the platform but merely refers to the features.
  BundlesKIVService(std::shared_ptr<const wallet::IServerPlatform> platform,
                    core::FeatureUtils& features)
      : _platform(std::move(platform)), _features(features) {}
  void GetBundles(std::vector<std::int32_t> ids,
                  std::function<void(const std::vector<BundleDto>&)> onSuccess,
                  BundlesErrorCallback onError) override;

 private:
  // The parameters are taken by value because a coroutine keeps its own copies of them across a
  // suspension, while references could dangle once GetBundles has returned.
  engine::Task<> Run(std::vector<std::int32_t> ids,
                     std::function<void(const std::vector<BundleDto>&)> onSuccess,
                     BundlesErrorCallback onError);

  std::shared_ptr<const wallet::IServerPlatform> _platform;
  core::FeatureUtils& _features;
};

class IBundlesDataSource {
 public:
  virtual ~IBundlesDataSource() = default;
  // The map is handed over by const reference; a receiver that needs it after its callback returns
  // has to copy it.
  virtual void FetchRewardsFor(
      std::vector<std::int32_t> ids,
      std::function<void(const std::map<std::int32_t, BundleInfo>&)> onSuccess,
      BundlesErrorCallback onError) = 0;
};

/// Bundles by the id each record carries; two of one id fail the answer.
class BundlesDataSource : public IBundlesDataSource {
 public:
  explicit BundlesDataSource(IBundlesService& service) : _service(service) {}
  void FetchRewardsFor(std::vector<std::int32_t> ids,
                       std::function<void(const std::map<std::int32_t, BundleInfo>&)> onSuccess,
                       BundlesErrorCallback onError) override;
  // Needs no instance and so no service. The map iterates by ascending id, not in the order of the
  // records: ids 7 and 5 come out as 5, 7.
  static std::map<std::int32_t, BundleInfo> ToInfos(const std::vector<BundleDto>& bundles);

 private:
  IBundlesService& _service;
};

class IBundlesController {
 public:
  virtual ~IBundlesController() = default;
  // Success carries no data; the caller reads the result through GetRewardsFor afterwards.
  virtual void UpdateRewardsFor(std::vector<std::int32_t> ids, std::function<void()> onSuccess,
                                BundlesErrorCallback onError) = 0;
  /// The cached bundle, or none.
  virtual const BundleInfo* GetRewardsFor(std::int32_t id) const = 0;
};

/// The cache of bundles, refreshed at start-up and each time the map content is created; a
/// failed refresh keeps the previous cache.
class BundlesController : public engine::Owner,
                          public IBundlesController,
                          public core::ILaunchable,
                          public engine::IInitializable,
                          public engine::IDisposable {
 public:
  // Construction only stores the references; it requests nothing and subscribes to nothing.
  BundlesController(IBundlesDataSource& source, core::EventAggregator& bus)
      : _source(source), _bus(bus) {}

  void UpdateRewardsFor(std::vector<std::int32_t> ids, std::function<void()> onSuccess,
                        BundlesErrorCallback onError) override;
  const BundleInfo* GetRewardsFor(std::int32_t id) const override;
  void Initialize() override;
  void Dispose() override;
  engine::Task<> OnLaunch() override;

 private:
  void OnInitMapContent(core::InitMapContentEvent& event);

  IBundlesDataSource& _source;
  core::EventAggregator& _bus;
  // Entries of a std::map keep their address while others are inserted, but die when they are
  // erased or the map is replaced. A pointer from GetRewardsFor should therefore not be held
  // across a refresh.
  std::map<std::int32_t, BundleInfo> _cache;
};

}  // namespace bonuses
