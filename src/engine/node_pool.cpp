/*
 * Recycles nodes: Release parks a node under the shelf and files a handle to it under its name,
 * and Take hands the oldest live one back or adopts a newly made one. Release files by the name
 * the node has at that moment, so a node renamed while in use comes back under another key.
 */
#include "engine/node_pool.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {

NodePool::NodePool(Node& shelf) : _shelf(shelf) { shelf.SetActive(false); }

Node& NodePool::Take(const std::string& key, Node& parent, bool active, const Factory& make) {
  auto& free = _free[key];
  while (!free.empty()) {
    NodeHandle<Node> handle = free.front();
    free.erase(free.begin());
    // A parked node may have been destroyed meanwhile. Its handle then gives null, is already out
    // of the list, and the loop tries the next.
    if (Node* node = handle.Get()) {
      node->SetParent(parent, false);
      node->SetActive(active);
      return *node;
    }
  }
  std::unique_ptr<Node> made = make();
  if (!made) throw std::runtime_error(fmt::format("the pool could not make \"{}\"", key));
  // The name must equal the key, or Release would file the node where this key never looks.
  made->SetName(key);
  made->SetActive(active);
  return parent.Adopt(std::move(made));
}

Node& NodePool::Take(const Node& original, Node& parent, bool active) {
  return Take(original.Name(), parent, active, [&original] { return original.Clone(); });
}

void NodePool::Release(Node& node) {
  Node* shelf = _shelf.Get();
  if (node.IsDestroyed() || !shelf) return;
  auto& free = _free[node.Name()];
  NodeHandle<Node> handle(node);
  if (std::find(free.begin(), free.end(), handle) != free.end()) return;  // released twice
  node.SetActive(false);
  node.SetParent(*shelf, false);
  free.push_back(handle);
}

std::size_t NodePool::CountFree(const std::string& key) const {
  auto it = _free.find(key);
  if (it == _free.end()) return 0;
  return static_cast<std::size_t>(
      std::count_if(it->second.begin(), it->second.end(), [](const auto& h) { return bool(h); }));
}

}  // namespace engine
