/*
 * Shows one reward as a picture with an amount, framed when it is a booster. Load stores the
 * entity and sets picture, text, colour and frame anew, so one view can be reused for another
 * item. AnimateText counts the amount up by passing values to UpdateText, which words them through
 * the stored entity, so Load has to come first.
 */
#include "rewards/popups/reward_views.h"

#include <algorithm>

#include "core/widgets/widgets.h"
#include "engine/node_tweens.h"
#include "engine/strings.h"

namespace rewards {
namespace widgets = core::widgets;

std::string PlainRewardText(const level::RewardDataEntity& entity) {
  std::string text = entity.GetRewardDescription();
  // Plus signs go before the trim, so a space behind one is trimmed too: "+ 5" becomes " 5", then
  // "5". Text with nothing else in it gives an empty string.
  text.erase(std::remove(text.begin(), text.end(), '+'), text.end());
  const auto first = text.find_first_not_of(" \t\n\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\n\r");
  return text.substr(first, last - first + 1);
}

bool IsAdvancedBooster(const level::RewardEntityPtr& entity) {
  // The cast of a null entity is null, so an empty entry counts as not advanced.
  const auto* booster = dynamic_cast<const level::BoosterRewardEntity*>(entity.get());
  return booster && booster->IsAdvanced();
}

RewardEntityView::RewardEntityView(std::string name, float size) : Node(std::move(name)) {
  SetSize({size, size});
  _frame = &widgets::AddImage(*this, "Frame", "rewards/frame_wood", {size, size});
  _frame->SetActive(false);
  _icon = &widgets::AddImage(*this, "Icon", "", {size * 0.72f, size * 0.72f});
  _icon->SetPosition(glm::vec2(0, -size * 0.08f));
  _text = &widgets::AddLabel(*this, "Amount", "", {size * 1.2f, size * 0.34f}, size * 0.26f,
                             widgets::LabelStyle::Number);
  _text->SetPosition(glm::vec2(0, size * 0.42f));
}

void RewardEntityView::Load(const RewardItem& item, bool active, float multiplier) {
  _entity = item.Entity;
  SetIsActive(active);
  _icon->SetSprite(static_cast<const engine::SpriteFrame*>(nullptr));
  if (!item.Sprite.empty()) _icon->SetSprite(item.Sprite);
  _icon->SetActive(!item.Sprite.empty());
  _text->SetText(item.Text);
  _text->SetColor(multiplier > 1 ? kBonusYellow : engine::Color::White());
  const bool booster = dynamic_cast<const level::BoosterRewardEntity*>(_entity.get()) != nullptr;
  _frame->SetSprite(IsAdvancedBooster(_entity) ? "rewards/frame_silver" : "rewards/frame_wood");
  _frame->SetActive(booster);
}

void RewardEntityView::Load(const level::RewardEntityPtr& entity) {
  Load(RewardItem::From(entity), true, 1);
}

engine::Tween RewardEntityView::AnimateText(float before, float after, bool bump) {
  engine::Sequence sequence(*this);
  if (bump) {
    sequence.Append(engine::PunchScale(*this, {0.25f, 0.25f}, BumpTime, 6));
  } else {
    // The pause lasts as long as the bump, so entries started together count from 0.2 s to 1.2 s
    // whether they bump or not.
    sequence.AppendInterval(BumpTime);
  }
  sequence.Append(engine::TweenValue(*this, before, after, RollupTime,
                                     [this](float value) { UpdateText(value); }));
  // Lands on the exact target, whatever value the last tween step gave.
  sequence.AppendCallback([this, after] { UpdateText(after); });
  return sequence;
}

void RewardEntityView::SetAdReward(int) { _text->SetColor(kBonusYellow); }

void RewardEntityView::UpdateText(float value) {
  // Without an entity, the text that Load set stays.
  if (_entity) _text->SetText(_entity->GetRewardDescription(value));
}

}  // namespace rewards
