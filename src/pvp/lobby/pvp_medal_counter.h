#pragma once

#include <memory>
#include <string>

#include "engine/task.h"
#include "engine/tween.h"
#include "level_ui/pvp_medal_counter_view.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine
namespace wallet {
class EconomyServiceController;
}

namespace pvp {

class PVPFtueManager;

/// How a medal counter is set up by the screen that holds it.
struct PVPMedalCounterMode {
  /// The owner sets the number (the end-of-match result); else the counter follows the balance.
  bool IsManuallyUpdated = false;
  /// Fires the "Reset", "Gain" and "Lost" triggers and counts smoothly.
  bool IsAnimated = true;
  /// Shows a leading "+" for values of 0 and above.
  bool IsDeltaCounter = false;
};

/// The medal number of the PVP screens. In automatic mode it follows the server's medal balance
/// and, when animated, counts from the old balance to the new one; in manual mode its owner sets
/// a win or loss glow and it counts from 0 to the medal change after a short pause. Shown only
/// once the first-time PVP sequence is complete. The result of a match holds a manual one.
class PVPMedalCounter : public level_ui::PvpMedalCounterView {
 public:
  static constexpr const char* Reset = "Reset";
  static constexpr const char* Gain = "Gain";
  static constexpr const char* Lost = "Lost";
  static constexpr int kAfterCountPauseMs = 2500;

  /// `balances` and `ftue` may be null: no balance (0) and always hidden.
  PVPMedalCounter(std::string name, wallet::EconomyServiceController* balances,
                  PVPFtueManager* ftue, PVPMedalCounterMode mode = {});

  /// Shows the counter exactly when the first-time sequence is complete.
  void UpdateVisibility() override;
  /// Follows the balance (automatic mode).
  void UpdateState();
  /// Shows a value at once (cut down to a whole number).
  void UpdateCount(float value) override;
  void UpdateCountAnimated(int before, int after);
  void SmoothFillAnimation(int before, int after, float duration);
  /// Prepare a manual count of the number shown now, as a gain or as a loss.
  void ShowWinGlow() override;
  void ShowLoseGlow() override;
  void ResetAnimation();

  /// The server's medal balance: -1 before the first fetch, 0 without the balances.
  int CountCurrent() const;
  const std::string& Text() const;
  /// The last trigger fired, for the screens' tests.
  const std::string& LastTrigger() const { return _lastTrigger; }

  float AnimateTimeInS = 1;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Fire(const char* trigger);
  engine::Task<> WaitAndAnimate();
  engine::Task<> PauseAfterCount();

  wallet::EconomyServiceController* _economyServiceController;
  PVPFtueManager* _pvpFtueManager;
  PVPMedalCounterMode _mode;
  engine::Text* _countText = nullptr;
  engine::Animator* _animator = nullptr;
  engine::Node* _redGlow = nullptr;
  engine::Node* _greenGlow = nullptr;
  int _countDisplayed = 0;
  int _animateToInt = 0;
  bool _win = false;
  /// Numbers the manual counts: one that began before the counter was hidden stops there.
  int _manualRun = 0;
  bool _listening = false;
  std::string _lastTrigger;
};

}  // namespace pvp
