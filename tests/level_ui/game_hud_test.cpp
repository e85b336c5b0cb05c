// The level's HUD: the score bar's stars, the goal items and the dimming between turns.

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../level/shipped_levels.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/game_state.h"
#include "battle_view/utils/hud_signs.h"
#include "battle_view/utils/viewport_utils.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/files.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/file/level_reader.h"
#include "level/file/level_text.h"
#include "level/model/level_model.h"
#include "level_ui/game_hud_popup.h"
#include "telemetry/ads/placeholder_video_view.h"

namespace level_ui {
namespace {

class GameHudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hud = &app.Scenes().AddLoaded("Popups").Root().AddChild<GameHUDPopup>(popups, bus);
  }
  void Advance(double seconds) { core::testing::Advance(app, seconds); }
  void State(battle::GameState state) {
    battle::GameStateChangedEvent event;
    event.State = state;
    bus.SendEvent(event);
  }

  core::testing::ScreenEnvironment screen;  // no texts or sounds here
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
  core::EventAggregator bus;
  GameHUDPopup* hud = nullptr;
};

TEST_F(GameHudTest, AStarLightsExactlyAtItsScoreAndGoesOutBelowIt) {
  hud->InitScoreHud({.Scores1 = 100, .Scores2 = 250, .Scores3 = 400});
  struct Case {
    int score;
    bool lit[3];
  };
  const Case kCases[] = {
      {0, {false, false, false}}, {249, {true, false, false}}, {250, {true, true, false}},
      {900, {true, true, true}},  {99, {false, false, false}},
  };
  for (const Case& c : kCases) {
    hud->SetScore(c.score);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hud->ScoreHud().IsStarCollected(i), c.lit[i]) << c.score;
  }
  EXPECT_FLOAT_EQ(hud->ScoreHud().Progress(), 99.0f / 400.0f);
}

// Every shipped level's stars stand apart on the bar, in order and on it, and the fill reaches a
// mark exactly when its star lights: level 9's second and third stars were once drawn as one.
TEST_F(GameHudTest, NoTwoStarMarksOfAnyShippedLevelOverlapAndTheFillReachesEachAsItLights) {
  ScoreHudView& bar = hud->ScoreHud();
  const float half = bar.Width() / 2;
  const auto levels = level::ReadShippedLevels();
  ASSERT_GT(levels.size(), 100u);
  int checked = 0;
  for (const auto& shipped : levels) {
    const level::StarsData& stars = shipped.Model->Stars;
    if (stars.Scores3 <= 0) continue;
    ++checked;
    hud->InitScoreHud(stars);
    const int targets[] = {stars.Scores1, stars.Scores2, stars.Scores3};
    for (int i = 0; i < ScoreHudView::kStarCount; ++i) {
      const float x = bar.Mark(i).Position().x;
      EXPECT_GE(x, -half) << shipped.Id << " star " << i;
      EXPECT_LE(x, half) << shipped.Id << " star " << i;
      if (i > 0) {
        EXPECT_GE(x - bar.Mark(i - 1).Position().x, ScoreHudView::kMarkSize)
            << shipped.Id << " stars " << i - 1 << " and " << i;
      }
      hud->SetScore(targets[i]);
      EXPECT_NEAR(bar.Progress() * bar.Width() - half, x, 0.01f) << shipped.Id << " star " << i;
      hud->SetScore(targets[i] - 1);
      EXPECT_LT(bar.Progress() * bar.Width() - half, x) << shipped.Id << " star " << i;
    }
  }
  EXPECT_EQ(checked, static_cast<int>(levels.size()));
}

TEST_F(GameHudTest, ZeroOrANegativeCountMarksAGoalComplete) {
  auto& item = hud->MissionsHolder().AddChild<MissionHudItem>("Goal");
  item.Init("", "5");
  for (const char* open : {"5", " ", "00", "-", "-x"}) {
    item.UpdateCounter(open);
    EXPECT_FALSE(item.IsCompleteShown()) << "'" << open << "'";
  }
  for (const char* met : {"0", "-2", "-37"}) {
    item.UpdateCounter("5");
    item.UpdateCounter(met);
    EXPECT_TRUE(item.IsCompleteShown()) << "'" << met << "'";
  }
}

