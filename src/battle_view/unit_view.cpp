#include "battle_view/unit_view.h"

#include "battle_view/void_view.h"
#include "core/event_aggregator.h"
#include "engine/draw/image.h"
#include "level/constants/game_constants.h"
#include "level/pvp/relayed_events.h"

namespace battle_view {

UnitView::UnitView(std::string name, level::ElementType unitType)
    : BaseView(std::move(name)), _unitType(unitType) {
  SetHitTarget(true);
  // A press finds the unit before the floor under it, as it is drawn.
  OverrideSorting(layers::kElements, 0);
  SetSize({1, 1});
  // The board's frame hides a unit where its cell reaches beyond the frame (on its way in from
  // under the board, past the booster bar), but not what pokes out of a unit whose cell lies
  // within it (a helmet over the top row).
  SetMaskScope(MaskScope::Inside);
}

glm::vec2 UnitView::DamagePosition() const { return glm::vec2(WorldPosition()); }

void UnitView::StartAttack(glm::vec2 target, float time, float scale) {
  (void)target, (void)time, (void)scale;
}
void UnitView::StartPowerTileAttack(glm::vec2 target, float time, float scale) {
  (void)target, (void)time, (void)scale;
}
void UnitView::GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) {
  (void)percent, (void)damage, (void)isCrit, (void)damager;
}

engine::Image* UnitView::Renderer() {
  if (!_renderer) _renderer = FindOfType<engine::Image>();
  return _renderer;
}

void UnitView::SetColor(level::ColorType color) {
  _elementColor = color;
  const auto index = static_cast<std::size_t>(color);
  engine::Image* renderer = Renderer();
  if (renderer && index < Sprites.size()) renderer->SetSprite(Sprites[index]);
}

void UnitView::CreateHideVFX(glm::vec3 position) {
  ShowActionEffect(level::GameFieldConstants::VFX_UnitHide, position);
}

void UnitView::SetRenderState(bool isActive) {
  if (engine::Image* renderer = Renderer()) renderer->SetShown(isActive);
}

void UnitView::SetLayerAndOrder(const std::string& layer, int order) {
  if (engine::Image* renderer = Renderer()) renderer->SetSorting(layer, order);
}

bool UnitView::OnPointerClick(const engine::PointerEvent&) {
  BoardPointerInput::Click(MapIndex());
  return true;
}
bool UnitView::OnPointerEnter(const engine::PointerEvent&) {
  BoardPointerInput::Enter(MapIndex());
  return true;
}
bool UnitView::OnPointerDown(const engine::PointerEvent&) {
  BoardPointerInput::Down(MapIndex());
  return true;
}
bool UnitView::OnPointerUp(const engine::PointerEvent&) {
  BoardPointerInput::Up(MapIndex());
  return true;
}

void UnitView::Swiped(level::GridCell direction) {
  core::EventAggregator* bus = Bus();
  if (!bus) return;
  level::SwipeGesturedEvent swipe;
  swipe.MapIndex = MapIndex();
  swipe.Direction = direction;
  bus->SendEvent(swipe);
}

}  // namespace battle_view
