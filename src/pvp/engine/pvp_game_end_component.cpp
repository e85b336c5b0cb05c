/*
 * Turns the server's finish message into the match's end record and result popup. The bus handler
 * only stores the payload; Run reads it later, keeps the result, pauses, publishes the record and
 * suspends until the popup's close handler releases the awaiter. Without a stored payload, Run
 * hands back to PVPGameLogic at once. Run, the close handler and UnSubscribe share the popup
 * pointer, which is unhooked before it is cleared.
 */
#include "pvp/engine/pvp_game_end_component.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "battle/loop/battle_events.h"
#include "battle/loop/battle_services.h"
#include "battle/outcome/outcome_services.h"
#include "core/kept_match_result.h"
#include "core/popups/popup.h"
#include "core/popups/popup_manager.h"
#include "level/economy/sku_data.h"
#include "level/pvp/pvp_game_data_io.h"
#include "level/pvp/pvp_level_model.h"
#include "pvp/engine/pvp_engine_services.h"
#include "pvp/engine/pvp_game_state_machine.h"
#include "telemetry/analytics/analytics_manager.h"

namespace pvp {

using battle::GameState;

namespace {}  // namespace

PVPGameEndComponent::PVPGameEndComponent(level::PVPLevelModel& levelModel,
                                         const PVPGameStateMachine* machine)
    : _levelModel(levelModel), _machine(machine) {
  // Subscribing here rather than in Run lets a finish message that arrives during an earlier state
  // be stored until this component's turn comes.
  _eventAggregator.Add(*this, &PVPGameEndComponent::OnGameFinished);
  _subscribed = true;
  // The flag is static and outlives a match, so a new one has to clear what the last one left.
  IsNoActions = false;
}

void PVPGameEndComponent::UnSubscribe() {
  BaseComponent::UnSubscribe();
  // The handler removes itself once a message has come; the flag keeps it from being removed a
  // second time.
  if (_subscribed) _eventAggregator.Remove(*this, &PVPGameEndComponent::OnGameFinished);
  _subscribed = false;
  // The popup may still be open here; left hooked, its close would call into this component after
  // the match has let go of it.
  if (_popup) _popup->OnClosePopup.Remove(*this, &PVPGameEndComponent::OnPopupClosed);
  _popup = nullptr;
}

void PVPGameEndComponent::OnGameFinished(level::PVPGameFinishedMessagePayload& payload) {
  if (battle::IBattleTelemetry* telemetry = battle::BattleServices::Current().Telemetry) {
    telemetry->AddClientLog("PVPGameEndComponent.OnGameFinished",
                            level::WriteEventRecord(payload).dump());
  }
  // The game id alone decides whether the match is reported; a tie is sent as not won.
  if (payload.GameId.find("BotGame") != std::string::npos) {
    if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
      analytics->AddPVPFTUEMatchCompleted(
          payload.GameId, payload.Outcome.OutcomeType == level::GameOutcomeType::Win);
    }
  }
  // The first payload is kept for the rest of the match.
  _gameFinishedMessage = payload;
  _eventAggregator.Remove(*this, &PVPGameEndComponent::OnGameFinished);
  _subscribed = false;
}

// A player without PlayerData counts as present.
bool PVPGameEndComponent::IsAnyPlayerDisconnected() {
  for (level::PVPPlayerModel* player :
       {&_levelModel.LocalPlayerModel(), &_levelModel.RemotePlayerModel()}) {
    if (player->PlayerData && player->PlayerData->IsDisconnected) return true;
  }
  return false;
}

int PVPGameEndComponent::RetrieveAmountsFromMessage(
    const level::PVPGameFinishedMessagePayload& payload, level::RewardDataEntityTypes rewardType) {
  const auto& list = payload.Outcome.OutcomeType == level::GameOutcomeType::Loss
                         ? payload.Outcome.Deductions
                         : payload.Outcome.Rewards;
  if (!list) return 0;
  const int wanted = level::SkuDataUtil::GetSkuIdFromType(rewardType);
  // The first record of the wanted kind decides and later ones are not added: coin records of 30
  // and 20 give 30.
  for (const auto& record : *list) {
    if (record.skuId != wanted) continue;
    if (!record.skuData) return 0;
    const double amount = record.skuData->amount;
    // Casting NaN, infinity or a number beyond int's range is undefined, so these give 0; the
    // limit lies just below int's maximum of 2,147,483,647. Within it, 12.9 gives 12 and -12.9
    // gives -12.
    if (!std::isfinite(amount) || std::fabs(amount) > 2.0e9) return 0;
    return static_cast<int>(std::trunc(amount));
  }
  return 0;
}

