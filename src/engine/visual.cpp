/*
 * Keeps the list of sorting layer names and the list of enabled sprite masks, and maps a visual's
 * local points to the screen. Layer names resolve to their position in the list at each IndexOf
 * call, so replacing the list changes the order for later lookups.
 */
#include "engine/visual.h"

#include <algorithm>
#include <set>

#include <spdlog/spdlog.h>

#include "engine/camera.h"

namespace engine {
namespace sorting_layers {
namespace {
std::vector<std::string>& List() {
  static std::vector<std::string> names{"Default"};
  return names;
}
}  // namespace

void Set(std::vector<std::string> names) {
  // IndexOf relies on "Default" being present for its fallback.
  if (std::find(names.begin(), names.end(), "Default") == names.end()) {
    names.insert(names.begin(), "Default");
  }
  List() = std::move(names);
}

const std::vector<std::string>& Names() { return List(); }

int IndexOf(std::string_view name) {
  const auto& names = List();
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<int>(it - names.begin());
  static std::set<std::string, std::less<>> reported;
  if (reported.insert(std::string(name)).second) {
    spdlog::error("Unknown sorting layer \"{}\", drawn on \"Default\"", name);
  }
  // "Default" need not be first: with "Back", "Default" the fallback is 1.
  return static_cast<int>(std::find(names.begin(), names.end(), "Default") - names.begin());
}
}  // namespace sorting_layers

void Visual::SetSorting(std::string layer, int order) {
  _ownSorting = true;
  _sortingLayer = std::move(layer);
  _sortingOrder = order;
}

namespace {
std::vector<SpriteMask*>& Masks() {
  // One list per thread, so a mask must be enabled, disabled and destroyed on the same thread.
  thread_local std::vector<SpriteMask*> masks;
  return masks;
}
}  // namespace

SpriteMask::SpriteMask(std::string name) : Node(std::move(name)) {}
// Erasing is harmless if OnDisable already removed the mask, and it keeps a dangling pointer out
// of the list.
SpriteMask::~SpriteMask() { std::erase(Masks(), this); }
const std::vector<SpriteMask*>& SpriteMask::Enabled() { return Masks(); }
void SpriteMask::OnEnable() { Masks().push_back(this); }
void SpriteMask::OnDisable() { std::erase(Masks(), this); }
std::unique_ptr<Node> SpriteMask::CloneThis() const { return std::make_unique<SpriteMask>(*this); }

glm::vec2 Visual::ToScreen(const DrawContext& context, glm::vec2 local) const {
  return context.View.WorldToScreen(LocalToWorld(local));
}

}  // namespace engine
