#pragma once
// The six team colours. Pictures mark team-coloured shapes with the classes `team` (main fill),
// `team-dark` (shaded side), `team-light` (lit side) and `team-line` (a stroke in the dark tone);
// the build renders one skin per colour by adding a stylesheet that fills these classes. A shape
// of class `mark` shows only in the skins that its classes `mark-Color1` .. `mark-Color6` name,
// so that each colour's units can wear a shape of their own (a crest, an emblem) besides their
// colour: `class="mark mark-Color2 mark-Color6"` is drawn in the red and the pink skins alone.
#include <filesystem>
#include <string>
#include <vector>

namespace content {

struct TeamColor {
  std::string Skin;  // "Color1" .. "Color6"
  std::string Name;  // "Blue", "Red", ...
  std::string Main, Dark, Light;
};

/// Reads the palette file: {"Color1": {"name": "Blue", "main": "#..", "dark": "#..",
/// "light": "#.."}, ...}; all six skins must be there.
std::vector<TeamColor> LoadTeamColors(const std::filesystem::path& path);

std::string TeamStylesheet(const TeamColor& color);

}  // namespace content
