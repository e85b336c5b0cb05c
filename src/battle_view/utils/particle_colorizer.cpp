/*
 * Paints one palette colour onto the particle systems and trails held in its public lists, which
 * must be filled before Colorize runs; each call overwrites the colour of the last.
 */
#include "battle_view/utils/particle_colorizer.h"

#include "engine/effects/particles.h"

namespace battle_view {

ParticleSystemColorizer::ParticleSystemColorizer(std::vector<engine::Color> colors,
                                                 std::string name)
    : engine::Node(std::move(name)), _colors(std::move(colors)) {}

void ParticleSystemColorizer::Colorize(int colour) {
  // An index past the palette makes at() throw before anything is recoloured; a negative one turns
  // into a huge size_t and throws too.
  const engine::Color color = _colors.at(static_cast<std::size_t>(colour));
  for (engine::ParticleSystem* particles : _particleSystems) particles->SetColor(color);
  for (engine::ParticleSystem* particles : _uiParticleSystems) particles->SetColor(color);
  for (ColorKey& key : _colorKeys) key.Value = color;
  // Both ends of the gradient take the colour at the alpha of their key.
  for (engine::Trail* trail : _trailRenderers) {
    trail->StartColor = _colorKeys[0].Value.WithAlpha(_alphaKeys[0].Alpha);
    trail->EndColor = _colorKeys[1].Value.WithAlpha(_alphaKeys[1].Alpha);
  }
}

}  // namespace battle_view
