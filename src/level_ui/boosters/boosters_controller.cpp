/*
 * Drives the booster bars: what they show, what a tap does, and how boosters are bought, used,
 * unlocked and earned by video. The user model holds the stock and the selection; its update
 * signal leads to FillHolders, which pushes one list into the registered bars. A use runs in two
 * steps, PromptBoosterUse and then ConfirmBoosterUse or DeclineBoosterUse, joined by
 * _isBoostSelected. A video runs from RewardedVideoEvent through the ad callbacks, joined by
 * _rewardedBoosterType. Initialize must run before the model's signal and the video event arrive
 * here, and SetLevelModelData before anything can be bought.
 */
#include "level_ui/boosters/boosters_controller.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "battle/boosters/booster_component.h"
#include "battle/moves/move_events.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/game_mode_utils.h"
#include "core/pause_utils.h"
#include "core/popups/popup.h"
#include "core/popups/popup_manager.h"
#include "engine/random.h"
#include "level/constants/audio_constants.h"
#include "level/economy/economy_source.h"
#include "level/economy/meta_economies.h"
#include "level/economy/sku_data.h"
#include "level/elements/enum_names.h"
#include "level/model/temporary_data_container.h"
#include "level/pvp/pvp_game_data.h"
#include "level/pvp/relayed_events.h"
#include "level/tiles/tile.h"
#include "level_ui/boosters/booster_holder_view.h"
#include "player_data/save/user_model.h"
#include "telemetry/ads/ads_manager.h"
#include "telemetry/analytics/action_phase_data.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/currencies_controller.h"

