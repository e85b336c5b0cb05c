#include "engine/draw_order.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/visual.h"

namespace engine {
namespace {

struct Inherited {
  int Layer = 0;
  int Order = 0;
  std::optional<Rect> Clip;
  /// Where a subtree inside the mask may show, when one is.
  std::optional<Rect> MaskClip;
};

std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  const glm::vec2 min = glm::max(a->Min, b.Min);
  const glm::vec2 max = glm::min(a->Max(), b.Max());
  return Rect{min, glm::max(max - min, glm::vec2(0, 0))};
}

/// Far enough to stand for no edge at all.
constexpr float kNoEdge = 1e7f;

/// Where a subtree inside `mask` shows: the mask, open on each side that reaches the edge of
/// the subtree's own rectangle `whole` (when it has one), so that what pokes out over the whole's
/// outer edge still shows and only what lies beyond the mask within the whole is cut.
Rect OpenAtWholeEdges(const Rect& mask, const Rect& whole) {
  if (whole.Size.x <= 0 || whole.Size.y <= 0) return mask;
  // A pixel's difference is the same edge.
  constexpr float kSameEdge = 1;
  glm::vec2 min = mask.Min, max = mask.Max();
  for (int axis = 0; axis < 2; ++axis) {
    if (min[axis] <= whole.Min[axis] + kSameEdge) min[axis] = -kNoEdge;
    if (max[axis] >= whole.Max()[axis] - kSameEdge) max[axis] = kNoEdge;
  }
  return {min, max - min};
}

/// The bounding box of a node's rectangle on the reference screen.
Rect ScreenBounds(const Node& node, const Camera& camera) {
  const Rect local = node.LocalRect();
  const glm::vec2 corners[] = {
      local.Min, {local.Max().x, local.Min.y}, local.Max(), {local.Min.x, local.Max().y}};
  glm::vec2 min(1e30f), max(-1e30f);
  for (glm::vec2 corner : corners) {
    const glm::vec2 screen = camera.WorldToScreen(node.LocalToWorld(corner));
    min = glm::min(min, screen);
    max = glm::max(max, screen);
  }
  return {min, max - min};
}

class Collector {
 public:
  Collector(Camera& camera, std::vector<ShownNode>& out, bool hitTargetsOnly)
      : _camera(camera), _out(out), _hitTargetsOnly(hitTargetsOnly) {
    for (const SpriteMask* mask : SpriteMask::Enabled()) {
      if (!_camera.Shows(mask->Layer())) continue;
      const Rect bounds = ScreenBounds(*mask, _camera);
      if (!_mask) {
        _mask = bounds;
      } else {
        const glm::vec2 min = glm::min(_mask->Min, bounds.Min);
        _mask = Rect{min, glm::max(_mask->Max(), bounds.Max()) - min};
      }
    }
  }

  void Walk(Node& node, Inherited inherited) {
    if (!node.IsActiveInHierarchy()) return;
    if (node.GetMaskScope() == Node::MaskScope::Free) inherited.MaskClip.reset();
    if (node.GetMaskScope() == Node::MaskScope::Inside && _mask) {
      inherited.MaskClip =
          Intersect(inherited.MaskClip, OpenAtWholeEdges(*_mask, ScreenBounds(node, _camera)));
    }
    const auto& sorting = node.GetSortingOverride();
    if (sorting.Overrides) {
      inherited.Layer = sorting_layers::IndexOf(sorting.Layer);
      inherited.Order = sorting.Order;
    }
    if (_camera.Shows(node.Layer())) {
      const auto* visual =
          _hitTargetsOnly && !node.IsHitTarget() ? nullptr : dynamic_cast<const Visual*>(&node);
      const bool drawn = visual && visual->IsShown() && !_hitTargetsOnly;
      if (drawn || node.IsHitTarget()) {
        ShownNode shown{.Target = &node,
                        .Drawn = drawn ? visual : nullptr,
                        .TakesHits = node.IsHitTarget(),
                        .Clip = inherited.Clip,
                        .Layer = inherited.Layer,
                        .Order = inherited.Order,
                        .Z = node.WorldPosition().z,
                        .Sequence = _sequence++};
        if (visual && visual->GetMaskInteraction() == Visual::MaskInteraction::VisibleInsideMask) {
          // Outside every mask nothing of it shows.
          shown.Clip = Intersect(shown.Clip, _mask.value_or(Rect{}));
        } else if (inherited.MaskClip) {
          shown.Clip = Intersect(shown.Clip, *inherited.MaskClip);
        }
        if (visual && visual->HasOwnSorting()) {
          shown.Layer = sorting_layers::IndexOf(visual->SortingLayer());
          shown.Order = visual->SortingOrder();
        }
        _out.push_back(shown);
      }
    }
    if (node.ClipsChildren())
      inherited.Clip = Intersect(inherited.Clip, ScreenBounds(node, _camera));
    for (std::size_t i = 0; i < node.ChildCount(); ++i) Walk(node.Child(i), inherited);
  }

 private:
  Camera& _camera;
  std::vector<ShownNode>& _out;
  bool _hitTargetsOnly;
  std::optional<Rect> _mask;
  uint32_t _sequence = 0;
};

const Node& TopOf(const Node& node) {
  const Node* top = &node;
  while (top->Parent()) top = top->Parent();
  return *top;
}

}  // namespace

std::vector<CameraView> CollectViews(const SceneManager& scenes, bool hitTargetsOnly) {
  std::vector<Camera*> cameras = Camera::Enabled();
  if (cameras.empty()) cameras.push_back(&Camera::Fallback());
  std::vector<CameraView> views;
  views.reserve(cameras.size());
  for (Camera* camera : cameras) {
    CameraView view{.View = camera, .Nodes = {}};
    Collector collector(*camera, view.Nodes, hitTargetsOnly);
    // A camera shows the scene it stands in: a board camera must not draw the popups' screen,
    // nor a screen camera the board, each in the other's units. A camera of no loaded scene
    // (the fallback) shows them all.
    const std::vector<Scene*> loaded = scenes.Loaded();
    const Node& top = TopOf(*camera);
    const bool inScene = std::any_of(loaded.begin(), loaded.end(),
                                     [&top](Scene* scene) { return &scene->Root() == &top; });
    for (Scene* scene : loaded) {
      if (!inScene || &scene->Root() == &top) collector.Walk(scene->Root(), {});
    }
    // Sequence numbers are unique, so a plain sort is stable.
    std::sort(view.Nodes.begin(), view.Nodes.end(), [](const ShownNode& a, const ShownNode& b) {
      if (a.Layer != b.Layer) return a.Layer < b.Layer;
      if (a.Order != b.Order) return a.Order < b.Order;
      if (a.Z != b.Z) return a.Z > b.Z;
      return a.Sequence < b.Sequence;
    });
    views.push_back(std::move(view));
  }
  return views;
}

}  // namespace engine
