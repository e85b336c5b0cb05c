#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <boost/describe/enum.hpp>

#include "level/elements/element_overlay_type.h"
#include "level/elements/element_type.h"
#include "level/elements/enum_names.h"
#include "level/elements/obstacles.h"
#include "level/tiles/tile_zone_type.h"

namespace level {

class MissionSpriteResolver;

/// The kind of a goal; the number is the mission id of the level file ("id"). 3 is not used.
enum class MissionsType : int32_t {
  Unknown = 0,
  DestroyElements = 1,
  ScoutMission = 2,
  DestroyOverlays = 4,
  DestroyBarricades = 5,
  FollowScout = 6,
  ReleaseObject = 7,
  KillAllEnemies = 8,
  RamMission = 9,
  DestroyZones = 10,
};

BOOST_DESCRIBE_ENUM(MissionsType, Unknown, DestroyElements, ScoutMission, DestroyOverlays,
                    DestroyBarricades, FollowScout, ReleaseObject, KillAllEnemies, RamMission,
                    DestroyZones)

/// A goal as the level file gives it.
class IMissionsData {
 public:
  virtual ~IMissionsData() = default;
  virtual MissionsType GetMissionsType() const = 0;
  /// The goal scans the whole grid rather than the current window.
  virtual bool IsGlobal() const = 0;
  virtual void SetIsGlobal(bool value) = 0;
};

/// Base of every goal record: the amount to reach and the scope.
class SimpleMissionsData : public IMissionsData {
 public:
  SimpleMissionsData() = default;
  explicit SimpleMissionsData(bool isGlobal) : _isGlobal(isGlobal) {}

  bool IsGlobal() const override { return _isGlobal; }
  void SetIsGlobal(bool value) override { _isGlobal = value; }
  /// The goal's icon (a sprite name of the mission icon table); empty when the table lacks it.
  virtual std::string GetMissionSprite() const = 0;
  /// The icon table, taken from the bound resolver on first use; null when none is bound.
  const MissionSpriteResolver* SpriteResolver() const;

  /// The amount to reach; 0 lets some kinds count it from the board.
  int32_t Count = 0;

 protected:
  virtual void InitSpriteResolver() const;

 private:
  bool _isGlobal = false;
  mutable const MissionSpriteResolver* _spriteResolver = nullptr;
};

class DestroyElementsData : public SimpleMissionsData {
 public:
  using SimpleMissionsData::SimpleMissionsData;
  MissionsType GetMissionsType() const override { return MissionsType::DestroyElements; }
  std::string GetMissionSprite() const override;
  ElementType Type = ElementType::Unknown;
  bool IsGrowing = false;
};

class ScoutMissionData : public SimpleMissionsData {
 public:
  using SimpleMissionsData::SimpleMissionsData;
  MissionsType GetMissionsType() const override { return MissionsType::ScoutMission; }
  std::string GetMissionSprite() const override;
};

class DestroyTrapData : public SimpleMissionsData {
 public:
  using SimpleMissionsData::SimpleMissionsData;
  MissionsType GetMissionsType() const override { return MissionsType::DestroyOverlays; }
  std::string GetMissionSprite() const override;
  ElementOverlayType Type = ElementOverlayType::Unknown;
  bool IsGrowing = false;
};

class DestroyBarricadeData : public SimpleMissionsData {
 public:
  using SimpleMissionsData::SimpleMissionsData;
  MissionsType GetMissionsType() const override { return MissionsType::DestroyBarricades; }
  std::string GetMissionSprite() const override;
};

class FollowScoutData : public SimpleMissionsData {
 public:
  using SimpleMissionsData::SimpleMissionsData;
  MissionsType GetMissionsType() const override { return MissionsType::FollowScout; }
  std::string GetMissionSprite() const override;
};

class ReleaseMissionData : public SimpleMissionsData {
 public:
  MissionsType GetMissionsType() const override { return MissionsType::ReleaseObject; }
  std::string GetMissionSprite() const override;
  ReleaseObjectType Type = ReleaseObjectType::ReleaseType0;
};

class KillAllEnemyData : public SimpleMissionsData {
 public:
  using SimpleMissionsData::SimpleMissionsData;
  MissionsType GetMissionsType() const override { return MissionsType::KillAllEnemies; }
  std::string GetMissionSprite() const override;
  bool IsGrowing = false;
};

class RamMissionData : public SimpleMissionsData {
 public:
  using SimpleMissionsData::SimpleMissionsData;
  MissionsType GetMissionsType() const override { return MissionsType::RamMission; }
  std::string GetMissionSprite() const override;
};

class DestroyZoneData : public SimpleMissionsData {
 public:
  using SimpleMissionsData::SimpleMissionsData;
  MissionsType GetMissionsType() const override { return MissionsType::DestroyZones; }
  std::string GetMissionSprite() const override;
  TileZoneType Type = TileZoneType::Unknown;
  bool IsGrowing = false;
};

}  // namespace level
