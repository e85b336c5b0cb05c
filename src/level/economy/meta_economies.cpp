/*
 * Picks upgrade prices, slot rewards and spin settings from loaded tables, and judges the three
 * symbols of a spin. Table searches run in file order and the first match wins. For a spin, a
 * level's settings lead to those of an attempt, and these to a reel configuration id. Strips and
 * id lists are stored as text and parsed on each call; one bad piece empties the whole list. Bad
 * slot data is logged and answered with an empty or fallback value, while an upgrade table without
 * tiers throws.
 */
#include "level/economy/meta_economies.h"

#include <charconv>
#include <string_view>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "level/elements/enum_names.h"

namespace level {

const UpgradeData& UnitUpgradeEconomy::GetData(ColorType color, int tier) const {
  // This must come before the clamp, whose upper bound would otherwise be 0, below its lower bound
  // of 1, which std::clamp does not allow.
  if (_data.empty()) throw std::out_of_range("UnitUpgradeEconomy lists no unit tiers");
  // With five tiers, tier 0 reads entry 0 and tier 9 reads entry 4.
  const ColorUpgradeData& entry = _data[static_cast<size_t>(std::clamp(tier, 1, MaxTier()) - 1)];
  for (const UpgradeData& data : entry._data) {
    if (data._color == color) return data;
  }
  return entry._defaultData;
}

EconomyRewardArray SlotsEconomy::GetRewardArrayForSlot(int reelMatches, ReelElement element) const {
  for (const SlotRewardData& row : _slotRewards) {
    if (row._reelMatches == reelMatches && row._reelElement == element) {
      return row._economyRewardArray;
    }
  }
  // A second pass, so that a row for the exact element wins even when an `Any` row stands before
  // it.
  for (const SlotRewardData& row : _slotRewards) {
    if (row._reelMatches == reelMatches && row._reelElement == ReelElement::Any) {
      return row._economyRewardArray;
    }
  }
  spdlog::error("Cannot find EconomyRewardArray for reel matches {0}, reel element {1}",
                reelMatches, NameOrNumber(element));
  return {};
}

// The pointer refers into `_slotLevelConfigData`, so changing that vector can invalidate it.
const SlotLevelData* SlotsEconomy::GetSlotLevelData(int levelId) const {
  for (const SlotLevelData& data : _slotLevelConfigData) {
    if (data._levelId == levelId) return &data;
  }
  return nullptr;
}

}  // namespace level

