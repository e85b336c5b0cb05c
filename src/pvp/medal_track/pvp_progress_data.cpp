/*
 * Turns the server's reward nodes and the player's medal counts into one view of the track, with a
 * slice of the medals for each node. BuildProgressData walks the list once, carrying the medals
 * and ghost medals left over from node to node; BuildNode fills in one node, and AddRewardNode
 * appends it and updates the view's summary values. Thresholds are running totals, so the nodes
 * must come in ascending order or the ranges turn negative.
 */
#include "pvp/medal_track/pvp_progress_data.h"

#include <algorithm>
#include <stdexcept>

#include "level/economy/sku_data.h"
#include "net/api/meta/progression_rewards_client.h"

namespace pvp {
namespace {

float Share(float part, int range) {
  // A node that costs nothing is reached by any count.
  if (range <= 0) return 1.0f;
  return part / static_cast<float>(range);
}

std::shared_ptr<PvpRewardProgressionNodeData> BuildNode(const net::progression::RewardNode& raw,
                                                        int range, int medalsInNode,
                                                        int ghostInNode, int currentMedals,
                                                        bool wasAlreadyClaimable) {
  auto node = std::make_shared<PvpRewardProgressionNodeData>();
  node->NodeId = raw.NodeId;
  node->MedalsThreshold = static_cast<int>(raw.Threshold);
  node->MedalsRange = range;
  node->CurrentMedalsInNode = medalsInNode;
  node->GhostFilledMedalsInNode = static_cast<float>(ghostInNode);
  node->CurrentMedalsTotal = currentMedals;
  node->IsClaimed = raw.Claimed;
  node->IsLastNode = true;
  if (raw.Rewards) {
    std::vector<level::RewardEntityPtr> rewards;
    for (const auto& item : *raw.Rewards) {
      rewards.push_back(level::SkuDataUtil::BuildEntityFromSkuItem(item));
    }
    // Four rewards make a chest, three do not. The preview must copy the list before it is moved
    // into DisplayedRewards.
    node->RewardPreview.IsChest = static_cast<int>(rewards.size()) >
                                  PvpRewardProgressionNodeData::CHEST_REWARD_COUNT_THRESHOLD;
    node->RewardPreview.Rewards = rewards;
    node->DisplayedRewards = std::move(rewards);
  }
  // Either count can fill the node: with range 20, 2 current medals and 20 ghost medals, max(2,
  // 20) >= 20 makes it claimable.
  node->IsClaimable = std::max(medalsInNode, ghostInNode) >= range && !raw.Claimed;
  node->WasAlreadyClaimable = wasAlreadyClaimable;
  return node;
}

// BuildNode marks every node as last, so appending one clears that mark on its predecessor. The
// first locked node in list order sets NextLockedMedalThreshold; -1 means none was found yet.
void AddRewardNode(PVPProgressData& view, std::shared_ptr<PvpRewardProgressionNodeData> node) {
  if (view.RewardsProgress.empty()) {
    node->IsFirstNode = true;
  } else {
    view.RewardsProgress.back()->IsLastNode = false;
  }
  if (node->IsClaimable) {
    ++view.ClaimableRewardsCount;
  } else if (!node->IsClaimed && view.NextLockedMedalThreshold == -1) {
    view.NextLockedMedalThreshold = node->MedalsThreshold;
  }
  view.RewardsProgress.push_back(std::move(node));
}

}  // namespace

float PvpRewardProgressionNodeData::FillAmount() const {
  return Share(static_cast<float>(CurrentMedalsInNode), MedalsRange);
}

float PvpRewardProgressionNodeData::GhostFillAmount() const {
  return Share(GhostFilledMedalsInNode, MedalsRange);
}

// The reference points into RewardsProgress, so copy the pointer before changing that vector.
const std::shared_ptr<PvpRewardProgressionNodeData>& PVPProgressData::MaxNode() const {
  if (RewardsProgress.empty()) throw std::out_of_range("The medal track has no nodes");
  return RewardsProgress.back();
}

std::shared_ptr<PvpRewardProgressionNodeData> PVPProgressData::GetRewardNodeWithID(
    const std::string& id) const {
  std::shared_ptr<PvpRewardProgressionNodeData> found;
  for (const auto& node : RewardsProgress) {
    if (node->NodeId == id) found = node;
  }
  return found;
}

std::shared_ptr<PVPProgressData> BuildProgressData(
    bool battlePassApplied, const std::vector<net::progression::RewardNode>& nodes,
    double currentProgression, int ghostMedals, double maxProgression,
    const PVPProgressData* reference) {
  if (nodes.empty()) throw std::out_of_range("The medal track has no nodes");
  auto view = std::make_shared<PVPProgressData>();
  view->BattlePassApplied = battlePassApplied;
  view->CurrentMedals = static_cast<int>(currentProgression);
  view->MaxMedals = static_cast<int>(maxProgression);
  int remainingMedals = view->CurrentMedals;
  int remainingGhost = ghostMedals;
  int lowerBound = 0;
  // With thresholds 10, 30, 60 and 35 medals the ranges are 10, 20, 30 and the nodes get 10, 20
  // and 5; the third becomes CurrentNode.
  for (const auto& raw : nodes) {
    const int threshold = static_cast<int>(raw.Threshold);
    const int range = threshold - lowerBound;
    const int medalsInNode = std::min(remainingMedals, range);
    const int ghostInNode = std::min(remainingGhost, range);
    // Without a reference, or for a node it lacks, the node counts as claimable before, so a first
    // view plays no unlock.
    bool wasAlreadyClaimable = true;
    if (reference) {
      if (auto before = reference->GetRewardNodeWithID(raw.NodeId)) {
        wasAlreadyClaimable = before->IsClaimable;
      }
    }
    auto node =
        BuildNode(raw, range, medalsInNode, ghostInNode, view->CurrentMedals, wasAlreadyClaimable);
    remainingMedals -= range;
    // The first node that uses up the medals is the current one, even when they fill it exactly.
    // Resetting to 0 keeps a negative rest out of later nodes.
    if (remainingMedals < 1) {
      if (!view->CurrentNode) view->CurrentNode = node;
      remainingMedals = 0;
    }
    AddRewardNode(*view, std::move(node));
    lowerBound = threshold;
    remainingGhost = std::max(0, remainingGhost - range);
  }
  if (view->NextLockedMedalThreshold == -1) {
    view->NextLockedMedalThreshold = view->RewardsProgress.back()->MedalsThreshold;
  }
  if (nodes.back().Threshold <= view->CurrentMedals)
    view->CurrentNode = view->RewardsProgress.back();
  return view;
}

}  // namespace pvp