namespace level_ui {
namespace {

using telemetry::PlacementType;
// Starts the log lines of the rewarded-video flow.
constexpr std::string_view kMarker = "<b><color=#FF00CC>!!! </color></b>";

}  // namespace

BoostersController::BoostersController(core::PopupManager& popups, core::EventAggregator& bus,
                                       telemetry::IAdsManager* ads, player_data::UserModel& user,
                                       wallet::CurrenciesController* currencies,
                                       level::IEconomySource* economy, PvpGameLookup pvpGame)
    : _popupManager(popups),
      _eventAggregator(bus),
      _adsManager(ads),
      _userModel(user),
      _currenciesController(currencies),
      _economy(economy),
      _pvpGame(std::move(pvpGame)) {}

// Dispose may already have been called by the owner, so its removals have to tolerate handlers
// that are gone. The bus, the user model and the ads manager must outlive this object, because
// they are used here.
BoostersController::~BoostersController() { Dispose(); }

void BoostersController::Initialize() {
  _userModel.OnBoostersUpdated.Add(*this, &BoostersController::OnBoostersUpdated);
  _eventAggregator.Add(*this, &BoostersController::RewardedVideoEvent);
}

void BoostersController::Dispose() {
  _userModel.OnBoostersUpdated.Remove(*this, &BoostersController::OnBoostersUpdated);
  _eventAggregator.Remove(*this, &BoostersController::RewardedVideoEvent);
  SubscribeAds(false);
}

void BoostersController::InitializeBoosterHolderView(BoosterHolderView& holder) {
  const bool known = std::any_of(_holderViews.begin(), _holderViews.end(),
                                 [&holder](const auto& handle) { return handle.Get() == &holder; });
  // Registering again adds no second handle but still refreshes. The refresh reaches all
  // registered bars, not just this one, and draws the ad slot anew.
  if (!known) _holderViews.emplace_back(&holder);
  OnBoostersUpdated();
}

// Works on its own copy of the list, so the ad item replaces an empty booster in the bars alone
// and the user model's list keeps the original. With counts 2, 0, 0 the candidates are indices 1
// and 2, and one of them becomes the offer.
std::vector<level::BoosterItemPtr> BoostersController::GetSelectedBoosters(bool adsFailed) {
  std::vector<level::BoosterItemPtr> boosters = _userModel.GetSelectedBoosters();
  // Holds positions in the list, not boosters. The draw below relies on Range leaving out its
  // upper bound: two candidates give Range(0, 2), and a result of 2 would index past the end.
  std::vector<std::size_t> empty;
  for (std::size_t i = 0; i < boosters.size(); ++i) {
    if (boosters[i]->Count < 1) empty.push_back(i);
  }
  if (!empty.empty() && !adsFailed && _adsManager &&
      _adsManager->IsAvailableVideoByPlacement(PlacementType::Boosters)) {
    // At most one ad slot, drawn again at every refresh.
    const std::size_t pick = empty[engine::Random::Range(0, static_cast<int>(empty.size()))];
    boosters[pick] = std::make_shared<level::BoosterItemAds>(*boosters[pick], true);
  }
  return boosters;
}

void BoostersController::FillHolders(bool adsFailed) {
  // Built once for all bars: a call per bar could put the random ad slot in a different place in
  // each.
  const std::vector<level::BoosterItemPtr> boosters = GetSelectedBoosters(adsFailed);
  for (const auto& handle : _holderViews) {
    // A handle that yields null is skipped and stays in the list.
    if (BoosterHolderView* holder = handle.Get()) holder->Fill(boosters);
  }
}

void BoostersController::OnBoostersUpdated() { FillHolders(false); }

// The ad slot is gone only until the next refresh, since OnBoostersUpdated allows it again.
void BoostersController::OnAdsFailUpdateBooster() { FillHolders(true); }

// A tap opens target selection when a booster is in stock or the item is an additional one, which
// needs no stock; otherwise it tries to buy. A purchase only adds the booster, so using it takes
// another tap.
engine::Task<> BoostersController::PromptBoosterUse(level::BoosterItemPtr item) {
  if (_isBoostSelected || !item) co_return;
  if (_userModel.GetBoosterCount(item->Type()) > 0 || item->IsAdditionalBooster) {
    core::AudioManager::PlayAudio(level::AudioConstants::TapButton, core::AudioPlayMode::Overlay);
    battle::SelectingTargetEvent select;
    select.ActionType = battle::SelectingTargetEvent::SelectingActionType::Select;
    select.BoosterItem = item;
    // Set before the event goes out, so that a handler which prompts again is turned away. It
    // stays set until ConfirmBoosterUse, DeclineBoosterUse or SetLevelModelData clears it.
    _isBoostSelected = true;
    _eventAggregator.SendEvent(select);
    co_return;
  }
  co_await BuyOneBooster(item->Type());
}

// Uses the same zero-based purchase number as BuyOneBooster: two already bought means a call with
// 2, the price of the third. The lookup uses find, so asking for a price adds no entry to the
// level's table.
std::optional<int> BoostersController::NextPrice(level::BoosterType type,
                                                 const level::TemporaryDataContainer& level) {
  const level::BoosterData* row = FindEconomy(type);
  if (!row) return std::nullopt;
  const auto found = level.BoostersBought.find(static_cast<int32_t>(type));
  return row->GetCostForPurchase(found == level.BoostersBought.end() ? 0 : found->second,
                                 level.ChapterId);
}

engine::Task<> BoostersController::BuyOneBooster(level::BoosterType type) {
  // Taps while a payment is written buy nothing more: one purchase per tap that was paid for.
  if (_isBuying) co_return;
  const level::BoosterData* row = FindEconomy(type);
  // Both are needed: the price comes from the economy row, and depends on the level's chapter and
  // on how many were bought in that level.
  if (!row || !_levelModelTemporaryDataContainer) co_return;
  level::TemporaryDataContainer& level = *_levelModelTemporaryDataContainer;
  // Copied, like the purchase number and the cost, because the log after the await needs them even
  // if the level has ended by then.
  const int chapter = level.ChapterId;
  // The first request creates the entry with 0. If the coins don't suffice it stays 0, which gives
  // the same price next time.
  const int purchase =
      level.BoostersBought.try_emplace(static_cast<int32_t>(type), 0).first->second;
  const int cost = row->GetCostForPurchase(purchase, chapter);
  // Without a wallet the balance counts as 0, so a positive price opens the shop.
  const int balance =
      _currenciesController
          ? static_cast<int>(_currenciesController->GetCurrency(level::RewardDataEntityTypes::Coin))
          : 0;
  if (balance < cost) {
    _popupManager.ShowPopupByType(core::PopupType::ShopPopup);
    co_return;
  }
  // The coroutine does not suspend between the test of _isBuying and this line, so on one thread a
  // second tap can't slip in between.
  _isBuying = true;
  _userModel.AddBooster(type, 1, true);
  try {
    // Passes the new total, not the difference: 500 coins and a price of 200 store 300.
    co_await _currenciesController->SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                                                level::RewardDataEntityTypes::Coin, balance - cost,
                                                true);
  } catch (...) {
    // A failed write must not leave the bar refusing every later purchase.
    _isBuying = false;
    throw;
  }
  _isBuying = false;
  // The level may have ended while the coins were written; its table went with it.
  if (_levelModelTemporaryDataContainer == &level) {
    // Counted only after the coins were written, so a failed write leaves the next price
    // unchanged.
    level.BoostersBought[static_cast<int32_t>(type)] = purchase + 1;
  }
  const std::string name(level::NameOf(type));
  spdlog::info("Buy 1 booster {} for {} times with {} coins in chapter {}", name, purchase + 1,
               cost, chapter);
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddBoosterPurchaseEvent(name, cost, 1, Tier(type), Power(type));
  }
}

