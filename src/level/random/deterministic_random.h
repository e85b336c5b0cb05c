#pragma once

#include <array>
#include <cstdint>

#include "level/random/random.h"

namespace level {

/// The seeded generator of the battle rules: a subtractive generator whose every step is fixed to
/// the bit, so that two PVP clients seeded alike compute the same board. Arithmetic wraps as signed
/// 32-bit integers do on the reference platform; it is done through unsigned, so no seed is
/// undefined behaviour.
class DeterministicRandom final : public IRandom {
 public:
  /// Seeds from the millisecond tick count; a battle always calls Initialize first.
  DeterministicRandom();
  explicit DeterministicRandom(int32_t seed);

  void Initialize(int32_t seed) override;
  float Range(float inclusiveMin, float inclusiveMax) override;
  int32_t Range(int32_t inclusiveMin, int32_t exclusiveMax) override;
  int32_t Next() override;
  /// Throws std::out_of_range for a negative bound (the draw is still counted).
  int32_t Next(int32_t exclusiveMax) override;

  /// Draws made since the last Initialize: calls, not samples. Readable only: nothing in the game
  /// sets the count, and a count set from outside would no longer tell the draws made.
  int32_t CurrentRandomCount() const { return _count; }

 private:
  void Seed(int32_t seed);
  int32_t InternalSample();
  double Sample();

  std::array<int32_t, 56> _seedArray{};
  int _inext = 0;
  int _inextp = 0;
  int32_t _count = 0;
};

}  // namespace level
