#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/draw/image.h"
#include "engine/node.h"
#include "engine/signal.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/economy/reward_entities.h"
#include "level/economy/shop_item_data.h"

namespace store {

struct StoreProduct;

/// A picture of an item's look: the sprite and the tint it is drawn with.
struct ShopLook {
  std::string Sprite;
  engine::Color Tint = engine::Color::White();
};

/// One reward of an item: its picture, in a frame for boosters, its amount and the struck
/// former amount of a boosted reward.
class ShopRewardTagView : public engine::Node {
 public:
  explicit ShopRewardTagView(std::string name);

  /// None or a count of 0 hides the tag.
  void Load(const level::RewardEntityPtr& reward);
  const level::RewardEntityPtr& Reward() const { return _reward; }

  engine::Text& CountText() { return *_countText; }
  engine::Text& OldCountText() { return *_oldCountText; }
  engine::Image& Frame() { return *_frame; }

 private:
  level::RewardEntityPtr _reward;
  engine::Image* _frame = nullptr;
  engine::Image* _icon = nullptr;
  engine::Text* _countText = nullptr;
  engine::Text* _oldCountText = nullptr;
  std::string _frameSprite;
};

/// The booster corner of an item: the booster in its frame with its count, and a bonus tag.
class ShopItemSmallView : public engine::Node {
 public:
  explicit ShopItemSmallView(std::string name);

  void Load(const level::RewardEntityPtr& booster, const level::RewardEntityPtr& bonus);

  ShopRewardTagView& Bonus() { return *_bonus; }
  engine::Text& BoosterCount() { return *_boosterCount; }

 private:
  ShopRewardTagView* _bonus = nullptr;
  engine::Node* _bonusParent = nullptr;
  engine::Image* _mainIcon = nullptr;
  engine::Node* _saleTag = nullptr;
  engine::Text* _boosterCount = nullptr;
  engine::Image* _boosterIcon = nullptr;
  engine::Image* _boosterFrame = nullptr;
  std::string _frameSprite;
};

/// The two layouts of an item: a wide card for the rows and the special offers, a narrow one
/// for the three-column grids.
enum class ShopItemLayout { Large, Small, Video };

/// One item of a shop screen: its picture or sale badge, ribbons, background, reward tags and
/// price. A press of its buy button raises BuyItemClicked with the item.
class ShopItemView : public engine::Node {
 public:
  ShopItemView(std::string name, ShopItemLayout layout);

  engine::Signal<std::shared_ptr<level::ShopIapItemData>> BuyItemClicked;
  const std::shared_ptr<level::ShopItemData>& Data() const { return _data; }

  void Load(std::shared_ptr<level::ShopItemData> data);
  /// The store's local price; nothing for no product or an item not sold for real money.
  void SetLocalPrice(const StoreProduct* product);
  void SetPrice(const std::string& currency, double price, double oldPrice);

  engine::Button& BuyButton() { return *_buyButton; }
  engine::Text& CostText() { return *_costText; }
  engine::Text* OldCostText() { return _oldCostText; }
  engine::Node& Main() { return *_main; }
  engine::Node& Sub() { return *_sub; }
  engine::Node& Icon() { return *_icon; }
  engine::Node& SaleTag() { return *_saleTag; }
  engine::Text& SaleText() { return *_saleText; }
  engine::Node* Tape(level::ShopItemType type) const;
  engine::Node* SpecialOfferTape() const { return _specialOfferTape; }
  /// The background the item was given, or none when it kept the layout's.
  const std::optional<ShopLook>& Background() const { return _background; }
  ShopLook _bgAdventure, _bgAdventureLarge, _bgBattleGround, _bgBattleGroundLarge, _bgEnergy;
  std::optional<ShopLook> _bgSpecialOffer, _bgOneTimeOffer;

  /// "{currency} {price:.00}": two decimals, no grouping, no digit before the point below 1.
  static std::string FormatPrice(const std::string& currency, double price);

 private:
  void SetRibbons();
  void SetPicture();
  void SetRewardTags();
  void SetBackground();
  void SetBackLook(const ShopLook& look);
  void OnBuyClicked();

  ShopItemLayout _layout;
  std::shared_ptr<level::ShopItemData> _data;
  engine::Button* _buyButton = nullptr;
  engine::Text* _costText = nullptr;
  engine::Text* _oldCostText = nullptr;
  engine::Image* _icon = nullptr;
  engine::Image* _iconGlow = nullptr;
  engine::Node* _saleTag = nullptr;
  engine::Text* _saleText = nullptr;
  engine::Node* _bestsellerTape = nullptr;
  engine::Node* _bestBuyTape = nullptr;
  engine::Node* _oneTimeBuyTape = nullptr;
  engine::Node* _specialOfferTape = nullptr;
  engine::Image* _backImage = nullptr;
  engine::Node* _main = nullptr;
  engine::Node* _sub = nullptr;
  std::optional<ShopLook> _background;
  /// `_sub` holds at least one tag.
  bool _large = false;
  bool _buyConnected = false;
};

/// The sale decoration that an item layout may carry: a sale icon and a boosted background in
/// place of the item's own icons while the item is on sale.
class ShopSaleViewController : public engine::Node {
 public:
  ShopSaleViewController(std::string name, engine::Image& background, engine::Node& saleIcon,
                         engine::Text& saleBoostedValue);

  void Initialize(bool isBundle, const level::ShopItemData& item);

  ShopLook _saleBackgroundSprite, _saleBackgroundBundleSprite;
  std::vector<engine::Node*> _itemIcons;
  std::vector<engine::Node*> _extraItemsToActivate;

 private:
  engine::Image& _backgroundImage;
  engine::Node& _saleIcon;
  engine::Text& _saleBoostedValue;
};

}  // namespace store
