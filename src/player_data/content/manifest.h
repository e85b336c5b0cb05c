#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/class.hpp>

#include "player_data/content/content_types.h"

namespace player_data {

/// One content item of a manifest: a file that can be downloaded and installed.
struct DownloadableContentData {
  /// The stem of the installed file ("ChapterPage3", "GlobalEconomy").
  std::string Name;
  CDNContentType Type = CDNContentType::Levels;
  std::int32_t Version = -1;
  std::int32_t ChapterId = -1;
  /// The download size in bytes.
  std::int64_t Size = 0;
  /// The dotted app version this copy of the item was made for.
  std::string RequiredAppVersion;
};
BOOST_DESCRIBE_STRUCT(DownloadableContentData, (),
                      (Name, Type, Version, ChapterId, Size, RequiredAppVersion))

using ContentItemPtr = std::shared_ptr<DownloadableContentData>;

/// The manifest entry of one chapter; a new one holds five default items.
struct Chapter {
  std::int32_t Number = 0;
  ContentItemPtr Level = std::make_shared<DownloadableContentData>();
  ContentItemPtr Map = std::make_shared<DownloadableContentData>();
  ContentItemPtr Background = std::make_shared<DownloadableContentData>();
  ContentItemPtr Economy = std::make_shared<DownloadableContentData>();
  ContentItemPtr Comics = std::make_shared<DownloadableContentData>();
};
BOOST_DESCRIBE_STRUCT(Chapter, (), (Number, Level, Map, Background, Economy, Comics))

/// What the content delivery offers (or what is installed): the global economy items and the
/// chapters. The same form serves the downloaded manifest, the packed copy and the local one.
struct Manifest {
  /// The content generation: when it rises, everything installed is fetched again.
  std::int32_t GeneralVersion = 0;
  /// The lowest app version that may use this content.
  std::string RequiredAppVersion;
  ContentItemPtr GlobalEconomy;
  ContentItemPtr QuestEconomy;
  ContentItemPtr SlotsEconomy;
  ContentItemPtr EnergyEconomy;
  ContentItemPtr UnitUpgradeEconomy;
  ContentItemPtr BoosterUpgradeEconomy;
  ContentItemPtr LevelEconomy;
  ContentItemPtr BoosterEconomy;
  ContentItemPtr MovesBuyEconomy;
  ContentItemPtr AdMonetizationEconomy;
  ContentItemPtr ChapterEconomy;
  std::vector<Chapter> Chapters;

  /// The first chapter numbered `number`, or null.
  Chapter* FindChapter(std::int32_t number);
  const Chapter* FindChapter(std::int32_t number) const;
};
BOOST_DESCRIBE_STRUCT(Manifest, (),
                      (GeneralVersion, RequiredAppVersion, GlobalEconomy, QuestEconomy,
                       SlotsEconomy, EnergyEconomy, UnitUpgradeEconomy, BoosterUpgradeEconomy,
                       LevelEconomy, BoosterEconomy, MovesBuyEconomy, AdMonetizationEconomy,
                       ChapterEconomy, Chapters))

/// Reads a manifest's text; "Type" may be a number or a name. Malformed text throws
/// engine::json::JsonError; an empty text or JSON null gives null.
std::shared_ptr<Manifest> ReadManifest(std::string_view text);
/// The manifest on one line, every member present, types as numbers.
std::string WriteManifest(const Manifest& manifest);

}  // namespace player_data
