/*
 * Decides whether a won level offers the raffle, charges the entry, forwards the game's calls to
 * the data source and pays bags left over from an earlier run. CanThiefRaffleTrigger must come
 * first: it stores the configuration and the currency that PresentThiefRaffle, AcceptGame and
 * SelectBag then work from. ResumeUnfinishedGame loads the configuration itself and waits until
 * the popup has closed. The opened bags also lie in a file, written by KeepChosen and removed by
 * ForgetChosen once they are paid or the server's game lists them again.
 */
#include "bonuses/raffle/raffle_controller.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "bonuses/raffle/raffle_popup.h"
#include "core/awaiter.h"
#include "core/features/feature_segments.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "engine/files.h"
#include "engine/json.h"
#include "platform/device_facts.h"
#include "player_data/level_progress.h"
#include "rewards/popups/reward_popup_args.h"
#include "rewards/reward_entity_resolver.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/currencies_controller.h"
#include "wallet/segments_controller.h"

namespace bonuses {

using level::RewardDataEntityType;
using level::RewardDataEntityTypes;
using level::RewardEntityPtr;
using level::SkuData;
using level::SkuDataUtil;

int RaffleLevels::LastPassedLevel() { return _progress.LastPassedLevel(); }
int RaffleLevels::LastPlayedLevel() { return _progress.LastPlayedLevel(); }
int RaffleLevels::GetNextLevel(int levelId) { return _progress.GetNextLevel(levelId); }

ThiefRaffleController::ThiefRaffleController(IThiefRaffleDataSource& dataSource,
                                             const core::IFeatureSegments& segments,
                                             wallet::CurrenciesController& wallet,
                                             rewards::RewardEntityResolver& resolver,
                                             IRaffleLevels& levels, core::PopupManager& popups,
                                             std::function<bool()> isOnline)
    : _dataSource(dataSource),
      _segments(segments),
      _wallet(wallet),
      _resolver(resolver),
      _levels(levels),
      _popups(popups),
      _isOnline(std::move(isOnline)) {}

bool ThiefRaffleController::IsFeatureActive() const {
  return _segments.IsFeatureActive(wallet::GameFeatures::ThiefRaffle);
}

// A check given to the constructor replaces the platform's entirely. Without one, every
// reachability other than NotReachable counts as online.
bool ThiefRaffleController::IsOnline() const {
  return _isOnline ? _isOnline()
                   : platform::CurrentReachability() != platform::NetworkReachability::NotReachable;
}

// Called at the head of the four server calls, so a switch turned off in the middle of a game
// stops the next call too; the popup then sees it as a failed call and asks to retry.
void ThiefRaffleController::RequireActive() const {
  if (!IsFeatureActive()) throw std::runtime_error(kFeatureInactive);
}

engine::Task<ThiefRaffleConfig> ThiefRaffleController::GetThiefRaffleConfig() {
  RequireActive();
  co_return co_await Source().GetConfig();
}

engine::Task<ThiefRaffleState> ThiefRaffleController::GetThiefRaffleCurrentState() {
  RequireActive();
  co_return co_await Source().GetCurrentState();
}

engine::Task<ThiefRaffleRewardsDetails> ThiefRaffleController::SelectThiefRaffleOption(
    ThiefRaffleSelectOptionRequestBody body) {
  RequireActive();
  co_return co_await Source().SelectOption(std::move(body));
}

engine::Task<ThiefRaffleState> ThiefRaffleController::CreateThiefRaffleGame(
    ThiefRaffleCreateGameRequestBody body) {
  RequireActive();
  co_return co_await Source().CreateGame(std::move(body));
}

// Runs the cheap local checks before the request. If the level after 12 is 13 and 13 is the
// highest unlocked, a win of 12 passes; a replay of 8 gives 9, which is not 13, and no request is
// sent.
engine::Task<bool> ThiefRaffleController::CanThiefRaffleTrigger() {
  try {
    if (!IsOnline()) co_return false;
    // Only the win of the newest level (or a repeated win of the one just below it) offers it.
    if (_levels.LastPassedLevel() != _levels.GetNextLevel(_levels.LastPlayedLevel())) {
      co_return false;
    }
    // Stored in the member before the cost check, because the offer, the charge and the analytics
    // all read it from there later.
    _thiefRaffleConfigPresented = co_await GetThiefRaffleConfig();
    co_return IsBankrollRequirementCompleted(_thiefRaffleConfigPresented);
  } catch (const engine::Cancelled&) {
    // Cancellation passes through, ahead of the general handler, so that a stopped task does not
    // end as an ordinary "not offered".
    throw;
  } catch (const std::exception& error) {
    spdlog::warn("The thief raffle is not offered: {}", error.what());
    co_return false;
  }
}

// The popup recognises an offer by the ThiefRaffleConfig type of its argument; a ThiefRaffleState
// argument would open it without an offer.
void ThiefRaffleController::PresentThiefRaffle() {
  SendAnalyticsEventThiefRaffleFreemiumOffer("ThiefsRafflePresented");
  _popups.ShowPopupByTypeAndArgs(core::PopupType::ThiefRaffle, _thiefRaffleConfigPresented);
}

// Builds an entity from the cost's SKU to learn which currency it is, and stores that currency for
// SubstractCurrencyForGame and the popup. A cost that gives no entity, or one of another kind,
// means no offer and leaves the stored currency as it was.
bool ThiefRaffleController::IsBankrollRequirementCompleted(const ThiefRaffleConfig& config) {
  SkuData cost;
  cost.skuId = config.GameCostSkuId;
  cost.additionalData = level::SkuAdditionalData{};
  cost.additionalData->amount = config.GameCost;
  const RewardEntityPtr entity = SkuDataUtil::BuildEntityFromSkuData(&cost);
  if (!entity) return false;
  switch (entity->RewardEntityType()) {
    case RewardDataEntityType::CoinsReward:
    case RewardDataEntityType::EnergyReward:
      // The screen checks the balance at Play and opens the shop instead.
      _currencyDataTypeToPlayGame = entity->RewardEntityType();
      return true;
    case RewardDataEntityType::StarsReward: {
      // Stars have no shop to open from the screen, so their balance is tested here, in whole
      // stars, and the popup does not test it again.
      const double stars = std::trunc(_wallet.GetCurrency(RewardDataEntityTypes::Star));
      if (!(config.GameCost < stars)) return false;
      _currencyDataTypeToPlayGame = RewardDataEntityType::StarsReward;
      return true;
    }
    default:
      return false;
  }
}

// Takes the cost from the currency that IsBankrollRequirementCompleted stored. The balance is not
// compared with the cost here, so callers must have done that; PlayGame does it for coins and
// energy.
engine::Task<> ThiefRaffleController::SubstractCurrencyForGame() {
  RewardDataEntityTypes currency;
  switch (_currencyDataTypeToPlayGame) {
    case RewardDataEntityType::CoinsReward:
      currency = RewardDataEntityTypes::Coin;
      break;
    case RewardDataEntityType::StarsReward:
      currency = RewardDataEntityTypes::Star;
      break;
    case RewardDataEntityType::EnergyReward:
      currency = RewardDataEntityTypes::Energy;
      break;
    default:
      co_return;
  }
  // Both numbers are cut to whole units before the subtraction: a balance of 120.7 and a cost of
  // 50 write back 70.
  const double balance = std::trunc(_wallet.GetCurrency(currency));
  const double cost = std::trunc(_thiefRaffleConfigPresented.GameCost);
  co_await _wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default, currency,
                               static_cast<int>(balance - cost), true);
}

