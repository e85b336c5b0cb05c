// The track screen over the real backend: a win that crosses a threshold fills the node's gauge,
// opens its lock and offers the claim, which pays once and ends with the back-to-battle popup.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../hud/hud_fixture.h"
#include "core/events/map_events.h"
#include "core/tooltips/inspectable_item.h"
#include "engine/localization.h"
#include "level/economy/sku_data.h"
#include "net/api/dto_formatter.h"
#include "net/backend_process.h"
#include "pvp/medal_track/pvp_reward_progression_controller.h"
#include "pvp/medal_track/pvp_reward_progression_gauge.h"
#include "pvp/medal_track/pvp_reward_progression_node_view.h"
#include "pvp/medal_track/pvp_reward_progression_popup.h"
#include "pvp/medal_track/reward_previews.h"
#include "pvp/medal_track/reward_progression_service_api.h"
#include "rewards/popups/flying_rewards_popup.h"
#include "rewards/popups/reward_views.h"

namespace pvp {
namespace {

using testing::StandInPopup;

class RewardTrackScreenTest : public ::testing::Test {
 protected:
  RewardTrackScreenTest() {
    api->Setup(
        std::make_shared<net::JsonDtoFormatterConvert>(std::make_shared<net::JsonDtoFormatter>()),
        http, backend.Url(RewardProgressionServiceApi::kServiceName));
    auto& root = app.Scenes().AddLoaded("Popups").Root();
    screen = &root.AddChild<PVPRewardProgressionPopup>(popups, bus, controller, nullptr);
    flying = &root.AddChild<rewards::FlyingRewardsPopup>(popups, bus, nullptr, nullptr);
    backToBattle = &root.AddChild<StandInPopup>(popups, core::PopupType::PVPBackToBattlePopup);
    error = &root.AddChild<StandInPopup>(popups, core::PopupType::Simple);
    popups.SetGenericErrorArgs([](std::function<void()>) { return std::any{}; });
    // One frame lets the added nodes start before a test uses them.
    Frames(1);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      app.Step();
      app.GetScheduler().EndFrame();
    }
  }
  /// Steps the app until `done`; while a request is in flight the clock stands and the loop only
  /// takes the answers in.
  void Until(const std::function<bool()>& done) {
    // The limit of ten seconds is real time, not game time, so a request that gets no answer ends
    // in a failure instead of a hang.
    const auto start = std::chrono::steady_clock::now();
    auto& scheduler = app.GetScheduler();
    while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      // While time is held no frame is stepped, so animations do not run ahead while the backend
      // is answering. The short sleep keeps the loop from spinning.
      if (scheduler.IsTimeHeld()) {
        scheduler.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      } else {
        Frames(1);
      }
    }
    ASSERT_TRUE(done());
  }
  template <class T>
  T Wait(const engine::Task<T>& task) {
    // The assertion inside Until needs a function that returns void, so the result is taken out
    // here, after the wait.
    Until([&] { return task.IsDone(); });
    if constexpr (!std::is_void_v<T>) return task.Result();
  }
  void Open() {
    // The screen keeps its old nodes until the new ones are built. Waiting for a different first
    // node keeps a second opening from passing at once on the ladder of the last one.
    const auto before = screen->Nodes().empty() ? nullptr : screen->Nodes().front();
    screen->Show();
    Until([&] { return !screen->Nodes().empty() && screen->Nodes().front() != before; });
    Frames(2);
  }
  // Looks the node up anew at each call, as an opening replaces the views; a reference taken
  // before Open must not be used after it.
  PvpRewardProgressionGaugeDev& Node(const std::string& id) {
    for (auto* view : screen->Nodes()) {
      if (view->Model()->NodeId == id) return *view;
    }
    throw std::out_of_range(id);
  }
  void AddMedals(int delta) {
    backend.Hook("balance?skuId=4500009&delta=" + std::to_string(delta), token);
  }

