/*
 * Builds a card for one unit colour out of child nodes, which the setters later refill and switch
 * without creating new ones. The constructor lays out the plate, the tier label, the experience
 * bar, the upgrade sign, the figure and the badge. SetProgress and SetFullyUpgraded both finish in
 * UpdateState, which shows either the bar or the sign, as the two occupy the same spot. Taps leave
 * through Clicked with the view's colour.
 */
#include "camp/upgradeable_unit_view.h"

#include <algorithm>

#include "camp/camp_unit_figure.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/rig/rig.h"
#include "engine/ui/button.h"

namespace camp {
namespace widgets = core::widgets;
namespace {

/// The plate under the figure, from its top to the view's foot.
constexpr float kPlateTop = 60;
// Positions count from the view's centre with y growing downwards, so the foot lies at 440 / 2 =
// 220 and the plate is 220 - 60 = 160 high.
constexpr float kPlateHeight = UpgradeableUnitView::kHeight / 2 - kPlateTop;
/// The figure's cell centre, and its size against the battle's.
constexpr glm::vec2 kFigurePosition{0, -40};
constexpr float kFigureScale = 1.3f;
/// The bar and the upgrade sign share the plate's lower half.
constexpr float kStateY = kPlateTop + kPlateHeight * 0.68f;
constexpr glm::vec2 kStateSize{250, 56};

}  // namespace

UpgradeableUnitView::UpgradeableUnitView(std::string name, level::ColorType color,
                                         std::shared_ptr<const engine::RigData> figure)
    : Node(std::move(name)), _color(color) {
  SetSize({kWidth, kHeight});
  _button = &AddChild<engine::Button>("Plate");
  _button->SetSize({kWidth, kPlateHeight});
  _button->SetPosition(glm::vec2(0, kPlateTop + kPlateHeight / 2));
  auto& plate = widgets::AddCard(*_button, "Back", {kWidth, kPlateHeight});
  _button->Looks.Normal = plate;
  // Fires whether or not the bar is full, so the signal itself does not tell a listener that an
  // upgrade is due.
  _button->OnClick.Add(*this, [this] { Clicked.Invoke(_color); });

  _tierText =
      &widgets::AddLabel(*_button, "Tier", "", {kWidth - 40, 56}, 44, widgets::LabelStyle::Title);
  _tierText->SetPosition(glm::vec2(0, -kPlateHeight / 2 + 40));

  _progress = &_button->AddChild<engine::Node>("Progress");
  // Children of the plate are placed from its centre, which lies at 60 + 80 = 140 in the view, so
  // kStateY, 60 + 160 * 0.68 = 168.8, becomes 28.8 here.
  _progress->SetPosition(glm::vec2(0, kStateY - kPlateTop - kPlateHeight / 2));
  _bar = &_progress->AddChild<widgets::ProgressBar>("Bar", kStateSize);

  _upgrade = &_button->AddChild<engine::Node>("Upgrade");
  _upgrade->SetPosition(_progress->Position());
  widgets::AddImage(*_upgrade, "Back", "ui/button_green", kStateSize, true);
  widgets::AddImage(*_upgrade, "Arrow", "ui/icons/upgrade", {52, 52})
      .SetPosition(glm::vec2(-kStateSize.x / 2 + 36, -2));
  widgets::AddLabel(*_upgrade, "Label", engine::Localization::Current().Get("camp_unit_ready"),
                    {kStateSize.x - 80, kStateSize.y - 8}, 36, widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(24, -3));

  _figure = &AddChild<CampUnitSkeletalControll>("Figure", std::move(figure));
  _figure->SetPosition(kFigurePosition);
  _figure->SetScale(kFigureScale);

  // Boosted experience: a badge on the plate's corner, clear of the figure.
  _promotion = &AddChild<engine::Node>("Promotion");
  _promotion->SetPosition(glm::vec2(kWidth / 2 - 50, kPlateTop - 4));
  widgets::AddImage(*_promotion, "Back", "ui/button_blue", {124, 60}, true);
  widgets::AddLabel(*_promotion, "Label", engine::Localization::Current().Get("camp_unit_promo"),
                    {110, 48}, 32, widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, -3));

  SetPromoActive(false);
  UpdateState(false);
}

// Linked nodes are held as bare pointers, and the view has no way to unlink one, so each must stay
// alive for as long as this can be called.
void UpgradeableUnitView::SetActive(bool active) {
  Node::SetActive(active);
  if (engine::Rig* graphic = _figure->Graphic()) graphic->SetActive(active);
  for (engine::Node* node : _linked) node->SetActive(active);
}

void UpgradeableUnitView::SetPromoActive(bool active) {
  _promo = active;
  _promotion->SetActive(active);
}

void UpgradeableUnitView::SetProgress(float progress) {
  _fill = std::clamp(progress, 0.0f, 1.0f);
  _bar->SetProgress(_fill);
  UpdateState(_fill >= 1);
}

void UpgradeableUnitView::UpdateState(bool canBeUpgraded) {
  _upgrade->SetActive(canBeUpgraded);
  _progress->SetActive(!canBeUpgraded);
  _promotion->SetActive(_promo && !canBeUpgraded);
}

// Leaves the fill alone: after a tier change the bar keeps its old value until SetProgress is
// called.
void UpgradeableUnitView::SetTier(int tier) {
  _tierText->SetText(engine::Localization::Current().Format("camp_unit_level", {tier}));
  _figure->SetUnitTier(tier);
}

// Fills the bar directly instead of calling SetProgress(1), which would bring up the upgrade sign.
void UpgradeableUnitView::SetFullyUpgraded(int tier) {
  _tierText->SetText(engine::Localization::Current().Get("camp_unit_level_max"));
  _fill = 1;
  _bar->SetProgress(_fill);
  _figure->SetUnitTier(tier);
  UpdateState(false);
}

}  // namespace camp
