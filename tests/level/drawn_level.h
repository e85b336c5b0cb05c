#pragma once
// Levels for tests, drawn in the chapter text form, and the board services they play with.

#include <memory>
#include <string>
#include <string_view>

#include "board_fixture.h"
#include "core/event_aggregator.h"
#include "level/file/level_reader.h"
#include "level/file/level_text.h"

namespace level::testing {

/// Symbols the drawn test levels share.
inline constexpr std::string_view kTestLegend = R"(chapter 0
legend g item {"unit_id": 2}
legend r item {"unit_id": 3}
legend x item {"unit_id": 4}
legend o item {"unit_id": 10, "releaseType": 0, "tier": 2}
legend q item {"unit_id": 10, "releaseType": 0, "tier": 3}
legend w item {"unit_id": 10, "releaseType": 1, "tier": 1}
legend s zone {"id": 1}
legend p zone {"id": 5}
legend n zone {"id": 9}
legend c zone {"id": 11, "big_zone_id": 1}
legend k zone {"id": 11, "big_zone_id": 2}
legend i zone {"id": 6, "tid": 1}
legend e zone {"id": 7, "tid": 1}
legend b overlay {"id": 1, "tier": 1, "color_id": 1}
legend t overlay {"id": 2, "tier": 3}
)";

/// The level text of one drawn level: `body` holds its lines after "level 1".
inline std::string LevelText(std::string_view body) {
  return std::string(kTestLegend) + "level 1\n" + std::string(body);
}

/// A model read from a drawn level, with the positions the battle set-up gives its tiles.
inline std::unique_ptr<LevelModel> DrawLevel(std::string_view body) {
  const auto levels = LevelTextCompiler::Compile(LevelText(body), "test.txt");
  auto model = LevelFileReader::Read(levels.at(0).Json, "test.txt");
  for (int row = 0; row < model->GHeight(); ++row) {
    for (int column = 0; column < model->GWidth(); ++column) {
      if (Tile* tile = model->GetGeneralTile(row, column)) tile->IndexInMatrix = {column, row};
    }
  }
  return model;
}

/// A board of `rows` (drawn top row first) with a level goal and nothing else.
inline std::unique_ptr<LevelModel> DrawBoard(std::string_view rows) {
  return DrawLevel("mission KillAllEnemies global\nboard\n" + std::string(rows) + "end\n");
}

/// Fighting tables, unit tiers, telemetry and a bus, bound for the test's lifetime.
class BoardWorld {
 public:
  BoardWorld()
      : _scope(BoardServices{
            .Bus = &Bus, .Economy = &Economy, .UserUnits = &Units, .Statistics = &Statistics}) {
    FightingData& tables = Economy.Global->_fightingData;
    tables._defaultHealth = {10, 20, 30, 40, 50};
    tables._defaultBossHealth = {100, 200, 300};
  }

  core::EventAggregator Bus;
  FakeEconomy Economy;
  FakeUnits Units;
  CountingStatistics Statistics;

 private:
  BoardServicesScope _scope;
};

}  // namespace level::testing
