#pragma once

#include <functional>
#include <string>

#include "battle_view/view_interfaces.h"
#include "engine/node.h"

namespace core {
class EventAggregator;
}

namespace battle_view {

/// The board's sorting layers, back to front.
namespace layers {
inline constexpr const char* kFloor = "Floor";
inline constexpr const char* kElements = "Elements";
inline constexpr const char* kOverlay = "Overlay";
inline constexpr const char* kAction = "Action";
inline constexpr const char* kTutorial = "Tutorial";

/// Sets the app's sorting layers to the default one followed by the board's.
void UseBoardLayers();
}  // namespace layers

/// Base of the board views: a node made from a template and pooled under its template's file
/// name (its `Name`). `SetViewActive` switches the node and then runs `SwitchOn` or `SwitchOff`,
/// which is where each view takes up or clears what it holds, so that a pooled view comes back
/// clean.
class BaseView : public engine::Node, public virtual IView, public ISortingOrderView {
 public:
  explicit BaseView(std::string name = "View");
  BaseView(const BaseView&) = delete;

  level::GridCell MapIndex() const override { return _mapIndex; }
  void SetMapIndex(level::GridCell index) override { _mapIndex = index; }
  engine::Node& Transform() override { return *this; }
  const std::string& Name() const override { return engine::Node::Name(); }
  void SetName(std::string name) override { engine::Node::SetName(std::move(name)); }
  glm::vec3 WorldPosition() const override { return engine::Node::WorldPosition(); }
  /// Places the view at (x, y, y): a board view's depth is its row, so lower rows draw in front.
  void SetPosition(glm::vec3 target) override;
  void SetRenderState(bool isActive) override { (void)isActive; }
  void SetViewActive(bool isActive) override;
  /// Re-parents the view, keeping where it stands.
  void SetParent(engine::Node& parent) override { engine::Node::SetParent(parent, true); }
  void Initialize(const std::any& data) override { (void)data; }

  void SetLayerAndOrder(const std::string& layer, int order) override {
    (void)layer;
    (void)order;
  }
  void SetInitialLayerAndOrder() override {}

  /// Runs at each activation, the pool's first one included.
  virtual void SwitchOn() = 0;
  /// Runs at each deactivation, the pool's release included.
  virtual void SwitchOff() = 0;

  /// True from a SwitchOff that shows the view's end on the view itself (a death clip) until
  /// that end has played. The pool leaves such a view shown where it stands, out of its reach,
  /// and shelves it once it has left.
  bool IsLeaving() const { return _leaving; }
  /// Runs `then` once the view has left; at once when it is not leaving.
  void WhenLeft(std::function<void()> then);

 protected:
  /// Called from SwitchOff: the view stays shown (its node active again) until `EndLeave`.
  void BeginLeave();
  /// The last of the view's end has played; whoever waits for it may shelve it.
  void EndLeave();

  /// The bus of the board, or null when none is bound.
  static core::EventAggregator* Bus();
  /// Places the node in the world, with the depth given.
  void PlaceAt(glm::vec3 position) { engine::Node::SetWorldPosition(position); }

 private:
  level::GridCell _mapIndex;
  bool _leaving = false;
  std::function<void()> _whenLeft;
};

/// Sends the board input events of a touched cell: what unit, tile and overlay views share.
class BoardPointerInput {
 public:
  static void Click(level::GridCell cell);
  static void Enter(level::GridCell cell);
  static void Down(level::GridCell cell);
  static void Up(level::GridCell cell);
};

}  // namespace battle_view
