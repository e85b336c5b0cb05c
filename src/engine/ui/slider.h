#pragma once

#include <string>

#include "engine/ui/control.h"

namespace engine {

/// A value picked along a horizontal track by tapping or dragging (a volume).
///
/// `Fill` (a direct child, pinned to the left edge) widens with the value; `Handle` (a direct
/// child) moves along the track.
class Slider : public Control {
 public:
  explicit Slider(std::string name, float min = 0, float max = 1);

  NodeHandle<> Fill;
  NodeHandle<> Handle;
  /// Rounds the value to whole numbers.
  bool WholeNumbers = false;

  float Min() const { return _min; }
  float Max() const { return _max; }
  void SetRange(float min, float max);
  float Value() const { return _value; }
  /// Clamps to the range (and rounds, for whole numbers); OnChanged only when it changed and
  /// `notify` is set.
  void SetValue(float value, bool notify = true);
  /// The value as a fraction of the range, 0..1.
  float NormalizedValue() const;
  void SetNormalizedValue(float fraction, bool notify = true);

  Signal<float> OnChanged;

 protected:
  Slider(const Slider& other);
  std::unique_ptr<Node> CloneThis() const override;
  void OnCloned(const Node& original) override;
  void RefreshLook() override;
  bool OnPointerDown(const PointerEvent& event) override;
  bool OnBeginDrag(const PointerEvent&) override { return true; }
  bool OnDrag(const PointerEvent& event) override;

 private:
  void SetFromPointer(const PointerEvent& event);

  float _min;
  float _max;
  float _value;
};

}  // namespace engine
