// The cheat popup: the level chooser's numbering and limits, the switches it keeps in the
// preferences, the frame-rate display that one of them shows, the currencies it adds, and Apply's
// jump of the progress.
#include "devtools/cheat_popup.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>
#include <vector>

#include "core/event_aggregator.h"
#include "core/events/stage_events.h"
#include "core/features/feature_segments.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "devtools/dev_composition.h"
#include "devtools/dev_widgets.h"
#include "devtools/frame_rate_overlay.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/draw_order.h"
#include "engine/fps_display.h"
#include "engine/localization.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "level/economy/economy_source.h"
#include "level/economy/level_economy.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "wallet/currencies_controller.h"

namespace devtools {
namespace {

using level::RewardDataEntityTypes;

class NoSegments : public core::IFeatureSegments {
 public:
  bool IsFeatureActive(std::string_view) const override { return false; }
};

class FakeCurrencies : public wallet::ICurrenciesDataSource {
 public:
  float GetCurrency(RewardDataEntityTypes type) const override {
    const auto found = amounts.find(type);
    return found == amounts.end() ? 0 : found->second;
  }
  engine::Task<> SetCurrency(RewardDataEntityTypes type, float amount) override {
    amounts[type] = amount;
    return engine::CompletedTask();
  }
  engine::Task<> RefreshCurrencies() override { return engine::CompletedTask(); }
  std::map<RewardDataEntityTypes, float> amounts;
};

/// No level has content unless a test gives it rows: the completion of a level without one is
/// refused, as for levels past the installed chapters.
class LevelRows : public level::IEconomySource {
 public:
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    return name == level::LevelEconomy::kTypeName ? levels : nullptr;
  }
  void Add(std::initializer_list<int> ids) {
    if (!levels) levels = std::make_shared<level::LevelEconomy>();
    for (const int id : ids) {
      auto row = std::make_shared<level::LevelData>();
      row->_chapterId = id / 1000;
      row->_levelId = id;
      row->_orderNumber = id % 1000;
      row->_coinsToStars = {10, 20, 40};
      levels->_data.push_back(row);
    }
  }
  std::shared_ptr<level::LevelEconomy> levels;
};

class CheatPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spdlog::set_level(spdlog::level::off);
    texts.Set("cheat_chapter", "CHAPTER: {0}");
    user.Load();
    popup = &app.Scenes().AddLoaded("Popups").Root().AddChild<CheatPopup>(
        popups, CheatPopupServices{.Bus = bus,
                                   .User = user,
                                   .Progress = progress,
                                   .Wallet = wallet,
                                   .Features = features});
    app.Step();
  }
  void TearDown() override { spdlog::set_level(spdlog::level::info); }
  void Show() {
    popups.ShowPopupByType(core::PopupType::Cheat);
    app.Step();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app.Step();
  }

  player_data::testing::SaveFolder folder;
  engine::Preferences preferences{folder.path / "preferences.json"};
  engine::Localization texts;
  core::PopupManager popups;
  core::EventAggregator bus;
  NoSegments segments;
  core::FeatureUtils features{segments};
  FakeCurrencies local;
  FakeCurrencies server;
  wallet::CurrenciesController wallet{segments, local, server};
  LevelRows economy;
  player_data::UserModel user;
  player_data::LevelsProgressController progress{user, economy, nullptr, nullptr};
  engine::App app{{.Windowless = true}};
  CheatPopup* popup = nullptr;
};

TEST(CheatPopupNumbering, SequentialNumbersBecomeChaptersAndLevelIds) {
  struct Case {
    int number;
    int chapter;
    int levelId;
  };
  const Case kCases[] = {
      {0, 0, 0},     {1, 0, 1},     {10, 0, 10},   {11, 1, 1001},
      {35, 1, 1025}, {36, 2, 2001}, {65, 2, 2030}, {700, 15, 15050},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(CheatPopup::ChapterIndexOf(c.number), c.chapter) << c.number;
    EXPECT_EQ(CheatPopup::ConvertedLevelId(c.number), c.levelId) << c.number;
  }
}

