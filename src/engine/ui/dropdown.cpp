/*
 * Builds the option list when it opens and destroys it when it closes, so a closed dropdown holds
 * only its options and the chosen index. The open list is a holder node with a large tap catcher
 * and a column of buttons; the handle to that holder is what marks the dropdown as open. A tap on
 * an item goes through SetValue and then Close, while a tap on the catcher or the back key only
 * closes.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/ui/layout.h"

namespace engine {
namespace {

/// Takes taps beside an open list, and closes it.
class TapCatcher : public Control {
 public:
  TapCatcher(std::string name, std::function<void()> onTap)
      : Control(std::move(name)), _onTap(std::move(onTap)) {}

 protected:
  bool OnPointerDown(const PointerEvent&) override { return true; }
  bool OnPointerClick(const PointerEvent&) override {
    _onTap();
    return true;
  }

 private:
  std::function<void()> _onTap;
};

}  // namespace

Dropdown::Dropdown(std::string name) : Control(std::move(name)) {}

Dropdown::Dropdown(const Dropdown& other)
    : Control(other),
      ItemHeight(other.ItemHeight),
      DecorateItem(other.DecorateItem),
      _options(other._options),
      _value(other._value) {}

std::unique_ptr<Node> Dropdown::CloneThis() const {
  return std::unique_ptr<Node>(new Dropdown(*this));
}

void Dropdown::OnCloned(const Node& original) {
  // The copy of an open list would close nothing: it goes.
  if (Node* list = CopyOf(original, static_cast<const Dropdown&>(original)._list).Get()) {
    list->Detach();  // a fresh copy that never woke: it can go at once
  }
}

void Dropdown::SetOptions(std::vector<std::string> options) {
  _options = std::move(options);
  // Read before Close, which resets the handle that IsOpen looks at. An open list has one item per
  // old option, so it is rebuilt.
  const bool open = IsOpen();
  Close();
  if (_options.empty()) {
    // The choice is kept by index, not by text: index 2 stays 2 with four new options and becomes
    // 0 with two. OnChanged is not raised here.
    _value = -1;
  } else if (_value < 0 || _value >= static_cast<int>(_options.size())) {
    _value = 0;
  }
  if (open) Open();
}

void Dropdown::SetValue(int index, bool notify) {
  // Choosing the current option again raises nothing, though a tap on its item still closes the
  // list.
  if (index < 0 || index >= static_cast<int>(_options.size()) || index == _value) return;
  _value = index;
  if (notify) OnChanged.Invoke(_value);
}

std::string Dropdown::Caption() const {
  return _value >= 0 && _value < static_cast<int>(_options.size()) ? _options[_value]
                                                                   : std::string();
}

bool Dropdown::OnPointerClick(const PointerEvent&) {
  if (!IsEnabled()) return true;
  PlayClickSound(Button::kDefaultClickSound);
  IsOpen() ? Close() : Open();
  return true;
}

void Dropdown::Open() {
  if (IsOpen() || _options.empty()) return;
  Node& holder = AddChild<Node>("ListHolder");
  holder.OverrideSorting("Default", kListSortingOrder);
  TapCatcher& catcher = holder.AddChild<TapCatcher>("Blocker", [this] { Close(); });
  catcher.SetSize({kBlockerSize, kBlockerSize});

  const Rect own = LocalRect();
  ColumnLayout& list = holder.AddChild<ColumnLayout>("List");
  list.SetHitTarget(true);  // taps between items do not reach the blocker
  list.SetPivot({0, 0});
  list.SetSize({own.Size.x, ItemHeight * static_cast<float>(_options.size())});
  // With its pivot at the left-top corner, the list hangs from the control's bottom left corner,
  // whatever the control's own pivot.
  list.SetPosition(glm::vec2(own.Min.x, own.Max().y));
  list.StretchAcross = true;
  for (std::size_t i = 0; i < _options.size(); ++i) {
    const int index = static_cast<int>(i);
    Button& item = list.AddChild<Button>("Option" + std::to_string(i));
    item.SetSize({own.Size.x, ItemHeight});
    item.ScalesOnPress = false;
    // Decorating comes before the Layout call below, so an item height changed here still counts
    // in the placing.
    if (DecorateItem) DecorateItem(item, _options[i], index);
    item.OnClick.Add(item, [this, index] {
      SetValue(index);
      Close();
    });
  }
  list.Layout();
  _list = NodeHandle<>(&holder);
  // The back key closes the open list first, not the screen under it.
  if (Input* input = Input::CurrentOrNull()) {
    input->OnKey(holder, [this](const KeyEvent& key) {
      if (key.Code != Key::Back || !IsOpen()) return false;
      Close();
      return true;
    });
  }
}

void Dropdown::Close() {
  if (Node* list = _list.Get()) list->Destroy();
  // Makes IsOpen false at once, whenever the node itself goes, so that SetOptions can open a new
  // list right after closing.
  _list.Reset();
}

}  // namespace engine
