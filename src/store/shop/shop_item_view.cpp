/*
 * Builds the cards of the shop and fills them with item data. The constructors create the widgets
 * once; loading an item then clears the old reward tags and sets ribbons, picture, tags and
 * background in turn, the background coming last because it depends on how the tags were split
 * into rows. Items sold for real money start with their US price, which the store's local price
 * can replace later. A press of the buy button is passed on as a signal carrying the item.
 * Positions are relative to the card's centre, with negative y above it.
 */
#include "store/shop/shop_item_view.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <fmt/format.h>

#include "core/audio/audio_manager.h"
#include "core/widgets/widgets.h"
#include "engine/container.h"
#include "engine/localization.h"
#include "engine/ui/layout.h"
#include "level/constants/audio_constants.h"
#include "level/sprites/reward_sprite_resolver.h"
#include "store/shop/shop_utils.h"
#include "store/shop/store_products.h"

namespace store {
namespace widgets = core::widgets;
namespace {

using level::RewardDataEntityType;
using level::ShopItemType;

constexpr std::size_t kTagsPerRow = 4;
// How many rewards the upper row takes when an item has neither boosters nor buffs; the following
// ones go to the lower row.
constexpr std::size_t kAdventureMainTags = 2;
constexpr glm::vec2 kTagSize{120, 150};
constexpr glm::vec2 kLargeSize{960, 330};
constexpr glm::vec2 kSmallSize{300, 440};
constexpr std::string_view kFrameWood = "rewards/frame_wood";
constexpr std::string_view kFrameSilver = "rewards/frame_silver";
constexpr std::string_view kDefaultPicture = "shop/starter_pack";
constexpr std::string_view kVideoPicture = "ui/icons/video_energy";
// The sale mark's size as a share of the picture's size.
constexpr float kSaleTagShare = 0.7f;
constexpr float kTagSpacing = 8;
/// The room of the wide card's tags, between its picture and its price.
constexpr float kTagsX = 8;
// A row whose tags need more than this is scaled down. Four tags take 4 * 120 + 3 * 8 = 504 and so
// shrink, while three take 376 and fit.
constexpr float kTagsWidth = 400;
constexpr float kSingleRowY = -10;
constexpr float kUpperRowY = -70;
constexpr float kLowerRowY = 88;
constexpr float kTwoRowsScale = 0.8f;

std::string ShopItemViewLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

// Gives null when there is no project host, no container or no registered resolver, so callers
// must check the result.
const level::RewardSpriteResolver* Sprites() {
  engine::ContainerHost* host = engine::ContainerHost::Project();
  if (!host || !host->HasContainer()) return nullptr;
  return host->Current().TryResolve<level::RewardSpriteResolver>();
}

// The cast yields null for other reward types and for an empty pointer, so both count as not
// advanced.
bool IsAdvancedBooster(const level::RewardEntityPtr& reward) {
  auto* booster = dynamic_cast<const level::BoosterRewardEntity*>(reward.get());
  return booster && booster->IsAdvanced();
}

/// BarrelBarrage sorts after RollingReinforcements.
int BoosterOrder(const level::RewardEntityPtr& reward) {
  // The cast is unchecked: this may be called for booster rewards alone, which holds because the
  // sort runs on the list already filtered by type.
  auto* booster = static_cast<const level::BoosterRewardEntity*>(reward.get());
  const int type = static_cast<int>(booster->Booster());
  return type == static_cast<int>(level::BoosterType::BarrelBarrage) ? 114 : type;
}

// The central pivot makes a position mean the row's middle and lets a scaled row shrink around it.
// Centre alignment keeps a partly filled row in the middle as well.
engine::Node& AddTagRow(engine::Node& parent, std::string name, float width) {
  auto& row = parent.AddChild<engine::RowLayout>(std::move(name));
  row.SetPivot({0.5f, 0.5f});
  row.SetSize({width, kTagSize.y});
  row.Spacing = kTagSpacing;
  row.MainAlign = engine::Align::Center;
  return row;
}

// A tape starts hidden; SetRibbons decides on each load whether it shows.
engine::Node& AddTape(engine::Node& parent, std::string name, std::string_view key,
                      engine::Color tint, glm::vec2 at) {
  auto& tape = widgets::AddRibbon(parent, std::move(name), ShopItemViewLocalized(key), 520);
  tape.SetColor(tint);
  tape.SetScale(0.5f);
  tape.SetPosition(at);
  tape.SetActive(false);
  return tape;
}

}  // namespace

// --- ShopRewardTagView --------------------------------------------------------------------------

ShopRewardTagView::ShopRewardTagView(std::string name) : Node(std::move(name)) {
  SetPivot({0.5f, 0.5f});
  SetSize(kTagSize);
  _frame = &widgets::AddImage(*this, "Frame", kFrameWood, {110, 110});
  _frame->SetPosition(glm::vec2(0, -22));
  _icon = &widgets::AddImage(*this, "Icon", "", {92, 92});
  _icon->SetPosition(glm::vec2(0, -22));
  _countText = &widgets::AddLabel(*this, "Count", "", {150, 50}, 40, widgets::LabelStyle::Number);
  _countText->SetPosition(glm::vec2(0, 52));
  _oldCountText = &widgets::AddLabel(*this, "OldCount", "", {150, 36}, 30);
  _oldCountText->SetPosition(glm::vec2(0, -88));
}

void ShopRewardTagView::Load(const level::RewardEntityPtr& reward) {
  // Returning here leaves the stored reward and the widgets as they were; the tag is merely
  // hidden.
  if (!reward || reward->RewardCount() == 0) {
    SetActive(false);
    return;
  }
  _reward = reward;
  SetActive(true);
  const bool booster = reward->RewardEntityType() == RewardDataEntityType::BoosterReward;
  _frame->SetActive(booster);
  if (booster) {
    _frameSprite = std::string(IsAdvancedBooster(reward) ? kFrameSilver : kFrameWood);
    _frame->SetSprite(_frameSprite);
  }
  _icon->SetSprite(reward->GetSprite());
  _countText->SetText(ShopUtils::FormatRewardCount(reward));
  // The struck amount is written even when it is 0, and the active flag below then hides it.
  _oldCountText->SetText(
      "<s>" + ShopUtils::FormatReward(reward->RewardEntityType(), reward->OldRewardCount()) +
      "</s>");
  _oldCountText->SetActive(reward->OldRewardCount() > 0);
}

// --- ShopItemSmallView --------------------------------------------------------------------------

ShopItemSmallView::ShopItemSmallView(std::string name) : Node(std::move(name)) {
  SetPivot({0.5f, 0.5f});
  SetSize({260, 200});
  _mainIcon = &widgets::AddImage(*this, "MainIcon", "", {150, 150});
  _saleTag = &widgets::AddImage(*this, "SaleTag", "ui/icons/sale", {120, 120});
  _boosterFrame = &widgets::AddImage(*this, "BoosterFrame", kFrameWood, {150, 150});
  _boosterIcon = &widgets::AddImage(*_boosterFrame, "BoosterIcon", "", {124, 124});
  _boosterCount = &widgets::AddLabel(*_boosterFrame, "BoosterCount", "", {120, 50}, 44,
                                     widgets::LabelStyle::Number);
  _boosterCount->SetPosition(glm::vec2(40, 55));
  _bonusParent = &AddChild<engine::Node>("BonusParent");
  _bonusParent->SetPosition(glm::vec2(100, -40));
  _bonus = &_bonusParent->AddChild<ShopRewardTagView>("Bonus");
}

void ShopItemSmallView::Load(const level::RewardEntityPtr& booster,
                             const level::RewardEntityPtr& bonus) {
  // A missing or zero bonus hides both the tag and its parent.
  _bonus->Load(bonus);
  _bonusParent->SetActive(bonus && bonus->RewardCount() > 0);
  _boosterFrame->SetActive(booster != nullptr);
  // Without a booster the main icon and the sale tag keep their present state; with one, the
  // framed booster takes their place.
  if (!booster) return;
  _mainIcon->SetActive(false);
  _saleTag->SetActive(false);
  _boosterIcon->SetSprite(booster->GetSprite());
  _boosterCount->SetText(std::to_string(booster->RewardCount()));
  _frameSprite = std::string(IsAdvancedBooster(booster) ? kFrameSilver : kFrameWood);
  _boosterFrame->SetSprite(_frameSprite);
}

// --- ShopItemView -------------------------------------------------------------------------------

ShopItemView::ShopItemView(std::string name, ShopItemLayout layout)
    : Node(std::move(name)), _layout(layout) {
  using engine::Color;
  // The video layout counts as large: it shares the wide card's size and positions and differs in
  // its default picture and its button.
  const bool large = layout != ShopItemLayout::Small;
  const glm::vec2 size = large ? kLargeSize : kSmallSize;
  SetPivot({0.5f, 0.5f});
  SetSize(size);
  _bgAdventure = {"ui/card", Color::FromHex(0xe6f3ff)};
  _bgAdventureLarge = {"ui/card", Color::FromHex(0xd8ecff)};
  _bgBattleGround = {"ui/card", Color::FromHex(0xeee2fb)};
  _bgBattleGroundLarge = {"ui/card", Color::FromHex(0xe2d2f6)};
  _bgEnergy = {"ui/card", Color::FromHex(0xfff3c4)};
  // The two offer looks are optional. When one is empty, SetBackground skips that override and the
  // page's own look stays.
  _bgSpecialOffer = ShopLook{"ui/card", Color::FromHex(0xffe0a3)};
  _bgOneTimeOffer = ShopLook{"ui/card", Color::FromHex(0xffd6e8)};
  _backImage = &widgets::AddCard(*this, "Back", size);

  const glm::vec2 iconAt = large ? glm::vec2(-320, 10) : glm::vec2(0, -105);
  const float iconSize = large ? 240 : 190;
  _iconGlow = &widgets::AddImage(*this, "IconGlow", "rewards/chest_light",
                                 {iconSize * 1.3f, iconSize * 1.3f});
  _iconGlow->SetPosition(iconAt);
  _iconGlow->SetAlpha(0.7f);
  // An item without a picture of its own (a personal offer) shows the pack's.
  _icon = &widgets::AddImage(*this, "Icon",
                             layout == ShopItemLayout::Video ? kVideoPicture : kDefaultPicture,
                             {iconSize, iconSize});
  _icon->SetPosition(iconAt);
  // The boost stands under the tag, clear of the tag's own mark.
  _saleTag = &AddChild<engine::Node>("SaleTag");
  _saleTag->SetPosition(iconAt);
  // With the wide card's picture of 240 the mark is 168 across and sits 36 above the picture's
  // centre, while the text sits 72 below it. All three follow from the picture size, so the narrow
  // card keeps the same proportions.
  widgets::AddImage(*_saleTag, "Tag", "ui/icons/sale", glm::vec2(iconSize * kSaleTagShare))
      .SetPosition(glm::vec2(0, -iconSize * 0.15f));
  _saleText =
      &widgets::AddLabel(*_saleTag, "SaleText", "", {iconSize, 70}, 56, widgets::LabelStyle::Title);
  _saleText->SetPosition(glm::vec2(0, iconSize * 0.3f));
  _saleTag->SetActive(false);

  // These positions hold until the first load, since SetRewardTags places both rows anew. The
  // widths stay, and the scale is applied on top of them.
  if (large) {
    _main = &AddTagRow(*this, "Main", 480);
    _main->SetPosition(glm::vec2(30, -60));
    _sub = &AddTagRow(*this, "Sub", 480);
    _sub->SetPosition(glm::vec2(30, 90));
  } else {
    _main = &AddTagRow(*this, "Main", 280);
    _main->SetPosition(glm::vec2(0, 45));
    _sub = &AddTagRow(*this, "Sub", 280);
    _sub->SetPosition(glm::vec2(0, 45));
  }

  const glm::vec2 buyAt = large ? glm::vec2(335, 55) : glm::vec2(0, 165);
  const glm::vec2 buySize = large ? glm::vec2(240, 120) : glm::vec2(250, 100);
  _buyButton = &widgets::AddButton(*this, "BuyButton", widgets::ButtonColor::Green, "", buySize);
  _buyButton->SetPosition(buyAt);
  // OnBuyClicked plays its own sound, so the button's sound is cleared to keep a press from
  // playing two.
  _buyButton->ClickSound.clear();
  _costText = widgets::ButtonLabel(*_buyButton);
  if (layout == ShopItemLayout::Video) {
    // A video costs a watch, not money: the layout shows that in place of its price text.
    auto& video = widgets::AddImage(*_buyButton, "VideoIcon", "ui/icons/video", {70, 70});
    video.SetPosition(glm::vec2(-70, -6));
    widgets::AddLabel(*_buyButton, "Watch", ShopItemViewLocalized("energy_shop_watch"), {130, 70},
                      46, widgets::LabelStyle::Number)
        .SetPosition(glm::vec2(30, -5));
    // The price label is hidden but still exists, so SetPrice can write to it without asking for
    // the layout.
    _costText->SetActive(false);
  }
  _oldCostText = &widgets::AddLabel(*this, "OldCost", "", {240, 50}, 38);
  // Places the former price 34 above the button's top edge: on the wide card 55 - (60 + 34) = -39,
  // on the narrow one 165 - (50 + 34) = 81.
  _oldCostText->SetPosition(buyAt - glm::vec2(0, buySize.y / 2 + 34));
  _oldCostText->SetActive(false);

  const glm::vec2 tapeAt = large ? glm::vec2(-300, -150) : glm::vec2(0, -205);
  _bestsellerTape =
      &AddTape(*this, "BestsellerTape", "shop_bestseller", Color::FromHex(0xffffff), tapeAt);
  _bestBuyTape = &AddTape(*this, "BestBuyTape", "shop_best_buy", Color::FromHex(0xffd45a), tapeAt);
  _oneTimeBuyTape =
      &AddTape(*this, "OneTimeTape", "shop_one_time", Color::FromHex(0xffb3d9), tapeAt);
  _specialOfferTape =
      &AddTape(*this, "SpecialOfferTape", "shop_special_offer", Color::FromHex(0xc9a8ff), tapeAt);
}

// Finds the tape that belongs to an item type, or null for a type without one. The special offer
// tape is not reachable here because it depends on the page type; it has its own accessor.
engine::Node* ShopItemView::Tape(level::ShopItemType type) const {
  switch (type) {
    case ShopItemType::Bestseller:
      return _bestsellerTape;
    case ShopItemType::BestBuy:
      return _bestBuyTape;
    case ShopItemType::OneTime:
      return _oneTimeBuyTape;
    default:
      return nullptr;
  }
}

// Can be called again to show another item in the same card. The data must not be null, as the
// steps below read it unchecked. SetRewardTags has to run before SetBackground, which reads the
// _large flag it sets.
void ShopItemView::Load(std::shared_ptr<level::ShopItemData> data) {
  _data = std::move(data);
  for (engine::Node* row : {_main, _sub}) {
    if (!row) continue;
    for (engine::Node* child : row->Children()) child->Destroy();
  }
  SetRibbons();
  SetPicture();
  SetRewardTags();
  SetBackground();
  // The US price stands until SetLocalPrice replaces it. For an item that is not sold for real
  // money the price texts are left untouched.
  if (auto* iap = dynamic_cast<const level::ShopIapItemData*>(_data.get())) {
    SetPrice("USD", iap->UsdPrice(), iap->UsdOldPrice());
  }
  // Connecting once keeps a reloaded card from raising the signal several times for one press.
  if (!_buyConnected) {
    _buyButton->OnClick.Add(*this, &ShopItemView::OnBuyClicked);
    _buyConnected = true;
  }
}

void ShopItemView::SetRibbons() {
  const ShopItemType type = _data->ShopItemType();
  if (_bestBuyTape) _bestBuyTape->SetActive(type == ShopItemType::BestBuy);
  if (_bestsellerTape) _bestsellerTape->SetActive(type == ShopItemType::Bestseller);
  if (_oneTimeBuyTape) _oneTimeBuyTape->SetActive(type == ShopItemType::OneTime);
  // This tape follows the page type, the three above follow the item type, so it is decided
  // independently of them.
  if (_specialOfferTape) _specialOfferTape->SetActive(_data->PageTypeId() == 24);
}

void ShopItemView::SetPicture() {
  // A percentage of 0 or less means no sale: the picture shows. From 1 upwards the badge replaces
  // it, and a value of 40 reads "+40%".
  if (_data->DiscountPercentage() < 1) {
    _icon->SetActive(true);
    _saleTag->SetActive(false);
    // An item without a picture name (the video item) keeps the layout's picture.
    if (_data->ItemSpriteName().empty()) return;
    const auto* sprites = Sprites();
    // Without a resolver the name stays empty, which is handled like a sprite that was not found.
    const std::string sprite = sprites ? sprites->FindShopItemSprite(_data->ItemSpriteName()) : "";
    // Without a picture of its own the item keeps the layout's.
    if (!sprite.empty()) _icon->SetSprite(sprite);
    return;
  }
  _icon->SetActive(false);
  _saleTag->SetActive(true);
  _saleText->SetText(fmt::format("+{}%", _data->DiscountPercentage()));
}

// Splits the rewards into boosters, buffs and the rest, picks what goes into the upper and lower
// row, then creates the tags and fits the rows to the layout. A row holds at most four tags, and
// rewards beyond the room of their row are not shown.
void ShopItemView::SetRewardTags() {
  std::vector<level::RewardEntityPtr> boosters, buffs, rest;
  for (const auto& reward : _data->RewardArray().GetList()) {
    if (!reward) continue;
    switch (reward->RewardEntityType()) {
      case RewardDataEntityType::BoosterReward:
        boosters.push_back(reward);
        break;
      case RewardDataEntityType::ActiveEffectReward:
        buffs.push_back(reward);
        break;
      default:
        rest.push_back(reward);
    }
  }
  // A stable sort keeps rewards with equal keys in the order the item lists them. Buffs are not
  // sorted at all and keep that order too.
  std::stable_sort(boosters.begin(), boosters.end(),
                   [](const auto& a, const auto& b) { return BoosterOrder(a) < BoosterOrder(b); });
  std::stable_sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) {
    return static_cast<int>(a->RewardEntityType()) < static_cast<int>(b->RewardEntityType());
  });

  std::vector<level::RewardEntityPtr> main, sub;
  // Copies entries from the given index until the row holds count of them or the source ends. An
  // index past the end adds nothing, so short lists need no special case.
  auto take = [](std::vector<level::RewardEntityPtr>& into, const auto& from, std::size_t first,
                 std::size_t count) {
    for (std::size_t i = first; i < from.size() && into.size() < count; ++i) {
      into.push_back(from[i]);
    }
  };
  if (!boosters.empty()) {
    take(main, boosters, 0, kTagsPerRow);
    // Below the boosters: the bundle's other rewards, then its attack buffs.
    std::vector<level::RewardEntityPtr> more = rest;
    // The buffs get what room the other rewards leave: with three others and two buffs, the row
    // shows the three and the first buff.
    more.insert(more.end(), buffs.begin(), buffs.end());
    take(sub, more, 0, kTagsPerRow);
  } else {
    // Without boosters the split depends on the buffs. Five other rewards and no buffs give two
    // tags above and three below. With buffs, up to four others go above and the buffs below; if
    // there are only buffs, the upper row is empty and hidden.
    take(main, rest, 0, buffs.empty() ? kAdventureMainTags : kTagsPerRow);
    if (!buffs.empty()) {
      take(sub, buffs, 0, kTagsPerRow);
    } else {
      take(sub, rest, kAdventureMainTags, kTagsPerRow);
    }
  }
  // The index runs on across both rows, so tag names are unique within one load.
  int index = 0;
  for (auto [row, rewards] : {std::pair{_main, &main}, std::pair{_sub, &sub}}) {
    for (const auto& reward : *rewards) {
      row->AddChild<ShopRewardTagView>("Tag" + std::to_string(index++)).Load(reward);
    }
    row->SetActive(!rewards->empty());
  }
  // The tags of an earlier load stay under the rows until the frame ends.
  _large = !sub.empty();
  // The counts come from the new reward lists and not from the rows' children, which may still
  // include tags about to be destroyed.
  const bool two = !sub.empty() && !main.empty();
  if (_layout == ShopItemLayout::Small) {
    // The narrow card has room for one full row: with a second one both rows shrink.
    _main->SetScale(two ? 0.62f : 1.0f);
    _sub->SetScale(two ? 0.62f : 1.0f);
    _main->SetPosition(glm::vec2(0, two ? 10 : 45));
    _sub->SetPosition(glm::vec2(0, two ? 95 : 45));
  } else {
    // The wide card: one row in its middle, or two a little smaller, each between the picture
    // and the price.
    for (auto [row, count, y] : {std::tuple{_main, main.size(), two ? kUpperRowY : kSingleRowY},
                                 std::tuple{_sub, sub.size(), two ? kLowerRowY : kSingleRowY}}) {
      // Counting an empty row as one tag keeps the width positive; with 0 tags it would be -8 and
      // the scale negative.
      const float tags = static_cast<float>(std::max<std::size_t>(count, 1));
      const float width = tags * kTagSize.x + (tags - 1) * kTagSpacing;
      // The smaller of the two limits wins. Two tags are 248 wide, and 400 / 248 is above 1, so a
      // single row stays at full size and a double one at 0.8. Four tags give 400 / 504, about
      // 0.79, which applies in both cases.
      const float scale = std::min(two ? kTwoRowsScale : 1.0f, kTagsWidth / width);
      row->SetScale(scale);
      row->SetPosition(glm::vec2(kTagsX, y));
    }
  }
}

