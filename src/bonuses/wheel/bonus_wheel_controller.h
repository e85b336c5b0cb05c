#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bonuses/wheel/bonus_wheel_data_source.h"
#include "core/launchables.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "player_data/save/user_record.h"
#include "store/purchases/iap_service.h"

namespace core {
class EventAggregator;
class IFeatureSegments;
class PopupManager;
}  // namespace core
namespace player_data {
class UserModel;
}

namespace bonuses {

/// The bonus wheel: one wheel per map bonus box, spun once for the server's rewards, and a golden
/// super spin sold after the spin. Keeps the player's wheels in step with the server (moving the
/// box progress of older saves there once), writes them back into the player record so that the
/// map shows spun boxes collected and waiting ones reached, and opens a wheel whose bought super
/// spin was not played yet. Reaches wheels only through its data source.
class BonusWheelController : public engine::Owner, public core::ILaunchable {
 public:
  static constexpr std::string_view kFeatureId = "bonus-wheels.feature-available";
  static constexpr std::int32_t kGoldenPageTypeId = 600;
  static constexpr const char* kInactive = "BonusWheel feature is inactive.";
  /// How often a purchase delivered again looks whether the map is free for the wheel.
  static constexpr int kMapScreenPollMs = 100;

  BonusWheelController(IBonusWheelDataSource& dataSource, const core::IFeatureSegments& segments,
                       store::IAPService& iap, core::PopupManager& popups,
                       core::EventAggregator& bus, player_data::UserModel& user);

  bool IsFeatureActive() const;
  /// Listens to the store's purchase reports (once, however often it is called).
  void Init();
  engine::Task<> OnLaunch() override { return SyncUserWheelStatus(); }

  /// Migrates or fetches the statuses and writes them into the player record; never fails.
  engine::Task<> SyncUserWheelStatus();
  engine::Task<BonusWheelStatus> GetBonusWheelStatuses();
  engine::Task<BonusWheelDetails> GetSingleBonusWheelDetails(std::string wheelId);
  /// Refreshes the golden offer (a failure fails the spin), then spins.
  engine::Task<BonusWheelSpinDetails> SpinBonusWheel(std::string wheelId);
  engine::Task<BonusWheelDetails> PurchaseBonusWheel(BonusWheelPurchaseRequestBody body);
  engine::Task<BonusWheelStatus> MigrateBonusWheelProgression(BonusWheelMigrateRequestBody body);

  /// Fetches the golden offer and caches it (none when the shop has no golden spin page).
  engine::Task<std::optional<GoldenLuckySpinState>> GetGoldenSuperSpinOfferData();
  /// The cached offer, fetched once when none is cached.
  engine::Task<std::optional<GoldenLuckySpinState>> GetGoldenLuckySpinState();
  /// "{ISO} {price}" of the offer's store product, else "USD {cost}".
  std::string GetLocalizedPriceString() const;
  store::PurchaseData GetPurchaseData() const;
  /// Starts the store purchase of the golden spin; the outcome arrives as a purchase report.
  engine::Task<> Buy(std::function<void()> completion, std::optional<std::string> wheelId);
  /// The positions of the golden wedges, ascending.
  static std::vector<int> GetGoldenWedgesIndexes(const std::vector<BonusWheelWedgeDetails>& wedges);

  /// Opens the wheel of the first pending super spin and completes when it has closed.
  engine::Task<> ShowPendingGoldenWheels();
  /// Shows the prize of a spin that was paid and stopped (the app killed) before it showed, and
  /// completes when that presentation has closed; at once when there is none.
  engine::Task<> ShowUnseenPrize();
  /// Takes the data source the project's container binds now.
  void RebindDataSource();
  /// Takes `source` until told otherwise: the developer panel plays its own wheels for a while
  /// (the container binds each service once, for good).
  void UseDataSource(IBonusWheelDataSource& source) { _dataSource = &source; }

  engine::Task<> OnPurchaseSuccessful(store::ProductPurchaseResult result);
  void OnPurchaseFailed(const platform::billing::Product& product,
                        platform::billing::PurchaseFailureReason reason, std::int64_t pageTypeId);

  const std::optional<BonusWheelStatus>& Statuses() const { return _bonusWheelStatuses; }
  IBonusWheelDataSource& DataSource() const { return *_dataSource; }

 private:
  void RequireFeature() const;
  engine::Task<BonusWheelStatus> MigrateBonusWheel(
      std::vector<player_data::BonusBoxClaimStatus> statuses);
  void HideSpunWheels(const BonusWheelStatus& statuses);
  void EnsurePendingWheelsUnlocked(const BonusWheelStatus& statuses);
  engine::Task<> ShowRecoveredWheelWhenMapIsFree();

  IBonusWheelDataSource* _dataSource;
  const core::IFeatureSegments& _segments;
  store::IAPService& _iap;
  core::PopupManager& _popups;
  core::EventAggregator& _bus;
  player_data::UserModel& _user;
  std::optional<BonusWheelStatus> _bonusWheelStatuses;
  std::optional<GoldenLuckySpinState> _goldenLuckySpinState;
  std::function<void()> OnPurchaseComplete;
  engine::SubscriptionId _succeeded = 0;
  engine::SubscriptionId _failed = 0;
};

}  // namespace bonuses
