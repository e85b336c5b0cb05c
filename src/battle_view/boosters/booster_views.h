#pragma once

#include <glm/vec3.hpp>

#include "battle_view/void_view.h"

namespace engine {
class ParticleSystem;
}
namespace level {
class IView;
}

namespace battle_view {

class ViewPool;

/// The board effects of the boosters that are more than a one-shot burst.
struct BoosterViews {
  /// A unit that a booster sends into the attack: its outline glows and a golden flame rides it.
  static void CreateBoosterAttackGoldenOverlayVFX(level::IView* unitView);
  /// The skirmish's dice at `position`, scaled to nothing so that it can pop in; null without a
  /// pool. The returned node is the dice itself (the first child of its effect view).
  static engine::Node* CreateSurpriseSkirmishSelectionDiceVFX(glm::vec3 position);
  /// Returns the dice's effect view to the pool.
  static void ReleaseSurpriseSkirmishDice(engine::Node* dice);
};

/// The dice of the surprise skirmish: stays until the skirmish lets it go.
class SurpriseSkirmishDiceView : public VoidView {
 public:
  explicit SurpriseSkirmishDiceView(std::string name);
  engine::Node& Dice() const { return *_dice; }
  void SwitchOn() override;

 private:
  engine::Node* _dice = nullptr;
};

/// The mana boost's swirl on the board: its particles start whenever it is taken from the pool.
class ColorBombBoostView : public VoidView {
 public:
  explicit ColorBombBoostView(std::string name);
  void Initialize(const std::any&) override {}
  void SwitchOn() override;

 private:
  engine::ParticleSystem* _particles = nullptr;
};

/// The templates above: "VFX_surprise_skirmish" and "ColorBombBoost" of the "Action" folder.
void RegisterBoosterViews(ViewPool& pool);

}  // namespace battle_view
