#pragma once

#include <string_view>

namespace core::widgets {

/// The kit's pictures of a panel or an inset carry this tag: a popup with a dimmer lets them take
/// taps, so that a tap on a blank spot of its panel is no tap outside it.
inline constexpr std::string_view kBackdropTag = "Backdrop";

/// Whether a picture of this sprite is a backdrop of the kit.
bool IsBackdropSprite(std::string_view sprite);

}  // namespace core::widgets
