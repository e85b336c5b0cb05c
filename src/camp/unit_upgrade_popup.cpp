/*
 * Builds a popup's whole widget tree in the constructor, then rewrites it from one upgrade record
 * on each show. Fill is where the record reaches the widgets, and it keeps the copy that the buy
 * signal later hands to listeners. The layout given at construction decides which lower block
 * appears, the next tier's preview or the price line, and Fill writes the texts of that block
 * alone. The figure is rebuilt for each record, while the other widgets are reused. Buying and
 * cancelling both signal first and then hide; no payment is taken here.
 */
#include "camp/unit_upgrade_popup.h"

#include <algorithm>
#include <stdexcept>

#include "battle/rules/unit_utils.h"
#include "camp/camp_unit_figure.h"
#include "core/string_extensions.h"
#include "core/widgets/widgets.h"
#include "engine/composite_format.h"
#include "engine/localization.h"
#include "engine/rig/rig.h"
#include "engine/ui/button.h"
#include "store/shop/balance_views.h"

namespace camp {
namespace widgets = core::widgets;
namespace {

/// The panel stands a little below the screen's middle, so that its name ribbon (whose drawn band
/// begins 14 px under its top) clears the top bar's band and the panel still ends above the tabs.
constexpr glm::vec2 kPanelSize{900, 1480};
constexpr float kPanelY = 21;
constexpr glm::vec2 kStageSize{800, 530};
// Section centres in panel space, y growing downwards from the panel's middle. The stage covers
// -315 ± 265, so -580 to -50, and the stats row -25 to 85; changing one height means checking its
// neighbours.
constexpr float kStageY = -315;
constexpr float kStatsY = 30;
constexpr float kLowerY = 400;
constexpr float kButtonY = 600;
constexpr glm::vec2 kButtonSize{440, 150};
// The name's ribbon ends short of the close button in the panel's corner, so both read whole.
constexpr float kNameRibbonWidth = 660;

// Looked up at the moment of the call, so captions set while building keep the language that was
// current then.
std::string PopupText(std::string_view key) { return engine::Localization::Current().Get(key); }

// The cast drops the fraction before the separators go in: 1234.9 is shown as 1234, not rounded
// up.
std::string WholeNumber(float value) {
  return core::StringExtensions::AddSeparatorToBigNumber(static_cast<int64_t>(value));
}

/// A colour's place in the per-colour layout tables; no unit colour is an error.
std::size_t FigureIndex(level::ColorType color) {
  // Colour numbers run from 1 to 6 and the tables from 0 to 5, so colour 1 reads entry 0; zero and
  // 7 both throw.
  const int number = static_cast<int>(color);
  if (number < 1 || number > static_cast<int>(UnitUpgradeLayout::kColors)) {
    throw std::out_of_range("no unit figure for colour " + std::to_string(number));
  }
  return static_cast<std::size_t>(number - 1);
}

}  // namespace

UnitUpgradePopup::UnitUpgradePopup(core::PopupManager& popups, CampServices services,
                                   UnitUpgradeLayout layout)
    : AbstractPopupBase("UnitUpgradePopup", popups), _s(std::move(services)), _layout(layout) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kPanelSize);
  panel.SetPosition(glm::vec2(0, kPanelY));
  SetPanel(panel);
  auto& ribbon = widgets::AddRibbon(panel, "Name", "", kNameRibbonWidth);
  ribbon.SetPosition(glm::vec2(0, -kPanelSize.y / 2));
  // The ribbon must hold a text node named "Label", since the result of the cast is used straight
  // away.
  _nameText = dynamic_cast<engine::Text*>(ribbon.FindChild("Label"));
  _nameText->SetAutoSize(40, 72);
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(glm::vec2(kPanelSize.x / 2 - 40, -kPanelSize.y / 2 + 40));
  _captionText =
      &widgets::AddLabel(panel, "Caption", "", {760, 70}, 54, widgets::LabelStyle::Title);
  _captionText->SetPosition(glm::vec2(0, -kPanelSize.y / 2 + 112));
  BuildStage(panel);
  BuildStats(panel);
  _historyText = &widgets::AddLabel(panel, "History", "", {780, 100}, 38);
  _historyText->SetWrap(true);
  _historyText->SetAutoSize(28, 38);
  _historyText->SetPosition(glm::vec2(0, 155));
  _typeDescriptionText = &widgets::AddLabel(panel, "TypeDescription", "", {780, 90}, 34);
  _typeDescriptionText->SetWrap(true);
  _typeDescriptionText->SetAutoSize(26, 34);
  _typeDescriptionText->SetColor(widgets::palette::Ink.WithAlpha(0.75f));
  _typeDescriptionText->SetPosition(glm::vec2(0, 255));
  BuildProgressHolder(panel);
  BuildUpgradeButton(panel);
  // Without the preview the mark is centred at (400 + 600) / 2 = 500, midway between the price
  // line and the button.
  _maxLevelMark = &widgets::AddRibbon(panel, "MaxLevelMark", PopupText("camp_unit_level_max"), 520);
  // At the last tier the mark takes the place of the price and the button; under the next tier's
  // preview, which stays, that of the button alone.
  _maxLevelMark->SetPosition(
      glm::vec2(0, _layout.ShowsProgressHolder ? kButtonY : (kLowerY + kButtonY) / 2));
  _maxLevelMark->SetActive(false);
}

