/*
 * Holds the part of a level goal that its kinds share, and the factory that builds the kinds.
 * Progress enters through SetCollected, which informs the listeners and asks the kind whether it
 * is complete; GetProgressParameters reports what remains. CreateMission picks the class by the
 * kind in the goal record and throws invalid_argument when the two do not fit.
 */
#include "level/missions/mission.h"

#include <stdexcept>

#include "level/elements/enum_names.h"
#include "level/missions/mission_kinds.h"
#include "level/model/level_interfaces.h"

namespace level {

// Stores the value as given, without a limit. OnCompleted runs on each call that finds the goal
// complete, not just on the first.
void AbstractMission::SetCollected(int32_t value) {
  _collected = value;
  if (OnCollectedChanged) OnCollectedChanged(MissionText());
  // Asked even without a listener: some kinds recount the board or move the window here.
  const bool completed = IsCompleted();
  if (completed && OnCompleted) OnCompleted();
}

// Shows what is left: a count of 5 with 2 collected gives "3".
std::string AbstractMission::MissionText() const { return std::to_string(Count() - _collected); }

// Later SetCollected calls still store the value and evaluate completion, but reach no listener.
void AbstractMission::DeInitialize() {
  OnCollectedChanged = nullptr;
  OnCompleted = nullptr;
}

std::map<std::string, int32_t> AbstractMission::GetProgressParameters() {
  // Must come first: it brings up to date the totals read below.
  FillProgress();
  const std::string kind(NameOf(Data().GetMissionsType()));
  std::map<std::string, int32_t> parameters;
  parameters[kind + "_CountLeft"] = TotalCountRemaining;
  // The same total goes under one of two keys, depending on whether the kind counts health or
  // hits.
  parameters[kind + (IsMissionBasedOnHealth() ? "_TotalHealthRemaining" : "_TotalHitsRemaining")] =
      TotalHealthRemaining;
  return parameters;
}

namespace {

template <class Record>
std::shared_ptr<Record> Cast(const std::shared_ptr<IMissionsData>& data) {
  // The result shares ownership with the caller's pointer. A record of another class gives null,
  // which becomes an exception here and not a mission with an empty record.
  auto record = std::dynamic_pointer_cast<Record>(data);
  if (!record) throw std::invalid_argument("The goal record is not of its kind's class");
  return record;
}

}  // namespace

// `data` must not be null, since its kind is read before any check.
MissionPtr MissionsFactory::CreateMission(ILevelModel& model, std::shared_ptr<IMissionsData> data) {
  switch (data->GetMissionsType()) {
    case MissionsType::DestroyElements:
      return std::make_shared<DestroyElementsMission>(model, Cast<DestroyElementsData>(data));
    case MissionsType::ScoutMission:
      return std::make_shared<ScoutMission>(model, Cast<ScoutMissionData>(data));
    case MissionsType::DestroyOverlays:
      return std::make_shared<DestroyTrapMission>(model, Cast<DestroyTrapData>(data));
    case MissionsType::DestroyBarricades:
      return std::make_shared<DestroyBarricadesMission>(model, Cast<DestroyBarricadeData>(data));
    case MissionsType::FollowScout:
      return std::make_shared<FollowScoutMission>(model, Cast<FollowScoutData>(data));
    case MissionsType::ReleaseObject:
      return std::make_shared<ReleaseObjectMission>(model, Cast<ReleaseMissionData>(data));
    case MissionsType::KillAllEnemies:
      return std::make_shared<KillAllEnemyMission>(model, Cast<KillAllEnemyData>(data));
    case MissionsType::RamMission:
      return std::make_shared<RamMission>(model, Cast<RamMissionData>(data));
    case MissionsType::DestroyZones:
      return std::make_shared<DestroyZoneMission>(model, Cast<DestroyZoneData>(data));
    // Leaves the switch for the throw below, as does a number outside the enum.
    case MissionsType::Unknown:
      break;
  }
  throw std::invalid_argument("Unknown mission type " + NameOrNumber(data->GetMissionsType()));
}

}  // namespace level
