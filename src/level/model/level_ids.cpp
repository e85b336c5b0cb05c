/*
 * Converts level ids to and from chapter and index, and to and from an older running number that
 * counts levels across chapters. Id conversions work on text: numbers are zero-padded, cut at
 * fixed positions and parsed back. The running numbers and the bonus boxes are resolved through
 * two ascending tables, whose order the searches rely on.
 */
#include "level/model/level_ids.h"

#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "level/missions/mission.h"
#include "level/model/level_model.h"

namespace level {
namespace {

// Cumulative number of levels at the end of each chapter.
constexpr std::array<int32_t, 22> kMaxLevelPerChapter = {10,  35,  65,  100, 150, 200, 250, 300,
                                                         350, 400, 450, 500, 550, 600, 650, 700,
                                                         750, 800, 850, 900, 950, 1000};

// The highest bonus box id of each chapter.
constexpr std::array<int32_t, 16> kLastBoxOfChapter = {1,  6,  12, 19, 29,  39,  49,  59,
                                                       69, 79, 89, 99, 109, 119, 129, 139};

// Zero-padded decimal text with at least `digits` digits; a minus sign comes before the zeros.
std::string Padded(int32_t value, int digits) {
  // Widening to 64 bits first lets even the smallest int32_t be negated; -5 with three digits
  // becomes "-005".
  if (value < 0) {
    return "-" + fmt::format("{:0{}}", -static_cast<int64_t>(value), digits);
  }
  return fmt::format("{:0{}}", value, digits);
}

// Succeeds only if the whole text is one number that fits int32_t; empty text, trailing characters
// and overflow give nullopt.
std::optional<int32_t> Parse(std::string_view text) {
  int32_t value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // A leading plus is not a decimal integer here; a minus is.
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::string_view Part(const std::string& text, size_t from, size_t count) {
  // substr would throw for a start beyond the end, so that case yields an empty view, which Parse
  // rejects.
  if (from >= text.size()) return {};
  return std::string_view(text).substr(from, count);
}

}  // namespace

int32_t LevelUtils::GetLevelId(int32_t chapter, int32_t index) {
  // Chapter 2 and index 15 give "002015", hence 2015. A negative index puts a minus sign inside
  // the text, and the parse then fails.
  const std::string text = Padded(chapter, 3) + Padded(index, 3);
  const auto id = Parse(text);
  if (!id) throw std::invalid_argument("Not a level id: " + text);
  return *id;
}

LevelIdsData LevelUtils::GetLevelsIdsData(int32_t levelId) {
  const std::string text = Padded(levelId, 6);
  // 12034 is padded to "012034" and splits into chapter 12 and level 34. Digits after the sixth
  // character are ignored.
  const auto chapter = Parse(Part(text, 0, ChapterIdCharCount));
  const auto index = Parse(Part(text, ChapterIdCharCount, LevelIdCharCount));
  if (!chapter || !index) throw std::invalid_argument("Not a level id: " + text);
  return {.Chapter = *chapter, .Level = *index};
}

int32_t LevelUtils::GetChapterIndexFromId(int32_t levelId) {
  // The padded temporary lives until the end of this statement, so the view cut from it is still
  // valid while Parse reads it.
  return Parse(Part(Padded(levelId, 6), 0, ChapterIdCharCount)).value_or(0);
}

int32_t LevelUtils::GetLevelIndexFromId(int32_t levelId) {
  return Parse(Part(Padded(levelId, 6), ChapterIdCharCount, LevelIdCharCount)).value_or(0);
}

std::map<std::string, int32_t> LevelUtils::GetMissionsRemainingData(ILevelModel& model) {
  std::map<std::string, int32_t> sums;
  for (const auto& mission : model.GetAllGlobalMissions()) {
    for (const auto& [name, value] : mission->GetProgressParameters()) {
      sums[name] += value;
    }
  }
  return sums;
}

int32_t Validate2Utils::ConvertLevelIdToNumber(int32_t levelId) {
  const int32_t chapter = LevelUtils::GetChapterIndexFromId(levelId);
  const int32_t index = LevelUtils::GetLevelIndexFromId(levelId);
  // The table entry before the chapter counts the levels that precede it: id 2015 becomes 35 + 15
  // = 50. Chapter 0 and chapters from 22 on return the bare index.
  if (chapter >= 1 && chapter < static_cast<int32_t>(kMaxLevelPerChapter.size())) {
    return kMaxLevelPerChapter[chapter - 1] + index;
  }
  return index;
}

int32_t Validate2Utils::ConvertObsoleteLevelIdOnlyForCheat(int32_t number) {
  size_t chapter = 0;
  while (chapter < kMaxLevelPerChapter.size() && kMaxLevelPerChapter[chapter] < number) ++chapter;
  // Numbers above the last table entry are treated as chapter 0. Otherwise 50 stops at chapter 2
  // and gives index 50 - 35 = 15, while 35 itself still belongs to chapter 1.
  if (chapter == kMaxLevelPerChapter.size()) chapter = 0;
  if (chapter == 0) return LevelUtils::GetLevelId(0, number);
  return LevelUtils::GetLevelId(static_cast<int32_t>(chapter),
                                number - kMaxLevelPerChapter[chapter - 1]);
}

int32_t Validate2Utils::GetChapterIndexByBoxId(int32_t boxId) {
  for (size_t chapter = 0; chapter < kLastBoxOfChapter.size(); ++chapter) {
    // The first chapter whose last box reaches the id wins, so box 7 gives chapter 2; ids above
    // 139 fall through to 0.
    if (kLastBoxOfChapter[chapter] >= boxId) return static_cast<int32_t>(chapter);
  }
  return 0;
}

}  // namespace level
