#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "battle_view/base_view.h"
#include "engine/latest_instance.h"
#include "engine/node_pool.h"

namespace battle_view {

/// "Prefabs/GameField/{folder}/{name}": the template path of a board view.
std::string TemplatePath(std::string_view folder, std::string_view name);
/// The file name of a template path (what follows the last "/"): the pool's key and the view's
/// name. File names are unique across folders.
constexpr std::string_view TemplateFileName(std::string_view templatePath) {
  const std::size_t slash = templatePath.rfind('/');
  return slash == std::string_view::npos ? templatePath : templatePath.substr(slash + 1);
}

/// The board's views, made from templates and reused. Each template is a factory registered under
/// its file name (see view_catalog.h). A released view waits switched off on the pool's shelf,
/// filed under its name; a view released twice is filed once, and a view destroyed meanwhile (with
/// a parent it was under) is never handed out again.
class ViewPool : public engine::LatestInstance<ViewPool> {
 public:
  using Factory = std::function<std::unique_ptr<BaseView>()>;

  /// New views are made under `board`, which shows them only inside the board's frame (the
  /// field's sprite mask).
  explicit ViewPool(engine::Node& board);
  ~ViewPool();

  /// The pool of the board being played, or null.
  static ViewPool* Current() { return Latest(); }

  void Register(std::string_view fileName, Factory factory);
  bool HasTemplate(std::string_view fileName) const;

  /// A released view of the path's file name, or a new one named after it, under the board and
  /// switched on (or off). Null, logged once as "<name> in absence", for an unknown template.
  BaseView* GetOrCreateItemView(std::string_view templatePath, bool active = true);
  template <class T>
  T* GetOrCreate(std::string_view templatePath, bool active = true) {
    return dynamic_cast<T*>(GetOrCreateItemView(templatePath, active));
  }
  /// Switches the view off (its SwitchOff clears it) and files it for reuse. Nothing for null, a
  /// destroyed view or one already released. A view whose SwitchOff shows its end on itself (a
  /// boss's death clip) stays where it stands until that end has played, and is filed then.
  void DestroyItemView(IView* view);

  std::size_t CountFree(std::string_view fileName) const;
  engine::Node& Board() const { return *_board; }

 private:
  engine::NodeHandle<> _board;
  engine::NodeHandle<> _shelf;
  std::unique_ptr<engine::NodePool> _pool;
  std::map<std::string, Factory, std::less<>> _factories;
  std::set<std::string, std::less<>> _reportedAbsent;
  /// Read by the views that are leaving: they outlive the pool when the board goes first.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace battle_view
