#pragma once

#include <memory>
#include <optional>

#include "battle/loop/state_component.h"
#include "core/awaiter.h"
#include "level/economy/sku_data.h"
#include "level/pvp/pvp_game_data.h"

namespace core {
class IPopup;
}
namespace level {
class PVPLevelModel;
}

namespace pvp {

class PVPGameStateMachine;

/// Ends a match on this client, in the Win and the Loose state. With the server's GAME_FINISHED
/// in hand it publishes the end record, shows the result popup and ends the loop with Exit once
/// the player closes it. Reached before GAME_FINISHED (the board itself was won or stuck), it
/// raises IsNoActions and hands back to the turn machine, which submits "NO_ACTIONS" turns until
/// the server finishes the match.
class PVPGameEndComponent final : public battle::BaseComponent {
 public:
  static constexpr int kResultDelayMilliseconds = 1800;
  static constexpr int kFtueStarCount = 3;
  static constexpr int kFtueGoldCount = 50;

  /// `machine`, when given, tells whether a player had gone when the match ended.
  explicit PVPGameEndComponent(level::PVPLevelModel& levelModel,
                               const PVPGameStateMachine* machine = nullptr);

  engine::Task<> Run() override;
  void UnSubscribe() override;

  /// The amount of one reward kind in the outcome: the deductions of a loss, else the rewards;
  /// 0 when absent. Truncated toward zero.
  static int RetrieveAmountsFromMessage(const level::PVPGameFinishedMessagePayload& payload,
                                        level::RewardDataEntityTypes rewardType);

  /// The board reached Win or Loose before GAME_FINISHED; one flag for the match.
  static inline bool IsNoActions = false;

 private:
  void OnGameFinished(level::PVPGameFinishedMessagePayload& payload);
  void OnPopupClosed();
  /// Whether a player is marked gone.
  bool IsAnyPlayerDisconnected();

  level::PVPLevelModel& _levelModel;
  const PVPGameStateMachine* _machine;

  std::optional<level::PVPGameFinishedMessagePayload> _gameFinishedMessage;
  core::Awaiter<> _awaiter;
  bool _subscribed = false;
  core::IPopup* _popup = nullptr;
};

}  // namespace pvp
