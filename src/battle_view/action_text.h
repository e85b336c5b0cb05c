#pragma once

#include <string>

#include "battle_view/base_view.h"
#include "engine/color.h"
#include "engine/tween.h"

namespace engine {
class Text;
}

namespace battle_view {

/// A floating text of the board: a damage number, "+3" moves. It flies off for the looks and goes
/// back to the pool when its flight ends.
class ActionText : public BaseView {
 public:
  /// A number lands on the broken line |x| + y = `distance` (in cells), rising at most half of it.
  ActionText(std::string name, float distance, engine::Color color, bool crit);

  void SetText(std::string text);
  engine::Text* Label() const { return _text; }
  void SetPosition(glm::vec3 target) override { PlaceAt({target.x, target.y, 0}); }

  /// Starts the number's flight, drawn from the looks generator.
  void SwitchOn() override;
  void SwitchOff() override { _sequence.Pause(); }
  void DestroyViewOnCompleteAnimation();

  static constexpr int kOrder = 85;
  static constexpr double kFlightSeconds = 0.3;
  static constexpr float kCritScale = 1.5f;

 private:
  void OnComplete();

  engine::Node* _body = nullptr;
  engine::Text* _text = nullptr;
  float _distance;
  engine::Color _color;
  bool _crit;
  engine::Tween _sequence;
};

}  // namespace battle_view
