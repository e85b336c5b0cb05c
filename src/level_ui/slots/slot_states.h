#pragma once

#include <memory>
#include <optional>

#include "level_ui/slots/slots_popup.h"

namespace level_ui {

/// Redraws the reels and moves on to the free spins.
class InitSlot : public SlotStateBase {
 public:
  using SlotStateBase::SlotStateBase;
  void Start() override;
  std::string_view Name() const override { return "InitSlot"; }
};

/// The spin button plays a free spin while any is left; else the video offer follows.
class WaitFreeSpinsSlot : public SlotStateBase {
 public:
  using SlotStateBase::SlotStateBase;
  void Start() override;
  void Destroy() override;
  std::string_view Name() const override { return "WaitFreeSpinsSlot"; }
};

/// The spin button shows a rewarded video for a spin; without one the paid spins follow.
class WaitVASpinsSlot : public SlotStateBase {
 public:
  using SlotStateBase::SlotStateBase;
  void Start() override;
  void Destroy() override;
  std::string_view Name() const override { return "WaitVASpinsSlot"; }

 private:
  void OnSpin();
};

/// The spin button pays with energy or coins; without paid spins the machine closes itself once
/// the last reward has flown.
class WaitAdditionSpinsSlot : public SlotStateBase {
 public:
  using SlotStateBase::SlotStateBase;
  void Start() override;
  void Destroy() override;
  std::string_view Name() const override { return "WaitAdditionSpinsSlot"; }

 private:
  void OnFlyFinished();
};

/// Starts every reel.
class StartRotateReels : public SlotStateBase {
 public:
  using SlotStateBase::SlotStateBase;
  void Start() override;
  void Update() override;
  std::string_view Name() const override { return "StartRotateReels"; }

 private:
  int _startCount = 0;
};

/// The reels spin freely for a second, then stop by themselves.
class RotateReels : public SlotStateBase {
 public:
  static constexpr double kFreeRotationSeconds = 1.0;
  using SlotStateBase::SlotStateBase;
  void Start() override;
  void Update() override;
  std::string_view Name() const override { return "RotateReels"; }

 private:
  engine::Task<> StopLater();
};

/// Stops the reels one after another, 150 ms apart (400 ms before the last reel of a hyper spin).
class FinishRotateReels : public SlotStateBase {
 public:
  FinishRotateReels(SlotsPopup& popup, std::optional<ReelComponent::SpinStopType> forced);
  void Start() override;
  void Update() override;
  void Destroy() override;
  std::string_view Name() const override { return "FinishRotateReels"; }

 private:
  engine::Task<> StopReels();

  std::optional<ReelComponent::SpinStopType> _forced;
  int _startCount = 0;
  int _stopCount = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// The machine is closed.
class SlotsClosedState : public SlotStateBase {
 public:
  using SlotStateBase::SlotStateBase;
  std::string_view Name() const override { return "SlotsClosedState"; }
};

}  // namespace level_ui
