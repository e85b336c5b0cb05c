#pragma once
// The board's views over the built content, for the tests that make views of a battle's items.

#include <gtest/gtest.h>

#include "battle_view/built_content.h"
#include "battle_view/view_catalog.h"
#include "battle_view/view_pool.h"
#include "engine/scene.h"

namespace battle::testing {

/// A board scene whose pool holds the views the battle scene registers, over the built content.
/// The content is loaded first and outlives the views: a rig that the resources lack is remembered
/// as missing for the rest of the program, so views made without the content would leave the
/// units of every later test without their rigs.
struct BoardViews {
  BoardViews() {
    EXPECT_TRUE(Content.Found()) << "the content is built with the tree";
    battle_view::RegisterBoardViews(Pool);
  }

  battle_view::testing::BuiltContent Content;
  engine::SceneManager Scenes;
  engine::Node& Board = Scenes.AddLoaded("Board").Root().AddChild("Board");
  battle_view::ViewPool Pool{Board};
};

}  // namespace battle::testing
