#pragma once
// The six team colours. Pictures mark team-coloured shapes with the classes `team` (main fill),
// `team-dark` (shaded side), `team-light` (lit side) and `team-line` (a stroke in the dark tone);
// the build renders one skin per colour by adding a stylesheet that fills these classes.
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
