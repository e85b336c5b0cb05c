#pragma once

#include <cstdint>

namespace level {

/// A generator of the battle's random choices. Every draw counts, whatever it consumes.
class IRandom {
 public:
  virtual ~IRandom() = default;
  virtual void Initialize(int32_t seed) = 0;
  /// A float in [min, max] rounded to two decimals, so max itself can come out.
  virtual float Range(float inclusiveMin, float inclusiveMax) = 0;
  /// An integer in [min, max); min when both are equal.
  virtual int32_t Range(int32_t inclusiveMin, int32_t exclusiveMax) = 0;
  /// An integer in [0, 2147483646].
  virtual int32_t Next() = 0;
  /// An integer in [0, exclusiveMax); 0 when the bound is 0.
  virtual int32_t Next(int32_t exclusiveMax) = 0;
};

}  // namespace level
