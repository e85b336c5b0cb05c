#pragma once

#include <functional>

#include "engine/dates.h"
#include "engine/node.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "player_data/save/user_record.h"

namespace core {
class ApplicationFocusEvent;
class EventAggregator;
}  // namespace core

namespace store {

/// The shop's free chest: counts down to the next claim time of the player's hourly record and
/// offers the claim when it has come. What the chest holds and the next time are the reward
/// side's; it hands a new record over after each claim.
class ShopChestView : public engine::Node {
 public:
  using Clock = std::function<engine::DateTime()>;

  ShopChestView(std::string name, core::EventAggregator* bus, Clock now);

  /// Raised when the claim button is pressed.
  engine::Signal<> RewardClaimed;

  const player_data::UserHourlyChestData& HourlyRewardData() const { return _data; }
  /// Stores the record and restarts the countdown.
  void SetHourlyRewardData(player_data::UserHourlyChestData data);
  /// Restarts the countdown from the stored record and the clock.
  void InitView();

  engine::Button& ClaimButton() { return *_claimButton; }
  engine::Text& TimeLeftText() { return *_timeLeftText; }
  engine::Node& ClaimContent() { return *_claimContentObj; }
  engine::Node& WaitContent() { return *_waitContentObj; }
  bool IsCountdownRunning() const { return _countdownRunning; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartCountdown();
  void StopCountdown();
  engine::Task<> UpdateTimer(int generation);
  void UpdateCounter(engine::TimeSpan timeLeft);
  void OnClaimClicked();
  void OnFocus(core::ApplicationFocusEvent&);

  core::EventAggregator* _bus;
  Clock _now;
  player_data::UserHourlyChestData _data;
  engine::Node* _claimContentObj = nullptr;
  engine::Node* _waitContentObj = nullptr;
  engine::Button* _claimButton = nullptr;
  engine::Text* _timeLeftText = nullptr;
  engine::DateTime _currentTime;
  engine::DateTime _targetTime;
  /// A countdown runs only while its number is the current one.
  int _generation = 0;
  bool _countdownRunning = false;
  bool _buttonConnected = false;
};

}  // namespace store
