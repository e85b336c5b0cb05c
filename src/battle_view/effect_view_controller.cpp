/*
 * Files overlays in a map by template file name, takes a missing one from the current ViewPool and
 * hands it back on removal. The map holds plain pointers, so an entry has to go whenever its
 * overlay returns to the pool.
 */
#include "battle_view/effect_view_controller.h"

#include "battle_view/base_view.h"
#include "battle_view/view_pool.h"

namespace battle_view {

IOverlayView* EffectViewController::GetOrCreateOverlayView(std::string_view templatePath) {
  const std::string_view key = TemplateFileName(templatePath);
  if (key.empty()) return nullptr;
  if (auto found = _effectViews.find(key); found != _effectViews.end()) return found->second;
  ViewPool* pool = ViewPool::Current();
  if (!pool) return nullptr;
  BaseView* view = pool->GetOrCreateItemView(templatePath, true);
  auto* overlay = dynamic_cast<IOverlayView*>(view);
  if (!overlay) {
    // A pooled view that is no IOverlayView goes straight back, so nothing unusable is filed.
    if (view) pool->DestroyItemView(view);
    return nullptr;
  }
  view->engine::Node::SetParent(_behaviour, false);
  view->engine::Node::SetPosition(glm::vec3(0, 0, 0));
  _effectViews.emplace(std::string(key), overlay);
  return overlay;
}

IOverlayView* EffectViewController::GetOverlayView(std::string_view name) const {
  auto found = _effectViews.find(name);
  return found == _effectViews.end() ? nullptr : found->second;
}

bool EffectViewController::RemoveOverlay(std::string_view name) {
  auto found = _effectViews.find(name);
  if (found == _effectViews.end()) return false;
  IOverlayView* overlay = found->second;
  // The entry is erased before the view is touched, so the name is forgotten even when no pool is
  // current.
  _effectViews.erase(found);
  if (auto* view = dynamic_cast<BaseView*>(overlay); view && !view->IsDestroyed()) {
    view->Unparent(true);
    if (ViewPool* pool = ViewPool::Current()) pool->DestroyItemView(view);
  }
  return true;
}

void EffectViewController::Clear() {
  // Moving the map out leaves the controller empty before the first pool call runs.
  auto views = std::move(_effectViews);
  _effectViews.clear();
  ViewPool* pool = ViewPool::Current();
  for (auto& [name, overlay] : views) {
    if (pool) pool->DestroyItemView(overlay);
  }
}

}  // namespace battle_view
