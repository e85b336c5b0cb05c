/*
 * Presents one personal offer and keeps it current while it is open. The constructor builds the
 * whole node tree once, with a separate card layout for each reward count, and later showings just
 * fill and toggle those nodes. OnShow either takes the offer from its arguments or marks the popup
 * to be closed by OnShowLate. While shown, Update finds the offer again in the controller's list,
 * refreshes prices and countdown, and hides the popup once the offer is gone or has run out.
 * OnHide reports the closing before it lets go of the offer.
 */
#include "store/offers/offer_popup.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "player_data/time_utils.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/analytics_utils.h"

namespace store {
namespace widgets = core::widgets;
namespace {

constexpr glm::vec2 kPanelSize{960, 1420};
/// The panel stands low enough that its ribbon leaves the map HUD's energy countdown in sight.
constexpr float kPanelY = 40;
/// One reward's card: the picture (in a frame for boosters) above its amount, and the former
/// amount struck through under it.
constexpr glm::vec2 kItemCard{220, 250};
constexpr float kItemIcon = 130;
constexpr float kItemFrame = 150;
constexpr float kItemIconY = -46;
/// With a former amount under it, the amount stands clear of the picture above.
constexpr float kQuantityY = 44;
// Without a former amount below it, the amount can sit lower, in the middle of the free space.
constexpr float kQuantityAloneY = 70;
constexpr float kFormerQuantityY = 94;
/// About the width of one character of the former amount's font.
constexpr float kStrikePerChar = 16;
constexpr float kMentorX = -290;
constexpr float kMentorY = -400;
// The card's width plus a gap of 30, so neighbouring cards start 250 apart.
constexpr float kItemStep = kItemCard.x + 30;
constexpr glm::vec2 kRewardsCentre{0, 80};
constexpr engine::Color kFormerPriceColor = engine::Color::FromHex(0x9a6040);
constexpr engine::Color kDiscountColor = engine::Color::FromHex(0xf04438);

/// Where the i-th of `count` rewards sits: rows of three, the last row centred.
glm::vec2 ItemPosition(int index, int count) {
  // One and two rewards share a single row and four make two rows of two; three, five and six use
  // rows of three.
  const int perRow = count <= 4 && count != 3 ? std::min(count, 2) : 3;
  const int row = index / perRow;
  // Rounds up, so five rewards in rows of three give (5 + 2) / 3 = 2 rows.
  const int rows = (count + perRow - 1) / perRow;
  const int inRow = std::min(perRow, count - row * perRow);
  const int column = index % perRow;
  // Subtracting half the row's span centres it: three cards stand at -250, 0 and 250, two at -125
  // and 125. For the last of five rewards, row 1 and column 1 of 2, this gives x 125, and the line
  // below gives y 140 before the centre is added.
  const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) * kItemStep;
  const float y = (static_cast<float>(row) - static_cast<float>(rows - 1) / 2) * (kItemStep + 30);
  return kRewardsCentre + glm::vec2(x, y);
}

std::string GroupThousands(long long whole) {
  // The sign is taken off first and put back at the end; counted as a digit it would turn -123
  // into "-,123".
  std::string digits = std::to_string(whole < 0 ? -whole : whole);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come make whole groups of three: 1234567 gets
    // one with six left and one with three left, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return whole < 0 ? "-" + grouped : grouped;
}

}  // namespace

SpecialOfferItemView::SpecialOfferItemView(std::string name) : Node(std::move(name)) {
  SetSize(kItemCard);
  widgets::AddCard(*this, "Card", kItemCard);
  _frame = &widgets::AddImage(*this, "Frame", kWoodenFrame, {kItemFrame, kItemFrame});
  _frame->SetPosition(glm::vec2(0, kItemIconY));
  _frame->SetActive(false);
  _icon = &widgets::AddImage(*this, "Icon", "", {kItemIcon, kItemIcon});
  _icon->SetPosition(glm::vec2(0, kItemIconY));
  _quantity = &widgets::AddLabel(*this, "Quantity", "", {kItemCard.x - 10, 54}, 46,
                                 widgets::LabelStyle::Number);
  _quantity->SetPosition(glm::vec2(0, kQuantityAloneY));
  _formerQuantity = &widgets::AddLabel(*this, "FormerQuantity", "", {kItemCard.x - 10, 36}, 30);
  _formerQuantity->SetColor(kFormerPriceColor);
  _formerQuantity->SetPosition(glm::vec2(0, kFormerQuantityY));
  // A child of the former amount, so it follows that label. Its width stays 0 until Load fits it
  // to the text.
  _formerStrike = &widgets::AddImage(*_formerQuantity, "Strike", "ui/bar_fill", {0, 4});
  _formerStrike->SetColor(kDiscountColor);
}

