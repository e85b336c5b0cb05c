#pragma once

#include <memory>

#include "store/shop/energy_shop_args.h"
#include "store/shop/shop_screen.h"
#include "telemetry/ads/ads_manager.h"

namespace level {
class IEconomySource;
}
namespace wallet {
class CurrenciesController;
}

namespace store {

/// The energy shop: the real-money items of the energy page and, when the rewarded-video
/// service has a video for it, a free amount of energy for watching one.
class EnergyShopPopup : public ShopScreen {
 public:
  EnergyShopPopup(core::PopupManager& popups, ShopScreenServices services,
                  telemetry::IAdsManager* ads, wallet::CurrenciesController& wallet,
                  level::IEconomySource& economy);
  core::PopupType Type() const override { return core::PopupType::EnergyShop; }

  /// Sets the video item up again: shown only when a video and its energy are there.
  void TrySetupAdItem();
  ShopItemView& AdItem() { return *_adItem; }
  engine::Button& CloseButton() { return *_closeButton; }
  bool IsRVCollected() const { return _isRVCollected; }
  /// The note above the items that says the player lacks energy; shown only when opened so.
  engine::Node& LackingNote() { return *_lackingNote; }

 protected:
  void OnShow() override;
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  void OnClickedAdWatch(std::shared_ptr<level::ShopIapItemData> item);
  void OnRVCollected(telemetry::PlacementType placement);
  engine::Task<> GrantVideoEnergy();
  void OnRVFailed(telemetry::PlacementType placement);
  void OnAdClosed(telemetry::PlacementType placement);
  void ShowWatchAdErrorPopup();
  int ViewedCount() const;

  telemetry::IAdsManager* _ads;
  wallet::CurrenciesController& _wallet;
  level::IEconomySource& _economy;
  ShopItemView* _adItem = nullptr;
  engine::Node* _lackingNote = nullptr;
  engine::Text* _lackingText = nullptr;
  std::shared_ptr<level::ShopIapItemData> _adItemData;
  bool _isRVCollected = false;
  /// The video that is playing has paid its energy: its close is no failure.
  bool _videoRewarded = false;
  bool _adWatchConnected = false;
};

}  // namespace store
