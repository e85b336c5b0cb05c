/*
 * Plays one round of poison: it lists the affected items, shortens the poisoned weapons, deals the
 * damage and then removes the views of the dead one by one. The lists are gathered before anything
 * changes, because removing an overlay while walking an item's overlays would break the walk. They
 * are members that the steps share and that Run empties before its final pause, so the steps only
 * work in this order.
 */
#include "battle/attacks/poison_turn_component.h"

#include "battle/setup/item_generator.h"
#include "battle_view/view_interfaces.h"
#include "core/pause.h"
#include "level/constants/game_constants.h"
#include "level/elements/overlays.h"
#include "level/elements/targetable.h"
#include "level/tiles/effect_resolver.h"

namespace battle {

namespace {

/// The item's first overlay of the kind, as the kind.
template <class T>
std::shared_ptr<T> FirstOfType(const level::MapElement& item, level::ElementOverlayType type) {
  // Only the first overlay of the type is tried; if it is not of class T the answer is null.
  for (const auto& overlay : item.ElementOverlays()) {
    if (overlay->Type() == type) return std::dynamic_pointer_cast<T>(overlay);
  }
  return nullptr;
}

}  // namespace

PoisonTurnComponent::PoisonTurnComponent(level::IStageMap& stageMap) : _stageMap(stageMap) {}

engine::Task<> PoisonTurnComponent::Run() {
  CheckLayers();
  DecreasePoisonWeaponOverlay();
  MakePoisonDamage();
  // Works on a copy, so the loop does not depend on the member list while it is suspended between
  // removals.
  const std::vector<int> dead = _deadViews;
  for (const int viewId : dead) {
    co_await core::Pause::Delay(*this, Timer);
    ItemGenerator::DestroyItemView(_stageMap.GetView(viewId));
  }
  _deadViews.clear();
  _poisonedElements.clear();
  _poisonWeaponElements.clear();
  co_await core::Pause::Delay(*this, kEndWaitMilliseconds);
}

void PoisonTurnComponent::CheckLayers() {
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      level::Tile* tile = _stageMap.GetTile(row, column);
      if (tile == nullptr || !tile->CurrentItem) continue;
      for (const auto& overlay : tile->CurrentItem->ElementOverlays()) {
        const level::ElementOverlayType type = overlay->Type();
        if (type != level::ElementOverlayType::Poisoned &&
            type != level::ElementOverlayType::PoisonWeapon) {
          continue;
        }
        if (dynamic_cast<level::PoisonedOverlay*>(overlay.get())) {
          _poisonedElements.push_back(tile->CurrentItem);
        } else if (dynamic_cast<level::PoisonWeaponOverlay*>(overlay.get())) {
          _poisonWeaponElements.push_back(tile->CurrentItem);
        }
        break;  // an item is listed once, by its first such overlay
      }
    }
  }
}

// An overlay with 2 turns goes to 1 and stays; one with 1 turn goes to 0 and is removed from the
// item and its view.
void PoisonTurnComponent::DecreasePoisonWeaponOverlay() {
  for (const auto& item : _poisonWeaponElements) {
    auto weapon =
        FirstOfType<level::PoisonWeaponOverlay>(*item, level::ElementOverlayType::PoisonWeapon);
    if (!weapon) continue;
    const int before = weapon->Turns;
    --weapon->Turns;
    if (before > 1) continue;
    // The local shared pointer keeps the overlay alive while the item lets go of it.
    item->RemoveOverlay(weapon.get());
    if (auto* host = _stageMap.GetView<level::IEffectable>(item->ElementID())) {
      host->RemoveOverlay(level::GameFieldConstants::PoisonWeapon);
    }
  }
}

void PoisonTurnComponent::MakePoisonDamage() {
  for (const auto& item : _poisonedElements) {
    auto poison = FirstOfType<level::PoisonedOverlay>(*item, level::ElementOverlayType::Poisoned);
    if (!poison) continue;
    auto target = item->GetTarget();
    const int viewId = item->ElementID();
    // The model is struck first, so the view receives the health that is left. A refused strike
    // shows nothing, but the poison still loses a turn.
    if (target && target->TryApplyDamage(DamageValue, nullptr, true)) {
      if (auto* view = _stageMap.GetView<battle_view::IDamageable>(viewId)) {
        view->GetDamage(target->GetHealthPercent(), DamageValue, false, nullptr);
      }
    }
    const int before = poison->Turns;
    --poison->Turns;
    if (before <= 1) {
      item->RemoveOverlay(poison.get());
      if (auto* host = _stageMap.GetView<level::IEffectable>(viewId))
        host->RemoveOverlay(level::GameFieldConstants::Poisoned);
    }
    // Checked after the overlay's turn is counted, so a dying item still has its poison updated.
    if (target && target->CurrentHealth() < 1) _deadViews.push_back(viewId);
  }
  // One poisoned item is enough for the refill state, even if nothing died.
  if (!_poisonedElements.empty()) SetResult(GameState::Fall);
}

}  // namespace battle
