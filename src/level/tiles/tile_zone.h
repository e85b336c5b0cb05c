#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/constants/game_constants.h"
#include "level/elements/map_element.h"
#include "level/elements/targetable.h"
#include "level/model/feature_data.h"
#include "level/model/vectors.h"
#include "level/tiles/tile_zone_type.h"

namespace level {

/// Marks what lies on a tile as a zone.
class ITileZone {
 protected:
  ~ITileZone() = default;
};

/// A marking on a tile that changes what the battle does there.
class TileZone : public ITileZone, public std::enable_shared_from_this<TileZone> {
 public:
  TileZone();
  virtual ~TileZone() = default;
  TileZone(const TileZone&) = delete;
  TileZone& operator=(const TileZone&) = delete;

  virtual std::string PrefabID() const { return {}; }
  /// The template folder.
  virtual std::string PrefabPrefix() const { return std::string(GameFieldConstants::ZonePrefix); }
  virtual TileZoneType ZoneType() const = 0;
  virtual bool IsBlocker() const { return _isBlocker; }
  virtual int Tier() const { return _tier; }
  /// The zone itself when it can be attacked.
  virtual std::shared_ptr<ITargetable> GetTarget() { return nullptr; }
  virtual void Initialize() {}

  int32_t ZoneID() const { return _zoneId; }
  void SetTier(int32_t tier) { _tier = tier; }

 private:
  static int32_t _counter;
  bool _isBlocker = false;
  int32_t _zoneId;
  int32_t _tier = 1;
};

/// New units enter the board here.
class SpawnZone : public TileZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::Spawn; }
  std::vector<UnitRandomizeData> RandomData;
  /// Colours spawned here since the turn's analysis last emptied it.
  std::vector<ColorType> SpawnedItems;
};

class ExitScoutZone : public TileZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::ExitScout; }
};

class RamExitZone : public TileZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::ExitRam; }
};

/// A cell of a patrol path; it can be attacked and is cleared at 0 health.
class PatrolZone : public TileZone, public ITargetable {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::PatrolZone; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::PatrolZone); }
  bool IsBlocker() const override { return true; }
  std::shared_ptr<ITargetable> GetTarget() override;
  /// Health from the fighting table's default list for the zone's tier.
  void Initialize() override;

  level::ColorType ColorType() const override { return _color; }
  void SetColorType(level::ColorType color) override { _color = color; }
  int Tier() const override { return TileZone::Tier(); }
  int CurrentHealth() const override { return _currentHealth; }
  void SetCurrentHealth(int health) override { _currentHealth = health; }
  float GetHealthPercent() const override;
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;
  std::optional<bool> IsMissionTarget() const override { return _isMissionTarget; }
  void SetIsMissionTarget(std::optional<bool> value) override { _isMissionTarget = value; }
  bool IsTargetable() const override { return _isTargetable; }
  void SetIsTargetable(bool value) override { _isTargetable = value; }

 private:
  level::ColorType _color = level::ColorType::None;
  int32_t _currentHealth = 0;
  std::optional<bool> _isMissionTarget;
  int32_t _maxHealth = 0;
  bool _isTargetable = true;
};

/// Either end of a portal; an entrance and an exit with the same id are a pair.
class PortalZone : public TileZone {
 public:
  int32_t Id = 0;
};

class PortalEnterZone : public PortalZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::EnterPortal; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::PortalEnter); }
};

class PortalExitZone : public PortalZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::ExitPortal; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::PortalExit); }
};

/// A belt cell: the item moves on to the next cell after the turn.
class ConveyorZone : public TileZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::Conveyor; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::Conveyor); }
  /// Whole-grid position of the next cell of the belt.
  GridCell NextMapIndex;
};

/// A unit here is never the target of an enemy's shot.
class NoTiesZone : public TileZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::NoTiesZone; }
};

class RamSpawnZone : public TileZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::RamSpawnZone; }
};

/// Tiles with one canyon id form a canyon; attacks stay inside their canyon.
class CanyonZone : public TileZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::CanyonZone; }
  int32_t CanyonId = 0;
};

/// The items of the tiles that share a RandomId are dealt out again at set-up.
class UnitRandomizeZone : public TileZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::UnitRandomizeZone; }
  int32_t RandomId = 0;
};

class PowerTileZone : public TileZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::PowerTileZone; }
  std::string PrefabID() const override { return "PowerTileZoneView"; }
};

