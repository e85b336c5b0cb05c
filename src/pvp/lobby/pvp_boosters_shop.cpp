/*
 * Keeps the offers for PVP boosters that have run out and sells them, either as a single unit or
 * through a popup that shows the pack. An inventory update leads to a page fetch, the arriving
 * page fills two maps keyed by booster type, and OnUpdated tells an open popup to redraw. A
 * purchase goes through the shop controller and, once paid, drops both offers of that type, so
 * prices are fetched anew the next time the booster is reported at zero. The manager reacts to the
 * inventory only between Initialize and Dispose.
 */
#include "pvp/lobby/pvp_boosters_shop.h"

#include <spdlog/spdlog.h>

#include "core/event_aggregator.h"
#include "core/events/stage_events.h"
#include "core/localization_utils.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/economy/economy_reward_array.h"
#include "level/economy/sku_data.h"
#include "net/api/payments/payment_records.h"
#include "store/purchases/payment_pages.h"
#include "store/shop/shop_controller.h"
#include "wallet/inventory_records.h"
#include "wallet/inventory_service_controller.h"

namespace pvp {
namespace widgets = core::widgets;
namespace {

using level::BoosterType;

// Null when the bundle holds no booster, so callers test the result before reading its count;
// boosters after the first are ignored.
std::shared_ptr<level::BoosterRewardEntity> FirstBooster(const level::EconomyRewardArray& bundle) {
  return bundle.Boosters().empty() ? nullptr : bundle.Boosters().front();
}

}  // namespace

PVPBoostersShopManager::PVPBoostersShopManager(
    core::EventAggregator& eventAggregator, store::PaymentPageController& paymentPageController,
    wallet::InventoryServiceController& inventoryServiceController,
    store::ShopController* shopController)
    : _eventAggregator(eventAggregator),
      _paymentPageController(paymentPageController),
      _inventoryServiceController(inventoryServiceController),
      _shopController(shopController) {}

// The flag keeps a repeated call from registering the observer twice. No fetch starts here: the
// first one waits for an inventory update.
void PVPBoostersShopManager::Initialize() {
  if (_listening) return;
  _inventoryServiceController.OnUpdated.Add(*this, &PVPBoostersShopManager::InventoryObserver);
  _listening = true;
}

// Does nothing unless Initialize ran before. Offers already filed stay, and Initialize may be
// called again afterwards.
void PVPBoostersShopManager::Dispose() {
  if (!_listening) return;
  _inventoryServiceController.OnUpdated.Remove(*this, &PVPBoostersShopManager::InventoryObserver);
  _listening = false;
}

void PVPBoostersShopManager::InventoryObserver() {
  for (const wallet::InventoryItem& item :
       _inventoryServiceController.GetSlotItems(wallet::InventoryServiceConst::SlotType::Booster)) {
    if (item.MetaData.Amount != 0) continue;
    auto type = level::SkuDataUtil::GetTypeFromSkuIdText<BoosterType>(item.RawItem.SkuId);
    // An SKU that names no booster type is passed over.
    if (!type) continue;
    // An offer in either map counts as having prices, so a page that gave only a pack is not
    // fetched again until a purchase erases it.
    if (_stockSingle.contains(*type) || _stockPacked.contains(*type)) continue;
    Fetch(*type);
  }
}

// Types without an entry in the page table are ignored, which also keeps `at` below from throwing.
void PVPBoostersShopManager::Fetch(BoosterType type) {
  const auto& pages = store::PaymentPageTypes::PVPBoosters;
  if (!pages.contains(type)) return;
  _paymentPageController.FetchPaymentPageByType(
      pages.at(type),
      [this, type](const net::payments::PaymentPage* page) { OnPageArrived(type, page); },
      // A failed fetch is tried again at the next inventory update.
      [](std::exception_ptr) {});
}

void PVPBoostersShopManager::OnPageArrived(BoosterType type,
                                           const net::payments::PaymentPage* page) {
  // Without a page the stock stays as it was and listeners are not called.
  if (!page) return;
  for (const net::payments::Option& option : page->options) {
    level::RewardEntityPtr priceTag = store::PaymentPageUtils::ParsePriceTag(&option);
    std::vector<level::RewardEntityPtr> products = store::PaymentPageUtils::ParseProducts(&option);
    // Only this option is dropped; the others on the page are still filed.
    if (!priceTag || products.empty()) continue;
    level::EconomyRewardArray bundle;
    bundle.AddRewards(products);
    auto booster = FirstBooster(bundle);
    // A first booster with count 1 makes a single, count 5 a pack; an option without a booster is
    // filed as a pack too. This is worked out before `bundle` is moved into the item below. A
    // later option of the same kind replaces the earlier one.
    const bool single = booster && booster->Count() == 1;
    auto item = std::make_shared<level::ShopScItemData>(
        priceTag, page->pageTypeId, option.pageAttributeId, std::move(bundle), std::string(),
        level::SalesType::Regular, level::ShopItemType::Default, level::ShortShopOrder::Default, 0,
        0);
    (single ? _stockSingle : _stockPacked)[type] = std::move(item);
  }
  // Raised once after the whole page, so listeners never see it half filed.
  OnUpdated.Invoke();
}

// Null until a page has arrived and again after a purchase. The shared pointer keeps an offer
// alive for its holder even when the maps drop it.
std::shared_ptr<level::ShopScItemData> PVPBoostersShopManager::GetProduct(BoosterType type,
                                                                          bool isSingle) const {
  const auto& stock = isSingle ? _stockSingle : _stockPacked;
  auto found = stock.find(type);
  return found == stock.end() ? nullptr : found->second;
}

void PVPBoostersShopManager::Purchase(BoosterType type, bool isSingle,
                                      std::function<void()> onPurchased) {
  auto product = GetProduct(type, isSingle);
  if (!product || !_shopController) return;
  // The callback captures the manager and copies of the arguments, nothing of the popup, which may
  // be hidden by the time the shop answers.
  _shopController->BuyShopItem(product, [this, type, isSingle, onPurchased] {
    CompletePurchase(type, isSingle, onPurchased);
  });
}

// `onPurchased` is taken by value because the coroutine may resume after the caller's frame is
// gone.
engine::Task<> PVPBoostersShopManager::CompletePurchase(BoosterType type, bool isSingle,
                                                        std::function<void()> onPurchased) {
  // The bought unit is the one the player meant to play with.
  if (isSingle) co_await _inventoryServiceController.EquipBooster(type);
  // Sent only after the equip has been awaited, so the refresh is not requested ahead of it.
  core::RefreshInventoryEvent refresh;
  refresh.Delay = 0;
  _eventAggregator.SendEvent(refresh);
  // Both offers go, whichever was bought: one left in either map would make InventoryObserver skip
  // this type.
  _stockSingle.erase(type);
  _stockPacked.erase(type);
  OnUpdated.Invoke();
  // Purchase defaults this to an empty function, and calling an empty one throws.
  if (onPurchased) onPurchased();
}

// --- the buy popup -----------------------------------------------------------------------------

namespace {
// Children are placed from the panel's centre with y growing downwards: half the height is 550, so
// the title sits at -530 and the 140 high buy button at 445 ends at 515.
constexpr glm::vec2 kPvpBoostersShopPanelSize{860, 1100};
/// About the width of one figure of the former price.
constexpr float kOldPriceGlyphWidth = 21;
std::string PvpBoostersShopLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}
}  // namespace

