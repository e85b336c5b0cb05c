#include "engine/fps_display.h"

#include <cmath>
#include <limits>

#include "engine/screen.h"

namespace engine {
namespace {
constexpr std::string_view kDigits = "0123456789ABCDEF";
constexpr float kSmoothing = 0.1f;
constexpr int kDecimalAt = FPSDisplay::MsecLenghtBeforeDot + 1;
constexpr int kFpsAt = 11;
constexpr int kScreenHeightPercent = 2;
constexpr int kOutlineWidth = 3;
}  // namespace

void FPSDisplay::Awake() {
  // A strip along the top of the screen, as high as the font.
  const float height =
      static_cast<float>(static_cast<int>(kReferenceHeight) * kScreenHeightPercent / 100);
  auto& label = AddChild<engine::Text>("FpsLabel");
  label.SetPivot({0, 0});
  label.SetPosition(glm::vec2{0, 0});
  label.SetSize({kReferenceWidth, height});
  label.SetFontSize(height);
  label.SetColor(Color::White());
  // White alone is lost on the light panels along the top of most screens.
  label.SetOutline(kOutlineWidth, Color::Black());
  label.SetAlignment(TextAlign::Center, TextVerticalAlign::Top);
  label.SetRichText(false);
  // Drawn by the cameras that show the display.
  label.SetLayer(Layer());
  label.SetText(std::string(Text()));
  _label = label;
}

void FPSDisplay::OnEnable() {
  if (!_measuring) MeasureFrames();
}

Task<> FPSDisplay::MeasureFrames() {
  _measuring = true;
  auto last = std::chrono::steady_clock::now();
  while (IsActiveInHierarchy()) {
    co_await EndOfFrame();
    const auto now = std::chrono::steady_clock::now();
    AddFrame(std::chrono::duration<float>(now - last).count());
    last = now;
  }
  _measuring = false;
}

void FPSDisplay::AddFrame(float unscaledSeconds) {
  SetSmoothedFrameTime(_deltaTime + (unscaledSeconds - _deltaTime) * kSmoothing);
}

void FPSDisplay::SetSmoothedFrameTime(float seconds) {
  _deltaTime = seconds;
  Format();
  if (engine::Text* label = _label.Get()) label->SetText(std::string(Text()));
}

bool FPSDisplay::WriteNumber(int at, int width, long long value) {
  // Digits go into the scratch buffer from its end, so that no text is made on the way.
  int count = 0;
  do {
    _scratch[_scratch.size() - 1 - count++] = kDigits[value % 10];
    value /= 10;
  } while (value > 0 && count < static_cast<int>(_scratch.size()));
  if (value > 0 || count > width) {
    for (int i = 0; i < width; ++i) _buffer[at + i] = '9';
    return false;
  }
  for (int i = 0; i < width; ++i) {
    const int fromEnd = width - 1 - i;
    _buffer[at + i] = fromEnd < count ? _scratch[_scratch.size() - 1 - fromEnd] : ' ';
  }
  return true;
}

void FPSDisplay::Format() {
  // In float, as the frame time is kept: 0.02 s is then exactly 20 ms.
  const float milliseconds = _deltaTime * 1000.0f;
  const auto whole =
      milliseconds < 1e12f ? static_cast<long long>(milliseconds) : 1'000'000'000'000LL;
  if (WriteNumber(0, MsecLenghtBeforeDot, whole)) {
    _buffer[kDecimalAt] = kDigits[static_cast<long long>(milliseconds * 10.0f) % 10];
  } else {
    _buffer[kDecimalAt] = '9';
  }
  // A frame that took no measurable time counts as too many frames to show.
  const float fps = _deltaTime > 0 ? 1.0f / _deltaTime : std::numeric_limits<float>::infinity();
  WriteNumber(kFpsAt, FpsLenght, fps < 1e12f ? static_cast<long long>(fps) : 1'000'000'000'000LL);
}

}  // namespace engine
