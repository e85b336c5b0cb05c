#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// The shape of a tween's progress over its duration. Each maps 0 to 0 and 1 to 1; the Back and
/// Elastic kinds overshoot on the way.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
  Step,  ///< stays at 0 until the very end
};

/// Tuning of the eases that take one: the overshoot of the Back kinds, the amplitude and period of
/// the Elastic kinds, and for the Flash kinds the number of flashes (overshoot, rounded down; with
/// none a Flash ease is a plain smooth curve).
struct EaseParams {
  float Overshoot = 1.70158f;
  float Amplitude = 1.0f;
  float Period = 0.3f;
};

/// The eased value of `t` (0..1; values outside are clamped).
float Evaluate(Ease ease, float t, const EaseParams& params = {});

/// The ease of a name as the content files write it ("linear", "inQuad", "outBack", ...);
/// names match without regard to case. Empty for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
