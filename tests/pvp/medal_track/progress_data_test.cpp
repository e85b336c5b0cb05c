/*
 * Feeds BuildProgressData hand-made tracks and medal counts and checks the view it returns, with
 * no backend. Track makes the reward nodes, and the builder splits the medals between them and
 * marks what can be claimed. Reached nodes go by the ghost count, so a player who lost medals
 * keeps them. An earlier view can be passed as the last argument, and the new one then tells which
 * nodes were claimable before it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "net/api/meta/progression_rewards_client.h"
#include "pvp/medal_track/pvp_progress_data.h"

namespace pvp {
namespace {

using net::progression::RewardNode;
using net::progression::SkuItem;

// Nodes are named n1, n2 and so on in threshold order. The claimed list may be shorter than the
// thresholds: the nodes past its end are unclaimed, so {true} claims n1 alone.
std::vector<RewardNode> Track(std::vector<double> thresholds, std::vector<bool> claimed = {}) {
  std::vector<RewardNode> nodes;
  for (std::size_t i = 0; i < thresholds.size(); ++i) {
    RewardNode node;
    node.NodeId = "n" + std::to_string(i + 1);
    node.Threshold = thresholds[i];
    node.Claimed = i < claimed.size() && claimed[i];
    nodes.push_back(node);
  }
  return nodes;
}

// Joins the ids of the picked nodes in track order, each followed by a space, so the expected
// strings in the table end with one too.
std::string Ids(const PVPProgressData& view, bool (*pick)(const PvpRewardProgressionNodeData&)) {
  std::string ids;
  for (const auto& node : view.RewardsProgress) {
    if (pick(*node)) ids += node->NodeId + " ";
  }
  return ids;
}

bool Claimable(const PvpRewardProgressionNodeData& node) { return node.IsClaimable; }

// One row of the table below: the medal counts that go in, then what the view must say of them.
struct Case {
  const char* name;
  std::vector<bool> claimed;
  double current;
  double max;
  int ghost;
  const char* claimable;
  const char* currentNode;
  int nextLocked;
};

TEST(MedalTrackViewTest, NodesSplitTheMedalsAndTheGhostKeepsReachedNodesClaimable) {
  // The thresholds are 10, 25 and 50. With 8 medals now and a ghost of 30, the current node falls
  // back to n1, while n1 and n2 stay claimable and the next locked threshold stays 50. With
  // exactly 10, n1 is already claimable yet still the current node. Past the last threshold, n3
  // and 50 remain.
  const Case kCases[] = {
      {"thirty medals", {}, 30, 30, 30, "n1 n2 ", "n3", 50},
      {"medals dropped, ghost at the peak", {}, 8, 30, 30, "n1 n2 ", "n1", 50},
      {"exactly the first threshold", {}, 10, 10, 10, "n1 ", "n1", 25},
      {"past the last threshold", {}, 60, 60, 60, "n1 n2 n3 ", "n3", 50},
      {"all claimed", {true, true, true}, 60, 60, 60, "", "n3", 50},
      {"first claimed", {true}, 30, 30, 30, "n2 ", "n3", 50},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The ghost goes in before the maximum, the other way round from the fields of Case.
    const auto view = BuildProgressData(false, Track({10, 25, 50}, c.claimed), c.current, c.ghost,
                                        c.max, nullptr);
    EXPECT_EQ(Ids(*view, Claimable), c.claimable);
    ASSERT_TRUE(view->CurrentNode);
    EXPECT_EQ(view->CurrentNode->NodeId, c.currentNode);
    EXPECT_EQ(view->NextLockedMedalThreshold, c.nextLocked);
    EXPECT_EQ(view->CurrentMedals, static_cast<int>(c.current));
  }
}

TEST(MedalTrackViewTest, RangesFillsAndTheEndsOfTheTrack) {
  const auto view = BuildProgressData(false, Track({10, 25, 50}), 30, 30, 30, nullptr);
  const auto& nodes = view->RewardsProgress;
  ASSERT_EQ(nodes.size(), 3u);
  // A node's range is the distance from the threshold before it: 10 - 0, 25 - 10 and 50 - 25.
  EXPECT_EQ(nodes[0]->MedalsRange, 10);
  EXPECT_EQ(nodes[1]->MedalsRange, 15);
  EXPECT_EQ(nodes[2]->MedalsRange, 25);
  // Of the 30 medals, 25 are used up by the nodes before, so the last one holds 5 of its 25, a
  // fill of 0.2, and misses 50 - 30 = 20.
  EXPECT_EQ(nodes[2]->CurrentMedalsInNode, 5);
  EXPECT_FLOAT_EQ(nodes[2]->FillAmount(), 0.2f);
  EXPECT_EQ(nodes[2]->MissingMedals(), 20);
  EXPECT_EQ(view->ClaimableRewardsCount, 2);
  EXPECT_TRUE(nodes[0]->IsFirstNode && !nodes[0]->IsLastNode);
  EXPECT_TRUE(nodes[2]->IsLastNode && !nodes[1]->IsLastNode);
  EXPECT_FALSE(view->HasUnlockedAllRewards());
  EXPECT_EQ(view->MaxThreshold(), 50);

  const auto full = BuildProgressData(false, Track({10, 25, 50}), 60, 60, 60, nullptr);
  EXPECT_TRUE(full->HasUnlockedAllRewards());
  // A node that costs nothing reads as full, not as a division by zero.
  const auto free = BuildProgressData(false, Track({0, 10}), 0, 0, 0, nullptr);
  EXPECT_FLOAT_EQ(free->RewardsProgress[0]->FillAmount(), 1.0f);
  EXPECT_TRUE(free->RewardsProgress[0]->IsClaimable);

  // A track without nodes throws instead of giving an empty view, so callers must check for one
  // first.
  EXPECT_THROW(BuildProgressData(false, {}, 0, 0, 0, nullptr), std::out_of_range);
}

TEST(MedalTrackViewTest, TheReferenceViewTellsWhatWasClaimableAlready) {
  // 12 medals reach the first threshold only; 30 reach the second as well, which makes n2 the new
  // one.
  const auto before = BuildProgressData(false, Track({10, 25, 50}), 12, 12, 12, nullptr);
  const auto after = BuildProgressData(false, Track({10, 25, 50}), 30, 30, 30, before.get());
  EXPECT_TRUE(after->RewardsProgress[0]->WasAlreadyClaimable);
  EXPECT_TRUE(after->RewardsProgress[0]->ImmediatelyShowAsClaimable());
  EXPECT_FALSE(after->RewardsProgress[1]->WasAlreadyClaimable);
  EXPECT_FALSE(after->RewardsProgress[1]->ImmediatelyShowAsClaimable());
  // Without a reference every node counts as seen.
  EXPECT_TRUE(before->RewardsProgress[1]->WasAlreadyClaimable);
}

TEST(MedalTrackViewTest, MoreThanThreeRewardsMakeAChest) {
  auto nodes = Track({10, 20, 30});
  const auto coins = [](int amount) {
    SkuItem item;
    item.SkuId = 4500001;
    item.SkuData["amount"] = net::AnyJson(nlohmann::ordered_json(amount));
    return item;
  };
  // Three rewards and four stand on either side of the limit, and the third node keeps none at
  // all.
  nodes[0].Rewards = std::vector<SkuItem>(3, coins(5));
  nodes[1].Rewards = std::vector<SkuItem>(4, coins(5));
  const auto view = BuildProgressData(false, nodes, 0, 0, 0, nullptr);
  EXPECT_FALSE(view->RewardsProgress[0]->RewardPreview.IsChest);
  EXPECT_TRUE(view->RewardsProgress[1]->RewardPreview.IsChest);
  ASSERT_TRUE(view->RewardsProgress[0]->DisplayedRewards);
  EXPECT_EQ(view->RewardsProgress[0]->DisplayedRewards->size(), 3u);
  EXPECT_FALSE(view->RewardsProgress[2]->DisplayedRewards.has_value());
  EXPECT_FALSE(view->RewardsProgress[2]->RewardPreview.IsChest);
}

TEST(MedalTrackViewTest, RepeatedIdsFindTheLastNode) {
  auto nodes = Track({10, 20});
  // Both nodes now answer to n1, and the lookup must give the later one.
  nodes[1].NodeId = "n1";
  const auto view = BuildProgressData(false, nodes, 0, 0, 0, nullptr);
  EXPECT_EQ(view->GetRewardNodeWithID("n1"), view->RewardsProgress[1]);
  EXPECT_EQ(view->GetRewardNodeWithID("missing"), nullptr);
}

}  // namespace
}  // namespace pvp
