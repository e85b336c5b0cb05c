#pragma once

// The scene tree. Every object of a screen or of the board is a Node: it has a name, a place
// among its siblings, a local placement (position, rotation, scale) relative to its parent, and a
// rectangle for drawing and pointer hits. Nodes own their children; everything else reaches a
// node through a NodeHandle, which reads as null once the node is destroyed.
//
//   class Spinner : public Node {
//    protected:
//     void Update() override { SetRotation(Rotation() + kDegreesPerSecond * kStepSeconds); }
//   };
//   Spinner& spinner = scene.Root().AddChild<Spinner>("Spinner");
//
// Lifecycle, as the tree calls it: Awake once, the first time the node is active in the hierarchy
// (active itself, and its parents up to a loaded scene); OnEnable each time it becomes so, and
// OnDisable each time it stops; Start once, before its first Update; Update once per fixed step
// while active; OnDestroy at the end of the frame in which Destroy was called (only for a node
// that was awake). A node that is not under a loaded scene (a template) never wakes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/owner.h"
#include "engine/scheduler.h"

namespace engine {

class Scene;
class Node;
class Input;
struct PointerEvent;
struct KeyEvent;

namespace detail {
/// Shared by a node and the handles to it: tells them whether the node still lives.
struct NodeLife {
  Node* node = nullptr;
};
}  // namespace detail

/// An axis-aligned rectangle: its left-top corner (smallest x and y) and its size.
struct Rect {
  glm::vec2 Min{0, 0};
  glm::vec2 Size{0, 0};

  glm::vec2 Max() const { return Min + Size; }
  glm::vec2 Center() const { return Min + Size * 0.5f; }
  bool Contains(glm::vec2 point) const {
    return point.x >= Min.x && point.y >= Min.y && point.x <= Min.x + Size.x &&
           point.y <= Min.y + Size.y;
  }
};

class Node : public Owner {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;
  Node& operator=(const Node&) = delete;

  // Identity -----------------------------------------------------------------------------------

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  /// A free label that look-ups can ask for ("MainCamera", "PopupsCamera").
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  /// The drawing layer (0 to 31): a camera draws the nodes whose layer is in its mask. A new node
  /// is on layer 0 wherever it is added; `SetLayerInChildren` moves a whole subtree.
  int Layer() const { return _layer; }
  void SetLayer(int layer);
  /// Sets the layer of this node and all its descendants.
  void SetLayerInChildren(int layer);

  // Tree ---------------------------------------------------------------------------------------

  Node* Parent() const { return _parent; }
  /// The loaded scene this node is under, or null (a template, or a node taken out of the tree).
  Scene* GetScene() const;
  std::size_t ChildCount() const { return _children.size(); }
  /// The child at `index` in sibling order; throws std::out_of_range past the end.
  Node& Child(std::size_t index) const;
  /// The children in sibling order (drawing order: later siblings are drawn over earlier ones).
  std::vector<Node*> Children() const;

  /// Creates a child of type T, last among its siblings. It wakes at once when the parent is
  /// active in the hierarchy.
  template <class T = Node, class... Args>
  T& AddChild(Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *child;
    Adopt(std::move(child));
    return result;
  }
  /// Takes `child` (which has no parent) as the last child, placed as it was relative to this
  /// node. Returns it.
  Node& Adopt(std::unique_ptr<Node> child);
  /// Moves this node under `parent` (last among its siblings). With `keepWorldPlacement` it stays
  /// where it was on screen; otherwise its local placement is kept. A null parent is refused:
  /// a node always belongs to a tree (use Detach to take one out).
  void SetParent(Node& parent, bool keepWorldPlacement = true);
  /// Moves this node to the top level of its scene (under the scene's root).
  void Unparent(bool keepWorldPlacement = true);
  /// Takes this node out of its parent and hands it to the caller, inactive in the hierarchy.
  std::unique_ptr<Node> Detach();
  /// True when `ancestor` is this node or one of its parents.
  bool IsUnder(const Node& ancestor) const;

