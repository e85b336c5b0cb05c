#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/popups/popup.h"
#include "engine/color.h"
#include "engine/node.h"
#include "level/elements/color_type.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
namespace level {
class UnitSpriteResolver;
}
namespace player_data {
class UserModel;
}
namespace wallet {
class InventoryServiceController;
}

namespace pvp {

/// What a captain badge reads; the sprite table may be absent (no cat picture).
struct PVPCaptainServices {
  player_data::UserModel& User;
  const level::UnitSpriteResolver* Units = nullptr;
  wallet::InventoryServiceController& Inventory;
};

/// One unit colour as a PVP captain: its cat, whether it is the captain, whether it can be
/// chosen (unlocked by the player's progress and owned as a captain item), and its level and
/// attack or why it is locked. A badge without a colour of its own draws the equipped captain.
class PVPCaptainBadge : public engine::Node {
 public:
  static constexpr float kDarkenFactor = 0.7f;

  PVPCaptainBadge(std::string name, const PVPCaptainServices& services,
                  level::ColorType assignedColor, glm::vec2 size);

  void UpdateState();
  void SetIcon();
  void SetBadge(bool isCaptain);
  void SetViews(bool isUnlocked);
  void SetTexts(bool isUnlocked);
  void SetCaptain(bool isCaptain);
  int GetAttack(level::ColorType color) const;

  engine::Button& SelectButton() const { return *_selectButton; }
  bool IsDynamic() const { return _assignedColor == level::ColorType::None; }
  bool IsCaptain() const;
  bool IsEquipable() const;
  /// Draws the cat as a black silhouette (the first-time lessons).
  void SetCatIconFTUEOverride(bool on);
  engine::Image& CatIcon() const { return *_catIcon; }
  engine::Image& Locked() const { return *_locked; }
  engine::Text& AttackText() const { return *_textHAttack; }
  engine::Text& LevelText() const { return *_textHLevel; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  const PVPCaptainServices& _s;
  level::ColorType _displayedColor = level::ColorType::None;
  level::ColorType _assignedColor;
  engine::Image* _catIcon = nullptr;
  engine::Image* _locked = nullptr;
  engine::Image* _unlocked = nullptr;
  engine::Node* _captainFlag = nullptr;
  engine::Node* _shiny = nullptr;
  engine::Node* _shinyParticles = nullptr;
  engine::Text* _textHLevel = nullptr;
  engine::Text* _textHAttack = nullptr;
  engine::Text* _textVLevel = nullptr;
  engine::Text* _textVAttack = nullptr;
  engine::Button* _selectButton = nullptr;
  engine::Color _deselectedColor;
  engine::Color _selectedColor;
  engine::Color _lockedColor;
  bool _catIconFTUEOverride = false;
  bool _listening = false;
};

/// The captain choice: one badge per unit colour; Equip makes the marked one the captain.
class PVPCaptainPopup : public core::AbstractPopupBase {
 public:
  PVPCaptainPopup(core::PopupManager& popups, const PVPCaptainServices& services);

  core::PopupType Type() const override { return core::PopupType::PVP_Captain; }

  void SelectCaptain(level::ColorType color);
  std::function<void()> CreateSelectCaptain(level::ColorType color);
  void OnClickedEquipButton();
  /// The blue captain's badge, which the first-time lessons point at.
  PVPCaptainBadge& FTUECaptain() const { return *_blue; }
  PVPCaptainBadge& Badge(level::ColorType color) const;
  engine::Button& EquipButton() const { return *_equipButton; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  const PVPCaptainServices& _s;
  engine::Button* _closeButton = nullptr;
  engine::Button* _equipButton = nullptr;
  PVPCaptainBadge* _blue = nullptr;
  PVPCaptainBadge* _pink = nullptr;
  PVPCaptainBadge* _red = nullptr;
  PVPCaptainBadge* _purple = nullptr;
  PVPCaptainBadge* _green = nullptr;
  PVPCaptainBadge* _yellow = nullptr;
  level::ColorType _selectedCaptain = level::ColorType::Color1;
};

}  // namespace pvp
