#pragma once

#include <map>
#include <string>

#include <glm/vec3.hpp>

#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/ui/button.h"

namespace map {

/// A door of a chapter page, leading to the chapter `Id`. Once the player has left the chapter,
/// the avatar stands at its holder, scaled to `AvatarSize`.
class ChapterDoorView : public engine::Button {
 public:
  static constexpr float kDefaultAvatarSize = 0.3f;

  ChapterDoorView(std::string name, int id);

  int Id = 0;
  /// Where the avatar stands, in page coordinates (y up).
  glm::vec3 AvatarHolder{0, 0, 0};
  float AvatarSize = kDefaultAvatarSize;

  engine::Signal<int> OnDoorClicked;

 private:
  void OnTapped() { OnDoorClicked.Invoke(Id); }
};

/// A chapter a door leads to.
struct ChapterDoor {
  int Id = 0;
};

/// Passes the taps of every page's doors on; the rules of a chapter move live in the map
/// controller.
class ChapterDoorController : public engine::Owner {
 public:
  void RegisterChapterDoor(ChapterDoorView& door);
  void UnRegister(ChapterDoorView& door);
  void DoorClicked(int chapterId) { OnDoorClicked.Invoke(chapterId); }

  const std::map<int, ChapterDoor>& Doors() const { return _doors; }
  engine::Signal<int> OnDoorClicked;

 private:
  std::map<int, ChapterDoor> _doors;
};

}  // namespace map
