/*
 * Simulates and draws two moving effects: an emitter of small quads and a ribbon that follows its
 * node. In both, Update advances the state by the fixed step times the scheduler's time scale, and
 * Emit turns that state into screen triangles without moving anything. The emitter's step goes
 * through Simulate, which moves and removes living particles before EmitParticles and Spawn add
 * new ones. Positions stay in world or emitter space until Emit projects them through the camera.
 */
#include "engine/effects/particles.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include "engine/camera.h"
#include "engine/draw/sprites.h"

namespace engine {
namespace {

// Keys must be in ascending order of Time. Before the first key and after the last the end colours
// hold; in between, the first key later than t and the one before it are blended.
Color ColorAt(const std::vector<ColorKey>& keys, float t) {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().Time) return keys.front().Value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t >= keys[i].Time) continue;
    const float span = keys[i].Time - keys[i - 1].Time;
    return Lerp(keys[i - 1].Value, keys[i].Value, span > 0 ? (t - keys[i - 1].Time) / span : 1);
  }
  return keys.back().Value;
}

/// A quad's four corners around `centre`: left-top, right-top, right-bottom, left-bottom as the
/// picture shows them, whichever way the world's y points.
std::array<glm::vec2, 4> Corners(glm::vec2 centre, float size, float degrees, bool yUp) {
  // A y-up world turns the other way on screen, so the angle is negated and `down` flipped. At 0
  // degrees `across` is (1, 0) both ways, while `down` is (0, -1) with y up and (0, 1) otherwise.
  const float half = size / 2;
  const float radians = glm::radians(yUp ? -degrees : degrees);
  const glm::vec2 across(std::cos(radians), std::sin(radians));
  const glm::vec2 down = yUp ? glm::vec2(across.y, -across.x) : glm::vec2(-across.y, across.x);
  return {centre - across * half - down * half, centre + across * half - down * half,
          centre + across * half + down * half, centre - across * half + down * half};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ParticleSystem

ParticleSystem::ParticleSystem(std::string name, ParticleSettings settings, uint32_t seed)
    : Visual(std::move(name)),
      Settings(std::move(settings)),
      _random(seed ? seed : LooksRandom::Shared().NextBits()) {}

// Only the node and its settings are copied. The clone starts with no particles, not emitting, and
// with a fresh seed, so it doesn't repeat the original's pattern.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Visual(other), Settings(other.Settings), _random(LooksRandom::Shared().NextBits()) {}

// The copy constructor is protected, out of reach of make_unique, so the clone is made with new
// here.
std::unique_ptr<Node> ParticleSystem::CloneThis() const {
  return std::unique_ptr<Node>(new ParticleSystem(*this));
}

void ParticleSystem::Awake() {
  if (Settings.PlayOnAwake) Play();
}

// Living particles stay; only the emission clock and the carried fraction start over.
void ParticleSystem::Play() {
  _emitting = true;
  _cycleTime = 0;
  _toEmit = 0;
  // Bursts at the very start go out at once.
  for (const ParticleBurst& burst : Settings.Bursts) {
    // Simulate fires only bursts later than the step's starting time, so it would pass over these.
    if (burst.Time <= 0) EmitParticles(burst.Count);
  }
}

void ParticleSystem::Stop(bool clear) {
  _emitting = false;
  if (clear) Clear();
}

// Works whether or not the system is emitting; a count of zero or less does nothing.
void ParticleSystem::EmitParticles(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  // Births over the limit are dropped, not put off until there is room.
  if (static_cast<int>(_particles.size()) >= Settings.MaxParticles) return;
  Particle particle;
  glm::vec2 offset{0, 0};
  switch (Settings.EmitShape) {
    case ParticleSettings::Shape::Point:
      break;
    case ParticleSettings::Shape::Circle: {
      const float angle = _random.Range(0, 360);
      // The square root spreads births evenly over the area: a draw of 0.25 lands at half the
      // radius, and the circle of that radius holds a quarter of the area.
      const float reach = Settings.Radius * std::sqrt(_random.Next());
      offset = {std::cos(glm::radians(angle)) * reach, std::sin(glm::radians(angle)) * reach};
      break;
    }
    case ParticleSettings::Shape::Box:
      offset = {_random.Range(-0.5f, 0.5f) * Settings.BoxSize.x,
                _random.Range(-0.5f, 0.5f) * Settings.BoxSize.y};
      break;
  }
  const float direction =
      glm::radians(Settings.Direction + _random.Range(-Settings.Spread, Settings.Spread));
  const float speed = _random.Range(Settings.Speed.Min, Settings.Speed.Max);
  glm::vec2 velocity = glm::vec2(std::cos(direction), std::sin(direction)) * speed;
  // Kept above zero because ColorOf and SizeOf divide by it.
  particle.Lifetime = std::max(0.001f, _random.Range(Settings.Lifetime.Min, Settings.Lifetime.Max));
  particle.Size = _random.Range(Settings.StartSize.Min, Settings.StartSize.Max);
  particle.Rotation = _random.Range(Settings.StartRotation.Min, Settings.StartRotation.Max);
  particle.AngularVelocity =
      _random.Range(Settings.AngularVelocity.Min, Settings.AngularVelocity.Max);
  if (Settings.WorldSpace) {
    // The third component decides whether the matrix's translation applies: 1 for the position, 0
    // for the velocity, which is only turned and scaled.
    const glm::mat3& world = WorldMatrix();
    particle.Position = glm::vec2(world * glm::vec3(offset, 1));
    velocity = glm::vec2(world * glm::vec3(velocity, 0));
  } else {
    // Stays in the emitter's space; Emit applies the world matrix at each draw, so the particle
    // follows the emitter.
    particle.Position = offset;
  }
  particle.Velocity = velocity;
  _particles.push_back(particle);
}

void ParticleSystem::Update() {
  const Scheduler* scheduler = Scheduler::CurrentOrNull();
  Simulate(kStepSeconds * (scheduler ? scheduler->TimeScale() : 1));
}

// Movement comes before emission, so a particle born in this call first moves in the next one.
void ParticleSystem::Simulate(double seconds) {
  const auto dt = static_cast<float>(seconds);
  for (Particle& particle : _particles) {
    particle.Age += dt;
    particle.Velocity += Settings.Gravity * dt;
    // The floor stops strong drag from reversing the motion: a Drag of 90 over 1/60 s would
    // otherwise give a factor of -0.5.
    particle.Velocity *= std::max(0.0f, 1 - Settings.Drag * dt);
    particle.Position += particle.Velocity * dt;
    particle.Rotation += particle.AngularVelocity * dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.Age >= p.Lifetime; });

  // Returns only after the living have moved, so they live out their lives once emission stops.
  if (!_emitting) return;
  // Times are sums of 1/60 s steps: what is due on a step's time must not wait for the next.
  constexpr double kTolerance = 1e-9;
  const double before = _cycleTime;
  _cycleTime += seconds;
  _toEmit += Settings.Rate * seconds;
  // Whole particles are born and the fraction is carried. At a Rate of 10 each 1/60 s step adds
  // about 0.167, so one is due every sixth step; the tolerance counts a sum just short of 1.
  const int due = static_cast<int>(_toEmit + kTolerance);
  _toEmit -= due;
  EmitParticles(due);
  // A cycle lasts at least one step, even when Duration is zero.
  const double duration = std::max(Settings.Duration, kStepSeconds);
  for (const ParticleBurst& burst : Settings.Bursts) {
    // The window leaves out its start and takes in its end, so a burst on the boundary between two
    // steps goes out in the first and not again in the second.
    if (burst.Time > before + kTolerance && burst.Time <= _cycleTime + kTolerance) {
      EmitParticles(burst.Count);
    }
  }
  if (_cycleTime + kTolerance >= duration) {
    if (!Settings.Looping) {
      _emitting = false;
      return;
    }
    // The excess carries into the next cycle: 1.01 with a duration of 1 leaves 0.01. The floor
    // covers a cycle ended slightly early by the tolerance. One call takes off a single cycle.
    _cycleTime = std::max(0.0, _cycleTime - duration);
    // Bursts between the new cycle's start and the carried time go out now, since the next step
    // looks only at later ones.
    for (const ParticleBurst& burst : Settings.Bursts) {
      if (burst.Time <= _cycleTime + kTolerance) EmitParticles(burst.Count);
    }
  }
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
  return ColorAt(Settings.ColorOverLife, particle.Age / particle.Lifetime);
}

