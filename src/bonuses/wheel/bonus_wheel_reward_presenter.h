#pragma once

#include <functional>
#include <memory>

#include "bonuses/wheel/bonus_wheel_records.h"
#include "engine/owner.h"
#include "engine/task.h"

namespace core {
class PopupManager;
}

namespace bonuses {

class BonusWheelController;

/// Opens the wheel of a reached bonus box and completes when it has closed. A failure (no network,
/// the server, a wheel that cannot be laid out) is logged and told with the something-went-wrong
/// dialog; the box stays reached, so a later tap opens it again.
class BonusWheelRewardPresenter : public engine::Owner {
 public:
  /// `isOnline` answers whether the network is reachable; the platform's when empty.
  BonusWheelRewardPresenter(BonusWheelController& controller, core::PopupManager& popups,
                            std::function<bool()> isOnline = {});

  engine::Task<> ShowBonusBoxReward(std::shared_ptr<IWheelBonusBox> box, int totalStars);

 private:
  engine::Task<> Open(std::shared_ptr<IWheelBonusBox> box, int totalStars);

  BonusWheelController& _controller;
  core::PopupManager& _popups;
  std::function<bool()> _isOnline;
  bool _opening = false;
};

}  // namespace bonuses
