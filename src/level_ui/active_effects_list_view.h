#pragma once

#include <string>

#include "engine/node.h"

namespace rewards {
class ActiveEffectsManager;
class ActiveEffectListView;
}  // namespace rewards

namespace level_ui {

/// The player's running attack buffs on the level screens: the shared buff list in a strip of
/// its own, each buff's picture over its countdown (in the ending style for its last minutes),
/// soonest-ending first. The strip shows while a buff row does: not while none runs, nor while
/// the feature is off, and it goes when the last buff ends.
class ActiveEffectsListView : public engine::Node {
 public:
  /// Without the buffs (`effects` null) the strip never shows.
  ActiveEffectsListView(std::string name, float width, rewards::ActiveEffectsManager* effects);

  /// Fills the strip anew from the buffs running now.
  void Init();
  /// The strip's back and caption: shown while a buff row is.
  engine::Node& Content() const { return *_content; }
  /// The rows, one per running buff.
  engine::Node& Holder() const { return *_holder; }
  rewards::ActiveEffectListView* List() const { return _list; }

 private:
  engine::Node* _content = nullptr;
  engine::Node* _holder = nullptr;
  rewards::ActiveEffectListView* _list = nullptr;
  float _width;
};

}  // namespace level_ui