void SpecialOfferItemView::Load(const level::RewardEntityPtr& entity) {
  // An empty entity hides the card, and a later one with content switches it back on.
  if (!entity) {
    SetActive(false);
    return;
  }
  SetActive(true);
  _quantity->SetText(entity->GetRewardDescription());
  const bool coins = entity->RewardEntityType() == level::RewardDataEntityType::CoinsReward;
  const std::string sprite = coins ? std::string(kCoinSprite) : entity->GetSprite();
  // Cards are reused between offers, so the previous picture is cleared in case the new entity
  // names none. The cast selects the sprite frame overload over the one taking a name.
  _icon->SetSprite(static_cast<const engine::SpriteFrame*>(nullptr));
  if (!sprite.empty()) _icon->SetSprite(sprite);
  _icon->SetActive(!sprite.empty());
  // The cast yields null for anything but a booster, and that null is what hides the frame below.
  const auto* booster = dynamic_cast<const level::BoosterRewardEntity*>(entity.get());
  _frame->SetSprite(booster && booster->IsAdvanced() ? kSilverFrame : kWoodenFrame);
  _frame->SetActive(booster != nullptr);
  // Zero or less means there is no former amount: its label is hidden and the main amount moves
  // down.
  const int oldCount = entity->OldRewardCount();
  _formerQuantity->SetActive(oldCount > 0);
  _quantity->SetPosition(glm::vec2(0, oldCount > 0 ? kQuantityY : kQuantityAloneY));
  if (oldCount > 0) {
    const std::string former = entity->GetRewardDescription(static_cast<float>(oldCount));
    _formerQuantity->SetText(former);
    // Struck through across the figure itself, which is short and centred.
    const float width =
        std::min(kItemCard.x - 30, kStrikePerChar * static_cast<float>(former.size()) + 16);
    // Just the width changes; the height keeps its value from the constructor. Four characters
    // give 16 * 4 + 16 = 80, and from eleven on the cap of 190 holds, leaving a margin inside the
    // card.
    _formerStrike->SetSize({width, _formerStrike->Size().y});
  }
}

OfferPopup::OfferPopup(core::PopupManager& popups, PersonalOffersController& offers,
                       const level::UnitSpriteResolver& units, OfferPurchase purchase,
                       std::function<bool()> canShow)
    : AbstractPopupBase("OfferPopup", popups),
      _offers(offers),
      _units(units),
      _purchase(std::move(purchase)),
      _canShow(std::move(canShow)) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kPanelSize);
  panel.SetPosition(glm::vec2(0, kPanelY));
  SetPanel(panel);
  auto& ribbon = widgets::AddRibbon(panel, "Title", "", 730);
  ribbon.SetPosition(glm::vec2(0, -kPanelSize.y / 2));
  // Found by name inside the ribbon. Fill checks this pointer, like the one for the speech, before
  // writing to it.
  _title = static_cast<engine::Text*>(ribbon.FindChild("Label"));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(glm::vec2(kPanelSize.x / 2 - 40, -kPanelSize.y / 2 + 40));

  auto& timerLine = widgets::AddInset(panel, "TimerLine", {420, 80});
  timerLine.SetPosition(glm::vec2(0, -kPanelSize.y / 2 + 110));
  _timer = &widgets::AddLabel(timerLine, "Timer", "", {400, 70}, 48, widgets::LabelStyle::Number);

  _mentor = &widgets::AddImage(panel, "Mentor", "", {300, 300});
  _mentor->SetPosition(glm::vec2(kMentorX, kMentorY));
  auto& bubble = widgets::AddTooltip(panel, "SpeechBubble", "", {500, 220});
  bubble.SetPosition(glm::vec2(150, -440));
  _speechBubble = &bubble;
  _speech = static_cast<engine::Text*>(bubble.FindChild("Label"));

  auto& rewards = panel.AddChild<engine::Node>("Rewards");
  // Layouts for one to six rewards are built up front, 21 cards in all, and stay hidden until Fill
  // picks one. The layout for a count is stored at count - 1.
  for (int count = 1; count <= kLayouts; ++count) {
    auto& layout = rewards.AddChild<engine::Node>("Rewards" + std::to_string(count));
    for (int i = 0; i < count; ++i) {
      auto& item = layout.AddChild<SpecialOfferItemView>("Reward" + std::to_string(i + 1));
      item.SetPosition(ItemPosition(i, count));
    }
    layout.SetActive(false);
    _layouts[count - 1] = &layout;
  }

  _formerPriceLine = &panel.AddChild<engine::Node>("FormerPrice");
  _formerPriceLine->SetPosition(glm::vec2(0, 430));
  _formerPrice = &widgets::AddLabel(*_formerPriceLine, "Text", "", {420, 60}, 44);
  _formerPrice->SetColor(kFormerPriceColor);
  // The strike through the former price.
  widgets::AddImage(*_formerPriceLine, "Strike", "ui/bar_fill", {300, 8}).SetColor(kDiscountColor);

  _buyButton = &widgets::AddButton(panel, "BuyButton", widgets::ButtonColor::Green, "", {520, 150});
  _buyButton->SetPosition(glm::vec2(0, 550));
  _price = widgets::ButtonLabel(*_buyButton);

  _discountBadge = &widgets::AddImage(panel, "Discount", "ui/icons/badge", {190, 190});
  _discountBadge->SetPosition(glm::vec2(330, -220));
  _discount =
      &widgets::AddLabel(*_discountBadge, "Text", "", {170, 80}, 56, widgets::LabelStyle::Title);
}

