#pragma once

// Particles: small pictures thrown out by an emitter, each living for a while, moving, falling,
// turning, changing colour and size over its life. Every system draws from a generator of its
// own, so that the same steps give the same picture and the rules' generator is never touched.
//
//   ParticleSettings sparks;
//   sparks.Looping = false;
//   sparks.Rate = 0;
//   sparks.Bursts = {{0, 24}};
//   sparks.Speed = {300, 600};
//   sparks.Gravity = {0, 900};
//   sparks.ColorOverLife = {{0, Color::FromHex(0xFFE27A)}, {1, Color::FromHex(0xFF7A00, 0)}};
//   hud.AddChild<ParticleSystem>("CoinSparks", sparks).Play();

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/color.h"
#include "engine/key_curve.h"
#include "engine/looks_random.h"
#include "engine/visual.h"

namespace engine {

struct SpriteFrame;

/// A value drawn anew for each particle, uniformly between Min and Max.
struct FloatRange {
  float Min = 0;
  float Max = 0;
};

struct ParticleBurst {
  double Time = 0;  ///< seconds into each cycle
  int Count = 0;
};

struct ColorKey {
  float Time = 0;  ///< 0 at birth, 1 at death
  Color Value;
};

struct ParticleSettings {
  /// One cycle of emission; a looping system starts the next at once.
  double Duration = 1;
  bool Looping = true;
  /// Starts emitting when it first wakes.
  bool PlayOnAwake = true;
  /// Particles a second while emitting, and bursts at given times of each cycle.
  float Rate = 10;
  std::vector<ParticleBurst> Bursts;

  FloatRange Lifetime{1, 1};
  /// Initial speed, in units a second, along Direction (degrees; 0 is +x, -90 is up on screen)
  /// turned by up to Spread degrees either way.
  FloatRange Speed{100, 100};
  float Direction = -90;
  float Spread = 30;
  /// Where particles are born: at the emitter, in a circle of Radius, or in a box of BoxSize.
  enum class Shape { Point, Circle, Box };
  Shape EmitShape = Shape::Point;
  float Radius = 0;
  glm::vec2 BoxSize{0, 0};

  /// Added to the velocity each second; y down on a screen.
  glm::vec2 Gravity{0, 0};
  /// The fraction of the speed lost each second.
  float Drag = 0;

  FloatRange StartSize{20, 20};
  FloatRange StartRotation{0, 0};
  FloatRange AngularVelocity{0, 0};  ///< degrees a second
  /// Colour over the life of a particle (times the system's own colour); white when empty.
  std::vector<ColorKey> ColorOverLife;
  /// Size factor over the life of a particle; 1 when empty.
  std::vector<CurveKey<1>> SizeOverLife;

  int MaxParticles = 200;
  /// Born particles stay where they are when the emitter moves on (sparks left behind), or move
  /// with it (a glow around a button).
  bool WorldSpace = true;
  /// The picture of each particle; a plain square when empty.
  std::string Sprite;
};

class ParticleSystem : public Visual {
 public:
  /// `seed` 0 takes one from the shared looks generator.
  explicit ParticleSystem(std::string name, ParticleSettings settings = {}, uint32_t seed = 0);

  ParticleSettings Settings;

  /// Starts (or restarts) emitting from the start of a cycle.
  void Play();
  /// Stops emitting; with `clear` the living particles go too, else they live out their lives.
  void Stop(bool clear = false);
  void Clear() { _particles.clear(); }
  /// Throws out `count` particles now.
  void EmitParticles(int count);

  bool IsEmitting() const { return _emitting; }
  /// Emitting, or particles still alive.
  bool IsAlive() const { return _emitting || !_particles.empty(); }
  std::size_t ParticleCount() const { return _particles.size(); }
  /// Moves the system on by `seconds` (the fixed step does it each step).
  void Simulate(double seconds);

  struct Particle {
    glm::vec2 Position;  // world or local, as the settings say
    glm::vec2 Velocity;
    float Age = 0;
    float Lifetime = 1;
    float Size = 1;
    float Rotation = 0;
    float AngularVelocity = 0;
  };
  const std::vector<Particle>& Particles() const { return _particles; }
  /// The colour and size of a particle now.
  Color ColorOf(const Particle& particle) const;
  float SizeOf(const Particle& particle) const;

  void Emit(DrawList& list, const DrawContext& context) const override;

 protected:
  ParticleSystem(const ParticleSystem& other);
  std::unique_ptr<Node> CloneThis() const override;
  void Awake() override;
  void Update() override;

 private:
  void Spawn();
  const SpriteFrame* Picture() const;

  LooksRandom _random;
  std::vector<Particle> _particles;
  bool _emitting = false;
  double _cycleTime = 0;
  double _toEmit = 0;
  mutable std::string _pictureFor;
  mutable const SpriteFrame* _picture = nullptr;
};

/// A ribbon left behind by whatever this node is attached to, as it moves: it narrows and fades
/// over Lifetime seconds.
class Trail : public Visual {
 public:
  explicit Trail(std::string name);

  float Lifetime = 0.3f;
  float StartWidth = 20;
  float EndWidth = 0;
  Color StartColor = Color::White();
  Color EndColor = Color::White().WithAlpha(0);
  /// A new point is laid once the head has moved this far.
  float MinVertexDistance = 4;
  /// Laying new points (an old trail still fades while this is off).
  bool Emitting = true;
  std::string Sprite;

  /// Forgets the trail (a pooled projectile going back to its pool).
  void Clear() { _points.clear(); }
  std::size_t PointCount() const { return _points.size(); }

  void Emit(DrawList& list, const DrawContext& context) const override;

 protected:
  std::unique_ptr<Node> CloneThis() const override;
  void Update() override;
  void OnEnable() override { Clear(); }

 private:
  struct Point {
    glm::vec2 World;
    float Age = 0;
  };
  std::vector<Point> _points;  // oldest first
};

}  // namespace engine
