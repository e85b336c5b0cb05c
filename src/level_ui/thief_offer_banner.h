#pragma once

#include <string>
#include <string_view>

#include "engine/node.h"

namespace engine {
class Text;
}
namespace level {
class LevelModel;
}

namespace level_ui {

/// The bubble that the continue offers show while the level's thief challenge runs: giving up
/// now loses it.
class ThiefOfferBanner : public engine::Node {
 public:
  ThiefOfferBanner(std::string name, float width);

  /// Shown with the text of `key` when `levelModel` runs a thief challenge, hidden otherwise.
  void Show(level::LevelModel* levelModel, std::string_view key);
  /// Records the running challenge as failed for `reason` (nothing without one).
  static void ReportFailed(level::LevelModel* levelModel, const std::string& reason);

 private:
  engine::Text* _text = nullptr;
};

}  // namespace level_ui
