#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ordered_map.h"
#include "level/boosters/booster_type.h"

namespace level {

struct MatchForm;

/// Points per figure size, keyed by the size as decimal text, in the order the server sent them.
using PVPMatchPointsTable = engine::OrderedMap<std::string, int32_t>;
/// Extra points per chain rank, keyed like the match points.
using PVPChainPointsTable = engine::OrderedMap<std::string, float>;

enum class PVPGaugeType : int32_t { ColorBomb = 0, Booster = 1 };

/// One power gauge of a PVP player: the figures of the player's own moves fill it, a full gauge
/// fires its item, firing drains it. Both clients fill both players' gauges from the same moves.
///
/// The tables answer a size below their first key with the first entry and one above their last
/// key with the last entry, where first and last are in stored order, not by number; a size
/// between them reads its own entry.
class PVPAbstractGaugeModel {
 public:
  PVPAbstractGaugeModel(int32_t initPts, int32_t maxPts);
  virtual ~PVPAbstractGaugeModel() = default;

  virtual PVPGaugeType GaugeType() const = 0;
  /// The booster the full gauge fires; the colour bomb is -1.
  virtual BoosterType ItemType() const = 0;
  /// Points for one figure of `matchLevel` tiles.
  virtual int32_t CalcMatchPts(int32_t matchLevel) const = 0;
  /// Extra points for a figure of `chainRank` (0 for the first figure of a move).
  virtual int32_t CalcChainPts(int32_t chainRank) const = 0;

  int32_t MaxPts() const { return _maxPts; }
  int32_t CurrentPts() const { return _currentPts; }
  /// Clamps to 0..MaxPts.
  void SetCurrentPts(int32_t value);
  bool IsFull() const { return _currentPts == _maxPts; }

  /// Adds each figure's points in order, clamping after every figure; answers the new points.
  int32_t UpdatePts(const std::vector<MatchForm>& figures);
  /// Sets the points (clamped) and answers them.
  int32_t UpdatePts(int32_t amount);
  void DrainPts() { SetCurrentPts(0); }

 protected:
  /// The table rule for match and chain tables alike. A key that is no number, or a size inside
  /// the table's range without its own entry, is a configuration error: logged, worth 0 (the same
  /// on both clients, so the boards stay in step).
  static int32_t LookUp(const PVPMatchPointsTable& table, int32_t key);
  static int32_t LookUp(const PVPChainPointsTable& table, int32_t key);

 private:
  int32_t _initPts;
  int32_t _maxPts;
  int32_t _currentPts = 0;
};

/// The colour bomb's gauge: match points and chain points.
class PvpColorBombGaugeModel final : public PVPAbstractGaugeModel {
 public:
  PvpColorBombGaugeModel(int32_t initPts, int32_t maxPts, PVPMatchPointsTable matchPoints,
                         PVPChainPointsTable chainPoints);

  PVPGaugeType GaugeType() const override { return PVPGaugeType::ColorBomb; }
  BoosterType ItemType() const override { return BoosterType::ColorBomb; }
  int32_t CalcMatchPts(int32_t matchLevel) const override;
  int32_t CalcChainPts(int32_t chainRank) const override;

  const PVPMatchPointsTable& MatchPointsTable() const { return _matchPoints; }

 private:
  PVPMatchPointsTable _matchPoints;
  PVPChainPointsTable _chainPoints;
};

/// The equipped booster's gauge: match points only.
class PvpBoosterGaugeModel final : public PVPAbstractGaugeModel {
 public:
  PvpBoosterGaugeModel(int32_t initPts, int32_t maxPts, PVPMatchPointsTable matchPoints,
                       BoosterType booster);

  PVPGaugeType GaugeType() const override { return PVPGaugeType::Booster; }
  BoosterType ItemType() const override { return _booster; }
  int32_t CalcMatchPts(int32_t matchLevel) const override;
  int32_t CalcChainPts(int32_t) const override { return 0; }

  const PVPMatchPointsTable& MatchPointsTable() const { return _matchPoints; }

 private:
  PVPMatchPointsTable _matchPoints;
  BoosterType _booster;
};

}  // namespace level
