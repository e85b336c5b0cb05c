/*
 * Relays a door's tap from its button through its own signal to the controller's, carrying the
 * chapter id.
 */
#include "map/world/chapter_doors.h"
#include "level/constants/audio_constants.h"

namespace map {

ChapterDoorView::ChapterDoorView(std::string name, int id)
    : engine::Button(std::move(name)), Id(id) {
  ClickSound = std::string(level::AudioConstants::TapButton);
  OnClick.Add(*this, &ChapterDoorView::OnTapped);
}

void ChapterDoorController::RegisterChapterDoor(ChapterDoorView& door) {
  _doors.try_emplace(door.Id, ChapterDoor{door.Id});
  // Removed first so a door registered twice holds one subscription and its tap passes on once.
  door.OnDoorClicked.Remove(*this, &ChapterDoorController::DoorClicked);
  door.OnDoorClicked.Add(*this, &ChapterDoorController::DoorClicked);
}

void ChapterDoorController::UnRegister(ChapterDoorView& door) {
  door.OnDoorClicked.Remove(*this, &ChapterDoorController::DoorClicked);
}

}  // namespace map
