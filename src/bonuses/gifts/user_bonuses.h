#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/awaiter.h"
#include "core/popups/popup_manager.h"
#include "engine/task.h"
#include "level/economy/reward_entities.h"
#include "net/api/bonuses/bonus_api_service.h"
#include "rewards/reward_entity_resolver.h"
#include "wallet/server_platform.h"

namespace bonuses {

/// One bonus the server kept for the player: a gift of an operator or of another service.
struct Bonus {
  std::int64_t Id = 0;
  /// The collect status the server sent; absent for a bonus that was only listed.
  std::optional<std::string> Status;
  /// May hold the texts "title" and "message"; absent for a bonus that was only listed.
  std::optional<net::bonuses::JsonObject> AdditionalData;
  std::vector<level::RewardEntityPtr> Rewards;
  std::int64_t BonusType = 0;
  /// How many server bonuses this one stands for after merging.
  std::int32_t Count = 1;
};

/// Merges `second` into `first` when both are of one bonus type, and answers `first`. Each
/// reward of the second is added to the first reward of the first that it merges with (same
/// kind, same booster, same buff); a reward that merges with none is appended, so nothing that
/// was collected is lost.
Bonus& operator+(Bonus& first, const Bonus& second);

using BonusErrorCallback = std::function<void(std::exception_ptr)>;

/// The bonus service, reported through callbacks: exactly one runs, on the main thread; either
/// may be absent. A success callback that throws reaches the error callback.
class IBonusesService {
 public:
  virtual ~IBonusesService() = default;
  virtual void CollectBonus(std::int64_t bonusId,
                            std::function<void(const net::bonuses::CollectedBonus&)> onSuccess,
                            BonusErrorCallback onError) = 0;
  virtual void CollectBonuses(
      std::vector<std::int64_t> bonusIds,
      std::function<void(const net::bonuses::CollectedBonusBatch&)> onSuccess,
      BonusErrorCallback onError) = 0;
  virtual void GetUserBonuses(
      std::function<void(const std::vector<net::bonuses::Bonus>&)> onSuccess,
      BonusErrorCallback onError) = 0;
  virtual void DeleteBonus(std::int64_t bonusId, std::function<void()> onSuccess,
                           BonusErrorCallback onError) = 0;
};

/// The same operations with the game's bonuses.
class IBonusesDataSource {
 public:
  virtual ~IBonusesDataSource() = default;
  virtual void CollectBonus(std::int64_t bonusId, std::function<void(const Bonus&)> onSuccess,
                            BonusErrorCallback onError) = 0;
  virtual void CollectBonuses(std::vector<std::int64_t> bonusIds,
                              std::function<void(const std::vector<Bonus>&)> onSuccess,
                              BonusErrorCallback onError) = 0;
  virtual void GetUserBonuses(std::function<void(const std::vector<Bonus>&)> onSuccess,
                              BonusErrorCallback onError) = 0;
  virtual void DeleteBonus(std::int64_t bonusId, std::function<void()> onSuccess,
                           BonusErrorCallback onError) = 0;
};

class IBonusesController : public IBonusesDataSource {};

/// The bonus service's client, made for each call from the server platform as it is then.
class BonusesKivService : public engine::Owner, public IBonusesService {
 public:
  explicit BonusesKivService(std::shared_ptr<const wallet::IServerPlatform> platform)
      : _platform(std::move(platform)) {}

  void CollectBonus(std::int64_t bonusId,
                    std::function<void(const net::bonuses::CollectedBonus&)> onSuccess,
                    BonusErrorCallback onError) override;
  void CollectBonuses(std::vector<std::int64_t> bonusIds,
                      std::function<void(const net::bonuses::CollectedBonusBatch&)> onSuccess,
                      BonusErrorCallback onError) override;
  void GetUserBonuses(std::function<void(const std::vector<net::bonuses::Bonus>&)> onSuccess,
                      BonusErrorCallback onError) override;
  void DeleteBonus(std::int64_t bonusId, std::function<void()> onSuccess,
                   BonusErrorCallback onError) override;

