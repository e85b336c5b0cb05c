#include "battle_view/view_pool.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/visual.h"
#include "level/constants/game_constants.h"

namespace battle_view {

std::string TemplatePath(std::string_view folder, std::string_view name) {
  return level::GameFieldConstants::TemplatePath(folder, name);
}

ViewPool::ViewPool(engine::Node& board) : _board(board) {
  // A board draws on its own layers, back to front after whatever the app has.
  std::vector<std::string> names = engine::sorting_layers::Names();
  for (const char* layer :
       {layers::kFloor, layers::kElements, layers::kOverlay, layers::kAction, layers::kTutorial}) {
    if (std::find(names.begin(), names.end(), layer) == names.end()) names.emplace_back(layer);
  }
  engine::sorting_layers::Set(std::move(names));
  // A board taller than the screen lays out all its rows, but shows (and takes taps) only inside
  // its frame, the field's mask; what flies out to the HUD frees itself.
  board.SetMaskScope(engine::Node::MaskScope::Inside);
  engine::Node& shelf = board.AddChild("ViewPoolShelf");
  _shelf = shelf;
  _pool = std::make_unique<engine::NodePool>(shelf);
}

ViewPool::~ViewPool() = default;

void ViewPool::Register(std::string_view fileName, Factory factory) {
  _factories[std::string(fileName)] = std::move(factory);
}

bool ViewPool::HasTemplate(std::string_view fileName) const {
  return _factories.find(fileName) != _factories.end();
}

BaseView* ViewPool::GetOrCreateItemView(std::string_view templatePath, bool active) {
  // A board already let go (the level is being left) makes nothing, and that is no fault.
  if (!_board) return nullptr;
  const std::string name(TemplateFileName(templatePath));
  auto factory = _factories.find(name);
  if (factory == _factories.end()) {
    if (_reportedAbsent.insert(name).second) spdlog::error("{} in absence", name);
    return nullptr;
  }
  engine::Node& node = _pool->Take(
      name, *_board, active, [&]() -> std::unique_ptr<engine::Node> { return factory->second(); });
  auto* view = dynamic_cast<BaseView*>(&node);
  if (!view) return nullptr;
  view->SetViewActive(active);
  return view;
}

void ViewPool::DestroyItemView(IView* view) {
  auto* base = dynamic_cast<BaseView*>(view);
  if (!base || base->IsDestroyed() || !_shelf) return;
  if (base->Parent() == _shelf.Get()) return;  // already released
  if (base->IsLeaving()) return;               // released, and still playing its end
  base->SetViewActive(false);
  if (base->IsLeaving()) {
    const std::weak_ptr<int> alive = _alive;
    const engine::NodeHandle<BaseView> handle(*base);
    base->WhenLeft([this, alive, handle] {
      BaseView* left = handle.Get();
      if (alive.expired() || !left) return;
      _pool->Release(*left);
    });
    return;
  }
  _pool->Release(*base);
}

std::size_t ViewPool::CountFree(std::string_view fileName) const {
  return _pool->CountFree(std::string(fileName));
}

}  // namespace battle_view
