// The personal offer popup: the offer that the last won level made, as the server sends it, and
// an arena pack with six rewards and no speech.
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "level/economy/reward_entities.h"
#include "store/offers/personal_offers_controller.h"

namespace playtest {
namespace {

/// On the map, shows the map's offer with `change` made to a copy of it (same identity, so the
/// popup keeps counting it down).
void ShowOffer(Driver& driver, void (*change)(store::PersonalOffer& offer)) {
  ToTheQuietMap(driver, 6);
  auto& services = driver.GetGame().Services();
  const store::PersonalOfferPtr current =
      services.Resolve<store::PersonalOffersController>().AdventureOffer();
  if (!current) return;
  auto offer = std::make_shared<store::PersonalOffer>(*current);
  if (change) change(*offer);
  services.Resolve<core::PopupManager>().ShowPopupByTypeAndArgs(core::PopupType::Offer, offer);
  driver.Advance(0.5);
}

const GalleryRegistrar kOffer{"store_offer", [](Driver& driver) { ShowOffer(driver, nullptr); }};

const GalleryRegistrar kOfferSix{
    "store_offer_six_rewards", [](Driver& driver) {
      ShowOffer(driver, [](store::PersonalOffer& offer) {
        offer.Name = "Arena pack";
        offer.IconId = "red";
        offer.Description.clear();
        offer.CrossedOutPrice = 0;
        offer.Discount = 0;
        offer.RewardArray = level::EconomyRewardArray();
        offer.RewardArray.AddRewards(
            {std::make_shared<level::CoinsRewardEntity>(4000, 0),
             std::make_shared<level::EnergyRewardEntity>(30, 0),
             std::make_shared<level::StarsRewardEntity>(12, 0),
             std::make_shared<level::ColorBombRewardEntity>(2),
             std::make_shared<level::BoosterRewardEntity>(level::BoosterType::LeaderGang, 2, 0),
             std::make_shared<level::BoosterRewardEntity>(level::BoosterType::ArrowsRain, 3, 0)});
      });
    }};

}  // namespace
}  // namespace playtest