/// The main part of a zone body that covers several tiles; the body has one health.
class BigZone : public TileZone, public ITargetable {
 public:
  bool IsBlocker() const override { return true; }
  std::shared_ptr<ITargetable> GetTarget() override;
  /// Health from the default list for the big zone's own tier.
  void Initialize() override;

  level::ColorType ColorType() const override { return _color; }
  void SetColorType(level::ColorType color) override { _color = color; }
  int Tier() const override { return OwnTier; }
  int CurrentHealth() const override { return _currentHealth; }
  void SetCurrentHealth(int health) override { _currentHealth = health; }
  float GetHealthPercent() const override;
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;
  std::optional<bool> IsMissionTarget() const override { return _isMissionTarget; }
  void SetIsMissionTarget(std::optional<bool> value) override { _isMissionTarget = value; }
  bool IsTargetable() const override { return _isTargetable; }
  void SetIsTargetable(bool value) override { _isTargetable = value; }

  int32_t BigEnemyId = 0;
  int32_t KillScore = 0;
  int32_t BigZoneId = 0;
  /// The body's own tier ("tier"); the base zone tier of a big zone stays 1.
  int32_t OwnTier = 1;
  /// Whole-grid position of the big zone's tile, set at set-up.
  GridCell Position;

 private:
  level::ColorType _color = level::ColorType::None;
  int32_t _currentHealth = 0;
  std::optional<bool> _isMissionTarget;
  bool _isTargetable = true;
  int32_t _maxHealth = 0;
};

/// The body of the huge patrol boss.
class HugePatrolZone : public BigZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::HugePatrolZone; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::HugePatrolZone); }
};

/// A further tile of a big zone body; attacks reach the main zone. Without a main zone every
/// health operation throws std::logic_error (set-up refuses such a level first).
class BigZonePart : public TileZone, public ITargetable {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::BigZonePart; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::BigZonePart); }
  bool IsBlocker() const override { return true; }
  std::shared_ptr<ITargetable> GetTarget() override;

  level::ColorType ColorType() const override { return _color; }
  void SetColorType(level::ColorType color) override { _color = color; }
  int Tier() const override { return OwnTier; }
  int CurrentHealth() const override;
  void SetCurrentHealth(int health) override;
  float GetHealthPercent() const override;
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;
  std::optional<bool> IsMissionTarget() const override { return _isMissionTarget; }
  void SetIsMissionTarget(std::optional<bool> value) override { _isMissionTarget = value; }
  bool IsTargetable() const override { return _isTargetable; }
  void SetIsTargetable(bool value) override { _isTargetable = value; }
  void Initialize() override {}

  int32_t OwnTier = 1;
  int32_t BigZoneId = 0;
  std::weak_ptr<BigZone> MainZone;
  GridCell Position;

 private:
  BigZone& Main() const;

  level::ColorType _color = level::ColorType::None;
  std::optional<bool> _isMissionTarget;
  bool _isTargetable = true;
};

/// A cell of a boss's pattern; the reanimator and the dragon nest read its numbers.
class BossPatternZone : public TileZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::BossPatternZone; }
  int32_t BigEnemyId = 0;
  std::vector<int32_t> PatternNumbers;
};

/// A cell where the mole boss of that id can surface; it blocks but cannot be attacked.
class BossMoleZone : public TileZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::BossMoleZone; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::BossMoleZone); }
  bool IsBlocker() const override { return true; }
  int32_t BossId = 0;
};

/// Marks a tile that a booster or the colour bomb offers; made during play.
class HighlightZone : public TileZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::HighlightZone; }
  std::string PrefabID() const override { return std::string(GameFieldConstants::HighlightZone); }
  bool IsBlocker() const override { return false; }
  level::ColorType Color = level::ColorType::None;
};

/// A booster's selection highlight, drawn from the booster's own template.
class BoosterHighlightZone : public HighlightZone {
 public:
  explicit BoosterHighlightZone(std::string templateName, bool isCentral = false)
      : _templateName(std::move(templateName)), _isCentral(isCentral) {}
  std::string PrefabID() const override {
    return _isCentral ? _templateName + "Central" : _templateName;
  }

 private:
  std::string _templateName;
  bool _isCentral;
};

/// Marks a tile that a tutorial step or the thief phase highlights; made during play.
class TutorialHighlightZone : public TileZone {
 public:
  TileZoneType ZoneType() const override { return TileZoneType::TutorialHighlightZone; }
  std::string PrefabID() const override {
    return std::string(GameFieldConstants::TutorialHighlightZone);
  }
  bool IsBlocker() const override { return false; }
};

}  // namespace level
