#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include "level/constants/game_constants.h"
#include "level/elements/map_element.h"
#include "level/elements/targetable.h"
#include "level/model/vectors.h"

namespace level {

enum class BarricadeType : int32_t { Barricade = 0, Mountain = 1 };

/// A permanent obstacle on the edge between two neighbouring tiles; nothing passes that edge.
/// Which of the two positions is "from" matters to no query.
class Mountain : public IPrefable, public std::enable_shared_from_this<Mountain> {
 public:
  /// Takes the next id of the counter that mountains and barricades share.
  Mountain();
  ~Mountain() override = default;
  Mountain(const Mountain&) = delete;
  Mountain& operator=(const Mountain&) = delete;

  virtual BarricadeType GetBarricadeType() const { return BarricadeType::Mountain; }
  virtual int32_t MaxLevel() const { return 1; }
  std::string PrefabID() const override { return _prefabId; }
  virtual void SetPrefabID(std::string id) { _prefabId = std::move(id); }
  /// The template folder.
  std::string PrefabPrefix() const override { return std::string(GameFieldConstants::ZonePrefix); }
  virtual int32_t GetTier() const { return _tier; }
  void SetTier(int32_t tier) { _tier = tier; }
  virtual void Initialize() {}
  /// What the view is set up with; nothing for a mountain.
  virtual std::any GetDataForView() const { return {}; }
  /// A mountain cannot be attacked.
  virtual std::shared_ptr<ITargetable> GetTarget() { return nullptr; }

  int32_t BarricadeID() const { return _barricadeId; }

  GridCell FromPosition;
  GridCell ToPosition;

 private:
  static int32_t _counter;
  int32_t _barricadeId;
  std::string _prefabId;
  int32_t _tier = 1;
};

/// A mountain that attacks wear down, one hit at a time: a barricade of tier n takes n hits.
class Barricade : public Mountain, public ITargetable {
 public:
  BarricadeType GetBarricadeType() const override { return BarricadeType::Barricade; }
  int32_t MaxLevel() const override { return 4; }
  std::string PrefabID() const override { return _ownPrefabId; }
  void SetPrefabID(std::string id) override { _ownPrefabId = std::move(id); }
  /// Health becomes the tier.
  void Initialize() override;
  /// The tier, which picks the view's picture.
  std::any GetDataForView() const override { return GetTier(); }
  std::shared_ptr<ITargetable> GetTarget() override;

  level::ColorType ColorType() const override { return _color; }
  void SetColorType(level::ColorType color) override { _color = color; }
  int Tier() const override { return GetTier(); }
  int CurrentHealth() const override { return _currentHealth; }
  void SetCurrentHealth(int health) override { _currentHealth = health; }
  float GetHealthPercent() const override;
  /// Counts hits, not power; publishes BarricadeDestroyedEvent at 0.
  bool TryApplyDamage(int power, IMapElement* attacker, bool isForce) override;
  std::optional<bool> IsMissionTarget() const override { return _isMissionTarget; }
  void SetIsMissionTarget(std::optional<bool> value) override { _isMissionTarget = value; }
  bool IsTargetable() const override { return _isTargetable; }
  void SetIsTargetable(bool value) override { _isTargetable = value; }

  /// Ends the barricade without the hit rules; nothing in the battle calls it.
  void DestroyBarricade();

 private:
  std::string _ownPrefabId;
  level::ColorType _color = level::ColorType::None;
  int32_t _currentHealth = 0;
  int32_t _maxHealth = 0;
  bool _isTargetable = true;
  std::optional<bool> _isMissionTarget;
};

}  // namespace level
