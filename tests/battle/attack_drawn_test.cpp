// A match attack played on the real board views, drawn with the built content: the units strike,
// the guardians show their hits and health bars, the killed one goes back to the pool.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <glm/geometric.hpp>

#include "battle/attacks/match_attack_component.h"
#include "battle_view/built_content.h"
#include "battle_view/skeletal_unit_view.h"
#include "battle_view/view_catalog.h"
#include "battle_view/view_pool.h"
#include "core/pause.h"
#include "drawn_battle.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/visual.h"
#include "level/elements/enemy.h"
#include "level/random/battle_random.h"

namespace battle {
namespace {

TEST(DrawnAttack, UnitsStrikeTheGuardiansWhoseBarsShowWhatIsLeft) {
  const battle_view::testing::BuiltContent built;
  ASSERT_TRUE(built.Found()) << "the content is built with the tree";
  level::testing::BoardWorld world;
  world.Economy.Global->_fightingData._defaultHealth = {30, 30, 30, 30, 30};
  core::Pause::SetAggregator(&world.Bus);
  {
    engine::App app{{.Windowless = true}};
    engine::Node& root = app.Scenes().AddLoaded("Board").Root();
    auto& camera = root.AddChild<engine::Camera>("MainCamera");
    camera.SetYUp(true);
    camera.SetOrthographicSize(5);
    camera.SetClearColor(engine::Color::FromHex(0x7FB6D9));
    camera.SetPosition(glm::vec2(2, 1.5f));
    engine::Node& board = root.AddChild("Field");
    battle_view::ViewPool pool(board);
    battle_view::RegisterBoardViews(pool);

    auto model = testing::ReadyBoard(" R R R . .\n . . . . .\n g . . . g\n");
    for (int row = 0; row < model->GHeight(); ++row) {
      for (int column = 0; column < model->GWidth(); ++column) {
        const auto& item = model->GetGeneralTile(row, column)->CurrentItem;
        if (!item) continue;
        battle_view::BaseView* view = pool.GetOrCreateItemView(
            battle_view::TemplatePath(item->PrefabPrefix(), item->PrefabID()));
        ASSERT_NE(view, nullptr) << item->PrefabID();
        view->SetMapIndex({column, row});
        view->SetPosition({float(column), float(row), 0});
        view->Initialize(item->GetDataForView());
        view->SetRenderState(true);
        // In the current stage: the rig wakes for its clips.
        if (auto* moving = dynamic_cast<battle_view::IMoveable*>(view)) moving->SetVisible(true);
        model->SetElementView(item->ElementID(), view);
      }
    }
    auto guardian = model->GetGeneralTile(0, 0)->CurrentItem;
    level::MatchForm form;
    for (int column = 0; column < 3; ++column)
      form.AllTiles.push_back(model->GetGeneralTile(2, column));
    form.Centre = form.AllTiles.front();
    form.Color = level::ColorType::Color1;
    form.Damage = 8;
    model->TemporaryDataContainer().MatchForms.push_back(form);
    level::GameplayCriticalRandom().Initialize(3);
    std::vector<battle_view::StandartElementSkeletalView*> knights;
    std::vector<glm::vec2> homes;
    for (level::Tile* tile : form.AllTiles) {
      knights.push_back(
          model->GetView<battle_view::StandartElementSkeletalView>(tile->CurrentItem->ElementID()));
      ASSERT_NE(knights.back(), nullptr);
      homes.push_back(knights.back()->BodyBoneCentered());
    }
    const auto nearestGuardian = [](glm::vec2 at) {
      return std::min(glm::distance(at, glm::vec2(0, 0)), glm::distance(at, glm::vec2(4, 0)));
    };
    MatchAttackComponent attack(*model);
    auto run = attack.Run();
    // While the knights strike, then once the hits are shown and the bars are up.
    int frame = 0;
    for (const int frames : {8, 12, 18}) {
      for (int i = 0; i < frames; ++i) app.RunFrame();
      frame += frames;
      if (frame == 20) {
        // A third of a second in, every knight stands against its guardian, far from home.
        for (size_t k = 0; k < knights.size(); ++k) {
          const glm::vec2 body = knights[k]->BodyBoneCentered();
          EXPECT_LT(nearestGuardian(body), 0.8f) << "knight " << k;
          EXPECT_GT(glm::distance(body, homes[k]), 1.2f) << "knight " << k;
        }
      }
      if (frame == 38) {
        // The first one's clip is over: it is back on its cell.
        EXPECT_LT(glm::distance(knights[0]->BodyBoneCentered(), homes[0]), 0.15f);
      }
      const std::filesystem::path shot =
          std::filesystem::path(::testing::TempDir()) /
          ("attack_" + std::to_string(::getpid()) + "_" + std::to_string(frame) + ".png");
      ASSERT_TRUE(app.SaveScreenshot(shot.string()));
    }
    EXPECT_TRUE(built.Sprites.Missing().empty()) << built.Sprites.Missing().front();
    for (int i = 0; i < 60 && !run.IsDone(); ++i) app.RunFrame();
    EXPECT_TRUE(run.IsDone());
    EXPECT_LT(dynamic_cast<level::ITargetable&>(*guardian).CurrentHealth(), 30);
    EXPECT_EQ(pool.CountFree("StandardElement1"), 3u);
  }
  core::Pause::SetAggregator(nullptr);
}

}  // namespace
}  // namespace battle
