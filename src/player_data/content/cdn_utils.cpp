/*
 * Works out the names, paths and versions of the content store from strings and numbers, keeping
 * no state of its own. Paths are built in layers: persistent data folder, chapters root, chapter
 * folder, then the file with the extension of its type. Parsing comes in two kinds: comparing
 * versions throws on a malformed piece it reaches, while numbers taken from file names fall back
 * to 0.
 */
#include "player_data/content/cdn_utils.h"

#include <charconv>
#include <stdexcept>
#include <vector>

#include "core/save_utils.h"
#include "engine/strings.h"

namespace player_data {
namespace {

// The pieces are views into `text`, which must outlive them. An empty text gives one empty piece.
std::vector<std::string_view> VersionPieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // Runs one step past the last character so that the final piece is stored too: "1.2,3" gives
  // "1", "2" and "3".
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.' || text[i] == ',') {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

std::int32_t VersionPiece(const std::vector<std::string_view>& pieces, std::size_t index) {
  // Counting a missing piece as 0 makes "1.2" equal to "1.2.0".
  if (index >= pieces.size() || pieces[index].empty()) return 0;
  const std::string_view piece = pieces[index];
  std::int32_t value = 0;
  const char* begin = piece.data();
  // `from_chars` does not accept a leading plus sign.
  if (*begin == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, piece.data() + piece.size(), value);
  // The check of `end` refuses trailing characters such as "3b"; a number too large for 32 bits
  // throws as well.
  if (error != std::errc() || end != piece.data() + piece.size()) {
    throw std::invalid_argument("Version piece is not a number: " + std::string(piece));
  }
  return value;
}

/// -1, 0 or 1 as a is below, equal to or above b.
int CompareVersions(std::string_view a, std::string_view b) {
  const auto left = VersionPieces(a);
  const auto right = VersionPieces(b);
  const std::size_t count = std::max(left.size(), right.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t x = VersionPiece(left, i);
    const std::int32_t y = VersionPiece(right, i);
    // Pieces compare as numbers and the first difference decides: "1.10" is above "1.9" because 10
    // > 9. Later pieces are not parsed.
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

std::string_view FileNameOf(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Joins the digits from anywhere in the text, so "a1b2" gives 12. No digits, or a number beyond 32
// bits, gives 0.
std::int32_t ParseDigits(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc()) return 0;
  return value;
}

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (engine::EqualsIgnoreCase(text.substr(i, part.size()), part)) return true;
  }
  return false;
}

// Picks the folder in `GetContentFilePath`: a type not listed here, such as ChapterEconomy, is
// stored with its chapter.
bool IsPersistentFolderType(CDNContentType type) {
  switch (type) {
    case CDNContentType::AbstractEconomy:
    case CDNContentType::GlobalEconomy:
    case CDNContentType::QuestEconomy:
    case CDNContentType::SlotsEconomy:
    case CDNContentType::EnergyEconomy:
    case CDNContentType::UnitUpgradeEconomy:
    case CDNContentType::BoosterUpgradeEconomy:
    case CDNContentType::LevelEconomy:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CDNUtils::IsSuitableVersion(std::string_view appVersion, std::string_view requiredVersion) {
  return CompareVersions(appVersion, requiredVersion) >= 0;
}

bool CDNUtils::IsBiggerVersion(std::string_view appVersion, std::string_view requiredVersion) {
  return CompareVersions(appVersion, requiredVersion) > 0;
}

std::string CDNUtils::GetExtensionByContentType(CDNContentType type) {
  switch (type) {
    case CDNContentType::Levels:
      return "zip";
    case CDNContentType::ChapterPage:
    case CDNContentType::Background:
    case CDNContentType::ChapterComics:
      return std::string(kBundleExtension);
    // Leaves the switch for the throw below. With no default label, compilers that warn about
    // unhandled enumerators can point out a newly added type.
    case CDNContentType::EventsEconomy:
      break;
    case CDNContentType::AbstractEconomy:
    case CDNContentType::ChapterEconomy:
    case CDNContentType::UnpackedLevel:
    case CDNContentType::GlobalEconomy:
    case CDNContentType::QuestEconomy:
    case CDNContentType::SlotsEconomy:
    case CDNContentType::EnergyEconomy:
    case CDNContentType::UnitUpgradeEconomy:
    case CDNContentType::BoosterUpgradeEconomy:
    case CDNContentType::LevelEconomy:
    case CDNContentType::BoosterEconomy:
    case CDNContentType::MovesBuyEconomy:
    case CDNContentType::AdMonetizationEconomy:
    case CDNContentType::LevelScoringEconomy:
      return "json";
  }
  throw std::invalid_argument("Can't find " + ContentTypeName(type));
}

bool CDNUtils::IsLevel(std::string_view filePath) {
  return ContainsIgnoreCase(filePath, LevelName);
}

std::int32_t CDNUtils::GetNumberFromFilePath(std::string_view filePath) {
  std::string_view name = FileNameOf(filePath);
  // Cuts off the version part: "Level000012_3.json" becomes "Level000012" and gives 12. Without an
  // underscore the whole name is kept, extension included.
  name = name.substr(0, name.find('_'));
  return ParseDigits(name);
}

bool CDNUtils::IsAppropriateLevel(std::string_view path, std::int32_t levelId) {
  std::string digits = std::to_string(levelId);
  // Pads to six digits, so 42 is searched as "Level000042"; longer ids stay as they are.
  if (levelId >= 0 && digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  if (!ContainsIgnoreCase(path, std::string(LevelName) + digits)) return false;
  // The text match alone would accept "Level0000421.json" for id 42; its number is 421, so it is
  // refused here.
  return GetNumberFromFilePath(path) == levelId;
}

std::int32_t CDNUtils::GetVersionFromFileName(std::string_view fileName) {
  const auto underscore = fileName.rfind('_');
  if (underscore == std::string_view::npos) return 0;
  // "Level000012_3.json" leaves "3.json", which gives version 3.
  return ParseDigits(fileName.substr(underscore + 1));
}

bool CDNUtils::IsSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 4 keeps the NUL and the colon in the set; without it the view would end at
  // the NUL.
  return name.find_first_of(std::string_view("/\\\0:", 4)) == std::string_view::npos;
}

std::filesystem::path CDNUtils::PersistentDataPath() {
  return core::SaveUtils::PersistentDataPath();
}

std::filesystem::path CDNUtils::GetChaptersRootPath() {
  return PersistentDataPath() / ChaptersDirectoryName;
}

std::filesystem::path CDNUtils::GetChapterPath(std::int32_t chapterNumber) {
  // The number is not padded: chapter 7 lies in "Chapters/7".
  return GetChaptersRootPath() / std::to_string(chapterNumber);
}

std::filesystem::path CDNUtils::GetContentFilePath(std::int32_t chapterNumber,
                                                   std::string_view name, CDNContentType type,
                                                   bool temp) {
  // The name comes from a downloaded manifest; as a path it could point anywhere.
  if (!IsSafeFileName(name)) {
    throw std::invalid_argument("Content name is not a plain file name: " + std::string(name));
  }
  const std::filesystem::path base =
      IsPersistentFolderType(type) ? PersistentDataPath() : GetChapterPath(chapterNumber);
  std::filesystem::path path = base / std::string(name);
  // Replaces whatever follows the last dot of the name, or adds the extension if there is none. A
  // type without files throws here.
  path.replace_extension(GetExtensionByContentType(type));
  // Must follow the extension step, which would otherwise replace the postfix: "Pack_2" of type
  // Levels becomes "Pack_2.zip.dl".
  if (temp) path += std::string(DownloadPostfix);
  return path;
}

std::filesystem::path CDNUtils::LocalManifestPath() {
  std::filesystem::path path = PersistentDataPath() / ManifestName;
  // The manifest name has no dot, so this appends the extension.
  path.replace_extension(ManifestExtension);
  return path;
}

}  // namespace player_data
