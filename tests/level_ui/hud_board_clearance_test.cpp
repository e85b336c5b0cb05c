// The level HUD leaves the board free: no button that can show while the player swaps lies over a
// cell of any shipped level's board, on any screen the board camera is framed for. A button over
// a cell takes the touch, so the unit under it could never be swapped.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../level/shipped_levels.h"
#include "../player_data/save_fixture.h"
#include "battle/components/camera_components.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/ui/button.h"
#include "level/economy/economy_source.h"
#include "level/model/level_model.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/slots/game_hud_slots_popup.h"
#include "level_ui/slots/slots_controller.h"
#include "player_data/save/user_model.h"
#include "screen_fixture.h"

namespace level_ui {
namespace {

/// Shown only while the board takes no swipe: the intro's and the stage change's flight, the thief
/// phase after the last move, and the layers that swallow touches while the board is busy.
const std::set<std::string> kOffTurnButtons = {"SkipIntro", "SkipThief", "BottomInputBlocker",
                                               "AutoplayInputBlocker"};

class NoEconomy : public level::IEconomySource {
 public:
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view) override {
    return nullptr;
  }
};

struct ScreenRect {
  glm::vec2 Min;
  glm::vec2 Max;

  bool Overlaps(const ScreenRect& other) const {
    return Min.x < other.Max.x && other.Min.x < Max.x && Min.y < other.Max.y && other.Min.y < Max.y;
  }
};

struct HudButton {
  std::string Path;
  ScreenRect Rect;
  // On the screen being looked at: the first cell found under it, and of how many levels.
  std::string FirstCovered;
  int LastLevel = -1;
  int LevelsCovered = 0;
};

ScreenRect RectOf(const engine::Node& node, const engine::Node& hud) {
  // Popups are laid out about the reference screen's middle.
  const glm::vec2 centre =
      glm::vec2(node.WorldPosition() - hud.WorldPosition()) + engine::kReferenceSize * 0.5f;
  const engine::Rect local = node.LocalRect();
  const glm::vec2 scale = node.WorldScale();
  const glm::vec2 min = centre + local.Min * scale;
  return {min, min + local.Size * scale};
}

const engine::Node& Find(const engine::Node& hud, const std::string& path) {
  const engine::Node* node = hud.Find(path);
  EXPECT_TRUE(node) << path;
  return node ? *node : hud;
}

void CollectButtons(const engine::Node& node, const engine::Node& hud, std::string path,
                    std::vector<HudButton>& out) {
  for (engine::Node* child : node.Children()) {
    if (kOffTurnButtons.contains(child->Name())) continue;
    const std::string at = path + "/" + child->Name();
    if (dynamic_cast<engine::Button*>(child)) out.push_back({at, RectOf(*child, hud)});
    CollectButtons(*child, hud, at, out);
  }
}

class HudBoardClearanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hud = &app.Scenes().AddLoaded("Popups").Root().AddChild<GameHUDSlotsPopup>(
        popups, bus, &boosters, &user, &slots, nullptr, [] { return 30; });
    testing::Frames(app, 2);
  }
  player_data::testing::SaveFolder folder;
  testing::ScreenEnvironment screen;
  core::PopupManager popups;
  core::EventAggregator bus;
  NoEconomy economy;
  player_data::UserModel user;
  BoostersController boosters{popups, bus, nullptr, user, nullptr, &economy};
  SlotsController slots{popups, bus, user, economy, &boosters, nullptr, nullptr, nullptr};
  engine::App app{{.Windowless = true}};
  GameHUDSlotsPopup* hud = nullptr;
};

TEST_F(HudBoardClearanceTest, NoButtonLiesOverACellOfAnyShippedBoard) {
  std::vector<HudButton> buttons;
  CollectButtons(*hud, *hud, hud->Name(), buttons);
  // The lines-to-go sign takes no touch, but a unit under it could not be seen.
  buttons.push_back(
      {"Panel/MultiStageSign/Plate", RectOf(Find(*hud, "Panel/MultiStageSign/Plate"), *hud)});
  // The ones that once lay over a tall board's bottom corners are among those looked at.
  for (const char* name : {"Piggy", "Hint", "Settings", "Autoplay", "SlotsOpen", "HudBooster0"}) {
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [name](const HudButton& b) {
      return b.Path.ends_with(name);
    })) << name;
  }

  const auto levels = level::ReadShippedLevels();
  ASSERT_GT(levels.size(), 700u);
  const glm::ivec2 kScreens[] = {{1080, 1920}, {540, 960}, {1080, 2340}};
  int windows = 0;
  for (const glm::ivec2 size : kScreens) {
    for (HudButton& button : buttons) {
      button.FirstCovered.clear();
      button.LastLevel = -1;
      button.LevelsCovered = 0;
    }
    engine::Camera camera;
    camera.SetOrthographicSize(battle::CameraFlight::OrthographicSizeFor(size.x, size.y));
    for (const auto& shipped : levels) {
      level::LevelModel& level = *shipped.Model;
      do {
        ++windows;
        camera.SetPosition(level.GetCameraDestination());
        const level::Stage& stage = level.Stages().at(level.CurrentStageIndex());
        for (int y = stage.Start.Y; y < stage.End.Y; ++y) {
          for (int x = stage.Start.X; x < stage.End.X; ++x) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            // World y points up, the screen's down.
            const ScreenRect cell{camera.WorldToScreen({fx - 0.5f, fy + 0.5f}),
                                  camera.WorldToScreen({fx + 0.5f, fy - 0.5f})};
            for (HudButton& button : buttons) {
              if (button.LastLevel == level.LevelId || !button.Rect.Overlaps(cell)) continue;
              button.LastLevel = level.LevelId;
              if (button.LevelsCovered++ == 0) {
                button.FirstCovered = "cell (" + std::to_string(x) + ", " + std::to_string(y) +
                                      ") of level " + std::to_string(level.LevelId);
              }
            }
          }
        }
      } while (level.TryGetNextLevel());
    }
    for (const HudButton& button : buttons) {
      EXPECT_EQ(button.LevelsCovered, 0)
          << button.Path << " lies over " << button.FirstCovered << " and boards of "
          << button.LevelsCovered << " levels in all on a " << size.x << "x" << size.y << " screen";
    }
  }
  EXPECT_GT(windows, 3 * 700);
}

// The lines-to-go sign stands under the energy pill, on a stage level's first turns too: it once
// touched the pill's "+" from below.
TEST_F(HudBoardClearanceTest, TheLinesToGoSignStandsClearOfTheCoinAndEnergyPills) {
  const ScreenRect sign = RectOf(Find(*hud, "Panel/MultiStageSign/Plate"), *hud);
  for (const char* pill : {"Panel/SlotsPanel/Coins", "Panel/SlotsPanel/Coins/ShopButton",
                           "Panel/SlotsPanel/Energy", "Panel/SlotsPanel/Energy/EnergyShopButton"}) {
    ScreenRect clear = RectOf(Find(*hud, pill), *hud);
    // A hair's breadth apart still reads as touching.
    clear.Max.y += 10;
    EXPECT_FALSE(sign.Overlaps(clear))
        << pill << " bottom " << clear.Max.y - 10 << ", sign top " << sign.Min.y;
  }
}

}  // namespace
}  // namespace level_ui