TEST_F(GameHudTest, TheTopBarDimsWhileItIsNotThePlayersTurn) {
  popups.ShowPopupByType(core::PopupType::GameHUD);
  EXPECT_TRUE(hud->SkipIntroButton().IsActiveSelf()) << "the intro can be skipped";
  State(battle::GameState::BotAction);
  EXPECT_FALSE(hud->SkipIntroButton().IsActiveSelf());
  Advance(1.1);
  EXPECT_NEAR(hud->DimAlpha(), GameHUDPopup::kDimAlpha, 1e-3);
  State(battle::GameState::PVPOpponentAction);  // counts as the player's turn
  Advance(1.1);
  EXPECT_NEAR(hud->DimAlpha(), 0, 1e-3);
  State(battle::GameState::Transition);
  EXPECT_TRUE(hud->SkipIntroButton().IsActiveSelf());

  core::TurnsCountChangedEvent turns;
  turns.Count = 7;
  bus.SendEvent(turns);
  EXPECT_EQ(hud->MovesText().GetText(), "7");
}

/// The first chapter's level of that id, read from its file, its goals made.
std::unique_ptr<level::LevelModel> FirstChapterLevel(int id) {
  const auto text = engine::files::Read("content/levels/chapter_000.txt");
  if (!text) return nullptr;
  const auto compiled = level::LevelTextCompiler::Compile(*text, "chapter_000.txt");
  const auto found = std::find_if(compiled.begin(), compiled.end(),
                                  [id](const auto& level) { return level.LevelId == id; });
  if (found == compiled.end()) return nullptr;
  auto model = level::LevelFileReader::Read(found->Json, "chapter_000.txt");
  model->LevelId = id;
  // Each tile knows its place in the whole grid, as the battle's set-up numbers them.
  for (int row = 0; row < model->GHeight(); ++row) {
    for (int column = 0; column < model->GWidth(); ++column) {
      if (level::Tile* tile = model->GetGeneralTile(row, column))
        tile->IndexInMatrix = {column, row};
    }
  }
  model->InitializeMissions();
  return model;
}

// Level 8 has two stages of nine rows: the sign counts the nine rows below the first and goes
// once the board has moved on to the last; level 1, one stage, never shows it.
TEST_F(GameHudTest, TheStageLinesSignCountsTheRowsBeyondTheStageAndGoesOnTheLast) {
  auto twoStages = FirstChapterLevel(8);
  auto oneStage = FirstChapterLevel(1);
  ASSERT_TRUE(twoStages && oneStage);
  level::LevelModel* shown = twoStages.get();
  popups.ShowPopupByTypeAndArgs(core::PopupType::GameHUD, shown);
  Advance(0.1);
  const battle_view::MultiStageSignView& sign = hud->StageSign();
  EXPECT_TRUE(sign.IsActiveSelf());
  EXPECT_EQ(sign.Counter()->GetText(), "9");

  battle::ChangedCountOfLineEvent lines;
  lines.Lines = 4;
  bus.SendEvent(lines);
  EXPECT_TRUE(sign.IsActiveSelf());
  EXPECT_EQ(sign.Counter()->GetText(), "4");
  lines.Lines = 0;
  bus.SendEvent(lines);
  EXPECT_FALSE(sign.IsActiveSelf()) << "no lines to go on the last stage";
  hud->Hide();
  Advance(0.1);

  shown = oneStage.get();
  popups.ShowPopupByTypeAndArgs(core::PopupType::GameHUD, shown);
  Advance(0.1);
  EXPECT_FALSE(sign.IsActiveSelf());
  hud->Hide();
  Advance(0.1);
}

/// A node's rectangle on the screen of its scene.
engine::Rect RectOnScreen(const engine::Node& node) {
  const engine::Rect local = node.LocalRect();
  const glm::vec2 a = node.LocalToWorld(local.Min);
  const glm::vec2 b = node.LocalToWorld(local.Max());
  return {glm::min(a, b), glm::abs(b - a)};
}

bool Overlaps(const engine::Rect& a, const engine::Rect& b) {
  return a.Min.x < b.Max().x && b.Min.x < a.Max().x && a.Min.y < b.Max().y && b.Min.y < a.Max().y;
}

bool LiesInside(const engine::Rect& outer, const engine::Rect& inner) {
  return outer.Min.x <= inner.Min.x && outer.Min.y <= inner.Min.y &&
         inner.Max().x <= outer.Max().x && inner.Max().y <= outer.Max().y;
}

/// The width of a panel's drawn frame, in reference pixels.
constexpr float kFrame = 24;

