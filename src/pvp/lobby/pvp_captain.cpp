/*
 * Draws unit colours as captain badges and runs the popup that equips one of them. A badge
 * recomputes itself when it is enabled and when the inventory reports a change: UpdateState
 * settles the displayed colour, then the lock state and texts, then the captain mark. The popup
 * keeps the pending choice to itself, moves the mark among its badges on each tap, and hands the
 * choice to the inventory when Equip is pressed. Closing without Equip drops it, since the next
 * showing starts again from the equipped captain.
 */
#include "pvp/lobby/pvp_captain.h"

#include <algorithm>
#include <cmath>

#include "battle/rules/unit_utils.h"
#include "core/audio/audio_manager.h"
#include "core/localization_utils.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/constants/audio_constants.h"
#include "level/economy/sku_data.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "player_data/save/user_model.h"
#include "wallet/inventory_records.h"
#include "wallet/inventory_service_controller.h"

namespace pvp {
namespace widgets = core::widgets;
namespace {

using level::ColorType;

std::string PvpCaptainLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

}  // namespace

// The services are held by reference and must outlive the badge. Children are added back to front:
// the glow lies behind the two cards, the cat and the captain flag above them.
PVPCaptainBadge::PVPCaptainBadge(std::string name, const PVPCaptainServices& services,
                                 ColorType assignedColor, glm::vec2 size)
    : Node(std::move(name)),
      _s(services),
      _assignedColor(assignedColor),
      _deselectedColor(engine::Color::FromHex(0xd9c7a8)),
      _selectedColor(engine::Color::FromHex(0xffd45a)),
      _lockedColor(engine::Color::FromHex(0x8e9fb8)) {
  SetSize(size);
  _selectButton = &AddChild<engine::Button>("Select");
  _selectButton->SetSize(size);
  _shiny = &widgets::AddImage(*this, "Shine", "effects/glow", size * 1.25f);
  _unlocked = &widgets::AddImage(*this, "Unlocked", "ui/card", size, true);
  _locked = &widgets::AddImage(*this, "Locked", "ui/card", size, true);
  _catIcon = &widgets::AddImage(*this, "Cat", "", size * 0.62f);
  _catIcon->SetPosition(glm::vec2(0, -size.y * 0.1f));
  auto& lock = widgets::AddImage(*_locked, "Padlock", "ui/icons/lock", size * 0.3f);
  lock.SetPosition(glm::vec2(0, -size.y * 0.12f));
  // A twinkle on the card's upper right corner, over the card: behind it only its outline's
  // tips would show.
  const float twinkle = std::min(size.x, size.y) * 0.3f;
  auto& sparks = widgets::AddImage(*this, "ShineSparks", "effects/spark", {twinkle, twinkle});
  // On a 270 by 330 badge the twinkle is 81 wide and centred at (106.65, -136.65), so it reaches
  // about 12 units past the card's edges.
  sparks.SetPosition(glm::vec2(size.x / 2 - twinkle * 0.35f, -size.y / 2 + twinkle * 0.35f));
  sparks.SetColor(engine::Color::FromHex(0xfff2a8));
  _shinyParticles = &sparks;
  _captainFlag = &widgets::AddImage(*this, "CaptainFlag", "ui/icons/check", size * 0.26f);
  _captainFlag->SetPosition(glm::vec2(-size.x * 0.36f, -size.y * 0.36f));
  // No badge is the captain until it is marked.
  _captainFlag->SetActive(false);
  const glm::vec2 line{size.x * 0.9f, 44};
  _textHLevel = &widgets::AddLabel(*this, "Level", "", line, 32);
  _textHLevel->SetPosition(glm::vec2(0, size.y * 0.25f));
  _textHAttack = &widgets::AddLabel(*this, "Attack", "", line, 32);
  _textHAttack->SetPosition(glm::vec2(0, size.y * 0.38f));
  // The second pair stands in the narrow layout; both always read the same.
  _textVLevel = &widgets::AddLabel(*this, "LevelNarrow", "", line, 32);
  _textVAttack = &widgets::AddLabel(*this, "AttackNarrow", "", line, 32);
  _textVLevel->SetActive(false);
  _textVAttack->SetActive(false);
}

void PVPCaptainBadge::OnEnable() {
  // Refreshing at once picks up inventory changes made while the badge was disabled and not
  // listening.
  UpdateState();
  if (!_listening) {
    _s.Inventory.OnUpdated.Add(*this, &PVPCaptainBadge::UpdateState);
    _listening = true;
  }
}

void PVPCaptainBadge::OnDisable() {
  if (_listening) _s.Inventory.OnUpdated.Remove(*this, &PVPCaptainBadge::UpdateState);
  _listening = false;
}

// The flag node's own active state is the stored captain mark; no other member holds it.
bool PVPCaptainBadge::IsCaptain() const { return _captainFlag->IsActiveSelf(); }

// The order matters. SetIcon settles _displayedColor, which the lock check and the texts read.
// SetCaptain comes last because SetViews paints the unlocked card in the selected colour, which a
// badge that is not the captain must replace.
void PVPCaptainBadge::UpdateState() {
  SetIcon();
  SetBadge(IsCaptain());
  SetCaptain(IsCaptain());
}

void PVPCaptainBadge::SetIcon() {
  const ColorType color =
      IsDynamic() ? wallet::InventoryServiceController::GetEquippedCaptainType() : _assignedColor;
  // The displayed colour starts as None, so a badge with its own colour loads its sprite on the
  // first call and skips it later. Without a sprite table the colour is still recorded below for
  // the lock check.
  if (color != _displayedColor && _s.Units)
    _catIcon->SetSprite(_s.Units->GetColorIconSprite(color));
  _displayedColor = color;
}

bool PVPCaptainBadge::IsEquipable() const {
  if (!battle::ElementUtil::IsUnlocked(_displayedColor, _s.User.GetLastLevelPassedId())) {
    return false;
  }
  for (ColorType owned : _s.Inventory.GetSlotItemsOfType<ColorType>(
           wallet::InventoryServiceConst::SlotType::Captain)) {
    if (owned == _displayedColor) return true;
  }
  return false;
}

void PVPCaptainBadge::SetBadge(bool isCaptain) {
  // The captain counts as unlocked even where IsEquipable would say no, so a marked badge keeps
  // its cat, level and attack.
  const bool unlocked = isCaptain || IsEquipable();
  SetViews(unlocked);
  SetTexts(unlocked);
}

void PVPCaptainBadge::SetViews(bool isUnlocked) {
  _catIcon->SetActive(isUnlocked);
  _unlocked->SetActive(isUnlocked);
  _locked->SetActive(!isUnlocked);
  // A dynamic badge mirrors the equipped captain and is not a choice, so its button stays off even
  // when unlocked.
  _selectButton->SetInteractable(!IsDynamic() && isUnlocked);
  _locked->SetColor(_lockedColor);
  _unlocked->SetColor(_selectedColor);
}

// Unlocked gives level and attack. Locked by progress leaves the level empty and uses the attack
// line to name the level that opens the colour. Reached but not owned leaves both lines empty.
void PVPCaptainBadge::SetTexts(bool isUnlocked) {
  std::string level;
  std::string attack;
  if (isUnlocked) {
    const int tier = _s.User.GetUserUnitsData().GetUnitTier(_displayedColor);
    level = core::LocalizationUtils::FormatLevel(tier);
    attack = core::LocalizationUtils::FormatAttack(static_cast<float>(GetAttack(_displayedColor)));
  } else if (!battle::ElementUtil::IsUnlocked(_displayedColor, _s.User.GetLastLevelPassedId())) {
    attack = engine::Localization::Current().Format(
        "pvp_captain_unlock", {battle::ElementUtil::GetUnlockedLevelName(_displayedColor)});
  }
  for (engine::Text* text : {_textHAttack, _textVAttack}) text->SetText(attack);
  for (engine::Text* text : {_textHLevel, _textVLevel}) text->SetText(level);
}

// The first captain item whose SKU maps to the colour wins, and items that map to no colour are
// passed over. The fraction is cut off, so 12.9 gives 12; 0 means no such item.
int PVPCaptainBadge::GetAttack(ColorType color) const {
  for (const wallet::InventoryItem& item :
       _s.Inventory.GetSlotItems(wallet::InventoryServiceConst::SlotType::Captain)) {
    auto mapped = level::SkuDataUtil::GetTypeFromSkuIdText<ColorType>(item.RawItem.SkuId);
    if (mapped && *mapped == color) return static_cast<int>(std::trunc(item.MetaData.Attack));
  }
  return 0;
}

// The setting outlasts later updates, because SetCaptain applies it on each repaint, after the
// captain tint. The repaint here also marks the badge as the captain.
void PVPCaptainBadge::SetCatIconFTUEOverride(bool on) {
  _catIconFTUEOverride = on;
  SetCaptain(true);
}

// Changes the mark and the tints, not the lock state: which card is active and whether the button
// works stay as SetViews left them.
void PVPCaptainBadge::SetCaptain(bool isCaptain) {
  const bool shine = !IsDynamic() && isCaptain;
  _shiny->SetActive(shine);
  _shinyParticles->SetActive(shine);
  _captainFlag->SetActive(isCaptain);
  engine::Color cat = engine::Color::White();
  if (!isCaptain) {
    cat = engine::Color{kDarkenFactor, kDarkenFactor, kDarkenFactor, 1};
  }
  if (_catIconFTUEOverride) cat = engine::Color{0, 0, 0, 1};
  _catIcon->SetColor(cat);
  _unlocked->SetColor(isCaptain ? _selectedColor : _deselectedColor);
}

// --- the popup ---------------------------------------------------------------------------------

namespace {
constexpr glm::vec2 kPvpCaptainPanelSize{960, 1300};
constexpr glm::vec2 kBadgeSize{270, 330};
}  // namespace

PVPCaptainPopup::PVPCaptainPopup(core::PopupManager& popups, const PVPCaptainServices& services)
    : AbstractPopupBase("PVPCaptainPopup", popups), _s(services) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kPvpCaptainPanelSize);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", PvpCaptainLocalized("pvp_captain_title"), 720)
      .SetPosition(glm::vec2(0, -kPvpCaptainPanelSize.y / 2 + 20));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(
      glm::vec2(kPvpCaptainPanelSize.x / 2 - 50, -kPvpCaptainPanelSize.y / 2 + 50));
  widgets::AddLabel(panel, "Hint", PvpCaptainLocalized("pvp_captain_hint"), {820, 100}, 40)
      .SetPosition(glm::vec2(0, -480));
  // Two rows of three, in the table's order.
  const std::pair<PVPCaptainBadge**, ColorType> badges[] = {
      {&_blue, ColorType::Color1},   {&_pink, ColorType::Color6},  {&_red, ColorType::Color2},
      {&_purple, ColorType::Color4}, {&_green, ColorType::Color3}, {&_yellow, ColorType::Color5}};
  int i = 0;
  for (const auto& [field, color] : badges) {
    auto& badge = panel.AddChild<PVPCaptainBadge>(
        "Captain" + std::to_string(static_cast<int>(color)), _s, color, kBadgeSize);
    // Columns stand at x -295, 0 and 295, rows at y -230 and 130. Green has i = 4: 4 % 3 - 1 = 0
    // and 4 / 3 = 1, giving (0, 130). The gaps between badges are 25 across and 30 down.
    badge.SetPosition(glm::vec2((i % 3 - 1) * 295.0f, -230.0f + (i / 3) * 360.0f));
    *field = &badge;
    ++i;
  }
  _equipButton = &widgets::AddButton(panel, "Equip", widgets::ButtonColor::Green,
                                     PvpCaptainLocalized("pvp_captain_equip"), {420, 140});
  _equipButton->SetPosition(glm::vec2(0, 500));
}

