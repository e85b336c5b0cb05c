#pragma once

#include <vector>

#include "engine/color.h"
#include "engine/node.h"

namespace engine {
class Image;
}

namespace core {

/// Sorting lifts and silhouette colours, shared through the container.
class EngineUIUtils {
 public:
  engine::Color silhouetteActiveColor = engine::Color::Black();
  engine::Color silhoutteInactiveColor = engine::Color::White();

  /// Draws `node`'s subtree at `order` above its surroundings (a tutorial lifts a button over the
  /// dimmed screen). Called again it keeps the layer and sets the new order. Unless `clickable`,
  /// the lifted subtree takes no pointer input.
  void OverrideSort(engine::Node& node, int order, bool clickable);
  /// Puts the subtree back into its surroundings' sorting and input, when it was lifted.
  void RemoveOverrideSort(engine::Node& node);

  /// Black when on, white when off; nothing without an image.
  void SetImageSilhouette(engine::Image* image, bool on) const;

 private:
  struct InputTaken {
    engine::NodeHandle<> Node;
    bool WasInteractable = true;
  };
  void GiveInputBack(engine::Node& node);

  std::vector<InputTaken> _inputTaken;
};

}  // namespace core
