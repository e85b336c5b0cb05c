#pragma once

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/tween.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
namespace level {
class BoostersSpriteResolver;
class UnitSpriteResolver;
struct PVPPlayerData;
}  // namespace level

namespace pvp {

/// The column of shields that scrolls in the rival's place while the search runs; the rival's
/// profile shows again when it stops. Nothing cuts the shields: each fades as it leaves the
/// middle, and is gone by the time it is half a shield away.
class PVPMatchMakingScrollingAnimation : public engine::Node {
 public:
  struct ShieldProperties {
    engine::Node* Shield = nullptr;
    glm::vec2 InitialAnchoredPosition{0, 0};
  };

  /// `profile` is the rival's profile, shown whenever no scrolling runs.
  PVPMatchMakingScrollingAnimation(std::string name, engine::Node& profile, glm::vec2 size,
                                   int shields = 4);

  void StartShieldScrollingAnimation();
  void StopShieldScrollingAnimation();
  bool IsScrolling() const { return _scrollingAnimation->IsActiveSelf(); }
  size_t EndSequenceCount() const { return _end.size(); }
  const std::vector<ShieldProperties>& Shields() const { return shieldsToAnimate; }
  /// How opaque a shield is at `offset` from the middle.
  static float ShieldAlpha(float offset, float shieldHeight);

  float _animTime = 0.15f;

 protected:
  void Update() override;

 private:
  void FadeShields();

  std::vector<engine::Tween> _scroll;
  std::vector<engine::Tween> _end;
  engine::Node* _profileTransform;
  engine::Node* _scrollingAnimation = nullptr;
  std::vector<ShieldProperties> shieldsToAnimate;
};

/// One player's captain and booster, which slide in during the clash.
class PVPClashOverlay : public engine::Node {
 public:
  PVPClashOverlay(std::string name, bool mirrored);

  /// Fills the overlay from the player's "captain" and "booster" items; a player without them
  /// shows the overlay empty.
  void Setup(const level::PVPPlayerData& player, const level::UnitSpriteResolver* units,
             const level::BoostersSpriteResolver* boosters);

  engine::Node& WoodenBanner() const { return *_woodenBanner; }
  engine::Node& BoosterLevelContainer() const { return *_boosterLevelContainer; }
  engine::Text& BoosterLevelText() const { return *_boosterLevelText; }

 private:
  engine::Image* _captainImage = nullptr;
  engine::Text* _captainLevelText = nullptr;
  engine::Image* _boosterImage = nullptr;
  engine::Text* _boosterLevelText = nullptr;
  engine::Node* _boosterLevelContainer = nullptr;
  engine::Node* _woodenBanner = nullptr;
};

}  // namespace pvp
