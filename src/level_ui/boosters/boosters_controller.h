#pragma once

#include <functional>

#include <memory>
#include <utility>
#include <vector>

#include "battle/loop/battle_services.h"
#include "core/awaiter.h"
#include "core/event_data.h"
#include "engine/container.h"
#include "engine/node.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "level/boosters/booster_economy.h"
#include "level/boosters/booster_item.h"

namespace core {
class EventAggregator;
class PopupManager;
}  // namespace core
namespace level {
class IEconomySource;
class PVPGameModel;
struct TemporaryDataContainer;
}  // namespace level
namespace player_data {
class UserModel;
}
namespace telemetry {
class IAdsManager;
enum class PlacementType : int32_t;
}  // namespace telemetry
namespace wallet {
class CurrenciesController;
}

namespace level_ui {

class BoosterHolderView;

/// An ad slot of the bar was tapped: the player would watch a video for this booster.
class BoostersRewardedVideoEvent : public core::EventData {
 public:
  explicit BoostersRewardedVideoEvent(level::BoosterItemPtr type) : Type(std::move(type)) {}

  level::BoosterItemPtr Type;
};

/// The logic behind every booster bar (the level HUD's, the level popup's row and the booster
/// screen's): which boosters a bar shows and in which order, one empty slot turned into a
/// rewarded-video offer, a tap that starts choosing a target or buys one booster with coins, the
/// confirmed or declined use, and the booster that a level unlocks. Bars register and stay
/// registered; each refresh fills every one of them. One for the app.
class BoostersController : public engine::Owner,
                           public engine::IInitializable,
                           public engine::IDisposable,
                           public battle::IBoostersController {
 public:
  /// The boosters that the unlock gift gives.
  static constexpr int kUnlockGift = 3;

  /// The PVP match in progress (none outside a match), asked only while one runs.
  using PvpGameLookup = std::function<std::shared_ptr<level::PVPGameModel>()>;

  /// The wallet, the ads and the economy may be absent: then nothing can be bought (the shop
  /// opens), no slot offers a video and no booster has a price. Without `pvpGame` a use in a
  /// match is never held back for want of moves.
  BoostersController(core::PopupManager& popups, core::EventAggregator& bus,
                     telemetry::IAdsManager* ads, player_data::UserModel& user,
                     wallet::CurrenciesController* currencies, level::IEconomySource* economy,
                     PvpGameLookup pvpGame = {});
  ~BoostersController() override;

  void Initialize() override;
  void Dispose() override;

  /// Adds the bar (once) and fills every registered bar.
  void InitializeBoosterHolderView(BoosterHolderView& holder);
  /// The bar's contents: the selected boosters in order, one empty one of them (chosen at random)
  /// offered for a video when a video is available and `adsFailed` is false.
  std::vector<level::BoosterItemPtr> GetSelectedBoosters(bool adsFailed);
  /// Fills every bar; the second without an ad slot (a video has just failed).
  void OnBoostersUpdated();
  void OnAdsFailUpdateBooster();

  /// A tap on a filled slot: selects the booster for targeting, or buys one when none is left.
  /// Ignored while another booster is selected.
  engine::Task<> PromptBoosterUse(level::BoosterItemPtr item);
  /// One booster for coins at this level's next price; too few coins opens the shop.
  engine::Task<> BuyOneBooster(level::BoosterType type);
  /// Applies the selected booster on the tiles the booster engine highlighted. In a PVP match,
  /// dropped (the selection stays) while it is the local player's turn and no move is left.
  void ConfirmBoosterUse(level::BoosterItemPtr item) override;
  void DeclineBoosterUse(level::BoosterItemPtr item);
  bool IsBoosterSelected() const { return _isBoostSelected; }
  bool IsBuying() const { return _isBuying; }

  /// The running level's runtime state (null between levels). A selection left from the level
  /// before is dropped, so that a quit or restart during targeting never leaves the bar dead.
  void SetLevelModelData(level::TemporaryDataContainer* data);
  const std::vector<level::BoosterItemPtr>& GetAvailableBoosters() const;
  /// Stores a new selection; every bar refills.
  void SetSelectedBoosters(std::vector<level::BoosterData> boosters);

  /// The booster that `levelId` unlocks: gives kUnlockGift of it and completes when its popup has
  /// closed; completed at once when the level unlocks nothing new.
  std::shared_ptr<core::Awaiter<>> TryUnlockNewBooster(int levelId);
  /// The same for a booster lesson's unlock: given once, when no unlock of the booster is
  /// recorded yet (every booster counts as unlocked for play, so the map's step gives nothing).
  std::shared_ptr<core::Awaiter<>> TryUnlockLessonBooster(int levelId);
  /// Every booster of the economy that the player model does not report unlocked becomes
  /// unlocked with its gift, without a popup. The model reports every booster unlocked, so this
  /// gives nothing in this game.
  void TryUnlockAllBoosters();

  /// The price of the next purchase of `type` in a level; none without an economy row.
  std::optional<int> NextPrice(level::BoosterType type, const level::TemporaryDataContainer& level);

  /// The rewarded booster video.
  void RewardedVideoEvent(BoostersRewardedVideoEvent& event);
  void OnRewardedEvent(telemetry::PlacementType placement);
  void OnClosedEvent(telemetry::PlacementType placement);
  void OnCanceledEvent(telemetry::PlacementType placement);

 private:
  std::shared_ptr<core::Awaiter<>> TryUnlock(
      int levelId, const std::function<bool(level::BoosterType)>& isUnlocked);
  const std::vector<level::BoosterData>& EconomyBoosterData();
  const level::BoosterData* FindEconomy(level::BoosterType type);
  void FillHolders(bool adsFailed);
  void SubscribeAds(bool subscribe);
  int Tier(level::BoosterType type) const;
  float Power(level::BoosterType type) const;
  int LevelId() const;

  core::PopupManager& _popupManager;
  core::EventAggregator& _eventAggregator;
  telemetry::IAdsManager* _adsManager;
  player_data::UserModel& _userModel;
  wallet::CurrenciesController* _currenciesController;
  level::IEconomySource* _economy;
  PvpGameLookup _pvpGame;
  std::vector<engine::NodeHandle<BoosterHolderView>> _holderViews;
  level::TemporaryDataContainer* _levelModelTemporaryDataContainer = nullptr;
  level::BoosterItemPtr _rewardedBoosterType;
  std::vector<level::BoosterData> _economyBoosterData;
  bool _economyRead = false;
  bool _isBoostSelected = false;
  bool _isBuying = false;
  bool _adsSubscribed = false;
};

}  // namespace level_ui
