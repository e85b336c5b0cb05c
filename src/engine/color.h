#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

/// A colour with straight (not premultiplied) alpha, each channel 0 to 1.
struct Color {
  float R = 1;
  float G = 1;
  float B = 1;
  float A = 1;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  /// From 0xRRGGBB and an alpha of 0 to 1.
  static constexpr Color FromHex(uint32_t rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            alpha};
  }

  Color WithAlpha(float alpha) const { return {R, G, B, alpha}; }
  /// Channel by channel, as a tint applies to a picture.
  Color operator*(const Color& other) const {
    return {R * other.R, G * other.G, B * other.B, A * other.A};
  }
  bool operator==(const Color&) const = default;

  static uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
  }
};

/// Linear interpolation, channel by channel; t is not clamped.
inline Color Lerp(const Color& a, const Color& b, float t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t,
          a.A + (b.A - a.A) * t};
}

}  // namespace engine
