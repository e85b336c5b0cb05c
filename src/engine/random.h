#pragma once

#include <cstdint>

namespace engine {

/// The engine's general random generator, for looks and for whatever the rules do not decide
/// (a loading tip, a particle's spin). The battle seeds it at the start of a level together with
/// its own generator, so that a replay looks the same; it is never used for rules.
class Random {
 public:
  /// Restarts the sequence from `seed`.
  static void InitState(uint32_t seed);
  /// An integer in [min, max); min when max <= min.
  static int Range(int min, int max);
  /// A float in [min, max].
  static float Range(float min, float max);
  /// A float in [0, 1].
  static float Value();

 private:
  static uint32_t NextBits();
};

}  // namespace engine
