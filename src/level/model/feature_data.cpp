/*
 * Fills the colour-bomb gauge from the matches of a combo, passing every change through one clamp
 * to the current maximum.
 */
#include "level/model/feature_data.h"

#include <algorithm>

namespace level {
void ColorBombData::SetValue(float value) {
  // A negative MaxValue counts as 0, since std::clamp needs ordered bounds.
  _value = std::clamp(value, 0.0f, static_cast<float>(std::max(MaxValue, 0)));
}

float ColorBombData::UpdateColorBombValue(const ColorBombConfigsData* config) {
  for (const MatchForm& figure : Combo) {
    int32_t sizePoints = 0;
    switch (figure.MatchLevel()) {
      case 3:
        sizePoints = Match3;
        break;
      case 4:
        sizePoints = Match4;
        break;
      case 5:
        sizePoints = Match5;
        break;
      case 6:
        sizePoints = Match6;
        break;
      case 7:
        sizePoints = Match7;
        break;
      default:
        break;
    }
    float chainBonus = 0;
    if (config && !config->_chainCascadeBonus.empty()) {
      const auto& bonus = config->_chainCascadeBonus;
      const auto last = static_cast<int32_t>(bonus.size()) - 1;
      // Ranks beyond the table reuse its last bonus: with three entries, rank 5 reads index 2.
      chainBonus = bonus[std::clamp(figure.ChainRank, 0, last)];
    }
    SetValue(_value + (static_cast<float>(sizePoints) + chainBonus));
  }
  return _value;
}

}  // namespace level
