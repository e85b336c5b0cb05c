#pragma once

#include "level/elements/map_element.h"

namespace level {

/// The player's unit. It takes the player's tier for its colour when it is initialised, so the
/// tier of the level file is replaced.
class StandardElement : public MapElement {
 public:
  /// The class name followed by the colour's number: StandardElement3 for `Color3`.
  std::string PrefabID() const override;
  level::ElementType ElementType() const override { return level::ElementType::Standard; }
  /// True when some overlay blocks.
  bool IsBlocked() const override { return AnyOverlayBlocks(); }
  /// True unless some overlay is `NotSwipeable`.
  bool IsSwipeable() const override { return !AnyOverlayNotSwipeable(); }
  /// True unless some overlay blocks matching.
  bool CanMatch() const override { return !AnyOverlayBlocksMatch(); }
  /// Player's tier for the colour, then the damage rule's strike, then the overlays.
  void Initialize() override;
  /// The unit's colour.
  std::any GetDataForView() override { return ColorType(); }

  /// Damage of one attack, set by `Initialize`.
  int Damage = 0;
  /// Set by the attack buff logic.
  bool IsBoostedAttackActive = false;
  /// The unit's attack also splashes its neighbours.
  bool IsSplashDamageActive = false;
  /// Hits this boosted unit has dealt to hit-counted targets.
  int SplashDamageAttackCount = 0;
  /// The same count as the attack animations keep it.
  int SplashDamageAttackCountOnView = 0;
};

/// A placeholder of the level file for any unit that makes no match; the set-up replaces it.
class StandIn : public MapElement {
 public:
  level::ElementType ElementType() const override { return level::ElementType::StandIn; }
  bool IsBlocked() const override { return false; }
};

/// A scout walking to its exit; it cannot be swiped and is blocked when an overlay blocks.
class Scout : public MapElement {
 public:
  level::ElementType ElementType() const override { return level::ElementType::Scout; }
  bool IsBlocked() const override { return AnyOverlayBlocks(); }
  bool IsSwipeable() const override { return false; }
};

}  // namespace level
