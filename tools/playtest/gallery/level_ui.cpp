// The level's screens, each with the result of a believable play.
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

#include "battle/loop/battle_events.h"
#include "battle/moves/move_events.h"
#include "battle/outcome/outcome_events.h"
#include "battle_view/combo_events.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"
#include "level/boosters/booster_item.h"
#include "level/economy/level_economy.h"
#include "level/model/level_model.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/game_ui_controller.h"
#include "level_ui/level_popup.h"
#include "level_ui/pause_popup.h"
#include "level_ui/thief_offer_popups.h"
#include "level_ui/win_popup.h"
#include "map/world/level_button.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "player_data/time_utils.h"
#include "rewards/active_effects/active_effect.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "telemetry/ads/ads_manager.h"
#include "wallet/currencies_controller.h"

namespace playtest {
namespace {

/// The level's popups show over its board: the game first goes into its level, then the popup
/// opens.
core::PopupManager& Popups(Driver& driver) {
  ToTheFirstBoard(driver);
  return driver.GetGame().Services().Resolve<core::PopupManager>();
}

/// Timed attack buffs of the colours given, each running for its minutes from now.
void GiveBuffs(Driver& driver, std::initializer_list<std::pair<level::ColorType, int>> buffs) {
  auto* effects = driver.GetGame().Services().TryResolve<rewards::ActiveEffectsManager>();
  if (!effects) return;
  for (auto [color, minutes] : buffs) {
    auto buff = std::make_shared<level::ActiveEffectRewardEntity>(minutes);
    buff->_unitColor = color;
    effects->AddNewActiveEffect(
        std::make_shared<rewards::ActiveEffect>(buff, player_data::TimeUtils::CurrentTime()));
  }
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

/// A won level's stars before this win: the counter above the result starts from them.
constexpr int kStarsBeforeWin = 17;

/// Shows the result of a won level as the level stage does: the popup opens, and the stars that
/// the win adds are then credited, so that the counter they fly to counts them.
void ShowWin(Driver& driver, const battle::GameEnded& record) {
  auto& popups = Popups(driver);
  auto& wallet = driver.GetGame().Services().Resolve<wallet::CurrenciesController>();
  using Feature = wallet::CurrenciesController::FeatureType;
  using level::RewardDataEntityTypes;
  wallet.SetCurrency(Feature::Default, RewardDataEntityTypes::Star, kStarsBeforeWin, false);
  popups.ShowPopupByTypeAndArgs(core::PopupType::Win, record);
  const int added = std::max(0, record.StarsCount - record.PreviousStarsCount);
  wallet.SetCurrency(Feature::Default, RewardDataEntityTypes::Star, kStarsBeforeWin + added, false);
}

const GalleryRegistrar kWin{"level_win", [](Driver& driver) {
                              ShowWin(driver, Result(true));
                              // The stars have popped in and the count-up has finished.
                              driver.Advance(6);
                            }};

const GalleryRegistrar kWinRaffleCheck{
    "level_win_raffle_check", [](Driver& driver) {
      // Next pressed: the popup's own spinner covers it while the raffle's offer is asked for
      // (held open here, as a slow answer would).
      ShowWin(driver, Result(true));
      auto& popups = Popups(driver);
      driver.Advance(6);
      if (auto* win = popups.GetPopupByType<level_ui::WinPopup>(core::PopupType::Win)) {
        win->LoadingSpinner().SetActive(true);
      }
      driver.Advance(0.2);
    }};

const GalleryRegistrar kWinVideo{
    "level_win_video", [](Driver& driver) {
      // The ads come up once the player has answered the consent
      // question; here they are asked to at once.
      if (auto* ads = driver.GetGame().Services().TryResolve<telemetry::IAdsManager>()) {
        ads->Initialize();
      }
      ShowWin(driver, Result(true));
      driver.Advance(6);
    }};

const GalleryRegistrar kWinVideoPaid{
    "level_win_video_paid", [](Driver& driver) {
      // The video watched to its end and its message closed: the coins are counted at the top.
      if (auto* ads = driver.GetGame().Services().TryResolve<telemetry::IAdsManager>()) {
        ads->Initialize();
      }
      ShowWin(driver, Result(true));
      driver.Advance(6);
      driver.Tap("WinPopup/Panel/WatchAd/Video");
      driver.WaitFor("AdVideo/AdScreen/AdClose", 10);
      driver.Advance(40);
      driver.Tap("AdVideo/AdScreen/AdClose");
      driver.WaitGone("AdVideo/AdScreen");
      driver.Tap("SimplePopup/Panel/Buttons/Confirm");
      driver.Advance(1);
    }};

const GalleryRegistrar kWinStars{"level_win_stars", [](Driver& driver) {
                                   ShowWin(driver, Result(true));
                                   // Mid-way: the last star pops in while the first flies to the
                                   // counter.
                                   driver.Advance(2.1);
                                 }};

const GalleryRegistrar kWinOneStar{"level_win_one_star", [](Driver& driver) {
                                     // A first win with the one star the level's goals pay: two
                                     // stars stay dark.
                                     battle::GameEnded record = Result(true);
                                     record.PreviousStarsCount = 0;
                                     record.StarsCount = 1;
                                     record.ScoreCount = 4210;
                                     record.GoldCount = 15;
                                     ShowWin(driver, record);
                                     driver.Advance(6);
                                   }};

const GalleryRegistrar kWinFirst{"level_win_first_level", [](Driver& driver) {
                                   // A chapter's first level, which offers no replay: Next alone.
                                   battle::GameEnded record = Result(true);
                                   record.LevelId = 0;
                                   record.LevelName = "0";
                                   record.PreviousStarsCount = 0;
                                   ShowWin(driver, record);
                                   driver.Advance(6);
                                 }};

const GalleryRegistrar kLoose{
    "level_lose", [](Driver& driver) {
      // The goals as the level behind it left them, and the buffs the next try still has.
      GiveBuffs(driver, {{level::ColorType::Color4, 40}, {level::ColorType::Color2, 1}});
      battle::GameEnded record = Result(false);
      auto& ui = driver.GetGame().Services().Resolve<level_ui::GameUIController>();
      if (level::LevelModel* level = ui.CurrentLevel()) {
        record.Missions = level->GetMissionsForView();
      }
      Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::Loose, record);
    }};

/// More losses than the ad economy asks before it offers moves for a video.
constexpr int kLossesBeforeVideos = 10;

/// The moves offer as the shipped list has it: the first (900 coins, with a video to watch beside
/// it when `video`), or the third (no video) with the coins and energy it adds.
void ShowMovesOffer(Driver& driver, bool video, int buyCount) {
  if (auto* ads = driver.GetGame().Services().TryResolve<telemetry::IAdsManager>()) {
    if (video) {
      ads->Initialize();
      // The video's moves are offered only to a player who has lost a few times: each offer
      // asked for counts one loss.
      for (int i = 0; i < kLossesBeforeVideos; ++i) {
        ads->IsAvailableVideoByPlacement(telemetry::PlacementType::OutMoves);
      }
    }
  }
  // A video takes a while to load before it can be offered.
  if (video) driver.Advance(6);
  auto offer = std::make_shared<level::MovesBuyData>();
  offer->_cost = buyCount == 0 ? 900 : 2700;
  offer->_moves = 5;
  if (buyCount != 0) offer->_bonus = {"4500001:100", "4500002:5"};
  battle::PreLooseStageEntered entered;
  entered.MovesBuy = offer;
  entered.LevelNumber = 8;
  entered.BuyCount = buyCount;
  Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::PreLoose, entered);
}

const GalleryRegistrar kPreLoose{"level_out_of_moves",
                                 [](Driver& driver) { ShowMovesOffer(driver, false, 2); }};
const GalleryRegistrar kPreLooseFirst{"level_out_of_moves_first",
                                      [](Driver& driver) { ShowMovesOffer(driver, false, 0); }};
const GalleryRegistrar kPreLooseVideo{"level_out_of_moves_video",
                                      [](Driver& driver) { ShowMovesOffer(driver, true, 0); }};

/// A player who owns a few boosters, one of them spent.
void GiveBoosters(Driver& driver) {
  auto& user = driver.GetGame().Services().Resolve<player_data::UserModel>();
  user.AddBooster(level::BoosterType::LeaderCross, 3);
  user.AddBooster(level::BoosterType::ArrowsRain, 1);
  user.AddBooster(level::BoosterType::ChainLightning, 1);
  user.SetBoosterAmount(level::BoosterType::ChainLightning, 0);
  driver.GetGame().Services().Resolve<level_ui::BoostersController>().OnAdsFailUpdateBooster();
}

const GalleryRegistrar kHud{"level_hud", [](Driver& driver) {
                              Popups(driver);
                              GiveBoosters(driver);
                            }};

const GalleryRegistrar kHudAiming{
    "level_hud_booster_aimed", [](Driver& driver) {
      Popups(driver);
      GiveBoosters(driver);
      auto& boosters = driver.GetGame().Services().Resolve<level_ui::BoostersController>();
      boosters.PromptBoosterUse(level::BoosterFactory::Create(level::BoosterType::LeaderCross));
      driver.Advance(0.5);
    }};

/// The colour bomb switched on and charged to `value` of 10.
void ChargeBomb(Driver& driver, float value) {
  Popups(driver);
  auto& bus = driver.GetGame().Services().Resolve<core::EventAggregator>();
  core::ColorBombSwitchActiveEvent on;
  on.IsActive = true;
  bus.SendEvent(on);
  core::ColorBombFilledEvent filled;
  filled.MaxValue = 10;
  filled.CurrentValue = value;
  bus.SendEvent(filled);
  core::ColorBombFillingEvent filling;
  filling.TimeForWait = 0.3f;
  bus.SendEvent(filling);
  driver.Advance(0.45);
}

const GalleryRegistrar kBombFilling{"level_hud_color_bomb_filling",
                                    [](Driver& driver) { ChargeBomb(driver, 6.5f); }};
const GalleryRegistrar kBombReady{"level_hud_color_bomb_ready",
                                  [](Driver& driver) { ChargeBomb(driver, 10); }};

const GalleryRegistrar kCombo{
    "level_combo", [](Driver& driver) {
      auto& popups = Popups(driver);
      battle_view::ComboPopupArgs args;
      // Two of the colours carry an attack buff, drawn under the portraits.
      args.ColorData[level::ColorType::Color1].ActiveActiveEffects = {
          {level::ColorType::Color1, level::ActiveEffectType::BackupAttack}};
      args.ColorData[level::ColorType::Color2].ActiveActiveEffects = {
          {level::ColorType::Color2, level::ActiveEffectType::SplashAttack}};
      args.ColorData[level::ColorType::Color4] = {};
      popups.ShowPopupByTypeAndArgs(core::PopupType::Combo, args);
      driver.Advance(0.4);
    }};

const GalleryRegistrar kShuffle{"level_shuffle", [](Driver& driver) {
                                  Popups(driver).ShowPopupByType(core::PopupType::Shuffle);
                                  driver.Advance(0.3);
                                }};

const GalleryRegistrar kHint{"level_hint", [](Driver& driver) {
                               Popups(driver).ShowPopupByType(core::PopupType::Hint);
                               driver.Advance(0.5);
                             }};

/// The level popup of a player with boosters and three timed buffs, on the map, where a level
/// button opens it.
const GalleryRegistrar kLevelPopup{"level_popup", [](Driver& driver) {
                                     ToTheQuietMap(driver, 6);
                                     auto& popups =
                                         driver.GetGame().Services().Resolve<core::PopupManager>();
                                     GiveBoosters(driver);
                                     // Three squads fight with a timed attack buff, one of them in
                                     // its last minutes.
                                     GiveBuffs(driver, {{level::ColorType::Color2, 25},
                                                        {level::ColorType::Color3, 25},
                                                        {level::ColorType::Color1, 1}});
                                     level_ui::LevelPopupArgs args;
                                     args.LevelId = 1;
                                     args.ChapterId = 0;
                                     args.EnergyCost = 5;
                                     args.StarsCount = 2;
                                     args.LevelName = "2";
                                     popups.ShowPopupByTypeAndArgs(core::PopupType::Level, args);
                                     driver.Advance(0.6);
                                   }};

const GalleryRegistrar kStartLevel{"level_start", [](Driver& driver) {
                                     Popups(driver).ShowPopupByTypeAndArgs(
                                         core::PopupType::StartLevel, 1);
                                     driver.Advance(0.5);
                                   }};

const GalleryRegistrar kBoosterScreen{"booster_screen", [](Driver& driver) {
                                        auto& popups = Popups(driver);
                                        GiveBoosters(driver);
                                        popups.ShowPopupByType(core::PopupType::BoosterScreen);
                                        driver.Advance(0.5);
                                      }};

const GalleryRegistrar kBoosterUnlocked{
    "booster_unlocked", [](Driver& driver) {
      Popups(driver).ShowPopupByTypeAndArgs(
          core::PopupType::BoosterUnlocked,
          level::BoosterFactory::Create(level::BoosterType::ChainLightning));
      driver.Advance(0.5);
    }};

/// The pause of a level played from the map (the first lesson's pause has no quit or restart).
const GalleryRegistrar kPause{
    "level_pause", [](Driver& driver) {
      // Level 7 teaches nothing: no mentor over the pause.
      constexpr int kFrontier = 7;
      constexpr double kBoardSettlesSeconds = 6;
      ToTheMap(driver, kFrontier);
      engine::Container& services = driver.GetGame().Services();
      map::LevelPopupRequest request;
      request.Button = {.LevelName = "7", .LevelId = kFrontier, .ChapterIndex = 0, .EnergyCost = 5};
      services.Resolve<map::ILevelPopupPresenter>().ShowLevelPopup(request);
      driver.Advance(0.5);
      driver.Tap("LevelPopup/Panel/Play");
      driver.Advance(kBoardSettlesSeconds);
      // The level-start slot machine: its free spin taken, then closed.
      if (driver.CanTap("SpinButton")) {
        driver.Tap("SpinButton");
        driver.Advance(kBoardSettlesSeconds);
      }
      if (driver.CanTap("SlotsClose")) driver.Tap("SlotsClose");
      driver.Advance(2);
      services.Resolve<level_ui::PausePopupController>().OpenPausePopup();
    }};

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

/// The gate's repair offer, with its free repair for a video when one can be watched.
void ShowGateOffer(Driver& driver, bool video) {
  if (auto* ads = driver.GetGame().Services().TryResolve<telemetry::IAdsManager>()) {
    if (video) {
      ads->Initialize();
      // The video's moves are offered only to a player who has lost a few times: each offer
      // asked for counts one loss.
      for (int i = 0; i < kLossesBeforeVideos; ++i) {
        ads->IsAvailableVideoByPlacement(telemetry::PlacementType::OutMoves);
      }
    }
  }
  // A video takes a while to load before it can be offered.
  if (video) driver.Advance(6);
  auto cost = std::make_shared<level::MovesBuyData>();
  cost->_cost = 600;
  battle::FixGateEvent gate;
  gate.Cost = cost;
  gate.Count = 2;
  gate.LevelNumber = 8;
  gate.BuyCount = video ? 0 : 1;
  Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::FixGate, gate);
}

