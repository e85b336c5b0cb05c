/*
 * Turns gauge, turn and game-state events from the bus into calls on four gauge views, and taps on
 * the two local ones into a target selection for the board. Init stores the views, resets them,
 * fills in icons from both players' items and subscribes; DeInit unsubscribes. A gauge event finds
 * its view through GaugeFor, and a filled one takes effect on usability only after a delay.
 * Whether a local gauge can be tapped depends on the view's consumable flag together with the turn
 * and waiting flags kept here.
 */
#include "pvp/hud/pvp_gauge_presenter.h"

#include "battle/loop/game_state.h"
#include "battle/moves/move_events.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "level/boosters/booster_item.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/constants/audio_constants.h"
#include "level/economy/sku_data.h"
#include "level/pvp/pvp_game_data.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "pvp/engine/pvp_events.h"
#include "pvp/hud/pvp_gauge_view.h"

namespace pvp {
namespace {

/// The item of a slot, or none when the player has not equipped one.
const level::InventoryItem* ItemOf(const level::PVPPlayerData& player,
                                   const level::InventoryItem& (level::PVPPlayerData::*slot)()
                                       const) {
  // Only std::out_of_range means an empty slot; another exception passes through. The pointer
  // refers to the item the getter returns by reference, so it must not outlive that item.
  try {
    return &(player.*slot)();
  } catch (const std::out_of_range&) {
    return nullptr;
  }
}

// The fallback serves both for a missing item and for a SKU id that names no booster.
level::BoosterType BoosterOf(const level::InventoryItem* item, level::BoosterType fallback) {
  if (!item) return fallback;
  return level::SkuDataUtil::GetBoosterFromSkuId(std::string_view(item->RawItem.SkuId))
      .value_or(fallback);
}

int LevelOf(const level::InventoryItem* item) { return item ? item->RawItem.SkuData.Level : 0; }

// With no item the maximum is 0, and the gauge reads "0 / 0".
int MaxPointsOf(const level::InventoryItem* item) {
  return item ? item->MetaData.MaxPointsToFill : 0;
}

}  // namespace

// Only stores its collaborators; no event is heard until Init.
PVPGaugePresenter::PVPGaugePresenter(core::EventAggregator& bus, level::IPVPGameSource* games,
                                     const level::BoostersSpriteResolver* boosterSprites,
                                     const level::UnitSpriteResolver* unitSprites)
    : _eventAggregator(bus),
      _games(games),
      _boosterSpriteResolver(boosterSprites),
      _unitSpriteResolver(unitSprites) {}

void PVPGaugePresenter::Init(PVPGaugeView& colorBombGaugePlayer,
                             PVPGaugeView& colorBombGaugeOpponent, PVPGaugeView& boosterGaugePlayer,
                             PVPGaugeView& boosterGaugeOpponent) {
  // Drops the previous binding first, or a second Init would register each handler twice.
  DeInit();
  // DeInit returns early when nothing is subscribed, so the generation is raised here as well.
  ++_generation;
  // New local views need tap handlers of their own, while the same views still carry theirs. The
  // rival's views are not compared because they get no tap handler.
  if (&colorBombGaugePlayer != _colorBombGaugePlayer ||
      &boosterGaugePlayer != _boosterGaugePlayer) {
    _tapsAttached = false;
  }
  _colorBombGaugePlayer = &colorBombGaugePlayer;
  _colorBombGaugeOpponent = &colorBombGaugeOpponent;
  _boosterGaugePlayer = &boosterGaugePlayer;
  _boosterGaugeOpponent = &boosterGaugeOpponent;
  _hasPlayedSFX = false;
  // Until the first turn switch neither side has the turn, so the local gauges stay closed.
  _isPlayerTurn = false;
  _isWaitingForMove = false;

  const auto game = _games ? _games->CurrentGameData() : nullptr;
  struct Side {
    std::shared_ptr<level::PVPPlayerData> player;
    PVPGaugeView* bomb;
    PVPGaugeView* booster;
    level::ColorType* captain;
  };
  // Needs the four view pointers set above. It works without a game too: each maximum is then 0.
  SetupGauges();
  for (const Side& side : {Side{game ? game->LocalPlayer : nullptr, _colorBombGaugePlayer,
                                _boosterGaugePlayer, &_captainPlayer},
                           Side{game ? game->RemotePlayer : nullptr, _colorBombGaugeOpponent,
                                _boosterGaugeOpponent, &_captainOpponent}}) {
    // A side without a player keeps its freshly reset gauges and gets no new items or icons.
    if (!side.player) continue;
    const level::InventoryItem* captain = ItemOf(*side.player, &level::PVPPlayerData::Captain);
    const level::InventoryItem* bomb = ItemOf(*side.player, &level::PVPPlayerData::SpecialBooster);
    const level::InventoryItem* booster = ItemOf(*side.player, &level::PVPPlayerData::Booster);
    *side.captain =
        captain ? level::SkuDataUtil::GetColorFromSkuId(std::string_view(captain->RawItem.SkuId))
                      .value_or(level::ColorType::None)
                : level::ColorType::None;
    // Both slots fall back to the colour bomb, so the views are given a valid type even when
    // nothing is equipped.
    const auto bombType = BoosterOf(bomb, level::BoosterType::ColorBomb);
    const auto boosterType = BoosterOf(booster, level::BoosterType::ColorBomb);
    side.bomb->SetItem(bombType);
    side.booster->SetItem(boosterType);
    // The item's level is first mapped to a visual tier; a missing item counts as level 0.
    if (_boosterSpriteResolver) {
      const int bombTier =
          _boosterSpriteResolver->GetVisualTierForTypeAndLevel(bombType, LevelOf(bomb));
      const int boosterTier =
          _boosterSpriteResolver->GetVisualTierForTypeAndLevel(boosterType, LevelOf(booster));
      side.bomb->SetIconBooster(_boosterSpriteResolver->GetSprite(bombType, bombTier));
      side.booster->SetIconBooster(_boosterSpriteResolver->GetSprite(boosterType, boosterTier));
    }
    if (_unitSpriteResolver && *side.captain != level::ColorType::None) {
      // Unlike the boosters, the captain's level is passed straight in as the tier.
      side.booster->SetIconCaptain(
          _unitSpriteResolver->GetSpriteForTierAndColor(LevelOf(captain), *side.captain));
    }
  }

  // Subscribing comes last, so the handlers, some of which use the view pointers unchecked, find
  // them set. Each handler added here needs its match in DeInit.
  _eventAggregator.Add(*this, &PVPGaugePresenter::OnTurnSwitched);
  _eventAggregator.Add(*this, &PVPGaugePresenter::OnGaugeFilling);
  _eventAggregator.Add(*this, &PVPGaugePresenter::OnGaugeFilled);
  _eventAggregator.Add(*this, &PVPGaugePresenter::OnGaugeDrained);
  _eventAggregator.Add(*this, &PVPGaugePresenter::OnBoosterActionChanged);
  _eventAggregator.Add(*this, &PVPGaugePresenter::OnGameStateChanged);
  _subscribed = true;
}

void PVPGaugePresenter::SetupGauges() {
  // A level start may come before the first Init, when there are no views to reset.
  if (!_colorBombGaugePlayer) return;
  // The game is read again at each call, so the maximums follow the match now current.
  const auto game = _games ? _games->CurrentGameData() : nullptr;
  const auto maxOf = [](const std::shared_ptr<level::PVPPlayerData>& player, bool bomb) {
    if (!player) return 0;
    return MaxPointsOf(ItemOf(
        *player, bomb ? &level::PVPPlayerData::SpecialBooster : &level::PVPPlayerData::Booster));
  };
  const auto local = game ? game->LocalPlayer : nullptr;
  const auto remote = game ? game->RemotePlayer : nullptr;
  // The second argument marks the gauge as the local player's, which lets its button take taps.
  _colorBombGaugePlayer->Init(maxOf(local, true), true, &_eventAggregator);
  _colorBombGaugeOpponent->Init(maxOf(remote, true), false, &_eventAggregator);
  _boosterGaugePlayer->Init(maxOf(local, false), true, &_eventAggregator);
  _boosterGaugeOpponent->Init(maxOf(remote, false), false, &_eventAggregator);
  // Attached once however many level starts the match has: a tap selects once.
  if (!_tapsAttached) {
    _colorBombGaugePlayer->OnUseItemClicked.Add(*this, &PVPGaugePresenter::HandleGaugeClicked);
    _boosterGaugePlayer->OnUseItemClicked.Add(*this, &PVPGaugePresenter::HandleGaugeClicked);
    _tapsAttached = true;
  }
}

void PVPGaugePresenter::DeInit() {
  // Makes a second call harmless, and lets Init call this without a binding.
  if (!_subscribed) return;
  _subscribed = false;
  _eventAggregator.Remove(*this, &PVPGaugePresenter::OnTurnSwitched);
  _eventAggregator.Remove(*this, &PVPGaugePresenter::OnGaugeFilling);
  _eventAggregator.Remove(*this, &PVPGaugePresenter::OnGaugeFilled);
  _eventAggregator.Remove(*this, &PVPGaugePresenter::OnGaugeDrained);
  _eventAggregator.Remove(*this, &PVPGaugePresenter::OnBoosterActionChanged);
  _eventAggregator.Remove(*this, &PVPGaugePresenter::OnGameStateChanged);
  // A delay still pending from this binding wakes to a different number and leaves its view alone.
  // The view pointers and the tap handlers stay as they are.
  ++_generation;
}

PVPGaugeView* PVPGaugePresenter::GaugeFor(const PVPGaugeChangedEvent& event) const {
  // An event without a player is taken as the rival's.
  const bool local = event.Player && event.Player->IsLocalPlayer;
  switch (event.Target) {
    case level::PVPGaugeType::ColorBomb:
      return local ? _colorBombGaugePlayer : _colorBombGaugeOpponent;
    case level::PVPGaugeType::Booster:
      return local ? _boosterGaugePlayer : _boosterGaugeOpponent;
  }
  // Reached for a target outside the two cases; callers check for null.
  return nullptr;
}

void PVPGaugePresenter::OnGaugeFilling(PVPGaugeChangedEvent& event) {
  // The filling, filled and drained handlers all receive the same event type, so each lets through
  // only its own action.
  if (event.Action != PVPGaugeChangedEvent::ActionType::Filling) return;
  PVPGaugeView* gauge = GaugeFor(event);
  // The engine gives the fill's time in milliseconds; read as seconds, the fill would show
  // minutes after the points came.
  if (gauge) gauge->ShowFilling(event.ProcessTime / 1000.0f);
}

void PVPGaugePresenter::OnGaugeFilled(PVPGaugeChangedEvent& event) {
  if (event.Action != PVPGaugeChangedEvent::ActionType::Filled) return;
  PVPGaugeView* gauge = GaugeFor(event);
  if (!gauge) return;
  // Reaching or passing the maximum counts as full: 10 of 10 and 12 of 10 both do.
  const bool full = event.CurrentPts >= event.MaxPts;
  // One flag serves all four gauges. After a full gauge has spoken, another full one stays silent
  // until some gauge reports a value below its maximum, say 3 of 10.
  if (!full && _hasPlayedSFX) _hasPlayedSFX = false;
  gauge->SetProgressBarValue(event.MaxPts, static_cast<float>(event.CurrentPts));
  // Vibration comes with every full event in the local turn, the voice only when the flag is
  // clear.
  if (full && _isPlayerTurn) {
    core::VibrationManager::PlayVibration();
    if (!_hasPlayedSFX) {
      _hasPlayedSFX = true;
      const bool bomb = event.Target == level::PVPGaugeType::ColorBomb;
      core::AudioManager::PlayVO(
          bomb ? level::AudioConstants::vo_potionready : level::AudioConstants::vo_booster,
          core::AudioPlayMode::Overlay, 2, core::PlaybackType::Sound);
    }
  }
  // Not awaited: the handler returns while the delay runs. It starts for partial fills too, which
  // set the gauge not consumable, and carries the generation as it was at the event.
  MakeConsumableLater(gauge, full, _generation);
}

engine::Task<> PVPGaugePresenter::MakeConsumableLater(PVPGaugeView* gauge, bool consumable,
                                                      int generation) {
  co_await engine::DelayMs(kConsumableDelayMs);
  // The match may have ended or been bound again during the wait, so this must be checked before
  // the view is touched.
  if (generation != _generation) co_return;
  // This call also sets the item's visibility, so the turn check has to follow it. The rival's
  // gauges skip that check and light up as soon as they are consumable.
  gauge->SetItemConsumable(consumable);
  // A local gauge filled by the turn's last move must not be tappable in the rival's turn.
  if (gauge->IsPlayerUsable()) gauge->SetItemVisibility(_isPlayerTurn && _isWaitingForMove);
}

void PVPGaugePresenter::OnGaugeDrained(PVPGaugeChangedEvent& event) {
  if (event.Action != PVPGaugeChangedEvent::ActionType::Drained) return;
  if (PVPGaugeView* gauge = GaugeFor(event)) gauge->Drain();
}

void PVPGaugePresenter::OnTurnSwitched(level::PVPTurnSwitchedEvent& event) {
  _isPlayerTurn = event.Player && event.Player->IsLocalPlayer;
  // A local turn opens as waiting for a move, without needing a state event first.
  _isWaitingForMove = _isPlayerTurn;
  // Passing true does not light an empty gauge: the view also requires it to be consumable.
  _colorBombGaugePlayer->SetItemVisibility(_isPlayerTurn);
  _boosterGaugePlayer->SetItemVisibility(_isPlayerTurn);
}

void PVPGaugePresenter::OnGameStateChanged(battle::GameStateChangedEvent& event) {
  if (!_isPlayerTurn) {
    // The turn switch has already closed the local gauges, so only the flag needs clearing.
    _isWaitingForMove = false;
    return;
  }
  // Any other state, such as one entered while a move plays out, closes the gauges until one of
  // these two returns.
  const bool waiting = event.State == battle::GameState::PlayerAction ||
                       event.State == battle::GameState::PVPGameLogic;
  _isWaitingForMove = waiting;
  _colorBombGaugePlayer->SetItemVisibility(waiting);
  _boosterGaugePlayer->SetItemVisibility(waiting);
}

void PVPGaugePresenter::OnBoosterActionChanged(core::BoosterActionChanged&) {
  // The event's content is not read: every change reaches all four views.
  for (PVPGaugeView* gauge : {_colorBombGaugePlayer, _colorBombGaugeOpponent, _boosterGaugePlayer,
                              _boosterGaugeOpponent}) {
    if (gauge) gauge->ReleaseClick();
  }
}

// Only the selection starts here. The gauge keeps its points until a drained event arrives, so
// tapping alone does not empty it.
void PVPGaugePresenter::HandleGaugeClicked(level::BoosterType type) {
  battle::SelectingTargetEvent selecting;
  selecting.ActionType = battle::SelectingTargetEvent::SelectingActionType::Select;
  selecting.BoosterItem = level::BoosterFactory::Create(type);
  // The full gauge pays for the booster: confirming it spends none of those kept for the levels.
  if (selecting.BoosterItem) selecting.BoosterItem->IsFreeBooster = true;
  _eventAggregator.SendEvent(selecting);
}

}  // namespace pvp
