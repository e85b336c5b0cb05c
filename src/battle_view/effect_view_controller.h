#pragma once

#include <map>
#include <string>
#include <string_view>

#include "battle_view/view_interfaces.h"

namespace engine {
class Node;
}  // namespace engine

namespace battle_view {

/// The overlay views that one item or tile view carries, filed by template file name. Overlays
/// come from the board's pool and go back to it.
class EffectViewController {
 public:
  /// `owner`'s node is the parent of every overlay it gets.
  explicit EffectViewController(engine::Node& owner) : _behaviour(owner) {}
  EffectViewController(const EffectViewController&) = delete;
  EffectViewController& operator=(const EffectViewController&) = delete;

  /// The overlay under the path's file name, or one taken from the pool, parented at (0, 0, 0)
  /// and filed. Null for an empty file name or an absent template.
  IOverlayView* GetOrCreateOverlayView(std::string_view templatePath);
  /// The overlay under `name`, or null.
  IOverlayView* GetOverlayView(std::string_view name) const;
  /// Unparents the overlay, gives it back to the pool and forgets it; false when there is none.
  bool RemoveOverlay(std::string_view name);
  /// Gives every overlay back to the pool and forgets them all.
  void Clear();

  std::size_t Count() const { return _effectViews.size(); }

 private:
  engine::Node& _behaviour;
  std::map<std::string, IOverlayView*, std::less<>> _effectViews;
};

}  // namespace battle_view
