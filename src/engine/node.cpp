/*
 * Implements a tree in which each parent owns its children, and carries activity, placement and
 * destruction down from the top. Changes of parent, of the node's own switch or of its destroyed
 * mark end in RefreshActive, which runs hooks only when the resulting state differs from the
 * current one. Placement is lazy: setters mark the subtree dirty and WorldMatrix recomputes on
 * demand. Destroy disables at once, but with a scheduler the node keeps its place until the end of
 * the frame, when FinishDestroy detaches it and hands it to a Grave. UpdateTree drives Start and
 * Update, and Clone copies a tree in two passes.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <typeinfo>

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

#include "engine/scene.h"

namespace engine {
namespace {

constexpr int kLayerCount = 32;

/// Runs one lifecycle hook. A hook that throws is logged and the tree goes on, so that one broken
/// node cannot leave its siblings half enabled.
template <class F>
void Guarded(const Node& node, const char* hook, F&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    spdlog::error("{} of node \"{}\" failed: {}", hook, node.Path(), error.what());
  }
}

}  // namespace

/// Keeps a destroyed subtree until the scheduler's end of frame, then runs OnDestroy, ends the
/// coroutines of the whole subtree before deleting any of it, and deletes it.
class Node::Grave : public Owner {
 public:
  explicit Grave(std::unique_ptr<Node> node) : _node(std::move(node)) {}
  ~Grave() override {
    // FinishDestroy has detached the node by now, so its OnDestroy runs without a parent, while
    // its own children are still in place below it.
    _node->RunDestroyHooks();
    _node->EndOwnedTree();
    _node.reset();
  }

 private:
  std::unique_ptr<Node> _node;
};

Node::Node(std::string name) : _name(std::move(name)), _life(std::make_shared<detail::NodeLife>()) {
  _life->node = this;
}

// Copies the settings only. The Owner base starts afresh, the children are left to CloneTree, and
// the copy gets a _life of its own that points at itself.
Node::Node(const Node& other)
    : Owner(),
      _name(other._name),
      _tag(other._tag),
      _layer(other._layer),
      _position(other._position),
      _rotation(other._rotation),
      _scale(other._scale),
      _size(other._size),
      _pivot(other._pivot),
      _alpha(other._alpha),
      _interactable(other._interactable),
      _hitTarget(other._hitTarget),
      _clipsChildren(other._clipsChildren),
      _maskScope(other._maskScope),
      _sorting(other._sorting),
      _activeSelf(other._activeSelf),
      _life(std::make_shared<detail::NodeLife>()) {
  _life->node = this;
}

Node::~Node() {
  // _life is shared and may outlive the node, so whoever still holds it must find null here.
  _life->node = nullptr;
  // Children's coroutines may still name their parents as they unwind: end them all first.
  for (auto& child : _children) child->EndOwnedTree();
  // Cleared by hand so that the children go while this node's own members still exist.
  _children.clear();
}

void Node::SetLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    throw std::out_of_range(fmt::format("layer {} of node \"{}\" is not in 0..31", layer, _name));
  }
  _layer = layer;
}

void Node::SetLayerInChildren(int layer) {
  // The range check throws on this node first, so a bad layer leaves the whole subtree unchanged.
  SetLayer(layer);
  for (auto& child : _children) child->SetLayerInChildren(layer);
}

// Tree -----------------------------------------------------------------------------------------

Scene* Node::GetScene() const {
  // Only the top of a tree is asked for its scene. A loose tree has none, and a scene that is not
  // loaded counts as none.
  const Node* node = this;
  while (node->_parent) node = node->_parent;
  return node->_scene && node->_scene->IsLoaded() ? node->_scene : nullptr;
}

Node& Node::Child(std::size_t index) const {
  if (index >= _children.size()) {
    // The message counts from one: Child(3) of a node with three children reads "has 3 children,
    // not 4".
    throw std::out_of_range(
        fmt::format("node \"{}\" has {} children, not {}", _name, _children.size(), index + 1));
  }
  return *_children[index];
}

// A snapshot of plain pointers: the tree may change while it is walked, but it keeps no node
// alive.
std::vector<Node*> Node::Children() const {
  std::vector<Node*> children;
  children.reserve(_children.size());
  for (const auto& child : _children) children.push_back(child.get());
  return children;
}

Node& Node::Adopt(std::unique_ptr<Node> child) {
  if (!child) throw std::invalid_argument("a null node cannot be adopted");
  if (child->_parent || child->_scene) {
    throw std::invalid_argument(fmt::format("node \"{}\" already has a place", child->_name));
  }
  // Taken before the move below empties the pointer.
  Node& adopted = *child;
  child->_parent = this;
  _children.push_back(std::move(child));
  adopted.MarkWorldDirty();
  // A destroyed parent takes its new children with it.
  if (_destroyed) adopted.MarkDestroyed();
  Guarded(adopted, "OnParentChanged", [&] { adopted.OnParentChanged(); });
  // Comes last, so that Awake and OnEnable find the parent in place and run after OnParentChanged.
  adopted.RefreshActive();
  return adopted;
}

// A node counts as under itself, which is why SetParent also refuses to make a node its own
// parent.
bool Node::IsUnder(const Node& ancestor) const {
  for (const Node* node = this; node; node = node->_parent) {
    if (node == &ancestor) return true;
  }
  return false;
}

void Node::SetParent(Node& parent, bool keepWorldPlacement) {
  if (&parent == _parent) return;
  if (parent.IsUnder(*this)) {
    throw std::invalid_argument(fmt::format(
        "node \"{}\" cannot move under its own descendant \"{}\"", _name, parent._name));
  }
  if (_scene) throw std::logic_error(fmt::format("the root of scene \"{}\" cannot move", _name));

  // Copied before the move: WorldMatrix returns a reference to a cache, and the cached value
  // depends on the parent being left.
  const glm::mat3 world = WorldMatrix();
  const float worldZ = WorldPosition().z;
  std::unique_ptr<Node> self;
  if (_parent) {
    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& sibling) { return sibling.get() == this; });
    self = std::move(*it);
    siblings.erase(it);
  } else {
    // A parentless node is owned by whoever made it; it moves into the tree, and the tree owns
    // it from now on. Only Adopt can take such a node safely, since the maker must let go.
    throw std::logic_error(fmt::format("node \"{}\" has no parent: Adopt it instead", _name));
  }
  _parent = &parent;
  parent._children.push_back(std::move(self));

  const glm::mat3& parentWorld = parent.WorldMatrix();
  const float parentDeterminant =
      parentWorld[0][0] * parentWorld[1][1] - parentWorld[0][1] * parentWorld[1][0];
  // Under a parent scaled to nothing no local placement gives the old one: keep the local one.
  if (keepWorldPlacement && parentDeterminant != 0) {
    // Solves parent * local = world. Under an unrotated parent at x 10 with scale 2, a node at
    // world x 14 gets local x (14 - 10) / 2 = 2.
    const glm::mat3 local = glm::inverse(parentWorld) * world;
    const glm::vec2 axisX(local[0][0], local[0][1]);
    const glm::vec2 axisY(local[1][0], local[1][1]);
    const float determinant = axisX.x * axisY.y - axisX.y * axisY.x;
    // Lengths carry no sign, so a mirrored matrix is told by its negative determinant and put into
    // y. A local scale of (-1, 1) comes back as (1, -1) with half a turn, which is the same
    // matrix.
    _scale = {glm::length(axisX), std::copysign(glm::length(axisY), determinant)};
    _rotation = glm::degrees(std::atan2(axisX.y, axisX.x));
    // Depth is a plain sum along the parents and not part of the matrix, so a subtraction restores
    // it.
    _position = {local[2][0], local[2][1], worldZ - parent.WorldPosition().z};
  }
  MarkWorldDirty();
  if (parent._destroyed) MarkDestroyed();
  Guarded(*this, "OnParentChanged", [&] { OnParentChanged(); });
  // Moving between two active parents runs neither OnDisable nor OnEnable, since the state stays
  // the same.
  RefreshActive();
}

// Moves the node directly under the root of its scene, not out of the tree. The top of a tree is
// left as it is.
void Node::Unparent(bool keepWorldPlacement) {
  Node* top = this;
  while (top->_parent) top = top->_parent;
  if (top == this) return;
  if (!top->_scene) {
    throw std::logic_error(fmt::format("node \"{}\" is in no scene to move to the top of", _name));
  }
  SetParent(*top, keepWorldPlacement);
}

// Hands ownership to the caller, who must keep the result: dropping it deletes the subtree.
std::unique_ptr<Node> Node::Detach() {
  if (_scene) throw std::logic_error(fmt::format("the root of scene \"{}\" cannot move", _name));
  if (!_parent) throw std::logic_error(fmt::format("node \"{}\" has no parent", _name));
  auto& siblings = _parent->_children;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& sibling) { return sibling.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  _parent = nullptr;
  MarkWorldDirty();
  // Without a parent or a scene the node cannot be active, so a subtree that was active gets its
  // OnDisable here.
  RefreshActive();
  return self;
}

int Node::SiblingIndex() const {
  if (!_parent) return 0;
  const auto& siblings = _parent->_children;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  const int last = static_cast<int>(siblings.size()) - 1;
  // An index out of range goes to the nearest end: -1 means first, and a too large one means last.
  const int target = std::clamp(index, 0, last);
  const int current = SiblingIndex();
  if (target == current) return;
  auto begin = siblings.begin();
  if (target < current) {
    // Moving D to 1 in A B C D gives A D B C; the nodes between shift one place back.
    std::rotate(begin + target, begin + current, begin + current + 1);
  } else {
    // Moving A to 2 in A B C D gives B C A D.
    std::rotate(begin + current, begin + current + 1, begin + target + 1);
  }
}

void Node::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()) - 1);
}

Node* Node::FindChild(std::string_view name) const {
  for (const auto& child : _children) {
    if (child->_name == name) return child.get();
  }
  return nullptr;
}

// Follows names downwards from this node. Empty parts are skipped, so "/a//b" is the same as
// "a/b", and an empty path gives this node itself. A part without a match ends the walk with null.
Node* Node::Find(std::string_view path) const {
  const Node* node = this;
  while (!path.empty() && node) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (!part.empty()) node = node->FindChild(part);
  }
  return const_cast<Node*>(node);
}

// Searches depth first, so a match deep under an earlier child wins over a later direct child.
Node* Node::FindInDescendants(std::string_view name) const {
  for (const auto& child : _children) {
    if (child->_name == name) return child.get();
    if (Node* found = child->FindInDescendants(name)) return found;
  }
  return nullptr;
}

std::string Node::Path() const {
  // The name of a scene's root is left out below it, so the path can be given to Find on that
  // root. In a loose tree the top's name is included.
  if (!_parent || _parent->_scene) return _name;
  return _parent->Path() + "/" + _name;
}

// Activity -------------------------------------------------------------------------------------

bool Node::ParentActiveInHierarchy() const {
  if (_parent) return _parent->_activeInHierarchy;
  // A top node can be active only as the root of a loaded scene, so building a loose tree wakes
  // nothing.
  return _scene && _scene->IsLoaded();
}

void Node::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActive();
}

// Works out the state from scratch and acts only on a difference, so it may be called again at any
// time, also from within hooks.
void Node::RefreshActive() {
  const bool should = _activeSelf && !_destroyed && ParentActiveInHierarchy();
  if (should != _activeInHierarchy) SetActiveInHierarchy(should);
}

void Node::SetActiveInHierarchy(bool active) {
  if (active) {
    if (!_awake) {
      // Set before the hook, so that a nested activation cannot run Awake a second time.
      _awake = true;
      Guarded(*this, "Awake", [&] { Awake(); });
      // Awake may have switched this node off or destroyed it.
      if (!_activeSelf || _destroyed || !ParentActiveInHierarchy()) return;
    }
    // Set before OnEnable, so that a hook that switches the node off again is seen as a change and
    // gets its OnDisable. Children follow after their parent.
    _activeInHierarchy = true;
    Guarded(*this, "OnEnable", [&] { OnEnable(); });
  } else {
    _activeInHierarchy = false;
    Guarded(*this, "OnDisable", [&] { OnDisable(); });
  }
  // Hooks may add or remove children: walk by index.
  for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->RefreshActive();
}

// Destruction ----------------------------------------------------------------------------------

void Node::Destroy() {
  if (_destroyed) return;
  // Marked first, because RefreshActive reads the mark: an active node gets OnDisable now, while
  // OnDestroy and the deletion come with FinishDestroy.
  MarkDestroyed();
  RefreshActive();
  _destroyWakeup.node = this;
  if (Scheduler* scheduler = Scheduler::CurrentOrNull()) {
    scheduler->AddEndOfFrame(_destroyWakeup);
  } else {
    FinishDestroy();
  }
}

void Node::MarkDestroyed() {
  _destroyed = true;
  // Holders of _life see the node as gone from this moment, although the object itself may exist
  // until the end of the frame.
  _life->node = nullptr;
  for (auto& child : _children) child->MarkDestroyed();
}

void Node::DestroyWakeup::Fire() { node->FinishDestroy(); }

void Node::FinishDestroy() {
  if (!_parent) {
    // A scene's root or a parentless node: its holder deletes it; only the hooks run here.
    RunDestroyHooks();
    return;
  }
  std::unique_ptr<Node> self = Detach();
  Scheduler* scheduler = Scheduler::CurrentOrNull();
  auto grave = std::make_unique<Grave>(std::move(self));
  // Without a scheduler the grave is dropped on return, which runs OnDestroy and deletes this
  // node, so nothing may touch it afterwards.
  if (scheduler) scheduler->DestroyLater(std::move(grave));
}

void Node::RunDestroyHooks() {
  if (_awake) {
    // Cleared first, so that OnDestroy runs once even if the hooks are run again. A node that
    // never woke gets none.
    _awake = false;
    Guarded(*this, "OnDestroy", [&] { OnDestroy(); });
  }
  for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->RunDestroyHooks();
}

void Node::EndOwnedTree() {
  // Goes from the leaves up, the reverse of the destroy hooks, so that a child's coroutines end
  // before those of its parents.
  for (auto& child : _children) child->EndOwnedTree();
  EndOwned();
}

// Placement ------------------------------------------------------------------------------------

void Node::MarkWorldDirty() {
  // A dirty node has only dirty descendants, since WorldMatrix cleans the parent before the child;
  // the walk can therefore stop here.
  if (_worldDirty) return;
  _worldDirty = true;
  for (auto& child : _children) child->MarkWorldDirty();
}

void Node::SetPosition(glm::vec3 position) {
  _position = position;
  MarkWorldDirty();
}

void Node::SetRotation(float degrees) {
  _rotation = degrees;
  MarkWorldDirty();
}

void Node::SetScale(glm::vec2 scale) {
  _scale = scale;
  MarkWorldDirty();
}

glm::mat3 Node::LocalMatrix() const {
  const float radians = glm::radians(_rotation);
  const float cosine = std::cos(radians);
  const float sine = std::sin(radians);
  // Filled by columns: scale first, then rotation, then position. With 90 degrees and a scale of
  // (2, 1), the local point (1, 0) lands 2 above the position.
  glm::mat3 matrix(1.0f);
  matrix[0] = {cosine * _scale.x, sine * _scale.x, 0};
  matrix[1] = {-sine * _scale.y, cosine * _scale.y, 0};
  matrix[2] = {_position.x, _position.y, 1};
  return matrix;
}

// The reference points into the node's cache, which changes when a later call recomputes it; copy
// it to keep the old placement.
const glm::mat3& Node::WorldMatrix() const {
  if (_worldDirty) {
    _world = _parent ? _parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
    _worldDirty = false;
  }
  return _world;
}

glm::vec3 Node::WorldPosition() const {
  const glm::mat3& world = WorldMatrix();
  float z = 0;
  for (const Node* node = this; node; node = node->_parent) z += node->_position.z;
  return {world[2][0], world[2][1], z};
}

void Node::SetWorldPosition(glm::vec3 position) {
  const glm::vec2 local = _parent ? _parent->WorldToLocal(position) : glm::vec2(position);
  // World z 5 under a parent at world z 3 is stored as 2.
  const float parentZ = _parent ? _parent->WorldPosition().z : 0;
  SetPosition(glm::vec3(local, position.z - parentZ));
}

float Node::WorldRotation() const {
  const glm::mat3& world = WorldMatrix();
  // The angle of the world x axis, within -180 to 180 degrees: a rotation of 270 reads as -90.
  return glm::degrees(std::atan2(world[0][1], world[0][0]));
}

glm::vec2 Node::WorldScale() const {
  const glm::mat3& world = WorldMatrix();
  const glm::vec2 axisX(world[0][0], world[0][1]);
  const glm::vec2 axisY(world[1][0], world[1][1]);
  const float determinant = axisX.x * axisY.y - axisX.y * axisY.x;
  // Mirroring is always reported on y, as in SetParent: a scale of (-2, 3) reads as (2, -3), with
  // WorldRotation showing the half turn.
  return {glm::length(axisX), std::copysign(glm::length(axisY), determinant)};
}

glm::vec2 Node::LocalToWorld(glm::vec2 local) const {
  // The third component of 1 makes the translation count.
  return glm::vec2(WorldMatrix() * glm::vec3(local, 1));
}

glm::vec2 Node::WorldToLocal(glm::vec2 world) const {
  return glm::vec2(glm::inverse(WorldMatrix()) * glm::vec3(world, 1));
}

// Rectangle and look ---------------------------------------------------------------------------

void Node::SetSize(glm::vec2 size) { _size = glm::max(size, glm::vec2(0, 0)); }

void Node::SetPivot(glm::vec2 pivot) { _pivot = pivot; }

bool Node::ContainsWorldPoint(glm::vec2 world) const {
  if (_size.x <= 0 || _size.y <= 0) return false;
  const glm::mat3& matrix = WorldMatrix();
  // Tested before WorldToLocal, whose inverse would divide by this zero. The point is then tested
  // in the node's own space, where a rotated rectangle is upright.
  const float determinant = matrix[0][0] * matrix[1][1] - matrix[0][1] * matrix[1][0];
  if (determinant == 0) return false;  // scaled to nothing: nothing to hit
  return LocalRect().Contains(WorldToLocal(world));
}

void Node::SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }

float Node::WorldAlpha() const {
  float alpha = 1;
  // Alphas multiply: 0.5 under a parent of 0.5 gives 0.25.
  for (const Node* node = this; node; node = node->_parent) alpha *= node->_alpha;
  return alpha;
}

bool Node::IsInteractableInHierarchy() const {
  for (const Node* node = this; node; node = node->_parent) {
    if (!node->_interactable) return false;
  }
  return true;
}

void Node::OverrideSorting(std::string layer, int order) {
  _sorting = {.Overrides = true, .Layer = std::move(layer), .Order = order};
}

// Cloning --------------------------------------------------------------------------------------

std::unique_ptr<Node> Node::CloneThis() const {
  // Compares the exact type, because copying a derived node as a plain Node would silently lose
  // its derived part.
  if (typeid(*this) != typeid(Node)) {
    throw std::logic_error(
        fmt::format("node \"{}\" of type {} cannot be cloned: its type does not override CloneThis",
                    _name, typeid(*this).name()));
  }
  return std::unique_ptr<Node>(new Node(*this));
}

std::unique_ptr<Node> Node::CloneTree() const {
  std::unique_ptr<Node> copy = CloneThis();
  // The copy is in no scene, so Adopt wakes nothing, but OnParentChanged does run, before any
  // OnCloned.
  for (const auto& child : _children) copy->Adopt(child->CloneTree());
  return copy;
}

void Node::RunOnCloned(const Node& original) {
  OnCloned(original);
  // Bounded by both sizes, since OnCloned may have added or removed children.
  for (std::size_t i = 0; i < _children.size() && i < original._children.size(); ++i) {
    _children[i]->RunOnCloned(*original._children[i]);
  }
}

std::unique_ptr<Node> Node::Clone() const {
  std::unique_ptr<Node> copy = CloneTree();
  // A second pass, so that each OnCloned finds the whole copy built and can look up nodes
  // elsewhere in it with Counterpart.
  copy->RunOnCloned(*this);
  return copy;
}

Node* Node::Counterpart(const Node& originalRoot, const Node* originalNode, Node& copyRoot) {
  if (!originalNode || !originalNode->IsUnder(originalRoot)) return nullptr;
  std::vector<int> path;
  for (const Node* node = originalNode; node != &originalRoot; node = node->_parent) {
    // Collected from the node upwards and replayed backwards from the copy: child 1 of the root's
    // child 2 gives 1, 2 and is followed as 2, 1. Both trees must therefore still have the same
    // order of children.
    path.push_back(node->SiblingIndex());
  }
  Node* node = &copyRoot;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (static_cast<std::size_t>(*it) >= node->_children.size()) return nullptr;
    node = node->_children[static_cast<std::size_t>(*it)].get();
  }
  return node;
}

// Per-step walk --------------------------------------------------------------------------------

void Node::UpdateTree() {
  if (!_activeInHierarchy) return;
  if (!_started) {
    // Start waits for the first step in which the node is active, and does not run again after a
    // later disable and enable.
    _started = true;
    Guarded(*this, "Start", [&] { Start(); });
    // Start may have switched the node off, in which case Update is skipped for it and its
    // children.
    if (!_activeInHierarchy) return;
  }
  Guarded(*this, "Update", [&] { Update(); });
  // Updates may add, move or destroy nodes; destroyed ones stay in place until the end of the
  // frame, so walking by index is safe.
  for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->UpdateTree();
}

}  // namespace engine
