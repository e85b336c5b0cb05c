#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bonuses/daily_chest/chest_service.h"
#include "core/awaiter.h"
#include "core/launchables.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"

namespace core {
class FeatureUtils;
class PopupManager;
}  // namespace core
namespace rewards {
class RewardEntityResolver;
}

namespace bonuses {

/// The daily reminder of the chest, as the map's notifications keep it.
class IDailyChestReminder {
 public:
  virtual ~IDailyChestReminder() = default;
  virtual void SetDailyRewardNotification(std::int64_t timeToNextClaimMs, int chestsLeft) = 0;
};

/// The daily chest's rules: the day's state at launch, a chest picked and its rewards granted, the
/// reminder kept, and the paid extra pick (the store purchase, then the server's extra pick).
class ChestDailyBonusController : public engine::Owner, public core::ILaunchable {
 public:
  ChestDailyBonusController(IChestDailyBonusDataSource& dataSource,
                            const core::FeatureUtils& features,
                            rewards::RewardEntityResolver& resolver,
                            IDailyChestReminder* reminder = nullptr);

  bool IsUnlocked() const;
  /// Asks the server for the day's state and waits for the answer or its failure.
  engine::Task<> OnLaunch() override;
  ChestDailyBonusState& GetState() { return _dataSource.GetState(); }
  /// Opens a chest; its rewards are granted when the server answers, then OnOptionSelected.
  void SelectOption(std::int32_t index);
  void OfferExtraPick();
  /// OnSucceed runs once the store purchase and the server's extra pick have both succeeded.
  void PurchaseExtraPick(ChestCallback onSucceed, ChestCallback onFailed);
  std::pair<std::string, double> GetPriceExtraPick() { return _dataSource.GetPriceExtraPick(); }
  engine::Task<> ResolveReceivedRewards(const ChestDailyBonusState& state) {
    return Grant(state.ReceivedRewards);
  }

  /// Raised after the rewards of a pick have been granted.
  engine::Signal<> OnOptionSelected;

 private:
  engine::Task<> GrantAndAnnounce();
  /// Grants in order, each finished before the next.
  engine::Task<> Grant(std::vector<level::RewardEntityPtr> rewards);
  void Remind();

  IChestDailyBonusDataSource& _dataSource;
  const core::FeatureUtils& _features;
  rewards::RewardEntityResolver& _resolver;
  IDailyChestReminder* _reminder;
};

class ChestDailyBonusPopup;

/// What the daily chest popup is shown with.
struct ChestDailyBonusPopupArgs {
  ChestDailyBonusState* State = nullptr;
  std::function<void(std::int32_t)> OnSelectChest;
  std::function<void()> OnOfferAccepted;
  std::function<void()> OnChestOpened;
  std::function<std::pair<std::string, double>()> GetPriceExtraPick;
};

/// Shows the daily chest from the map's launch sequence when a pick is possible, waits for the
/// server's answer after a chest has opened and runs the presentation that fits it.
class ChestDailyBonusPresenter : public engine::Owner {
 public:
  static constexpr int UpdateStateTimeout = 5000;
  static constexpr int kPollMs = 50;

  ChestDailyBonusPresenter(ChestDailyBonusController& controller, core::PopupManager& popups);

  /// Completes when there is nothing to show, or when the popup has closed.
  std::shared_ptr<core::Awaiter<>> TryShowChestDailyBonus();
  engine::Task<> OnChestOpened();
  void OnOfferAccepted();
  /// The generic error dialog; dismissing it closes the daily chest.
  void OnerrorSomethingWrong();

 private:
  ChestDailyBonusPopup* Popup() const;
  void RegularPresentation();
  void JackpotPresentation();

  ChestDailyBonusController& _controller;
  core::PopupManager& _popups;
};

}  // namespace bonuses
