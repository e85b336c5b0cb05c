#include "level/constants/audio_constants.h"

#include <fmt/format.h>

#include "level/random/battle_random.h"

namespace level {

int AudioConstants::CurrentChapter = -1;

namespace {

// Sounds draw from the general generator, never the rules' seeded one, so that a sound never moves
// a board roll.
std::string_view PickOne(std::string_view first, std::string_view second, std::string_view third) {
  switch (GlobalRandom().Range(0, 3)) {
    case 0:
      return first;
    case 1:
      return second;
    default:
      return third;
  }
}

}  // namespace

std::optional<std::string> AudioConstants::ChapterMusic() {
  if (CurrentChapter < 0) return std::nullopt;
  return fmt::format("{0}chapter_{1}", MusicPrefix, CurrentChapter);
}

std::optional<std::string> AudioConstants::AmbChapterMusic() {
  if (CurrentChapter < 0) return std::nullopt;
  return fmt::format("{0}{1}", AmbMusicPrefix, CurrentChapter);
}

std::string_view AudioConstants::EnemyDeath() {
  return PickOne(EnemyDeath1Voice, EnemyDeath2Voice, EnemyDeath3Voice);
}

std::string_view AudioConstants::TurnsToEnemy() {
  return PickOne(TurnsToEnemy1, TurnsToEnemy2, TurnsToEnemy3);
}

}  // namespace level
