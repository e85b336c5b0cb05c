/*
 * Writes text and colour to whatever the virtual Label() returns, so the base's methods also serve
 * a ResizableSetText whose target is on another node. That class owns a ResizeText child, which
 * Register configures on each enable and which resizes the box after a text or parent change.
 */
#include "core/ui_helpers/set_text.h"

#include <variant>

namespace core {

void SetTextBase::Awake() {
  if (!_text) _text = FindOfType<engine::Text>();
}

engine::Text* SetTextBase::Label() const {
  // A label added after the node woke is found on first use.
  if (!_text) _text = const_cast<SetTextBase*>(this)->FindOfType<engine::Text>();
  return _text.Get();
}

void SetTextBase::SetText(std::string text) {
  if (engine::Text* label = Label()) label->SetText(std::move(text));
}

void SetTextBase::SetFontMaterial(const Material& material) {
  engine::Text* label = Label();
  if (!label) return;
  const Material::Value* face = material.Find(kFaceColorProperty);
  // A property of this name that holds another type is ignored, since std::get would throw on it.
  if (face && std::holds_alternative<engine::Color>(*face)) {
    label->SetColor(std::get<engine::Color>(*face));
  }
}

ResizableSetText::ResizableSetText(std::string name)
    : SetTextBase(std::move(name)), _resizer(AddChild<engine::ResizeText>("Resizer")) {}

engine::Text* ResizableSetText::Label() const {
  // The target wins while it lives; after that its handle is empty and the node's own label is
  // used.
  if (engine::Text* target = _labelTarget.Get()) return target;
  return SetTextBase::Label();
}

void ResizableSetText::SetText(std::string text) {
  SetTextBase::SetText(std::move(text));
  Resize();
}

void ResizableSetText::Register() {
  // Label and box reach the resizer only here, so a target set on an enabled node takes effect
  // there at the next Register.
  _resizer.SetTextLabel(Label());
  engine::Node* box = _rectTransformToResize.Get();
  _resizer.SetRectToResize(box ? box : this);
  _resizer.SetPaddingToAdd(_paddingToAdd);
  _resizer.SetMinimumTotalSize(_minimumTotalSize);
  _resizer.SetResizeType(_resizeType);
  _resizer.SetWaitForNextFrame(_waitForNextFrame);
  Resize();
}

void ResizableSetText::Resize() {
  engine::Text* label = Label();
  if (!label) return;
  // A label lays out anew on its first measure after a change, so the size read is current.
  _resizer.Resize();
}

void ResizableSetText::OnEnable() { Register(); }

void ResizableSetText::OnParentChanged() {
  // An inactive node can skip this, because OnEnable resizes once it becomes active.
  if (IsActiveInHierarchy()) Resize();
}

}  // namespace core
