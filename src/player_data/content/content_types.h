#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/describe/enum.hpp>

namespace player_data {

/// The kinds of downloadable content. The numbers are part of the manifest format; there is no 7.
enum class CDNContentType : std::int32_t {
  AbstractEconomy = -1,
  Levels = 0,
  ChapterPage = 1,
  Background = 2,
  ChapterEconomy = 3,
  UnpackedLevel = 4,
  GlobalEconomy = 5,
  ChapterComics = 6,
  QuestEconomy = 8,
  EventsEconomy = 9,
  SlotsEconomy = 10,
  EnergyEconomy = 11,
  UnitUpgradeEconomy = 12,
  BoosterUpgradeEconomy = 13,
  LevelEconomy = 14,
  BoosterEconomy = 15,
  MovesBuyEconomy = 16,
  AdMonetizationEconomy = 17,
  LevelScoringEconomy = 18,
};
BOOST_DESCRIBE_ENUM(CDNContentType, AbstractEconomy, Levels, ChapterPage, Background,
                    ChapterEconomy, UnpackedLevel, GlobalEconomy, ChapterComics, QuestEconomy,
                    EventsEconomy, SlotsEconomy, EnergyEconomy, UnitUpgradeEconomy,
                    BoosterUpgradeEconomy, LevelEconomy, BoosterEconomy, MovesBuyEconomy,
                    AdMonetizationEconomy, LevelScoringEconomy)

enum class PlatformType : std::int32_t { AnyPlatform = 0, Android = 1, IOS = 2, Win64 = 3 };
BOOST_DESCRIBE_ENUM(PlatformType, AnyPlatform, Android, IOS, Win64)

/// The type's name ("ChapterPage"), or its number for a value outside the table.
std::string ContentTypeName(CDNContentType type);
/// The member of that exact name, or nothing.
std::optional<CDNContentType> ContentTypeFromName(std::string_view name);

/// The file extension of chapter pages, backgrounds and comics: the game's bundle files.
inline constexpr std::string_view kBundleExtension = "bundle";

}  // namespace player_data
