#pragma once

#include <string>

#include "battle_view/base_view.h"
#include "engine/color.h"
#include "engine/tween.h"

namespace engine {
class Text;
}

namespace battle_view {

/// A floating text of the board: a damage number, "+3" moves. Damage numbers carry a
/// DamagedTextDirectionRandomizer that flies them off and gives them back to the pool; other texts
/// are placed and given back by whoever shows them.
class ActionText : public BaseView {
 public:
  static constexpr int kOrder = 85;

  ActionText(std::string name, engine::Color color);

  void SetText(std::string text);
  engine::Text* Label() const { return _text; }
  /// The moving part: the randomiser flies it, the text is placed by its node.
  engine::Node& Body() const { return *_body; }
  void SetPosition(glm::vec3 target) override { PlaceAt({target.x, target.y, 0}); }

  void SwitchOn() override {}
  void SwitchOff() override {}
  /// Gives the text back to the pool; its flight calls it when it lands.
  void DestroyViewOnCompleteAnimation();

 private:
  engine::Node* _body = nullptr;
  engine::Text* _text = nullptr;
};

/// Sends a damage number off in a random direction each time its template is taken: it lands on
/// the broken line |x| + y = `distance` (cells), rising at most half of it, right a little more
/// often than left, and fades as it lands.
class DamagedTextDirectionRandomizer : public engine::Node {
 public:
  static constexpr double kFlightSeconds = 0.3;
  static constexpr int kActionOrder = 85;
  /// Of the draws 1 to 99, those below this send the number right.
  static constexpr int kRightDraws = 51;

  DamagedTextDirectionRandomizer(ActionText& actionText, float distance,
                                 engine::Color transparentColor);

  void Randomize();

 protected:
  void OnEnable() override { Randomize(); }
  void OnDisable() override { _sequence.Pause(); }
  virtual void OnComplete();
  /// The fade to the transparent colour once the number has moved.
  virtual void AddSpecificRandomizeAction(engine::Sequence& sequence);

  float _distance;
  engine::Color _transparentColor;
  ActionText& _actionText;
  engine::Node& _bodyTransform;
  engine::Tween _sequence;
};

/// A critical hit's number: it grows to 1.5 times its size while it flies, and does not fade.
class CritDirectionRandomizer : public DamagedTextDirectionRandomizer {
 public:
  static constexpr glm::vec2 SizeVector{1.5f, 1.5f};
  using DamagedTextDirectionRandomizer::DamagedTextDirectionRandomizer;

 protected:
  void OnComplete() override;
  void AddSpecificRandomizeAction(engine::Sequence& sequence) override;
};

}  // namespace battle_view
