#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/control.h"

namespace engine {

/// A choice among options: a tap opens a list of them below the control, a tap on one picks it,
/// a tap anywhere else (or the back key) closes the list.
///
/// The list's items are Buttons named "Option0", "Option1", ... under a node named "List"; the
/// game gives them their look with DecorateItem. The caption (the chosen option) is shown by
/// whoever listens to OnChanged or reads Caption.
class Dropdown : public Control {
 public:
  /// The list is drawn over the rest of the screen, at this sorting order.
  static constexpr int kListSortingOrder = 30000;
  /// Far enough to cover any screen, in local units, for the catcher of taps beside the list.
  static constexpr float kBlockerSize = 100000;

  explicit Dropdown(std::string name);

  float ItemHeight = 100;
  /// Gives an item its look and label, when the list opens.
  std::function<void(Button& item, const std::string& option, int index)> DecorateItem;

  const std::vector<std::string>& Options() const { return _options; }
  /// Replaces the options; the chosen one is kept when it still exists, else the first.
  void SetOptions(std::vector<std::string> options);
  /// The chosen option's index, -1 without options.
  int Value() const { return _value; }
  void SetValue(int index, bool notify = true);
  /// The chosen option's text, empty without options.
  std::string Caption() const;

  bool IsOpen() const { return _list.Get() != nullptr; }
  void Open();
  void Close();

  Signal<int> OnChanged;

 protected:
  /// A copy is closed, with the same options and choice.
  Dropdown(const Dropdown& other);
  std::unique_ptr<Node> CloneThis() const override;
  void OnCloned(const Node& original) override;
  void OnDisable() override { Close(); }
  bool OnPointerDown(const PointerEvent&) override { return true; }
  bool OnPointerClick(const PointerEvent&) override;

 private:
  std::vector<std::string> _options;
  int _value = -1;
  NodeHandle<> _list;
};

}  // namespace engine
