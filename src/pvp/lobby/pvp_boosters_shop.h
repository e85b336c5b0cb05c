#pragma once

#include <functional>
#include <map>
#include <memory>

#include "core/popups/popup.h"
#include "engine/container.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level/boosters/booster_type.h"
#include "level/economy/shop_item_data.h"
#include "pvp/lobby/pvp_lobby_records.h"

namespace core {
class EventAggregator;
}
namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
namespace level {
class BoostersSpriteResolver;
}
namespace net::payments {
struct PaymentPage;
}
namespace store {
class PaymentPageController;
class ShopController;
}  // namespace store
namespace wallet {
class InventoryServiceController;
}

namespace pvp {

/// The PVP booster shop: per booster type the single unit and the pack of that booster's
/// payment page, fetched while the inventory reports the booster out of stock, and bought for
/// the game's own currency through the shop.
class PVPBoostersShopManager : public engine::Owner,
                               public engine::IInitializable,
                               public engine::IDisposable {
 public:
  /// `shop` may be null: then nothing can be bought.
  PVPBoostersShopManager(core::EventAggregator& eventAggregator,
                         store::PaymentPageController& paymentPageController,
                         wallet::InventoryServiceController& inventoryServiceController,
                         store::ShopController* shopController);

  void Initialize() override;
  void Dispose() override;

  /// Fetches the page of every out-of-stock booster that has no prices yet.
  void InventoryObserver();
  void Fetch(level::BoosterType type);
  /// Files the soft-priced options of a booster's page: a single unit or a pack.
  void OnPageArrived(level::BoosterType type, const net::payments::PaymentPage* page);
  std::shared_ptr<level::ShopScItemData> GetProduct(level::BoosterType type, bool isSingle) const;
  /// Buys the single unit (and equips it) or the pack; `onPurchased` runs when the shop has
  /// been paid. Short of the price the shop of that currency opens and nothing else happens.
  void Purchase(level::BoosterType type, bool isSingle, std::function<void()> onPurchased = {});

  /// Raised when prices arrived or a purchase completed.
  engine::Signal<> OnUpdated;

 private:
  engine::Task<> CompletePurchase(level::BoosterType type, bool isSingle,
                                  std::function<void()> onPurchased);

  core::EventAggregator& _eventAggregator;
  store::PaymentPageController& _paymentPageController;
  wallet::InventoryServiceController& _inventoryServiceController;
  store::ShopController* _shopController;
  std::map<level::BoosterType, std::shared_ptr<level::ShopScItemData>> _stockSingle;
  std::map<level::BoosterType, std::shared_ptr<level::ShopScItemData>> _stockPacked;
  bool _listening = false;
};

/// The pack of one booster: how many, the price, the booster's name, level and attack.
/// Opened by a booster slot's buy button with the slot's data.
class PVPBuyBoostersPopup : public core::AbstractPopupBase {
 public:
  /// `boosters` may be null: the pack shows the picture of the player's own booster tier.
  PVPBuyBoostersPopup(core::PopupManager& popups, PVPBoostersShopManager& shop,
                      const level::BoostersSpriteResolver* boosters = nullptr);

  core::PopupType Type() const override { return core::PopupType::PVP_BuyBoosters; }
  level::BoosterType BoosterType() const;
  engine::Button& BuyButton() const { return *_buyButton; }
  engine::Text& PriceText() const { return *_priceText; }

  /// Draws the pack, or closes the popup when the booster has none.
  engine::Task<> UpdateState();
  void OnPurchaseClicked();

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  void Redraw() { UpdateState(); }

  PVPBoostersShopManager& _pvpBoostersShopManager;
  const level::BoostersSpriteResolver* _boosters;
  PVPBoosterSlotItemData _args;
  engine::Image* _frameWood = nullptr;
  engine::Image* _frameSilver = nullptr;
  engine::Node* _powerInfo = nullptr;
  engine::Image* _boosterIcon = nullptr;
  engine::Text* _nameText = nullptr;
  engine::Text* _descriptionText = nullptr;
  engine::Text* _attackText = nullptr;
  engine::Text* _levelText = nullptr;
  engine::Text* _qtyText = nullptr;
  engine::Text* _priceOldText = nullptr;
  engine::Image* _priceOldStrike = nullptr;
  engine::Text* _priceText = nullptr;
  engine::Image* _priceIcon = nullptr;
  engine::Button* _buyButton = nullptr;
  engine::Button* _closeButton = nullptr;
};

}  // namespace pvp