std::string OfferPopup::FormatPrice(const std::string& isoCurrency, double amount) {
  // Rounding to whole cents before splitting lets the carry reach the units: 9.999 becomes 1000
  // cents and prints as 10.00. The remainder loses its sign below because GroupThousands already
  // writes the minus.
  const long long cents = std::llround(amount * 100.0);
  const long long whole = cents / 100;
  return fmt::format("{} {}.{:02}", isoCurrency, GroupThousands(whole), std::llabs(cents % 100));
}

void OfferPopup::OnShow(const std::any& args) {
  _closeAtOnce = false;
  // Dropped before the checks, so a showing that is refused holds no offer and OnHide sends no
  // closing event for it.
  _offer.reset();
  if (_canShow && !_canShow()) {
    _closeAtOnce = true;
    return;
  }
  // The cast matches just this exact pointer type; any other argument gives null and ends in the
  // error branch, as does an empty pointer.
  const PersonalOfferPtr* offer = std::any_cast<PersonalOfferPtr>(&args);
  if (!offer || !*offer) {
    spdlog::error("<b><color=#FF00CC>!!! </color></b> cannot cast to OfferData");
    _closeAtOnce = true;
    return;
  }
  _offer = *offer;
  // Counted before the telemetry is sent, so the opening event includes this view.
  ++_offer->QuantityOfView;
  // Shown again while up, it keeps one binding of each button.
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  _bindings.emplace_back(_buyButton, _buyButton->OnClick.Add(*this, [this] { Buy(); }));
  _bindings.emplace_back(_closeButton, _closeButton->OnClick.Add(*this, [this] { Hide(); }));
  Fill();
  SendTelemetry(true);
}

void OfferPopup::OnShowLate() {
  // A popup cannot close inside its own showing; it closes right after it.
  if (_closeAtOnce) Hide();
}