  // The app is declared last and so destroyed first: its scenes go, with the popups in them, while
  // the manager, the bus and the controller they refer to are still alive.
  testing::ScreenEnvironment environment;
  engine::Localization texts;
  net::testing::BackendProcess backend;
  std::string token = backend.NewSession();
  net::HttpServicePtr http = net::testing::MakeSessionService(token);
  core::PopupManager popups;
  core::EventAggregator bus;
  std::shared_ptr<RewardProgressionServiceApi> api =
      std::make_shared<RewardProgressionServiceApi>(nullptr);
  PvpRewardProgressionController controller{[this] { return api; }};
  PVPRewardProgressionPopup* screen = nullptr;
  rewards::FlyingRewardsPopup* flying = nullptr;
  StandInPopup* backToBattle = nullptr;
  StandInPopup* error = nullptr;
  engine::App app{{.Windowless = true}};
};

TEST_F(RewardTrackScreenTest, AWinPastAThresholdFillsUnlocksAndClaimsOnce) {
  // This first load, with no medals, is what the later win is compared with.
  Wait(controller.OnLaunch());
  Open();
  ASSERT_EQ(screen->Nodes().size(), 8u);
  // Top first: the last node heads the ladder.
  EXPECT_EQ(screen->Nodes().front()->Model()->NodeId, "node-8");
  EXPECT_TRUE(Node("node-1").LockIcon().IsActiveSelf());
  EXPECT_FALSE(Node("node-1").ClaimContainer().IsActiveSelf());
  screen->Hide();

  AddMedals(35);
  // The load stands for another screen's. It raises the new-reward flag but does not count as seen
  // on the track, so the opening below still plays the unlock.
  Wait(controller.ForceDataUpdate(false));
  EXPECT_TRUE(controller.HasNewRewardAdded());
  Open();
  auto& first = Node("node-1");
  // The initial model is the node as the player last saw it, the model the node as it is now; the
  // gauge fills from one to the other.
  EXPECT_FLOAT_EQ(first.InitialModel()->FillAmount(), 0.0f);
  EXPECT_TRUE(first.Model()->IsClaimable);
  EXPECT_FALSE(first.Model()->WasAlreadyClaimable);
  Frames(260);  // the fill, then the unlock, then the next node's fill
  EXPECT_FLOAT_EQ(first.FillImage().FillAmount(), 1.0f);
  EXPECT_FALSE(first.LockIcon().IsActiveSelf());
  EXPECT_TRUE(first.CheckmarkIcon().IsActiveSelf());
  EXPECT_TRUE(first.ClaimContainer().IsActiveSelf());
  EXPECT_FLOAT_EQ(first.ClaimButton().Scale().x, 1.0f);
  // The next node fills only by what it holds.
  EXPECT_FLOAT_EQ(Node("node-2").FillImage().FillAmount(), 5.0f / 50.0f);

  first.ClaimButton().OnClick.Invoke();
  first.ClaimButton().OnClick.Invoke();  // the second tap does nothing
  Until([&] { return flying->IsShowed(); });
  EXPECT_TRUE(flying->ShowGoBackToBattlePopup);
  // The back-to-battle popup is expected only once the flying rewards have closed.
  Until([&] { return !flying->IsShowed(); });
  EXPECT_TRUE(backToBattle->IsShowed());
  EXPECT_FALSE(Wait(controller.ClaimReward("node-1")).has_value());  // paid once

  // Built again, the claimed node is faded and small; the next one, not reached, stays opaque.
  screen->Hide();
  Open();
  // The node is looked up again because the new opening has replaced the view that was clicked.
  const auto& claimed = *Node("node-1").Animation().Parts().NodeContainer;
  EXPECT_FLOAT_EQ(claimed.Alpha(), PvpRewardProgressionGaugeDev::CLAIMED_ALPHA);
  EXPECT_FLOAT_EQ(claimed.Scale().x, 0.8f);
  EXPECT_FLOAT_EQ(Node("node-2").Animation().Parts().NodeContainer->Alpha(), 1.0f);
}

