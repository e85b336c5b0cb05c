// The bonus wheel of a reached building: opened, spun onto the server's wedges with its prize
// flying out, the golden spin's offer, and the golden wedges a bought golden spin adds.
#include <memory>

#include "bonuses/wheel/bonus_wheel_reward_presenter.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "player_data/level_progress.h"

namespace playtest {
namespace {

/// A building of the map, as far as its wheel looks at it.
class GalleryBox : public bonuses::IWheelBonusBox {
 public:
  int Id() const override { return 1; }
  int LastLevelId() const override { return 10; }
  int TotalGoal() const override { return 5; }
  core::BonusBoxState State() const override { return _state; }
  void SetState(core::BonusBoxState state) override { _state = state; }

 private:
  core::BonusBoxState _state = core::BonusBoxState::Reached;
};

constexpr double kOpeningSeconds = 1.0;
/// The fast phase, the landing, the prize's highlight and its flight.
constexpr double kSpinSeconds = 6.5;
/// The rewards fly and close, then the offer comes 1.5 s later with its sound.
constexpr double kOfferSeconds = 6.0;

void OpenWheel(Driver& driver) {
  ToTheQuietMap(driver, 12);
  auto& services = driver.GetGame().Services();
  auto& presenter = services.Resolve<bonuses::BonusWheelRewardPresenter>();
  presenter.ShowBonusBoxReward(std::make_shared<GalleryBox>(), 24).IgnoreFailure();
  driver.WaitFor("BonusWheelPopup/Panel/SpinButton");
  driver.Advance(kOpeningSeconds);
}

const GalleryRegistrar kWheel{"bonuses_wheel", [](Driver& driver) { OpenWheel(driver); }};

const GalleryRegistrar kWheelResult{"bonuses_wheel_result", [](Driver& driver) {
                                      OpenWheel(driver);
                                      driver.Tap("BonusWheelPopup/Panel/SpinButton");
                                      driver.Advance(kSpinSeconds - 1.6);
                                    }};

const GalleryRegistrar kWheelOffer{
    "bonuses_wheel_offer", [](Driver& driver) {
      OpenWheel(driver);
      driver.Tap("BonusWheelPopup/Panel/SpinButton");
      driver.Advance(kSpinSeconds);
      driver.WaitFor("BonusWheelPopup/Panel/OfferWindow/PurchaseButton", kOfferSeconds + 10);
      driver.Advance(0.6);
    }};

const GalleryRegistrar kWheelGolden{
    "bonuses_wheel_golden", [](Driver& driver) {
      OpenWheel(driver);
      driver.Tap("BonusWheelPopup/Panel/SpinButton");
      driver.Advance(kSpinSeconds);
      driver.WaitFor("BonusWheelPopup/Panel/OfferWindow/PurchaseButton", kOfferSeconds + 10);
      driver.Advance(0.6);
      driver.Tap("BonusWheelPopup/Panel/OfferWindow/PurchaseButton");
      driver.WaitFor("StoreStandInPay");
      driver.Tap("StoreStandInPay");
      // The server lays the golden wedges, and they shine in.
      driver.WaitFor("BonusWheelPopup/Panel/SpinButton", 20);
      driver.Advance(0.8);
    }};

}  // namespace
}  // namespace playtest
