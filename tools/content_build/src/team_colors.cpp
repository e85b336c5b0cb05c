/*
 * Reads the palette from JSON into one record per skin and turns a record into the CSS that
 * recolours a picture. Loading stops at the first missing skin or malformed colour, so
 * TeamStylesheet can join the strings without checking them.
 */
#include "team_colors.h"

#include <nlohmann/json.hpp>

#include <regex>
#include <stdexcept>

#include "files.h"

namespace content {

namespace {

constexpr int kTeamCount = 6;

// The whole string must match, so "#fff" and a form with alpha digits are refused.
std::string HexColor(const nlohmann::json& entry, const char* key, const std::string& where) {
  static const std::regex kHex("#[0-9a-fA-F]{6}");
  if (!entry.contains(key) || !entry[key].is_string() ||
      !std::regex_match(entry[key].get<std::string>(), kHex)) {
    throw std::runtime_error(where + ": '" + key + "' must be a colour like \"#3b82f6\"");
  }
  return entry[key].get<std::string>();
}

}  // namespace

std::vector<TeamColor> LoadTeamColors(const std::filesystem::path& path) {
  const nlohmann::json file = nlohmann::json::parse(ReadFile(path));
  std::vector<TeamColor> colors;
  // The result runs from Color1 to Color6 whatever the order in the file, and other keys are
  // ignored.
  for (int n = 1; n <= kTeamCount; ++n) {
    const std::string skin = "Color" + std::to_string(n);
    const std::string where = path.string() + ": " + skin;
    if (!file.contains(skin)) throw std::runtime_error(where + " is missing");
    const nlohmann::json& entry = file[skin];
    colors.push_back({.Skin = skin,
                      .Name = entry.value("name", skin),
                      .Main = HexColor(entry, "main", where),
                      .Dark = HexColor(entry, "dark", where),
                      .Light = HexColor(entry, "light", where)});
  }
  return colors;
}

// The rule with two classes is more specific than the plain mark rule, so it wins for the named
// skin.
std::string TeamStylesheet(const TeamColor& color) {
  // A colour's own marks: every mark is hidden but those that name this skin.
  return ".team{fill:" + color.Main + "}.team-dark{fill:" + color.Dark +
         "}.team-light{fill:" + color.Light + "}.team-line{stroke:" + color.Dark +
         "}.team-stop{stop-color:" + color.Main + "}.team-stop-light{stop-color:" + color.Light +
         "}.mark{display:none}.mark.mark-" + color.Skin + "{display:inline}";
}

}  // namespace content
