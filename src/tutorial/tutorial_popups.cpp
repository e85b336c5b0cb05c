/*
 * Builds two popups once, in their constructors, and refills the same widgets at each show. The
 * mentor's reward popup hides the parts its arguments leave out and keeps those arguments until it
 * closes, when their callback runs. The unit popup takes a colour, looks up its texts and
 * pictures, and connects its closing buttons at show and disconnects them at hide. Positions are
 * measured from the parent's centre with y growing downward, so a negative half height is a top
 * edge.
 */
#include "tutorial/tutorial_popups.h"

#include <stdexcept>

#include "battle/rules/unit_utils.h"
#include "core/localization_utils.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "level/sprites/unit_sprite_resolver.h"

namespace tutorial {
namespace {

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

/// Shows the node with the text of `key`, or hides it without one.
void ShowKey(engine::Node& holder, engine::Text& text, const std::optional<std::string>& key) {
  // The holder may be the text itself, as for the title, or a node around it, as for the bubble,
  // whose mentor picture then vanishes with the line.
  holder.SetActive(key.has_value());
  if (key) text.SetText(Localized(*key));
}

}  // namespace

MentorRewardPopup::MentorRewardPopup(core::PopupManager& popups)
    : AbstractPopupBase("MentorRewardPopup", popups) {
  SetDarkBackground(core::widgets::AddDimmer(*this));
  const glm::vec2 size{880, 1040};
  auto& panel = core::widgets::AddPanel(*this, "Panel", size);
  // Low enough that the mentor and his line above it stand under the level HUD's avatar, colour
  // bomb and counters (they end 555 above the screen's centre), not over them.
  panel.SetPosition(glm::vec2(0, 240));
  SetPanel(panel);
  _titleText =
      &core::widgets::AddLabel(panel, "Title", "", {760, 90}, 64, core::widgets::LabelStyle::Title);
  _titleText->SetPosition(glm::vec2(0, -size.y / 2 + 90));
  core::widgets::AddImage(panel, "Glow", "tutorial/glow", {460, 460})
      .SetPosition(glm::vec2(0, -150));
  _rewardImage = &core::widgets::AddImage(panel, "Reward", "", {300, 300});
  _rewardImage->SetPosition(glm::vec2(0, -150));
  _messageText = &core::widgets::AddLabel(panel, "Message", "", {760, 200}, 44);
  _messageText->SetWrap(true);
  _messageText->SetPosition(glm::vec2(0, 130));
  _okButton = &core::widgets::AddButton(panel, "Ok", core::widgets::ButtonColor::Green,
                                        Localized("buttonOk"), {360, 130});
  _okButton->SetPosition(glm::vec2(0, size.y / 2 - 110));
  // Connected for the popup's whole life; the hide that follows is what runs the caller's
  // callback.
  _okButton->OnClick.Add(*this, [this] { Hide(); });
  // The mentor leans in from above the panel with his line; he belongs to the panel, so that he
  // leaves with it when the popup closes.
  auto& bubble = panel.AddChild<engine::Node>("MentorBubble");
  // On the screen this is 240 - 520 - 140 = -420, so the top of the 260-high mentor stands at
  // -550, just under the HUD's 555.
  bubble.SetPosition(glm::vec2(80, -size.y / 2 - 140));
  _mentorBubble = &bubble;
  core::widgets::AddImage(bubble, "Mentor", "tutorial/mentor", {260, 260})
      .SetPosition(glm::vec2(-360, 0));
  auto& back = core::widgets::AddImage(bubble, "Bubble", "tutorial/bubble", {560, 190}, true);
  back.SetPosition(glm::vec2(60, 0));
  core::widgets::AddImage(bubble, "Tail", "tutorial/bubble_tail_left", {90, 90})
      .SetPosition(glm::vec2(-235, 0));
  _mentorText = &core::widgets::AddLabel(back, "Text", "", {500, 150}, 40);
  _mentorText->SetWrap(true);
  bubble.SetActive(false);
}

void MentorRewardPopup::OnShow(const std::any& args) {
  AbstractPopupBase::OnShow(args);
  // Forgotten before the cast, so that a show with other arguments can't run the callback of an
  // earlier one when it closes.
  _args.reset();
  // The pointer form gives null for another type instead of throwing; the popup then opens with
  // the looks it had before.
  const auto* given = std::any_cast<MentorRewardPopupArgs>(&args);
  if (!given) return;
  _args = *given;
  _rewardImage->SetActive(given->RewardSprite.has_value());
  if (given->RewardSprite) _rewardImage->SetSprite(*given->RewardSprite);
  ShowKey(*_mentorBubble, *_mentorText, given->MentorTextKey);
  ShowKey(*_titleText, *_titleText, given->TitleKey);
  ShowKey(*_messageText, *_messageText, given->MessageKey);
}

void MentorRewardPopup::OnHide() {
  AbstractPopupBase::OnHide();
  if (!_args) return;
  // Copied out and forgotten before the call: the callback may show this popup again, and a reset
  // after it would wipe the new arguments.
  const std::function<void()> closed = _args->OnPopupClosed;
  _args.reset();
  if (closed) closed();
}

UnitUnlockedPopup::UnitUnlockedPopup(core::PopupManager& popups,
                                     const level::UnitSpriteResolver* sprites)
    : AbstractPopupBase("UnitUnlockedPopup", popups), _sprites(sprites) {
  SetDarkBackground(core::widgets::AddDimmer(*this));
  const glm::vec2 size{860, 1100};
  auto& panel = core::widgets::AddPanel(*this, "Panel", size);
  SetPanel(panel);
  core::widgets::AddRibbon(panel, "Header", Localized("unitunlocked_title"), 630)
      .SetPosition(glm::vec2(0, -size.y / 2));
  _closeButton = &core::widgets::AddCloseButton(panel);
  _closeButton->SetPosition(glm::vec2(size.x / 2 - 40, -size.y / 2 + 40));
  core::widgets::AddImage(panel, "Glow", "tutorial/glow", {480, 480})
      .SetPosition(glm::vec2(0, -200));
  _iconImage = &core::widgets::AddImage(panel, "Icon", "", {340, 340});
  _iconImage->SetPosition(glm::vec2(0, -200));
  _nameText =
      &core::widgets::AddLabel(panel, "Name", "", {700, 80}, 64, core::widgets::LabelStyle::Title);
  _nameText->SetPosition(glm::vec2(0, 40));
  _typeImage = &core::widgets::AddImage(panel, "TypeIcon", kSwordSprite, {80, 80});
  _typeImage->SetPosition(glm::vec2(-150, 130));
  _typeText = &core::widgets::AddLabel(panel, "Type", "", {300, 70}, 44);
  _typeText->SetPosition(glm::vec2(40, 130));
  _descriptionText = &core::widgets::AddLabel(panel, "Description", "", {740, 170}, 40);
  _descriptionText->SetWrap(true);
  _descriptionText->SetPosition(glm::vec2(0, 270));
  _confirmButton = &core::widgets::AddButton(panel, "Confirm", core::widgets::ButtonColor::Green,
                                             Localized("unitunlocked_ok"), {380, 140});
  _confirmButton->SetPosition(glm::vec2(0, size.y / 2 - 110));
}

void UnitUnlockedPopup::OnShow(const std::any& args) {
  auto bind = [this](engine::Button* button) {
    // The id is kept with its button, since OnHide needs both to remove the connection.
    _bindings.emplace_back(button, button->OnClick.Add(*this, [this] { Hide(); }));
  };
  bind(_confirmButton);
  bind(_closeButton);
  // A backdrop that is not a button leaves the two buttons as the ways to close.
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) bind(dimmer);
  // The reference form throws std::bad_any_cast when the arguments are of another type, so a
  // colour is required here.
  FillUnitColor(std::any_cast<const UnitUnlockedArgs&>(args).ColorType);
}

void UnitUnlockedPopup::FillUnitColor(level::ColorType colorType) {
  const int color = static_cast<int>(colorType);
  // Checked before any widget changes, so a rejected colour leaves the previous contents whole.
  if (color < static_cast<int>(level::ColorType::Color1) ||
      color > static_cast<int>(level::ColorType::Color6)) {
    throw std::out_of_range("no portrait for unit colour " + std::to_string(color));
  }
  // Without a resolver just the portrait is skipped; the texts and the class icon are still set.
  if (_sprites) _iconImage->SetSprite(_sprites->GetSpriteForTierAndColor(1, colorType));
  _nameText->SetText(core::LocalizationUtils::GetCharacterName(color));
  _descriptionText->SetText(core::LocalizationUtils::GetCharacterDescription(color));
  _typeText->SetText(core::LocalizationUtils::GetCharacterType(color));
  _typeImage->SetSprite(battle::ElementUtil::IsRanger(colorType) ? kArrowsSprite : kSwordSprite);
}

void UnitUnlockedPopup::OnHide() {
  // Left connected, the buttons would gain one more Hide per show, since OnShow adds them anew.
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
}

}  // namespace tutorial