TEST_F(CheatPopupTest, TheChooserStartsAtTheFrontierCountedInSequentialNumbers) {
  // The frontier is a level id: level 2 of chapter 1 is the twelfth level.
  user.SetLastPassedLevel(1002);
  Show();
  EXPECT_EQ(popup->CurrentLevel(), 12);
  EXPECT_EQ(popup->LevelLabel().PlainText(), "1002");
  EXPECT_EQ(popup->ChapterLabel().PlainText(), "CHAPTER: 1");
  EXPECT_EQ(popup->LevelInput().Input().Text(), "12");
}

TEST_F(CheatPopupTest, TheChooserStaysWithinItsRange) {
  Show();
  popup->OnSliderChanged(0);
  popup->OnPrevious();
  EXPECT_EQ(popup->CurrentLevel(), 0);
  EXPECT_EQ(popup->LevelLabel().PlainText(), "000");
  popup->OnSliderChanged(700);
  popup->OnNext();
  EXPECT_EQ(popup->CurrentLevel(), 700);

  popup->OnLevelTyped("11");
  EXPECT_EQ(popup->CurrentLevel(), 11);
  EXPECT_EQ(popup->ChapterLabel().PlainText(), "CHAPTER: 1");
  popup->OnLevelTyped("eleven");
  EXPECT_EQ(popup->CurrentLevel(), 11);
  // A typed number past the top is held at the top.
  popup->OnLevelTyped("9999");
  EXPECT_EQ(popup->CurrentLevel(), 700);
  popup->OnLevelTyped("-4");
  EXPECT_EQ(popup->CurrentLevel(), 0);
}

TEST_F(CheatPopupTest, TheSwitchesKeepTheirStateInThePreferences) {
  preferences.SetInt("DisableSlots", 1);
  Show();
  EXPECT_TRUE(popup->PreferenceToggle("DisableSlots").IsOn());
  EXPECT_FALSE(popup->PreferenceToggle("DisableInApps").IsOn());
  popup->PreferenceToggle("DisableInApps").SetIsOn(true);
  popup->PreferenceToggle("DisableSlots").SetIsOn(false);
  EXPECT_EQ(preferences.GetInt("DisableInApps"), 1);
  EXPECT_EQ(preferences.GetInt("DisableSlots"), 0);
}

/// Which cameras draw the node, by their names, back to front.
std::vector<std::string> CamerasDrawing(const engine::SceneManager& scenes,
                                        const engine::Node& node) {
  std::vector<std::string> names;
  for (const engine::CameraView& view : engine::CollectViews(scenes)) {
    for (const engine::ShownNode& shown : view.Nodes) {
      if (shown.Target == &node) names.push_back(view.View->Name());
    }
  }
  return names;
}

