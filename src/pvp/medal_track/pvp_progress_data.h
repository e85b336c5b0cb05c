#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/economy/reward_entities.h"

namespace net::progression {
struct RewardNode;
}

namespace pvp {

/// What a node of the track previews: its rewards, or a chest when there are many.
struct RewardPreviewList {
  bool IsChest = false;
  std::vector<level::RewardEntityPtr> Rewards;
};

/// One node of the medal track as the screens show it.
struct PvpRewardProgressionNodeData {
  /// Above this many rewards a node shows a chest.
  static constexpr int CHEST_REWARD_COUNT_THRESHOLD = 3;

  std::string NodeId;
  /// The medals that reach this node.
  int MedalsThreshold = 0;
  /// The medals between the node before and this one (the first node: its threshold).
  int MedalsRange = 0;
  /// The share of the current medals inside this node's range.
  int CurrentMedalsInNode = 0;
  /// The share of the ghost medals (the most reached) inside this node's range.
  float GhostFilledMedalsInNode = 0;
  int CurrentMedalsTotal = 0;
  bool IsClaimed = false;
  bool IsClaimable = false;
  /// Whether the node was claimable already in the view the screen showed before.
  bool WasAlreadyClaimable = false;
  bool IsFirstNode = false;
  bool IsLastNode = false;
  /// Absent when the server lists no rewards.
  std::optional<std::vector<level::RewardEntityPtr>> DisplayedRewards;
  RewardPreviewList RewardPreview;

  /// A node of range 0 reads as full.
  float FillAmount() const;
  float GhostFillAmount() const;
  int MissingMedals() const { return MedalsThreshold - CurrentMedalsTotal; }
  /// Claimable now and already before: it shows its claim button at once.
  bool ImmediatelyShowAsClaimable() const {
    return IsClaimable && WasAlreadyClaimable && !IsClaimed;
  }
};

/// One view of the whole medal track.
struct PVPProgressData {
  std::vector<std::shared_ptr<PvpRewardProgressionNodeData>> RewardsProgress;
  std::shared_ptr<PvpRewardProgressionNodeData> CurrentNode;
  bool BattlePassApplied = false;
  /// The threshold of the first node neither claimable nor claimed, else the last node's.
  int NextLockedMedalThreshold = -1;
  int ClaimableRewardsCount = 0;
  int CurrentMedals = 0;
  int MaxMedals = 0;

  /// The last node; throws std::out_of_range for a track without nodes.
  const std::shared_ptr<PvpRewardProgressionNodeData>& MaxNode() const;
  int MaxThreshold() const { return MaxNode()->MedalsThreshold; }
  bool HasUnlockedAllRewards() const { return MaxNode()->IsClaimable || MaxNode()->IsClaimed; }
  /// The node with that id (the last one when ids repeat), or null.
  std::shared_ptr<PvpRewardProgressionNodeData> GetRewardNodeWithID(const std::string& id) const;
};

/// Builds a view from the server's nodes. `reference` (may be null) is the view the screen
/// showed before: a node that was claimable there counts as already claimable. Throws
/// std::out_of_range for a track without nodes.
std::shared_ptr<PVPProgressData> BuildProgressData(
    bool battlePassApplied, const std::vector<net::progression::RewardNode>& nodes,
    double currentProgression, int ghostMedals, double maxProgression,
    const PVPProgressData* reference);

}  // namespace pvp
