#include "battle_view/action_text.h"

#include "battle_view/view_pool.h"
#include "engine/looks_random.h"
#include "engine/node_tweens.h"
#include "engine/text/text.h"

namespace battle_view {

namespace {
constexpr float kCellsPerFontPixel = 1.0f / 160;
constexpr float kFontSize = 64;
/// Of 99 draws, 50 send the number right.
constexpr int kRightDraws = 51;
}  // namespace

ActionText::ActionText(std::string name, float distance, engine::Color color, bool crit)
    : BaseView(std::move(name)), _distance(distance), _color(color), _crit(crit) {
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

// The damage number's flight: up by a random part of at most half the distance, sideways by the
// rest, right slightly more often than left; a plain number fades as it lands, a critical one
// grows instead.
void ActionText::SwitchOn() {
  _sequence.Kill();
  _text->SetColor(_color);
  _body->SetPosition(glm::vec3(0, 0, 0));
  _body->SetScale(1);
  engine::LooksRandom& random = engine::LooksRandom::Shared();
  const float rise = random.Range(0, _distance * 0.5f);
  const float side = (_distance - rise) * (random.Int(1, 99) < kRightDraws ? 1.0f : -1.0f);
  engine::Sequence flight(*this);
  flight.Append(engine::MoveLocalTo(*_body, {side, rise}, kFlightSeconds)
                       .SetEase(engine::Ease::InOutFlash));
  if (_crit) {
    flight.Join(
        engine::ScaleTo(*_body, kCritScale, kFlightSeconds).SetEase(engine::Ease::InOutFlash));
  } else {
    flight.Append(engine::FadeColorTo(*_text, 0, kFlightSeconds).SetEase(engine::Ease::InOutFlash));
  }
  flight.OnComplete([this] { OnComplete(); });
  _sequence = flight;
}

void ActionText::OnComplete() {
  _text->SetColor(_color);
  _body->SetScale(1);
  DestroyViewOnCompleteAnimation();
}

void ActionText::DestroyViewOnCompleteAnimation() {
  if (ViewPool* pool = ViewPool::Current()) pool->DestroyItemView(this);
}

}  // namespace battle_view