// The switch shows the frame rate along the top of the screen, drawn last by a camera of its own
// over the popups' camera and the one above it; it is off until switched on, and a relaunch's
// display starts as the switch was left.
TEST_F(CheatPopupTest, TheFrameRateSwitchShowsTheDisplayOverEveryOtherCamera) {
  engine::Node& scene = *popup->Parent();
  auto& screen = scene.AddChild<engine::Camera>("PopupsCamera");
  screen.MakeScreenCamera();
  screen.SetCullingMask(~(1u << FrameRateOverlay::kLayer));
  // As the level's: effects moved to its own layer fly over the HUD.
  auto& overHud = scene.AddChild<engine::Camera>("OverUICamera");
  overHud.SetDepth(1);
  overHud.SetCullingMask(1u << 5);
  AddFrameRateOverlay(scene);
  auto& overlay = *scene.FindOfType<FrameRateOverlay>();
  app.Step();
  EXPECT_FALSE(overlay.IsShown());

  Show();
  popup->PreferenceToggle("ShowFrameRate").SetIsOn(true);
  EXPECT_EQ(preferences.GetInt("ShowFrameRate"), 1);
  // Whole frames: the display measures at each frame's end.
  for (int i = 0; i < 3; ++i) app.RunFrame();
  ASSERT_TRUE(overlay.IsShown());
  const auto* label = overlay.Display().FindOfType<engine::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(CamerasDrawing(app.Scenes(), *label), std::vector<std::string>{"FrameRateCamera"});
  EXPECT_EQ(engine::Camera::Enabled().back()->Name(), "FrameRateCamera");
  // A strip as wide as the screen and 2 % of its height, white, its text measured each frame.
  EXPECT_EQ(label->LocalRect().Size, glm::vec2(engine::kReferenceWidth, 38));
  EXPECT_EQ(label->FontSize(), 38);
  EXPECT_EQ(label->GetColor(), engine::Color::White());
  const std::string shown = label->PlainText();
  EXPECT_NE(shown, "0000.0 ms (000 fps)");
  EXPECT_EQ(shown.size(), 19u);
  EXPECT_EQ(shown.substr(4, 1) + shown.substr(6, 5) + shown.substr(14), ". ms ( fps)") << shown;

  popup->PreferenceToggle("ShowFrameRate").SetIsOn(false);
  Frames(1);
  EXPECT_FALSE(overlay.IsShown());
  EXPECT_TRUE(CamerasDrawing(app.Scenes(), *label).empty());

  preferences.SetInt("ShowFrameRate", 1);
  auto& relaunched = app.Scenes().AddLoaded("Relaunched").Root();
  AddFrameRateOverlay(relaunched);
  EXPECT_TRUE(relaunched.FindOfType<FrameRateOverlay>()->IsShown());
}

TEST_F(CheatPopupTest, GoldAndStarsAreAddedToTheBalances) {
  local.amounts[RewardDataEntityTypes::Coin] = 150;
  local.amounts[RewardDataEntityTypes::Star] = 7.5f;
  Show();
  popup->AddGold();
  popup->AddStars();
  Frames(3);
  EXPECT_EQ(local.amounts[RewardDataEntityTypes::Coin], 20150);
  EXPECT_EQ(local.amounts[RewardDataEntityTypes::Star], 107);
}

TEST_F(CheatPopupTest, ApplyUnlocksTheChosenLevelSkipsLevelsWithoutContentAndReloadsTheMap) {
  int reloads = 0;
  engine::Owner listening;
  bus.Add<core::ReloadMapEvent>(listening, std::function<void(core::ReloadMapEvent&)>(
                                               [&reloads](core::ReloadMapEvent&) { ++reloads; }));
  Show();
  popup->OnLevelTyped("12");
  engine::Task<> applying = popup->Apply();
  Frames(5);
  EXPECT_TRUE(applying.IsDone());
  EXPECT_EQ(progress.LastPassedLevel(), 1002);
  EXPECT_FALSE(popup->IsShowed());
  EXPECT_EQ(reloads, 1);
}

// The first level is number 0 of the chooser (id 0): a jump completes it with the others.
TEST_F(CheatPopupTest, ApplyCompletesTheLevelsBelowTheChosenOneFromTheFirst) {
  economy.Add({0, 1, 2, 3});
  Show();
  popup->OnLevelTyped("3");
  engine::Task<> applying = popup->Apply();
  Frames(5);
  ASSERT_TRUE(applying.IsDone());
  for (const int id : {0, 1, 2}) EXPECT_EQ(progress.GetScore(id), 5) << "level " << id;
  EXPECT_EQ(progress.GetScore(3), 0);
  EXPECT_EQ(progress.LastPassedLevel(), 3);
}

// The tall panel's title ribbon rises above its top edge: both it and the panel's foot stay on a
// reference screen around the popup's centre.
TEST_F(CheatPopupTest, TheTallPanelAndItsRibbonStayOnTheScreen) {
  const engine::Node& panel = *popup->FindChild("Panel");
  const engine::Node& ribbon = *panel.FindChild("Title");
  const float half = engine::kReferenceSize.y / 2;
  EXPECT_GE(panel.Position().y + ribbon.Position().y + ribbon.LocalRect().Min.y, -half);
  EXPECT_LE(panel.Position().y + panel.LocalRect().Max().y, half);
}

