#pragma once

#include <cstdint>

namespace engine {

/// Random numbers for looks (particles, shakes, idle fidgets), never for rules: the battle has a
/// seeded generator of its own, and what draws here changes nothing that two players must agree
/// on. The same on every platform (the standard distributions are not).
class LooksRandom {
 public:
  explicit LooksRandom(uint32_t seed = kDefaultSeed) { Reseed(seed); }

  /// The generator that looks share by default.
  static LooksRandom& Shared();

  void Reseed(uint32_t seed) { _state = seed ? seed : kDefaultSeed; }
  uint32_t NextBits() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return _state;
  }
  /// Uniform in [0, 1).
  float Next() { return static_cast<float>(NextBits() >> 8) / static_cast<float>(1u << 24); }
  /// Uniform in [min, max].
  float Range(float min, float max) { return min + (max - min) * Next(); }
  /// Uniform in [min, max], both included.
  int Int(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<uint32_t>(max - min) + 1;
    return min + static_cast<int>(NextBits() % span);
  }

 private:
  static constexpr uint32_t kDefaultSeed = 0x9E3779B9u;
  uint32_t _state = kDefaultSeed;
};

inline LooksRandom& LooksRandom::Shared() {
  thread_local LooksRandom shared;
  return shared;
}

}  // namespace engine
