// The level's screens, each with the result of a believable play.
#include <memory>

#include "battle/loop/battle_events.h"
#include "battle/outcome/outcome_events.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "level/economy/level_economy.h"
#include "level_ui/pause_popup.h"

namespace playtest {
namespace {

/// The level's popups show over its board: the game first goes into its level, then the popup
/// opens.
core::PopupManager& Popups(Driver& driver) {
  constexpr double kReachTheBoardSeconds = 8;
  driver.Advance(kReachTheBoardSeconds);
  return driver.GetGame().Services().Resolve<core::PopupManager>();
}

battle::GameEnded Result(bool win) {
  battle::GameEnded record;
  record.LevelId = 1007;
  record.LevelName = "8";
  record.Win = win;
  record.PreviousStarsCount = 1;
  record.StarsCount = win ? 3 : 0;
  record.ScoreCount = win ? 12840 : 3120;
  record.GoldCount = win ? 45 : 0;
  record.EnergyCost = 5;
  return record;
}

const GalleryRegistrar kWin{"level_win", [](Driver& driver) {
                              Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::Win,
                                                                    Result(true));
                              // The stars have popped in and the count-up has finished.
                              driver.Advance(6);
                            }};

const GalleryRegistrar kWinStars{"level_win_stars", [](Driver& driver) {
                                   Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::Win,
                                                                         Result(true));
                                   // Mid-way: the last star pops in while the first flies to the
                                   // counter.
                                   driver.Advance(2.1);
                                 }};

const GalleryRegistrar kLoose{"level_lose", [](Driver& driver) {
                                Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::Loose,
                                                                      Result(false));
                              }};

const GalleryRegistrar kPreLoose{"level_out_of_moves", [](Driver& driver) {
                                   auto offer = std::make_shared<level::MovesBuyData>();
                                   offer->_cost = 900;
                                   offer->_moves = 5;
                                   offer->_bonus = {"4500101:1", "4500102:1"};
                                   battle::PreLooseStageEntered entered;
                                   entered.MovesBuy = offer;
                                   entered.LevelNumber = 8;
                                   Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::PreLoose,
                                                                         entered);
                                 }};

const GalleryRegistrar kHud{"level_hud", [](Driver& driver) { Popups(driver); }};

const GalleryRegistrar kPause{
    "level_pause", [](Driver& driver) {
      Popups(driver);
      driver.GetGame().Services().Resolve<level_ui::PausePopupController>().OpenPausePopup();
    }};

}  // namespace
}  // namespace playtest
