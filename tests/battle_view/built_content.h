#pragma once
// The content that the build lays beside the test programs, loaded as the game loads it.

#include <filesystem>

#include "battle_view/base_view.h"
#include "engine/draw/sprites.h"
#include "engine/resources.h"

namespace battle_view::testing {

/// Resources and sprites from the built content, with the board's sorting layers set. A test
/// asserts `Found()` first: the content is built with the tree.
struct BuiltContent {
  BuiltContent() : Dir(engine::ContentBesideExecutable()), Resources(Dir), Sprites(Dir) {
    engine::SpriteLibrary::SetCurrent(&Sprites);
    layers::UseBoardLayers();
  }
  ~BuiltContent() { engine::SpriteLibrary::SetCurrent(nullptr); }
  BuiltContent(const BuiltContent&) = delete;

  bool Found() const { return std::filesystem::exists(Dir / "rigs"); }

  std::filesystem::path Dir;
  engine::Resources Resources;
  engine::SpriteLibrary Sprites;
};

}  // namespace battle_view::testing
