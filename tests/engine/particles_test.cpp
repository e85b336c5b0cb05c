/*
 * Steps particle systems and trails through frames of a sixtieth of a second and checks counts,
 * motion and emitted geometry. Random choices follow the seed given at construction, so tests
 * either compare systems with each other or use ranges with equal ends, which make the result
 * exact. Stepping emits, ages and moves the particles; Emit then turns the living ones into
 * vertices of a DrawList.
 */
#include "engine/effects/particles.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/scene.h"

namespace engine {
namespace {

class ParticlesTest : public ::testing::Test {
 protected:
  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      scheduler.Step();
      scenes.Update();
      scheduler.EndFrame();
    }
  }
  static ParticleSettings Fountain() {
    ParticleSettings settings;
    settings.Rate = 10;
    settings.Lifetime = {2, 3};
    settings.Speed = {100, 200};
    settings.Gravity = {0, 50};
    return settings;
  }
  Scheduler scheduler;
  SceneManager scenes;
  Scene& scene = scenes.AddLoaded("Test");
};

TEST_F(ParticlesTest, TheSameSeedGivesTheSameParticles) {
  auto& a = scene.Root().AddChild<ParticleSystem>("a", Fountain(), 42);
  auto& b = scene.Root().AddChild<ParticleSystem>("b", Fountain(), 42);
  auto& c = scene.Root().AddChild<ParticleSystem>("c", Fountain(), 43);
  // 90 steps are 1.5 s, less than the shortest life of 2 s, so no particle has died yet.
  Steps(90);
  ASSERT_EQ(a.ParticleCount(), b.ParticleCount());
  for (std::size_t i = 0; i < a.ParticleCount(); ++i) {
    EXPECT_EQ(a.Particles()[i].Position, b.Particles()[i].Position);
    EXPECT_EQ(a.Particles()[i].Lifetime, b.Particles()[i].Lifetime);
  }
  EXPECT_NE(a.Particles()[0].Position, c.Particles()[0].Position);
}

TEST_F(ParticlesTest, RateBurstsAndTheEndOfAOneShot) {
  ParticleSettings settings;
  settings.Looping = false;
  settings.Duration = 1;
  settings.Rate = 10;
  settings.Bursts = {{0, 5}, {0.5, 20}};
  // Equal ends fix the life at 0.45 s, or 27 steps. By step 30 the opening 5 are gone, while 20
  // from the second burst and 10 * 0.5 = 5 from the rate remain.
  settings.Lifetime = {0.45f, 0.45f};
  settings.MaxParticles = 1000;
  auto& system = scene.Root().AddChild<ParticleSystem>("burst", settings, 7);
  EXPECT_EQ(system.ParticleCount(), 5u);  // the burst at 0 goes out as it starts
  Steps(30);
  // The first burst has died; the second and the first half second of the rate are alive.
  EXPECT_EQ(system.ParticleCount(), 25u);
  Steps(30);
  // At 1 s the emission is over, but particles born during the last 0.45 s keep the system alive.
  EXPECT_FALSE(system.IsEmitting());
  EXPECT_TRUE(system.IsAlive());
  Steps(30);
  EXPECT_FALSE(system.IsAlive());

  // The cap cuts the opening burst of 5 down to 3.
  settings.MaxParticles = 3;
  auto& capped = scene.Root().AddChild<ParticleSystem>("capped", settings, 7);
  EXPECT_EQ(capped.ParticleCount(), 3u);
}

TEST_F(ParticlesTest, MotionColourAndSizeOverLifeAndWorldSpace) {
  ParticleSettings settings;
  // With no emission by rate, the single particles asked for below are the only ones.
  settings.Rate = 0;
  settings.Speed = {100, 100};
  settings.Spread = 0;
  settings.Direction = 0;
  settings.Gravity = {0, 60};
  settings.Lifetime = {2, 2};
  settings.ColorOverLife = {{0, Color::White()}, {1, Color::Black().WithAlpha(0)}};
  settings.SizeOverLife = {{0, {1}}, {1, {3}}};
  Node& emitter = scene.Root().AddChild("emitter");
  emitter.SetPosition(glm::vec2(500, 500));
  auto& world = emitter.AddChild<ParticleSystem>("world", settings, 1);
  // Changed after the first system is built, so the pair differs in this one setting.
  settings.WorldSpace = false;
  auto& local = emitter.AddChild<ParticleSystem>("local", settings, 1);
  world.EmitParticles(1);
  local.EmitParticles(1);
  Steps(60);
  emitter.SetPosition(glm::vec2(0, 0));  // the world particle stays behind
  const auto& p = world.Particles()[0];
  // One second at 100 px a second, starting from 500; moving the emitter afterwards must not shift
  // it.
  EXPECT_NEAR(p.Position.x, 600, 1e-2);
  EXPECT_NEAR(p.Position.y, 500 + 30, 0.6);  // half of 60 a second squared, in steps
  EXPECT_NEAR(p.Velocity.y, 60, 1e-3);
  // Measured from the emitter, so the emitter's own place does not enter.
  EXPECT_NEAR(local.Particles()[0].Position.x, 100, 1e-2);
  EXPECT_NEAR(world.ColorOf(p).A, 0.5f, 1e-3);
  // Half of the 2 s life gives a factor of (1 + 3) / 2 = 2, so 40 means a starting size of 20.
  EXPECT_NEAR(world.SizeOf(p), 40, 1e-3);

  DrawList list;
  world.Emit(list, {.View = Camera::Fallback(), .Alpha = 1});
  local.Emit(list, {.View = Camera::Fallback(), .Alpha = 1});
  // Two particles with four corners each, sharing one draw call.
  EXPECT_EQ(list.Vertices().size(), 8u);
  EXPECT_EQ(list.DrawCalls(), 1);
}

TEST_F(ParticlesTest, ATrailFollowsItsNodeAndFades) {
  Node& arrow = scene.Root().AddChild("arrow");
  Trail& trail = arrow.AddChild<Trail>("trail");
  trail.Lifetime = 0.5f;
  for (int i = 0; i < 20; ++i) {
    arrow.SetPosition(glm::vec2(10.0f * static_cast<float>(i), 0));
    Steps(1);
  }
  EXPECT_EQ(trail.PointCount(), 20u);
  DrawList list;
  trail.Emit(list, {.View = Camera::Fallback(), .Alpha = 1});
  EXPECT_EQ(list.Vertices().size(), 40u);
  // 20 points with two vertices each span 19 segments, and a segment takes two triangles.
  EXPECT_EQ(list.Indices().size(), 19u * 6);
  trail.Emitting = false;
  // 30 steps are the full 0.5 s lifetime; with emission off, nothing replaces the expired points.
  Steps(30);
  EXPECT_EQ(trail.PointCount(), 0u);
}

}  // namespace
}  // namespace engine
