#pragma once

#include <string>
#include <vector>

#include "level/file/level_text.h"
#include "level/model/level_model.h"

namespace level {

/// One reason to refuse a level, with the line of its text it comes from.
struct LintIssue {
  int Line = 0;
  std::string Reason;
};

/// Refuses a level that would hang the game or could not be won by construction: no goal, no
/// stage, no first move, too few colours, falls or portals that go round in a circle, belts and
/// portals without their other end, spawns without their goal, and the board set-ups the bosses
/// and special items need.
class LevelLinter {
 public:
  /// A PVP level is won by score, so it needs no goal and no star scores.
  static std::vector<LintIssue> Lint(LevelModel& model, const LevelTextLines& lines,
                                     bool isPVP = false);
  /// Prepares every tile, zone, item and overlay as the battle set-up does, with the board
  /// services bound now (the economy's fighting tables), and reports what fails: a tier beyond
  /// the health lists, a body part without its main.
  static std::vector<LintIssue> CheckSetUp(LevelModel& model, const LevelTextLines& lines);
};

}  // namespace level
