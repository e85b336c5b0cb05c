// The quests screen, windowless: rows by status, and one claim per press however often it is
// filled.
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/text/fonts.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "quests/quest_generator.h"
#include "quests/quest_popup.h"

namespace quests {
namespace {

using level::QuestTaskType;
using player_data::QuestStatus;
using player_data::RewardChestType;

// Sets up a windowless app with one quest popup on fixed time. Members are destroyed in reverse
// order, so the app and its nodes go before the popup manager, user model and fonts they were
// given.
class QuestPopupTest : public ::testing::Test {
 protected:
  QuestPopupTest() {
    spdlog::set_level(spdlog::level::off);
    // The current library is a global pointer to a member of this fixture, so the destructor
    // clears it before that member is gone.
    engine::FontLibrary::SetCurrent(&fonts);
    fonts.SetDefaultFont("Dosis-Medium");
    user.Load();
    popup = &app.Scenes().AddLoaded("Popups").Root().AddChild<QuestPopup>(popups);
    // The clock reads the member at each call, so a test that changes the time changes it for the
    // popup as well.
    popup->SetClock([this] { return now; });
    QuestSpriteItemsScriptableObject sprites;
    // One task sprite is enough, because every quest made below has the MakeCombos type.
    sprites.QuestItems = {{"quests/task_3", QuestTaskType::MakeCombos}};
    for (auto chest :
         {RewardChestType::Bronze, RewardChestType::Silver, RewardChestType::Diamond}) {
      sprites.ChestClosedItems.push_back({"quests/chest_closed", chest});
      sprites.ChestOpenedItems.push_back({"quests/chest_open", chest});
    }
    popup->SetSpriteResolver(QuestSpriteResolver(sprites));
    app.RunFrame();
  }
  ~QuestPopupTest() override {
    // The popup is removed and a frame run while the font library is still current and the app
    // still alive.
    popup->Destroy();
    app.RunFrame();
    engine::FontLibrary::SetCurrent(nullptr);
    spdlog::set_level(spdlog::level::info);
  }
  // Builds a quest in any state directly: the status is written to the record and not reached
  // through progress, so a Completed quest here has no counted combos behind it.
  QuestPtr Make(QuestStatus status, RewardChestType chest, level::QuestTimelineType timeline) {
    level::QuestData definition;
    definition._questTaskType = QuestTaskType::MakeCombos;
    definition._goalCount = 5;
    auto record = std::make_shared<player_data::UserQuestData>(definition, chest);
    record->Status = status;
    // Just under six hours after the fixture's time: from 22:00:00 to 03:59:59 the next day is
    // 5:59:59.
    record->FinishTime =
        player_data::SaveDateTime(engine::DateTime::FromParts(2027, 1, 6, 3, 59, 59));
    return MakeQuest(QuestContext{.User = user}, record, timeline);
  }

