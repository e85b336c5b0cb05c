/*
 * Turns linear progress into eased progress and finds an ease by its name. Evaluate clamps the
 * time and picks a curve. The sine, power, exponential and circular families are written once as
 * an "in" curve, which Out and InOut mirror to get the other two forms. Bounce starts from its
 * "out" form instead, and Back and Elastic have formulas of their own because they take tuning
 * values. Nothing here keeps state, so calls may come in any order.
 */
#include "engine/ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas, each shifted to its own lowest point, that meet at height 1. At t = 2 / 2.75 the
// second gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 1. kScale is kSpan squared, so changing one
// without the other opens gaps at the joints.
float OutBounce(float t) {
  constexpr float kScale = 7.5625f;
  constexpr float kSpan = 2.75f;
  if (t < 1 / kSpan) return kScale * t * t;
  if (t < 2 / kSpan) {
    t -= 1.5f / kSpan;
    return kScale * t * t + 0.75f;
  }
  if (t < 2.5f / kSpan) {
    t -= 2.25f / kSpan;
    return kScale * t * t + 0.9375f;
  }
  t -= 2.625f / kSpan;
  return kScale * t * t + 0.984375f;
}

float Elastic(float t, const EaseParams& params) {
  // The "in" form: a wave that grows toward the end.
  if (t <= 0) return 0;
  // The ends are returned exactly; at 0 the formula would leave a remainder of up to about a
  // thousandth of the amplitude.
  if (t >= 1) return 1;
  // asin(1 / amplitude) has no value for amplitudes below 1, so smaller ones count as 1.
  const float amplitude = std::max(params.Amplitude, 1.0f);
  const float period = params.Period > 0 ? params.Period : 0.3f;
  // The phase shift that makes the wave reach exactly 1 at t = 1. With amplitude 1 and period 0.3
  // it is a quarter period, 0.075.
  const float shift = period / (2 * kPi) * std::asin(1 / amplitude);
  return -(amplitude * std::pow(2.0f, 10 * (t - 1)) *
           std::sin((t - 1 - shift) * (2 * kPi) / period));
}

/// A Flash ease: the base shape runs forward and back 2 n + 1 times, so that it ends at 1.
template <class Shape>
float Flashing(float t, const EaseParams& params, Shape shape) {
  // The fraction is dropped, so the default overshoot of 1.70158 means one flash and three runs.
  // At t = 0.5, scaled is 1.5: run 1 is odd, so it goes backward and gives 1 - shape(0.5).
  const int flashes = std::max(0, static_cast<int>(params.Overshoot));
  if (flashes == 0 || t >= 1) return shape(t);
  const int segments = 2 * flashes + 1;
  const float scaled = t * static_cast<float>(segments);
  const int index = static_cast<int>(scaled);
  const float local = scaled - static_cast<float>(index);
  return index % 2 == 0 ? shape(local) : 1 - shape(local);
}

// The first half is the "in" curve at double speed and half height, the second its mirror image.
// With InQuad, t = 0.75 gives 1 - 0.25 / 2 = 0.875.
float InOut(float t, float (*in)(float)) {
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float InQuart(float t) { return t * t * t * t; }
float InQuint(float t) { return t * t * t * t * t; }
// Without the test, t = 0 would give 2^-10 instead of 0.
float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10); }
float InCirc(float t) { return 1 - std::sqrt(std::max(0.0f, 1 - t * t)); }
float InBounce(float t) { return 1 - OutBounce(1 - t); }
// Runs the curve backward and upside down: with InQuad, t = 0.25 gives 1 - 0.75^2 = 0.4375.
float Out(float t, float (*in)(float)) { return 1 - in(1 - t); }

}  // namespace

