/*
 * Defines the parts of the game constants that need code or storage: the path builder, the PVP
 * switches, the unit colours and the icon tags.
 */
#include "level/constants/game_constants.h"

#include <fmt/format.h>

namespace level {

std::string GameFieldConstants::TemplatePath(std::string_view folder, std::string_view name) {
  // The runtime wrapper skips the compile-time format check, so a malformed pattern throws when
  // called.
  return fmt::format(fmt::runtime(FloorFormat), folder, name);
}

bool PVPConstants::CheatIsOfflineGameActive = false;
bool PVPConstants::CheatPVPConfigActive = false;
bool PVPConstants::IsFTUEMatchA = false;
bool PVPConstants::IsFTUEMatchB = false;
bool PVPConstants::IsFTUEMatchC = false;

glm::vec4 PVPConstants::CatToColor(ColorType color) {
  // Being a float, it keeps the divisions below fractional: 148 / 255 gives about 0.58, where
  // integers would give 0.
  constexpr float kByte = 255.0f;
  switch (color) {
    case ColorType::Color1:
      return {0, 1, 1, 1};
    case ColorType::Color2:
      return {1, 0, 0, 1};
    case ColorType::Color3:
      return {0, 1, 0, 1};
    case ColorType::Color4:
      return {148 / kByte, 40 / kByte, 201 / kByte, 1};
    case ColorType::Color5:
      return {1, 235 / kByte, 4 / kByte, 1};
    case ColorType::Color6:
      return {1, 0, 1, 1};
    default:
      return {0, 0, 0, 0};
  }
}

namespace {
std::string Icon(int number) {
  return fmt::format(fmt::runtime(TextIconConstants::TextIconFormat), number);
}
}  // namespace

// Built during static initialisation; initialisers in other source files must not rely on them.
const std::string TextIconConstants::Energy = Icon(0);
const std::string TextIconConstants::RewardVideoEnergy = Icon(1);
const std::string TextIconConstants::Coin = Icon(2);
const std::string TextIconConstants::RewardVideo = Icon(3);

}  // namespace level