void BoostersController::ConfirmBoosterUse(level::BoosterItemPtr item) {
  if (!item) return;
  // Returns before anything is consumed or reported, so the stock is untouched. The check applies
  // only with a known game and local player, and in that player's own turn; in other cases the use
  // goes ahead.
  if (core::GameModeUtils::IsPVP && _pvpGame) {
    const std::shared_ptr<level::PVPGameModel> game = _pvpGame();
    if (game && game->LocalPlayer &&
        game->GameState.CurrentTurn.ActivePlayerId == game->LocalPlayer->UserId &&
        game->RemainingMoves < 1) {
      return;
    }
  }
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->ActionPhaseAnalytics().UseBooster(static_cast<int>(item->Type()));
    analytics->AddBoosterUsedEvent(item->Name(), Tier(item->Type()), Power(item->Type()));
  }
  // A free booster is used without touching the stock. For the others the stock changes before the
  // refresh, so that the bars show the new count.
  if (!item->IsFreeBooster) _userModel.ConsumeBooster(*item);
  OnBoostersUpdated();
  core::AudioManager::PlayAudio(level::AudioConstants::BottleUse, core::AudioPlayMode::Overlay);

  static const std::vector<level::Tile*> kNoTiles;
  // Without level data the confirmation carries an empty tile list. The selection flag is cleared
  // only after this call, so a tap handled during it can't open a new selection.
  battle::SendBoosterConfirmation(_eventAggregator,
                                  _levelModelTemporaryDataContainer
                                      ? _levelModelTemporaryDataContainer->BoosterSelectedTiles
                                      : kNoTiles,
                                  item);
  _isBoostSelected = false;
}

// Selecting took nothing from the stock, so declining has nothing to give back: it sends Cancel
// and lets the bars accept taps again.
void BoostersController::DeclineBoosterUse(level::BoosterItemPtr item) {
  battle::SelectingTargetEvent cancel;
  cancel.ActionType = battle::SelectingTargetEvent::SelectingActionType::Cancel;
  cancel.BoosterItem = std::move(item);
  _eventAggregator.SendEvent(cancel);
  _isBoostSelected = false;
}

// The data is not owned, and later calls read through this pointer, so it must be replaced or set
// to null before the data is destroyed.
void BoostersController::SetLevelModelData(level::TemporaryDataContainer* data) {
  _levelModelTemporaryDataContainer = data;
  _isBoostSelected = false;
}

const std::vector<level::BoosterItemPtr>& BoostersController::GetAvailableBoosters() const {
  return _userModel.GetAvailableBoosters();
}

void BoostersController::SetSelectedBoosters(std::vector<level::BoosterData> boosters) {
  _userModel.SetSelectedBoosters(std::move(boosters));
}

// Differs from the lesson variant only in the test: this one asks whether the booster is unlocked
// for play, the other whether its unlock was recorded.
std::shared_ptr<core::Awaiter<>> BoostersController::TryUnlockNewBooster(int levelId) {
  return TryUnlock(levelId,
                   [this](level::BoosterType type) { return _userModel.IsBoosterUnlocked(type); });
}