engine::Task<ThiefRaffleState> ThiefRaffleController::AcceptGame() {
  // Charged before the server is asked, and not given back when the create fails.
  co_await SubstractCurrencyForGame();
  co_return co_await CreateThiefRaffleGame(
      ThiefRaffleCreateGameRequestBody{_thiefRaffleConfigPresented.ThiefRaffleId});
}

engine::Task<ThiefRaffleRewardsDetails> ThiefRaffleController::SelectBag(int index) {
  co_return co_await SelectThiefRaffleOption(
      ThiefRaffleSelectOptionRequestBody{index, _thiefRaffleConfigPresented.ThiefRaffleId});
}

// Takes the list by value because the coroutine is suspended between grants and must not depend on
// the caller's vector. The loop waits for one grant before it starts the next.
engine::Task<> ThiefRaffleController::AttributeRewardsFromBags(
    std::vector<level::RewardEntityPtr> rewards) {
  for (const RewardEntityPtr& reward : rewards) {
    co_await _resolver.ApplyRewardEntity(reward, false);
  }
}

// Passing the last result back in as `best` carries the maximum across several lists, as the prize
// slots do bag by bag. A null `best` counts as 0, so a reward of count 0 is not chosen, and on a
// tie the earlier one stays.
RewardEntityPtr ThiefRaffleController::GetHighestRewardPossibleForCurrencyType(
    const std::vector<SkuData>& skus, RewardDataEntityType type, RewardEntityPtr best) {
  for (const SkuData& sku : skus) {
    RewardEntityPtr entity;
    try {
      entity = SkuDataUtil::BuildEntityFromSkuData(&sku);
    } catch (const std::exception& error) {
      spdlog::warn("A raffle reward is left out: {}", error.what());
    }
    if (!entity || entity->RewardEntityType() != type) continue;
    if (entity->RewardCount() > (best ? best->RewardCount() : 0)) best = entity;
  }
  return best;
}