// Glow, figure holder and class label are children of the panel, not of the stage, so each
// position has to include the stage's own offset.
void UnitUpgradePopup::BuildStage(engine::Node& panel) {
  auto& stage = widgets::AddInset(panel, "Stage", kStageSize);
  stage.SetPosition(glm::vec2(0, kStageY));
  widgets::AddImage(panel, "Glow", "ui/icons/booster_glow", {540, 540})
      .SetPosition(glm::vec2(0, kStageY + 10));
  _characterHolder = &panel.AddChild<engine::Node>("Character");
  // The class in the stage's corner: its picture, then its name.
  const float top = kStageY - kStageSize.y / 2 + 60;
  // The melee picture only fills the slot until Fill picks one by the record's class.
  _typeImage = &widgets::AddImage(panel, "TypeImage", kTypeSprites[1], {84, 84});
  _typeImage->SetPosition(glm::vec2(-kStageSize.x / 2 + 70, top));
  _typeText = &widgets::AddLabel(panel, "Type", "", {260, 60}, 44, widgets::LabelStyle::Title);
  _typeText->SetAlignment(engine::TextAlign::Left);
  _typeText->SetPosition(glm::vec2(-kStageSize.x / 2 + 250, top));
}

void UnitUpgradePopup::BuildStats(engine::Node& panel) {
  _currentStats = &panel.AddChild<engine::Node>("CurrentStats");
  _currentStats->SetPosition(glm::vec2(0, kStatsY));
  auto& level = widgets::AddInset(*_currentStats, "Level", {380, 110});
  level.SetPosition(glm::vec2(-200, 0));
  widgets::AddLabel(level, "Label", PopupText("camp_unit_level_label"), {220, 70}, 44)
      .SetPosition(glm::vec2(-60, 0));
  auto& badge = widgets::AddImage(level, "Badge", "ui/icons/badge", {96, 96});
  badge.SetPosition(glm::vec2(120, 0));
  _currentLevelText =
      &widgets::AddLabel(badge, "Value", "", {80, 60}, 48, widgets::LabelStyle::Number);
  _currentLevelText->SetAutoSize(28, 48);
  auto& power = widgets::AddInset(*_currentStats, "Power", {380, 110});
  power.SetPosition(glm::vec2(200, 0));
  widgets::AddImage(power, "Icon", "ui/icons/buff", {80, 80}).SetPosition(glm::vec2(-120, 0));
  _currentPowerText =
      &widgets::AddLabel(power, "Value", "", {220, 70}, 56, widgets::LabelStyle::Number);
  _currentPowerText->SetAutoSize(30, 56);
  _currentPowerText->SetPosition(glm::vec2(40, 0));
}

