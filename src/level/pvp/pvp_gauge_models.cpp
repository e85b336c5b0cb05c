/*
 * Turns the figures of a move into gauge points. UpdatePts asks the subclass for the match and
 * chain points of each figure, the subclass hands its own table to LookUp, and LookUpIn picks the
 * entry. The sum is clamped back into the gauge before the next figure counts. A table that cannot
 * answer is logged and yields 0 points instead of an exception.
 */
#include "level/pvp/pvp_gauge_models.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include <spdlog/spdlog.h>

#include "level/model/match_form.h"

namespace level {
namespace {

// The whole text has to be a number: "12" gives 12, while "", "12a", " 3" and a value beyond 32
// bits give nothing.
std::optional<int32_t> ParseKey(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

template <class Table>
std::optional<typename Table::mapped_type> LookUpIn(const Table& table, int32_t key) {
  // An empty table is worth zero without a log entry. This must come first, because the lines
  // below dereference the first and last entries.
  if (table.IsEmpty()) return typename Table::mapped_type{};
  const auto& first = *table.begin();
  const auto& last = *(table.end() - 1);
  const auto firstKey = ParseKey(first.first);
  const auto lastKey = ParseKey(last.first);
  if (!firstKey || !lastKey) {
    spdlog::error("[PVP] A gauge table key is not a number: \"{}\" .. \"{}\"", first.first,
                  last.first);
    return std::nullopt;
  }
  // With the keys "3", "4", "5", size 2 reads the entry of "3" and size 7 that of "5".
  if (key < *firstKey) return first.second;
  if (key > *lastKey) return last.second;
  // Matches the text, not the number: a stored "04" parses as 4 above but is not found here.
  const auto it = table.Find(std::to_string(key));
  if (it == table.end()) {
    spdlog::error("[PVP] The gauge table has no entry for {}", key);
    return std::nullopt;
  }
  return it->second;
}

}  // namespace

PVPAbstractGaugeModel::PVPAbstractGaugeModel(int32_t initPts, int32_t maxPts)
    : _initPts(initPts), _maxPts(maxPts) {
  // Needs _maxPts, which the initializer list has already set.
  SetCurrentPts(initPts);
}

void PVPAbstractGaugeModel::SetCurrentPts(int32_t value) {
  // The upper bound is applied first, so a negative maximum gives 0.
  _currentPts = std::max(0, std::min(value, _maxPts));
}

int32_t PVPAbstractGaugeModel::UpdatePts(const std::vector<MatchForm>& figures) {
  for (const MatchForm& figure : figures) {
    // Summed in 64 bits, so large table values cannot overflow before the clamp.
    const int64_t sum = static_cast<int64_t>(_currentPts) + CalcMatchPts(figure.MatchLevel()) +
                        CalcChainPts(figure.ChainRank);
    // With a maximum of 10, 8 points followed by figures worth 5 and -3 end at 7, not 10. The
    // upper bound is raised to at least 0 because std::clamp requires low <= high.
    SetCurrentPts(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, _maxPts < 0 ? 0 : _maxPts)));
  }
  return _currentPts;
}

int32_t PVPAbstractGaugeModel::UpdatePts(int32_t amount) {
  SetCurrentPts(amount);
  return _currentPts;
}

int32_t PVPAbstractGaugeModel::LookUp(const PVPMatchPointsTable& table, int32_t key) {
  return LookUpIn(table, key).value_or(0);
}

int32_t PVPAbstractGaugeModel::LookUp(const PVPChainPointsTable& table, int32_t key) {
  const float value = LookUpIn(table, key).value_or(0.0f);
  // Truncated toward zero; a value beyond the int range is a broken table, worth nothing.
  if (!std::isfinite(value) || std::fabs(value) >= 2147483520.0f) return 0;
  return static_cast<int32_t>(value);
}

PvpColorBombGaugeModel::PvpColorBombGaugeModel(int32_t initPts, int32_t maxPts,
                                               PVPMatchPointsTable matchPoints,
                                               PVPChainPointsTable chainPoints)
    : PVPAbstractGaugeModel(initPts, maxPts),
      _matchPoints(std::move(matchPoints)),
      _chainPoints(std::move(chainPoints)) {}

int32_t PvpColorBombGaugeModel::CalcMatchPts(int32_t matchLevel) const {
  return LookUp(_matchPoints, matchLevel);
}

int32_t PvpColorBombGaugeModel::CalcChainPts(int32_t chainRank) const {
  return LookUp(_chainPoints, chainRank);
}

PvpBoosterGaugeModel::PvpBoosterGaugeModel(int32_t initPts, int32_t maxPts,
                                           PVPMatchPointsTable matchPoints, BoosterType booster)
    : PVPAbstractGaugeModel(initPts, maxPts),
      _matchPoints(std::move(matchPoints)),
      _booster(booster) {}

int32_t PvpBoosterGaugeModel::CalcMatchPts(int32_t matchLevel) const {
  return LookUp(_matchPoints, matchLevel);
}

}  // namespace level
