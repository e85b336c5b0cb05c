#pragma once

#include <string>

#include "engine/node.h"

namespace rewards {
class ActiveEffectsManager;
}

namespace level_ui {

/// The player's running attack buffs on the level screens: a row of the buffed squad colours
/// with the time each buff has left, hidden while none runs.
class ActiveEffectsListView : public engine::Node {
 public:
  static constexpr int kMaxShown = 6;

  ActiveEffectsListView(std::string name, float width);

  /// Fills the row from the buffs running now (the expired ones are dropped first).
  void Init(rewards::ActiveEffectsManager* effects);
  int Shown() const { return _shown; }

 private:
  engine::Node* _content = nullptr;
  float _width;
  int _shown = 0;
};

}  // namespace level_ui
