#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/popups/popup_manager.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"
#include "rewards/reward_controller.h"
#include "rewards/reward_model.h"
#include "rewards/rewards_fixture.h"

namespace rewards::testing {

/// A player signed in without Facebook, unless the test says otherwise.
class FakeSignIn : public IRewardSignIn {
 public:
  bool IsLoginWithFacebook() const override { return facebook; }
  void LoginWithFacebook() override {}
  engine::Task<> GiveLoginBonus() override { return engine::CompletedTask(); }
  bool facebook = false;
};

/// The chapters' economies that the test sets, by chapter.
class FakeChapters : public IChapterEconomySource {
 public:
  std::shared_ptr<const level::ChapterEconomyData> GetChapterEconomy(int chapterId) override {
    auto found = chapters.find(chapterId);
    return found == chapters.end() ? nullptr : found->second;
  }
  std::map<int, std::shared_ptr<level::ChapterEconomyData>> chapters;
};

/// The map on chapter 1, with its refills and reminders recorded.
class FakeMap : public IRewardMapServices {
 public:
  void StartNewChapterRefill() override { ++refills; }
  int MaxEnergy() const override { return maxEnergy.at(chapter); }
  int MaxPlayerEnergy(int chapterId) const override { return maxEnergy.at(chapterId); }
  int CurrentMapChapter() const override { return chapter; }
  void SetHourlyRewardNotification(engine::DateTime next) override { reminders.push_back(next); }
  int refills = 0;
  int chapter = 1;
  std::map<int, int> maxEnergy{{1, 30}, {2, 35}};
  std::vector<engine::DateTime> reminders;
};

/// The real reward controller and model over a saved player and the fixture's wallet, with the
/// reward popup recorded and the sign-in, the chapters and the map stood in.
struct RewardControllerFixture : RewardsFixture {
  RewardControllerFixture() {
    player.Load();
    popups.RegisterPopup(chest);
  }

  player_data::testing::SaveFolder saves;
  player_data::UserModel player{player_data::UserModelSettings{.Now = [this] { return now; }}};
  wallet::testing::RecordingPopup chest{core::PopupType::Reward};
  core::PopupManager popups;
  FakeSignIn signIn;
  FakeChapters chapters;
  FakeMap map;
  RewardModel model;
  // In the record's order; each service has a type of its own, so a slip does not compile.
  RewardController rewards{RewardControllerServices{
      signIn, popups, player, model, bus, wallet, economy, chapters, map, [this] { return now; }}};
};

}  // namespace rewards::testing
