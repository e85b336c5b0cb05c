/*
 * Shows the running buffs as rows that count down, either in a popup or on another screen that
 * supplies its own holder. The list view takes the buffs from the effects manager, sorts them by
 * time left and builds a row for each under the holder. A row refreshes itself on its own
 * half-second loop and goes inactive once its buff is over. The list polls the holder's last child
 * and switches the content node to match, and the popup reads that node's state to show or hide
 * its empty text. List rows must exist before the popup fits its panel, because the fitting counts
 * them.
 */
#include "rewards/active_effects/active_effects_popup.h"

#include <algorithm>

#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/scheduler.h"
#include "rewards/active_effects/active_effects_manager.h"

namespace rewards {
namespace widgets = core::widgets;
namespace {

// Shared by the row countdown and the list's visibility check, so the content may stay up for
// about one more interval after its last row has hidden.
constexpr double kTickSeconds = 0.5;
/// The last minutes of a buff are shown in the ending style.
constexpr double kEndingMinutes = 2.0;
constexpr glm::vec2 kRowSize{800, 180};
constexpr float kRowGap = 20;
constexpr glm::vec2 kPanelSize{900, 1300};
constexpr engine::Color kEndingColor = engine::Color::FromHex(0xff6b5e);

}  // namespace

// With these sizes the step is 180 + 20 = 200 down, the icon stands at -400 + 90 = -310 and the
// timer at 400 - 110 = 290, the same values as the struct's defaults.
ActiveEffectRowLayout ActiveEffectRowLayout::Popup() {
  return {.Size = kRowSize,
          .Step = {0, kRowSize.y + kRowGap},
          .IconSize = 140,
          .IconAt = {-kRowSize.x / 2 + 90, 0},
          .TimerSize = {180, 70},
          .TimerAt = {kRowSize.x / 2 - 110, 0}};
}

// The step has no vertical part, so rows run sideways, 110 + 8 = 118 apart. Turning the texts off
// leaves a row's title and description pointers null.
ActiveEffectRowLayout ActiveEffectRowLayout::Compact() {
  constexpr glm::vec2 kSize{110, 100};
  return {.Size = kSize,
          .Step = {kSize.x + 8, 0},
          .IconSize = 52,
          .IconAt = {0, -12},
          .TimerSize = {kSize.x + 14, 30},
          .TimerAt = {0, 24},
          .TimerFont = 24,
          .Texts = false,
          .Back = false,
          .Centred = true};
}

ActiveEffectItemView::ActiveEffectItemView(std::string name, GameClock clock,
                                           const ActiveEffectRowLayout& layout)
    : Node(std::move(name)), _clock(std::move(clock)) {
  SetSize(layout.Size);
  if (layout.Back) widgets::AddInset(*this, "Back", layout.Size);
  _icon = &widgets::AddImage(*this, "Icon", "", {layout.IconSize, layout.IconSize});
  _icon->SetPosition(layout.IconAt);
  if (layout.Texts) {
    _title = &widgets::AddLabel(*this, "Title", "", {420, 60}, 46, widgets::LabelStyle::Title);
    _title->SetPosition(glm::vec2(-40, -45));
    _description = &widgets::AddLabel(*this, "Description", "", {420, 90}, 32);
    _description->SetPosition(glm::vec2(-40, 30));
  }
  _timerText = &widgets::AddLabel(*this, "Timer", "", layout.TimerSize, layout.TimerFont,
                                  widgets::LabelStyle::Number);
  _timerText->SetPosition(layout.TimerAt);
  // The two timer labels share one place, size and font; SetText keeps one of them active at a
  // time.
  _timerTextEnding = &widgets::AddLabel(*this, "TimerEnding", "", layout.TimerSize,
                                        layout.TimerFont, widgets::LabelStyle::Number);
  _timerTextEnding->SetColor(kEndingColor);
  _timerTextEnding->SetPosition(layout.TimerAt);
}

// May be called again to put another buff in the same row: the loop already running picks up the
// new effect at its next tick. The effect must not be null, as it is read at once.
void ActiveEffectItemView::InitItem(ActiveEffectPtr effect) {
  _activeEffect = std::move(effect);
  SetActive(true);
  const std::string sprite = _activeEffect->RewardConfigObject()->GetSprite();
  // The old picture is cleared first, so a reused row doesn't keep it when the new buff has no
  // sprite. The cast names the sprite-frame overload rather than the text one.
  _icon->SetSprite(static_cast<const engine::SpriteFrame*>(nullptr));
  if (!sprite.empty()) _icon->SetSprite(sprite);
  _icon->SetActive(!sprite.empty());
  // A row template without the labels skips their texts.
  if (_title) _title->SetText(_activeEffect->GetTitle());
  if (_description) _description->SetText(_activeEffect->GetDescription());
  // Fills the label without waiting for the first tick. It has to follow SetActive(true), because
  // it may hide the row again for a buff that has already ended.
  Timer();
  // A second loop would tick the same row twice, so the flag lets one start per row.
  if (!_timerRunning) RunTimer();
}

engine::Task<> ActiveEffectItemView::RunTimer() {
  _timerRunning = true;
  while (true) {
    // Unscaled time keeps the countdown apart from the game's time scale.
    co_await engine::Delay(kTickSeconds, engine::TimeKind::Unscaled);
    Timer();
  }
}

// Hides but doesn't show: after a row has gone inactive here, InitItem is what brings it back. The
// comparison is strict, so at the exact expiry time the row still stands.
void ActiveEffectItemView::Timer() {
  if (!_activeEffect) return;
  SetText();
  if (_clock() > _activeEffect->Expiry()) SetActive(false);
}

// Needs an effect to be set; Timer checks that before calling it.
void ActiveEffectItemView::SetText() {
  const engine::TimeSpan left = _activeEffect->ExpiryTimeSpan(_clock());
  const std::string text = ActiveEffect::FormatExpiry(left);
  // Exactly 2 minutes already counts as ending, while 2 minutes 1 second (about 2.02) does not.
  const bool ending = left.TotalMinutes() <= kEndingMinutes;
  _timerText->SetActive(!ending);
  _timerTextEnding->SetActive(ending);
  (ending ? _timerTextEnding : _timerText)->SetText(text);
}

ActiveEffectListView::ActiveEffectListView(std::string name, ActiveEffectsManager& effects,
                                           GameClock clock)
    : Node(std::move(name)), _effects(effects), _clock(std::move(clock)) {}

// One look at the last child is enough because Init sorts the longest-lasting buff to the end:
// once that row has hidden, the others have run out too. Does nothing until both nodes are set,
// and a destroyed child counts as no row.
void ActiveEffectListView::HandleActiveEffectsVisibility() {
  if (!_content || !_holder) return;
  const auto children = _holder->Children();
  engine::Node* last = children.empty() ? nullptr : children.back();
  _content->SetActive(last && !last->IsDestroyed() && last->IsActiveSelf());
}

// Keeps pointers to both nodes for later checks, so they must stay alive while the list updates. A
// null content is accepted and turns the visibility check off.
void ActiveEffectListView::Init(engine::Node& holder, engine::Node* content,
                                const ActiveEffectRowLayout& layout) {
  _holder = &holder;
  _content = content;
  std::vector<ActiveEffectPtr> effects = _effects.GetActiveEffectsForUser();
  // One reading of the clock serves the whole sort, so the comparisons agree with each other.
  const engine::DateTime now = _clock();
  std::stable_sort(effects.begin(), effects.end(), [now](const auto& a, const auto& b) {
    return a->ExpiryTimeSpan(now) < b->ExpiryTimeSpan(now);
  });
  HandleActiveEffectsVisibility();
  for (engine::Node* child : _holder->Children()) child->Destroy();
  // The stored pointers refer to the children just destroyed, so they go in the same step.
  _rows.clear();
  // Centred rows stand around the holder's origin; the first one otherwise stands on it.
  const float first = layout.Centred ? -static_cast<float>(effects.size()) / 2 + 0.5f : 0;
  // Three centred compact rows start at -1.5 + 0.5 = -1 and stand at x = -118, 0 and 118; two
  // start at -0.5 and stand at -59 and 59.
  for (std::size_t i = 0; i < effects.size(); ++i) {
    auto& row =
        _holder->AddChild<ActiveEffectItemView>("Effect" + std::to_string(i), _clock, layout);
    row.SetPosition(layout.Step * (first + static_cast<float>(i)));
    row.InitItem(effects[i]);
    _rows.push_back(&row);
  }
  // Rows wider together than the room for them shrink until they fit.
  const float wide = static_cast<float>(effects.size()) * layout.Step.x;
  // Ten compact rows take 1180, so a FitWidth of 590 gives a scale of 0.5. Rows stacked downwards
  // have a Step.x of 0 and keep scale 1. Setting 1 explicitly also undoes the shrinking of an
  // earlier, longer list.
  _holder->SetScale(layout.FitWidth > 0 && wide > layout.FitWidth ? layout.FitWidth / wide : 1.0f);
  HandleActiveEffectsVisibility();
  _sinceCheck = 0;
}

void ActiveEffectListView::Update() {
  // Every half second, not every step: one child is looked at.
  _sinceCheck += engine::kStepSeconds;
  if (_sinceCheck < kTickSeconds) return;
  _sinceCheck = 0;
  HandleActiveEffectsVisibility();
}

ActiveEffectsPopup::ActiveEffectsPopup(core::PopupManager& popups, ActiveEffectsManager& effects,
                                       GameClock clock)
    : AbstractPopupBase("ActiveEffectsPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kPanelSize);
  _panel = &panel;
  SetPanel(panel);
  _ribbon = &widgets::AddRibbon(panel, "Title",
                                engine::Localization::Current().Get("activeEffects_title"), 670);
  _ribbon->SetPosition(glm::vec2(0, -kPanelSize.y / 2));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(glm::vec2(kPanelSize.x / 2 - 40, -kPanelSize.y / 2 + 40));
  _content = &panel.AddChild<engine::Node>("Content");
  _holder = &_content->AddChild<engine::Node>("Holder");
  _holder->SetPosition(glm::vec2(0, -kPanelSize.y / 2 + 210));
  _empty = &widgets::AddLabel(
      panel, "Empty", engine::Localization::Current().Get("activeEffects_none"), {700, 200}, 48);
  // The list hangs on the panel, outside the content it switches, so hiding the content doesn't
  // deactivate the list's own node.
  _list = &panel.AddChild<ActiveEffectListView>("List", effects, std::move(clock));
  // The "none" text sits under the content and is covered while a row shows.
  _content->SetAsLastSibling();
}

void ActiveEffectsPopup::OnShow() {
  // Drops leftover subscriptions, so showing twice without a hide between doesn't leave two
  // handlers on a button.
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  _bindings.emplace_back(_closeButton, _closeButton->OnClick.Add(*this, [this] { Hide(); }));
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    _bindings.emplace_back(dimmer, dimmer->OnClick.Add(*this, [this] { Hide(); }));
  }
  // Order matters: Init builds the rows and sets the content's state, which the empty text and
  // FitPanel then read.
  _list->Init(*_holder, _content);
  _empty->SetActive(!_content->IsActiveSelf());
  FitPanel();
}