float ParticleSystem::SizeOf(const Particle& particle) const {
  const float factor =
      Settings.SizeOverLife.empty()
          ? 1.0f
          : SampleCurve(Settings.SizeOverLife, particle.Age / particle.Lifetime)[0];
  return particle.Size * factor;
}

const SpriteFrame* ParticleSystem::Picture() const {
  if (Settings.Sprite.empty()) return nullptr;
  // The lookup is repeated only when the sprite name changes. A null result is kept too, so the
  // library should be in place before the first draw. The frame belongs to the library.
  if (_pictureFor != Settings.Sprite) {
    _pictureFor = Settings.Sprite;
    SpriteLibrary* library = SpriteLibrary::Current();
    _picture = library ? library->Find(Settings.Sprite) : nullptr;
  }
  return _picture;
}

void ParticleSystem::Emit(DrawList& list, const DrawContext& context) const {
  if (_particles.empty()) return;
  const SpriteFrame* picture = Picture();
  TextureId texture = 0;
  if (picture) {
    if (!context.Textures) return;
    texture = context.Textures->Texture(picture->ImagePath);
    if (!texture) return;
  } else if (!Settings.Sprite.empty()) {
    return;  // a missing picture draws nothing (it has been reported)
  }
  const bool yUp = context.View.IsYUp();
  const Color tint = DrawColor(context);
  // In the same corner order as Corners returns; without a picture all are zero and texture 0
  // draws a plain colour.
  const std::array<glm::vec2, 4> uvs =
      picture ? std::array<glm::vec2, 4>{picture->Uv({0, 0}), picture->Uv({picture->Size().x, 0}),
                                         picture->Uv(picture->Size()),
                                         picture->Uv({0, picture->Size().y})}
              : std::array<glm::vec2, 4>{};
  const glm::mat3& world = WorldMatrix();
  // Local particles grow with the emitter, measured along its x axis: at scale 2 a size of 20
  // draws as 40. World-space particles keep their own size.
  const float worldScale = Settings.WorldSpace ? 1 : glm::length(glm::vec2(world[0]));
  for (const Particle& particle : _particles) {
    const glm::vec2 centre = Settings.WorldSpace
                                 ? particle.Position
                                 : glm::vec2(world * glm::vec3(particle.Position, 1));
    std::array<glm::vec2, 4> corners =
        Corners(centre, SizeOf(particle) * worldScale, particle.Rotation, yUp);
    // Projected last, so that the camera's view acts on size as well as position.
    for (glm::vec2& corner : corners) corner = context.View.WorldToScreen(corner);
    const Color color = tint * ColorOf(particle);
    list.AddQuad(texture, corners, uvs, {color, color, color, color});
  }
}