const GalleryRegistrar kFixGate{"level_fix_gate",
                                [](Driver& driver) { ShowGateOffer(driver, false); }};
const GalleryRegistrar kFixGateVideo{"level_fix_gate_video",
                                     [](Driver& driver) { ShowGateOffer(driver, true); }};

const GalleryRegistrar kThiefChallenge{
    "level_thief_challenge", [](Driver& driver) {
      auto& popups = Popups(driver);
      auto* challenge = popups.GetPopupByType<level_ui::ThiefOfferChallengePopup>(
          core::PopupType::ThiefOfferChallenge);
      challenge->SetChallengePopupText(12, 3, 20);
      popups.ShowPopupByType(core::PopupType::ThiefOfferChallenge);
      driver.Advance(0.5);
    }};

const GalleryRegistrar kThiefWon{
    "level_thief_won", [](Driver& driver) {
      auto& popups = Popups(driver);
      auto* won = popups.GetPopupByType<level_ui::ThiefOfferCongratulationPopup>(
          core::PopupType::ThiefOfferCongratulation);
      won->SetStars(3);
      won->SetStarContainerCount(41);
      popups.ShowPopupByType(core::PopupType::ThiefOfferCongratulation);
      driver.Advance(0.5);
    }};

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

/// A player who has won the first levels taps the next one on the map.
const GalleryRegistrar kLevelPopupOnMap{
    "level_popup_on_map", [](Driver& driver) {
      constexpr int kFrontier = 4;
      auto& popups = Popups(driver);
      engine::Container& services = driver.GetGame().Services();
      auto& user = services.Resolve<player_data::UserModel>();
      user.AddPassedTutorialStage(0, 0);
      auto& progress = services.Resolve<player_data::LevelsProgressController>();
      for (int level = 1; level < kFrontier; ++level) progress.SetLevelData(level, 2, 900 * level);
      user.SetLastPassedLevel(kFrontier);
      progress.Load();
      services.Resolve<level_ui::GameUIController>().ExitToMap.Invoke(false);
      driver.Advance(5);
      // The map's own popups come first (the sign-in gift, the messages, the launch's offer), as
      // for a player, so that none of them opens over the level popup.
      DismissLaunchGifts(driver);
      constexpr const char* kOfferClose = "OfferPopup/Panel/Close";
      if (!driver.CanTap(kOfferClose)) driver.Advance(2);
      if (driver.CanTap(kOfferClose)) {
        driver.Tap(kOfferClose);
        driver.Advance(2);
      }
      map::LevelPopupRequest request;
      request.Button = {.LevelName = "5", .LevelId = kFrontier, .ChapterIndex = 0, .EnergyCost = 5};
      services.Resolve<map::ILevelPopupPresenter>().ShowLevelPopup(request);
      driver.Advance(0.5);
      if (!popups.IsPopupShowed(core::PopupType::Level)) {
        throw StepFailure("the map did not open the level popup");
      }
    }};

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

/// A level's HUD with its counters, and the shop that one of its plus buttons opens over it.
void OpenHudShop(Driver& driver, const std::string& button) {
  Popups(driver);
  if (auto* ads = driver.GetGame().Services().TryResolve<telemetry::IAdsManager>()) {
    ads->Initialize();
  }
  driver.Advance(1);
  driver.Tap(button);
  driver.Advance(1.5);
}

const GalleryRegistrar kHudCoinShop{
    "level_hud_coin_shop", [](Driver& driver) { OpenHudShop(driver, "Coins/ShopButton"); }};

const GalleryRegistrar kHudEnergyShop{"level_hud_energy_shop", [](Driver& driver) {
                                        OpenHudShop(driver, "Energy/EnergyShopButton");
                                      }};

/// The energy shop's video playing over the shop, modal, in a level.
const GalleryRegistrar kHudEnergyShopVideo{"level_hud_energy_shop_video", [](Driver& driver) {
                                             OpenHudShop(driver, "Energy/EnergyShopButton");
                                             driver.Tap("AdItem/BuyButton");
                                             driver.WaitFor("AdVideo/AdScreen/AdClose", 10);
                                             driver.Advance(2);
                                           }};

}  // namespace
}  // namespace playtest