// Asks the server first, since its answer tells which record of the opened bags counts: with no
// picks left the kept file is paid, with picks left the server's own list is used.
engine::Task<> ThiefRaffleController::ResumeUnfinishedGame() {
  if (!IsFeatureActive()) co_return;
  auto closed = std::make_shared<core::Awaiter<>>();
  closed->AddRef();
  auto* popup = _popups.GetPopupByType<ThiefRafflePopup>(core::PopupType::ThiefRaffle);
  bool waitShown = false;
  try {
    const ThiefRaffleState state = co_await GetThiefRaffleCurrentState();
    // The file exists only if the last run stopped between a pick and its grant; in the usual case
    // there is nothing to pay and no popup appears.
    if (state.RemainingChoiceCount == 0) {
      co_await GrantKeptChosen();
      co_return;
    }
    // The server's game holds the bags opened so far; its screen shows them again.
    ForgetChosen();
    _popups.ShowPopupByType(core::PopupType::Wait);
    waitShown = true;
    // A new trace id: the picks of a resumed game carry another one than its create.
    _thiefRaffleConfigPresented = co_await GetThiefRaffleConfig();
    if (!popup) throw std::runtime_error("there is no raffle screen");
    // Subscribed before the screen is shown, so that a close during UpdateUnfinishedGame is not
    // missed and the wait below still ends.
    popup->OnClosePopup.Add(closed, &core::Awaiter<>::Release);
    co_await popup->UpdateUnfinishedGame();
    _popups.HidePopupByType(core::PopupType::Wait);
    waitShown = false;
    co_await *closed;
    popup->OnClosePopup.Remove(closed, &core::Awaiter<>::Release);
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    if (waitShown) _popups.HidePopupByType(core::PopupType::Wait);
    spdlog::warn("Couldn't resume Unfinished ThiefRaffle game: {}", error.what());
  }
}

// Writes the whole list on each pick, replacing the former one. A failed write is only logged: the
// game goes on, but a stop before the grant then finds an older list or none.
void ThiefRaffleController::KeepChosen(const std::vector<SkuData>& chosen) {
  try {
    engine::files::WriteAtomically(core::SaveUtils::RaffleChosenFilePath(),
                                   engine::json::ToText(chosen), {.KeepCopy = false});
  } catch (const std::exception& error) {
    spdlog::error("The raffle's opened bags could not be kept: {}", error.what());
  }
}

