/*
 * Fills a table from a seed, then draws by subtracting one entry from another and storing the
 * result back in the table. Constructors and Initialize both go through Seed, and the integer and
 * float draws all rest on InternalSample. The table changes with each sample, so two generators
 * stay in step only with the same seed and the same sequence of calls.
 */
#include "level/random/deterministic_random.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace level {
namespace {

constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
constexpr int32_t kSeed = 161803398;
constexpr int kTableSize = 56;
constexpr int kFirstLag = 21;
constexpr double kRoundLimit = 1e16;

// Signed 32-bit arithmetic that wraps, as the reference platform's does.
int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Keeps the low 32 bits of the milliseconds, so the result can be negative; Seed accepts that.
int32_t TickSeed() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<int32_t>(static_cast<uint32_t>(ms.count()));
}

}  // namespace

DeterministicRandom::DeterministicRandom() { Seed(TickSeed()); }

DeterministicRandom::DeterministicRandom(int32_t seed) { Seed(seed); }

void DeterministicRandom::Initialize(int32_t seed) {
  Seed(seed);
  _count = 0;
}

void DeterministicRandom::Seed(int32_t seed) {
  // Only the magnitude counts, so 5 and -5 give the same table. The smallest int32 has no positive
  // counterpart and is mapped to kBig.
  const int32_t subtraction = seed == std::numeric_limits<int32_t>::min() ? kBig
                              : seed < 0                                  ? -seed
                                                                          : seed;
  int32_t mj = Sub(kSeed, subtraction);
  _seedArray[55] = mj;
  int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so the steps 21, 42, 8 and so on fill slots 1 to 54 once each;
    // slot 55 is set above and slot 0 stays unused.
    const int ii = (21 * i) % 55;
    _seedArray[ii] = mk;
    mk = Sub(mj, mk);
    if (mk < 0) mk = Add(mk, kBig);
    mj = _seedArray[ii];
  }
  for (int k = 1; k < 5; ++k) {
    for (int i = 1; i < kTableSize; ++i) {
      _seedArray[i] = Sub(_seedArray[i], _seedArray[1 + (i + 30) % 55]);
      if (_seedArray[i] < 0) _seedArray[i] = Add(_seedArray[i], kBig);
    }
  }
  _inext = 0;
  _inextp = kFirstLag;
}

int32_t DeterministicRandom::InternalSample() {
  // Both indices wrap from 55 to 1, skipping slot 0. The first sample after seeding reads slots 1
  // and 22.
  if (++_inext >= kTableSize) _inext = 1;
  if (++_inextp >= kTableSize) _inextp = 1;
  int32_t r = Sub(_seedArray[_inext], _seedArray[_inextp]);
  // A result of kBig would make Sample return 1 and let Next return its own bound, so r is kept
  // below kBig.
  if (r == kBig) --r;
  if (r < 0) r = Add(r, kBig);
  _seedArray[_inext] = r;
  return r;
}

double DeterministicRandom::Sample() { return InternalSample() * (1.0 / kBig); }

int32_t DeterministicRandom::Next() {
  _count = Add(_count, 1);
  return InternalSample();
}

int32_t DeterministicRandom::Next(int32_t exclusiveMax) {
  _count = Add(_count, 1);
  if (exclusiveMax < 0) throw std::out_of_range("Next: the bound must not be negative");
  return static_cast<int32_t>(Sample() * exclusiveMax);
}

int32_t DeterministicRandom::Range(int32_t inclusiveMin, int32_t exclusiveMax) {
  _count = Add(_count, 1);
  if (inclusiveMin > exclusiveMax) throw std::out_of_range("Range: min is greater than max");
  // Computed in 64 bits because the span may not fit in int32: -2000000000 to 2000000000 is
  // 4000000000. Equal bounds give 0 but still consume a sample.
  const int64_t range = static_cast<int64_t>(exclusiveMax) - inclusiveMin;
  if (range <= kBig) {
    return Add(static_cast<int32_t>(Sample() * static_cast<double>(range)), inclusiveMin);
  }
  // A range wider than one sample covers: two samples, the second choosing the sign.
  int32_t a = InternalSample();
  const bool negate = InternalSample() % 2 == 0;
  if (negate) a = -a;
  // Shifts a from -2147483646..2147483646 to 0..4294967292, so the division below gives a fraction
  // under 1.
  double d = a + 2147483646.0;
  d /= 4294967293.0;
  const auto wide = static_cast<int64_t>(d * static_cast<double>(range));
  // Narrowing wraps and the addition wraps back: with a minimum of -2000000000, an offset of
  // 3000000000 becomes -1294967296, and the sum comes out as 1000000000.
  return Add(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide))),
             inclusiveMin);
}

float DeterministicRandom::Range(float inclusiveMin, float inclusiveMax) {
  _count = Add(_count, 1);
  const float width = inclusiveMax - inclusiveMin;
  double value = static_cast<double>(inclusiveMin) + Sample() * static_cast<double>(width);
  // At 1e16 and beyond a double has no fractional part left to round. Below that, 0.125 becomes
  // 12.5, then 12, then 0.12.
  if (std::fabs(value) < kRoundLimit) {
    // Two decimals, halves to the even digit (nearbyint honours the default rounding mode).
    value = std::nearbyint(value * 100.0) / 100.0;
  }
  return static_cast<float>(value);
}

}  // namespace level