std::shared_ptr<core::Awaiter<>> BoostersController::TryUnlockLessonBooster(int levelId) {
  // Every booster counts as unlocked for play; the lesson asks whether its unlock, with the gift
  // and the popup, has been given yet.
  return TryUnlock(levelId, [this](level::BoosterType type) {
    return _userModel.WasBoosterUnlockRecorded(type);
  });
}

// One AddRef keeps the awaiter pending, and each path has to match it with a Release, or the
// caller would wait without end: the early exits release at once, the last path when the popup
// closes. Only the first economy row with this unlock level is considered.
std::shared_ptr<core::Awaiter<>> BoostersController::TryUnlock(
    int levelId, const std::function<bool(level::BoosterType)>& isUnlocked) {
  auto awaiter = std::make_shared<core::Awaiter<>>();
  awaiter->AddRef();
  const auto& rows = EconomyBoosterData();
  const auto row = std::find_if(rows.begin(), rows.end(), [levelId](const level::BoosterData& d) {
    return d.UnlockLevel == levelId;
  });
  if (row == rows.end() || isUnlocked(row->Type)) {
    awaiter->Release();
    return awaiter;
  }
  level::BoosterItemPtr item = level::BoosterFactory::Create(row->Type);
  // Unlock and gift go to the user model before the popup is looked up, so the player gets them
  // even when there is no popup to show.
  _userModel.UnlockBooster(row->Type);
  _userModel.AddBooster(row->Type, kUnlockGift, true);
  core::IPopup* popup = _popupManager.GetPopupByType(core::PopupType::BoosterUnlocked);
  if (!popup) {
    awaiter->Release();
    return awaiter;
  }
  // Connected before the popup is shown, so that a close can't come ahead of its handler.
  popup->OnClosePopup.Add(awaiter, &core::Awaiter<>::Release);
  popup->OnClosePopupAutoCleanupOnce();
  _popupManager.ShowPopupByTypeAndArgs(core::PopupType::BoosterUnlocked, item);
  return awaiter;
}

void BoostersController::TryUnlockAllBoosters() {
  for (const level::BoosterData& row : EconomyBoosterData()) {
    // A booster already reported as unlocked is passed over, so it gets no second gift.
    if (_userModel.IsBoosterUnlocked(row.Type)) continue;
    level::BoosterFactory::Create(row.Type);
    _userModel.UnlockBooster(row.Type);
    _userModel.AddBooster(row.Type, kUnlockGift, true);
  }
}

void BoostersController::SubscribeAds(bool subscribe) {
  if (!_adsManager) return;
  // Removed first, so that no handler is ever added twice.
  _adsManager->RewardedEvent().Remove(*this, &BoostersController::OnRewardedEvent);
  _adsManager->ClosedEvent().Remove(*this, &BoostersController::OnClosedEvent);
  _adsManager->CanceledEvent().Remove(*this, &BoostersController::OnCanceledEvent);
  _adsSubscribed = subscribe;
  if (!subscribe) return;
  _adsManager->RewardedEvent().Add(*this, &BoostersController::OnRewardedEvent);
  _adsManager->ClosedEvent().Add(*this, &BoostersController::OnClosedEvent);
  _adsManager->CanceledEvent().Add(*this, &BoostersController::OnCanceledEvent);
}

void BoostersController::RewardedVideoEvent(BoostersRewardedVideoEvent& event) {
  if (!event.Type) return;
  spdlog::info("{} Play video for {}", kMarker, level::NameOf(event.Type->Type()));
  // The booster is remembered and the handlers are connected before the video starts: a callback
  // that came at once would otherwise find no handler, and the reward handler grants nothing
  // without the remembered booster.
  _rewardedBoosterType = event.Type;
  SubscribeAds(true);
  core::PauseUtils::SkipPause = true;
  if (_adsManager) _adsManager->ShowRewardedVideo(PlacementType::Boosters);
}

