/*
 * Finds the icon of a goal record in the bound resolver's table. Each GetMissionSprite goes
 * through Table, which fetches the resolver on first need, and then picks a single icon or
 * searches a list by the record's type. Without a resolver, the icon is an empty text.
 */
#include "level/missions/missions_data.h"

#include "level/missions/mission_sprite_resolver.h"

namespace level {
namespace {

const MissionSpriteItemsScriptableObject* Table(const SimpleMissionsData& data) {
  const MissionSpriteResolver* resolver = data.SpriteResolver();
  return resolver ? &resolver->SpriteItems : nullptr;
}

// The first icon of the list that stands for `type`; empty when the table has none.
template <class T>
std::string FirstOf(const std::vector<MissionSpriteItem<T>>& items, T type) {
  // With two entries for one type, the earlier one wins.
  for (const auto& item : items) {
    if (item.Type == type) return item.Sprite;
  }
  return {};
}

}  // namespace

void SimpleMissionsData::InitSpriteResolver() const {
  _spriteResolver = MissionSpriteResolver::Current();
}

// A null is not remembered: the record asks again at each call until a resolver is bound. Once
// found, the pointer stays, so a later Bind does not reach this record and the first resolver must
// live on.
const MissionSpriteResolver* SimpleMissionsData::SpriteResolver() const {
  if (!_spriteResolver) InitSpriteResolver();
  return _spriteResolver;
}

std::string DestroyElementsData::GetMissionSprite() const {
  return Table(*this) ? FirstOf(Table(*this)->DestroyElements, Type) : std::string();
}
std::string ScoutMissionData::GetMissionSprite() const {
  return Table(*this) ? Table(*this)->CollectAllObjects : std::string();
}
std::string DestroyTrapData::GetMissionSprite() const {
  return Table(*this) ? FirstOf(Table(*this)->DestroyAllTraps, Type) : std::string();
}
std::string DestroyBarricadeData::GetMissionSprite() const {
  return Table(*this) ? Table(*this)->DestroyBarricade : std::string();
}
std::string FollowScoutData::GetMissionSprite() const {
  return Table(*this) ? Table(*this)->FollowScout : std::string();
}
std::string ReleaseMissionData::GetMissionSprite() const {
  return Table(*this) ? FirstOf(Table(*this)->CollectReleaseObject, Type) : std::string();
}
std::string KillAllEnemyData::GetMissionSprite() const {
  if (!Table(*this)) return {};
  // The icon follows IsGrowing alone; the record's count plays no part.
  return IsGrowing ? Table(*this)->KillAllEnemy : Table(*this)->Kill_N_Enemies;
}
std::string RamMissionData::GetMissionSprite() const {
  return Table(*this) ? Table(*this)->RamMission : std::string();
}
std::string DestroyZoneData::GetMissionSprite() const {
  return Table(*this) ? FirstOf(Table(*this)->DestroyAllZones, Type) : std::string();
}

}  // namespace level