// ---------------------------------------------------------------------------------------------
// Trail

Trail::Trail(std::string name) : Visual(std::move(name)) {}

std::unique_ptr<Node> Trail::CloneThis() const { return std::make_unique<Trail>(*this); }

void Trail::Update() {
  const Scheduler* scheduler = Scheduler::CurrentOrNull();
  const auto dt = static_cast<float>(kStepSeconds * (scheduler ? scheduler->TimeScale() : 1));
  for (Point& point : _points) point.Age += dt;
  // Points age before the head is added, so a new point starts at age 0.
  std::erase_if(_points, [this](const Point& point) { return point.Age >= Lifetime; });
  if (!Emitting) return;
  const glm::vec2 head(WorldPosition());
  // Distance is measured from the last laid point, not the last step, so slow movement adds up
  // until it is far enough.
  if (_points.empty() || glm::distance(_points.back().World, head) >= MinVertexDistance) {
    _points.push_back({head, 0});
  }
}

void Trail::Emit(DrawList& list, const DrawContext& context) const {
  // Works on a copy so that the current head can be added for this draw alone; the ribbon then
  // reaches the node between laid points.
  std::vector<Point> points = _points;
  const glm::vec2 head(WorldPosition());
  if (Emitting && (points.empty() || points.back().World != head)) points.push_back({head, 0});
  // A ribbon needs two points, and Lifetime is a divisor below.
  if (points.size() < 2 || Lifetime <= 0) return;

  const SpriteFrame* picture = nullptr;
  TextureId texture = 0;
  if (!Sprite.empty()) {
    SpriteLibrary* library = SpriteLibrary::Current();
    picture = library ? library->Find(Sprite) : nullptr;
    if (!picture || !context.Textures) return;
    texture = context.Textures->Texture(picture->ImagePath);
    if (!texture) return;
  }
  const Color tint = DrawColor(context);
  std::vector<DrawVertex> vertices;
  std::vector<uint32_t> indices;
  vertices.reserve(points.size() * 2);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The direction at a point runs from its earlier to its later neighbour, which smooths
    // corners; the two ends use themselves for the missing one.
    const glm::vec2 ahead = points[std::min(i + 1, points.size() - 1)].World;
    const glm::vec2 behind = points[i == 0 ? 0 : i - 1].World;
    glm::vec2 along = ahead - behind;
    const float length = glm::length(along);
    // When both neighbours coincide, as when the path doubles back, there is no direction to
    // normalize, so +x stands in.
    along = length > 0 ? along / length : glm::vec2(1, 0);
    const glm::vec2 side(-along.y, along.x);
    const float life = std::clamp(points[i].Age / Lifetime, 0.0f, 1.0f);
    // Width follows age, not place along the ribbon: from 20 to 0, a point at half its life is 10
    // wide, 5 to each side.
    const float half = (StartWidth + (EndWidth - StartWidth) * life) / 2;
    const Color color = tint * Lerp(StartColor, EndColor, life);
    // The picture stretches once over the ribbon, from 0 at the oldest point to 1 at the head, by
    // point count rather than distance.
    const float u = static_cast<float>(i) / static_cast<float>(points.size() - 1);
    const glm::vec2 uvA = picture ? picture->Uv({u * picture->Size().x, 0}) : glm::vec2(0, 0);
    const glm::vec2 uvB =
        picture ? picture->Uv({u * picture->Size().x, picture->Size().y}) : glm::vec2(0, 0);
    vertices.push_back(
        DrawList::Vertex(context.View.WorldToScreen(points[i].World + side * half), color, uvA));
    vertices.push_back(
        DrawList::Vertex(context.View.WorldToScreen(points[i].World - side * half), color, uvB));
    if (i > 0) {
      // Each point adds two vertices, so the segment ending at point i starts at vertex 2 * (i -
      // 1). For i = 1 the triangles are 0 1 2 and 1 3 2, sharing the edge 1-2.
      const auto base = static_cast<uint32_t>(2 * (i - 1));
      for (uint32_t index : {0u, 1u, 2u, 1u, 3u, 2u}) indices.push_back(base + index);
    }
  }
  list.AddTriangles(texture, vertices, indices);
}

}  // namespace engine
