#include "store/shop/balance_views.h"

#include "core/popups/popup_manager.h"
#include "core/string_extensions.h"
#include "core/ui_helpers/text_material_utils.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "level/constants/game_constants.h"
#include "wallet/currencies_controller.h"

namespace store {
namespace {

using Currency = wallet::RewardDataEntityTypes;

// The colour of a price the player cannot pay; the materials name the look, this draws it.
constexpr std::string_view kNotEnoughColor = "<color=#ff5a4a>";

std::string BalanceText(float value) {
  return core::StringExtensions::GetConvertedBalance(static_cast<std::int32_t>(value));
}

std::string Prefix(const std::string& key) {
  return key.empty() ? std::string() : engine::Localization::Current().Get(key);
}

}  // namespace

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

// --- CoinsBalanceView ---------------------------------------------------------------------------

CoinsBalanceView::CoinsBalanceView(std::string name, wallet::CurrenciesController& wallet,
                                   engine::Text& text, core::PopupManager* popups,
                                   engine::Button* button)
    : Node(std::move(name)),
      _wallet(wallet),
      _coinsCountText(text),
      _popups(popups),
      _button(button) {}

void CoinsBalanceView::OnEnable() {
  if (_button && _popups) _button->OnClick.Add(*this, &CoinsBalanceView::OpenShop);
  _wallet.OnCoinsUpdated.Add(*this, &CoinsBalanceView::OnCoinsUpdated);
  UpdateCount(_wallet.GetCurrency(Currency::Coin));
}

void CoinsBalanceView::OnDisable() {
  if (_button) _button->OnClick.Remove(*this, &CoinsBalanceView::OpenShop);
  _wallet.OnCoinsUpdated.Remove(*this, &CoinsBalanceView::OnCoinsUpdated);
  _fill.Kill();
}

void CoinsBalanceView::OpenShop() { _popups->ShowPopupByType(core::PopupType::ShopPopup); }

void CoinsBalanceView::OnCoinsUpdated(bool isAnimated) {
  const float target = _wallet.GetCurrency(Currency::Coin);
  _fill.Kill();
  if (!isAnimated) {
    UpdateCount(target);
    return;
  }
  _fill = engine::TweenValue(*this, _currentCount, target, FillingTime,
                             [this](float value) { UpdateCount(value); });
}

void CoinsBalanceView::UpdateCount(float value) {
  _currentCount = value;
  _coinsCountText.SetText(BalanceText(value));
}

// --- StarBalanceView ----------------------------------------------------------------------------

StarBalanceView::StarBalanceView(std::string name, wallet::CurrenciesController& wallet,
                                 engine::Text& text, engine::Node* target)
    : Node(std::move(name)), _wallet(wallet), _starCountText(text), _targetTransform(target) {}

void StarBalanceView::OnEnable() {
  _wallet.OnStarsUpdated.Add(*this, &StarBalanceView::OnStarsUpdated);
  UpdateCount(_wallet.GetCurrency(Currency::Star));
}

void StarBalanceView::OnDisable() {
  _wallet.OnStarsUpdated.Remove(*this, &StarBalanceView::OnStarsUpdated);
  _fill.Kill();
}

void StarBalanceView::SmoothFill(float to, bool isAnimated) {
  if (!isAnimated) {
    UpdateCount(to);
    return;
  }
  _fill = engine::TweenValue(*this, _currentCount, to, FillingTime,
                             [this](float value) { UpdateCount(value); });
}

void StarBalanceView::OnStarsUpdated(bool isAnimated) {
  const float target = _wallet.GetCurrency(Currency::Star);
  _fill.Kill();
  if (_balanceUpdateSquenceType == BalanceUpdateSquenceType::SmoothFill ||
      target <= _currentCount || !_targetTransform) {
    SmoothFill(target, isAnimated);
    return;
  }
  if (!isAnimated) {
    UpdateCount(target);
    return;
  }
  engine::Sequence pop(*_targetTransform);
  pop.Append(
      engine::ScaleTo(*_targetTransform, _targetScale, _scaleUpDuration).SetEase(_scaleUpEase));
  pop.Join(engine::TweenValue(*this, _currentCount, target, _scaleUpDuration,
                              [this](float value) { UpdateCount(value); }));
  pop.Append(engine::ScaleTo(*_targetTransform, _initialScale, _scaleDownDuration)
                 .SetEase(_scaleDownEase));
  _fill = pop;
}

void StarBalanceView::UpdateCount(float value) {
  _currentCount = value;
  _starCountText.SetText(BalanceText(value));
}

// --- CoinsCostTextView --------------------------------------------------------------------------

CoinsCostTextView::CoinsCostTextView(std::string name, wallet::CurrenciesController& wallet,
                                     engine::Text& text, std::string prependKey)
    : Node(std::move(name)),
      _wallet(wallet),
      _coinsCostText(text),
      _prependKey(std::move(prependKey)) {}

void CoinsCostTextView::Init(int cost) {
  _cost = cost;
  Refresh();
}

const std::string& CoinsCostTextView::Text() const { return _coinsCostText.GetText(); }

void CoinsCostTextView::OnEnable() {
  _wallet.OnCoinsUpdated.Add(*this, &CoinsCostTextView::OnCoins);
  Refresh();
}

void CoinsCostTextView::OnDisable() {
  _wallet.OnCoinsUpdated.Remove(*this, &CoinsCostTextView::OnCoins);
}

void CoinsCostTextView::Refresh() {
  const bool enough = _wallet.GetCurrency(Currency::Coin) >= static_cast<float>(_cost);
  _coinsCostText.SetText(CostText(Prefix(_prependKey), level::TextIconConstants::Coin, enough,
                                  _coinsEnoughMaterial, _coinsNotEnoughMaterial,
                                  core::StringExtensions::AddSeparatorToBigNumber(_cost)));
}

// --- EnergyCostTextView -------------------------------------------------------------------------

EnergyCostTextView::EnergyCostTextView(std::string name, wallet::CurrenciesController& wallet,
                                       engine::Signal<int>* energyUpdated, engine::Text& text,
                                       std::string prependKey)
    : Node(std::move(name)),
      _wallet(wallet),
      _energyUpdated(energyUpdated),
      _energyCostText(text),
      _prependKey(std::move(prependKey)) {}

void EnergyCostTextView::Init(int cost) {
  _cost = cost;
  Refresh();
}

const std::string& EnergyCostTextView::Text() const { return _energyCostText.GetText(); }

void EnergyCostTextView::OnEnable() {
  if (_energyUpdated) _energyUpdated->Add(*this, &EnergyCostTextView::OnEnergy);
}

void EnergyCostTextView::OnDisable() {
  if (_energyUpdated) _energyUpdated->Remove(*this, &EnergyCostTextView::OnEnergy);
}

void EnergyCostTextView::Refresh() {
  const bool enough = _wallet.GetCurrency(Currency::Energy) >= static_cast<float>(_cost);
  _energyCostText.SetText(CostText(Prefix(_prependKey), level::TextIconConstants::Energy, enough,
                                   _energyEnoughMaterial, _energyNotEnoughMaterial,
                                   std::to_string(_cost)));
}

}  // namespace store
