#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "core/ui_helpers/material.h"
#include "engine/ease.h"
#include "engine/node.h"
#include "engine/signal.h"
#include "engine/text/text.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "level/economy/sku_data.h"

namespace core {
class PopupManager;
}
namespace wallet {
class CurrenciesController;
}

namespace store {

/// What the coins and stars counters share: the balance text of one of the wallet's currencies,
/// counting to a new balance when the change asks for it. It follows the wallet while enabled
/// and reads it again when enabled.
class BalanceCountView : public engine::Node {
 public:
  static constexpr double FillingTime = 0.3;

  void UpdateCount(float value);
  float CurrentCount() const { return _currentCount; }

 protected:
  BalanceCountView(std::string name, wallet::CurrenciesController& wallet,
                   level::RewardDataEntityTypes currency, engine::Signal<bool>& updated,
                   engine::Text& text);

  void OnEnable() override;
  void OnDisable() override;
  /// A change of the balance: shown at once, or counted up or down over FillingTime.
  virtual void OnBalanceUpdated(bool isAnimated);
  void SmoothFill(float to, bool isAnimated);
  float Balance() const;

  engine::Tween _fill;

 private:
  void OnUpdated(bool isAnimated) { OnBalanceUpdated(isAnimated); }

  wallet::CurrenciesController& _wallet;
  level::RewardDataEntityTypes _currency;
  engine::Signal<bool>& _updated;
  engine::Text& _countText;
  float _currentCount = 0;
};

/// The coins counter; a press of its button, when it has one, opens the shop popup.
class CoinsBalanceView : public BalanceCountView {
 public:
  CoinsBalanceView(std::string name, wallet::CurrenciesController& wallet, engine::Text& text,
                   core::PopupManager* popups = nullptr, engine::Button* button = nullptr);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OpenShop();

  core::PopupManager* _popups;
  engine::Button* _button;
};

enum class BalanceUpdateSquenceType { SmoothFill = 0, PopValue = 1 };

/// The stars counter: as the coins counter, without a button; with PopValue a rise pops the
/// target up while the amount counts, then lets it settle back.
class StarBalanceView : public BalanceCountView {
 public:
  StarBalanceView(std::string name, wallet::CurrenciesController& wallet, engine::Text& text,
                  engine::Node* target = nullptr);

  BalanceUpdateSquenceType _balanceUpdateSquenceType = BalanceUpdateSquenceType::SmoothFill;
  glm::vec2 _initialScale{1, 1};
  glm::vec2 _targetScale{1.2f, 1.5f};
  double _scaleUpDuration = 0.1;
  engine::Ease _scaleUpEase = engine::Ease::Linear;
  double _scaleDownDuration = 0.5;
  engine::Ease _scaleDownEase = engine::Ease::OutElastic;

 protected:
  void OnBalanceUpdated(bool isAnimated) override;

 private:
  engine::Node* _targetTransform;
};

/// What the price labels share: an optional prefix, the currency's icon and the price, in the
/// "enough" look when the player's balance covers it.
class CostTextView : public engine::Node {
 public:
  void Init(int cost);
  const std::string& Text() const;

 protected:
  /// Without a wallet every price shows as payable.
  CostTextView(std::string name, wallet::CurrenciesController* wallet,
               level::RewardDataEntityTypes currency, std::string_view icon, engine::Text& text,
               std::string prependKey, core::Material& enough, core::Material& notEnough);

  void Refresh();
  /// The price as the label writes it.
  virtual std::string Amount(int cost) const = 0;

  wallet::CurrenciesController* _wallet;

 private:
  level::RewardDataEntityTypes _currency;
  std::string_view _icon;
  engine::Text& _costText;
  std::string _prependKey;
  core::Material& _enough;
  core::Material& _notEnough;
  int _cost = 0;
};

/// A price in coins, with "," between groups of three digits; it follows the wallet's coins.
class CoinsCostTextView : public CostTextView {
 public:
  CoinsCostTextView(std::string name, wallet::CurrenciesController& wallet, engine::Text& text,
                    std::string prependKey = {});
  CoinsCostTextView(std::string name, wallet::CurrenciesController* wallet, engine::Text& text,
                    std::string prependKey = {});

  core::Material _coinsEnoughMaterial{"CostEnough"};
  core::Material _coinsNotEnoughMaterial{"CostNotEnough"};

 protected:
  void OnEnable() override;
  void OnDisable() override;
  std::string Amount(int cost) const override;

 private:
  void OnCoins(bool) { Refresh(); }
};

/// A price in energy, as plain digits; it follows the energy regenerator's changes while
/// enabled, but does not refresh on being enabled.
class EnergyCostTextView : public CostTextView {
 public:
  EnergyCostTextView(std::string name, wallet::CurrenciesController& wallet,
                     engine::Signal<int>* energyUpdated, engine::Text& text,
                     std::string prependKey = {});
  EnergyCostTextView(std::string name, wallet::CurrenciesController* wallet,
                     engine::Signal<int>* energyUpdated, engine::Text& text,
                     std::string prependKey = {});

  core::Material _energyEnoughMaterial{"CostEnough"};
  core::Material _energyNotEnoughMaterial{"CostNotEnough"};

 protected:
  void OnEnable() override;
  void OnDisable() override;
  std::string Amount(int cost) const override;

 private:
  void OnEnergy(int) { Refresh(); }

  engine::Signal<int>* _energyUpdated;
};

/// A price label on a counter's back, as the level and camp screens place them: a node named
/// `name`, `width` wide, whose label the returned view writes (its parent is that node).
EnergyCostTextView& AddEnergyCostLabel(engine::Node& parent, std::string name,
                                       wallet::CurrenciesController* wallet,
                                       engine::Signal<int>* energyUpdated, float width);
CoinsCostTextView& AddCoinsCostLabel(engine::Node& parent, std::string name,
                                     wallet::CurrenciesController* wallet, float width);

/// The label of a price: prefix, icon, the look of whether the player can pay, the amount.
std::string CostText(std::string_view prefix, std::string_view icon, bool enough,
                     const core::Material& enoughMaterial, const core::Material& notEnoughMaterial,
                     std::string_view amount);

}  // namespace store