TEST_F(RewardTrackScreenTest, AReachedNodeSeenBeforeShowsItsClaimAtOnce) {
  AddMedals(35);
  Wait(controller.OnLaunch());
  // The first opening marks the node as seen. The second has nothing new to unlock and must show
  // the claim without the animation.
  Open();
  screen->Hide();
  Open();
  auto& first = Node("node-1");
  EXPECT_TRUE(first.Model()->ImmediatelyShowAsClaimable());
  EXPECT_TRUE(first.ClaimContainer().IsActiveSelf());
  EXPECT_FLOAT_EQ(first.NodeObject().Scale().x, 1.0f);
  EXPECT_FALSE(first.LockIcon().IsActiveSelf());
  // Twelve frames are enough for the card to slide out to its full offset of 275.
  Frames(12);
  EXPECT_NEAR(first.Animation().NodeBackgroundOffset(), 275, 1);
  // The card grows to the right under its claim button: its pictures widen with it and its left
  // edge stays under the rewards.
  const auto& parts = first.Animation().Parts();
  const float width = PVPRewardProgressionGauge::kBackgroundBaseWidth + 275;
  for (engine::Image* picture : {parts.GreenBackground, parts.BeigeBackground}) {
    EXPECT_NEAR(picture->Size().x, width, 1);
    // A picture is centred on its position, so to keep its left edge it has to move by half of
    // what it grows: 137.5 for a growth of 275.
    const float left = parts.NodeBackground->Position().x - picture->Size().x / 2;
    EXPECT_NEAR(left, -PVPRewardProgressionGauge::kBackgroundBaseWidth / 2, 1);
  }
}

TEST_F(RewardTrackScreenTest, ARefusedClaimShowsTheErrorAndRedrawsTheNode) {
  AddMedals(35);
  Wait(controller.OnLaunch());
  Open();
  screen->Hide();
  // Opened twice, so that the claim button is there at once and the click does not have to wait
  // for an unlock.
  Open();
  auto& first = Node("node-1");
  // The failure is set after the screen has loaded, so it meets the claim and not the load.
  backend.Hook("fail?status=500&count=1");
  first.ClaimButton().OnClick.Invoke();
  Until([&] { return error->IsShowed(); });
  EXPECT_FALSE(flying->IsShowed());
  // Closed, the error redraws the node; its claim waits for the screen's next opening.
  error->Hide();
  EXPECT_TRUE(first.ClaimContainer().IsActiveSelf());
  first.ClaimButton().OnClick.Invoke();
  Frames(30);
  EXPECT_FALSE(error->IsShowed());
}

TEST_F(RewardTrackScreenTest, WithoutAnyTrackTheScreenDrawsNoNodesAndItsButtonsWork) {
  // OnLaunch is not called here: with an earlier view in the controller, a failed load would fall
  // back on that view and the screen would have nodes to draw.
  backend.Hook("fail?status=500&count=1");
  std::vector<int> backs;
  engine::Owner listener;
  bus.Add<core::PVPBackToMainScreenEvent>(
      listener, [&](core::PVPBackToMainScreenEvent&) { backs.push_back(1); });
  screen->Show();
  // Open cannot be used, as it waits for nodes that will not come.
  Until([&] { return screen->Panel()->FindChild("Empty")->IsActiveSelf(); });
  EXPECT_TRUE(screen->Nodes().empty());
  screen->BackButton().OnClick.Invoke();
  EXPECT_EQ(backs.size(), 1u);
}

