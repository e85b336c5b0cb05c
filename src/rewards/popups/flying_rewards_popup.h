#pragma once

#include <map>
#include <optional>
#include <vector>

#include "core/popups/popup.h"
#include "core/widgets/widgets.h"
#include "engine/tween.h"
#include "rewards/popups/reward_popup_args.h"

namespace core {
class EventAggregator;
}
namespace wallet {
class CurrenciesController;
}

namespace rewards {

class IRewardMapServices;

/// One icon of the flying rewards: pops in, may count up to its multiplied amount, then flies.
class FlyingRewardsItemView : public engine::Node {
 public:
  static constexpr float _delayTime = 0.3f;
  static constexpr float _presentTime = 1;

  explicit FlyingRewardsItemView(std::string name);

  /// Shows `entity`, divided by `appliedMultiplier` when that is above 1.
  void Load(const level::RewardEntityPtr& entity, float appliedMultiplier);
  void PrepareToFly(bool flying);
  /// Counts from the shown amount to the multiplied one within `budget` seconds.
  void AnimateMultiplier(engine::Color color, float budget);
  void UpdateAmount(float value);
  void UpdateColor(engine::Color color);

  engine::Node& ItemTransform() { return *_container; }
  const level::RewardEntityPtr& Shown() const { return _shown; }
  engine::Text& Label() { return *_text; }

 protected:
  void OnDisable() override;

 private:
  engine::Node* _container = nullptr;
  engine::Image* _frame = nullptr;
  engine::Image* _icon = nullptr;
  engine::Image* _glow = nullptr;
  engine::Image* _trail = nullptr;
  engine::Text* _text = nullptr;
  float _multiplier = 1;
  level::RewardEntityPtr _entity;
  level::RewardEntityPtr _shown;
  glm::vec2 _defaultIconPosition{0, 0};
};

/// A balance the icons fly into; it counts from the old balance to the new one.
class FlyingRewardsTargetView : public engine::Node {
 public:
  /// `width`: that of the HUD's counter that this one stands over.
  FlyingRewardsTargetView(std::string name, std::string_view icon, float width);

  void Setup(int added, int actual, int max);
  /// A value of 0 or less shows the old balance.
  void UpdateText(float value);
  engine::Tween SmoothFillAnimation(float duration);

  engine::Node& TargetTransform() { return *_counter; }
  const std::string& Text() const { return _counter->Label().GetText(); }

 private:
  core::widgets::Counter* _counter = nullptr;
  engine::Image* _vfx = nullptr;
  int _beforeValue = 0;
  int _actualValue = 0;
  int _maxValue = 0;
};

/// Granted rewards as a row of icons that pop in, count up to a multiplied amount and fly into
/// the coin, energy and star balances (boosters and medals to the PVP tab), which count up
/// meanwhile; then it closes itself. Drawn above everything; the back key does not close it.
class FlyingRewardsPopup : public core::AbstractPopupBase {
 public:
  static constexpr float ShowTime = 2;
  static constexpr float FlyTime = 1;
  static constexpr float CloseTime = 1;

  FlyingRewardsPopup(core::PopupManager& popups, core::EventAggregator& bus,
                     wallet::CurrenciesController* wallet, IRewardMapServices* map);
  core::PopupType Type() const override { return core::PopupType::FlyingRewards; }
  bool IsTopMost() const override { return true; }
  bool PreventBackButtonToClose() const override { return true; }

  bool ShowGoBackToBattlePopup = false;

  FlyingRewardsTargetView& Coins() { return *_coinsBalance; }
  FlyingRewardsTargetView& Energy() { return *_energyBalance; }
  FlyingRewardsTargetView& Stars() { return *_starBalance; }
  const std::vector<FlyingRewardsItemView*>& Items() const { return _rewardViews; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  engine::Task<> Run();
  float Balance(level::RewardDataEntityTypes type) const;

  core::EventAggregator& _bus;
  wallet::CurrenciesController* _wallet;
  IRewardMapServices* _map;
  FlyingRewardsTargetView* _coinsBalance = nullptr;
  FlyingRewardsTargetView* _energyBalance = nullptr;
  FlyingRewardsTargetView* _starBalance = nullptr;
  engine::Node* _pvpTab = nullptr;
  std::vector<FlyingRewardsItemView*> _rewardViews;
  std::vector<std::pair<FlyingRewardsItemView*, engine::Node*>> _flyTargets;
  std::vector<FlyingRewardsTargetView*> _fillTargets;
  std::optional<FlyingRewardPopupArgs> _args;
  std::optional<engine::Task<>> _run;
};

}  // namespace rewards
