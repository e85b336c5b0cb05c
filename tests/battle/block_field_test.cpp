// The tutorial's board block: one group of tiles opens per turn (and one more on request), the
// board is free between turns, and a skipped or plain level is never blocked.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/components/block_field_component.h"
#include "battle/setup/initialize_controller.h"
#include "battle_fixture.h"
#include "battle_view/base_view.h"
#include "board_views.h"
#include "engine/visual.h"
#include "level/drawn_level.h"
#include "level/elements/overlays.h"
#include "level/model/level_model.h"
#include "level/tiles/effect_resolver.h"

namespace battle {
namespace {

using testing::BattleWorld;
using BlockType = core::BlockFieldEvent::BlockEventType;

// Groups on the units: a = 0, b = 1, c = 1 without glow, d = 2, t = a tip shown in group 1.
constexpr const char* kBlockFieldLegend =
    "legend a overlay {\"id\": 10, \"number\": [0]}\n"
    "legend b overlay {\"id\": 10, \"number\": [1]}\n"
    "legend c overlay {\"id\": 10, \"number\": [1], \"non_highlighted\": [1]}\n"
    "legend d overlay {\"id\": 10, \"number\": [2]}\n"
    "legend t overlay {\"id\": 11, \"number\": [1], \"tip_direction\": 4}\n"
    "mission KillAllEnemies global\n";

class BlockFieldTest : public ::testing::Test {
 protected:
  /// A level drawn and set up with its views, as a battle starts it.
  void Build(const std::string& rows, bool skipped = false, const std::string& after = "") {
    component.reset();
    model = level::testing::DrawLevel(std::string(kBlockFieldLegend) + "board\n" + rows + "end\n" +
                                      after);
    InitializeController::Initialize(*model, 1, 3);
    model->TemporaryDataContainer().TutorialTemporaryData.IsSkipped = skipped;
    sent = world.Record<core::BlockFieldEvent>();
    component = std::make_unique<BlockFieldComponent>(*model);
  }
  /// Runs one player turn's start and end hooks.
  void PlayTurn() {
    component->StartRun();
    opened.push_back(OpenTiles());
    component->EndRun();
  }
  /// The units free to move right now, as "column,row".
  std::vector<std::string> OpenTiles() const {
    std::vector<std::string> open;
    for (int row = 0; row < model->GHeight(); ++row) {
      for (int column = 0; column < model->GWidth(); ++column) {
        level::Tile* tile = model->GetGeneralTile(row, column);
        if (!tile || !tile->CurrentItem) continue;
        auto cover =
            level::EffectResolverUtil::GetItemOverlay<level::BlockedOverlay>(*tile->CurrentItem);
        if (!cover || !cover->IsCurrentBlocked) {
          open.push_back(std::to_string(column) + "," + std::to_string(row));
        }
      }
    }
    return open;
  }
  bool Blocked() const {
    return model->TemporaryDataContainer().TutorialTemporaryData.IsFieldBlocked;
  }
  std::vector<BlockType> Types() const {
    std::vector<BlockType> types;
    for (const auto& event : *sent) types.push_back(event.EventType);
    return types;
  }

