/*
 * Names a unit's prefab from its class and colour, and sets the unit up from the player's record,
 * throwing when no record is bound.
 */
#include "level/elements/standard_element.h"

#include "level/elements/board_services.h"
#include "level/elements/damage_calculator.h"

namespace level {

std::string StandardElement::PrefabID() const {
  return std::string(ClassName()) + std::to_string(static_cast<int>(ColorType()));
}

void StandardElement::Initialize() {
  IUserUnitsDataProvider* units = BoardServices::Current().UserUnits;
  if (units == nullptr) throw std::logic_error("No player unit record is bound for the units");
  SetTier(units->GetUserUnitsData().GetUnitTier(ColorType()));
  // The calculator gets the unit with its tier already set.
  Damage = DamageCalculator::GetDamage(*this);
  MapElement::Initialize();
}

}  // namespace level