// Every control of the panel, the level arrows at its sides included, keeps clear of its frame;
// only the title ribbon and the close button sit on the edge.
TEST_F(CheatPopupTest, TheControlsKeepClearOfThePanelsFrame) {
  const engine::Node& panel = *popup->FindChild("Panel");
  // The drawn frame and a gap inside it, in reference pixels.
  constexpr float kClearance = 36;
  const engine::Rect bounds = panel.LocalRect();
  const glm::vec2 min = bounds.Min + glm::vec2(kClearance);
  const glm::vec2 max = bounds.Max() - glm::vec2(kClearance);
  std::vector<const engine::Node*> controls;
  for (const engine::Node* child : panel.Children()) {
    if (child->Name() == "Title" || child->Name() == "Close") continue;
    if (child->Name() == "Actions") {
      for (const engine::Node* action : child->Children()) controls.push_back(action);
    } else {
      controls.push_back(child);
    }
  }
  ASSERT_GT(controls.size(), 10u);
  for (const engine::Node* control : controls) {
    // In the panel's own coordinates; the action grid stands at the panel's centre.
    const engine::Rect rect = control->LocalRect();
    glm::vec2 at = glm::vec2(control->Position());
    if (control->Parent() != &panel) at += glm::vec2(control->Parent()->Position());
    const glm::vec2 low = at + rect.Min;
    const glm::vec2 high = at + rect.Max();
    EXPECT_TRUE(low.x >= min.x && low.y >= min.y && high.x <= max.x && high.y <= max.y)
        << control->Name() << " spans (" << low.x << ", " << low.y << ") to (" << high.x << ", "
        << high.y << ")";
  }
  for (const char* side : {"Previous", "Next"}) {
    EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [side](const engine::Node* c) {
      return c->Name() == side;
    })) << side;
  }
}

TEST_F(CheatPopupTest, FeaturesThisGameLacksHaveGreyedButtons) {
  Show();
  // No account facade, no ads, no piggy bank, no wheel panel and no PVP lessons in this fixture.
  EXPECT_FALSE(popup->ActionButton("SkipPvpFtue").IsEnabled());
  EXPECT_FALSE(popup->ActionButton("ContributePiggy").IsEnabled());
  EXPECT_FALSE(popup->ActionButton("WheelCheats").IsEnabled());
  EXPECT_FALSE(popup->ActionButton("DeleteAccount").IsEnabled());
  EXPECT_FALSE(popup->ActionButton("TestAds").IsEnabled());
  EXPECT_TRUE(popup->ActionButton("Apply").IsEnabled());
}

TEST_F(CheatPopupTest, SkippingThePvpLessonsEndsTheirSequenceAndClosesTheMenu) {
  user.SetCurrentPVPFtueStep(player_data::PVPFtueStep::PVPMatchA);
  pvp::PVPFtueManager lessons{user, bus, popups};
  auto& withLessons = app.Scenes().Find("Popups")->Root().AddChild<CheatPopup>(
      popups, CheatPopupServices{.Bus = bus,
                                 .User = user,
                                 .Progress = progress,
                                 .Wallet = wallet,
                                 .Features = features,
                                 .PvpFtue = &lessons});
  app.Step();
  withLessons.Show();
  app.Step();
  ASSERT_TRUE(withLessons.ActionButton("SkipPvpFtue").IsEnabled());
  withLessons.ActionButton("SkipPvpFtue").Click();
  EXPECT_FALSE(withLessons.IsShowed());
  EXPECT_EQ(lessons.CurrentStep(), player_data::PVPFtueStep::Complete);
  EXPECT_EQ(user.GetCurrentPVPFtueStep(), player_data::PVPFtueStep::Complete);
  EXPECT_TRUE(user.IsFirstPVPMatchComplete());
}

}  // namespace
}  // namespace devtools
