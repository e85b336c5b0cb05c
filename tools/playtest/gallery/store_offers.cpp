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

/// On the map, shows the map's offer with `change` made to it. The change is made to the offers'
/// own record, as if the server had sent it so: the popup follows that record while it counts
/// down, so a changed copy would be replaced at the next frame. The popup's showing fetches the
/// list again; the fetched record is changed the same way.
void ShowOffer(Driver& driver, void (*change)(store::PersonalOffer& offer)) {
  constexpr double kLongestFetchSeconds = 5;
  ToTheQuietMap(driver, 6);
  auto& services = driver.GetGame().Services();
  auto& offers = services.Resolve<store::PersonalOffersController>();
  const store::PersonalOfferPtr offer = offers.AdventureOffer();
  if (!offer) return;
  if (change) change(*offer);
  services.Resolve<core::PopupManager>().ShowPopupByTypeAndArgs(core::PopupType::Offer, offer);
  driver.Advance(0.1);
  for (double waited = 0; offers.IsFetching() && waited < kLongestFetchSeconds; waited += 0.1) {
    driver.Advance(0.1);
  }
  if (const store::PersonalOfferPtr fetched = offers.AdventureOffer(); change && fetched) {
    change(*fetched);
  }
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