void ShopItemView::SetBackLook(const ShopLook& look) {
  // Remembered so that Background() can report which look was applied.
  _background = look;
  _backImage->SetSprite(look.Sprite);
  _backImage->SetColor(look.Tint);
}

// Picks the look by page type first, then lets an offer override it. Large here means that the
// lower row has tags, not that the card uses the wide layout. An item from another page that is no
// offer leaves the back image as it is.
void ShopItemView::SetBackground() {
  const bool large = _large;
  switch (_data->PageTypeId()) {
    case 700:
      SetBackLook(large ? _bgBattleGroundLarge : _bgBattleGround);
      break;
    case 300:
      SetBackLook(_bgEnergy);
      _iconGlow->SetActive(false);
      break;
    case 200:
      SetBackLook(large ? _bgAdventureLarge : _bgAdventure);
      break;
    default:
      break;
  }
  // Runs after the switch so that an offer's look replaces the page's. The special offer is tested
  // first and wins over a one-time item.
  if (_bgSpecialOffer && _data->PageTypeId() == 24) {
    SetBackLook(*_bgSpecialOffer);
  } else if (_bgOneTimeOffer && _data->ShopItemType() == ShopItemType::OneTime) {
    SetBackLook(*_bgOneTimeOffer);
  }
}

std::string ShopItemView::FormatPrice(const std::string& currency, double price) {
  std::string number = fmt::format("{:.2f}", price);
  // ".00" shows no digit before the point for an amount below 1.
  if (std::fabs(price) < 1) {
    const auto zero = number.find("0.");
    if (zero != std::string::npos) number.erase(zero, 1);
  }
  return currency + " " + number;
}

