// The piggy bank's screen: empty, filling after a few wins, and full; the map HUD's piggy
// button. Each fills the piggy on the local backend as won levels do.
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "player_data/save/user_model.h"
#include "store/piggy/piggy_controller.h"
#include "store/piggy/piggy_records.h"

namespace playtest {
namespace {

/// On the map, unlocks the piggy, gives it `coins` and opens its screen.
void ShowPiggy(Driver& driver, int coins) {
  ToTheQuietMap(driver, 6);
  auto& services = driver.GetGame().Services();
  auto& user = services.Resolve<player_data::UserModel>();
  if (user.GetPiggyTier().value_or(0) < 1) user.SetPiggyTier(1);
  auto& piggy = services.Resolve<store::PiggyController>();
  if (coins > 0) piggy.AddCoins(coins, std::string(store::kZeroGuid), "cheat_menu");
  driver.Advance(0.5);
  piggy.ShowPiggyPopup("gallery");
  driver.WaitFor("PiggyPopup");
  driver.Advance(0.5);
}

const GalleryRegistrar kPiggyEmpty{"store_piggy_empty",
                                   [](Driver& driver) { ShowPiggy(driver, 0); }};
const GalleryRegistrar kPiggy{"store_piggy", [](Driver& driver) { ShowPiggy(driver, 1850); }};
const GalleryRegistrar kPiggyFull{"store_piggy_full",
                                  [](Driver& driver) { ShowPiggy(driver, 9000); }};

constexpr double kBreakOpenSeconds = 2.6;

/// The piggy bought through the desktop store: its coins pour into the wallet while it breaks.
const GalleryRegistrar kPiggyClaim{"store_piggy_claim", [](Driver& driver) {
                                     ShowPiggy(driver, 1850);
                                     driver.Tap("PiggyPopup/Panel/BuyButton");
                                     driver.WaitFor("StoreStandInPay");
                                     driver.Tap("StoreStandInPay");
                                     // The server confirms, the coins are paid, and a second later
                                     // the piggy breaks open.
                                     driver.Advance(kBreakOpenSeconds);
                                   }};

}  // namespace
}  // namespace playtest