// Built in both layouts and merely switched off at the end, so the accessors to its texts have a
// node behind them either way.
void UnitUpgradePopup::BuildProgressHolder(engine::Node& panel) {
  auto& holder = widgets::AddInset(panel, "ProgressHolder", {800, 210});
  _progressHolder = &holder;
  holder.SetPosition(glm::vec2(0, kLowerY));
  _attacksLeftText =
      &widgets::AddLabel(holder, "AttacksLeft", PopupText("camp_unit_attacks_left"), {740, 50}, 34);
  _attacksLeftText->SetAutoSize(24, 34);
  _attacksLeftText->SetPosition(glm::vec2(0, -65));
  _progressFill = &holder.AddChild<widgets::ProgressBar>("ProgressFill", glm::vec2(740, 44));
  _progressFill->SetPosition(glm::vec2(0, -8));
  _progressRewardText = &widgets::AddLabel(holder, "ProgressReward", "", {400, 60}, 40);
  _progressRewardText->SetAlignment(engine::TextAlign::Left);
  _progressRewardText->SetPosition(glm::vec2(-170, 60));
  auto& next = widgets::AddImage(holder, "NextLevel", "ui/icons/badge", {76, 76});
  next.SetPosition(glm::vec2(130, 58));
  _nextLevelText = &widgets::AddLabel(next, "Value", "", {64, 50}, 40, widgets::LabelStyle::Number);
  _nextLevelText->SetAutoSize(24, 40);
  widgets::AddImage(holder, "NextPowerIcon", "ui/icons/buff", {64, 64})
      .SetPosition(glm::vec2(212, 58));
  _nextPowerText =
      &widgets::AddLabel(holder, "NextPower", "", {130, 60}, 44, widgets::LabelStyle::Number);
  _nextPowerText->SetAutoSize(26, 44);
  _nextPowerText->SetAlignment(engine::TextAlign::Left);
  _nextPowerText->SetPosition(glm::vec2(332, 58));
  holder.SetActive(_layout.ShowsProgressHolder);
}

void UnitUpgradePopup::BuildUpgradeButton(engine::Node& panel) {
  _upgradeButton = &widgets::AddButton(panel, "Upgrade", widgets::ButtonColor::Green,
                                       PopupText("camp_upgrade"), kButtonSize);
  _upgradeButton->SetPosition(glm::vec2(0, kButtonY));
  // Over the button: the power the next tier adds, and its price in coins.
  _price = &panel.AddChild<engine::Node>("Price");
  _price->SetPosition(glm::vec2(0, kLowerY));
  widgets::AddImage(*_price, "Icon", "ui/icons/buff", {80, 80}).SetPosition(glm::vec2(-250, 0));
  _additivePowerText =
      &widgets::AddLabel(*_price, "AdditivePower", "", {200, 80}, 60, widgets::LabelStyle::Number);
  _additivePowerText->SetAlignment(engine::TextAlign::Left);
  _additivePowerText->SetColor(engine::Color::FromHex(0x8cff7a));
  _additivePowerText->SetPosition(glm::vec2(-110, 0));
  // Wallet is a reference inside the services, so this is the address of the outside controller,
  // not of anything in the popup's own copy.
  _costView = &store::AddCoinsCostLabel(*_price, "Cost", &_s.Wallet, 280);
  _costView->Parent()->SetPosition(glm::vec2(170, 0));
  // The price line and the preview share the same centre, so exactly one of them may be active.
  _price->SetActive(!_layout.ShowsProgressHolder);
}

void UnitUpgradePopup::OnStart() {
  if (_upgradeButton) _upgradeButton->OnClick.Add(*this, [this] { OnBuy(); });
  if (_closeButton) _closeButton->OnClick.Add(*this, [this] { OnCancel(); });
}

void UnitUpgradePopup::OnShow(const std::any& args) {
  // The argument must hold the record itself, not a pointer to it; an empty or differently typed
  // one throws std::bad_any_cast before any widget changes.
  Fill(std::any_cast<const CampCalculatedUpgradeData&>(args));
}

