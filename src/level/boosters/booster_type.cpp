/*
 * Holds the text name of each BoosterType value and exposes the list through the EnumNames
 * specialisation. An enumerator added to the header still compiles without an entry here, so both
 * have to be extended together.
 */
#include "level/boosters/booster_type.h"

namespace level {

namespace {
using BT = BoosterType;
// The seven values from -1 to 6 keep names distinct from the current kinds: 0 is
// LegacyLeaderCross, 100 is LeaderCross.
constexpr EnumName<BoosterType> kBoosterNames[] = {
    {BT::ColorBomb, "ColorBomb"},
    {BT::LegacyLeaderCross, "LegacyLeaderCross"},
    {BT::LegacyLeaderGang, "LegacyLeaderGang"},
    {BT::LegacyArrowsRain, "LegacyArrowsRain"},
    {BT::LegacyManaBoost, "LegacyManaBoost"},
    {BT::LegacyChainLightning, "LegacyChainLightning"},
    {BT::LegacyColorBomb, "LegacyColorBomb"},
    {BT::LeaderCross, "LeaderCross"},
    {BT::LeaderGang, "LeaderGang"},
    {BT::ArrowsRain, "ArrowsRain"},
    {BT::ManaBoost, "ManaBoost"},
    {BT::ChainLightning, "ChainLightning"},
    {BT::DeadlyWind, "DeadlyWind"},
    {BT::PoisonArrows, "PoisonArrows"},
    {BT::PoisonSwords, "PoisonSwords"},
    {BT::Slingshot, "Slingshot"},
    {BT::BarrelBarrage, "BarrelBarrage"},
    {BT::SurpriseSkirmish, "SurpriseSkirmish"},
    {BT::RollingReinforcements, "RollingReinforcements"},
};
}  // namespace

// The span only refers to the array, which lives for the whole program.
std::span<const EnumName<BoosterType>> EnumNames<BoosterType>::Table() { return kBoosterNames; }

}  // namespace level
