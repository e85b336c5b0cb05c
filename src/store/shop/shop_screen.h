#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/popups/popup.h"
#include "engine/node.h"
#include "engine/task.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "level/constants/audio_constants.h"
#include "level/economy/shop_item_data.h"
#include "store/shop/shop_chest_view.h"
#include "store/shop/shop_item_view.h"
#include "store/shop/shop_offers.h"
#include "store/shop/store_products.h"

namespace core {
class EventAggregator;
}
namespace player_data {
class UserModel;
}
namespace wallet {
class CurrenciesController;
}

namespace store {

/// What a shop screen asks of the shop: the catalogue refresh and the real-money buy.
class IShopActions {
 public:
  virtual ~IShopActions() = default;
  virtual engine::Task<> Fetch(bool isForced) = 0;
  virtual void BuyShopItem(std::shared_ptr<level::ShopIapItemData> item) = 0;
};

struct ShopScreenServices {
  IShopActions& Shop;
  player_data::UserModel* User = nullptr;
  /// The balances the shop tab shows in place of the HUD's bar; none leaves them out.
  wallet::CurrenciesController* Wallet = nullptr;
  core::EventAggregator* Bus = nullptr;
  ShopChestView::Clock Now;
};

/// A view's place in its container and the key it is sorted by.
struct ShopItemSort {
  engine::NodeHandle<engine::Node> Transform;
  int Order = 0;
};

/// The shop: the hourly chest, the special offers, then the adventure and battlegrounds
/// sections, each a column of large items and a grid of small ones. The shop presenter empties
/// it and registers its items after every catalogue refresh; the screen lays them out, prices
/// them, wires their buy buttons and sorts them. It is the map HUD's shop tab; the shop popup
/// and the energy shop are the same screen with a close button.
class ShopScreen : public core::AbstractPopupBase {
 public:
  ShopScreen(core::PopupManager& popups, ShopScreenServices services);
  core::PopupType Type() const override { return core::PopupType::ShopScreen; }
  std::string ShowSound() const override { return std::string(level::AudioConstants::MenuSwich); }
  std::string HideSound() const override { return ""; }

  void Clear();
  void Register(const std::vector<std::shared_ptr<level::ShopIapItemData>>& items);
  void Register(const std::vector<PersonalShopOffer>& offers);
  void Register(const PersonalShopOffer& offer);
  void Refresh(const StoreProducts& products);
  engine::Node* GetContainer(const level::ShopItemData& item) const;

  std::vector<ShopItemView*> AdventureItems() const;
  std::vector<ShopItemView*> AllItems() const;
  ShopChestView* GetShopChestView() const { return _shopChestView; }
  engine::Node& SpecialContainer() const { return *_containerSpecialContainer; }
  engine::Node& AdventureRow() const { return *_containerAdventureRow; }
  engine::Node& BattleGroundRow() const { return *_containerBattleGroundRow; }
  engine::Node& BattleGroundCol() const { return *_containerBattleGroundCol; }
  engine::Node* Battleground() const { return _battleground; }
  const std::vector<engine::Node*>& EmptyVisuals() const { return _visualsToShowIfListEmpty; }
  /// Completes when the show's catalogue wait has ended.
  engine::Task<> Shown() const { return _shown; }

 protected:
  /// The energy shop has no chest, no sections of its own and a title of its own.
  struct Layout {
    std::string Name = "ShopScreen";
    std::string TitleKey;
    bool Closable = false;
    bool HasChest = true;
    bool HasEnergyButton = true;
  };
  ShopScreen(core::PopupManager& popups, ShopScreenServices services, Layout layout);

  void OnAwake() override;
  void OnShow() override;
  void OnShow(const std::any& args) override {
    (void)args;
    OnShow();
  }
  void OnShowLate() override;
  void OnHide() override;
  void Update() override;

  ShopScreenServices _s;
  engine::Button* _closeButton = nullptr;
  engine::Node* _itemsParent = nullptr;

 private:
  engine::Task<> ShowSteps();
  /// Shows the hourly chest once the player has passed the first levels, with his record.
  void RefreshChest();
  ShopItemView& AddView(engine::Node& container, ShopItemLayout layout,
                        std::shared_ptr<level::ShopItemData> item);
  void OpenEnergyShop();
  void RebuildLayout();
  std::vector<ShopItemView*> ItemsOfPage(int64_t pageTypeId) const;

  engine::ScrollView* _scroll = nullptr;
  engine::ColumnLayout* _scrollContent = nullptr;
  engine::Button* _openEnergyShopButton = nullptr;
  std::vector<engine::Node*> _visualsToShowIfListEmpty;
  ShopChestView* _shopChestView = nullptr;
  engine::Node* _battleground = nullptr;
  engine::Node* _adventure = nullptr;
  engine::ColumnLayout* _containerSpecialContainer = nullptr;
  engine::ColumnLayout* _containerBattleGroundRow = nullptr;
  engine::GridLayout* _containerBattleGroundCol = nullptr;
  engine::ColumnLayout* _containerAdventureRow = nullptr;
  engine::GridLayout* _containerAdventureCol = nullptr;
  std::vector<engine::NodeHandle<ShopItemView>> _allShopItems;
  std::vector<engine::NodeHandle<ShopItemView>> _specialItems;
  std::vector<ShopItemSort> _sortingList;
  engine::Task<> _shown = engine::CompletedTask();
  int _viewCount = 0;
};

/// The shop as a closable popup: opened by the coins counter, the level screens and whenever
/// the player is short of coins.
class ShopPopup : public ShopScreen {
 public:
  ShopPopup(core::PopupManager& popups, ShopScreenServices services);
  core::PopupType Type() const override { return core::PopupType::ShopPopup; }
  engine::Button& CloseButton() { return *_closeButton; }

 protected:
  void OnShow() override;
  void OnHide() override;
};

}  // namespace store
