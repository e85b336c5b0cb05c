// The ways into the game that the gallery, the duel and the game's own tests share: a player
// with some levels behind them on a quiet map, the first board, a match against the bot.
#include "gallery/to_the_map.h"
#include "bonuses/inapp/inapps.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "level/constants/game_constants.h"
#include "level_ui/game_ui_controller.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "pvp/ftue/pvp_ftue_manager.h"

namespace playtest {

namespace {

constexpr const char* kStreakContinue = "CumulativeBonusPopup/Panel/Continue";
constexpr const char* kInAppClose = "GenericInAppPopup/Panel/Content/Close";
constexpr const char* kGiftClaim = "BonusRewardsPopup/Panel/Claim";
constexpr double kGiftsSettleSeconds = 12;

}  // namespace

void ToTheMapWithout(Driver& driver, int frontier) {
  constexpr double kReachTheBoardSeconds = 8;
  driver.Advance(kReachTheBoardSeconds);
  engine::Container& services = driver.GetGame().Services();
  auto& user = services.Resolve<player_data::UserModel>();
  user.AddPassedTutorialStage(0, 0);
  auto& progress = services.Resolve<player_data::LevelsProgressController>();
  for (int level = 1; level < frontier; ++level) {
    progress.SetLevelData(level, 3 - level % 3, 1000 * level);
  }
  // A player who won these levels has seen their story pages; the first map shows a page left
  // unseen below the frontier, which would stand over what these pictures are of.
  for (int level = 0; level < frontier; ++level) user.SetComicsWatched(level);
  user.SetLastPassedLevel(frontier);
  progress.Load();
  services.Resolve<level_ui::GameUIController>().ExitToMap.Invoke(false);
}

void ToTheMap(Driver& driver, int frontier) {
  constexpr const char* kOfferClose = "OfferPopup/Panel/Close";
  constexpr double kMapSettlesSeconds = 4;
  ToTheMapWithout(driver, frontier);
  driver.Advance(kMapSettlesSeconds);
  DismissLaunchGifts(driver);
  // The launch's personal offer pops up on the first map; these pictures are of what lies under.
  if (driver.CanTap(kOfferClose)) {
    driver.Tap(kOfferClose);
    driver.Advance(1);
  }
}

namespace {
/// The first board, its lesson played up to the swap number `swaps` (all of it by default): that
/// swap is seen `seconds` after it was made.
void PlayFirstLesson(Driver& driver, int swaps, double seconds) {
  constexpr double kReachTheBoardSeconds = 8;
  constexpr double kLongestStartSeconds = 30;
  constexpr int kMostLessonSteps = 12;
  driver.Advance(kReachTheBoardSeconds);
  auto& popups = driver.GetGame().Services().Resolve<core::PopupManager>();
  // A slow start (the content check) may hold the loading screen a little longer.
  for (double waited = kReachTheBoardSeconds; (!popups.IsPopupShowed(core::PopupType::GameHUD) ||
                                               popups.IsPopupShowed(core::PopupType::Loading)) &&
                                              waited < kLongestStartSeconds;
       waited += 0.5) {
    driver.Advance(0.5);
  }
  int swapped = 0;
  for (int step = 0; step < kMostLessonSteps; ++step) {
    if (driver.CanTap(Driver::kTutorialOk)) {
      driver.Tap(Driver::kTutorialOk);
      driver.Advance(0.5);
    } else if (driver.SwipeTutorialTip()) {
      if (++swapped == swaps) {
        driver.Advance(seconds);
        return;
      }
      driver.Advance(3);
    } else {
      break;
    }
  }
}
}  // namespace

void ToTheFirstBoard(Driver& driver) { PlayFirstLesson(driver, -1, 0); }

void ToTheFirstSwap(Driver& driver, double seconds) { PlayFirstLesson(driver, 1, seconds); }

void ToTheQuietMap(Driver& driver, int frontier) {
  ToTheMap(driver, frontier);
  constexpr const char* kOfferClose = "OfferPopup/Panel/Close";
  for (const char* control : {kGiftClaim, kOfferClose}) {
    if (!driver.CanTap(control)) driver.Advance(2);
    if (driver.CanTap(control)) {
      driver.Tap(control);
      driver.Advance(2);
    }
  }
}

void DismissLaunchGifts(Driver& driver) {
  // The streak's bar fills first; the messages' pictures are downloaded before they show. Done
  // when no message is left in the map's queue and neither screen is up.
  auto* inApps = driver.GetGame().Services().TryResolve<bonuses::InAppsController>();
  auto settled = [&driver, inApps] {
    return (!inApps || (inApps->QueuedCount(false) == 0 && !inApps->IsFetching())) &&
           !driver.Shows("CumulativeBonusPopup/Panel") && !driver.Shows("GenericInAppPopup/Panel");
  };
  for (double waited = 0; waited < kGiftsSettleSeconds; waited += 0.5) {
    if (driver.CanTap(kStreakContinue)) {
      driver.Tap(kStreakContinue);
      waited = 0;
    } else if (driver.CanTap(kInAppClose)) {
      driver.Tap(kInAppClose);
      waited = 0;
    } else if (driver.CanTap(kGiftClaim)) {
      // The sign-in gift comes between the streak and the messages.
      driver.Tap(kGiftClaim);
      waited = 0;
    }
    driver.Advance(0.5);
    if (settled() && !driver.Shows("BonusRewardsPopup/Panel")) {
      // The last message's close handler lets the screen settle before the sequence goes on.
      driver.Advance(0.5);
      return;
    }
  }
}

void ToABotMatch(Driver& driver) {
  ToTheQuietMap(driver, 2003);
  auto& services = driver.GetGame().Services();
  if (auto* ftue = services.TryResolve<pvp::PVPFtueManager>()) ftue->SkipAllSteps();
  level::PVPConstants::CheatIsOfflineGameActive = true;
  auto& popups = services.Resolve<core::PopupManager>();
  popups.HidePopupByType(core::PopupType::MapHUD);
  popups.ShowPopupByType(core::PopupType::PVP_MatchMaking);
  driver.WaitFor("GameHUDSlotsPopupPVP/Panel/Top/Timer/Message");
  // The search has chosen its back end; the switch is the developer's, not the next picture's.
  level::PVPConstants::CheatIsOfflineGameActive = false;
}

}  // namespace playtest
