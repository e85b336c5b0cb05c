#pragma once

#include <any>
#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "level/grid_cell.h"
#include "level/model/view.h"

namespace battle_view {

/// What the rules do with any view of the board: place it (x column, y row; y is also its depth),
/// show or hide it, switch it off, and set it up from its item's view data. A view is pooled under
/// the template name it was made from.
class IBoardView : public level::IView {
 public:
  virtual void SetMapIndex(level::GridCell index) = 0;
  virtual glm::vec3 WorldPosition() const = 0;
  virtual void SetPosition(glm::vec3 position) = 0;
  /// Drawn or hidden; a hidden view keeps running.
  virtual void SetRenderState(bool visible) = 0;
  virtual void SetViewActive(bool active) = 0;
  virtual const std::string& Name() const = 0;
  virtual void SetName(std::string name) = 0;
  /// The item's GetDataForView value, or empty.
  virtual void Initialize(const std::any& data) = 0;
};

/// A view that the rules move along board paths.
class IMoveable {
 public:
  virtual ~IMoveable() = default;
  /// Drops queued moves and moves to `position` in `seconds`; `done` (may be empty) at arrival.
  virtual void StartMoveTo(glm::vec3 position, float seconds, std::function<void()> done) = 0;
};

}  // namespace battle_view

namespace battle_view {

/// The picture behind the board.
class IBackgroundView {
 public:
  virtual ~IBackgroundView() = default;
  /// Sizes it to a field of that many columns and rows.
  virtual void Init(int width, int height) = 0;
  /// The extra layer of the tutorial level.
  virtual void LoadAdditionalBackground() = 0;
  virtual void UnSubscribe() = 0;
};

}  // namespace battle_view
