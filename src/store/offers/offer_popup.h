#pragma once

#include <array>
#include <functional>
#include <memory>

#include "core/popups/popup.h"
#include "level/economy/reward_entities.h"
#include "store/offers/personal_offers_controller.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
namespace level {
class ShopIapItemData;
class UnitSpriteResolver;
}  // namespace level

namespace store {

/// One reward of the offer popup: its picture, amount and former amount; boosters in a frame.
class SpecialOfferItemView : public engine::Node {
 public:
  static constexpr const char* kCoinSprite = "ui/icons/coin";
  static constexpr const char* kWoodenFrame = "rewards/frame_wood";
  static constexpr const char* kSilverFrame = "rewards/frame_silver";

  explicit SpecialOfferItemView(std::string name);
  void Load(const level::RewardEntityPtr& entity);

  engine::Image& Frame() const { return *_frame; }
  engine::Image& Icon() const { return *_icon; }
  engine::Text& Quantity() const { return *_quantity; }

 private:
  engine::Image* _frame = nullptr;
  engine::Image* _icon = nullptr;
  engine::Text* _quantity = nullptr;
  engine::Text* _formerQuantity = nullptr;
  engine::Image* _formerStrike = nullptr;
};

/// Buys one personal offer through the shop's real-money purchase.
using OfferPurchase = std::function<void(std::shared_ptr<level::ShopIapItemData>)>;

/// Shows one personal offer: title, mentor, speech, rewards, price, former price, discount and
/// its live countdown. Closes through its close button, when the offer runs out, or when the
/// offer has been bought. Shown anywhere but on the map (or behind the loading screen) it closes
/// at once, so that whoever waits for it goes on.
class OfferPopup : public core::AbstractPopupBase {
 public:
  static constexpr int kLayouts = 6;

  /// `canShow` answers whether the map is on screen with no loading screen over it.
  OfferPopup(core::PopupManager& popups, PersonalOffersController& offers,
             const level::UnitSpriteResolver& units, OfferPurchase purchase,
             std::function<bool()> canShow);

  core::PopupType Type() const override { return core::PopupType::Offer; }

  /// The offer held while shown; null while hidden.
  const PersonalOfferPtr& Offer() const { return _offer; }
  engine::Node& Layout(int count) const { return *_layouts.at(count - 1); }
  engine::Text& PriceText() const { return *_price; }
  engine::Text& FormerPriceText() const { return *_formerPrice; }
  engine::Node& DiscountBadge() const { return *_discountBadge; }
  engine::Text& TimerText() const { return *_timer; }
  engine::Node& SpeechBubble() const { return *_speechBubble; }

  /// "{ISO} {amount}" with group separators and two decimals.
  static std::string FormatPrice(const std::string& isoCurrency, double amount);

 protected:
  void OnShow(const std::any& args) override;
  void OnShowLate() override;
  void OnHide() override;
  void Update() override;

 private:
  void Fill();
  void FillPrices(const PersonalOffer& offer);
  void Buy();
  void SendTelemetry(bool opened) const;

  PersonalOffersController& _offers;
  const level::UnitSpriteResolver& _units;
  OfferPurchase _purchase;
  std::function<bool()> _canShow;
  PersonalOfferPtr _offer;
  bool _closeAtOnce = false;
  engine::Button* _buyButton = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Text* _title = nullptr;
  engine::Text* _speech = nullptr;
  engine::Node* _speechBubble = nullptr;
  engine::Image* _mentor = nullptr;
  engine::Text* _price = nullptr;
  engine::Text* _formerPrice = nullptr;
  engine::Node* _formerPriceLine = nullptr;
  engine::Node* _discountBadge = nullptr;
  engine::Text* _discount = nullptr;
  engine::Text* _timer = nullptr;
  std::array<engine::Node*, kLayouts> _layouts{};
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

}  // namespace store
