#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bonuses/raffle/raffle_service.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "level/economy/reward_entities.h"
#include "level_ui/win_popup.h"

namespace core {
class IFeatureSegments;
class PopupManager;
}  // namespace core
namespace player_data {
class LevelsProgressController;
}
namespace rewards {
class RewardEntityResolver;
}
namespace wallet {
class CurrenciesController;
}

namespace bonuses {

/// The levels as the raffle's offer reads them.
class IRaffleLevels {
 public:
  virtual ~IRaffleLevels() = default;
  /// The highest unlocked level.
  virtual int LastPassedLevel() = 0;
  /// The level played last.
  virtual int LastPlayedLevel() = 0;
  /// The level after `levelId`, across chapters.
  virtual int GetNextLevel(int levelId) = 0;
};

/// The player's level progress.
class RaffleLevels : public IRaffleLevels {
 public:
  explicit RaffleLevels(player_data::LevelsProgressController& progress) : _progress(progress) {}
  int LastPassedLevel() override;
  int LastPlayedLevel() override;
  int GetNextLevel(int levelId) override;

 private:
  player_data::LevelsProgressController& _progress;
};

/// The thief raffle's rules: whether a won level offers it, the entry charge, the game on the
/// server, the bags opened and what they pay, and the resume of a game left unfinished. The
/// server holds the game; this keeps only the configuration on offer.
class ThiefRaffleController : public engine::Owner, public level_ui::IWinThiefRaffle {
 public:
  static constexpr const char* kFeatureInactive = "Thief Raffle feature is inactive.";

  /// `isOnline` answers whether the network is reachable; the platform's when empty.
  ThiefRaffleController(IThiefRaffleDataSource& dataSource, const core::IFeatureSegments& segments,
                        wallet::CurrenciesController& wallet,
                        rewards::RewardEntityResolver& resolver, IRaffleLevels& levels,
                        core::PopupManager& popups, std::function<bool()> isOnline = {});

  bool IsFeatureActive() const override;
  /// Plays against `source` in place of the server's (the developer tools' offline raffle);
  /// null: the server's again.
  void UseDataSource(IThiefRaffleDataSource* source) { _override = source; }
  const ThiefRaffleConfig& GetThiefRaffleConfigCurrentlyPresented() const {
    return _thiefRaffleConfigPresented;
  }
  level::RewardDataEntityType GetCurrencyDataTypeThiefRaffleCurrentlyPresented() const {
    return _currencyDataTypeToPlayGame;
  }

  // The server calls, each refused while the feature switch is off.
  engine::Task<ThiefRaffleConfig> GetThiefRaffleConfig();
  engine::Task<ThiefRaffleState> GetThiefRaffleCurrentState();
  engine::Task<ThiefRaffleRewardsDetails> SelectThiefRaffleOption(
      ThiefRaffleSelectOptionRequestBody body);
  engine::Task<ThiefRaffleState> CreateThiefRaffleGame(ThiefRaffleCreateGameRequestBody body);

  /// Whether a won level offers the raffle: online, the newest level won, a configuration had
  /// and its cost payable in principle. Never fails.
  engine::Task<bool> CanThiefRaffleTrigger() override;
  /// Shows the raffle screen with the configuration the check kept.
  void PresentThiefRaffle() override;
  /// Charges the cost in the wallet, then creates the game; a charge stays when the create fails.
  engine::Task<ThiefRaffleState> AcceptGame();
  /// Opens one bag (from 0) of the game under the presented configuration's trace id.
  engine::Task<ThiefRaffleRewardsDetails> SelectBag(int index);
  /// Grants in order; the first failure stops the rest, and what was granted stays.
  engine::Task<> AttributeRewardsFromBags(std::vector<level::RewardEntityPtr> rewards);
  /// The largest reward of `type` among `skus`, or `best` when none beats it.
  static level::RewardEntityPtr GetHighestRewardPossibleForCurrencyType(
      const std::vector<level::SkuData>& skus, level::RewardDataEntityType type,
      level::RewardEntityPtr best);
  /// Reopens a game that the server still has picks of; completes when its screen has closed,
  /// at once when there is none. Failures are logged and swallowed.
  engine::Task<> ResumeUnfinishedGame();
  /// The bags opened so far in this game, kept across a stop until they are granted: the
  /// server's game has nothing left to resume once the last bag is open.
  static void KeepChosen(const std::vector<level::SkuData>& chosen);
  /// The kept bags were granted, or the server's game holds them again.
  static void ForgetChosen();

  void SendAnalyticsEventThiefRaffleFreemiumOffer(const std::string& eventName);
  void SendAnalyticsEventThiefRafflePickBag(const level::SkuData& sku,
                                            const ThiefRaffleState& state, bool isFreemium);

  bool IsOnline() const;

 private:
  /// Grants the bags kept by a game whose last bag was opened just before a stop.
  engine::Task<> GrantKeptChosen();
  bool IsBankrollRequirementCompleted(const ThiefRaffleConfig& config);
  engine::Task<> SubstractCurrencyForGame();
  void RequireActive() const;

  IThiefRaffleDataSource& Source() { return _override ? *_override : _dataSource; }

  IThiefRaffleDataSource& _dataSource;
  IThiefRaffleDataSource* _override = nullptr;
  const core::IFeatureSegments& _segments;
  wallet::CurrenciesController& _wallet;
  rewards::RewardEntityResolver& _resolver;
  IRaffleLevels& _levels;
  core::PopupManager& _popups;
  std::function<bool()> _isOnline;
  ThiefRaffleConfig _thiefRaffleConfigPresented;
  level::RewardDataEntityType _currencyDataTypeToPlayGame =
      level::RewardDataEntityType::CoinsReward;
};

}  // namespace bonuses
