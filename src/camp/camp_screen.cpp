/*
 * Runs the camp window: unit and booster cards on two tabs, and the animated show that follows an
 * upgrade. A click passes through PayOrExplain to the card's Clicked event, which CampScreen
 * answers by awaiting the controller; once that returns, the upgrade show plays from the old tier
 * to the new one and the cards are refreshed. The _upgrading flag holds from the click until the
 * show closes or the upgrade fails, so upgrades never overlap. Cards store their costs in
 * UpdateUI, and both affordability and sorting read them, so UpdateUI must run before Sort.
 */
#include "camp/camp_screen.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "accounts/login_flow.h"
#include "battle/rules/unit_utils.h"
#include "core/audio/audio_manager.h"
#include "core/dialogs/message_dialogs.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "core/string_extensions.h"
#include "core/widgets/widgets.h"
#include "engine/enum_names.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "level/boosters/booster_economy.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/constants/audio_constants.h"
#include "level/economy/economy_source.h"
#include "level/economy/level_economy.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "player_data/config/api_utils.h"
#include "player_data/save/user_model.h"
#include "player_data/save/user_record.h"
#include "rewards/authentication_manager.h"
#include "wallet/currencies_controller.h"

namespace camp {
namespace widgets = core::widgets;
namespace {

using level::RewardDataEntityTypes;

// Two cards and the gap take 2 * 470 + 30 = 970 units, which fits the 1040 wide backdrop.
constexpr glm::vec2 kCardSize{470, 400};
constexpr glm::vec2 kCardGap{30, 24};
// Top edge of the first row of cards. The tabs are centred at -745 and 120 high, so they end at
// -685 and leave 25 units free.
constexpr float kCardsTop = -660;
/// A card's price (or the level it waits for) stands between the picture and the upgrade button,
/// its numbers clear of the button's top.
constexpr float kCostY = 56;
/// The boosters open with the third level of chapter 1.
constexpr int kBoostersFromLevel = 1002;
// Colours of a price: this one when the balance covers it, kInactiveFont when it falls short.
// Coins and stars are judged separately.
constexpr engine::Color kActiveFont = engine::Color::White();
/// The upgrade show's share button stands right of its close button, which moves left for it.
constexpr float kShareX = 180;
constexpr engine::Color kInactiveFont = engine::Color::FromHex(0xff6b5e);

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

// Narrows the wallet's amount to int, so that it compares directly with the int costs of the
// economy rows.
int Balance(const wallet::CurrenciesController& wallet, RewardDataEntityTypes type) {
  return static_cast<int>(wallet.GetCurrency(type));
}

// Linear search for the booster's row; null when the economy has no booster table or no row for
// this type. Callers look the row up afresh each time and do not keep the pointer.
const level::BoosterUpgradeData* CampScreenBoosterRow(level::IEconomySource& economy,
                                                      level::BoosterType booster) {
  const auto upgrades = economy.GetEconomy<level::BoosterUpgradeEconomy>();
  if (!upgrades) return nullptr;
  for (const auto& row : upgrades->GetData()) {
    if (row.Type == booster) return &row;
  }
  return nullptr;
}

/// A booster's power as the cards show it: an added percentage for the gang and the bomb.
std::string BoosterPowerText(level::BoosterType booster, float power) {
  return battle::UpgradeUtils::FormatDamageText(battle::UpgradeUtils::GetDamageType(booster),
                                                power);
}

void ShowMessage(core::PopupManager& popups, std::string_view key) {
  core::SimplePopupArgs args;
  args.MessageText = Localized(key);
  args.IsCloseButtonShown = false;
  popups.ShowPopupByTypeAndArgs(core::PopupType::Simple, args);
}

/// The upgrade button's look: green when the player can pay, grey otherwise.
void SetButtonLook(engine::Button& button, bool active) {
  // Only the sprites change here. A grey button still takes clicks unless SetInteractable(false)
  // is called as well, and PayOrExplain relies on that to tell the player what is lacking.
  const std::string sprite = active ? "ui/button_green" : "ui/button_grey";
  if (auto* normal = dynamic_cast<engine::Image*>(button.FindChild("Normal"))) {
    normal->SetSprite(sprite);
  }
  if (auto* pressed = dynamic_cast<engine::Image*>(button.FindChild("Pressed"))) {
    pressed->SetSprite(sprite + "_pressed");
  }
}

// Builds an icon with a number beside it under one anchor. The anchor is returned so that both can
// be moved or hidden together, while the label comes back through the text reference for later
// price updates.
engine::Node& AddCost(engine::Node& parent, std::string name, std::string_view icon,
                      engine::Text*& text) {
  auto& anchor = parent.AddChild<engine::Node>(std::move(name));
  widgets::AddImage(anchor, "Icon", icon, {64, 64}).SetPosition(glm::vec2(-50, 0));
  text = &widgets::AddLabel(anchor, "Amount", "", {150, 60}, 46, widgets::LabelStyle::Number);
  // A gap after the icon, so that a four-digit price such as "1,000" stands clear of it.
  text->SetPosition(glm::vec2(52, 0));
  return anchor;
}

/// A tab not shown, as the widget kit's tabs and the map's look: the wooden tab, a title on it.
engine::Button& InactiveTab(engine::Node& panel, std::string name, std::string label) {
  constexpr glm::vec2 kTabSize{420, 120};
  auto& tab = widgets::AddButton(panel, std::move(name), widgets::ButtonColor::Blue,
                                 std::move(label), kTabSize);
  // A button holds one image for each state, so both need the tab sprite; otherwise the blue
  // button would show through while pressed.
  for (const char* look : {"Normal", "Pressed"}) {
    if (auto* image = dynamic_cast<engine::Image*>(tab.FindChild(look))) {
      image->SetSprite("ui/tab_inactive");
    }
  }
  return tab;
}

}  // namespace

// Builds the parts shared by both kinds of card. Nothing is filled in yet: tier, power and price
// come with Init, because UpdateUI belongs to the derived class, which does not exist while this
// constructor runs.
CardController::CardController(std::string name, const CampServices& services)
    : Node(std::move(name)), _s(services) {
  SetSize(kCardSize);
  widgets::AddCard(*this, "Back", kCardSize);
  _image = &widgets::AddImage(*this, "Picture", "", {190, 190});
  _image->SetPosition(glm::vec2(-110, -70));
  auto& badge = widgets::AddImage(*this, "TierBadge", "ui/icons/badge", {100, 100});
  // Puts the badge's centre 55 units in from the top left corner: (-235 + 55, -200 + 55) = (-180,
  // -145).
  badge.SetPosition(glm::vec2(-kCardSize.x / 2 + 55, -kCardSize.y / 2 + 55));
  _tierText = &widgets::AddLabel(badge, "Tier", "", {80, 60}, 48, widgets::LabelStyle::Number);
  // The power reads as one line beside the picture: a sword, then the number.
  widgets::AddImage(*this, "PowerIcon", "ui/icons/buff", {76, 76}).SetPosition(glm::vec2(40, -70));
  // Its box ends clear of the card's frame: a booster's "+60%" fills it.
  _damageText = &widgets::AddLabel(*this, "Damage", "", {130, 70}, 52, widgets::LabelStyle::Number);
  _damageText->SetPosition(glm::vec2(150, -70));
  _damageText->SetAutoSize(30, 52);

  _costParent = &AddChild<engine::Node>("Cost");
  _costParent->SetPosition(glm::vec2(0, kCostY));
  // The line holds both prices so that ShowCosts can swap it as a whole for the "Free" label,
  // which sits beside it under the same parent.
  _costLine = &_costParent->AddChild<engine::Node>("Line");
  _coinAnchor = &AddCost(*_costLine, "Coins", "ui/icons/coin", _coinText);
  _coinAnchor->SetPosition(glm::vec2(-110, 0));
  _starAnchor = &AddCost(*_costLine, "Stars", "ui/icons/star", _starText);
  _starAnchor->SetPosition(glm::vec2(110, 0));
  _freeText = &widgets::AddLabel(*_costParent, "Free", Localized("camp_free"), {300, 60}, 46,
                                 widgets::LabelStyle::Title);
  _levelRequiredParent = &AddChild<engine::Node>("LevelRequired");
  _levelRequiredParent->SetPosition(glm::vec2(0, kCostY));
  _levelRequiredText = &widgets::AddLabel(*_levelRequiredParent, "Text", "", {400, 60}, 44);
  _levelRequiredParent->SetActive(false);
  _button = &widgets::AddButton(*this, "Upgrade", widgets::ButtonColor::Green,
                                Localized("camp_upgrade"), {300, 110});
  // Centred at 150 and 110 high, the button starts at y 95. The price icons, 64 high around
  // kCostY, end at 56 + 32 = 88, just above it.
  _button->SetPosition(glm::vec2(0, 150));
}

CardController::~CardController() = default;

// Runs every time the camp opens, not just once. The click binding is replaced, since a second one
// would fire Clicked twice for a tap; the wallet subscriptions are added on the first run only and
// then last as long as the card.
void CardController::Init() {
  UpdateUI(false);
  if (_clickBinding) _button->OnClick.Remove(*_clickBinding);
  _clickBinding = _button->OnClick.Add(*this, [this] { OnUpgradeClicked(); });
  if (!_initialized) {
    // Subscriptions of the card end with it.
    _s.Wallet.OnCoinsUpdated.Add(*this, [this](bool) { UpdateUI(false); });
    _s.Wallet.OnStarsUpdated.Add(*this, [this](bool) { UpdateUI(false); });
    _initialized = true;
  }
}

// Both balances must cover the stored costs, so the answer is only as fresh as the last UpdateUI.
// A card with no further tier stores kUnaffordable for both costs, which makes this false for any
// balance below the int maximum.
bool CardController::CanPay() const {
  return Balance(_s.Wallet, RewardDataEntityTypes::Star) >= _starCost &&
         Balance(_s.Wallet, RewardDataEntityTypes::Coin) >= _coinCost;
}

// Stores the price for CanPay and Sort, then lays it out. With 1000 coins and 0 stars only the
// coin price shows, centred at x 0; with both set they stand at -110 and 110; with 0 and 0 the
// "Free" label replaces the line.
void CardController::ShowCosts(int coins, int stars) {
  _coinCost = coins;
  _starCost = stars;
  _costParent->SetActive(true);
  _levelRequiredParent->SetActive(false);
  _button->SetActive(true);
  const bool free = coins == 0 && stars == 0;
  _freeText->SetActive(free);
  _costLine->SetActive(!free);
  if (!free) {
    _coinAnchor->SetActive(coins != 0);
    _starAnchor->SetActive(stars != 0);
    _coinAnchor->SetPosition(glm::vec2(stars != 0 ? -110.0f : 0.0f, 0));
    _starAnchor->SetPosition(glm::vec2(coins != 0 ? 110.0f : 0.0f, 0));
    _coinText->SetText(core::StringExtensions::GetConvertedBalance(coins));
    _starText->SetText(core::StringExtensions::GetConvertedBalance(stars));
    _coinText->SetColor(Balance(_s.Wallet, RewardDataEntityTypes::Coin) < coins ? kInactiveFont
                                                                                : kActiveFont);
    _starText->SetColor(Balance(_s.Wallet, RewardDataEntityTypes::Star) < stars ? kInactiveFont
                                                                                : kActiveFont);
  }
  // Must follow the assignment of the costs above, because CanPay reads them.
  SetButtonLook(*_button, CanPay());
}

// Runs the given action only if the costs are covered; nothing is paid here. A lack of coins is
// checked before a lack of stars, so a player short of both is sent to the shop, and the stars
// message appears only when the coins suffice.
void CardController::PayOrExplain(std::function<void()> upgrade) {
  core::AudioManager::PlayAudio(level::AudioConstants::TapButton);
  if (CanPay()) {
    upgrade();
  } else if (Balance(_s.Wallet, RewardDataEntityTypes::Coin) < _coinCost) {
    // The shop callback is optional; without one the tap only makes its sound.
    if (_s.OpenShop) _s.OpenShop();
  } else {
    ShowMessage(_s.Popups, "notEnoughStarsPopup");
  }
}

// The node name carries the numeric value of the colour, for example "Unit2" for value 2, which
// keeps the names of sibling cards distinct.
UnitCardController::UnitCardController(const CampServices& services, level::ColorType color)
    : CardController("Unit" + std::to_string(static_cast<int>(color)), services), _color(color) {}

int UnitCardController::CurrentTier() const {
  return _s.User.GetUserUnitsData().GetUnitTier(_color);
}

// Needs no test for the last tier: UpdateUI sets the costs to kUnaffordable there, and CanPay then
// fails.
bool UnitCardController::IsUpgradeAvailable() const { return CanPay(); }

// Redraws the card from the player record. The price shown is that of tier + 1, so a unit at tier
// 4 shows the cost of tier 5, and the last tier hides both button and price.
void UnitCardController::UpdateUI(bool) {
  const int tier = CurrentTier();
  _damageText->SetText(
      core::StringExtensions::AddSeparatorToBigNumber(_s.Controller.UnitDamage(_color, tier)));
  _tierText->SetText(std::to_string(tier));
  if (tier < _s.Controller.MaxUnitTier()) {
    const auto& next =
        _s.Economy.GetEconomy<level::UnitUpgradeEconomy>()->GetData(_color, tier + 1);
    ShowCosts(next.MoneyToUpgrade(), next.StarsToUpgrade());
  } else {
    _button->SetActive(false);
    _costParent->SetActive(false);
    _coinCost = _starCost = kUnaffordable;
  }
  // The sprite is looked up only when the tier changed, as this method also runs on every wallet
  // update. An empty name keeps the old picture, yet the tier still counts as shown, because
  // OnUpgradeClicked derives the next tier from _shownTier.
  if (tier != _shownTier) {
    const std::string sprite = _s.Units.GetSpriteForTierAndColor(tier, _color);
    if (!sprite.empty()) _image->SetSprite(sprite);
    _shownTier = tier;
  }
}

// Announces the tier being bought, one above the tier on the card: a card showing 3 sends 4.
void UnitCardController::OnUpgradeClicked() {
  PayOrExplain([this] { Clicked.Invoke(_color, _shownTier + 1); });
}

BoosterCardController::BoosterCardController(const CampServices& services,
                                             level::BoosterType booster)
    : CardController("Booster" + std::string(engine::EnumName(booster)), services),
      _booster(booster) {}

int BoosterCardController::CurrentTier() const {
  return _s.User.GetBoosterUpgradeData().GetBoosterTier(_booster);
}

// Unlike a unit, a booster also needs a passed level. Tiers is indexed by tier, so with 5 entries
// tier 3 can still go to 4, while at tier 4 the next index is 5 and the answer is false.
bool BoosterCardController::IsUpgradeAvailable() const {
  const auto* row = CampScreenBoosterRow(_s.Economy, _booster);
  const int nextTier = CurrentTier() + 1;
  const auto next = static_cast<std::size_t>(nextTier);
  if (!row || next >= row->Tiers.size()) return false;
  const int level = _s.User.GetLastLevelPassedId();
  return CanPay() && level >= row->Tiers[next].UnlockLevel && level >= _minimumLevelRequired;
}

// Chooses between three looks for the next tier: waiting for a level, for sale, or none left. If
// it unlocks at level 1015, a player whose last passed level is 1010 sees the level text and a
// disabled grey button; at 1015 the price appears.
void BoosterCardController::UpdateUI(bool) {
  const int tier = CurrentTier();
  const auto* row = CampScreenBoosterRow(_s.Economy, _booster);
  // The power belongs to the current tier, the price further down to the next one. The range check
  // keeps a missing row or a tier outside the table from being indexed; the old text then stays.
  if (row && tier >= 0 && static_cast<std::size_t>(tier) < row->Tiers.size()) {
    _damageText->SetText(
        BoosterPowerText(_booster, row->Tiers[static_cast<std::size_t>(tier)].Power));
  }
  _tierText->SetText(std::to_string(tier));
  const int nextTier = tier + 1;
  const auto next = static_cast<std::size_t>(nextTier);
  if (row && next < row->Tiers.size()) {
    const auto& entry = row->Tiers[next];
    _minimumLevelRequired = entry.UnlockLevel;
    if (_s.User.GetLastLevelPassedId() < entry.UnlockLevel) {
      // The costs are stored even though they are not shown, because Sort orders cards by star
      // cost. The level test in IsUpgradeAvailable is what keeps a card that can be paid for from
      // counting as available.
      _coinCost = entry.CoinCost;
      _starCost = entry.StarCost;
      _levelRequiredParent->SetActive(true);
      _costParent->SetActive(false);
      // The level as its button on the map reads, so that the player can find it there.
      _levelRequiredText->SetText("Reach lvl " +
                                  level::MapLevelName(&_s.Economy, entry.UnlockLevel));
      _button->SetActive(true);
      _button->SetInteractable(false);
      SetButtonLook(*_button, false);
    } else {
      // Undoes the SetInteractable(false) of the waiting state. ShowCosts does not touch it, so
      // without this line the button would stay dead after the level is passed.
      _button->SetInteractable(true);
      ShowCosts(entry.CoinCost, entry.StarCost);
    }
  } else {
    _button->SetActive(false);
    _costParent->SetActive(false);
    _levelRequiredParent->SetActive(false);
    _coinCost = _starCost = _minimumLevelRequired = kUnaffordable;
  }
  if (tier != _shownTier && row && tier >= 0 &&
      static_cast<std::size_t>(tier) < row->Tiers.size()) {
    // The picture follows VisualTier, not the tier itself, so several tiers may share one look.
    const std::string sprite =
        _s.Boosters.GetSprite(_booster, row->Tiers[static_cast<std::size_t>(tier)].VisualTier);
    if (!sprite.empty()) _image->SetSprite(sprite);
    _shownTier = tier;
  }
}

void BoosterCardController::OnUpgradeClicked() {
  PayOrExplain([this] { Clicked.Invoke(_booster, _shownTier + 1); });
}

// Builds the show once and leaves it hidden; StartUpgrade fills it and Play makes it visible. The
// share button also starts hidden, since whether sharing is possible is decided anew for each
// show.
UpgradeScreenController::UpgradeScreenController(const CampServices& services)
    : Node("UpgradeScreen"), _s(services) {
  widgets::AddDimmer(*this, "Dim");
  auto& panel = widgets::AddPanel(*this, "Panel", {860, 1000});
  widgets::AddRibbon(panel, "Title", Localized("camp_upgraded"), 700)
      .SetPosition(glm::vec2(0, -500));
  widgets::AddImage(panel, "Glow", "ui/icons/booster_glow", {560, 560})
      .SetPosition(glm::vec2(0, -140));
  _figure = &panel.AddChild<engine::Node>("Figure");
  _figure->SetPosition(glm::vec2(0, -140));
  for (int i = 0; i < 2; ++i) {
    _images[i] = &widgets::AddImage(*_figure, i == 0 ? "Before" : "After", "", {380, 380});
  }
  _images[1]->SetActive(false);
  _levelText = &widgets::AddLabel(panel, "Level", "", {600, 90}, 70, widgets::LabelStyle::Title);
  _levelText->SetPosition(glm::vec2(0, 140));
  // The new power, with the cards' sword before it.
  widgets::AddImage(panel, "PowerIcon", "ui/icons/buff", {84, 84}).SetPosition(glm::vec2(-60, 250));
  _damageText = &widgets::AddLabel(panel, "Damage", "", {240, 90}, 64, widgets::LabelStyle::Number);
  _damageText->SetPosition(glm::vec2(110, 250));
  _damageText->SetAlignment(engine::TextAlign::Left);
  _closeButton = &widgets::AddButton(panel, "Close", widgets::ButtonColor::Green,
                                     Localized("buttonOk"), {320, 130});
  _closeButton->SetPosition(glm::vec2(0, 390));
  _closeButton->OnClick.Add(*this, [this] { Close(); });
  _shareButton = &widgets::AddButton(panel, "Share", widgets::ButtonColor::Blue,
                                     Localized("camp_share"), {320, 130});
  _shareButton->SetPosition(glm::vec2(kShareX, 390));
  _shareButton->OnClick.Add(*this, [this] { Share(); });
  _shareButton->SetActive(false);
  SetActive(false);
}

// SignIn and Features may be null, and sharing is then off. The null tests come first because the
// later conditions dereference Features.
bool UpgradeScreenController::CanShare() const {
  // The limited login of the social network cannot post.
  return _s.SignIn != nullptr && _s.Features != nullptr && _s.Features->IsFacebookLoginEnabled() &&
         !accounts::LimitedLoginManager::IsLimited();
}

void UpgradeScreenController::Share() {
  // Checks again at the tap, as the login state can have changed since Play decided to show the
  // button.
  if (!IsActiveSelf() || !CanShare()) return;
  using player_data::ApiUtils;
  using player_data::CDNShareType;
  _s.SignIn->ShareOnFacebook(ApiUtils::GetShareLink(CDNShareType::Upgrade), Localized("shareTitle"),
                             ApiUtils::GetShareLink(CDNShareType::Image));
}

// _booster decides the format, so StartUpgrade has to set or reset it before Play. A unit's damage
// loses its fraction: 1234.7 is shown as the whole number 1234 with a separator.
std::string UpgradeScreenController::DamageTextOf(float damage) const {
  if (_booster) return BoosterPowerText(*_booster, damage);
  return core::StringExtensions::AddSeparatorToBigNumber(static_cast<int64_t>(damage));
}

// Expects the tier just reached, with the upgrade already done: for tier 5 the show goes from the
// damage and picture of 4 to those of 5. Whether it is the big show depends on tier being listed
// in kBigChangeTiers.
void UpgradeScreenController::StartUpgrade(level::ColorType color, int tier) {
  _color = color;
  _booster.reset();
  _previousTier = tier - 1;
  _newTier = tier;
  _previousDamage = static_cast<float>(_s.Controller.UnitDamage(color, tier - 1));
  _newDamage = static_cast<float>(_s.Controller.UnitDamage(color, tier));
  const std::string before = _s.Units.GetSpriteForTierAndColor(tier - 1, color);
  _isBigChange = std::find(std::begin(kBigChangeTiers), std::end(kBigChangeTiers), tier) !=
                 std::end(kBigChangeTiers);
  // An empty name means that the look does not change, and SwapPicture then does nothing.
  _bigChangeSprite = _isBigChange ? _s.Units.GetSpriteForTierAndColor(tier, color) : "";
  for (engine::Image* image : _images) {
    if (!before.empty()) image->SetSprite(before);
  }
  Play(_isBigChange);
}

// The booster counterpart reads power and look from the economy row. The show is big when the two
// tiers differ in VisualTier: from 1 to 2 is big, from 2 to 2 is small.
void UpgradeScreenController::StartUpgrade(level::BoosterType booster, int tier) {
  _booster = booster;
  _color.reset();
  _previousTier = tier - 1;
  _newTier = tier;
  const auto* row = CampScreenBoosterRow(_s.Economy, booster);
  // Gives null for a missing row or a tier outside the table. Its power then counts as 0 and the
  // show is a small one, so it still plays and can be closed.
  auto entry = [row](int t) -> const level::BoosterUpgradeTier* {
    if (!row || t < 0 || static_cast<std::size_t>(t) >= row->Tiers.size()) return nullptr;
    return &row->Tiers[static_cast<std::size_t>(t)];
  };
  const auto* before = entry(tier - 1);
  const auto* after = entry(tier);
  _previousDamage = before ? before->Power : 0;
  _newDamage = after ? after->Power : 0;
  const std::string sprite = before ? _s.Boosters.GetSprite(booster, before->VisualTier) : "";
  for (engine::Image* image : _images) {
    if (!sprite.empty()) image->SetSprite(sprite);
  }
  _isBigChange = before && after && before->VisualTier != after->VisualTier;
  _bigChangeSprite = _isBigChange ? _s.Boosters.GetSprite(booster, after->VisualTier) : "";
  Play(_isBigChange);
}

// Starts with the old tier and old power on screen; the callbacks in the sequence bring in the new
// ones. All fields about the upgrade must be set before this call.
void UpgradeScreenController::Play(bool big) {
  _levelText->SetText(engine::Localization::Current().Format("camp_tier", {_previousTier}));
  _damageText->SetText(DamageTextOf(_previousDamage));
  // Close can cut a clip short while the figure is shrunk, even at scale 0, so each show starts
  // from full size.
  _figure->SetScale(1.0f);
  const bool share = CanShare();
  _shareButton->SetActive(share);
  // Alone, the close button is centred. With sharing the buttons stand at -180 and 180; each is
  // 320 wide, which leaves a gap of 40 between them.
  _closeButton->SetPosition(glm::vec2(share ? -kShareX : 0.0f, 390));
  SetActive(true);
  _lastAnimation = big ? "BigAnimation" : "SmallAnimation";
  // The clip calls its three steps at its key points: the new tier, the sound, the new look.
  engine::Sequence show(*this);
  if (big) {
    // The picture is swapped while the figure is scaled to 0, so the change itself is not seen.
    // The figure then grows past its size to 1.15, the new tier appears, and it settles at 1.
    show.Append(engine::ShakeRotation(*_figure, 12, 0.6f, 14))
        .Append(engine::ScaleTo(*_figure, 0.0f, 0.15))
        .AppendCallback([this] {
          SwapPicture();
          PlaySound();
        })
        .Append(engine::ScaleTo(*_figure, 1.15f, 0.25).SetEase(engine::Ease::OutBack))
        .AppendCallback([this] { ShowNewTier(); })
        .Append(engine::ScaleTo(*_figure, 1.0f, 0.2));
  } else {
    show.Append(engine::PunchScale(*_figure, {0.2f, 0.2f}, 0.4f, 6)).AppendCallback([this] {
      PlaySound();
      ShowNewTier();
      SwapPicture();
    });
  }
  OnStarted.Invoke();
}

// Changes the tier text at once, then counts the power up from the old value to the new. The
// closing callback writes the exact target, so the final text does not depend on the last value
// the tween delivered.
void UpgradeScreenController::ShowNewTier() {
  _levelText->SetText(engine::Localization::Current().Format("camp_tier", {_newTier}));
  engine::Sequence count(*this);
  count.Append(
      engine::TweenValue(*this, _previousDamage, _newDamage, kDamageCountTime,
                         [this](float value) { _damageText->SetText(DamageTextOf(value)); }));
  count.AppendCallback([this] { _damageText->SetText(DamageTextOf(_newDamage)); });
}

void UpgradeScreenController::PlaySound() {
  core::AudioManager::PlayAudio(_isBigChange ? level::AudioConstants::UnitUpgradeBig
                                             : level::AudioConstants::UnitUpgradeSmall);
}

// Takes effect once per show: the name is cleared after use, and it is empty from the start when
// the look stays the same.
void UpgradeScreenController::SwapPicture() {
  if (_bigChangeSprite.empty()) return;
  for (engine::Image* image : _images) image->SetSprite(_bigChangeSprite);
  _bigChangeSprite.clear();
}

// Ends the show, whether by its button or through CampScreen::OnHide. A hidden screen returns at
// once, so OnClosed fires once per show. The tweens are killed first so that no pending step
// changes the screen afterwards, and OnClosed comes last so that listeners find the state already
// cleared.
void UpgradeScreenController::Close() {
  if (!IsActiveSelf()) return;
  engine::KillTweens(*this);
  SetActive(false);
  _color.reset();
  _booster.reset();
  OnClosed.Invoke();
}

// Builds the window a single time; OnShow brings it up to date at each opening. Children are given
// _s rather than the parameter, which has been moved from by then.
CampScreen::CampScreen(core::PopupManager& popups, CampServices services)
    : AbstractPopupBase("CampScreen", popups), _s(std::move(services)) {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  widgets::AddImage(panel, "Backdrop", "ui/panel", {1040, 1580}, true)
      .SetPosition(glm::vec2(0, -20));
  _heroesActive = &widgets::AddImage(panel, "HeroesActive", "ui/tab_active", {420, 120}, true);
  _heroesActive->SetPosition(glm::vec2(-220, -745));
  widgets::AddLabel(*_heroesActive, "Label", Localized("camp_heroes"), {380, 90}, 56,
                    widgets::LabelStyle::Title);
  _boostersActive = &widgets::AddImage(panel, "BoostersActive", "ui/tab_active", {420, 120}, true);
  _boostersActive->SetPosition(glm::vec2(220, -745));
  widgets::AddLabel(*_boostersActive, "Label", Localized("camp_boosters"), {380, 90}, 56,
                    widgets::LabelStyle::Title);
  // The inactive tabs, the active ones and the locked button share the same two places, at x -220
  // and 220. UpdateDisplay keeps exactly one visible on each side.
  _heroesTab = &InactiveTab(panel, "HeroesTab", Localized("camp_heroes"));
  _heroesTab->SetPosition(glm::vec2(-220, -745));
  _boostersTab = &InactiveTab(panel, "BoostersTab", Localized("camp_boosters"));
  _boostersTab->SetPosition(glm::vec2(220, -745));
  _lockedBoosters = &widgets::AddButton(panel, "LockedBoosters", widgets::ButtonColor::Grey,
                                        Localized("camp_boosters"), {420, 120});
  _lockedBoosters->SetPosition(glm::vec2(220, -745));
  widgets::AddImage(*_lockedBoosters, "Lock", "ui/icons/lock", {70, 70})
      .SetPosition(glm::vec2(170, -30));
  // The badge has a holder so that two independent conditions can hide it: Update switches the
  // holder while a popup dims the camp, and the other methods switch the badge itself.
  _boosterNotificationHolder = &panel.AddChild<engine::Node>("BoosterBadgeHolder");
  _boosterNotification =
      &widgets::AddImage(*_boosterNotificationHolder, "BoosterBadge", "ui/icons/badge", {60, 60});
  _boosterNotification->SetPosition(glm::vec2(410, -795));

  _heroesSection = &panel.AddChild<engine::Node>("Heroes");
  for (level::ColorType color : level::kUnitColors) {
    _unitCards.push_back(&_heroesSection->AddChild<UnitCardController>(_s, color));
  }
  _boostersSection = &panel.AddChild<engine::Node>("Boosters");
  for (level::BoosterType booster : player_data::UserBoosterUpgradeData::kUpgradables) {
    _boostersSection->AddChild<BoosterCardController>(_s, booster);
  }
  for (engine::Node* node : _boostersSection->Children()) {
    _boosterCards.push_back(static_cast<BoosterCardController*>(node));
  }
  _upgradeScreen = &panel.AddChild<UpgradeScreenController>(_s);
}

// Changes visibility only. The other cards keep their places until the next Sort closes the gap.
void CampScreen::SetUnitActive(level::ColorType color, bool active) {
  for (UnitCardController* card : _unitCards) {
    if (card->Color() == color) card->SetActive(active);
  }
}

// Orders the cards and then places them. Available upgrades come first, then lower tiers, then
// lower star costs: an available card of tier 3 precedes an available one of tier 5, and both
// precede an unavailable one of tier 1. The last comparison, by colour or booster name, settles
// ties the same way every time.
template <class Card>
void CampScreen::Sort(std::vector<Card*>& cards) {
  std::stable_sort(cards.begin(), cards.end(), [](Card* a, Card* b) {
    if (a->IsUpgradeAvailable() != b->IsUpgradeAvailable()) return a->IsUpgradeAvailable();
    if (a->CurrentTier() != b->CurrentTier()) return a->CurrentTier() < b->CurrentTier();
    if (a->GetStarCost() != b->GetStarCost()) return a->GetStarCost() < b->GetStarCost();
    if constexpr (std::is_same_v<Card, UnitCardController>) {
      return static_cast<int>(a->Color()) < static_cast<int>(b->Color());
    } else {
      return engine::EnumName(a->Booster()) < engine::EnumName(b->Booster());
    }
  });
  // Two columns, in the sorted order; a hidden card leaves no gap.
  std::size_t slot = 0;
  for (Card* card : cards) {
    // Hidden cards are reordered too, so the sibling order matches the sorted list; only visible
    // ones use up a slot.
    card->SetAsLastSibling();
    if (!card->IsActiveSelf()) continue;
    // Slot 0 lands at x -(470 + 30) / 2 = -250 and y -660 + 200 = -460. Slot 3 is in the right
    // column of the second row: x 250, y -660 + 424 + 200 = -36.
    const float x = (slot % 2 == 0 ? -1.0f : 1.0f) * (kCardSize.x + kCardGap.x) / 2;
    const float y =
        kCardsTop + static_cast<float>(slot / 2) * (kCardSize.y + kCardGap.y) + kCardSize.y / 2;
    card->SetPosition(glm::vec2(x, y));
    ++slot;
  }
}

// The order matters: the controller first shows the cards of unlocked colours, then each card's
// Init fills in its costs, and only then can Sort compare the cards and skip the hidden ones. The
// camp always opens on the heroes tab.
void CampScreen::OnShow() {
  _boosterNotificationFlag = false;
  _s.Controller.Init();
  for (UnitCardController* card : _unitCards) card->Init();
  for (BoosterCardController* card : _boosterCards) {
    card->Init();
    if (!_boosterNotificationFlag && card->IsUpgradeAvailable()) _boosterNotificationFlag = true;
  }
  Sort(_unitCards);
  Sort(_boosterCards);
  Subscribe();
  _state = CampScreenState::Heroes;
  UpdateDisplay();
  _boosterNotification->SetActive(_boosterNotificationFlag);
}

void CampScreen::Update() {
  // The cast gives null when no popup is open or the last one is of another kind, and both count
  // as not dimmed.
  const auto* top = dynamic_cast<const core::AbstractPopupBase*>(Popups().TryGetLastOpenedPopup());
  const bool dimmed = top && top->DarkBackground() && top->DarkBackground()->IsActiveInHierarchy();
  _boosterNotificationHolder->SetActive(!dimmed);
}

// Every binding puts its own undo into _unsubscribe. Clearing the old ones first keeps a repeated
// call from doubling the handlers, which would start an upgrade or show a message twice per tap.
void CampScreen::Subscribe() {
  Unsubscribe();
  for (UnitCardController* card : _unitCards) {
    const auto id = card->Clicked.Add(
        *this, [this](level::ColorType color, int tier) { StartColorUpgrade(color, tier); });
    _unsubscribe.push_back([card, id] { card->Clicked.Remove(id); });
  }
  for (BoosterCardController* card : _boosterCards) {
    const auto id = card->Clicked.Add(*this, [this](level::BoosterType booster, int tier) {
      StartBoosterUpgrade(booster, tier);
    });
    _unsubscribe.push_back([card, id] { card->Clicked.Remove(id); });
  }
  auto bind = [this](engine::Button* button, std::function<void()> action) {
    const auto id = button->OnClick.Add(*this, std::move(action));
    _unsubscribe.push_back([button, id] { button->OnClick.Remove(id); });
  };
  bind(_heroesTab, [this] { SetState(CampScreenState::Heroes); });
  bind(_boostersTab, [this] {
    SetState(CampScreenState::Boosters);
    BoosterTabClicked.Invoke();
  });
  bind(_lockedBoosters, [this] { ShowMessage(Popups(), "featureNotUnlocked"); });
  // This binding is what clears _upgrading after a successful upgrade, so it has to stay in place
  // as long as a show may be open.
  const auto closed = _upgradeScreen->OnClosed.Add(*this, [this] { OnUpgradeClosed(); });
  _unsubscribe.push_back([this, closed] { _upgradeScreen->OnClosed.Remove(closed); });
}

void CampScreen::Unsubscribe() {
  for (auto& undo : _unsubscribe) undo();
  _unsubscribe.clear();
}

// Switches tabs. Booster cards get their visibility here, from the last passed level, each time
// their tab is opened.
void CampScreen::SetState(CampScreenState state) {
  _state = state;
  if (state == CampScreenState::Boosters) {
    // Before the display sorts and places the cards, so that a locked one leaves no gap.
    const int lastPassed = _s.User.GetLastLevelPassedId();
    for (BoosterCardController* card : _boosterCards) {
      card->SetActive(battle::ElementUtil::IsUnlocked(card->Booster(), lastPassed));
    }
  }
  UpdateDisplay();
}

// Hides every tab and section first and then shows those of the current state, so no branch has to
// know what was visible before. The section shown is sorted again on the way.
void CampScreen::UpdateDisplay() {
  for (engine::Node* node : std::initializer_list<engine::Node*>{
           _heroesTab, _boostersTab, _heroesActive, _boostersActive, _lockedBoosters,
           _heroesSection, _boostersSection}) {
    node->SetActive(false);
  }
  if (_state == CampScreenState::Heroes) {
    _heroesActive->SetActive(true);
    // The comparison is strict: with 1002 as the last passed level the grey locked button shows,
    // with 1003 the real tab.
    if (_s.User.GetLastLevelPassedId() > kBoostersFromLevel) {
      _boostersTab->SetActive(true);
      // The flag dates from the opening of the camp, while balances change as the player buys.
      // Asking again with the current amounts removes the badge once nothing is affordable.
      _boosterNotification->SetActive(_boosterNotificationFlag &&
                                      _s.User.GetBoosterUpgradeData().GetAnyAvailableUpgrades(
                                          Balance(_s.Wallet, RewardDataEntityTypes::Star),
                                          Balance(_s.Wallet, RewardDataEntityTypes::Coin),
                                          _s.User.GetLastLevelPassedId()));
    } else {
      _lockedBoosters->SetActive(true);
      _boosterNotification->SetActive(false);
    }
    _heroesSection->SetActive(true);
    Sort(_unitCards);
  } else {
    _heroesTab->SetActive(true);
    _boostersActive->SetActive(true);
    _boostersSection->SetActive(true);
    _boosterNotification->SetActive(false);
    Sort(_boosterCards);
  }
}

// Updates all cards before sorting, because a payment for one card can change which others are
// affordable. Both sections are refreshed, so the hidden one is current when its tab is opened.
void CampScreen::RefreshCards() {
  for (UnitCardController* card : _unitCards) card->UpdateUI(false);
  for (BoosterCardController* card : _boosterCards) card->UpdateUI(false);
  Sort(_unitCards);
  Sort(_boosterCards);
}

// Ignores clicks while another upgrade is running. The tier was fixed at the click, which matters
// because wallet updates during the await may redraw the card and move its _shownTier. On success
// _upgrading stays set until the show is closed; only a failure clears it here.
engine::Task<> CampScreen::StartColorUpgrade(level::ColorType color, int tier) {
  if (_upgrading) co_return;
  _upgrading = true;
  try {
    co_await _s.Controller.HandleUpgradeEvent(color);
  } catch (const std::exception& error) {
    UpgradeFailed(error);
    co_return;
  }
  _upgradeScreen->StartUpgrade(color, tier);
  RefreshCards();
  ColorUpgradeStarted.Invoke(color);
}

// Follows the same steps as StartColorUpgrade and shares its _upgrading flag, so a unit and a
// booster cannot be upgraded at the same time.
engine::Task<> CampScreen::StartBoosterUpgrade(level::BoosterType booster, int tier) {
  if (_upgrading) co_return;
  _upgrading = true;
  try {
    co_await _s.Controller.HandleUpgradeEvent(booster);
  } catch (const std::exception& error) {
    UpgradeFailed(error);
    co_return;
  }
  _upgradeScreen->StartUpgrade(booster, tier);
  RefreshCards();
  BoosterUpgradeStarted.Invoke(booster);
}

void CampScreen::UpgradeFailed(const std::exception& error) {
  // No show follows, so nothing would ever end this upgrade: the cards take a new click.
  spdlog::error("The camp upgrade failed: {}", error.what());
  RefreshCards();
  _upgrading = false;
}

// Runs when the show closes and makes the cards accept a new upgrade. The flag is cleared before
// AnimationClosed, so a listener may start the next one straight away.
void CampScreen::OnUpgradeClosed() {
  RefreshCards();
  _upgrading = false;
  AnimationClosed.Invoke();
}

void CampScreen::OnHide() {
  // The show must close before Unsubscribe: its OnClosed event reaches OnUpgradeClosed, which
  // clears _upgrading. In the reverse order the handler would be gone and the flag would still
  // block clicks at the next opening.
  if (_upgrading) _upgradeScreen->Close();
  Unsubscribe();
}

}  // namespace camp
