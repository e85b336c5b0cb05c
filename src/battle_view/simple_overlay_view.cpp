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

bool SimpleOverlayView::OnPointerClick(const engine::PointerEvent&) {
  BoardPointerInput::Click(MapIndex());
  return true;
}
bool SimpleOverlayView::OnPointerEnter(const engine::PointerEvent&) {
  BoardPointerInput::Enter(MapIndex());
  return true;
}
bool SimpleOverlayView::OnPointerDown(const engine::PointerEvent&) {
  BoardPointerInput::Down(MapIndex());
  return true;
}
bool SimpleOverlayView::OnPointerUp(const engine::PointerEvent&) {
  BoardPointerInput::Up(MapIndex());
  return true;
}

}  // namespace battle_view