// Three rows need 210 + 2 * 200 + 130 = 740. One row or none needs 340 and is raised to 600; six
// need 1340 and are cut to 1300.
void ActiveEffectsPopup::FitPanel() {
  constexpr float kFirstRow = 210;  // from the panel's top to the first row's middle
  constexpr float kBelowLastRow = 130;
  constexpr float kLeastHeight = 600;
  int rows = 0;
  // Rows that Init has just destroyed may still be listed among the children, so they are left out
  // of the count.
  for (engine::Node* child : _holder->Children()) {
    if (!child->IsDestroyed()) ++rows;
  }
  const float needed = kFirstRow +
                       static_cast<float>(std::max(rows - 1, 0)) * (kRowSize.y + kRowGap) +
                       kBelowLastRow;
  const float height = std::clamp(needed, kLeastHeight, kPanelSize.y);
  _panel->SetSize(glm::vec2(kPanelSize.x, height));
  // Positions are measured from the panel's middle, so its top edge moves with the height and the
  // pieces pinned to it must be placed again.
  _ribbon->SetPosition(glm::vec2(0, -height / 2));
  _closeButton->SetPosition(glm::vec2(kPanelSize.x / 2 - 40, -height / 2 + 40));
  _holder->SetPosition(glm::vec2(0, -height / 2 + kFirstRow));
}

void ActiveEffectsPopup::Update() {
  // The last buff may end while the popup is open: its row and the content go, the text comes.
  _empty->SetActive(!_content->IsActiveSelf());
}

void ActiveEffectsPopup::OnHide() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
}

// Looks the popup up once and keeps it. A failed lookup leaves the pointer null, so the next
// ShowPopup tries again.
void ActiveEffectsPopupController::Init() {
  if (!_activeEffectsPopup) {
    _activeEffectsPopup =
        _popups.GetPopupByType<ActiveEffectsPopup>(core::PopupType::ActiveEffectsPopup);
  }
}

void ActiveEffectsPopupController::ShowPopup() {
  Init();
  if (_activeEffectsPopup) _popups.ShowPopupByType(core::PopupType::ActiveEffectsPopup);
}

}  // namespace rewards
