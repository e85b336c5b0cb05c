// The medal track after a win that crossed a threshold (the gauge fills, the lock opens, the
// claim offered), and a PVP match's HUD on its board in the middle of a round: both panels, the
// turn timer running out, a notice on its way, full gauges, and a dropped rival's countdown.
#include <nlohmann/json.hpp>

#include "battle/loop/battle_events.h"
#include "battle/loop/game_state.h"
#include "core/event_aggregator.h"
#include "core/events/pvp_events.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "engine/text/text.h"
#include "gallery/to_the_map.h"
#include "level/pvp/pvp_game_data.h"
#include "level/pvp/pvp_gauge_models.h"
#include "map/world/map_hud.h"
#include "net/api/meta/progression_rewards_client.h"
#include "pvp/engine/pvp_events.h"
#include "pvp/hud/game_hud_slots_popup_pvp.h"
#include "pvp/hud/pvp_disconnection_screen.h"
#include "pvp/medal_track/pvp_progress_data.h"
#include "pvp/medal_track/pvp_reward_progression_popup.h"

namespace playtest {
namespace {

net::progression::SkuItem Item(int sku, int amount) {
  net::progression::SkuItem item;
  item.SkuId = sku;
  item.SkuData["amount"] = net::AnyJson(nlohmann::ordered_json(amount));
  return item;
}

/// The track of the local backend's rules, with the medals given.
std::shared_ptr<pvp::PVPProgressData> Track(int medals, const pvp::PVPProgressData* before) {
  std::vector<net::progression::RewardNode> nodes;
  const std::vector<std::pair<double, std::vector<net::progression::SkuItem>>> kNodes = {
      {30, {Item(4500001, 150)}},
      {80, {Item(4500002, 5), Item(4500102, 1)}},
      {150, {Item(4500001, 300)}},
      {250, {Item(4500001, 200), Item(4500111, 2)}},
      {400, {Item(4500001, 500), Item(4500002, 10)}},
      {600, {Item(4500101, 2), Item(4500104, 2), Item(4500001, 400)}},
      {850, {Item(4500001, 800)}},
      {1200,
       {Item(4500001, 1500), Item(4500002, 20), Item(4500102, 3), Item(4500111, 3),
        Item(4500112, 3)}},
  };
  for (std::size_t i = 0; i < kNodes.size(); ++i) {
    net::progression::RewardNode node;
    node.NodeId = "node-" + std::to_string(i + 1);
    node.Threshold = kNodes[i].first;
    node.Rewards = kNodes[i].second;
    node.Claimed = i == 0;
    nodes.push_back(node);
  }
  return pvp::BuildProgressData(false, nodes, medals, medals, medals, before);
}

void ShowTrack(Driver& driver, double seconds) {
  ToTheQuietMap(driver, 6);
  auto& popups = driver.GetGame().Services().Resolve<core::PopupManager>();
  auto* track =
      popups.GetPopupByType<pvp::PVPRewardProgressionPopup>(core::PopupType::PVP_Progression);
  if (!track) return;
  // The PVP tab, as after a won match: its first screen gives way to the track.
  if (auto* hud = popups.GetPopupByType<map::MapHUDPopup>(core::PopupType::MapHUD)) {
    hud->SetScreen(map::MapHudState::PVP);
  }
  driver.Advance(0.3);
  for (auto type : {core::PopupType::PVP_Teaser, core::PopupType::PVP_MainScreen,
                    core::PopupType::PVP_SelectionScreen}) {
    popups.HidePopupByType(type);
  }
  popups.ShowPopupByType(core::PopupType::PVP_Progression);
  driver.Advance(0.5);
  // What the screen showed before the match, then what it shows after the win.
  const auto before = Track(60, nullptr);
  track->UpdateState(before);
  driver.Advance(0.2);
  track->UpdateState(Track(95, before.get()));
  driver.Advance(seconds);
}

const GalleryRegistrar kTrack{"pvp_medal_track", [](Driver& driver) { ShowTrack(driver, 3.5); }};
const GalleryRegistrar kTrackFilling{"pvp_medal_track_filling",
                                     [](Driver& driver) { ShowTrack(driver, 0.45); }};

/// Always running: the clocks of a match whose rival dropped 4 s into a 20 s turn.
class GalleryClock : public pvp::IPVPMatchClock {
 public:
  bool HasGame() const override { return true; }
  bool IsStarted() const override { return true; }
  std::optional<double> TurnSecondsLeft() const override { return 16; }
  double DisconnectionGracePeriodMs() const override { return 12000; }
  double SecondsLeftWhenSubmittingTurn() const override { return 0; }
  double OpponentReadyTimeoutMs() const override { return 10000; }
  engine::DateTime ServerTime() const override { return engine::DateTime::FromParts(2026, 1, 1); }
};

/// What a HUD picture shows besides the round under way.
enum class HudScene { Round, RivalDropped, ExtraMove };

void ShowHud(Driver& driver, HudScene scene) {
  const bool dropped = scene == HudScene::RivalDropped;
  // The developers' bot match, on its board, at the start of the player's first turn: the page
  // moves it on to the middle of a round.
  ToABotMatch(driver);
  auto& services = driver.GetGame().Services();
  auto& popups = services.Resolve<core::PopupManager>();
  auto& bus = services.Resolve<core::EventAggregator>();
  auto* hud = popups.GetPopupByType<pvp::GameHUDSlotsPopupPVP>(core::PopupType::PVP_GameHUD);
  auto* games = services.TryResolve<level::IPVPGameSource>();
  const std::shared_ptr<level::PVPGameModel> game = games ? games->CurrentGameData() : nullptr;
  if (!hud || !game || !game->LocalPlayer || !game->RemotePlayer) {
    throw StepFailure("no match under way");
  }
  const std::shared_ptr<level::PVPPlayerData> me = game->LocalPlayer;
  const std::shared_ptr<level::PVPPlayerData> rival = game->RemotePlayer;

  level::PVPTurnSwitchedEvent turn;
  turn.Player = me;
  turn.CurrentTurnNumber = 2;
  turn.MaxTurnCount = 3;
  turn.CurrentActionInTurn = 2;
  turn.MaxActionInTurn = 2;
  bus.SendEvent(turn);
  battle::GameStateChangedEvent state;
  state.State = battle::GameState::PlayerAction;
  bus.SendEvent(state);
  for (const auto& [player, score] : {std::pair{me, 84}, std::pair{rival, 61}}) {
    pvp::PVPScoreCountChanged changed;
    changed.Player = player;
    changed.ScoreCount = score;
    bus.SendEvent(changed);
  }
  bus.SendEvent(state);
  for (const auto& [player, target, points] :
       {std::tuple{me, level::PVPGaugeType::ColorBomb, 30},
        std::tuple{me, level::PVPGaugeType::Booster, 7},
        std::tuple{rival, level::PVPGaugeType::ColorBomb, 18},
        std::tuple{rival, level::PVPGaugeType::Booster, 12}}) {
    pvp::PVPGaugeChangedEvent filled;
    filled.Player = player;
    filled.Target = target;
    filled.Action = pvp::PVPGaugeChangedEvent::ActionType::Filled;
    filled.CurrentPts = points;
    filled.MaxPts = target == level::PVPGaugeType::ColorBomb ? 30 : 12;
    bus.SendEvent(filled);
  }
  core::PVPTimerUpdated timer;
  timer.TimerRatio = 0.2f;
  timer.TimeLeft = std::chrono::milliseconds(4200);
  bus.SendEvent(timer);
  driver.Advance(3);
  if (dropped) {
    static GalleryClock clock;
    hud->DisconnectionScreen().SetClock(&clock);
    hud->DisconnectionScreen().Show(rival);
    driver.Advance(1);
    return;
  }
  if (scene == HudScene::ExtraMove) {
    // The thief's gold of a match that ends on a thief's phase, and an extra move on its way.
    battle::StartThiefEvent thief;
    thief.Gold = 120;
    bus.SendEvent(thief);
    pvp::PVPExtraMoveMessageEvent extra;
    extra.Message = "Extra move!";
    extra.MovesLeftAfterExtraMove = 2;
    bus.SendEvent(extra);
    // The gallery takes its picture half a second on: the text stands grown on the figure.
    return;
  }
  core::PVPTurnNotificationMessageEvent notice;
  notice.Message = "Rival's turn";
  notice.IsPlayer1Turn = false;
  notice.FinalRoundOfMatch = true;
  bus.SendEvent(core::PVPTurnSwitchingEvent{});
  bus.SendEvent(notice);
  driver.Advance(1);
}

const GalleryRegistrar kHud{"pvp_match_hud",
                            [](Driver& driver) { ShowHud(driver, HudScene::Round); }};
const GalleryRegistrar kHudDropped{"pvp_match_hud_rival_dropped",
                                   [](Driver& driver) { ShowHud(driver, HudScene::RivalDropped); }};
const GalleryRegistrar kHudExtraMove{"pvp_match_hud_extra_move",
                                     [](Driver& driver) { ShowHud(driver, HudScene::ExtraMove); }};

}  // namespace
}  // namespace playtest
