/*
 * Connects up to three shop screens to the catalogue, the hourly chest and the analytics. OnLaunch
 * looks the screens up and subscribes to their signals, and Dispose undoes this for the screens
 * still alive. RefreshShops refills them through ShopDataSource, and does nothing for a screen
 * that was not found or has gone. The other public calls only steer popups through the
 * PopupManager.
 */
#include "store/shop/shop_presenter.h"

#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/popups/popup_manager.h"
#include "level/constants/audio_constants.h"
#include "rewards/popups/reward_popup_args.h"
#include "store/shop/shop_screen.h"
#include "telemetry/analytics/analytics_manager.h"

namespace store {
namespace {

using core::PopupType;

telemetry::StoreAnalyticsData* StoreAnalytics() {
  auto* analytics = telemetry::AnalyticsManager::Instance();
  return analytics ? &analytics->StoreAnalytics() : nullptr;
}

}  // namespace

// The data source and popup manager are held by reference and must outlive the presenter. The
// offers may be null and both functions empty; each is tested before use.
ShopPresenter::ShopPresenter(ShopDataSource& dataSource, core::PopupManager& popups,
                             IShopOffers* offers, HourlyChest showHourlyChest,
                             HourlyRecord hourlyRecord)
    : _dataSource(dataSource),
      _popups(popups),
      _offers(offers),
      _showHourlyChest(std::move(showHourlyChest)),
      _hourlyRecord(std::move(hourlyRecord)) {}

engine::Task<> ShopPresenter::OnLaunch() {
  _shopScreen = _popups.GetPopupByType<ShopScreen>(PopupType::ShopScreen);
  _shopPopup = _popups.GetPopupByType<ShopScreen>(PopupType::ShopPopup);
  _energyShop = _popups.GetPopupByType<ShopScreen>(PopupType::EnergyShop);
  _flyingRewards = _popups.GetPopupByType(PopupType::FlyingRewards);
  _waitPopup = _popups.GetPopupByType(PopupType::Wait);
  for (core::IPopup* screen : Screens()) {
    screen->OnShown.Add(*this, &ShopPresenter::OnStoreOpened);
    screen->OnClosePopup.Add(*this, &ShopPresenter::OnStoreClosed);
  }
  // The shop popup carries the chest too: a claim there is the same claim.
  for (ShopScreen* screen : {_shopScreen.Get(), _shopPopup.Get()}) {
    // A screen may be missing, or be there without a chest view; both cases end in null and are
    // skipped.
    if (ShopChestView* chest = screen ? screen->GetShopChestView() : nullptr) {
      chest->RewardClaimed.Add(*this, &ShopPresenter::OnChestClaimed);
    }
  }
  _launched = true;
  co_return;
}

void ShopPresenter::Dispose() {
  // Before a launch there is nothing to unsubscribe, and clearing the flag makes a second call do
  // nothing.
  if (!_launched) return;
  _launched = false;
  // A screen that has gone with its scene is no longer asked.
  for (ShopScreen* screen : {_shopScreen.Get(), _shopPopup.Get(), _energyShop.Get()}) {
    if (!screen) continue;
    screen->OnShown.Remove(*this, &ShopPresenter::OnStoreOpened);
    screen->OnClosePopup.Remove(*this, &ShopPresenter::OnStoreClosed);
    if (ShopChestView* chest = screen->GetShopChestView()) {
      chest->RewardClaimed.Remove(*this, &ShopPresenter::OnChestClaimed);
    }
  }
}

std::vector<core::IPopup*> ShopPresenter::Screens() const {
  std::vector<core::IPopup*> screens;
  for (ShopScreen* screen : {_shopPopup.Get(), _shopScreen.Get(), _energyShop.Get()}) {
    if (screen) screens.push_back(screen);
  }
  return screens;
}

// Runs the claim callback before reading the record, so that the views get the record as it stands
// after the claim. Both chest views are updated, whichever one was tapped.
void ShopPresenter::OnChestClaimed() {
  if (_showHourlyChest) _showHourlyChest();
  // The claim stored the next chest's record: every chest counts down to it from now.
  if (!_hourlyRecord) return;
  for (ShopScreen* screen : {_shopScreen.Get(), _shopPopup.Get()}) {
    if (ShopChestView* chest = screen ? screen->GetShopChestView() : nullptr) {
      chest->SetHourlyRewardData(_hourlyRecord());
    }
  }
}

void ShopPresenter::OnStoreOpened() {
  // OnStoreClosed sends this flag with its event, so it is cleared at opening to keep an earlier
  // visit's purchase out of the report.
  if (auto* store = StoreAnalytics()) store->MadePurchase = false;
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) analytics->AddStoreOpenEvent();
}

void ShopPresenter::OnStoreClosed() {
  auto* analytics = telemetry::AnalyticsManager::Instance();
  if (!analytics) return;
  analytics->AddStoreCloseEvent(analytics->StoreAnalytics().MadePurchase);
}

void ShopPresenter::RefreshShops() {
  // Fetched once, so that all three screens show prices from the same product list. This call
  // stands outside RefreshShop's try, so an exception from it reaches the caller.
  const StoreProducts products = _dataSource.GetProducts();
  if (_shopScreen) RefreshShop(*_shopScreen, true, products);
  if (_shopPopup) RefreshShop(*_shopPopup, true, products);
  if (_energyShop) RefreshShop(*_energyShop, false, products);
}

void ShopPresenter::RefreshShop(ShopScreen& screen, bool withOffers,
                                const StoreProducts& products) {
  // Each screen has its own try: if the shop screen throws, the popup and the energy shop are
  // still filled. The failed screen keeps whatever was registered before the throw.
  try {
    // Register only appends views, so without this every refresh would list the items again beside
    // the old ones.
    screen.Clear();
    if (withOffers) {
      if (_offers) screen.Register(_offers->AllOffers());
      screen.Register(_dataSource.RegularShopItems());
    } else {
      screen.Register(_dataSource.EnergyShopItems());
    }
    // Has to follow the registrations: it sorts, prices and lays out the views that exist by then,
    // and decides which sections are empty.
    screen.Refresh(products);
  } catch (const std::exception& error) {
    spdlog::error("Couldn't load {} properly: {}", screen.Name(), error.what());
  }
}

void ShopPresenter::ShowShopByEntity(const level::RewardEntityPtr& entity) {
  if (!entity) return;
  switch (entity->RewardEntityType()) {
    case level::RewardDataEntityType::CoinsReward:
      _popups.ShowPopupByType(PopupType::ShopPopup);
      break;
    case level::RewardDataEntityType::EnergyReward:
      _popups.ShowPopupByType(PopupType::EnergyShop);
      break;
    default:
      break;
  }
}

// Closes the wait and offer popups before the rewards fly. An empty list is not filtered out: the
// popup is still requested and the sound still plays.
void ShopPresenter::ShowFlyingRewardPopup(std::vector<level::RewardEntityPtr> rewards) {
  _popups.HidePopupByType(PopupType::Wait);
  _popups.HidePopupByType(PopupType::Offer);
  _popups.ShowPopupByTypeAndArgs(PopupType::FlyingRewards,
                                 rewards::FlyingRewardPopupArgs{.Rewards = std::move(rewards)});
  core::AudioManager::PlayAudio(level::AudioConstants::PurchaseSound, core::AudioPlayMode::Overlay);
}

}  // namespace store