void OfferPopup::Fill() {
  const PersonalOffer& offer = *_offer;
  if (_title) _title->SetText(offer.Name);
  // A description made of blanks counts as no speech. The unsigned char parameter matters, since
  // std::isspace is undefined for negative values, which bytes outside ASCII can be.
  const bool speech = std::any_of(offer.Description.begin(), offer.Description.end(),
                                  [](unsigned char c) { return !std::isspace(c); });
  if (_speech) _speech->SetText(offer.Description);
  _speechBubble->SetActive(speech);
  // Without a word to say the mentor stands in the middle.
  _mentor->SetPosition(glm::vec2(speech ? kMentorX : 0, kMentorY));
  const std::string mentor = _units.GetCharacterSprite(offer.IconId);
  // Cleared first so that an offer without a character picture does not keep the last one's.
  _mentor->SetSprite(static_cast<const engine::SpriteFrame*>(nullptr));
  if (!mentor.empty()) _mentor->SetSprite(mentor);
  _mentor->SetActive(!mentor.empty());

  FillPrices(offer);
  _discountBadge->SetActive(offer.Discount >= 1);
  if (offer.Discount >= 1) _discount->SetText(fmt::format("{}%", offer.Discount));

  // The previous offer may have used a layout of another size, so all are switched off before one
  // is chosen.
  for (engine::Node* layout : _layouts) layout->SetActive(false);
  const std::vector<level::RewardEntityPtr> rewards = offer.RewardArray.GetList();
  // Rewards beyond the sixth are not shown. The layouts come last in this method, so returning
  // early for an empty list leaves the rest of the popup filled.
  const int count = std::min(static_cast<int>(rewards.size()), kLayouts);
  // An offer without rewards shows no layout.
  if (count < 1) return;
  engine::Node& layout = *_layouts[count - 1];
  const auto items = layout.Children();
  for (int i = 0; i < count && i < static_cast<int>(items.size()); ++i) {
    if (auto* item = dynamic_cast<SpecialOfferItemView*>(items[i])) item->Load(rewards[i]);
  }
  layout.SetActive(true);
}

// Called by Fill and again on each Update, which is why a label is written just when its text
// differs.
void OfferPopup::FillPrices(const PersonalOffer& offer) {
  const std::string price = FormatPrice(offer.GetIsoCurrency(), offer.GetLocalizedPrice());
  if (_price->GetText() != price) _price->SetText(price);
  const double former = offer.GetLocalizedCrossedOutPrice();
  // Both the offer's own former price and its localized form must be positive; otherwise the whole
  // line is hidden together with its strike.
  const bool showFormer = offer.CrossedOutPrice > 0 && former > 0;
  _formerPriceLine->SetActive(showFormer);
  if (!showFormer) return;
  const std::string formerText = FormatPrice(offer.GetIsoCurrency(), former);
  if (_formerPrice->GetText() != formerText) _formerPrice->SetText(formerText);
}

void OfferPopup::Update() {
  if (!IsShowed() || !_offer) return;
  PersonalOfferPtr current;
  // Matched by id rather than by pointer, because the list may hold a different object for the
  // same offer. The first match wins.
  for (const PersonalOfferPtr& offer : _offers.AllOffers()) {
    if (offer->PageAttributeId == _offer->PageAttributeId) {
      current = offer;
      break;
    }
  }
  if (!current || current->Duration <= 0) {
    Hide();
    return;
  }
  // From here on Buy and the closing telemetry work with the object now in the list.
  _offer = current;
  // The store may have priced the offer since it was shown.
  FillPrices(*current);
  _timer->SetText(player_data::TimeUtils::TimeSpanToHhMmSsColon(
      engine::TimeSpan::FromSeconds(static_cast<double>(current->Duration))));
}

void OfferPopup::Buy() {
  if (!_offer) return;
  // Set before the purchase starts, so anything the callback runs already sees it. Buying does not
  // hide the popup here; Update does that once the offer leaves the list.
  _offers.IsPurchasedFromOfferPopup = true;
  if (_purchase) _purchase(_offer->ToShopItem());
}

void OfferPopup::OnHide() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  // Has to come before the reset, because SendTelemetry reads the offer and sends nothing without
  // one.
  if (_offer) SendTelemetry(false);
  _offer.reset();
}

void OfferPopup::SendTelemetry(bool opened) const {
  auto* analytics = telemetry::AnalyticsManager::Instance();
  // Without an analytics instance the popup works the same and the event is skipped.
  if (!analytics || !_offer) return;
  telemetry::SaleEventData sale;
  sale.SalesID = _offer->SalesID;
  sale.IsManualOpened = false;
  sale.OfferOpenCount = _offer->QuantityOfView;
  sale.OfferPrice = _offer->Price;
  sale.RewardsList = telemetry::AnalyticsUtils::GetRewardsDictionary(_offer->RewardArray.GetList());
  sale.IsFromShop = false;
  // Both events carry the same data and differ in the call alone. The data is a local passed by
  // address, so the pointer is valid just until this method returns.
  if (opened) {
    analytics->AddSalesOfferOpen(&sale);
  } else {
    analytics->AddSalesOfferClosed(&sale);
  }
}

}  // namespace store