  // Declared before the user model, whose clock reads it, so it already has a value whenever the
  // model asks.
  engine::DateTime now = engine::DateTime::FromParts(2027, 1, 5, 22, 0, 0);
  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
  player_data::testing::SaveFolder saves;
  player_data::UserModel user{player_data::UserModelSettings{.Now = [this] { return now; }}};
  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
  // A plain pointer to a node in the app's scene tree; the fixture does not own it.
  QuestPopup* popup = nullptr;
};

TEST_F(QuestPopupTest, RowsShowTheirStateAndAClaimIsRaisedOncePerPress) {
  using TL = level::QuestTimelineType;
  const auto done = Make(QuestStatus::Completed, RewardChestType::Bronze, TL::Daily);
  const auto next = Make(QuestStatus::Hidden, RewardChestType::Silver, TL::Daily);
  const auto weekly = Make(QuestStatus::Completed, RewardChestType::Diamond, TL::Weekly);
  int claims = 0;
  popup->OnCollectPressed.Add(*popup, [&](Quest&) { ++claims; });
  // Filling repeatedly imitates a screen that is refreshed while it exists. If each fill added
  // another click handler, one press would raise three claims.
  for (int fill = 0; fill < 3; ++fill) {
    popup->FillDailyItems({done, next});
    popup->FillWeeklyItem(weekly);
  }
  popups.ShowPopupByType(core::PopupType::Quest);
  app.RunFrame();
  auto& rows = popup->ItemViews();
  EXPECT_TRUE(rows[0]->ContentClaim().IsActiveSelf());
  EXPECT_FALSE(rows[0]->ContentNonClaim().IsActiveSelf());
  EXPECT_TRUE(rows[1]->ContentLocked().IsActiveSelf());
  EXPECT_FALSE(rows[2]->IsActiveSelf()) << "a third row without a quest hides";
  EXPECT_TRUE(popup->WeeklyView().ContentActive().IsActiveSelf());
  EXPECT_TRUE(popup->WeeklyView().ContentClaim().IsActiveSelf());
  EXPECT_EQ(popup->ChestViews()[0]->ContentCompleted().IsActiveSelf(), true);

  // A bare placeholder leaves only the time in the label, so the check does not depend on any
  // translated wording.
  engine::Localization::Current().Set("quest_daily_ends", "{0}");
  popup->UpdateDailyCounter(done, now);
  // 5:59:59 remains, and the seconds are cut off, not rounded up to six hours.
  EXPECT_NE(popup->DailyTime().GetText().find("05h 59m"), std::string::npos);

  rows[0]->ClaimButton().Click();
  EXPECT_EQ(claims, 1) << "three fills, one press, one claim";
  // The press also closes the popup, besides raising the claim.
  EXPECT_FALSE(popup->IsShowed());
}

TEST_F(QuestPopupTest, AClaimedWeeklyQuestShowsItsOpenChestAndNoClaim) {
  using TL = level::QuestTimelineType;
  const auto weekly = Make(QuestStatus::Collected, RewardChestType::Diamond, TL::Weekly);
  // Filled first as claimable, so that the second fill has something to turn off. Starting
  // straight from the collected quest would not show whether old content is hidden.
  popup->FillWeeklyItem(Make(QuestStatus::Completed, RewardChestType::Diamond, TL::Weekly));
  popup->FillWeeklyItem(weekly);
  popups.ShowPopupByType(core::PopupType::Quest);
  app.RunFrame();
  auto& view = popup->WeeklyView();
  EXPECT_TRUE(view.ContentCompleted().IsActiveSelf());
  EXPECT_FALSE(view.ContentClaim().IsActiveSelf()) << "a claimed chest cannot be claimed again";
  EXPECT_FALSE(view.ContentActive().IsActiveSelf());
  // The cast gives null both when the path does not exist and when the node is not an image, so
  // the assertion below covers the two cases.
  const auto* open = dynamic_cast<engine::Image*>(view.Find("Completed/ChestOpen"));
  const auto* closed = dynamic_cast<engine::Image*>(view.Find("NonClaim/Chest"));
  ASSERT_TRUE(open && closed);
  // The hierarchy is asked and not the node's own flag, because a chest can be hidden through the
  // content group it stands in.
  EXPECT_TRUE(open->IsActiveInHierarchy());
  EXPECT_FALSE(closed->IsActiveInHierarchy())
      << "the open chest stands alone, not over a closed one";

  // Shown again for a new week, the closed chest is back.
  popup->FillWeeklyItem(Make(QuestStatus::InProgress, RewardChestType::Diamond, TL::Weekly));
  EXPECT_TRUE(closed->IsActiveInHierarchy());
  EXPECT_FALSE(view.ContentCompleted().IsActiveSelf());
}

/// A node's rectangle on the screen of its scene.
engine::Rect QuestRect(const engine::Node& node) {
  const engine::Rect local = node.LocalRect();
  const glm::vec2 a = node.LocalToWorld(local.Min);
  const glm::vec2 b = node.LocalToWorld(local.Max());
  // Either axis may flip on the way to world space, so the corners are sorted again. Corners (10,
  // 50) and (30, 20) give a minimum of (10, 20) and a size of (20, 30). This holds for nodes that
  // are not rotated.
  return {glm::min(a, b), glm::abs(b - a)};
}

// The quests open over the map: the ribbon leaves the map HUD's bar in sight, and the rows, their
// chests, the countdowns and the weekly row stay on the panel, none over another.
TEST_F(QuestPopupTest, TheRibbonLeavesTheMapHudsBarInSightAndTheRowsStandApart) {
  using TL = level::QuestTimelineType;
  // One row in each of three states, since each state shows different content and may take up
  // different space.
  popup->FillDailyItems({Make(QuestStatus::Completed, RewardChestType::Bronze, TL::Daily),
                         Make(QuestStatus::InProgress, RewardChestType::Silver, TL::Daily),
                         Make(QuestStatus::Hidden, RewardChestType::Diamond, TL::Daily)});
  popup->FillWeeklyItem(Make(QuestStatus::InProgress, RewardChestType::Diamond, TL::Weekly));
  popups.ShowPopupByType(core::PopupType::Quest);
  app.RunFrame();
  const engine::Node* ribbon = popup->Find("Panel/Title");
  const engine::Node* panel = popup->Find("Panel");
  ASSERT_TRUE(ribbon && panel);
  // Screen y grows downwards here, so the ribbon's top edge must lie at or below the bar's bottom
  // edge.
  EXPECT_GE(QuestRect(*ribbon).Min.y, core::widgets::top_bar::kBottom);
  const engine::Rect panelRect = QuestRect(*panel);
  std::vector<const engine::Node*> parts = {
      popup->Find("Panel/Step1"), popup->Find("Panel/DailyTime"), popup->Find("Panel/WeeklyTime"),
      popup->Find("Panel/Weekly")};
  for (const char* name : {"Panel/Daily1", "Panel/Daily2", "Panel/Daily3"}) {
    parts.push_back(popup->Find(name));
  }
  const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
    // The comparisons are strict, so parts that merely touch do not overlap: spans 0 to 10 and 10
    // to 20 are apart.
    return a.Min.x < b.Max().x && b.Min.x < a.Max().x && a.Min.y < b.Max().y && b.Min.y < a.Max().y;
  };
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // A path that no longer matches gives null; stopping here keeps the next line from
    // dereferencing it.
    ASSERT_NE(parts[i], nullptr) << i;
    const engine::Rect rect = QuestRect(*parts[i]);
    // Only the top and bottom are held to the panel; the sides are not checked.
    EXPECT_GE(rect.Min.y, panelRect.Min.y) << parts[i]->Name();
    EXPECT_LE(rect.Max().y, panelRect.Max().y) << parts[i]->Name();
    // Comparing with earlier parts only takes each pair once: 21 pairs for the 7 parts.
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_FALSE(overlap(rect, QuestRect(*parts[j])))
          << parts[i]->Name() << " over " << parts[j]->Name();
    }
  }
  // A done quest's chest stands over its claim button, not behind it, through the pulse.
  const engine::Node* chest = popup->Find("Panel/Daily1/Claim/Chest");
  const engine::Node* claim = popup->Find("Panel/Daily1/Claim/Pulse/ClaimButton");
  ASSERT_TRUE(chest && claim);
  ASSERT_TRUE(claim->IsActiveInHierarchy());
  for (int frame = 0; frame < 180; ++frame) {  // a whole pulse there and back
    // Both rectangles are measured anew in each frame, because the button sits under the pulsing
    // node and its extent can change, while the chest stands outside it.
    EXPECT_FALSE(overlap(QuestRect(*chest), QuestRect(*claim))) << "frame " << frame;
    app.RunFrame();
  }
}

}  // namespace
}  // namespace quests