// Derives the former price from the US ratio: a local price of 8 with US prices of 4 now and 5
// before gives 8 * 5 / 4 = 10. A US old price of 0 gives 0, which SetPrice hides.
void ShopItemView::SetLocalPrice(const StoreProduct* product) {
  const auto* iap = dynamic_cast<const level::ShopIapItemData*>(_data.get());
  if (!product || !iap) return;
  // The former local price scales the local price as the US prices relate; without a US price
  // there is nothing to scale by, and no former price is shown.
  const double oldPrice =
      iap->UsdPrice() > 0 ? product->LocalizedPrice * iap->UsdOldPrice() / iap->UsdPrice() : 0;
  SetPrice(product->IsoCurrencyCode, product->LocalizedPrice, oldPrice);
}

void ShopItemView::SetPrice(const std::string& currency, double price, double oldPrice) {
  _costText->SetText(FormatPrice(currency, price));
  if (!_oldCostText) return;
  // The text is written in either case; a former price of 0 is kept from view by the flag below.
  _oldCostText->SetText("<s>" + FormatPrice(currency, oldPrice) + "</s>");
  _oldCostText->SetActive(oldPrice > 0);
}

void ShopItemView::OnBuyClicked() {
  // The sound plays even when nobody listens to the signal.
  core::AudioManager::PlayAudio(level::AudioConstants::PopupClose,
                                core::AudioPlayMode::StopSameLayer);
  if (BuyItemClicked.Count() == 0) return;
  // The cast gives an empty pointer for an item that is not sold for real money, and listeners
  // receive it as such.
  BuyItemClicked.Invoke(std::dynamic_pointer_cast<level::ShopIapItemData>(_data));
}

