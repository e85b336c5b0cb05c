#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string_view>

#include "engine/node.h"
#include "engine/task.h"
#include "engine/text/text.h"

namespace engine {

/// The frame time and rate in a label along the top of the screen: "  20.0 ms ( 50 fps)". The
/// frame time is smoothed over about ten frames. The text is rewritten in place each frame.
class FPSDisplay : public Node {
 public:
  static constexpr int MsecLenghtBeforeDot = 4;
  static constexpr int FpsLenght = 3;

  using Node::Node;

  /// Smooths in one frame's unscaled duration and rewrites the text.
  void AddFrame(float unscaledSeconds);
  /// The smoothed frame time, in seconds.
  float SmoothedFrameTime() const { return _deltaTime; }
  /// Sets the smoothed frame time and rewrites the text.
  void SetSmoothedFrameTime(float seconds);
  /// The current text, 19 characters.
  std::string_view Text() const { return {_buffer.data(), _buffer.size()}; }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  Task<> MeasureFrames();
  void Format();
  /// Writes `value` right-aligned into `width` characters at `at`, blank-padded; nines when it
  /// does not fit. Returns whether it fitted.
  bool WriteNumber(int at, int width, long long value);

  static constexpr std::array<char, 19> kInitialText = {'0', '0', '0', '0', '.', '0', ' ',
                                                        'm', 's', ' ', '(', '0', '0', '0',
                                                        ' ', 'f', 'p', 's', ')'};
  std::array<char, 19> _buffer = kInitialText;
  std::array<char, 32> _scratch{};
  float _deltaTime = 0;
  NodeHandle<engine::Text> _label;
  bool _measuring = false;
};

}  // namespace engine
