#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"

namespace engine {

/// Keeps released nodes for reuse, filed by key (usually the name of the template they came
/// from). Released nodes wait, switched off, under a shelf node of the pool's own.
class NodePool {
 public:
  using Factory = std::function<std::unique_ptr<Node>()>;

  /// `shelf` holds the released nodes; the pool switches it off.
  explicit NodePool(Node& shelf);

  /// The oldest released node filed under `key` (first released, first taken again), else a new
  /// one from `make` named `key`. It is moved under
  /// `parent` (keeping its local placement) and switched on or off; its OnEnable runs again each
  /// time it is taken active.
  Node& Take(const std::string& key, Node& parent, bool active, const Factory& make);
  /// Takes by the template's name, cloning the template when nothing is free.
  Node& Take(const Node& original, Node& parent, bool active);

  /// Switches `node` off and files it under its name. A destroyed node is not kept.
  void Release(Node& node);

  /// How many released nodes wait under `key`.
  std::size_t CountFree(const std::string& key) const;

 private:
  NodeHandle<Node> _shelf;
  std::map<std::string, std::vector<NodeHandle<Node>>, std::less<>> _free;
};

}  // namespace engine