// Builds the nodes once, with blank texts and icons; UpdateState fills them for the booster at
// hand, and OnShow connects the buttons.
PVPBuyBoostersPopup::PVPBuyBoostersPopup(core::PopupManager& popups, PVPBoostersShopManager& shop,
                                         const level::BoostersSpriteResolver* boosters)
    : AbstractPopupBase("PVPBuyBoostersPopup", popups),
      _pvpBoostersShopManager(shop),
      _boosters(boosters) {
  auto& dimmer = widgets::AddDimmer(*this);
  SetDarkBackground(dimmer);
  auto& panel = widgets::AddPanel(*this, "Panel", kPvpBoostersShopPanelSize);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", PvpBoostersShopLocalized("pvp_buy_boosters_title"), 610)
      .SetPosition(glm::vec2(0, -kPvpBoostersShopPanelSize.y / 2 + 20));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(
      glm::vec2(kPvpBoostersShopPanelSize.x / 2 - 50, -kPvpBoostersShopPanelSize.y / 2 + 50));

  auto& card = widgets::AddInset(panel, "Card", {420, 420});
  card.SetPosition(glm::vec2(0, -200));
  _frameWood = &widgets::AddImage(card, "FrameWood", "rewards/frame_wood", {400, 400});
  _frameSilver = &widgets::AddImage(card, "FrameSilver", "rewards/frame_silver", {400, 400});
  _boosterIcon = &widgets::AddImage(card, "Icon", "", {260, 260});
  auto& qtyBadge = widgets::AddImage(card, "QuantityBadge", "ui/icons/badge", {130, 130});
  qtyBadge.SetPosition(glm::vec2(150, 150));
  _qtyText =
      &widgets::AddLabel(qtyBadge, "Quantity", "", {110, 70}, 54, widgets::LabelStyle::Number);

  _nameText = &widgets::AddLabel(panel, "Name", "", {760, 80}, 60, widgets::LabelStyle::Title);
  _nameText->SetPosition(glm::vec2(0, 60));
  // Groups level and attack so that one switch hides both for boosters without levels.
  _powerInfo = &panel.AddChild<engine::Node>("PowerInfo");
  _powerInfo->SetPosition(glm::vec2(0, 130));
  _levelText = &widgets::AddLabel(*_powerInfo, "Level", "", {340, 60}, 42);
  _levelText->SetPosition(glm::vec2(-180, 0));
  _attackText = &widgets::AddLabel(*_powerInfo, "Attack", "", {340, 60}, 42);
  _attackText->SetPosition(glm::vec2(180, 0));
  _descriptionText = &widgets::AddLabel(panel, "Description", "", {740, 150}, 40);
  _descriptionText->SetPosition(glm::vec2(0, 235));

  _buyButton = &widgets::AddButton(panel, "Buy", widgets::ButtonColor::Green, "", {420, 140});
  _buyButton->SetPosition(glm::vec2(0, 445));
  _priceIcon = &widgets::AddImage(*_buyButton, "PriceIcon", "", {80, 80});
  _priceIcon->SetPosition(glm::vec2(-110, -4));
  _priceText =
      &widgets::AddLabel(*_buyButton, "Price", "", {220, 80}, 56, widgets::LabelStyle::Title);
  _priceText->SetPosition(glm::vec2(40, -4));
  // The description ends at 235 + 75 = 310 and the button starts at 445 - 70 = 375; this label
  // spans 312 to 372.
  _priceOldText = &widgets::AddLabel(panel, "OldPrice", "", {300, 60}, 40);
  // Between the description and the button, clear of both.
  _priceOldText->SetPosition(glm::vec2(0, 342));
  // The former price, struck through by a plain red line that leaves its digits readable.
  _priceOldStrike = &widgets::AddImage(*_priceOldText, "Strike", "", {100, 6});
  // The line is a child of the old price, so it is hidden along with it.
  _priceOldStrike->SetColor(engine::Color::FromHex(0xd23c32));
  _priceOldStrike->SetRotation(-8);
}