// The first chapter's level 1 has one goal, its boss level 11 two: the boss and his guards.
TEST_F(GameHudTest, TheGoalsStayInTheTopBarClearOfTheMovesAndTheScoreBarWithItsStars) {
  const auto text = engine::files::Read("content/levels/chapter_000.txt");
  ASSERT_TRUE(text);
  const auto compiled = level::LevelTextCompiler::Compile(*text, "chapter_000.txt");
  for (const auto& [id, goals] : {std::pair{1, 1}, std::pair{11, 2}}) {
    const auto found = std::find_if(compiled.begin(), compiled.end(),
                                    [id](const auto& level) { return level.LevelId == id; });
    ASSERT_NE(found, compiled.end()) << id;
    auto model = level::LevelFileReader::Read(found->Json, "chapter_000.txt");
    model->LevelId = id;
    model->InitializeMissions();
    level::LevelModel* shown = model.get();
    popups.ShowPopupByTypeAndArgs(core::PopupType::GameHUD, shown);
    Advance(0.1);

    const engine::Node& panel = *hud->FindChild("Panel");
    // Inside the top bar's frame.
    engine::Rect bar = RectOnScreen(*panel.Find("TopBar"));
    bar.Min += glm::vec2(kFrame);
    bar.Size -= glm::vec2(2 * kFrame);
    std::vector<engine::Rect> kept = {RectOnScreen(*panel.Find("Moves")),
                                      RectOnScreen(*panel.Find("Score/Slider"))};
    for (int i = 0; i < 3; ++i) {
      kept.push_back(RectOnScreen(*panel.Find("Score/Star" + std::to_string(i))));
    }
    ASSERT_EQ(static_cast<int>(hud->MissionsHolder().Children().size()), goals) << id;
    for (int i = 0; i < goals; ++i) {
      const engine::Node* back =
          hud->MissionsHolder().Find("Mission" + std::to_string(i) + "/Back");
      ASSERT_NE(back, nullptr);
      const engine::Rect goal = RectOnScreen(*back);
      EXPECT_TRUE(LiesInside(bar, goal)) << "level " << id << ", goal " << i;
      for (const engine::Rect& other : kept) {
        EXPECT_FALSE(Overlaps(goal, other)) << "level " << id << ", goal " << i << " covers ("
                                            << other.Min.x << ", " << other.Min.y << ")";
      }
      kept.push_back(goal);
    }
    hud->Hide();
    Advance(0.1);
  }
}

// What the board flies to the HUD lands on it: a broken potion's "+n" on the moves counter, the
// colour bomb's charge on the bomb.
TEST_F(GameHudTest, TheBoardsFlightsToTheMovesAndTheColourBombLandOnThem) {
  Advance(0.1);
  const engine::Node& panel = *hud->FindChild("Panel");
  const auto onHud = [this](glm::vec3 world) {
    const glm::vec3 viewport = engine::Camera::Fallback().WorldToViewport(world);
    const glm::vec2 screen{viewport.x * engine::kReferenceSize.x,
                           (1 - viewport.y) * engine::kReferenceSize.y};
    return screen - engine::kReferenceSize * 0.5f + glm::vec2(hud->WorldPosition());
  };
  ASSERT_EQ(engine::Camera::Main(), nullptr);  // the points are taken on the stand-in camera
  // Within a quarter of the moves card's width of the middle of what it aims at.
  constexpr float kNear = 48;
  for (const auto& [name, target] :
       {std::pair{"Moves", battle_view::ViewportUtils::GetMovesCounterWorldPosition()},
        std::pair{"ColorBomb", battle_view::ViewportUtils::GetColorBombWorldPosition()}}) {
    const glm::vec2 middle = RectOnScreen(*panel.Find(name)).Center();
    const glm::vec2 lands = onHud(target);
    EXPECT_LT(glm::distance(middle, lands), kNear)
        << name << " stands at (" << middle.x << ", " << middle.y << "); the flight lands at ("
        << lands.x << ", " << lands.y << ")";
  }
}

// The desktop's stand-in video plays over a level (for more moves, say): its screen, ribbon and
// close button stand below the HUD's avatar and counters, which it would otherwise cut through.
TEST_F(GameHudTest, TheStandInVideoStandsBelowTheHudsAvatarRow) {
  auto& video = app.Scenes().Find("Popups")->Root().AddChild<telemetry::PlaceholderVideoView>();
  video.Present("OutMoves", 5);
  Advance(0.1);
  const float rowBottom = RectOnScreen(*hud->Find("Panel/Avatar")).Max().y;
  for (const char* part : {"AdScreen", "AdScreen/AdRibbon", "AdScreen/AdClose"}) {
    const engine::Node* node = video.Find(part);
    ASSERT_NE(node, nullptr) << part;
    EXPECT_GE(RectOnScreen(*node).Min.y, rowBottom) << part;
  }
  video.Dismiss();
}

}  // namespace
}  // namespace level_ui
