#pragma once

// The contract of every board view. Battle components drive views only through these small
// interfaces, found by element, tile or barricade id in the level model's view registry, and never
// learn the views' classes.

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "level/elements/color_type.h"
#include "level/elements/element_type.h"
#include "level/grid_cell.h"
#include "level/model/view.h"

namespace engine {
class Node;
}

namespace level {
class Tile;
}

namespace battle_view {

/// Any board view: placed in board coordinates (x = column, y = row, z = depth).
class IView : public level::IView {
 public:
  virtual level::GridCell MapIndex() const = 0;
  virtual void SetMapIndex(level::GridCell index) = 0;
  virtual engine::Node& Transform() = 0;
  virtual const std::string& Name() const = 0;
  virtual void SetName(std::string name) = 0;
  virtual glm::vec3 WorldPosition() const = 0;
  /// Places the view at once; the view uses y also as its depth unless it says otherwise.
  virtual void SetPosition(glm::vec3 target) = 0;
  /// Drawn or hidden, without switching the view off.
  virtual void SetRenderState(bool isActive) = 0;
  virtual void SetViewActive(bool isActive) = 0;
  virtual void SetParent(engine::Node& parent) = 0;
  /// The item's view data (`GetDataForView`), or empty.
  virtual void Initialize(const std::any& data) = 0;
};

class ISortingOrderView {
 public:
  virtual void SetLayerAndOrder(const std::string& layer, int order) = 0;
  virtual void SetInitialLayerAndOrder() = 0;

 protected:
  ~ISortingOrderView() = default;
};

class IUnitView {
 public:
  virtual level::ElementType UnitType() const = 0;
  virtual level::ColorType ElementColor() const = 0;

 protected:
  ~IUnitView() = default;
};

class IAtackable {
 public:
  virtual void StartAttack(float time) = 0;
  /// Flies at `target` (board coordinates); `scale` is the attack animation's speed.
  virtual void StartAttack(glm::vec2 target, float time, float scale) = 0;
  virtual void StartPowerTileAttack(glm::vec2 target, float time, float scale) = 0;

 protected:
  ~IAtackable() = default;
};

class IDamageable {
 public:
  /// Shows a hit: `percent` is the health fraction left after it; `damager` the attacking tile.
  virtual void GetDamage(float percent, int damage, bool isCrit, const level::Tile* damager) = 0;
  /// Where an attacker aims.
  virtual glm::vec2 DamagePosition() const = 0;

 protected:
  ~IDamageable() = default;
};

class IMoveable {
 public:
  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  /// Moves straight to `target` in `time` seconds, then calls `onFinish` (may be empty).
  virtual void StartMoveTo(glm::vec3 target, float time, std::function<void()> onFinish) = 0;
  /// Plays the queued legs (see MoveView).
  virtual void StartMovePath() = 0;
  /// Queues a leg unless it repeats the last queued position. A negative time is a jump followed
  /// by a hold of |time| milliseconds.
  virtual void AddPath(glm::vec3 target, float time) = 0;
  /// The queued path's duration in whole milliseconds.
  virtual int GetPathTime() const = 0;
  /// Drops the queued legs (a move under way runs to its end).
  virtual void StopMove() = 0;

 protected:
  ~IMoveable() = default;
};

/// An overlay, zone or bar carried by an item or tile view.
class IOverlayView : public virtual IView {
 public:
  virtual void SetEffectLevel(int level) = 0;
  virtual void RemoveEffect(int level) = 0;
};

/// A view that carries overlay views, filed by template file name.
class IEffectable : public level::IEffectable {
 public:
  /// The overlay view under `path`'s file name, made from the template when missing; null for an
  /// empty file name.
  virtual IOverlayView* GetOrCreateOverlay(std::string_view templatePath) = 0;

  /// The same, cast to the view type asked for; a view of another type throws std::bad_cast.
  template <class T>
  T* GetOrCreateOverlayView(std::string_view templatePath) {
    return CastOverlay<T>(GetOrCreateOverlay(templatePath));
  }
  template <class T>
  T* GetOverlayView(std::string_view name) {
    return CastOverlay<T>(dynamic_cast<IOverlayView*>(GetOverlayView(name)));
  }
  using level::IEffectable::GetOverlayView;

 protected:
  ~IEffectable() = default;

 private:
  template <class T>
  static T* CastOverlay(IOverlayView* view);
};

class IHealable {
 public:
  virtual void HealEffect(float percent) = 0;

 protected:
  ~IHealable() = default;
};

/// The tip hint that shows the player a possible swipe.
class IAnticipatable {
 public:
  virtual void EnableAnticipate(level::GridCell direction) = 0;
  virtual void DisableAnticipate() = 0;

 protected:
  ~IAnticipatable() = default;
};

class ISpawnable {
 public:
  virtual int QueueSpawnIndex() const = 0;
  virtual void SetQueueSpawnIndex(int index) = 0;

 protected:
  ~ISpawnable() = default;
};

class IStandardElementView {
 public:
  virtual bool IsBoostedAttackActive() const = 0;
  virtual void SetBoostedAttackActive(bool active) = 0;

 protected:
  ~IStandardElementView() = default;
};

/// A view drawn over several cells.
class IBigView {
 public:
  virtual void InitializeBigView(const std::vector<level::GridCell>& bodyTiles) = 0;

 protected:
  ~IBigView() = default;
};

template <class T>
T* IEffectable::CastOverlay(IOverlayView* view) {
  if (!view) return nullptr;
  return &dynamic_cast<T&>(*view);
}

}  // namespace battle_view