  int SiblingIndex() const;
  /// Moves this node to `index` among its siblings (clamped to the valid range).
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  /// The first direct child of that name, or null.
  Node* FindChild(std::string_view name) const;
  /// The node at a path of child names below this one, "Panel/Buttons/Close"; null if missing.
  Node* Find(std::string_view path) const;
  /// The first node of that name among all descendants, depth first in sibling order; or null.
  Node* FindInDescendants(std::string_view name) const;
  /// The first descendant (or this node) of type T, depth first; or null.
  template <class T>
  T* FindOfType() {
    if (auto* self = dynamic_cast<T*>(this)) return self;
    for (auto& child : _children) {
      if (T* found = child->FindOfType<T>()) return found;
    }
    return nullptr;
  }
  /// This node's name path from its top-most parent, "Popups/Settings/Close".
  std::string Path() const;

  // Activity -----------------------------------------------------------------------------------

  bool IsActiveSelf() const { return _activeSelf; }
  /// Active itself, with every parent active, up to a loaded scene.
  bool IsActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // Destruction --------------------------------------------------------------------------------

  /// Disables this node and its subtree at once; at the end of the frame calls OnDestroy, ends
  /// their coroutines and deletes them. Handles read null from now on. Safe to call from the
  /// node's own Update or coroutine, and more than once.
  void Destroy();
  /// True once Destroy has been called on this node or a parent.
  bool IsDestroyed() const { return _destroyed; }

  // Placement ----------------------------------------------------------------------------------

  /// Position relative to the parent. z is carried along for callers that keep a depth in it
  /// (nodes with the same sorting draw far (high z) to near); it takes no part in the placement.
  glm::vec3 Position() const { return _position; }
  void SetPosition(glm::vec3 position);
  void SetPosition(glm::vec2 position) { SetPosition(glm::vec3(position, _position.z)); }
  /// Rotation in degrees relative to the parent, clockwise on screen.
  float Rotation() const { return _rotation; }
  void SetRotation(float degrees);
  glm::vec2 Scale() const { return _scale; }
  void SetScale(glm::vec2 scale);
  void SetScale(float scale) { SetScale(glm::vec2(scale, scale)); }

  glm::vec3 WorldPosition() const;
  void SetWorldPosition(glm::vec3 position);
  void SetWorldPosition(glm::vec2 position) {
    SetWorldPosition(glm::vec3(position, WorldPosition().z));
  }
  float WorldRotation() const;
  /// The scale along this node's own axes in world space.
  glm::vec2 WorldScale() const;

  /// Local to parent, and local to world (2D affine, column vectors).
  glm::mat3 LocalMatrix() const;
  const glm::mat3& WorldMatrix() const;
  glm::vec2 LocalToWorld(glm::vec2 local) const;
  glm::vec2 WorldToLocal(glm::vec2 world) const;

  // Rectangle ----------------------------------------------------------------------------------

  /// The size of this node's rectangle in local units; what it draws fills it, and pointer hits
  /// test against it. Zero for a plain group.
  glm::vec2 Size() const { return _size; }
  void SetSize(glm::vec2 size);
  /// Where the position sits in the rectangle, as a fraction from the left-top: (0.5, 0.5) is the
  /// centre.
  glm::vec2 Pivot() const { return _pivot; }
  void SetPivot(glm::vec2 pivot);
  /// The rectangle in local units: Min = -Pivot * Size.
  Rect LocalRect() const { return {-_pivot * _size, _size}; }
  /// True when `world` falls inside the rectangle.
  bool ContainsWorldPoint(glm::vec2 world) const;

  // Group look ---------------------------------------------------------------------------------