void ThiefRaffleController::ForgetChosen() {
  try {
    engine::files::Remove(core::SaveUtils::RaffleChosenFilePath());
  } catch (const std::exception& error) {
    spdlog::error("The raffle's kept bags could not be removed: {}", error.what());
  }
}

engine::Task<> ThiefRaffleController::GrantKeptChosen() {
  const auto path = core::SaveUtils::RaffleChosenFilePath();
  const auto text = engine::files::Read(path);
  if (!text) co_return;
  std::vector<SkuData> chosen;
  try {
    chosen = engine::json::FromText<std::vector<SkuData>>(*text);
  } catch (const engine::json::JsonError& error) {
    spdlog::error("The raffle's kept bags cannot be read: {}", error.what());
    // Moved out of the way so that the next start does not stumble over the same unreadable text;
    // nothing is granted from it.
    engine::files::SetAside(path);
    co_return;
  }
  std::vector<RewardEntityPtr> rewards;
  for (const SkuData& sku : chosen) {
    try {
      if (RewardEntityPtr entity = SkuDataUtil::BuildEntityFromSkuData(&sku)) {
        rewards.push_back(entity);
      }
    } catch (const std::exception& error) {
      // One bad record is skipped and the others are still paid; the file is removed afterwards
      // all the same.
      spdlog::warn("A kept raffle reward cannot be granted: {}", error.what());
    }
  }
  spdlog::info("Granting {} raffle bags opened before the last stop", rewards.size());
  // Granted before forgotten: a stop between the two grants again rather than never.
  co_await AttributeRewardsFromBags(rewards);
  ForgetChosen();
  // The file goes even when none of its records gave a reward, but the flying rewards are shown
  // only if there is something to fly.
  if (!rewards.empty()) {
    _popups.ShowPopupByTypeAndArgs(core::PopupType::FlyingRewards,
                                   rewards::FlyingRewardPopupArgs{.Rewards = rewards});
  }
}

namespace {

telemetry::RaffleConfigData ConfigData(const ThiefRaffleConfig& config) {
  telemetry::RaffleConfigData data;
  data.RaffleId = config.ThiefRaffleId;
  data.CostItemId = config.GameCostSkuId;
  data.Cost = config.GameCost;
  data.FreePicks = config.FreemiumChoiceCount;
  data.PremiumPicks = config.PremiumChoiceCount;
  data.PremiumMultiplier = config.PremiumMultiplier;
  data.RemainingRewards = static_cast<int>(config.RemainingRewards.size());
  return data;
}

}  // namespace

void ThiefRaffleController::SendAnalyticsEventThiefRaffleFreemiumOffer(
    const std::string& eventName) {
  auto* analytics = telemetry::AnalyticsManager::Instance();
  if (!analytics) return;
  analytics->AddThiefRaffleFreemiumOfferEvents(eventName, ConfigData(_thiefRaffleConfigPresented),
                                               _levels.LastPlayedLevel());
}

void ThiefRaffleController::SendAnalyticsEventThiefRafflePickBag(const SkuData& sku,
                                                                 const ThiefRaffleState& state,
                                                                 bool isFreemium) {
  auto* analytics = telemetry::AnalyticsManager::Instance();
  if (!analytics) return;
  telemetry::RafflePickData pick;
  // An SKU whose id names no currency type leaves RewardType at its default, and the event is
  // still sent.
  if (const auto code = SkuDataUtil::GetTypeFromSkuId<RewardDataEntityTypes>(sku.skuId)) {
    pick.RewardType = std::string(engine::EnumName(*code));
  }
  if (sku.additionalData) {
    pick.Amount = sku.additionalData->amount;
    // Converted by number through int, so the two colour types have to keep the same numbering.
    pick.UnitColor = static_cast<level::ColorType>(static_cast<int>(sku.additionalData->unitColor));
  }
  analytics->AddThiefRafflePickBagEvent(pick, ConfigData(_thiefRaffleConfigPresented),
                                        state.RemainingChoiceCount, isFreemium,
                                        _levels.LastPlayedLevel());
}

}  // namespace bonuses
