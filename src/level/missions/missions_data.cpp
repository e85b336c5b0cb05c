#include "level/missions/missions_data.h"

#include "level/missions/mission_sprite_resolver.h"

namespace level {
namespace {

const MissionSpriteItems* Items() {
  const MissionSpriteResolver* resolver = MissionSpriteResolver::Current();
  return resolver ? &resolver->SpriteItems : nullptr;
}

// The first icon of the list that stands for `type`; empty when the table has none.
template <class T>
std::string FirstOf(const std::vector<MissionSpriteItem<T>>& items, T type) {
  for (const auto& item : items) {
    if (item.Type == type) return item.Sprite;
  }
  return {};
}

}  // namespace

std::string DestroyElementsData::GetMissionSprite() const {
  return Items() ? FirstOf(Items()->DestroyElements, Type) : std::string();
}
std::string ScoutMissionData::GetMissionSprite() const {
  return Items() ? Items()->CollectAllObjects : std::string();
}
std::string DestroyTrapData::GetMissionSprite() const {
  return Items() ? FirstOf(Items()->DestroyAllTraps, Type) : std::string();
}
std::string DestroyBarricadeData::GetMissionSprite() const {
  return Items() ? Items()->DestroyBarricade : std::string();
}
std::string FollowScoutData::GetMissionSprite() const {
  return Items() ? Items()->FollowScout : std::string();
}
std::string ReleaseMissionData::GetMissionSprite() const {
  return Items() ? FirstOf(Items()->CollectReleaseObject, Type) : std::string();
}
std::string KillAllEnemyData::GetMissionSprite() const {
  if (!Items()) return {};
  return IsGrowing ? Items()->KillAllEnemy : Items()->Kill_N_Enemies;
}
std::string RamMissionData::GetMissionSprite() const {
  return Items() ? Items()->RamMission : std::string();
}
std::string DestroyZoneData::GetMissionSprite() const {
  return Items() ? FirstOf(Items()->DestroyAllZones, Type) : std::string();
}

}  // namespace level
