#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/popups/popup.h"
#include "engine/draw/image.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/elements/color_type.h"

namespace level {
class UnitSpriteResolver;
}

namespace tutorial {

/// What the mentor's reward popup shows; every part may be absent and is then hidden.
struct MentorRewardPopupArgs {
  std::optional<std::string> RewardSprite;
  std::optional<std::string> MentorTextKey;
  std::optional<std::string> TitleKey;
  std::optional<std::string> MessageKey;
  /// Called when the popup closes.
  std::function<void()> OnPopupClosed;
};

/// A reward picture with a mentor line, a title and a message; calls back when it closes.
class MentorRewardPopup : public core::AbstractPopupBase {
 public:
  explicit MentorRewardPopup(core::PopupManager& popups);
  core::PopupType Type() const override { return core::PopupType::MentorReward; }

  engine::Image& RewardImage() const { return *_rewardImage; }
  engine::Node& MentorBubble() const { return *_mentorBubble; }
  engine::Text& TitleText() const { return *_titleText; }
  engine::Text& MessageText() const { return *_messageText; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  engine::Image* _rewardImage = nullptr;
  engine::Text* _mentorText = nullptr;
  engine::Node* _mentorBubble = nullptr;
  engine::Text* _titleText = nullptr;
  engine::Text* _messageText = nullptr;
  engine::Button* _okButton = nullptr;
  std::optional<MentorRewardPopupArgs> _args;
};

/// The colour that the unit-unlocked popup announces.
struct UnitUnlockedArgs {
  level::ColorType ColorType = level::ColorType::None;
};

/// Announces a newly unlocked unit colour: its portrait, name, class and description.
class UnitUnlockedPopup : public core::AbstractPopupBase {
 public:
  static constexpr const char* kArrowsSprite = "ui/icons/class_ranged";
  static constexpr const char* kSwordSprite = "ui/icons/class_melee";

  /// `sprites` gives the portraits (the first tier of each colour); without it none shows.
  UnitUnlockedPopup(core::PopupManager& popups, const level::UnitSpriteResolver* sprites);
  core::PopupType Type() const override { return core::PopupType::UnitUnlocked; }

  /// Fills the popup for a colour; a colour without a portrait is an out-of-range error.
  void FillUnitColor(level::ColorType colorType);

  engine::Text& TypeText() const { return *_typeText; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  const level::UnitSpriteResolver* _sprites;
  engine::Button* _confirmButton = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Image* _iconImage = nullptr;
  engine::Image* _typeImage = nullptr;
  engine::Text* _typeText = nullptr;
  engine::Text* _nameText = nullptr;
  engine::Text* _descriptionText = nullptr;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

}  // namespace tutorial
