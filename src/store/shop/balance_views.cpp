/*
 * Writes the currency counters and the price labels into engine::Text objects handed to them. A
 * counter listens to a wallet signal while enabled; a change passes through OnBalanceUpdated and
 * reaches the text through UpdateCount, at once or step by step from a tween. A price label keeps
 * the cost given to Init and rebuilds its whole string in Refresh, on Init and on change signals.
 * The views unsubscribe when disabled, so changes made meanwhile do not reach them.
 */
#include "store/shop/balance_views.h"

#include "core/popups/popup_manager.h"
#include "core/string_extensions.h"
#include "core/ui_helpers/text_material_utils.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "level/constants/game_constants.h"
#include "wallet/currencies_controller.h"

namespace store {
namespace {

using Currency = wallet::RewardDataEntityTypes;

// The colour of a price the player cannot pay; the materials name the look, this draws it.
constexpr std::string_view kNotEnoughColor = "<color=#ff5a4a>";

// The cast drops the fraction, so a count passing through 12.9 is written as 12 and the text shows
// whole amounts while the tween runs.
std::string BalanceText(float value) {
  return core::StringExtensions::GetConvertedBalance(static_cast<std::int32_t>(value));
}

// An empty key means no prefix and skips the lookup. CostText still writes the space that follows
// the prefix.
std::string Prefix(const std::string& key) {
  return key.empty() ? std::string() : engine::Localization::Current().Get(key);
}

constexpr float kCostLabelHeight = 84;

// The counter's back with a number label over its whole width; the icon is inline in the text.
engine::Text& AddCostLabelBox(engine::Node& parent, std::string name, float width) {
  auto& box = parent.AddChild<engine::Node>(std::move(name));
  box.SetPivot({0.5f, 0.5f});
  box.SetSize({width, kCostLabelHeight});
  core::widgets::AddImage(box, "Back", "ui/counter", box.Size(), true);
  // Narrower and lower than the box, to keep the digits off its edges: a box 300 wide gets a label
  // of 276 by 67.2.
  auto& label = core::widgets::AddLabel(box, "Value", "", {width - 24, kCostLabelHeight * 0.8f}, 50,
                                        core::widgets::LabelStyle::Number);
  label.SetPosition(glm::vec2(0, -2));
  // Callers get just the label and find the box through its Parent(), so the label must stay a
  // direct child of the box.
  return label;
}

}  // namespace

// The look's tags stand between the icon and the amount. With prefix "Buy" and amount "1,200" the
// result is "Buy", the icon, the material tag and "1,200"; when the player cannot pay, the colour
// tag comes right before the number. That tag is not closed here, so the amount has to stay the
// last part.
std::string CostText(std::string_view prefix, std::string_view icon, bool enough,
                     const core::Material& enoughMaterial, const core::Material& notEnoughMaterial,
                     std::string_view amount) {
  std::string text(prefix);
  text += ' ';
  text += icon;
  text += ' ';
  text += core::TextMaterialUtils::GetMaterialTag(enough ? enoughMaterial : notEnoughMaterial);
  if (!enough) text += kNotEnoughColor;
  text += amount;
  return text;
}

// --- BalanceCountView ---------------------------------------------------------------------------

BalanceCountView::BalanceCountView(std::string name, wallet::CurrenciesController& wallet,
                                   level::RewardDataEntityTypes currency,
                                   engine::Signal<bool>& updated, engine::Text& text)
    : Node(std::move(name)),
      _wallet(wallet),
      _currency(currency),
      _updated(updated),
      _countText(text) {}

// Reads the wallet anew on each call. It differs from CurrentCount(), the value on screen, while a
// tween is still on its way.
float BalanceCountView::Balance() const { return _wallet.GetCurrency(_currency); }

void BalanceCountView::OnEnable() {
  _updated.Add(*this, &BalanceCountView::OnUpdated);
  // Written without a tween: the balance may have changed while the view was disabled and deaf to
  // the signal.
  UpdateCount(Balance());
}

void BalanceCountView::OnDisable() {
  _updated.Remove(*this, &BalanceCountView::OnUpdated);
  // Stops the count from writing to a disabled view. The part-way value does no harm, since
  // OnEnable writes the full balance again.
  _fill.Kill();
}

void BalanceCountView::OnBalanceUpdated(bool isAnimated) {
  // Killed first so that two tweens never write the same text. The new count starts from the value
  // last shown: a count from 100 to 150 interrupted at 120 by a balance of 200 goes on from 120 to
  // 200.
  _fill.Kill();
  SmoothFill(Balance(), isAnimated);
}

// Does not stop a running tween; the caller kills _fill beforehand, as OnBalanceUpdated does.
void BalanceCountView::SmoothFill(float to, bool isAnimated) {
  if (!isAnimated) {
    UpdateCount(to);
    return;
  }
  _fill = engine::TweenValue(*this, _currentCount, to, FillingTime,
                             [this](float value) { UpdateCount(value); });
}

void BalanceCountView::UpdateCount(float value) {
  // Kept with its fraction, so that a following tween starts exactly where this one stopped, not
  // at the rounded text.
  _currentCount = value;
  _countText.SetText(BalanceText(value));
}

// --- CoinsBalanceView ---------------------------------------------------------------------------

CoinsBalanceView::CoinsBalanceView(std::string name, wallet::CurrenciesController& wallet,
                                   engine::Text& text, core::PopupManager* popups,
                                   engine::Button* button)
    : BalanceCountView(std::move(name), wallet, Currency::Coin, wallet.OnCoinsUpdated, text),
      _popups(popups),
      _button(button) {}

void CoinsBalanceView::OnEnable() {
  // OpenShop uses _popups without a check, so the button is connected only when there is a popup
  // manager too.
  if (_button && _popups) _button->OnClick.Add(*this, &CoinsBalanceView::OpenShop);
  BalanceCountView::OnEnable();
}

void CoinsBalanceView::OnDisable() {
  if (_button) _button->OnClick.Remove(*this, &CoinsBalanceView::OpenShop);
  BalanceCountView::OnDisable();
}

void CoinsBalanceView::OpenShop() { _popups->ShowPopupByType(core::PopupType::ShopPopup); }

// --- StarBalanceView ----------------------------------------------------------------------------

StarBalanceView::StarBalanceView(std::string name, wallet::CurrenciesController& wallet,
                                 engine::Text& text, engine::Node* target)
    : BalanceCountView(std::move(name), wallet, Currency::Star, wallet.OnStarsUpdated, text),
      _targetTransform(target) {}

// The pop needs all of these: the PopValue type, an animated change, a target node and a balance
// above the count on screen. With 10 shown, 12 pops, while 10 or 8 takes the plain path of the
// base.
void StarBalanceView::OnBalanceUpdated(bool isAnimated) {
  const float target = Balance();
  if (_balanceUpdateSquenceType == BalanceUpdateSquenceType::SmoothFill ||
      target <= CurrentCount() || !_targetTransform || !isAnimated) {
    BalanceCountView::OnBalanceUpdated(isAnimated);
    return;
  }
  _fill.Kill();
  engine::Sequence pop(*_targetTransform);
  pop.Append(
      engine::ScaleTo(*_targetTransform, _targetScale, _scaleUpDuration).SetEase(_scaleUpEase));
  // Joined, so the count runs alongside the scale-up and takes _scaleUpDuration, not FillingTime.
  // The settling is appended and starts afterwards: with the defaults, 0.1 s of rise and count,
  // then 0.5 s back.
  pop.Join(engine::TweenValue(*this, CurrentCount(), target, _scaleUpDuration,
                              [this](float value) { UpdateCount(value); }));
  pop.Append(engine::ScaleTo(*_targetTransform, _initialScale, _scaleDownDuration)
                 .SetEase(_scaleDownEase));
  // Held in _fill so that the next change or OnDisable kills the scaling together with the count.
  _fill = pop;
}

// --- CostTextView -------------------------------------------------------------------------------

CostTextView::CostTextView(std::string name, wallet::CurrenciesController* wallet,
                           level::RewardDataEntityTypes currency, std::string_view icon,
                           engine::Text& text, std::string prependKey, core::Material& enough,
                           core::Material& notEnough)
    : Node(std::move(name)),
      _wallet(wallet),
      _currency(currency),
      _icon(icon),
      _costText(text),
      _prependKey(std::move(prependKey)),
      _enough(enough),
      _notEnough(notEnough) {}

// Works on a disabled view too, as Refresh reads the wallet directly. Before the first call the
// cost is 0.
void CostTextView::Init(int cost) {
  _cost = cost;
  Refresh();
}

// The whole label string, with icon and tags, not the bare amount.
const std::string& CostTextView::Text() const { return _costText.GetText(); }

void CostTextView::Refresh() {
  // A balance equal to the cost is enough: 100 coins pay a price of 100.
  const bool enough = !_wallet || _wallet->GetCurrency(_currency) >= static_cast<float>(_cost);
  // Amount is pure virtual here, so Refresh must not be called from this class's constructor.
  _costText.SetText(
      CostText(Prefix(_prependKey), _icon, enough, _enough, _notEnough, Amount(_cost)));
}

// --- CoinsCostTextView --------------------------------------------------------------------------

CoinsCostTextView::CoinsCostTextView(std::string name, wallet::CurrenciesController& wallet,
                                     engine::Text& text, std::string prependKey)
    : CoinsCostTextView(std::move(name), &wallet, text, std::move(prependKey)) {}

// The two materials are members of this class and are not yet constructed when the base receives
// them. That works because the base constructor only binds references and reads nothing from them.
CoinsCostTextView::CoinsCostTextView(std::string name, wallet::CurrenciesController* wallet,
                                     engine::Text& text, std::string prependKey)
    : CostTextView(std::move(name), wallet, Currency::Coin, level::TextIconConstants::Coin, text,
                   std::move(prependKey), _coinsEnoughMaterial, _coinsNotEnoughMaterial) {}

std::string CoinsCostTextView::Amount(int cost) const {
  return core::StringExtensions::AddSeparatorToBigNumber(cost);
}

// Refreshes after subscribing, since coins may have been earned or spent while the label was
// disabled.
void CoinsCostTextView::OnEnable() {
  if (_wallet) _wallet->OnCoinsUpdated.Add(*this, &CoinsCostTextView::OnCoins);
  Refresh();
}

void CoinsCostTextView::OnDisable() {
  if (_wallet) _wallet->OnCoinsUpdated.Remove(*this, &CoinsCostTextView::OnCoins);
}

// --- EnergyCostTextView -------------------------------------------------------------------------

EnergyCostTextView::EnergyCostTextView(std::string name, wallet::CurrenciesController& wallet,
                                       engine::Signal<int>* energyUpdated, engine::Text& text,
                                       std::string prependKey)
    : EnergyCostTextView(std::move(name), &wallet, energyUpdated, text, std::move(prependKey)) {}

// As with the coins label, the base may only bind the materials here, not read them. The energy
// signal is separate from the wallet, and either may be null.
EnergyCostTextView::EnergyCostTextView(std::string name, wallet::CurrenciesController* wallet,
                                       engine::Signal<int>* energyUpdated, engine::Text& text,
                                       std::string prependKey)
    : CostTextView(std::move(name), wallet, Currency::Energy, level::TextIconConstants::Energy,
                   text, std::move(prependKey), _energyEnoughMaterial, _energyNotEnoughMaterial),
      _energyUpdated(energyUpdated) {}

std::string EnergyCostTextView::Amount(int cost) const { return std::to_string(cost); }

// Without a Refresh here the label keeps the look of the last Init or signal; Init brings it up to
// date. The handler ignores the signal's number and reads the wallet, so the wallet must hold the
// new energy before the signal is raised.
void EnergyCostTextView::OnEnable() {
  if (_energyUpdated) _energyUpdated->Add(*this, &EnergyCostTextView::OnEnergy);
}

void EnergyCostTextView::OnDisable() {
  if (_energyUpdated) _energyUpdated->Remove(*this, &EnergyCostTextView::OnEnergy);
}

// --- Placed labels
// --------------------------------------------------------------------------------

EnergyCostTextView& AddEnergyCostLabel(engine::Node& parent, std::string name,
                                       wallet::CurrenciesController* wallet,
                                       engine::Signal<int>* energyUpdated, float width) {
  engine::Text& label = AddCostLabelBox(parent, std::move(name), width);
  // The view is added beside the label, under the box, and writes to it by reference. The price
  // appears once the caller has called Init.
  return label.Parent()->AddChild<EnergyCostTextView>("EnergyCostTextView", wallet, energyUpdated,
                                                      label);
}

CoinsCostTextView& AddCoinsCostLabel(engine::Node& parent, std::string name,
                                     wallet::CurrenciesController* wallet, float width) {
  // `name` goes to the box; the view itself has a fixed name and no prefix key.
  engine::Text& label = AddCostLabelBox(parent, std::move(name), width);
  return label.Parent()->AddChild<CoinsCostTextView>("CoinsCostTextView", wallet, label);
}

}  // namespace store
