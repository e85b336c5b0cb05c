#pragma once
// Drawn boards set up as the battle's start leaves them: every tile, zone and item initialised.

#include <memory>
#include <string_view>

#include "level/drawn_level.h"

namespace battle::testing {

inline std::unique_ptr<level::LevelModel> Ready(std::unique_ptr<level::LevelModel> model) {
  for (int row = 0; row < model->GHeight(); ++row) {
    for (int column = 0; column < model->GWidth(); ++column) {
      if (level::Tile* tile = model->GetGeneralTile(row, column)) tile->Initialize();
    }
  }
  for (const auto& barricade : model->Barricades()) barricade->Initialize();
  return model;
}

/// A drawn level (the lines after "level 1"), set up.
inline std::unique_ptr<level::LevelModel> ReadyLevel(std::string_view body) {
  return Ready(level::testing::DrawLevel(body));
}

/// A drawn board (top row first) with a level goal, set up.
inline std::unique_ptr<level::LevelModel> ReadyBoard(std::string_view rows) {
  return Ready(level::testing::DrawBoard(rows));
}

}  // namespace battle::testing
