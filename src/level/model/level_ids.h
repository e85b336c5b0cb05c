#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace level {

class ILevelModel;

/// A level id split into its chapter (0-based) and its 1-based index in the chapter.
struct LevelIdsData {
  int32_t Chapter = 0;
  int32_t Level = 0;
};

/// Level ids: chapter x 1000 + index, defined through their zero-padded decimal text.
class LevelUtils {
 public:
  static constexpr const char* CombinedLevelIdFormat = "D6";
  static constexpr int ChapterIdCharCount = 3;
  static constexpr int LevelIdCharCount = 3;
  static constexpr const char* ChapterIdFormat = "D3";
  static constexpr const char* LevelIdFormat = "D3";

  /// Throws std::invalid_argument when the joined text is no integer (ids outside the domain).
  static int32_t GetLevelId(int32_t chapter, int32_t index);
  /// Strict: throws std::invalid_argument when a part of the text does not parse.
  static LevelIdsData GetLevelsIdsData(int32_t levelId);
  /// Lenient: 0 when the chapter text does not parse.
  static int32_t GetChapterIndexFromId(int32_t levelId);
  /// Lenient: 0 when the index text does not parse.
  static int32_t GetLevelIndexFromId(int32_t levelId);
  /// The progress parameters of all level goals, summed by name.
  static std::map<std::string, int32_t> GetMissionsRemainingData(ILevelModel& model);
};

/// The older sequential level numbers and the bonus box table.
class Validate2Utils {
 public:
  static int32_t ConvertLevelIdToNumber(int32_t levelId);
  static int32_t ConvertObsoleteLevelIdOnlyForCheat(int32_t number);
  static int32_t GetChapterIndexByBoxId(int32_t boxId);
};

}  // namespace level
