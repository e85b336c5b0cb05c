#pragma once

#include <memory>

#include "engine/node.h"

namespace battle_view {
class ViewPool;
}
namespace engine {
class SceneManager;
}

namespace app {

/// The board of the Level scene: the field the board's views live under, with their pool. Lives
/// as long as the scene.
class BoardRoot : public engine::Node {
 public:
  BoardRoot();
  ~BoardRoot() override;
  battle_view::ViewPool& Pool() { return *_pool; }

 private:
  engine::Node* _field = nullptr;
  std::unique_ptr<battle_view::ViewPool> _pool;
};

/// Registers the Level scene: the board's camera (tag "MainCamera", y up, in board units), the
/// camera of effects drawn over the HUD ("OverUICamera") and the board root.
void RegisterLevelScene(engine::SceneManager& scenes);

/// The board's camera of the loaded Level scene, or null; the level's background rides on it.
engine::Node* FindBoardCamera();

}  // namespace app