  /// Alpha of this node's subtree, multiplied down the tree (a fading panel fades its contents).
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha);
  /// The product of the alphas from the top of the tree down to this node.
  float WorldAlpha() const;
  /// False makes this node and its subtree refuse pointer input (a disabled panel).
  bool IsInteractable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }
  /// True when this node and all its parents are interactable.
  bool IsInteractableInHierarchy() const;

  /// A hit target takes pointer input over its rectangle, and covers what lies under it.
  bool IsHitTarget() const { return _hitTarget; }
  void SetHitTarget(bool hitTarget) { _hitTarget = hitTarget; }
  /// Clips what the subtree draws (and where it can be hit) to this node's rectangle, as seen on
  /// screen (its bounding box, when rotated).
  bool ClipsChildren() const { return _clipsChildren; }
  void SetClipsChildren(bool clips) { _clipsChildren = clips; }
  /// Whether this subtree shows (and can be hit) only inside the sprite masks that its camera
  /// shows, as a board's rows do inside the board's frame. `Inside` holds for the whole subtree
  /// down to a node that is `Free` (a trail flying from the board to the HUD); `Inherit` takes the
  /// parent's. A side of the mask that reaches the edge of the `Inside` node's own rectangle (the
  /// whole board) does not cut: only what lies beyond the mask within that rectangle is hidden.
  /// An `Inside` node within another narrows its parent's rule by its own rectangle (a unit's
  /// cell): while that lies within the mask, what pokes out of it shows; once it reaches beyond (a
  /// unit sliding in from under the board), the mask cuts it on that side. A camera that shows no
  /// mask draws the subtree whole.
  enum class MaskScope { Inherit, Inside, Free };
  MaskScope GetMaskScope() const { return _maskScope; }
  void SetMaskScope(MaskScope scope) { _maskScope = scope; }

  /// Sorting of what this subtree draws, when `Overrides` is set: like its own canvas, the subtree
  /// is drawn on `Layer` at `Order` instead of its parent's sorting (a tutorial lifts a button over
  /// the dimmed screen this way). Drawables under it keep their own order within it.
  struct SortingOverride {
    bool Overrides = false;
    std::string Layer = "Default";
    int Order = 0;
  };
  const SortingOverride& GetSortingOverride() const { return _sorting; }
  void OverrideSorting(std::string layer, int order);
  void RemoveSortingOverride() { _sorting.Overrides = false; }

  // Cloning ------------------------------------------------------------------------------------

  /// A copy of this node and its subtree, without a parent (and so asleep until adopted). Each
  /// node is copied by CloneThis; the copies' OnCloned run once the whole tree is copied.
  std::unique_ptr<Node> Clone() const;

  /// The live handle of this node's life, for NodeHandle.
  const std::shared_ptr<detail::NodeLife>& Life() const { return _life; }

  /// Walks the subtree: runs Start and Update of each active node, depth first in sibling order.
  /// Called by the scenes once per fixed step.
  void UpdateTree();

 protected:
  /// Copies what a template node holds (name, placement, rectangle, look, activity); not the
  /// parent, children, coroutines or lifecycle state.
  Node(const Node& other);

  virtual void Awake() {}
  virtual void Start() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Update() {}
  virtual void OnDestroy() {}
  /// After a move in the tree (new parent), while the node is in its new place.
  virtual void OnParentChanged() {}

  // Input (see Input): the top-most hit target gets each pointer event first; a handler returns
  // true when it has handled the event, else the event goes on to the parent.
  virtual bool OnPointerEnter(const PointerEvent&) { return false; }
  virtual bool OnPointerExit(const PointerEvent&) { return false; }
  virtual bool OnPointerDown(const PointerEvent&) { return false; }
  virtual bool OnPointerUp(const PointerEvent&) { return false; }
  /// Released over the node that took the press, without a drag in between.
  virtual bool OnPointerClick(const PointerEvent&) { return false; }
  /// Held down, without a drag, for Input::kHoldSeconds.
  virtual bool OnPointerHold(const PointerEvent&) { return false; }
  virtual bool OnBeginDrag(const PointerEvent&) { return false; }
  virtual bool OnDrag(const PointerEvent&) { return false; }
  virtual bool OnEndDrag(const PointerEvent&) { return false; }
  /// Keys and typed text reach the node that has the keyboard focus first.
  virtual bool OnKey(const KeyEvent&) { return false; }
  virtual bool OnTextInput(std::string_view) { return false; }

  /// Makes a copy of this node alone. A derived node that can be cloned overrides it, usually as
  /// `return std::make_unique<MyNode>(*this);`. The base refuses to copy a derived node that
  /// does not, since it would lose its type.
  virtual std::unique_ptr<Node> CloneThis() const;
  /// Runs on each copy once the whole cloned tree exists. `original` is the node it was copied
  /// from: a node that keeps pointers into its own subtree finds their copies with Counterpart.
  virtual void OnCloned(const Node& original) { (void)original; }
  /// In a freshly cloned tree, the copy of `originalNode`, found by its place under
  /// `originalRoot` (the node whose Clone made `copyRoot`). Null when it is not under it.
  static Node* Counterpart(const Node& originalRoot, const Node* originalNode, Node& copyRoot);

 private:
  class Grave;
  struct DestroyWakeup : Wakeup {
    void Fire() override;
    Node* node = nullptr;
  };
  friend class Scene;
  friend class Input;

  void MarkWorldDirty();
  void RefreshActive();
  void SetActiveInHierarchy(bool active);
  void MarkDestroyed();
  void RunDestroyHooks();
  void EndOwnedTree();
  void FinishDestroy();
  std::unique_ptr<Node> CloneTree() const;
  void RunOnCloned(const Node& original);
  bool ParentActiveInHierarchy() const;

  std::string _name;
  std::string _tag;
  int _layer = 0;
  Node* _parent = nullptr;
  Scene* _scene = nullptr;  // set on a scene's root node only
  std::vector<std::unique_ptr<Node>> _children;

  glm::vec3 _position{0, 0, 0};
  float _rotation = 0;
  glm::vec2 _scale{1, 1};
  glm::vec2 _size{0, 0};
  glm::vec2 _pivot{0.5f, 0.5f};
  mutable glm::mat3 _world{1.0f};
  mutable bool _worldDirty = true;

  float _alpha = 1;
  bool _interactable = true;
  bool _hitTarget = false;
  bool _clipsChildren = false;
  MaskScope _maskScope = MaskScope::Inherit;
  SortingOverride _sorting;

  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _awake = false;
  bool _started = false;
  bool _destroyed = false;
  DestroyWakeup _destroyWakeup;
  std::shared_ptr<detail::NodeLife> _life;
};

/// A reference to a node that reads as null once the node is destroyed (from the call to Destroy
/// on). Copyable and cheap; it never keeps the node alive.
template <class T = Node>
class NodeHandle {
 public:
  NodeHandle() = default;
  NodeHandle(std::nullptr_t) {}
  NodeHandle(T* node) : _node(node) {  // NOLINT: a handle stands for a pointer
    if (node) _life = node->Life();
  }
  NodeHandle(T& node) : NodeHandle(&node) {}  // NOLINT
  template <class U>
    requires std::is_convertible_v<U*, T*>
  NodeHandle(const NodeHandle<U>& other) : NodeHandle(other.Get()) {}  // NOLINT

  T* Get() const { return _life && _life->node ? _node : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const NodeHandle& other) const { return Get() == other.Get(); }
  void Reset() {
    _node = nullptr;
    _life.reset();
  }

 private:
  T* _node = nullptr;
  std::shared_ptr<detail::NodeLife> _life;
};

/// A node type that can be cloned by copying: `class Coin : public Cloneable<Coin, Sprite>`.
template <class Self, class Base = Node>
class Cloneable : public Base {
 public:
  using Base::Base;

 protected:
  std::unique_ptr<Node> CloneThis() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }
};

}  // namespace engine