// The claim's appearance played at once (no screen plays it yet): the card turns from beige to
// green, the sparkles come with the claim button, the claim container stays as it was and the
// shine runs past the node.
TEST(RewardGaugeTest, TheClaimAppearsAtOnceTurningTheCardFromBeigeToGreen) {
  core::testing::ScreenEnvironment environment;
  engine::App app{{.Windowless = true}};
  auto& root = app.Scenes().AddLoaded("Popups").Root();
  // The parts are bare nodes and images wired by hand, so the animation runs with no screen, model
  // or backend around it.
  RewardProgressionGaugeParts parts;
  const auto image = [&](const char* name) { return &root.AddChild<engine::Image>(name); };
  const auto node = [&](const char* name) { return &root.AddChild<engine::Node>(name); };
  parts.Lock = node("Lock");
  parts.Checkmark = node("Checkmark");
  parts.GreenBackground = image("Green");
  parts.BeigeBackground = image("Beige");
  parts.GreenTopBackground = image("GreenTop");
  parts.BeigeTopBackground = image("BeigeTop");
  parts.NodeContainer = node("Node");
  // The width has a fraction on purpose: the shine's end position, checked below, is rounded.
  parts.NodeContainer->SetSize({300.4f, 200});
  parts.NodeShine = node("Shine");
  parts.Sparkles = node("Sparkles");
  parts.ClaimButton = node("Claim");
  parts.ClaimNotification = node("Notification");
  parts.ClaimContainer = node("ClaimContainer");
  // Hidden beforehand, to show that this animation does not switch the container on.
  parts.ClaimContainer->SetActive(false);
  auto& gauge = root.AddChild<PVPRewardProgressionGauge>("Gauge", parts);
  // Starting from green proves that the animation itself puts the card back to beige before it
  // turns.
  gauge.ShowGreenNodeBg();
  gauge.PlayNodeClaimAppear();
  EXPECT_EQ(parts.GreenBackground->GetColor().A, 0);  // it starts beige
  EXPECT_EQ(parts.BeigeBackground->GetColor().A, 1);
  EXPECT_FALSE(parts.Sparkles->IsActiveSelf());
  bool sparklesBeforeTheButtonIsFull = false;
  // Four seconds of steps, enough for the whole sequence to end. The overlap of sparkles and
  // button lasts only a while, so it has to be looked for at every step.
  for (int i = 0; i < 4 * engine::kStepsPerSecond; ++i) {
    app.Step();
    if (parts.Sparkles->IsActiveSelf() && parts.ClaimButton->Scale().x < 0.99f) {
      sparklesBeforeTheButtonIsFull = true;
    }
  }
  EXPECT_TRUE(sparklesBeforeTheButtonIsFull);
  EXPECT_FLOAT_EQ(parts.GreenBackground->GetColor().A, 1);
  EXPECT_FLOAT_EQ(parts.GreenTopBackground->GetColor().A, 1);
  EXPECT_FLOAT_EQ(parts.BeigeBackground->GetColor().A, 0);
  EXPECT_FLOAT_EQ(parts.BeigeTopBackground->GetColor().A, 0);
  EXPECT_FALSE(parts.ClaimContainer->IsActiveSelf());
  EXPECT_TRUE(parts.Checkmark->IsActiveSelf());
  EXPECT_FALSE(parts.Lock->IsActiveSelf());
  EXPECT_FLOAT_EQ(parts.NodeShine->Position().x, 885);  // round(300.4 + 585)
  EXPECT_FLOAT_EQ(parts.ClaimButton->Scale().x, 1);
}

TEST(RewardPreviewsTest, ChestsMakeTheirRowsAndListsShowWhatFits) {
  core::testing::ScreenEnvironment environment;
  engine::App app{{.Windowless = true}};
  auto& root = app.Scenes().AddLoaded("Popups").Root();
  std::vector<level::RewardEntityPtr> rewards;
  for (int i = 0; i < 5; ++i) {
    net::progression::SkuItem item;
    item.SkuId = 4500001;
    rewards.push_back(level::SkuDataUtil::BuildEntityFromSkuItem(item));
  }
  auto& chest = root.AddChild<PreviewableChest>("Chest", "pvp_track/chest");
  chest.ResetRewards(rewards);
  ASSERT_EQ(chest.Rows().size(), 3u);
  int shown = 0;
  // Rows may hold more views than there are rewards, so only the active ones are counted.
  for (auto* row : chest.Rows()) {
    for (auto* view : row->Views()) shown += view->IsActiveSelf() ? 1 : 0;
  }
  EXPECT_EQ(shown, 5);
  // Two rewards fit in the first row, and the second row must be hidden rather than left with the
  // old pictures.
  chest.ResetRewards({rewards.begin(), rewards.begin() + 2});
  EXPECT_FALSE(chest.Rows()[1]->IsActiveSelf());

  // The list makes its three views up front and reuses them. A fourth reward has no view to go to,
  // and an empty list hides all three.
  auto& list = root.AddChild<PrepooledRewardListPreview>("List", 3, 100, 10);
  list.InitializeRewards({rewards.begin(), rewards.begin() + 4});
  EXPECT_TRUE(list.Views()[2]->IsActiveSelf());
  list.InitializeRewards({});
  for (auto* view : list.Views()) EXPECT_FALSE(view->IsActiveSelf());
}

}  // namespace
}  // namespace pvp
