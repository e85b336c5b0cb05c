#pragma once

#include <optional>
#include <string>

#include "engine/node.h"
#include "engine/tween.h"
#include "map/time/energy_counter.h"

namespace core::widgets {
class ProgressBar;
}
namespace engine {
class Text;
}
namespace player_data {
class TimerView;
}

namespace map {

/// An energy counter on a screen: a bar that fills towards the cap, the count ("12/30"), the
/// countdown to the next energy, a glow when energy is out and a sparkle while the bar fills. It
/// registers with the counter while it is enabled.
class EnergyItem : public engine::Node, public IEnergyItem {
 public:
  static constexpr double FillingTime = 0.3;
  static constexpr const char* EnergySpent = "EnergySpent";
  static constexpr float kWidth = 300;
  static constexpr float kHeight = 96;

  EnergyItem(std::string name, EnergyCounter& energyCounter, EnergyItemType type);

  void SetUnlimitedView(bool isUnlimited) override;
  void UpdateEnergyCounter(int energy, int maxEnergy, bool isAnimated) override;
  void ShowTimer(bool isEnable) override;
  void UpdateEnergyTimer(const std::optional<std::string>& energyTimeLeft) override;
  EnergyItemType Type() const override { return _type; }

  float FillAmount() const;
  engine::Text& CountText() const { return *_energyTMP; }
  engine::Text& TimerText() const { return *_timerText; }
  engine::Node& GlowHolder() const { return *_containerGlowHolder; }
  engine::Node& VfxHolder() const { return *_vfxHolder; }
  /// How often the spend reaction played.
  int SpentCount() const { return _spentCount; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  /// The bar shakes when energy was spent.
  void PlayEnergySpent();

  EnergyItemType _type;
  EnergyCounter& _energyCounter;
  player_data::TimerView* _timer = nullptr;
  player_data::TimerView* _unlimitedTimer = nullptr;
  engine::Text* _timerText = nullptr;
  engine::Text* _unlimitedTimerText = nullptr;
  engine::Text* _energyTMP = nullptr;
  core::widgets::ProgressBar* _progressImage = nullptr;
  engine::Node* _unlimitedEnergyHolder = nullptr;
  engine::Node* _containerGlowHolder = nullptr;
  engine::Node* _vfxHolder = nullptr;
  engine::Tween _fill;
  int _spentCount = 0;
  bool _registered = false;
};

}  // namespace map
