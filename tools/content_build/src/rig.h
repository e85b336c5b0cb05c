#pragma once
// Builds a cut-out rig from one character picture. Each top-level group of the picture is a
// part, drawn in place in the rest pose; its attributes say how it hangs together:
//
//   <svg data-origin="100 150" data-clips="biped" data-bones="Target body body2" ...>
//     <g id="body" data-pivot="100 130"> ... </g>
//     <g id="head" data-parent="body" data-pivot="100 95"> ... </g>
//     <g id="Target" data-pivot="100 110"/>            (an empty part: a bone only)
//
// `data-origin` is the point of the picture that the game places on the unit's position;
// `data-pivot` is the point a part turns and scales about (picture coordinates; default: the
// centre of what the part draws); `data-parent` is the part it follows. Parts are drawn in
// document order (their `z`) and listed in the rig parents first. Team-coloured shapes carry the
// classes of team_colors.h, so every skin is the same picture under another stylesheet; a part that
// looks the same in all skins has one sprite. A picture may name skins of its own instead
// (`data-skins="1 2 3"` on the root): a shape of class `skin-2` then shows only in skin "2". The
// clips come from a file shared by every character of the same body type.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sprite.h"
#include "team_colors.h"

namespace content {

struct RigBuild {
  std::string Name;             // "cat_knight"
  nlohmann::ordered_json Rig;   // the rig file
  std::vector<Sprite> Sprites;  // every sprite the rig names
};

/// `spritePrefix` is the folder of the rig's sprites, e.g. "units/cat_knight".
RigBuild BuildRig(const std::filesystem::path& svg, const std::filesystem::path& clipsFolder,
                  const std::vector<TeamColor>& colors, const std::string& spritePrefix);

/// True when the picture is a character (its root names a clip file).
bool IsCharacter(const std::filesystem::path& svg);

/// Checks and expands a clip file against the rig's parts and sprites; returns the clips object
/// of the rig file. Clips listed under "per_color" are also copied as "Color1_<name>" ..
/// "Color6_<name>", the names the game asks for per team colour.
nlohmann::ordered_json BuildClips(const nlohmann::ordered_json& clipFile,
                                  const std::vector<std::string>& parts,
                                  const std::vector<std::string>& spritePaths,
                                  const std::string& where);

}  // namespace content
