#pragma once
// Contact sheets for looking at the art: a character in every skin and in poses of its clips,
// and the widget kit with its 9-sliced pieces drawn stretched as the game stretches them.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sprite.h"

namespace content {

void WriteCharacterSheet(const nlohmann::ordered_json& rig, const std::vector<Sprite>& sprites,
                         const std::filesystem::path& path);

void WriteKitSheet(const std::vector<Sprite>& sprites, const std::filesystem::path& path);

}  // namespace content
