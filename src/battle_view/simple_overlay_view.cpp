#include "battle_view/simple_overlay_view.h"

#include "core/audio/audio_manager.h"

namespace battle_view {

SimpleOverlayView::SimpleOverlayView(std::string name) : BaseView(std::move(name)) {}

void SimpleOverlayView::DeathSFX() {
  const std::string sound = DeathSound();
  if (sound.empty()) return;
  core::AudioManager::PlayAudio(sound, core::AudioPlayMode::StopSameLayer, 1,
                                core::PlaybackType::Sound);
}

level::GridCell SimpleOverlayView::TouchedCell() const {
  // An overlay's own index is set when it is put on and never again, while its unit falls,
  // slides and is shuffled: a touch on it has to reach the cell the unit stands on now.
  const engine::Node* carrier = Parent();
  if (const auto* overlay = dynamic_cast<const SimpleOverlayView*>(carrier)) {
    return overlay->TouchedCell();
  }
  if (const auto* view = dynamic_cast<const IView*>(carrier)) return view->MapIndex();
  return MapIndex();
}

bool SimpleOverlayView::OnPointerClick(const engine::PointerEvent&) {
  BoardPointerInput::Click(TouchedCell());
  return true;
}
bool SimpleOverlayView::OnPointerEnter(const engine::PointerEvent&) {
  BoardPointerInput::Enter(TouchedCell());
  return true;
}
bool SimpleOverlayView::OnPointerDown(const engine::PointerEvent&) {
  BoardPointerInput::Down(TouchedCell());
  return true;
}
bool SimpleOverlayView::OnPointerUp(const engine::PointerEvent&) {
  BoardPointerInput::Up(TouchedCell());
  return true;
}

}  // namespace battle_view