// --- ShopSaleViewController ---------------------------------------------------------------------

ShopSaleViewController::ShopSaleViewController(std::string name, engine::Image& background,
                                               engine::Node& saleIcon,
                                               engine::Text& saleBoostedValue)
    : Node(std::move(name)),
      _backgroundImage(background),
      _saleIcon(saleIcon),
      _saleBoostedValue(saleBoostedValue) {}

// Switches the decoration both ways, so it can be called again when the item changes. Off sale,
// the item's icons return and the extras hide, but the background and the boost text are not reset
// here. The nodes belong to others and must outlive this controller, which holds them by reference
// or plain pointer.
void ShopSaleViewController::Initialize(bool isBundle, const level::ShopItemData& item) {
  const bool onSale = ShopUtils::IsItemOnSale(&item);
  _saleIcon.SetActive(onSale);
  for (engine::Node* icon : _itemIcons) icon->SetActive(!onSale);
  for (engine::Node* extra : _extraItemsToActivate) extra->SetActive(onSale);
  if (!onSale) return;
  // A bundle has its own sale background; both looks are public fields to be filled in before this
  // call.
  const ShopLook& look = isBundle ? _saleBackgroundBundleSprite : _saleBackgroundSprite;
  _backgroundImage.SetSprite(look.Sprite);
  _backgroundImage.SetColor(look.Tint);
  _saleBoostedValue.SetText(fmt::format("+{}%", item.DiscountPercentage()));
}

}  // namespace store
