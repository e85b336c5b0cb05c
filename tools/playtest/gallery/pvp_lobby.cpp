// The PVP lobby: the teaser, the selection screen with its booster slots, the captain choice,
// the booster pack, How to play, the pause menu, the back-to-battle offer and a match's result.
#include <nlohmann/json.hpp>

#include "battle/loop/battle_events.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/pvp/pvp_game_data.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "level_ui/pause_popup.h"
#include "map/world/map_hud.h"
#include "net/api/any_json.h"
#include "net/api/payments/payment_records.h"
#include "net/messaging/game/messaging_controller.h"
#include "player_data/save/user_model.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/lobby/pvp_boosters_shop.h"
#include "pvp/lobby/pvp_lobby_records.h"
#include "pvp/lobby/pvp_popups.h"
#include "pvp/matchmaking_screen/pvp_matchmaking_screen.h"
#include "pvp/server/pvp_matchmaking.h"
#include "pvp/server/pvp_messaging_observer.h"
#include "to_the_map.h"

namespace playtest {
namespace {

core::PopupManager& Popups(Driver& driver) {
  return driver.GetGame().Services().Resolve<core::PopupManager>();
}

/// The quiet map of a player past the PVP teaser level, the HUD on its PVP tab (without routing
/// it), the first-time sequence complete or not.
void ToThePvpTab(Driver& driver, bool ftueComplete) {
  ToTheQuietMap(driver, 2003);
  auto& services = driver.GetGame().Services();
  if (auto* ftue = services.TryResolve<pvp::PVPFtueManager>()) {
    if (ftueComplete) ftue->SkipAllSteps();
  }
  if (auto* hud = Popups(driver).GetPopupByType<map::MapHUDPopup>(core::PopupType::MapHUD)) {
    hud->SetHUDState(map::MapHudState::PVP);
  }
  driver.Advance(0.2);
}

// A player past the first-time steps, on the map; scripts go on from here.
const GalleryRegistrar kPlayer{
    "pvp_player", [](Driver& driver) {
      ToTheQuietMap(driver, 2003);
      if (auto* ftue = driver.GetGame().Services().TryResolve<pvp::PVPFtueManager>()) {
        ftue->SkipAllSteps();
      }
      driver.Advance(0.5);
    }};

const GalleryRegistrar kMain{"pvp_main", [](Driver& driver) {
                               ToThePvpTab(driver, true);
                               Popups(driver).ShowPopupByType(core::PopupType::PVP_MainScreen);
                               driver.Advance(2);
                             }};

const GalleryRegistrar kTeaser{"pvp_teaser", [](Driver& driver) {
                                 ToThePvpTab(driver, false);
                                 Popups(driver).ShowPopupByType(core::PopupType::PVP_Teaser);
                                 driver.Advance(0.5);
                               }};

const GalleryRegistrar kSelection{
    "pvp_selection", [](Driver& driver) {
      ToThePvpTab(driver, true);
      Popups(driver).ShowPopupByType(core::PopupType::PVP_SelectionScreen);
      driver.Advance(2);
    }};

const GalleryRegistrar kCaptain{
    "pvp_captain", [](Driver& driver) {
      ToThePvpTab(driver, true);
      Popups(driver).ShowPopupByType(core::PopupType::PVP_SelectionScreen);
      driver.Advance(1);
      Popups(driver).ShowPopupByType(core::PopupType::PVP_Captain);
      driver.Advance(0.5);
    }};

/// How to play on its page `swipes` swipes to the left of the first, turned by a finger.
void ShowHowToPlay(Driver& driver, int swipes) {
  ToThePvpTab(driver, true);
  Popups(driver).ShowPopupByType(core::PopupType::PVP_Tutorial);
  driver.Advance(0.5);
  // The page area stands a little above the screen's centre, where the popups stand.
  constexpr float kPageAreaY = 960 - 60;
  for (int swipe = 0; swipe < swipes; ++swipe) {
    driver.Swipe(540 + 150, kPageAreaY, "left");
    driver.Advance(0.5);
  }
}

const GalleryRegistrar kHowTo{"pvp_how_to_play", [](Driver& driver) { ShowHowToPlay(driver, 0); }};
const GalleryRegistrar kHowToGauges{"pvp_how_to_play_gauges",
                                    [](Driver& driver) { ShowHowToPlay(driver, 1); }};
const GalleryRegistrar kHowToMedals{"pvp_how_to_play_medals",
                                    [](Driver& driver) { ShowHowToPlay(driver, 2); }};

/// The match's own menu, over its board.
const GalleryRegistrar kPause{"pvp_pause", [](Driver& driver) {
                                ToABotMatch(driver);
                                Popups(driver).ShowPopupByTypeAndArgs(
                                    core::PopupType::PVP_Pause, level_ui::SettingsPopupArgs{});
                                driver.Advance(0.5);
                              }};

const GalleryRegistrar kBackToBattle{
    "pvp_back_to_battle", [](Driver& driver) {
      ToThePvpTab(driver, true);
      Popups(driver).ShowPopupByType(core::PopupType::PVPBackToBattlePopup);
      driver.Advance(0.5);
    }};

/// A search that never ends, for the pictures of the waiting and the clash; or one whose first
/// check finds nobody.
class EndlessSearch : public pvp::IPVPMatchMakingDataSource {
 public:
  engine::Task<pvp::PVPMatchingState> StartMatchMaking(std::string, bool) override {
    return engine::FromResult(Pending());
  }
  engine::Task<pvp::PVPMatchingState> CheckMatchMaking(std::string) override {
    pvp::PVPMatchingState state = Pending();
    state.MatchingStatus = CheckAnswer;
    return engine::FromResult(state);
  }
  void CancelMatchMaking() override {}
  static pvp::PVPMatchingState Pending() {
    return {.NextMatchCallDelayMs = 1000, .MatchmakingSessionId = "gallery"};
  }
  pvp::MatchingStatus CheckAnswer = pvp::MatchingStatus::PENDING;
};

class NoMessaging : public net::messaging::IMessagingController {
 public:
  void Connect() override {}
  void Disconnect() override {}
  void Subscribe(std::shared_ptr<net::messaging::IMessagingSubscription>) override {}
  void Unsubscribe(const std::string&) override {}
};

/// The match-making screen over a search of its own, shown at once, or with a rival found.
pvp::PVPMatchMakingScreen& OpenMatchMaking(
    Driver& driver, pvp::MatchingStatus checkAnswer = pvp::MatchingStatus::PENDING) {
  ToThePvpTab(driver, true);
  auto& services = driver.GetGame().Services();
  auto& bus = services.Resolve<core::EventAggregator>();
  // Each picture has a game of its own: the stand-ins are made anew for it.
  struct StandIns {
    explicit StandIns(core::EventAggregator& bus)
        : controller([this]() -> pvp::IPVPMatchMakingDataSource& { return search; },
                     [] { return true; }),
          observer(
              bus, messaging,
              []() -> pvp::IPVPGameDataSource& { throw std::logic_error("no game"); },
              [] { return std::string("gallery"); }) {}
    EndlessSearch search;
    NoMessaging messaging;
    pvp::PVPMatchMakingController controller;
    pvp::PVPMessagingObserver observer;
  };
  // Kept to the end of the run and never destroyed: a screen of an earlier picture may still hold
  // its own, and their buses are gone by the time the process ends.
  static auto* kept = new std::vector<std::unique_ptr<StandIns>>();
  kept->push_back(std::make_unique<StandIns>(bus));
  kept->back()->search.CheckAnswer = checkAnswer;
  auto& controller = kept->back()->controller;
  auto& observer = kept->back()->observer;
  auto* root = Popups(driver).GetPopupByType<core::AbstractPopupBase>(core::PopupType::MapHUD);
  auto& screen = root->Parent()->AddChild<pvp::PVPMatchMakingScreen>(
      Popups(driver), pvp::PVPMatchMakingServices{
                          .Controller = controller,
                          .Observer = observer,
                          .Bus = bus,
                          .User = services.Resolve<player_data::UserModel>(),
                          .Ftue = services.TryResolve<pvp::PVPFtueManager>(),
                          .Units = services.TryResolve<level::UnitSpriteResolver>(),
                          .Boosters = services.TryResolve<level::BoostersSpriteResolver>()});
  driver.Advance(0.1);
  // A booster slot's Play closes the map HUD before the search opens, as here.
  Popups(driver).HidePopupByType(core::PopupType::MapHUD);
  screen.Show();
  return screen;
}

const GalleryRegistrar kMatchMaking{"pvp_matchmaking", [](Driver& driver) {
                                      OpenMatchMaking(driver);
                                      driver.Advance(3.2);
                                    }};

// The first check finds nobody: the rival's place fades and the red word stands for two seconds.
const GalleryRegistrar kNoRival{"pvp_matchmaking_no_rival", [](Driver& driver) {
                                  OpenMatchMaking(driver,
                                                  pvp::MatchingStatus::NO_MATCHING_OPPONENTS);
                                  driver.Advance(0.8);
                                }};

/// A player of a found game with a captain and a booster, as the server sends them.
std::shared_ptr<level::PVPPlayerData> ClashPlayer(std::string captainSku, int captainLevel,
                                                  std::string boosterSku, std::string boosterType,
                                                  int boosterLevel) {
  auto player = std::make_shared<level::PVPPlayerData>();
  auto& inventory = player->Inventory.emplace();
  level::InventoryItem captain;
  captain.Type = "cat";
  captain.RawItem.SkuId = std::move(captainSku);
  captain.RawItem.SkuData.Level = captainLevel;
  inventory.Slots.Insert(level::PVPSlots::Captain, captain);
  level::InventoryItem booster;
  booster.Type = std::move(boosterType);
  booster.RawItem.SkuId = std::move(boosterSku);
  booster.RawItem.SkuData.Level = boosterLevel;
  inventory.Slots.Insert(level::PVPSlots::Booster, booster);
  return player;
}

const GalleryRegistrar kRivalFound{
    "pvp_matchmaking_found", [](Driver& driver) {
      auto& screen = OpenMatchMaking(driver);
      driver.Advance(1.5);
      level::PVPGameModel game;
      game.Game.GameId = "gallery";
      game.GameState.Status = level::GameStatus::Created;
      game.LocalPlayer = ClashPlayer("4500401", 3, "4500102", "advanced-booster", 2);
      game.RemotePlayer = ClashPlayer("4500404", 2, "4500111", "basic-booster", 1);
      game.RemotePlayer->Profile.DisplayName = "Sir Whiskers";
      game.RemotePlayer->Economy.Insert("4500009", 240);
      screen.ReceivedGameCreatedMessage(game);
      driver.Advance(2.6);
    }};

// The developer's comparison of two scores, which nothing in the game opens.
const GalleryRegistrar kGameEnd{
    "pvp_game_end", [](Driver& driver) {
      ToABotMatch(driver);  // shown where the match ends, over its board
      Popups(driver).ShowPopupByTypeAndArgs(
          core::PopupType::PVP_GameEnd,
          pvp::PVPGameEndPopupArgs{.Player1Score = 1840,
                                   .Player1Color = level::ColorType::Color1,
                                   .Player1DisplayName = "Tabby",
                                   .Player2Score = 1520,
                                   .Player2Color = level::ColorType::Color2,
                                   .Player2DisplayName = "Sir Whiskers"});
      driver.Advance(0.5);
    }};

/// The pack of a booster that has run out: five for 300 coins, formerly 400.
const GalleryRegistrar kBuyBoosters{
    "pvp_buy_boosters", [](Driver& driver) {
      ToThePvpTab(driver, true);
      const auto type = level::BoosterType::SurpriseSkirmish;
      net::payments::Option pack;
      pack.cost = 300;
      pack.oldCost = 400;
      pack.currencyId = 4500001;  // coins
      pack.pageAttributeId = 1;
      net::payments::Bundle bundle;
      bundle.skuId = 4500000 + static_cast<int>(type);
      bundle.skuData = net::AnyJson(nlohmann::ordered_json{{"amount", 5}, {"pvpAmount", 5}});
      pack.bundle.push_back(bundle);
      net::payments::PaymentPage page;
      page.pageTypeId = 712;
      page.options.push_back(pack);
      driver.GetGame().Services().Resolve<pvp::PVPBoostersShopManager>().OnPageArrived(type, &page);
      pvp::PVPBoosterSlotItemData slot;
      slot.Entity = std::make_shared<level::BoosterRewardEntity>(type, 0, 0);
      slot.Level = 3;
      slot.Attack = 2;
      slot.IsUnlocked = true;
      slot.IsLeveled = true;
      Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::PVP_BuyBoosters, slot);
      driver.Advance(0.5);
    }};

/// A match's result as the player sees it once the medals have counted, over the match's board.
struct Result {
  battle::GameOutcomeType Outcome;
  int Stars;
  bool Disconnected = false;
};

void ShowResult(Driver& driver, Result result) {
  using Outcome = battle::GameOutcomeType;
  ToABotMatch(driver);
  battle::GameEnded ended;
  ended.LevelId = 1;
  ended.Win = result.Outcome == Outcome::Win;
  ended.OutcomeType = result.Outcome;
  ended.Disconnected = result.Disconnected;
  // The figures of the game service's rules: a win adds 20 medals, a loss takes 10, a draw or a
  // cancelled match moves none; no match pays coins (only the scripted first-time ones do).
  ended.StarsCount = result.Stars;
  ended.GoldCount = 0;
  ended.MedalCount = result.Outcome == Outcome::Win ? 20 : result.Outcome == Outcome::Loss ? 10 : 0;
  // The popup reads the match's rules while it sets up: the running match has put them in force.
  Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::Win, ended);
  driver.Advance(6);
}

