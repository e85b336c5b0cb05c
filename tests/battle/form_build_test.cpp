/*
 * Runs the figure builder on small drawn boards and compares the match forms it leaves in the
 * model's temporary data container. Tile order, centre and chain rank are all compared exactly, so
 * the table of shapes fixes the order in which tiles are collected as well as the shape. Later
 * tests reuse one builder over several runs, because its rank counter lives on between them and is
 * reset by events on the bus. The last one passes the forms on to the combo component, which reads
 * them from the same container.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/moves/form_build_component.h"
#include "battle/moves/move_events.h"
#include "battle_fixture.h"
#include "drawn_battle.h"

namespace battle {
namespace {

using level::GridCell;
using testing::BattleWorld;
using testing::ReadyBoard;

// Cells are column first, then row, with row 0 at the bottom: the top tile of a column of three is
// {0, 2}.
struct Figure {
  std::vector<GridCell> tiles;  ///< AllTiles, in order
  GridCell centre;
};

struct Case {
  const char* name;
  const char* board;  ///< top row first
  std::vector<Figure> figures;
  // Cells whose units are marked as swiped before the run; empty for boards where the builder
  // picks the centre by shape alone.
  std::vector<GridCell> swiped = {};
};

// The tiles are listed in the order the builder must give them. In the T of five the ends of the
// bar come first, {0, 2} and {2, 2}, then the crossing {1, 2}, then the stem downwards. A figure
// holds at most seven tiles in these cases: the line of eight leaves its last unit out, and the
// plus of nine its lower arm.
const Case kFigures[] = {
    {"row of three from its leftmost tile", " R R R\n", {{{{0, 0}, {1, 0}, {2, 0}}, {0, 0}}}},
    {"column of three from its top tile", " R\n R\n R\n", {{{{0, 2}, {0, 1}, {0, 0}}, {0, 2}}}},
    {"row of four", " R R R R\n", {{{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {0, 0}}}},
    {"T of five: the centre is the bar's far end",
     " R R R\n . R .\n . R .\n",
     {{{{0, 2}, {2, 2}, {1, 2}, {1, 1}, {1, 0}}, {2, 2}}}},
    {"cross of five: left end, right end, upper arm, middle, lower arm",
     " . R .\n R R R\n . R .\n",
     {{{{0, 1}, {2, 1}, {1, 2}, {1, 1}, {1, 0}}, {0, 1}}}},
    {"L of five: the centre is the first arm's tile beside the corner",
     " R R R\n R . .\n R . .\n",
     {{{{1, 2}, {2, 2}, {0, 2}, {0, 1}, {0, 0}}, {1, 2}}}},
    {"T of six on a bar of four: the crossing is the centre",
     " R R R R\n . R . .\n . R . .\n",
     {{{{0, 2}, {2, 2}, {3, 2}, {1, 2}, {1, 1}, {1, 0}}, {1, 2}}}},
    {"L of six: arms of three and four",
     " R R R\n R . .\n R . .\n R . .\n",
     {{{{1, 3}, {2, 3}, {0, 3}, {0, 2}, {0, 1}, {0, 0}}, {1, 3}}}},
    {"cross of six: the middle's other neighbour joins",
     " . R .\n R R R\n . R .\n . R .\n",
     {{{{0, 2}, {1, 2}, {2, 2}, {1, 1}, {1, 0}, {1, 3}}, {1, 2}}}},
    {"line of six", " R R R R R R\n", {{{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {0, 0}}}},
    {"T of seven centred on the bar's middle",
     " R R R R R\n . . R . .\n . . R . .\n",
     {{{{2, 2}, {3, 2}, {4, 2}, {1, 2}, {0, 2}, {2, 1}, {2, 0}}, {2, 2}}}},
    {"plus of nine: the lower arm joins nothing",
     " . . R . .\n . . R . .\n R R R R R\n . . R . .\n . . R . .\n",
     {{{{2, 2}, {3, 2}, {4, 2}, {2, 3}, {2, 4}, {1, 2}, {0, 2}}, {2, 2}}}},
    {"line of eight: seven from the first tile",
     " R R R R R R R R\n",
     {{{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, {0, 0}}}},
    {"two rows, the lower first",
     " G G G\n R R R\n",
     {{{{0, 0}, {1, 0}, {2, 0}}, {0, 0}}, {{{0, 1}, {1, 1}, {2, 1}}, {0, 1}}}},
    {"a swiped unit is the centre", " R R R\n", {{{{0, 0}, {1, 0}, {2, 0}}, {2, 0}}}, {{2, 0}}},
    {"two of a colour make nothing", " R R G\n", {}},
};

TEST(FormBuild, FiguresOfEachShape) {
  for (const Case& c : kFigures) {
    BattleWorld world;
    auto model = ReadyBoard(c.board);
    // The marks must be set before Run, which chooses the centre. In the swiped case the centre
    // moves from {0, 0} to {2, 0} while the tile order stays the same.
    for (const GridCell at : c.swiped)
      model->GetGeneralTile(at.Y, at.X)->CurrentItem->SetIsSwiped(true);
    FormBuildComponent builder(*model);
    builder.Run();
    const auto& forms = model->TemporaryDataContainer().MatchForms;
    ASSERT_EQ(forms.size(), c.figures.size()) << c.name;
    for (size_t f = 0; f < forms.size(); ++f) {
      std::vector<GridCell> tiles;
      for (const level::Tile* tile : forms[f].AllTiles) tiles.push_back(tile->IndexInMatrix);
      EXPECT_EQ(tiles, c.figures[f].tiles) << c.name;
      EXPECT_EQ(forms[f].Centre->IndexInMatrix, c.figures[f].centre) << c.name;
      // A new builder for each case starts at rank 0, so the rank equals the index: with two rows,
      // the lower one gets 0 and the upper one 1.
      EXPECT_EQ(forms[f].ChainRank, static_cast<int>(f)) << c.name;
      EXPECT_FALSE(forms[f].FromBooster) << c.name;
    }
  }
}

TEST(FormBuild, FigureTakesItsFirstUnitsColourTierAndDamage) {
  BattleWorld world;
  world.Units.Tiers[level::ColorType::Color2] = 3;
  auto model = ReadyBoard(" G G G\n");
  auto& first = dynamic_cast<level::StandardElement&>(*model->GetGeneralTile(0, 0)->CurrentItem);
  // Only the first unit's damage is changed, so 17 in the form proves that the value comes from
  // that tile and is not a sum over the three.
  first.Damage = 17;
  FormBuildComponent builder(*model);
  builder.Run();
  const auto& form = model->TemporaryDataContainer().MatchForms.at(0);
  EXPECT_EQ(form.Color, level::ColorType::Color2);
  EXPECT_EQ(form.Tier, 3);
  EXPECT_EQ(form.Damage, 17);
}

TEST(FormBuild, ChainRankRunsOnUntilThePlayersTurn) {
  BattleWorld world;
  auto model = ReadyBoard(" R R R\n");
  FormBuildComponent builder(*model);
  auto& forms = model->TemporaryDataContainer().MatchForms;
  // Clears the container but keeps the builder and the board, so the same row is found again and
  // only the builder's own counter can change the rank.
  auto rankOfNextFigure = [&] {
    forms.clear();
    builder.Run();
    return forms.at(0).ChainRank;
  };
  EXPECT_EQ(rankOfNextFigure(), 0);
  EXPECT_EQ(rankOfNextFigure(), 1);  // a cascade goes on counting

  GameStateChangedEvent match;
  match.State = GameState::Match;
  world.Bus.SendEvent(match);
  TurnsCountChangedEvent movesLeft;
  movesLeft.Count = 4;
  world.Bus.SendEvent(movesLeft);
  // Neither the Match state nor a turn count of 4 starts the count again, so the third figure gets
  // 2.
  EXPECT_EQ(rankOfNextFigure(), 2);

  GameStateChangedEvent playerAction;
  playerAction.State = GameState::PlayerAction;
  world.Bus.SendEvent(playerAction);
  EXPECT_EQ(rankOfNextFigure(), 0);
  TurnsCountChangedEvent noMoves;
  world.Bus.SendEvent(noMoves);
  // The previous figure took rank 0, so without a reset this one would get 1; a turn count event
  // with its default Count resets the rank just as PlayerAction does.
  EXPECT_EQ(rankOfNextFigure(), 0);

  // Switching the component on again adds no second handler; the tear-down removes the one.
  builder.EnableComponent();
  builder.EnableComponent();
  builder.UnSubscribe();
  world.Bus.SendEvent(playerAction);
  // The figure before took 0 and the event no longer reaches the builder, so the count goes on to
  // 1. A handler left behind by the repeated enabling would have reset it to 0.
  EXPECT_EQ(rankOfNextFigure(), 1);
}

TEST(FormBuild, BoardFiguresChargeTheColourBombAndBoostersDoNot) {
  BattleWorld world;
  auto model = ReadyBoard(" R R R\n");
  auto& forms = model->TemporaryDataContainer().MatchForms;
  // Placed in the container before the run, which must append to the list rather than replace it;
  // hence two forms afterwards.
  forms.push_back(level::MatchForm{.FromBooster = true});
  FormBuildComponent builder(*model);
  builder.Run();
  ASSERT_EQ(forms.size(), 2u);
  CalcMatchingComboComponent combo(*model);
  combo.Run();
  ASSERT_EQ(model->ColorBombLevelData().Combo.size(), 1u);
  // The single entry comes from the row of three on the board, so its level is 3; the booster's
  // form added none.
  EXPECT_EQ(model->ColorBombLevelData().Combo[0].MatchLevel(), 3);
}

}  // namespace
}  // namespace battle