void UnitUpgradePopup::Fill(const CampCalculatedUpgradeData& d) {
  FigureIndex(d.ColorType);  // a record of no unit colour fails before anything changes
  // Copied because OnBuy sends the record later, when the caller's argument may be gone.
  _data = d;
  _nameText->SetText(d.Name);
  _captionText->SetText(d.Caption);
  _captionText->SetColor(battle::ElementUtil::GetUnitColor(d.ColorType));
  _typeText->SetText(d.AttackType);
  _historyText->SetText(d.History);
  _typeDescriptionText->SetText(d.TypeDescription);
  _currentLevelText->SetText(std::to_string(d.Tier));
  _currentPowerText->SetText(WholeNumber(d.CurrentDamage));
  _typeImage->SetSprite(kTypeSprites[d.IsRanger ? 0 : 1]);
  PlaceCharacter(d);
  _maxLevelMark->SetActive(d.IsMaximal);
  _currentStats->SetActive(true);
  // The button and the mark are opposites: at the last tier there is nothing to buy, so the mark
  // stands alone.
  _upgradeButton->SetActive(!d.IsMaximal);
  _price->SetActive(!_layout.ShowsProgressHolder && !d.IsMaximal);
  if (_layout.ShowsProgressHolder) {
    _progressRewardText->SetText(engine::FormatComposite(
        "{0} +{1}", {PopupText("charactercardAttackPower"), WholeNumber(d.DamageDiff)}));
    _nextLevelText->SetText(engine::FormatComposite("{0}", {d.Tier + 1}));
    // Adds before dropping the fraction, so the sum can differ by one from the figures shown: 10.6
    // and 5.6 read as 10 and +5, but the next power as 16.
    _nextPowerText->SetText(
        engine::FormatComposite("{0}", {WholeNumber(d.CurrentDamage + d.DamageDiff)}));
  } else {
    _additivePowerText->SetText(engine::FormatComposite("+{0}", {WholeNumber(d.DamageDiff)}));
    _costView->Init(d.UpgradeMoney);
  }
}

void UnitUpgradePopup::PlaceCharacter(const CampCalculatedUpgradeData& d) {
  const std::size_t color = FigureIndex(d.ColorType);
  // The old figure goes first, as the holder is shared by all colours and would otherwise collect
  // one rig per fill.
  if (_character) _character->Destroy();
  std::shared_ptr<const engine::RigData> skeleton = _layout.CharacterSkeletons[color];
  if (!skeleton) {
    // Asks for skins up to the larger of the two tiers, so the shown tier has one even above the
    // controller's maximum: with 30 and a record at tier 31, 31 skins are made.
    skeleton = UnitFigureData(d.ColorType, std::max(_s.Controller.MaxUnitTier(), d.Tier));
  }
  _character = &_characterHolder->AddChild<engine::Rig>("Skeleton", std::move(skeleton));
  // A skeleton supplied by the layout must name its skins the same way; tier 7 asks for "Tier7".
  _character->SetSkin(engine::FormatComposite(kCharacterSkinFormat, {d.Tier}));
  // Mirrored on the figure rather than the holder, whose scale is overwritten below; the two
  // multiply, so a flipped figure at 2.2 is drawn at -2.2 by 2.2.
  if (_layout.CharacterFlips[color]) _character->SetScale(glm::vec2(-1, 1));
  _character->Play(kCharacterIdle, true, 0);
  _characterHolder->SetPosition(_layout.CharacterPositions[color]);
  _characterHolder->SetScale(_layout.CharacterScales[color]);
}

void UnitUpgradePopup::OnBuy() {
  // Listeners run before the popup hides and get a reference to its own record, so one that needs
  // it after a later Fill must copy it.
  BuyClicked.Invoke(_data);
  Hide();
}

// Shared by the close button and the back key, so both send the cancel signal.
void UnitUpgradePopup::OnCancel() {
  CancelClicked.Invoke();
  Hide();
}

}  // namespace camp