// Falls back to LeaderCross when the slot data carries no entity, so a type can be looked up in
// any case.
level::BoosterType PVPBuyBoostersPopup::BoosterType() const {
  return _args.Entity ? _args.Entity->Booster() : level::BoosterType::LeaderCross;
}

void PVPBuyBoostersPopup::OnShow(const std::any& args) {
  // Throws std::bad_any_cast when the popup is opened with anything but slot data. The copy serves
  // later redraws and the purchase.
  _args = std::any_cast<const PVPBoosterSlotItemData&>(args);
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    dimmer->OnClick.Add(*this, &PVPBuyBoostersPopup::Hide);
  }
  _closeButton->OnClick.Add(*this, &PVPBuyBoostersPopup::Hide);
  _buyButton->OnClick.Add(*this, &PVPBuyBoostersPopup::OnPurchaseClicked);
  _pvpBoostersShopManager.OnUpdated.Add(*this, &PVPBuyBoostersPopup::Redraw);
  UpdateState();
}

// Runs on opening and at each OnUpdated while the popup is shown, so it sets every changing part
// again.
engine::Task<> PVPBuyBoostersPopup::UpdateState() {
  auto product = _pvpBoostersShopManager.GetProduct(BoosterType(), false);
  level::RewardEntityPtr price = product ? product->PriceTag : nullptr;
  auto booster = product ? FirstBooster(product->RewardArray()) : nullptr;
  if (!product || !price || !booster) {
    // The wait lets the caller, OnShow or the signal, return before the popup hides itself.
    co_await engine::DelayMs(1);
    Hide();
    co_return;
  }
  _qtyText->SetText(std::to_string(booster->Count()));
  _priceOldText->SetActive(price->OldRewardCount() > 0);
  _priceOldText->SetText(price->GetRewardDescription(static_cast<float>(price->OldRewardCount())));
  // The strike grows with the text: four characters give 4 * 21 + 24 = 108.
  const auto digits = static_cast<float>(_priceOldText->GetText().size());
  _priceOldStrike->SetSize({digits * kOldPriceGlyphWidth + 24, 6});
  _priceText->SetText(price->GetRewardDescription());
  _priceIcon->SetSprite(price->GetSprite());
  _nameText->SetText(core::LocalizationUtils::GetBoosterName(BoosterType()));
  _descriptionText->SetText(core::LocalizationUtils::GetBoosterDescription(BoosterType()));
  _levelText->SetText(core::LocalizationUtils::FormatLevel(_args.Level));
  _attackText->SetText(core::LocalizationUtils::FormatAttack(static_cast<float>(_args.Attack)));
  _boosterIcon->SetSprite(_boosters ? booster->GetSprite(*_boosters, _args.Level)
                                    : booster->GetSprite());
  _powerInfo->SetActive(_args.IsLeveled);
  // A missing entity counts as not advanced and gets the wooden frame; exactly one of the two
  // frames shows.
  const bool advanced = _args.Entity && _args.Entity->IsAdvanced();
  _frameSilver->SetActive(advanced);
  _frameWood->SetActive(!advanced);
}

void PVPBuyBoostersPopup::OnPurchaseClicked() {
  // One press buys once; the purchase goes on after the popup has closed.
  _buyButton->OnClick.Clear();
  // `false` asks for the pack. No callback is passed, as the popup needs nothing back after
  // hiding.
  _pvpBoostersShopManager.Purchase(BoosterType(), false);
  Hide();
}

// Undoes what OnShow connected, so reopening does not leave handlers doubled. Clear drops every
// click handler, including ones added from outside through BuyButton().
void PVPBuyBoostersPopup::OnHide() {
  _pvpBoostersShopManager.OnUpdated.Remove(*this, &PVPBuyBoostersPopup::Redraw);
  _buyButton->OnClick.Clear();
  _closeButton->OnClick.Clear();
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) dimmer->OnClick.Clear();
}

}  // namespace pvp
