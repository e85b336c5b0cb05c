/*
 * Extends the shop screen with a free-video item and a note saying how much energy the player
 * lacks. Showing the popup sets the item up, a press starts the video, and the ads manager's
 * signals then lead to the grant or to an error popup. Both ways come back to TrySetupAdItem,
 * which decides whether a video is offered again. Two flags tell the close handler whether the
 * video was paid. The ads signals are followed only between OnShow and OnHide.
 */
#include "store/shop/energy_shop_popup.h"

#include <spdlog/spdlog.h>

#include "core/dialogs/message_dialogs.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "level/economy/economy_source.h"
#include "level/economy/meta_economies.h"
#include "player_data/error_popups.h"
#include "rewards/popups/reward_popup_args.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/currencies_controller.h"

namespace store {
namespace {

using Placement = telemetry::PlacementType;
// Used to ask for, show and count the videos, and to filter the ads signals, whose handlers ignore
// other placements.
constexpr Placement kPlacement = Placement::EnergyStore;
constexpr glm::vec2 kLackingNoteSize{940, 130};

}  // namespace

EnergyShopPopup::EnergyShopPopup(core::PopupManager& popups, ShopScreenServices services,
                                 telemetry::IAdsManager* ads, wallet::CurrenciesController& wallet,
                                 level::IEconomySource& economy)
    : ShopScreen(popups, std::move(services),
                 Layout{.Name = "EnergyShopPopup",
                        .TitleKey = "energy_shop_title",
                        .Closable = true,
                        .HasChest = false,
                        .HasEnergyButton = false}),
      _ads(ads),
      _wallet(wallet),
      _economy(economy) {
  // The free video stands above the packs.
  _adItem = &SpecialContainer().AddChild<ShopItemView>("AdItem", ShopItemLayout::Video);
  _adItem->SetActive(false);
  // First in the list, above the video and the packs.
  _lackingNote = &core::widgets::AddInset(*_itemsParent, "LackingEnergy", kLackingNoteSize);
  // Leaves a margin inside the note: 940 by 130 gives a text area of 900 by 110.
  _lackingText =
      &core::widgets::AddLabel(*_lackingNote, "Text", "", kLackingNoteSize - glm::vec2(40, 20), 42);
  _lackingNote->SetAsFirstSibling();
  _lackingNote->SetActive(false);
}

void EnergyShopPopup::OnShow(const std::any& args) {
  // Must come first, because the plain OnShow hides the note. The pointer form of any_cast gives
  // null for empty or other arguments, and the note then stays hidden.
  OnShow();
  if (const auto* lacking = std::any_cast<EnergyShopArgs>(&args)) {
    _lackingText->SetText(
        engine::Localization::Current().Format("energy_shop_lacking", {lacking->EnergyNeeded}));
    _lackingNote->SetActive(true);
  }
}

void EnergyShopPopup::OnShow() {
  // Clears away the note of an earlier showing, which may have had arguments when this one has
  // none.
  _lackingNote->SetActive(false);
  ShopScreen::OnShow();
  TrySetupAdItem();
  if (_ads) {
    _ads->RewardedEvent().Add(*this, &EnergyShopPopup::OnRVCollected);
    _ads->CanceledEvent().Add(*this, &EnergyShopPopup::OnRVFailed);
    _ads->ClosedEvent().Add(*this, &EnergyShopPopup::OnAdClosed);
  }
  _closeButton->OnClick.Add(*this, &EnergyShopPopup::HandleCloseButton);
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    dimmer->OnClick.Add(*this, &EnergyShopPopup::HandleCloseButton);
  }
}

void EnergyShopPopup::OnHide() {
  ShopScreen::OnHide();
  // Clear drops all handlers of the button, whoever added them. The ads signals below belong to
  // the manager, so there the popup removes just its own.
  _closeButton->OnClick.Clear();
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) dimmer->OnClick.Clear();
  if (_ads) {
    _ads->RewardedEvent().Remove(*this, &EnergyShopPopup::OnRVCollected);
    _ads->CanceledEvent().Remove(*this, &EnergyShopPopup::OnRVFailed);
    _ads->ClosedEvent().Remove(*this, &EnergyShopPopup::OnAdClosed);
  }
}

