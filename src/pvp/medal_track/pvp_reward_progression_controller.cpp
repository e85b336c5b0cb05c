/*
 * Keeps the medal track's state between fetches: OnLaunch, ForceDataUpdate and the screens' own
 * fetches all go through TryFetchDataAndLoad, which stores the server's answer and lets LoadData
 * build a view. LoadData then compares the view with what was known before, to notice newly
 * claimable nodes. The view last seen by the track screen is held apart from the current one and
 * moves only when a fetch is made with caching on. ClaimReward sends a claim but leaves the stored
 * views as they are until the next fetch.
 */
#include "pvp/medal_track/pvp_reward_progression_controller.h"

#include <algorithm>

#include "pvp/medal_track/reward_progression_service_api.h"

namespace pvp {

PvpRewardProgressionController::PvpRewardProgressionController(
    std::function<std::shared_ptr<IRewardProgressionService>()> service)
    : _serviceSource(std::move(service)) {}

engine::Task<> PvpRewardProgressionController::OnLaunch() {
  _rewardProgressServiceApi = _serviceSource ? _serviceSource() : nullptr;
  if (!_rewardProgressServiceApi) co_return;
  co_await TryFetchDataAndLoad(false);
}

engine::Task<bool> PvpRewardProgressionController::TryFetchDataAndLoad(bool cacheData) {
  // The wrapper is set up with the first signed-in container, which may come after the launch.
  if (!_rewardProgressServiceApi && _serviceSource) _rewardProgressServiceApi = _serviceSource();
  if (!_rewardProgressServiceApi) co_return false;
  // Kept alive across the wait, whatever replaces the member meanwhile.
  const auto service = _rewardProgressServiceApi;
  auto state = co_await service->GetState({});
  // A failed fetch clears the stored state, but the views built earlier stay, so ForceDataUpdate
  // can still answer an older one.
  _currentRewardsState = std::move(state);
  if (_currentRewardsState) LoadData(cacheData);
  co_return _currentRewardsState.has_value();
}

engine::Task<std::shared_ptr<PVPProgressData>> PvpRewardProgressionController::ForceDataUpdate(
    bool requestedByProgressionScreen) {
  co_await TryFetchDataAndLoad(requestedByProgressionScreen);
  co_return requestedByProgressionScreen ? _newestSeenProgressionViewData
                                         : _currentProgressionViewData;
}

void PvpRewardProgressionController::LoadData(bool cacheData) {
  const auto& state = *_currentRewardsState;
  // The view the track screen showed last is the reference for the ghost fill and for which
  // nodes were claimable already: the screen animates from that view, so a node claimable there
  // shows its claim button at once, and one that was not plays its unlock.
  const PVPProgressData* reference = _newestSeenProgressionViewData.get();
  // The ghost stops at the peak the screen last showed: with 30 seen and 45 now on the server, it
  // is 30.
  int ghostMedals = static_cast<int>(state.MaxProgression);
  if (reference) ghostMedals = std::min(reference->MaxMedals, ghostMedals);
  // A missing node list is treated as an empty one, for which BuildProgressData throws before any
  // stored view is replaced.
  static const std::vector<net::progression::RewardNode> kNoNodes;
  auto view =
      BuildProgressData(state.BattlePassApplied, state.RewardNodes ? *state.RewardNodes : kNoNodes,
                        state.CurrentProgression, ghostMedals, state.MaxProgression, reference);
  _currentProgressionViewData = view;
  // Caching must follow the build, or the new view would be compared with itself.
  if (cacheData) CacheSeenData(view);
  UpdateClaimableRewardsList(*view);
  UpdateNewRewardUnlockedStatus();
}

// On the first call both members hold the same view; after views A and then B, previous is A and
// newest is B.
void PvpRewardProgressionController::CacheSeenData(const std::shared_ptr<PVPProgressData>& view) {
  _previousSeenProgressionViewData =
      _newestSeenProgressionViewData ? _newestSeenProgressionViewData : view;
  _newestSeenProgressionViewData = view;
}

// Ids are added once and not removed after a claim, so the list grows exactly when a node is
// claimable for the first time. If one node is claimed while another unlocks, the size still goes
// from 1 to 2.
void PvpRewardProgressionController::UpdateClaimableRewardsList(const PVPProgressData& view) {
  for (const auto& node : view.RewardsProgress) {
    if (!node->IsClaimable) continue;
    if (std::find(_claimableNodes.begin(), _claimableNodes.end(), node->NodeId) !=
        _claimableNodes.end()) {
      continue;
    }
    _claimableNodes.push_back(node->NodeId);
  }
}

void PvpRewardProgressionController::UpdateNewRewardUnlockedStatus() {
  _totalRewardsCount = static_cast<int>(_claimableNodes.size());
  // The first load only sets the baseline, so rewards already waiting at launch are not reported
  // as new.
  if (_previousRewardsCount == -1) {
    _previousRewardsCount = _totalRewardsCount;
    return;
  }
  if (_previousRewardsCount < _totalRewardsCount) {
    _previousRewardsCount = _totalRewardsCount;
    UpdateLastClaimableNodeId();
    _hasNewReward = true;
  }
}

void PvpRewardProgressionController::UpdateLastClaimableNodeId() {
  // The list follows track order within a load, so when several nodes unlock together the furthest
  // one is taken. The id stays empty until the list grows past the baseline.
  if (!_claimableNodes.empty()) _lastClaimableNode = _claimableNodes.back();
}

bool PvpRewardProgressionController::HasNewRewardAdded() {
  const bool hasNew = _hasNewReward;
  _hasNewReward = false;
  return hasNew;
}

engine::Task<std::optional<net::progression::ClaimNodeResponse>>
PvpRewardProgressionController::ClaimReward(std::string nodeId) {
  if (!_rewardProgressServiceApi && _serviceSource) _rewardProgressServiceApi = _serviceSource();
  if (!_rewardProgressServiceApi) co_return std::nullopt;
  const auto service = _rewardProgressServiceApi;
  // The id is copied into the request because it is still needed after the wait, for the
  // comparison and the signal.
  net::progression::ClaimNodeRequest request{.nodeId = nodeId};
  auto answer = co_await service->ClaimReward(std::move(request), {});
  if (answer && answer->Rewards && !answer->Rewards->empty() && nodeId == _lastClaimableNode) {
    ShowGoBackToBattlePopup.Invoke(nodeId);
  }
  co_return answer;
}

}  // namespace pvp