using Outcome = battle::GameOutcomeType;
const GalleryRegistrar kResultWon{"pvp_result_won",
                                  [](Driver& driver) { ShowResult(driver, {Outcome::Win, 3}); }};
const GalleryRegistrar kResultWonOneStar{
    "pvp_result_won_one_star", [](Driver& driver) { ShowResult(driver, {Outcome::Win, 1}); }};
const GalleryRegistrar kResultLost{"pvp_result_lost",
                                   [](Driver& driver) { ShowResult(driver, {Outcome::Loss, 0}); }};
const GalleryRegistrar kResultTied{"pvp_result_tied",
                                   [](Driver& driver) { ShowResult(driver, {Outcome::Tie, 3}); }};
const GalleryRegistrar kResultCancelled{
    "pvp_result_cancelled", [](Driver& driver) { ShowResult(driver, {Outcome::Cancel, 0}); }};
/// The rival's time ran out while away: a technical win.
const GalleryRegistrar kResultRivalLeft{
    "pvp_result_rival_left", [](Driver& driver) { ShowResult(driver, {Outcome::Win, 1, true}); }};
/// The player's own connection was gone when the match ended: a technical loss.
const GalleryRegistrar kResultConnectionLost{"pvp_result_connection_lost", [](Driver& driver) {
                                               ShowResult(driver, {Outcome::Loss, 0, true});
                                             }};

}  // namespace
}  // namespace playtest
