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

constexpr double kTickSeconds = 0.5;
/// The last minutes of a buff are shown in the ending style.
constexpr double kEndingMinutes = 2.0;
constexpr glm::vec2 kRowSize{800, 180};
constexpr glm::vec2 kPanelSize{900, 1300};
constexpr engine::Color kEndingColor = engine::Color::FromHex(0xff6b5e);

}  // namespace

ActiveEffectItemView::ActiveEffectItemView(std::string name, GameClock clock)
    : Node(std::move(name)), _clock(std::move(clock)) {
  SetSize(kRowSize);
  widgets::AddInset(*this, "Back", kRowSize);
  _icon = &widgets::AddImage(*this, "Icon", "", {140, 140});
  _icon->SetPosition(glm::vec2(-kRowSize.x / 2 + 90, 0));
  _title = &widgets::AddLabel(*this, "Title", "", {420, 60}, 46, widgets::LabelStyle::Title);
  _title->SetPosition(glm::vec2(-40, -45));
  _description = &widgets::AddLabel(*this, "Description", "", {420, 90}, 32);
  _description->SetPosition(glm::vec2(-40, 30));
  _timerText = &widgets::AddLabel(*this, "Timer", "", {180, 70}, 50, widgets::LabelStyle::Number);
  _timerText->SetPosition(glm::vec2(kRowSize.x / 2 - 110, 0));
  _timerTextEnding =
      &widgets::AddLabel(*this, "TimerEnding", "", {180, 70}, 50, widgets::LabelStyle::Number);
  _timerTextEnding->SetColor(kEndingColor);
  _timerTextEnding->SetPosition(glm::vec2(kRowSize.x / 2 - 110, 0));
}

void ActiveEffectItemView::InitItem(ActiveEffectPtr effect) {
  _activeEffect = std::move(effect);
  SetActive(true);
  const std::string sprite = _activeEffect->RewardConfigObject()->GetSprite();
  _icon->SetSprite(static_cast<const engine::SpriteFrame*>(nullptr));
  if (!sprite.empty()) _icon->SetSprite(sprite);
  _icon->SetActive(!sprite.empty());
  _title->SetText(_activeEffect->GetTitle());
  _description->SetText(_activeEffect->GetDescription());
  Timer();
  if (!_timerRunning) RunTimer();
}

engine::Task<> ActiveEffectItemView::RunTimer() {
  _timerRunning = true;
  while (true) {
    co_await engine::Delay(kTickSeconds, engine::TimeKind::Unscaled);
    Timer();
  }
}

void ActiveEffectItemView::Timer() {
  if (!_activeEffect) return;
  SetText();
  if (_clock() > _activeEffect->Expiry()) SetActive(false);
}

void ActiveEffectItemView::SetText() {
  const engine::TimeSpan left = _activeEffect->ExpiryTimeSpan(_clock());
  const std::string text = ActiveEffect::FormatExpiry(left);
  const bool ending = left.TotalMinutes() <= kEndingMinutes;
  _timerText->SetActive(!ending);
  _timerTextEnding->SetActive(ending);
  (ending ? _timerTextEnding : _timerText)->SetText(text);
}

ActiveEffectListView::ActiveEffectListView(std::string name, ActiveEffectsManager& effects,
                                           GameClock clock)
    : Node(std::move(name)), _effects(effects), _clock(std::move(clock)) {}

void ActiveEffectListView::HandleActiveEffectsVisibility() {
  if (!_content || !_holder) return;
  const auto children = _holder->Children();
  engine::Node* last = children.empty() ? nullptr : children.back();
  _content->SetActive(last && !last->IsDestroyed() && last->IsActiveSelf());
}

void ActiveEffectListView::Init(engine::Node& holder, engine::Node* content) {
  _holder = &holder;
  _content = content;
  std::vector<ActiveEffectPtr> effects = _effects.GetActiveEffectsForUser();
  const engine::DateTime now = _clock();
  std::stable_sort(effects.begin(), effects.end(), [now](const auto& a, const auto& b) {
    return a->ExpiryTimeSpan(now) < b->ExpiryTimeSpan(now);
  });
  HandleActiveEffectsVisibility();
  for (engine::Node* child : _holder->Children()) child->Destroy();
  _rows.clear();
  for (std::size_t i = 0; i < effects.size(); ++i) {
    auto& row = _holder->AddChild<ActiveEffectItemView>("Effect" + std::to_string(i), _clock);
    row.SetPosition(glm::vec2(0, static_cast<float>(i) * (kRowSize.y + 20)));
    row.InitItem(effects[i]);
    _rows.push_back(&row);
  }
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
  _list = &panel.AddChild<ActiveEffectListView>("List", effects, std::move(clock));
  // The "none" text sits under the content and is covered while a row shows.
  _content->SetAsLastSibling();
}

void ActiveEffectsPopup::OnShow() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  _bindings.emplace_back(_closeButton, _closeButton->OnClick.Add(*this, [this] { Hide(); }));
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    _bindings.emplace_back(dimmer, dimmer->OnClick.Add(*this, [this] { Hide(); }));
  }
  _list->Init(*_holder, _content);
  _empty->SetActive(!_content->IsActiveSelf());
  FitPanel();
}

void ActiveEffectsPopup::FitPanel() {
  constexpr float kFirstRow = 210;  // from the panel's top to the first row's middle
  constexpr float kBelowLastRow = 130;
  constexpr float kLeastHeight = 600;
  int rows = 0;
  for (engine::Node* child : _holder->Children()) {
    if (!child->IsDestroyed()) ++rows;
  }
  const float needed =
      kFirstRow + static_cast<float>(std::max(rows - 1, 0)) * (kRowSize.y + 20) + kBelowLastRow;
  const float height = std::clamp(needed, kLeastHeight, kPanelSize.y);
  _panel->SetSize(glm::vec2(kPanelSize.x, height));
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
