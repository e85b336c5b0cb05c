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

namespace core {
class PopupManager;
}
namespace wallet {
class CurrenciesController;
}

namespace store {

/// The coins counter: the balance text of the wallet's coins, counting up or down to a new
/// balance when the change asks for it; a press of its button, when it has one, opens the shop
/// popup. It follows the wallet while enabled and reads it again when enabled.
class CoinsBalanceView : public engine::Node {
 public:
  static constexpr double FillingTime = 0.3;

  CoinsBalanceView(std::string name, wallet::CurrenciesController& wallet, engine::Text& text,
                   core::PopupManager* popups = nullptr, engine::Button* button = nullptr);

  void UpdateCount(float value);
  float CurrentCount() const { return _currentCount; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCoinsUpdated(bool isAnimated);
  void OpenShop();

  wallet::CurrenciesController& _wallet;
  engine::Text& _coinsCountText;
  core::PopupManager* _popups;
  engine::Button* _button;
  float _currentCount = 0;
  engine::Tween _fill;
};

enum class BalanceUpdateSquenceType { SmoothFill = 0, PopValue = 1 };

/// The stars counter: as the coins counter, without a button; with PopValue a rise pops the
/// target up while the amount counts, then lets it settle back.
class StarBalanceView : public engine::Node {
 public:
  static constexpr double FillingTime = 0.3;

  StarBalanceView(std::string name, wallet::CurrenciesController& wallet, engine::Text& text,
                  engine::Node* target = nullptr);

  BalanceUpdateSquenceType _balanceUpdateSquenceType = BalanceUpdateSquenceType::SmoothFill;
  glm::vec2 _initialScale{1, 1};
  glm::vec2 _targetScale{1.2f, 1.5f};
  double _scaleUpDuration = 0.1;
  engine::Ease _scaleUpEase = engine::Ease::Linear;
  double _scaleDownDuration = 0.5;
  engine::Ease _scaleDownEase = engine::Ease::OutElastic;

  void UpdateCount(float value);
  float CurrentCount() const { return _currentCount; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnStarsUpdated(bool isAnimated);
  void SmoothFill(float to, bool isAnimated);

  wallet::CurrenciesController& _wallet;
  engine::Text& _starCountText;
  engine::Node* _targetTransform;
  float _currentCount = 0;
  engine::Tween _fill;
};

/// A price in coins: an optional prefix, the coin icon and the price, in the "enough" look when
/// the player's coins cover it.
class CoinsCostTextView : public engine::Node {
 public:
  CoinsCostTextView(std::string name, wallet::CurrenciesController& wallet, engine::Text& text,
                    std::string prependKey = {});

  void Init(int cost);
  const std::string& Text() const;

  core::Material _coinsEnoughMaterial{"CostEnough"};
  core::Material _coinsNotEnoughMaterial{"CostNotEnough"};

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();
  void OnCoins(bool) { Refresh(); }

  wallet::CurrenciesController& _wallet;
  engine::Text& _coinsCostText;
  std::string _prependKey;
  int _cost = 0;
};

/// A price in energy, as the coins label; it follows the energy regenerator's changes while
/// enabled, but does not refresh on being enabled.
class EnergyCostTextView : public engine::Node {
 public:
  EnergyCostTextView(std::string name, wallet::CurrenciesController& wallet,
                     engine::Signal<int>* energyUpdated, engine::Text& text,
                     std::string prependKey = {});

  void Init(int cost);
  const std::string& Text() const;

  core::Material _energyEnoughMaterial{"CostEnough"};
  core::Material _energyNotEnoughMaterial{"CostNotEnough"};

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();
  void OnEnergy(int) { Refresh(); }

  wallet::CurrenciesController& _wallet;
  engine::Signal<int>* _energyUpdated;
  engine::Text& _energyCostText;
  std::string _prependKey;
  int _cost = 0;
};

/// The label of a price: prefix, icon, the look of whether the player can pay, the amount.
std::string CostText(std::string_view prefix, std::string_view icon, bool enough,
                     const core::Material& enoughMaterial, const core::Material& notEnoughMaterial,
                     std::string_view amount);

}  // namespace store