float Evaluate(Ease ease, float t, const EaseParams& params) {
  // The curves below rely on this range. Results may still leave it for Back and Elastic.
  t = std::clamp(t, 0.0f, 1.0f);
  const float overshoot = params.Overshoot;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return InSine(t);
    case Ease::OutSine:
      return Out(t, InSine);
    case Ease::InOutSine:
      return InOut(t, InSine);
    case Ease::InQuad:
      return InQuad(t);
    case Ease::OutQuad:
      return Out(t, InQuad);
    case Ease::InOutQuad:
      return InOut(t, InQuad);
    case Ease::InCubic:
      return InCubic(t);
    case Ease::OutCubic:
      return Out(t, InCubic);
    case Ease::InOutCubic:
      return InOut(t, InCubic);
    case Ease::InQuart:
      return InQuart(t);
    case Ease::OutQuart:
      return Out(t, InQuart);
    case Ease::InOutQuart:
      return InOut(t, InQuart);
    case Ease::InQuint:
      return InQuint(t);
    case Ease::OutQuint:
      return Out(t, InQuint);
    case Ease::InOutQuint:
      return InOut(t, InQuint);
    case Ease::InExpo:
      return t >= 1 ? 1 : InExpo(t);
    case Ease::OutExpo:
      return t >= 1 ? 1 : Out(t, InExpo);
    case Ease::InOutExpo:
      return t <= 0 || t >= 1 ? t : InOut(t, InExpo);
    case Ease::InCirc:
      return InCirc(t);
    case Ease::OutCirc:
      return Out(t, InCirc);
    case Ease::InOutCirc:
      return InOut(t, InCirc);
    case Ease::InBack:
      // Negative until t = overshoot / (overshoot + 1), about 0.63 by default; at t = 0.5 it is
      // about -0.088.
      return t * t * ((overshoot + 1) * t - overshoot);
    case Ease::OutBack: {
      const float u = t - 1;
      return u * u * ((overshoot + 1) * u + overshoot) + 1;
    }
    case Ease::InOutBack: {
      // Each half is drawn at half height, so the overshoot is enlarged. Both halves must use the
      // same s; they meet at 0.5.
      const float s = overshoot * 1.525f;
      if (t < 0.5f) {
        const float u = 2 * t;
        return u * u * ((s + 1) * u - s) / 2;
      }
      const float u = 2 * t - 2;
      return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    case Ease::InElastic:
      return Elastic(t, params);
    case Ease::OutElastic:
      return 1 - Elastic(1 - t, params);
    case Ease::InOutElastic:
      // InOut takes a plain function without parameters, so its mirroring is written out here.
      return t < 0.5f ? Elastic(2 * t, params) / 2 : 1 - Elastic(2 - 2 * t, params) / 2;
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOut(t, InBounce);
    case Ease::Flash:
      return Flashing(t, params, [](float u) { return u; });
    case Ease::InFlash:
      return Flashing(t, params, InQuad);
    case Ease::OutFlash:
      return Flashing(t, params, [](float u) { return Out(u, InQuad); });
    case Ease::InOutFlash:
      return Flashing(t, params, [](float u) { return InOut(u, InQuad); });
    case Ease::Step:
      return t >= 1 ? 1 : 0;
  }
  // Reached only by a value outside the enumerators, which then acts as linear.
  return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
  struct Named {
    std::string_view name;
    Ease ease;
  };
  // A new ease needs a row here, a larger array size and a case in Evaluate.
  static constexpr std::array<Named, 36> kNames = {{
      {"linear", Ease::Linear},           {"inSine", Ease::InSine},
      {"outSine", Ease::OutSine},         {"inOutSine", Ease::InOutSine},
      {"inQuad", Ease::InQuad},           {"outQuad", Ease::OutQuad},
      {"inOutQuad", Ease::InOutQuad},     {"inCubic", Ease::InCubic},
      {"outCubic", Ease::OutCubic},       {"inOutCubic", Ease::InOutCubic},
      {"inQuart", Ease::InQuart},         {"outQuart", Ease::OutQuart},
      {"inOutQuart", Ease::InOutQuart},   {"inQuint", Ease::InQuint},
      {"outQuint", Ease::OutQuint},       {"inOutQuint", Ease::InOutQuint},
      {"inExpo", Ease::InExpo},           {"outExpo", Ease::OutExpo},
      {"inOutExpo", Ease::InOutExpo},     {"inCirc", Ease::InCirc},
      {"outCirc", Ease::OutCirc},         {"inOutCirc", Ease::InOutCirc},
      {"inBack", Ease::InBack},           {"outBack", Ease::OutBack},
      {"inOutBack", Ease::InOutBack},     {"inElastic", Ease::InElastic},
      {"outElastic", Ease::OutElastic},   {"inOutElastic", Ease::InOutElastic},
      {"inBounce", Ease::InBounce},       {"outBounce", Ease::OutBounce},
      {"inOutBounce", Ease::InOutBounce}, {"flash", Ease::Flash},
      {"inFlash", Ease::InFlash},         {"outFlash", Ease::OutFlash},
      {"inOutFlash", Ease::InOutFlash},   {"step", Ease::Step},
  }};
  auto same = [](std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
      // tolower is undefined for negative values, which a plain char may hold; hence the casts.
      return std::tolower(static_cast<unsigned char>(x)) ==
             std::tolower(static_cast<unsigned char>(y));
    });
  };
  for (const Named& entry : kNames) {
    if (same(entry.name, name)) return entry.ease;
  }
  return std::nullopt;
}

}  // namespace engine
