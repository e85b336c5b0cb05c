// Where reward icons fly, and a stop that comes after a run has already ended early, windowless.
#include <gtest/gtest.h>

#include "core/screen_fixture.h"
#include "engine/app.h"
#include "rewards/reward_emitters.h"

namespace rewards {
namespace {

class RewardEmitterTest : public ::testing::Test {
 protected:
  RewardEmitterTest() {
    root = &app.Scenes().AddLoaded("Popups").Root();
    target = &root->AddChild<RewardEmitterTarget>("Coins", Kind::CurrencyHUD_CoinIcon, registry);
    target->SetPosition(glm::vec2(500, 100));
    emitter = &root->AddChild<RewardEmitter>("Emitter", registry);
    emitter->_targetType = Kind::CurrencyHUD_CoinIcon;
    Frames(1);
  }
  ~RewardEmitterTest() override {
    for (engine::Node* child : root->Children()) child->Destroy();
    app.RunFrame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app.RunFrame();
  }
  void Start(int count) {
    emitter->Initialize(
        count, glm::vec2(0, 0), [this] { ++completions; },
        [this](int arrivals) { steps.push_back(arrivals); });
    emitter->StartEmit();
  }
  /// Where the icons of the run stand now, the first emitted first.
  std::vector<glm::vec2> IconPlaces() {
    std::vector<glm::vec2> places;
    for (engine::Node* child : emitter->Children()) {
      if (child->Name() == "RewardItem")
        places.insert(places.begin(), glm::vec2(child->WorldPosition()));
    }
    return places;
  }

  using Kind = RewardEmitterTargetType;
  RewardEmitterController registry;
  core::testing::ScreenEnvironment screen;
  engine::App app{{.Windowless = true}};
  engine::Node* root = nullptr;
  RewardEmitterTarget* target = nullptr;
  RewardEmitter* emitter = nullptr;
  std::vector<int> steps;
  int completions = 0;
};

TEST_F(RewardEmitterTest, IconsFlyToTheTargetsPointAsItStoodWhenEachLeft) {
  // The icons stay a while after they land, so that their places can be read.
  emitter->_delayBeforeRemove = 10;
  emitter->_emissionIntervalMilliseconds = 300;
  Start(1);
  Frames(40);
  ASSERT_EQ(completions, 1);
  EXPECT_EQ(IconPlaces(), std::vector<glm::vec2>{glm::vec2(500, 100)}) << "the target itself";

  auto& point = target->AddChild<engine::Node>("Point");
  point.SetPosition(glm::vec2(-40, 20));
  target->SetTargetPosition(&point);
  Start(2);
  Frames(6);  // the first icon is on its way to the point
  point.SetPosition(glm::vec2(60, -30));
  Frames(60);
  ASSERT_EQ(completions, 2);
  EXPECT_EQ(IconPlaces(), (std::vector<glm::vec2>{{500, 100}, {460, 120}, {560, 70}}));
}

TEST_F(RewardEmitterTest, AStopAfterAnEarlyEndLandsWhatFliesAndEndsNothingTwice) {
  // Icons leave a second apart and fly half a second: the first lands before the next leaves,
  // which completes the run early; later arrivals count again from one.
  emitter->_emissionIntervalMilliseconds = 1000;
  Start(3);
  Frames(45);
  ASSERT_EQ(completions, 1);
  ASSERT_EQ(emitter->State(), RewardEmitterState::Idle);
  Frames(27);  // the second icon is in flight
  ASSERT_EQ(emitter->CreatedCount(), 2);
  emitter->StopEmit();
  EXPECT_EQ(steps, (std::vector<int>{1, 1})) << "the flying icon lands at once";
  EXPECT_EQ(completions, 1) << "a run that has completed does not complete again";
  Frames(3 * 60);
  EXPECT_EQ(emitter->CreatedCount(), 2) << "the third icon never leaves";
  EXPECT_EQ(steps, (std::vector<int>{1, 1}));
  EXPECT_EQ(emitter->FindChild("RewardItem"), nullptr);

  // The next run counts its arrivals from one again.
  steps.clear();
  emitter->_emissionIntervalMilliseconds = 100;
  Start(2);
  Frames(45);
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(completions, 2);

  // A run with nothing to fly never ends by itself; a stop ends it, reporting one arrival.
  steps.clear();
  Start(0);
  ASSERT_EQ(emitter->State(), RewardEmitterState::Animating);
  emitter->StopEmit();
  EXPECT_EQ(completions, 3);
  EXPECT_EQ(steps, std::vector<int>{1});
  emitter->StopEmit();
  EXPECT_EQ(completions, 3);
}

}  // namespace
}  // namespace rewards