namespace level {
namespace {

/// The text without its leading and trailing brackets.
std::string_view StripBrackets(std::string_view text) {
  while (!text.empty() && (text.front() == '[' || text.front() == ']')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '[' || text.back() == ']')) text.remove_suffix(1);
  return text;
}

/// A whole 32-bit number with an optional sign and white space around it.
std::optional<int32_t> ParseWhole(std::string_view piece) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!piece.empty() && isSpace(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && isSpace(piece.back())) piece.remove_suffix(1);
  // std::from_chars accepts a minus sign but not a plus.
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  // Empty pieces count as malformed, so a trailing separator as in "1;2;" spoils the whole list.
  if (piece.empty()) return std::nullopt;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // Rejects numbers beyond 32 bits as well as trailing characters, as in "5x".
  if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

/// The numbers of `text` split at any of `separators`; none when a piece is not a number.
std::optional<std::vector<int32_t>> ParseNumbers(std::string_view text,
                                                 std::string_view separators) {
  std::vector<int32_t> numbers;
  size_t start = 0;
  while (true) {
    // An empty text still yields one empty piece, so "[]" ends up as malformed, not as an empty
    // list.
    const size_t end = text.find_first_of(separators, start);
    const std::optional<int32_t> number =
        ParseWhole(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (!number) return std::nullopt;
    numbers.push_back(*number);
    if (end == std::string_view::npos) return numbers;
    start = end + 1;
  }
}

// Reels count from 1 here, whereas ReelsContainer indexes them from 0.
std::string StripOf(int reelIndex, const std::string& reel1, const std::string& reel2,
                    const std::string& reel3) {
  switch (reelIndex) {
    case 1:
      return reel1;
    case 2:
      return reel2;
    case 3:
      return reel3;
    default:
      return {};
  }
}

constexpr std::string_view kRangeError =
    "<b><color=#FF00CC>!!! </color></b> use 0,1,2 => out off range {}";

}  // namespace

std::vector<ReelElement> ParseReelStrip(const std::string& strip, int reelIndex) {
  if (strip.empty()) {
    spdlog::warn("Could not find reel config for index {}", reelIndex);
    return {};
  }
  const std::optional<std::vector<int32_t>> numbers = ParseNumbers(StripBrackets(strip), ";");
  if (!numbers) {
    spdlog::error("The strip of reel {} is not a list of symbol numbers", reelIndex);
    return {};
  }
  std::vector<ReelElement> elements;
  elements.reserve(numbers->size());
  // The enum's underlying type is fixed as int32_t, so a number without an enumerator is still a
  // valid value and is kept.
  for (int32_t number : *numbers) elements.push_back(static_cast<ReelElement>(number));
  return elements;
}

std::vector<ReelElement> SlotReelArray::GetReelArray(int reelIndex) const {
  return ParseReelStrip(StripOf(reelIndex, _reel1, _reel2, _reel3), reelIndex);
}

std::vector<ReelElement> SlotReelData::GetReelArray(int reelIndex) const {
  return ParseReelStrip(StripOf(reelIndex, _reel1, _reel2, _reel3), reelIndex);
}

std::vector<int> LevelAttemptSlotParametersData::ParseReelArray(const std::string& ids) {
  if (ids.empty()) {
    spdlog::warn("Reel config is empty");
    return {};
  }
  const std::optional<std::vector<int32_t>> numbers = ParseNumbers(StripBrackets(ids), ";,");
  if (!numbers) {
    spdlog::error("The reel configuration list is not a list of ids");
    return {};
  }
  return {numbers->begin(), numbers->end()};
}

// For "[3;4,4,7]", spins 0 to 3 give 3, 4, 4 and 7, and spin 9 gives 7 again. A negative count
// also takes the last id.
std::optional<int> LevelAttemptSlotParametersData::GetReelId(const std::string& ids,
                                                             int spinCount) {
  const std::vector<int> list = ParseReelArray(ids);
  if (list.empty()) return std::nullopt;
  if (spinCount >= 0 && static_cast<size_t>(spinCount) < list.size()) return list[spinCount];
  return list.back();
}

// With four entries of which only index 2 is configured, attempt 0 walks on to 2, attempt 3 uses
// 3, and attempt 7 is brought back to 3. The result points into `_levelsAttempts`.
const LevelAttemptSlotParametersData* SlotLevelData::GetLevelAttemptSlotParametersData(
    int attemptCount, int& configIndexUsed) const {
  const int count = static_cast<int>(_levelsAttempts.size());
  if (count == 0) {
    spdlog::warn("Does not have LevelsAttempts for level {} and attempts {}", _levelId,
                 attemptCount);
    configIndexUsed = -1;
    return nullptr;
  }
  int index = std::max(attemptCount, 0);
  while (true) {
    configIndexUsed = index;
    // Tested before the entry is read, as the attempt index may lie past the end.
    if (index >= count - 1) break;
    if (_levelsAttempts[index]._isConfigured) break;
    ++index;
  }
  if (configIndexUsed >= count) configIndexUsed = count - 1;
  return &_levelsAttempts[configIndexUsed];
}

ReelElement ReelsContainer::operator[](int index) const {
  if (index < 0 || index >= kReelCount) {
    // The format is joined at run time, so fmt::runtime is needed to bypass fmt's compile-time
    // check.
    spdlog::error(fmt::runtime(std::string(kRangeError) + " return reel[0] "), index);
    return _reels[0];
  }
  return _reels[index];
}

void ReelsContainer::Set(int index, ReelElement element) {
  if (index < 0 || index >= kReelCount) {
    spdlog::error(fmt::runtime(std::string(kRangeError) + " "), index);
    return;
  }
  _reels[index] = element;
}

// Coin, Wild, Coin counts 3, and Coin, Energy, Coin counts 1 because the run stops at the first
// mismatch. A wild on reel 1 is matched only by other wilds: Wild, Coin, Coin counts 1.
int ReelsContainer::GetMatchesCount() const {
  const ReelElement first = _reels[0];
  int matches = 1;
  for (int i = 1; i < kReelCount; ++i) {
    if (_reels[i] != first && _reels[i] != ReelElement::Wild) break;
    ++matches;
  }
  return matches;
}

// An index out of range is logged by operator[] and judged by reel 1.
bool ReelsContainer::IsJackpot(int index) const {
  const ReelElement element = (*this)[index];
  return element == ReelElement::Jackpot || element == ReelElement::TutorialJackpot;
}

bool ReelsContainer::IsHyperSpin() const {
  // The last reel is left out, so Coin, Coin, Wild is no hyper spin.
  for (int i = 0; i < kReelCount - 1; ++i) {
    if (_reels[i] == ReelElement::Wild) return true;
  }
  return false;
}

}  // namespace level
