/*
 * Sends combo events over a bus and checks how the banner answers. The first test steps simulated
 * time on the fixture board and reads the banner's state. The second builds its own bus, services,
 * app and pool, so that a banner over real units can be rendered to a picture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "battle_view/built_content.h"
#include "battle_view/combo_banner.h"
#include "battle_view/skeletal_unit_view.h"
#include "battle_view/view_catalog.h"
#include "battle_view/view_pool.h"
#include "board_fixture.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/visual.h"

namespace battle_view {
namespace {

CombosEvent Combo(std::initializer_list<level::ColorType> colors) {
  ComboPopupArgs banner;
  for (const level::ColorType color : colors) banner.ColorData[color] = {};
  // The banner data is moved into the event, so a caller that needs the same combo twice keeps the
  // event itself and sends it again.
  return CombosEvent(colors, std::move(banner));
}

class ComboBannerTest : public BoardFixture {};

TEST_F(ComboBannerTest, ACombosEventShowsItsColoursForAMomentAndAnotherWaitsItsTurn) {
  ComboBannerListener listener(bus, board, {3, 8});
  ComboBanner& banner = *listener.Banner();
  EXPECT_FALSE(banner.IsActiveSelf());
  CombosEvent first = Combo({level::ColorType::Color1, level::ColorType::Color4});
  bus.SendEvent(first);
  EXPECT_TRUE(banner.IsShowing());
  EXPECT_EQ(banner.ShownColors(), 2);
  CombosEvent second = Combo({level::ColorType::Color2});
  bus.SendEvent(second);  // dropped: the banner still shows the first
  EXPECT_EQ(banner.ShownColors(), 2);
  // The wait outlasts the showing. The same second event that was dropped above is then accepted,
  // and the count goes from 2 to 1.
  Seconds(0.8);
  EXPECT_FALSE(banner.IsShowing());
  EXPECT_FALSE(banner.IsActiveSelf());
  bus.SendEvent(second);
  EXPECT_EQ(banner.ShownColors(), 1);
}

// The banner over a row of units, one of them mid-attack, drawn with the built content.
TEST(DrawnComboBanner, TheBannerShowsThePortraitsOverTheBoard) {
  // Declared first and so destroyed last: the sprite library it makes current outlives the app and
  // the views.
  const battle_view::testing::BuiltContent built;
  ASSERT_TRUE(built.Found()) << "the content is built with the tree";
  core::EventAggregator bus;
  level::BoardServicesScope services{level::BoardServices{.Bus = &bus}};
  engine::App app{{.Windowless = true}};
  engine::Node& root = app.Scenes().AddLoaded("Board").Root();
  auto& camera = root.AddChild<engine::Camera>("MainCamera");
  camera.SetYUp(true);
  camera.SetOrthographicSize(4);
  camera.SetClearColor(engine::Color::FromHex(0x7FB6D9));
  camera.SetPosition(glm::vec2(3, 2));
  engine::Node& board = root.AddChild("Field");
  ViewPool pool(board);
  RegisterBoardViews(pool);
  for (int x = 0; x < 7; ++x) {
    // Colours run from 1 to 6 and wrap, so the unit at x = 6 is colour 1 again.
    const int color = x % 6 + 1;
    auto* unit = pool.GetOrCreate<StandartElementSkeletalView>(
        TemplatePath("Elements", "StandardElement" + std::to_string(color)));
    ASSERT_NE(unit, nullptr);
    unit->Initialize(static_cast<level::ColorType>(color));
    unit->SetVisible(true);
    unit->SetPosition({float(x), 1, 0});
    unit->SetLayerAndOrder("Elements", 0);
    if (x == 3) unit->StartAttack({3, 3}, 0.35f, 1);
  }
  ComboBannerListener listener(bus, board, {3, 4});
  CombosEvent combo =
      Combo({level::ColorType::Color1, level::ColorType::Color3, level::ColorType::Color5});
  bus.SendEvent(combo);
  for (int i = 0; i < 15; ++i) app.RunFrame();
  // The process id keeps runs that share a temporary folder from overwriting each other's picture.
  const std::filesystem::path shot = std::filesystem::path(::testing::TempDir()) /
                                     ("combo_banner_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(app.SaveScreenshot(shot.string()));
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
  // The streamed `front()` is evaluated only when the check fails, which is when the list has an
  // entry.
  EXPECT_TRUE(built.Sprites.Missing().empty()) << built.Sprites.Missing().front();
}

}  // namespace
}  // namespace battle_view