void BoostersController::OnRewardedEvent(PlacementType placement) {
  // A reward for another placement leaves the pending booster alone and only refreshes the bars,
  // which asks again whether a booster video is available.
  if (placement != PlacementType::Boosters) {
    OnBoostersUpdated();
    return;
  }
  spdlog::info("{} OnRewardedEvent is done ", kMarker);
  SubscribeAds(false);
  if (!_rewardedBoosterType) {
    spdlog::error("{}_rewardedBoosterType is null ", kMarker);
    return;
  }
  // Granted once: the booster is forgotten as it is given.
  const level::BoosterItemPtr booster = std::move(_rewardedBoosterType);
  _rewardedBoosterType = nullptr;
  const level::BoosterType type = booster->Type();
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddRV_AddBooster_successEvent(
        LevelId(), booster->Name(), Tier(type),
        _adsManager ? _adsManager->GetViewedCountByType(placement) : 0, Power(type));
  }
  // Without this economy one booster is given per view; a configured value of 0 or less gives
  // none.
  std::shared_ptr<const level::AdMonetizationEconomy> ads =
      _economy ? _economy->GetEconomy<level::AdMonetizationEconomy>() : nullptr;
  const int perView = ads ? ads->BoosterAddedPerView : 1;
  if (perView > 0) _userModel.AddBooster(type, perView, true);
}

void BoostersController::OnClosedEvent(PlacementType placement) {
  if (placement != PlacementType::Boosters) {
    OnBoostersUpdated();
    return;
  }
  spdlog::info("{} OnClosedEvent", kMarker);
  // The reward may still be on its way after the close: only its handler stays, until it comes
  // or the next video replaces it.
  if (!_adsManager) return;
  _adsManager->ClosedEvent().Remove(*this, &BoostersController::OnClosedEvent);
  _adsManager->CanceledEvent().Remove(*this, &BoostersController::OnCanceledEvent);
  // With no booster pending there is no reward to wait for, so the last handler goes too.
  if (!_rewardedBoosterType) SubscribeAds(false);
}

void BoostersController::OnCanceledEvent(PlacementType placement) {
  if (placement != PlacementType::Boosters) return;
  // The bars lose their ad slot even when no booster is pending; only the failure report below
  // needs one.
  OnAdsFailUpdateBooster();
  if (!_rewardedBoosterType) return;
  const level::BoosterType type = _rewardedBoosterType->Type();
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddRV_AddBooster_failEvent(
        LevelId(), _rewardedBoosterType->Name(), Tier(type),
        _adsManager ? _adsManager->GetViewedCountByType(placement) : 0, Power(type));
  }
}

const std::vector<level::BoosterData>& BoostersController::EconomyBoosterData() {
  // Read on the first call that finds the economy, then kept; until then each call tries again and
  // returns an empty list. The cached vector is assigned only once, so pointers that FindEconomy
  // returns stay valid as long as the controller.
  if (!_economyRead && _economy) {
    if (auto economy = _economy->GetEconomy<level::BoosterEconomy>()) {
      _economyBoosterData = economy->GetData();
      _economyRead = true;
    }
  }
  return _economyBoosterData;
}

const level::BoosterData* BoostersController::FindEconomy(level::BoosterType type) {
  const auto& rows = EconomyBoosterData();
  const auto row = std::find_if(rows.begin(), rows.end(),
                                [type](const level::BoosterData& d) { return d.Type == type; });
  return row == rows.end() ? nullptr : &*row;
}

int BoostersController::Tier(level::BoosterType type) const {
  return _userModel.GetBoosterUpgradeData().GetBoosterTier(type);
}

// Gives 0 when the economy, the row or the tier can't be found. A row with three tiers answers
// tiers 0 to 2; tier 3 or -1 gives 0 instead of reading outside the list.
float BoostersController::Power(level::BoosterType type) const {
  if (!_economy) return 0;
  const auto upgrades = _economy->GetEconomy<level::BoosterUpgradeEconomy>();
  if (!upgrades) return 0;
  for (const level::BoosterUpgradeData& row : upgrades->GetData()) {
    if (row.Type != type) continue;
    const int tier = Tier(type);
    return tier >= 0 && tier < static_cast<int>(row.Tiers.size()) ? row.Tiers[tier].Power : 0;
  }
  return 0;
}

// The video analytics get 0 when no level is running.
int BoostersController::LevelId() const {
  return _levelModelTemporaryDataContainer ? _levelModelTemporaryDataContainer->LevelId : 0;
}

}  // namespace level_ui
