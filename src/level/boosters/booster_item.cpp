/*
 * Creates booster items by type, converts legacy types to current ones and finds an item's HUD
 * picture. The factory searches a fixed table that pairs each type with a function making the
 * matching class. Legacy types have no row there, so a type read from old data has to be converted
 * before it can be used to create an item.
 */
#include "level/boosters/booster_item.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "level/boosters/boosters_sprite_resolver.h"
#include "level/elements/board_services.h"
#include "level/elements/enum_names.h"

namespace level {

namespace {

// Gives every item class a creator with the same signature, so the table can hold plain function
// pointers and be built at compile time.
template <class T>
BoosterItemPtr Make() {
  return std::make_shared<T>();
}

struct BoosterMaker {
  BoosterType Type;
  BoosterItemPtr (*Create)();
};

// A new booster class needs a row here, or Create throws for its type.
constexpr BoosterMaker kBoosterMakers[] = {
    {BoosterType::ColorBomb, Make<ColorBombBoosterItem>},
    {BoosterType::LeaderCross, Make<LeaderCrossBoosterItem>},
    {BoosterType::LeaderGang, Make<LeaderGangBoosterItem>},
    {BoosterType::ArrowsRain, Make<ArrowsRainBoosterItem>},
    {BoosterType::ManaBoost, Make<ManaBoostBoosterItem>},
    {BoosterType::ChainLightning, Make<ChainLightningBoosterItem>},
    {BoosterType::DeadlyWind, Make<DeadlyWindBoosterItem>},
    {BoosterType::PoisonArrows, Make<PoisonArrowsBoosterItem>},
    {BoosterType::PoisonSwords, Make<PoisonSwordsBoosterItem>},
    {BoosterType::Slingshot, Make<SlingshotBoosterItem>},
    {BoosterType::BarrelBarrage, Make<BarrelBarrageBoosterItem>},
    {BoosterType::SurpriseSkirmish, Make<SurpriseSkirmishBoosterItem>},
    {BoosterType::RollingReinforcements, Make<RollingReinforcementsBoosterItem>},
};

}  // namespace

std::string BoosterItem::GetSprite() const {
  const BoostersSpriteResolver* resolver = BoardServices::Current().BoosterSprites;
  // Without a resolver in the current board services the sprite name is empty, so callers must
  // accept an empty result.
  if (resolver == nullptr) return {};
  return resolver->GetCurrentHUDSprite(Type(), 0);
}

// Running it again changes nothing, because the types it assigns are not among the cases it
// converts.
void BoosterItem::MigrateBoosterItem() {
  switch (_type) {
    case BoosterType::LegacyArrowsRain:
      _type = BoosterType::ArrowsRain;
      break;
    case BoosterType::LegacyChainLightning:
      _type = BoosterType::ChainLightning;
      break;
    case BoosterType::LegacyLeaderGang:
      _type = BoosterType::LeaderGang;
      break;
    case BoosterType::LegacyManaBoost:
      _type = BoosterType::ManaBoost;
      break;
    default:
      break;
  }
}

BoosterItemAds::BoosterItemAds(const BoosterItem& item, bool showAds)
    : _adsType(item.Type()), _name(item.Name()), _showAds(showAds) {
  // The count starts at one and is not taken from `item`.
  Count = 1;
  spdlog::debug("<b><color=#FF00CC>!!! </color></b> ADS TYPE {0}", NameOrNumber(_adsType));
}

BoosterItemPtr BoosterFactory::Create(BoosterType type) {
  for (const BoosterMaker& maker : kBoosterMakers) {
    if (maker.Type == type) return maker.Create();
  }
  // Reached when no row matches; callers get an exception, not a null pointer.
  throw std::invalid_argument(fmt::format("Can't create booster for {} type!", NameOrNumber(type)));
}

}  // namespace level
