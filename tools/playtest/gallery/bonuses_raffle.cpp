// The thief raffle after a won level: the thief's offer, the bags after two picks, and the reveal
// of every bag once the last pick is made. A new player's first day has no raffle, so each plays
// against the developers' offline raffle, through the same controller and screen.
#include "bonuses/raffle/raffle_controller.h"
#include "devtools/mock_raffle_source.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "player_data/level_progress.h"
#include "wallet/currencies_controller.h"

namespace playtest {
namespace {

constexpr const char* kPopup = "ThiefRafflePopup";

devtools::MockThiefRaffleDataSource& Mock() {
  static devtools::MockThiefRaffleDataSource mock;
  return mock;
}

/// On the map, as if level 5 had just been won, opens the raffle's offer.
void ShowOffer(Driver& driver) {
  ToTheQuietMap(driver, 6);
  auto& services = driver.GetGame().Services();
  services.Resolve<player_data::LevelsProgressController>().LastPlayedLevel(5);
  auto& raffle = services.Resolve<bonuses::ThiefRaffleController>();
  raffle.UseDataSource(&Mock());
  auto offered = raffle.CanThiefRaffleTrigger();
  while (!offered.IsDone()) driver.Advance(0.1);
  if (!offered.Result()) throw std::runtime_error("the raffle is not offered");
  raffle.PresentThiefRaffle();
  driver.WaitFor(kPopup);
  driver.Advance(1.5);
}

void Pick(Driver& driver, int bag) {
  driver.Tap(std::string(kPopup) + "/Panel/Bags/Bag" + std::to_string(bag) + "/Button");
  driver.Advance(1.2);
}

const GalleryRegistrar kOffer{"bonuses_raffle_offer", [](Driver& driver) { ShowOffer(driver); }};

const GalleryRegistrar kPicking{"bonuses_raffle_bags", [](Driver& driver) {
                                  ShowOffer(driver);
                                  driver.Tap(std::string(kPopup) + "/Panel/Animator/Offer/Play");
                                  driver.Advance(2.5);
                                  Pick(driver, 1);
                                  Pick(driver, 7);
                                }};

const GalleryRegistrar kReveal{"bonuses_raffle_reveal", [](Driver& driver) {
                                 ShowOffer(driver);
                                 driver.Tap(std::string(kPopup) + "/Panel/Animator/Offer/Play");
                                 driver.Advance(2.5);
                                 Pick(driver, 1);
                                 Pick(driver, 7);
                                 Pick(driver, 3);
                                 // The flying rewards land, then every other bag shows what it
                                 // held.
                                 driver.Advance(6.5);
                               }};

}  // namespace
}  // namespace playtest