  BattleWorld world;
  testing::BoardViews views;
  std::unique_ptr<level::LevelModel> model;
  std::shared_ptr<std::vector<core::BlockFieldEvent>> sent;
  std::unique_ptr<BlockFieldComponent> component;
  std::vector<std::vector<std::string>> opened;
};

TEST_F(BlockFieldTest, EachTurnOpensTheNextGroupUntilAllHaveOpened) {
  // Bottom row first in the grid: row 0 is "Ra Gb Bd".
  Build("Y G R\nRa Gb Bd\n");
  EXPECT_TRUE(Blocked());
  EXPECT_EQ(component->MaxOverlayNumber(), 2);
  for (int turn = 0; turn < 4; ++turn) PlayTurn();
  EXPECT_EQ(opened[0], (std::vector<std::string>{"0,0"}));
  EXPECT_EQ(opened[1], (std::vector<std::string>{"1,0"}));
  EXPECT_EQ(opened[2], (std::vector<std::string>{"2,0"}));
  // The fourth turn finds every group opened: it says so once and the block is over.
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(opened[3].size(), 6u);
  ASSERT_EQ(sent->size(), 7u);
  for (int turn = 0; turn < 3; ++turn) {
    EXPECT_EQ((*sent)[turn * 2].EventType, BlockType::FieldBlocked);
    EXPECT_TRUE((*sent)[turn * 2].IsBlocked);
    EXPECT_EQ((*sent)[turn * 2 + 1].EventType, BlockType::FieldUnblocked);
  }
  EXPECT_EQ(sent->back().EventType, BlockType::FieldBlocked);
  EXPECT_FALSE(sent->back().IsBlocked);
  PlayTurn();
  EXPECT_EQ(sent->size(), 7u);
}

TEST_F(BlockFieldTest, ARequestInsideTheFirstBlockOpensTwoGroupsInOneTurn) {
  Build("Y G R\nRa Gb Bd\n");
  bool asked = false;
  engine::Owner listener;
  world.Bus.Add<core::BlockFieldEvent>(listener, [&](core::BlockFieldEvent& event) {
    if (event.EventType != BlockType::FieldBlocked || asked) return;
    asked = true;
    core::BlockFieldEvent make;
    make.EventType = BlockType::MakeBlockField;
    world.Bus.SendEvent(make);
  });
  component->StartRun();
  EXPECT_EQ(component->CurrentOverlayNumber(), 2);
  EXPECT_EQ(OpenTiles(), (std::vector<std::string>{"1,0"}));
}

TEST_F(BlockFieldTest, ClearingOrAskingPastTheLastGroupFreesTheBoardForGood) {
  for (BlockType request : {BlockType::ClearBlockField, BlockType::MakeBlockField}) {
    Build("Y G R\nRa Gb Bd\n");
    if (request == BlockType::MakeBlockField) {
      // The last group is open: a request for one more ends the block.
      for (int turn = 0; turn < 2; ++turn) PlayTurn();
      component->StartRun();
      ASSERT_TRUE(Blocked());
    }
    core::BlockFieldEvent event;
    event.EventType = request;
    world.Bus.SendEvent(event);
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(OpenTiles().size(), 6u);
    const std::size_t before = sent->size();
    PlayTurn();
    EXPECT_EQ(sent->size(), before) << "nothing is published once the block is over";
    // A later lesson's request for a group covers nothing: no turn's end would lift it again.
    core::BlockFieldEvent make;
    make.EventType = BlockType::MakeBlockField;
    world.Bus.SendEvent(make);
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(OpenTiles().size(), 6u);
    PlayTurn();
    EXPECT_EQ(opened.back().size(), 6u);
  }
}

TEST_F(BlockFieldTest, APlainOrSkippedLevelIsNeverBlocked) {
  Build("Y G R\nR G B\n");
  PlayTurn();
  EXPECT_FALSE(Blocked());
  EXPECT_TRUE(sent->empty());

  Build("Y G R\nRa Gbt Bd\n", true);
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(OpenTiles().size(), 6u);
  level::Tile* tipped = model->GetGeneralTile(0, 1);
  EXPECT_EQ(level::EffectResolverUtil::GetItemOverlay<level::BlockedAdditionalOverlay>(
                *tipped->CurrentItem),
            nullptr)
      << "a skipped level loses its tips as it is built";
  PlayTurn();
  EXPECT_TRUE(sent->empty());
}

TEST_F(BlockFieldTest, AnOpenedTileGlowsUnlessItsGroupSaysOtherwiseAndTheGlowGoesAtTheTurnsEnd) {
  Build("Y G R\nRa Gb Bc\n");
  PlayTurn();             // group 0
  component->StartRun();  // group 1: one tile with glow, one without
  auto glows = [&](int column) {
    return level::EffectResolverUtil::GetTileZone<level::TutorialHighlightZone>(
               model->GetGeneralTile(0, column)) != nullptr;
  };
  EXPECT_TRUE(glows(1));
  EXPECT_FALSE(glows(2));
  component->EndRun();
  EXPECT_FALSE(glows(1));
}

TEST_F(BlockFieldTest, TheTipsOfTheGroupOpenedLastGoAtTheTurnsEnd) {
  Build("Y G R\nRa Gbt Bd\n");
  auto tip = [&] {
    return level::EffectResolverUtil::GetItemOverlay<level::BlockedAdditionalOverlay>(
        *model->GetGeneralTile(0, 1)->CurrentItem);
  };
  PlayTurn();  // group 0: the tip of group 1 stays
  EXPECT_NE(tip(), nullptr);
  PlayTurn();  // group 1 opened, then lifted with its tip
  EXPECT_EQ(tip(), nullptr);
}

TEST_F(BlockFieldTest, TheWallsOfAnOpenedTileRiseBetweenItsTwoTilesAndSettleAtTheTurnsEnd) {
  Build("Y G R\nRa Gb Bd\n", false, "barricade 0 0 0 1 tier=1\n");
  auto* wall = dynamic_cast<battle_view::BaseView*>(
      model->GetBarricadeView(model->Barricades().front()->BarricadeID()));
  ASSERT_NE(wall, nullptr);
  const auto* picture = dynamic_cast<const engine::Visual*>(wall->FindChild("Renderer"));
  ASSERT_NE(picture, nullptr);
  wall->SetPosition({4, 4, 0});
  component->StartRun();  // group 0: the wall's lower tile opens
  EXPECT_EQ(glm::vec2(wall->WorldPosition()), glm::vec2(0, 0.5f));
  EXPECT_EQ(picture->SortingLayer(), "Tutorial");
  EXPECT_EQ(picture->SortingOrder(), 1);
  component->EndRun();
  EXPECT_NE(picture->SortingLayer(), "Tutorial");
}

}  // namespace
}  // namespace battle
