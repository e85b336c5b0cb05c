#pragma once

#include <array>
#include <vector>

#include "engine/color.h"
#include "engine/node.h"

namespace engine {
class ParticleSystem;
class Trail;
}  // namespace engine

namespace battle_view {

/// Recolours an effect to one colour of its palette: its particles' start colour and its trails'
/// gradient, flat and opaque (a captain's trail in the captain's colour).
class ParticleSystemColorizer : public engine::Node {
 public:
  struct ColorKey {
    engine::Color Value = engine::Color::White();
    float Time = 0;
  };
  struct AlphaKey {
    float Alpha = 1;
    float Time = 0;
  };

  explicit ParticleSystemColorizer(std::vector<engine::Color> colors,
                                   std::string name = "ParticleSystemColorizer");

  /// `colour` indexes the palette; callers pass a valid index.
  void Colorize(int colour);

  std::vector<engine::ParticleSystem*> _particleSystems;
  std::vector<engine::ParticleSystem*> _uiParticleSystems;
  std::vector<engine::Trail*> _trailRenderers;

 private:
  std::vector<engine::Color> _colors;
  std::array<ColorKey, 2> _colorKeys{ColorKey{engine::Color::White(), 0},
                                     ColorKey{engine::Color::White(), 1}};
  std::array<AlphaKey, 2> _alphaKeys{AlphaKey{1, 0}, AlphaKey{1, 1}};
};

}  // namespace battle_view
