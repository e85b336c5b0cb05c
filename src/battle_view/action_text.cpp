/*
 * Builds the board's floating texts and flies damage numbers off a hit. Randomize starts a flight
 * by dropping the last one, centring the body and drawing a new target. It then lets a virtual
 * hook add the fade or the growth, and the virtual completion hook restores what that step changed
 * before the text goes back to the pool. The flight moves the body inside the text's node, so the
 * text's own place on the board stays untouched.
 */
#include "battle_view/action_text.h"

#include "battle_view/view_pool.h"
#include "engine/looks_random.h"
#include "engine/node_tweens.h"
#include "engine/text/text.h"

namespace battle_view {

namespace {
// Scales font pixels down to board cells: the 64-pixel font comes out 0.4 cells high, and the 400
// by 100 box 2.5 by 0.625 cells.
constexpr float kCellsPerFontPixel = 1.0f / 160;
constexpr float kFontSize = 64;
}  // namespace

ActionText::ActionText(std::string name, engine::Color color) : BaseView(std::move(name)) {
  _body = &AddChild("Body");
  _text = &_body->AddChild<engine::Text>("Text");
  _text->SetScale(glm::vec2(kCellsPerFontPixel));
  _text->SetAlignment(engine::TextAlign::Center);
  _text->SetFontSize(kFontSize);
  _text->SetSize({400, 100});
  _text->SetColor(color);
  _text->SetOutline(4, engine::Color::FromHex(0x1B1B24));
  _text->SetSorting(layers::kAction, kOrder);
}

void ActionText::SetText(std::string text) { _text->SetText(std::move(text)); }

void ActionText::DestroyViewOnCompleteAnimation() {
  if (ViewPool* pool = ViewPool::Current()) pool->DestroyItemView(this);
}

DamagedTextDirectionRandomizer::DamagedTextDirectionRandomizer(ActionText& actionText,
                                                               float distance,
                                                               engine::Color transparentColor)
    : engine::Node("DirectionRandomizer"),
      _distance(distance),
      _transparentColor(transparentColor),
      _actionText(actionText),
      _bodyTransform(actionText.Body()) {}

void DamagedTextDirectionRandomizer::Randomize() {
  _actionText.Label()->SetSorting(layers::kAction, kActionOrder);
  // A number taken from the pool again flies anew from the hit: the flight it was paused in
  // ends, and its body leaves the point where that flight stopped.
  _sequence.Kill();
  _bodyTransform.SetPosition(glm::vec3(0, 0, 0));
  engine::LooksRandom& random = engine::LooksRandom::Shared();
  // With a distance of 2 the rise is at most 1. A rise of 0.5 leaves 1.5 for the side, so the two
  // always add up to the distance.
  const float rise = random.Range(0, _distance * 0.5f);
  const float side = (_distance - rise) * (random.Int(1, 99) < kRightDraws ? 1.0f : -1.0f);
  // The rise and the sideways move are two tweens of one flight, each on its own axis.
  engine::Node& body = _bodyTransform;
  engine::Sequence sequence(*this);
  // Each tween writes its own axis and reads the other back from the body, so neither undoes the
  // other's step.
  sequence.Append(engine::TweenValue(*this, 0, rise, kFlightSeconds, [&body](float y) {
                    body.SetPosition(glm::vec2(body.Position().x, y));
                  }).SetEase(engine::Ease::InOutFlash));
  sequence.Join(engine::TweenValue(*this, 0, side, kFlightSeconds, [&body](float x) {
                  body.SetPosition(glm::vec2(x, body.Position().y));
                }).SetEase(engine::Ease::InOutFlash));
  // Added after the two moves on purpose: the base class appends its fade, for 0.6 seconds in all,
  // while a critical hit joins its growth to the 0.3-second move.
  AddSpecificRandomizeAction(sequence);
  sequence.OnComplete([this] { OnComplete(); });
  // Kept so that OnDisable can pause this flight and the next Randomize can end it.
  _sequence = sequence;
}

void DamagedTextDirectionRandomizer::AddSpecificRandomizeAction(engine::Sequence& sequence) {
  sequence.Append(engine::ColorTo(*_actionText.Label(), _transparentColor, kFlightSeconds)
                      .SetEase(engine::Ease::InOutFlash));
}

void DamagedTextDirectionRandomizer::OnComplete() {
  // Visible again for the next time the pooled number is taken.
  _actionText.Label()->SetColor(_transparentColor.WithAlpha(1));
  _actionText.DestroyViewOnCompleteAnimation();
}

void CritDirectionRandomizer::AddSpecificRandomizeAction(engine::Sequence& sequence) {
  sequence.Join(engine::ScaleTo(_bodyTransform, SizeVector, kFlightSeconds)
                    .SetEase(engine::Ease::InOutFlash));
}

void CritDirectionRandomizer::OnComplete() {
  _bodyTransform.SetScale(1);
  _actionText.DestroyViewOnCompleteAnimation();
}

}  // namespace battle_view