// Color1 and every value without a case, None included, give the blue badge.
PVPCaptainBadge& PVPCaptainPopup::Badge(ColorType color) const {
  switch (color) {
    case ColorType::Color6:
      return *_pink;
    case ColorType::Color2:
      return *_red;
    case ColorType::Color4:
      return *_purple;
    case ColorType::Color3:
      return *_green;
    case ColorType::Color5:
      return *_yellow;
    default:
      return *_blue;
  }
}

std::function<void()> PVPCaptainPopup::CreateSelectCaptain(ColorType color) {
  return [this, color] { SelectCaptain(color); };
}

// Handlers are added at each showing and cleared in OnHide; left in place, they would run twice
// per click after a second showing.
void PVPCaptainPopup::OnShow() {
  _closeButton->OnClick.Add(*this, &PVPCaptainPopup::Hide);
  _equipButton->OnClick.Add(*this, &PVPCaptainPopup::OnClickedEquipButton);
  for (ColorType color : level::kUnitColors) {
    Badge(color).SelectButton().OnClick.Add(*this, CreateSelectCaptain(color));
  }
  SelectCaptain(wallet::InventoryServiceController::GetEquippedCaptainType());
}

// Visits the badge of every unit colour, so the former choice loses its mark in the same pass.
// OnShow comes through here too, so the tap sound also plays on opening.
void PVPCaptainPopup::SelectCaptain(ColorType color) {
  _selectedCaptain = color;
  for (ColorType each : level::kUnitColors) Badge(each).SetCaptain(each == color);
  core::AudioManager::PlayAudio(level::AudioConstants::TapButton);
}

void PVPCaptainPopup::OnClickedEquipButton() {
  _s.Inventory.EquipCaptain(_selectedCaptain);
  Hide();
}

void PVPCaptainPopup::OnHide() {
  _closeButton->OnClick.Clear();
  _equipButton->OnClick.Clear();
  for (ColorType color : level::kUnitColors) Badge(color).SelectButton().OnClick.Clear();
}

}  // namespace pvp
