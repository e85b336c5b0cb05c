#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/dates.h"
#include "engine/node.h"
#include "engine/text/text.h"

namespace level {
struct PVPPlayerData;
}

namespace pvp {

/// What the disconnection countdown reads of the running match: the PVP stage's state machine
/// answers it.
class IPVPMatchClock {
 public:
  virtual ~IPVPMatchClock() = default;
  /// Whether a game is running at all.
  virtual bool HasGame() const = 0;
  /// Whether both players were ready and the match began.
  virtual bool IsStarted() const = 0;
  /// The turn timer's seconds left, negative after its end; none without a timer or a turn.
  virtual std::optional<double> TurnSecondsLeft() const = 0;
  /// How long the server waits for a dropped player's turn ("opponentTurnSubmissionTimeoutMs").
  virtual double DisconnectionGracePeriodMs() const = 0;
  /// The turn timer's seconds left when the local player submitted the turn.
  virtual double SecondsLeftWhenSubmittingTurn() const = 0;
  /// How long the server waits for the rival to join ("opponentReadyTimeoutMs").
  virtual double OpponentReadyTimeoutMs() const = 0;
  /// The server's time as the match's own timers read it (the turn timer, the wait for the
  /// rival's ready), whatever the device's clock says.
  virtual engine::DateTime ServerTime() const = 0;
};

/// Covers the match while a player's connection is lost: who is missing, and a countdown to the
/// moment the match is decided without them (a technical loss for the local player, a technical
/// win over a rival gone during the match, a cancelled game when the rival never joined). It
/// fades itself in and out and refreshes the countdown every frame.
class PVPDisconnectionScreen : public engine::Node {
 public:
  /// Before the start the server's wait is shown 3 s short, so the count ends before it does.
  static constexpr double kReadyTimeoutMarginMs = 3000;

  /// The countdowns read `clock`, the server's time included.
  PVPDisconnectionScreen(std::string name, const IPVPMatchClock* clock);

  void Initialize();
  /// Ignored while already shown: the player first shown stays until hidden.
  void Show(std::shared_ptr<level::PVPPlayerData> player);
  void Hide() { _isShown = false; }

  bool IsShown() const { return _isShown; }
  const std::shared_ptr<level::PVPPlayerData>& DisconnectedPlayer() const {
    return _disconnectedPlayer;
  }
  engine::Node& Panel() { return *_panel; }
  engine::Node& Spinner() { return *_loadingSpinner; }
  engine::Text& CounterText() { return *_counterText; }
  void SetClock(const IPVPMatchClock* clock) { _clock = clock; }

 protected:
  void Update() override;

 private:
  void RefreshCounter();
  engine::DateTime ServerTime() const;

  const IPVPMatchClock* _clock;
  engine::Node* _panel = nullptr;
  engine::Node* _loadingSpinner = nullptr;
  engine::Text* _disconnectionText = nullptr;
  engine::Text* _counterText = nullptr;
  std::shared_ptr<level::PVPPlayerData> _disconnectedPlayer;
  bool _isShown = false;
  engine::DateTime _timeWhenOpponentDisconnected{};
};

}  // namespace pvp