engine::Task<> PVPGameEndComponent::Run() {
  IsNoActions = false;
  if (!_gameFinishedMessage) {
    IsNoActions = true;
    SetResult(GameState::PVPGameLogic);
    co_return;
  }
  const level::PVPGameFinishedMessagePayload payload = *_gameFinishedMessage;
  const level::GameOutcomeType outcome = payload.Outcome.OutcomeType;
  const bool winOrTie =
      outcome == level::GameOutcomeType::Win || outcome == level::GameOutcomeType::Tie;
  const PVPEngineServices& services = PVPEngineServices::Current();
  // The fixed result of a scripted first-time match is what the result screen pays, and it pays
  // only a win or a tie: a lost one shows the server's own figures (nothing won) rather than
  // stars and coins that never arrive.
  const bool firstTime =
      winOrTie && services.FirstTime && services.FirstTime->OverrideEndMatchStats();
  // A win or a tie earns one star more than its WinType number: WinType 1 gives 2 stars there, but
  // 1 star for another outcome.
  const int stars =
      firstTime ? kFtueStarCount : static_cast<int>(payload.Outcome.WinType) + (winOrTie ? 1 : 0);
  const int gold = firstTime
                       ? kFtueGoldCount
                       : RetrieveAmountsFromMessage(payload, level::RewardDataEntityTypes::Coin);
  // Kept before the pause that lets the last strike play out: a stop in it pays this result at
  // the next start, rather than calling the match cut short.
  core::KeptMatch::KeepResult({.Outcome = static_cast<int>(outcome),
                               .Stars = stars,
                               .Coins = std::max(gold, 0),
                               .Paid = winOrTie});
  spdlog::info("The match's result is kept: outcome {}, {} stars, {} coins",
               static_cast<int>(outcome), stars, gold);
  // A cancelled match goes straight to its result; the others wait 1.8 seconds.
  if (outcome != level::GameOutcomeType::Cancel) {
    co_await engine::Delay(kResultDelayMilliseconds / 1000.0);
  }
  if (services.Popups) _popup = services.Popups->GetPopupByType(core::PopupType::Win);
  if (_popup) _popup->OnClosePopup.Add(*this, &PVPGameEndComponent::OnPopupClosed);

  battle::GameEnded ended;
  ended.LevelId = _levelModel.LevelId;
  if (const battle::IOutcomeUser* user = battle::OutcomeServices::Current().User) {
    ended.LastLevelPassedId = user->GetLastLevelPassedId();
    ended.UserUnitsData = user->GetUserUnitsData();
  }
  level::PVPPlayerModel& local = _levelModel.LocalPlayerModel();
  ended.ScoreCount = local.TemporaryDataContainer.ScoreCount;
  ended.PreviousStarsCount = 0;
  ended.StarsCount = stars;
  ended.GoldCount = gold;
  ended.MedalCount = RetrieveAmountsFromMessage(payload, level::RewardDataEntityTypes::Medal);
  ended.EnergyCost = 0;
  ended.Win = outcome == level::GameOutcomeType::Win;
  // The two outcome enums are bridged by number, so their values have to stay in step.
  ended.OutcomeType = static_cast<battle::GameOutcomeType>(static_cast<int>(outcome));
  // Time has passed since the finish, so the machine's note from that moment counts as well as the
  // players' present marks.
  ended.Disconnected = (_machine && _machine->WasPlayerGoneAtFinish) || IsAnyPlayerDisconnected();
  ended.UnitsExpDelta = local.TemporaryDataContainer.ExperienceData;
  ended.Missions = _levelModel.GetMissionsForView();
  _eventAggregator.SendEvent(ended);

  if (_popup) {
    // The reference is taken before the popup shows, so that even a close during that call has
    // something to release.
    _awaiter.AddRef();
    services.Popups->ShowPopupByTypeAndArgs(core::PopupType::Win, ended);
    co_await _awaiter;
  } else if (services.Hud) {
    // No result screen (a test, or a build without it): leave at once.
    services.Hud->OnExitGame();
  }
  SetResult(GameState::Exit);
}

// Releasing the awaiter comes last because it lets Run go on to Exit; by then the HUD has been
// told to leave and the popup is unhooked.
void PVPGameEndComponent::OnPopupClosed() {
  if (IPVPMatchHud* hud = PVPEngineServices::Current().Hud) hud->OnExitGame();
  if (_popup) _popup->OnClosePopup.Remove(*this, &PVPGameEndComponent::OnPopupClosed);
  _popup = nullptr;
  _awaiter.Release();
}

}  // namespace pvp