void EnergyShopPopup::TrySetupAdItem() {
  // Hidden first, so that each early return below leaves no item: no ads, no video ready, no
  // economy, or a reward of 0.
  _adItem->SetActive(false);
  if (!_ads || !_ads->IsAvailableVideoByPlacement(kPlacement)) return;
  const auto videos = _economy.GetEconomy<level::AdMonetizationEconomy>();
  if (!videos || videos->EnergyAddedPerView == 0) return;
  level::EconomyRewardArray bundle;
  // The bundle holds this one reward, and GrantVideoEnergy reads the amount back from its front.
  bundle.AddRewards({std::make_shared<level::EnergyRewardEntity>(videos->EnergyAddedPerView, 0)});
  _adItemData = std::make_shared<level::ShopIapItemData>(
      0, 0, "", 0, 0, std::move(bundle), "", level::SalesType::Regular,
      level::ShopItemType::AdForEnergy, level::ShortShopOrder::Default, 0, 0);
  _adItem->Load(_adItemData);
  _adItem->SetActive(true);
  // Set-up can run again without a press in between, for instance when the popup is reopened. The
  // flag keeps a press from being handled twice.
  if (!_adWatchConnected) {
    _adItem->BuyItemClicked.Add(*this, &EnergyShopPopup::OnClickedAdWatch);
    _adWatchConnected = true;
  }
  _adItem->SetAsFirstSibling();
  _isRVCollected = false;
}

void EnergyShopPopup::OnClickedAdWatch(std::shared_ptr<level::ShopIapItemData>) {
  // Once per set-up: a second press waits for the item to be set up again.
  _adItem->BuyItemClicked.Remove(*this, &EnergyShopPopup::OnClickedAdWatch);
  _adWatchConnected = false;
  // Asked again, since the video may have gone since the item was set up.
  if (_ads && _ads->IsAvailableVideoByPlacement(kPlacement)) {
    // Reset before the video starts, so that an earlier reward does not hide the failure of this
    // one.
    _videoRewarded = false;
    _ads->SetLastCollectedTime();
    _ads->ShowRewardedVideo(kPlacement);
    return;
  }
  _adItem->SetActive(false);
  ShowWatchAdErrorPopup();
}

void EnergyShopPopup::OnRVCollected(Placement placement) {
  if (placement != kPlacement) return;
  GrantVideoEnergy();
}

// Adds the item's energy to the balance and sets the sum: 12 held and 5 granted gives 17. The
// flying rewards and the next set-up wait for the wallet call to finish.
engine::Task<> EnergyShopPopup::GrantVideoEnergy() {
  if (!_adItemData) co_return;
  const auto rewards = _adItemData->RewardArray().GetList();
  const int energy = rewards.empty() ? 0 : rewards.front()->RewardCount();
  // Set before the wait, so that a close arriving while the wallet call is pending does not count
  // as a failed video.
  _videoRewarded = true;
  const float balance = _wallet.GetCurrency(wallet::RewardDataEntityTypes::Energy);
  co_await _wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                               wallet::RewardDataEntityTypes::Energy,
                               static_cast<int>(balance) + energy, true);
  Popups().ShowPopupByTypeAndArgs(core::PopupType::FlyingRewards,
                                  rewards::FlyingRewardPopupArgs{.Rewards = rewards});
  // Must precede the set-up, which clears it if another video is on offer. It stays true only when
  // the item is not set up again.
  _isRVCollected = true;
  TrySetupAdItem();
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddEnergyPurchaseEvent(static_cast<float>(energy), true);
    analytics->AddRV_AddEnergy_successEvent(ViewedCount());
  }
}

void EnergyShopPopup::OnRVFailed(Placement placement) {
  if (placement != kPlacement) return;
  ShowWatchAdErrorPopup();
}

void EnergyShopPopup::OnAdClosed(Placement placement) {
  if (placement != kPlacement) return;
  // A paid video that leaves another to watch has set the item up again, which clears
  // _isRVCollected before the close arrives: that flag alone would count every such video as a
  // failed one.
  if (_isRVCollected || _videoRewarded) return;
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddRV_AddEnergy_failEvent(ViewedCount());
  }
}

// The press has already disconnected the item, so the error popup's callback sets it up again;
// otherwise a further press would do nothing.
void EnergyShopPopup::ShowWatchAdErrorPopup() {
  Popups().ShowPopupByTypeAndArgs(
      core::PopupType::Simple,
      player_data::ErrorPopupUtils::ErrorSomethingWrongArgs([this] { TrySetupAdItem(); }));
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddRV_AddEnergy_failEvent(ViewedCount());
  }
}

int EnergyShopPopup::ViewedCount() const {
  return _ads ? _ads->GetViewedCountByType(kPlacement) : 0;
}

}  // namespace store
