#pragma once

#include <array>
#include <vector>

#include "engine/ease.h"

namespace engine {

/// A key of a curve: the values it reaches at `Time`, and the ease of the way there from the key
/// before it.
template <int N>
struct CurveKey {
  double Time = 0;
  std::array<float, N> Values{};
  Ease Arrive = Ease::Linear;
};

/// The values of `keys` (sorted by time) at `time`: the first key's before it, the last key's
/// after it, eased in between.
template <int N>
std::array<float, N> SampleCurve(const std::vector<CurveKey<N>>& keys, double time) {
  if (keys.empty()) return {};
  if (time <= keys.front().Time) return keys.front().Values;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const CurveKey<N>& to = keys[i];
    if (time >= to.Time) continue;
    const CurveKey<N>& from = keys[i - 1];
    const double span = to.Time - from.Time;
    const float t =
        span <= 0 ? 1.0f : Evaluate(to.Arrive, static_cast<float>((time - from.Time) / span));
    std::array<float, N> result{};
    for (int v = 0; v < N; ++v) result[v] = from.Values[v] + (to.Values[v] - from.Values[v]) * t;
    return result;
  }
  return keys.back().Values;
}

}  // namespace engine
