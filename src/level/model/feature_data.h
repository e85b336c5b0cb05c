#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>

#include "level/elements/color_type.h"
#include "level/elements/element_type.h"
#include "level/elements/enum_names.h"
#include "level/model/match_form.h"

namespace level {

class Tile;

/// How many items of a kind may appear (scouts; the fireworks' "data").
struct AdditionalElementsSpawnData {
  /// The most on the board at once; 0 switches the kind's spawning off.
  int32_t MaximumOnBoard = 0;
  /// How many may be spawned in the level; -1 means without limit.
  int32_t TotalCount = 0;
  int32_t SpawnedCount = 0;
  int32_t TotalGameCount = 0;
};

struct RamLevelData {
  int32_t MaximumOnBoard = 1;
  int32_t TotalCount = 0;
  int32_t RamTier = 1;
  int32_t SpawnedTier = 1;
  /// The kind of the units that a spawned ram leaves.
  ElementType SpawnedType = ElementType::Guardian;
  int32_t TotalGameCount = 0;
  int32_t SpawnedCount = 0;
};

struct PowerTileLevelData {
  /// Power tiles kept and activated on the board; 0 activates none.
  int32_t MaximumOnBoard = 0;
  int32_t DamagePercentage = 25;
  int32_t SpawnedTileCount = 0;
};

enum class RandomizeType : int32_t {
  Unknown = 0,
  Elements = 1,
  Overlays = 2,
  Scout = 3,
  Barricades = 4,
  Zones = 5,
};

BOOST_DESCRIBE_ENUM(RandomizeType, Unknown, Elements, Overlays, Scout, Barricades, Zones)

/// A weighted kind of target (of fireworks).
struct SimpleRandomizeData {
  int32_t ID = 0;
  float Chance = 0;
  bool Locked = false;
  RandomizeType RandomType = RandomizeType::Unknown;
};

/// A weighted kind and colour of spawned unit.
struct UnitRandomizeData {
  ElementType UnitType = ElementType::Unknown;
  ColorType ElementColor = ColorType::None;
  float Chance = 0;
  bool Locked = false;
};

struct FireworksData {
  FireworksData() { LevelData.TotalCount = -1; }
  AdditionalElementsSpawnData LevelData;
  std::vector<SimpleRandomizeData> RandomizeData;
};

/// Scores for one, two and three stars.
struct StarsData {
  int32_t Scores1 = 0;
  int32_t Scores2 = 0;
  int32_t Scores3 = 0;
};

struct ColorBombConfigsData;

/// The colour bomb's gauge: values from the level file, or the name of a preset.
class ColorBombData {
 public:
  static constexpr const char* ManualConfig = "Manual";

  std::string ConfigName = ManualConfig;
  int32_t MaxValue = 10;
  int32_t Match3 = 0;
  int32_t Match4 = 1;
  int32_t Match5 = 2;
  int32_t Match6 = 3;
  int32_t Match7 = 4;
  bool IsColorBombTurn = false;
  bool IsFirstFilling = false;
  std::vector<Tile*> UnitTiles;
  std::vector<MatchForm> Combo;

  float Value() const { return _value; }
  /// Clamps into [0, MaxValue] as it stands now.
  void SetValue(float value);

  /// Adds the points of every figure in Combo (size points plus the chain bonus of its rank) and
  /// returns the new fill. `config` is the global economy's, none when it has none.
  float UpdateColorBombValue(const ColorBombConfigsData* config);

 private:
  float _value = 0;
};

/// The colour-bomb presets of the global economy (stored under the member names).
struct ColorBombConfigsData {
  std::vector<ColorBombData> _colorBombDataPresets;
  /// The gauge bonus per chain rank.
  std::vector<float> _chainCascadeBonus;

  const std::vector<ColorBombData>& ColorBombDataPresets() const { return _colorBombDataPresets; }
  const std::vector<float>& ChainCascadeBonus() const { return _chainCascadeBonus; }
};

/// The spacing of in-level thief offers, in levels.
struct ThiefOfferGlobalConfigData {
  int32_t MinSkip = 0;
  int32_t MaxSkip = 0;
};

}  // namespace level
