#pragma once

#include <map>
#include <utility>
#include <vector>

#include "core/event_data.h"
#include "level/elements/active_effects.h"
#include "level/elements/color_type.h"

namespace battle_view {

/// What the combo banner shows for one unit colour: the timed buffs that took part.
struct ComboPopupUnitData {
  std::vector<level::ActiveEffect> ActiveActiveEffects;
};

/// The combo banner's data: an entry per colour shown.
struct ComboPopupArgs {
  std::map<level::ColorType, ComboPopupUnitData> ColorData;
};

/// A combo's extra attacks begin: the colours of the attacks shown (repeats kept) and the banner.
class CombosEvent : public core::EventData {
 public:
  CombosEvent(std::vector<level::ColorType> colors, battle_view::ComboPopupArgs comboPopupArgs)
      : Colors(std::move(colors)), ComboPopupArgs(std::move(comboPopupArgs)) {}

  std::vector<level::ColorType> Colors;
  ComboPopupArgs ComboPopupArgs;
};

}  // namespace battle_view
