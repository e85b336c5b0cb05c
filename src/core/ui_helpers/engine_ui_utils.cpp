/*
 * Gives a subtree its own sorting order and, unless it is to stay clickable, switches its input
 * off, with the earlier state remembered in _inputTaken. A clickable lift and RemoveOverrideSort
 * both hand that state back through GiveInputBack.
 */
#include "core/ui_helpers/engine_ui_utils.h"

#include <algorithm>
#include <string>

#include "engine/draw/image.h"

namespace core {
namespace {

// The layer the subtree is drawn on now: its own lift's, else the nearest lifted parent's.
std::string CurrentLayer(const engine::Node& node) {
  for (const engine::Node* at = &node; at; at = at->Parent()) {
    if (at->GetSortingOverride().Overrides) return at->GetSortingOverride().Layer;
  }
  return "Default";
}

}  // namespace

void EngineUIUtils::OverrideSort(engine::Node& node, int order, bool clickable) {
  node.OverrideSorting(CurrentLayer(node), order);
  if (clickable) {
    GiveInputBack(node);
    return;
  }
  const auto taken =
      std::find_if(_inputTaken.begin(), _inputTaken.end(),
                   [&](const InputTaken& entry) { return entry.Node.Get() == &node; });
  // Only the first blocking lift records the flag: a second one would read the false set below and
  // lose the state to restore.
  if (taken == _inputTaken.end()) _inputTaken.push_back({&node, node.IsInteractable()});
  node.SetInteractable(false);
}

void EngineUIUtils::RemoveOverrideSort(engine::Node& node) {
  if (!node.GetSortingOverride().Overrides) return;
  node.RemoveSortingOverride();
  GiveInputBack(node);
}

void EngineUIUtils::GiveInputBack(engine::Node& node) {
  // Entries of destroyed nodes go in the same pass, whichever node is asked for, so the list does
  // not keep them.
  std::erase_if(_inputTaken, [&](const InputTaken& entry) {
    if (!entry.Node) return true;  // destroyed meanwhile
    if (entry.Node.Get() != &node) return false;
    node.SetInteractable(entry.WasInteractable);
    return true;
  });
}

void EngineUIUtils::SetImageSilhouette(engine::Image* image, bool on) const {
  if (!image) return;
  image->SetColor(on ? silhouetteActiveColor : silhoutteInactiveColor);
}

}  // namespace core
