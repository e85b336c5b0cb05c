#pragma once

#include <string>

#include "engine/node.h"

namespace level_ui {

/// A medal counter as the result of a PVP match drives it. The PVP screens make the counter; the
/// win popup writes the match's medal change and a win or a loss glow, and the counter then
/// counts from 0 to the change after a short pause.
class PvpMedalCounterView : public engine::Node {
 public:
  explicit PvpMedalCounterView(std::string name) : Node(std::move(name)) {}

  /// Shows the counter only once the player is past the first-time PVP matches.
  virtual void UpdateVisibility() = 0;
  /// Shows a number at once.
  virtual void UpdateCount(float value) = 0;
  /// Prepare a count of the number shown now, as a gain or as a loss.
  virtual void ShowWinGlow() = 0;
  virtual void ShowLoseGlow() = 0;
};

}  // namespace level_ui
