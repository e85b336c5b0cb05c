/*
 * Every draw goes through NextBits, which advances one state per thread; the public functions only
 * shape its 32 bits into a range.
 */
#include "engine/random.h"

namespace engine {
namespace {
// A permuted congruential generator (32 bits out of 64 of state): small, fast and well spread.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;
// Being thread_local, it is seeded by InitState for the calling thread only.
thread_local uint64_t tState = 0x853c49e6748fea9bULL;
}  // namespace

void Random::InitState(uint32_t seed) {
  tState = 0;
  NextBits();
  tState += seed;
  NextBits();
}

uint32_t Random::NextBits() {
  const uint64_t old = tState;
  tState = old * kMultiplier + kIncrement;
  const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<uint32_t>(old >> 59u);
  // Rotates right. The mask keeps the left shift below 32 when the rotation is 0, where a shift by
  // 32 would be undefined.
  return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Taken in 64 bits, since max - min can overflow an int. Range(-2, 3) has a span of 5 and gives
  // -2 to 2.
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(static_cast<int64_t>(min) + NextBits() % span);
}

float Random::Value() { return static_cast<float>(NextBits()) / 4294967295.0f; }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