 private:
  std::unique_ptr<net::bonuses::BonusApiService> MakeClient() const;
  engine::Task<> RunVoid(engine::Task<> call, std::function<void()> onSuccess,
                         BonusErrorCallback onError);

  std::shared_ptr<const wallet::IServerPlatform> _platform;
};

/// Turns the service's records into bonuses. A SKU unit that cannot be read fails the whole
/// answer; one of an unknown SKU gives no reward.
class BonusesDataSource : public IBonusesDataSource {
 public:
  explicit BonusesDataSource(IBonusesService& service) : _service(service) {}

  void CollectBonus(std::int64_t bonusId, std::function<void(const Bonus&)> onSuccess,
                    BonusErrorCallback onError) override;
  void CollectBonuses(std::vector<std::int64_t> bonusIds,
                      std::function<void(const std::vector<Bonus>&)> onSuccess,
                      BonusErrorCallback onError) override;
  void GetUserBonuses(std::function<void(const std::vector<Bonus>&)> onSuccess,
                      BonusErrorCallback onError) override;
  void DeleteBonus(std::int64_t bonusId, std::function<void()> onSuccess,
                   BonusErrorCallback onError) override;

  static level::RewardEntityPtr RewardOf(const net::bonuses::SkuUnit& unit);
  static Bonus FromCollected(const net::bonuses::CollectedBonus& collected);

 private:
  IBonusesService& _service;
};

/// Lists the pending bonuses and collects them all with one batch request.
class BonusesController : public IBonusesController {
 public:
  explicit BonusesController(IBonusesDataSource& source) : _source(source) {}

  void CollectBonus(std::int64_t bonusId, std::function<void(const Bonus&)> onSuccess,
                    BonusErrorCallback onError) override;
  void CollectBonuses(std::vector<std::int64_t> bonusIds,
                      std::function<void(const std::vector<Bonus>&)> onSuccess,
                      BonusErrorCallback onError) override;
  /// The collected bonuses (an empty list, without a collect, when none is pending).
  void GetUserBonuses(std::function<void(const std::vector<Bonus>&)> onSuccess,
                      BonusErrorCallback onError) override;
  void DeleteBonus(std::int64_t bonusId, std::function<void()> onSuccess,
                   BonusErrorCallback onError) override;

 private:
  IBonusesDataSource& _source;
};

class IBonusesPresenter {
 public:
  virtual ~IBonusesPresenter() = default;
  /// Starts the check and returns at once.
  virtual void VerifyAvailableBonuses() = 0;
};

/// Collects the pending bonuses, grants them and shows one reward popup per bonus type, each
/// followed by the flying rewards.
class BonusesPresenter : public engine::Owner, public IBonusesPresenter {
 public:
  BonusesPresenter(IBonusesController& controller, core::PopupManager& popups,
                   rewards::RewardEntityResolver& resolver)
      : _controller(controller), _popups(popups), _resolver(resolver) {}

  void VerifyAvailableBonuses() override;
  /// One bonus type per entry, in order of first appearance.
  static std::vector<Bonus> MergeBonusesByType(const std::vector<Bonus>& bonuses);
  static std::string GetTitleTextFor(const Bonus& bonus);
  static std::string GetContentTextFor(const Bonus& bonus);
  /// Completes when the bonus's popups have closed.
  std::shared_ptr<core::Awaiter<>> ShowBonus(const Bonus& bonus);
  engine::Task<> GiveRewards(std::vector<level::RewardEntityPtr> rewards);

 private:
  engine::Task<> OnBonusesReceived(std::vector<Bonus> bonuses);

  IBonusesController& _controller;
  core::PopupManager& _popups;
  rewards::RewardEntityResolver& _resolver;
};

}  // namespace bonuses
