/*
 * Keeps one tap between the input event and the player's turn: the handler stores it and raises a
 * flag, and Run looks up the tile, sends the click and lowers the flag.
 */
#include "battle/moves/click_component.h"

#include <fmt/format.h>

#include "battle/loop/battle_services.h"

namespace battle {

ClickComponent::ClickComponent(level::IStageMap& stageModel) : _stageModel(stageModel) {
  _eventAggregator.Add(*this, &ClickComponent::ItemClickEventHandler);
}

void ClickComponent::UnSubscribe() {
  _eventAggregator.Remove(*this, &ClickComponent::ItemClickEventHandler);
}

void ClickComponent::ItemClickEventHandler(battle_view::ItemClickEvent& event) {
  if (IBattleTelemetry* telemetry = BattleServices::Current().Telemetry) {
    telemetry->AddClientLog(
        "ClickComponent.ItemClickEventHandler",
        fmt::format("{{\"MapIndex\":[{},{}]}}", event.MapIndex.X, event.MapIndex.Y));
  }
  _lastClickedEvent = event;
  _isClicking = true;
}

engine::Task<> ClickComponent::Run() {
  // A tap stored while the component is not alive stays pending for a later run.
  if (!_isClicking || !IsComponentAlive()) return engine::CompletedTask();
  FindClickedView(_lastClickedEvent.MapIndex);
  _isClicking = false;
  return BaseComponent::Run();
}

void ClickComponent::FindClickedView(level::GridCell mapIndex) {
  PlayerClickEvent click;
  click.ClickedTile = _stageModel.TryGetTile(_stageModel.IndexInStageMatrix(mapIndex));
  // The item is marked before the event goes out, so listeners already see it as clicked; a null
  // or empty tile is still published.
  if (click.ClickedTile && click.ClickedTile->CurrentItem) {
    click.ClickedTile->CurrentItem->SetIsClicked(true);
  }
  _eventAggregator.SendEvent(click);
}

}  // namespace battle
