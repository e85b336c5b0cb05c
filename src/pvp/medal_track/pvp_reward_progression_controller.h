#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/launchables.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "net/api/meta/progression_rewards_client.h"
#include "pvp/medal_track/pvp_progress_data.h"

namespace pvp {

class IRewardProgressionService;

/// The medal track: fetches the player's state from the server, turns it into views for the
/// screens, keeps what the track screen has seen, notices when a node became claimable and
/// sends claims. It never computes progress itself, and it grants nothing: the node that was
/// claimed grants the answer. One for the app's life.
class PvpRewardProgressionController : public core::ILaunchable, public engine::Owner {
 public:
  /// `service` answers the server wrapper once the server platform has set it up, else null.
  explicit PvpRewardProgressionController(
      std::function<std::shared_ptr<IRewardProgressionService>()> service);

  /// One fetch at start, which sets the baseline of the claimable nodes.
  engine::Task<> OnLaunch() override;

  /// Fetches; `cacheData` moves the views the track screen has seen. Answers whether a state is
  /// stored afterwards.
  engine::Task<bool> TryFetchDataAndLoad(bool cacheData);
  /// Fetches (caching when the track screen asks), then answers the newest view the track
  /// screen has seen (for the track screen) or the current view (for everyone else); null when
  /// none was ever built.
  engine::Task<std::shared_ptr<PVPProgressData>> ForceDataUpdate(bool requestedByProgressionScreen);
  /// Claims a node; none when the server refused.
  engine::Task<std::optional<net::progression::ClaimNodeResponse>> ClaimReward(std::string nodeId);

  /// Whether a node became claimable since the last read; reading clears it.
  bool HasNewRewardAdded();
  /// The last view built; null before the first.
  const std::shared_ptr<PVPProgressData>& CurrentProgressionViewData() const {
    return _currentProgressionViewData;
  }

  /// Raised with the node id when the newest claimable node was claimed.
  engine::Signal<const std::string&> ShowGoBackToBattlePopup;

 private:
  void LoadData(bool cacheData);
  void CacheSeenData(const std::shared_ptr<PVPProgressData>& view);
  void UpdateClaimableRewardsList(const PVPProgressData& view);
  void UpdateNewRewardUnlockedStatus();
  void UpdateLastClaimableNodeId();

  std::function<std::shared_ptr<IRewardProgressionService>()> _serviceSource;
  std::shared_ptr<PVPProgressData> _previousSeenProgressionViewData;
  std::shared_ptr<PVPProgressData> _newestSeenProgressionViewData;
  std::shared_ptr<PVPProgressData> _currentProgressionViewData;
  std::shared_ptr<IRewardProgressionService> _rewardProgressServiceApi;
  std::optional<net::progression::RewardsState> _currentRewardsState;
  std::vector<std::string> _claimableNodes;
  int _totalRewardsCount = 0;
  int _previousRewardsCount = -1;
  std::string _lastClaimableNode;
  bool _hasNewReward = false;
};

}  // namespace pvp
