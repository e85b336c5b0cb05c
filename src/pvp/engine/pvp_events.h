#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/event_data.h"
#include "core/events/pvp_events.h"
#include "core/events/tutorial_events.h"
#include "level/pvp/pvp_game_data.h"
#include "level/pvp/pvp_gauge_models.h"

namespace level {
class Tile;
}

namespace pvp {

// The match engine's bus events. The ones the app's catalogue already holds are the same
// classes under this namespace, so every listener names one type.
using core::NotificationType;
using core::PlayerConnectionChangedEvent;
using core::PVPTimerUpdated;
using core::PVPTurnNotificationMessageEvent;
using core::PVPTurnSwitchingEvent;
using level::PVPTurnSwitchedEvent;

/// A player's score changed; the player panels show it.
class PVPScoreCountChanged : public core::EventData {
 public:
  std::shared_ptr<level::PVPPlayerData> Player;
  int32_t ScoreCount = 0;
};

/// A lesson of a scripted match holds or frees the rival's autoplay and the current player's
/// turn timer; the tutorial engine sends the same event whenever the mentor speaks.
using core::PVPTimerPausedEvent;

/// Sets a gauge to `Amount` from outside the match (a lesson fills the player's booster gauge).
class PVPUpdateGaugeDataEvent : public core::EventData {
 public:
  std::shared_ptr<level::PVPAbstractGaugeModel> GaugeModel;
  int32_t Amount = 0;
};

/// A gauge of `Player` began to fill, was filled to `CurrentPts` of `MaxPts`, or was drained.
class PVPGaugeChangedEvent : public core::EventData {
 public:
  enum class ActionType : int32_t { Filling = 0, Filled = 1, Drained = 2 };

  std::shared_ptr<level::PVPPlayerData> Player;
  level::PVPGaugeType Target = level::PVPGaugeType::ColorBomb;
  ActionType Action = ActionType::Filling;
  /// Milliseconds of the fill animation.
  float ProcessTime = 0;
  int32_t MaxPts = 0;
  int32_t CurrentPts = 0;
};

/// The move being played in the turn of `Player` changed (1-based).
class PVPActionCountChanged : public core::EventData {
 public:
  std::shared_ptr<level::PVPPlayerData> Player;
  int32_t CurrentActionInTurn = 0;
  int32_t MaxActionInTurn = 0;
};

/// A big figure earned one more move in this turn.
class PVPExtraMoveMessageEvent : public core::EventData {
 public:
  std::string Message;
  /// The figure's centre; null when the figure had none.
  level::Tile* CenterMatchTile = nullptr;
  int32_t MovesLeftAfterExtraMove = 0;
};

/// A round began; `Player` has its first turn.
class PVPNewRoundStartedEvent : public core::EventData {
 public:
  std::shared_ptr<level::PVPPlayerData> Player;
};

}  // namespace pvp
