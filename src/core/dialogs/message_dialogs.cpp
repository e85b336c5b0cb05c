/*
 * Builds four popups: a message dialog, a confirmation dialog, a wait indicator and an
 * input-blocking layer. The constructors create the nodes once with empty texts; OnShow of the two
 * dialogs fills them from a record passed in std::any and subscribes the button handlers. OnHide
 * removes those handlers, so that a later show does not make one click fire twice. The wait popup
 * instead runs a per-frame task that ends itself once the popup is no longer shown.
 */
#include "core/dialogs/message_dialogs.h"

#include <cmath>

#include "core/widgets/widgets.h"
#include "engine/localization.h"

namespace core {
namespace {

constexpr glm::vec2 kSimplePanel{920, 660};
constexpr glm::vec2 kButton{340, 130};
constexpr float kButtonSpacing = 48;
constexpr float kCoinTurnsPerSecond = 0.8f;
/// How far above the panel's top edge the thief's warning stands (its middle).
constexpr float kThiefBannerLift = 100;

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

// The pivot is the centre, so y is the row's middle. Two buttons and the gap take 340 + 48 + 340 =
// 728 of the row's 840 width, and MainAlign centres them.
engine::RowLayout& AddButtonRow(engine::Node& parent, float y) {
  auto& row = parent.AddChild<engine::RowLayout>("Buttons");
  row.SetPivot({0.5f, 0.5f});
  row.SetSize({kSimplePanel.x - 80, kButton.y});
  row.Spacing = kButtonSpacing;
  row.MainAlign = engine::Align::Center;
  row.SetPosition(glm::vec2(0, y));
  return row;
}

}  // namespace

// The default captions are looked up when the record is made, so they are in the language current
// at that moment, not at the time of showing.
SimplePopupArgs::SimplePopupArgs()
    : ConfirmButtonText(Localized("buttonOk")), CancelButtonText(Localized("buttonCancel")) {}

SimplePopup::SimplePopup(PopupManager& popups) : AbstractPopupBase("SimplePopup", popups) {
  _dimmer = &widgets::AddDimmer(*this);
  SetDarkBackground(*_dimmer);
  auto& panel = widgets::AddPanel(*this, "Panel", kSimplePanel);
  SetPanel(panel);
  _thiefBanner = &widgets::AddTooltip(panel, "ThiefOfferWarning", "", {780, 130});
  // Above the panel, its tail pointing down at the panel's top edge, clear of the close button.
  _thiefBanner->SetPosition(glm::vec2(0, -kSimplePanel.y / 2 - kThiefBannerLift));
  _thiefText = dynamic_cast<engine::Text*>(_thiefBanner->FindChild("Label"));
  _message = &widgets::AddLabel(panel, "Message", "", {kSimplePanel.x - 140, 340}, 56);
  _message->SetPosition(glm::vec2(0, -90));
  _buttons = &AddButtonRow(panel, kSimplePanel.y / 2 - 130);
  _confirm = &widgets::AddButton(*_buttons, "Confirm", widgets::ButtonColor::Green, "", kButton);
  _cancel = &widgets::AddButton(*_buttons, "Cancel", widgets::ButtonColor::Red, "", kButton);
  _close = &widgets::AddCloseButton(panel);
  _close->SetPosition(glm::vec2(kSimplePanel.x / 2 - 36, -kSimplePanel.y / 2 + 36));
}

// Reads the buttons' active flags, which OnShow sets from the record. A one-button message hides
// Cancel, so the back key is blocked even if the close button is shown.
bool SimplePopup::PreventBackButtonToClose() const {
  const bool closable = _close->IsActiveSelf() && _cancel->IsActiveSelf();
  return !closable;
}

void SimplePopup::OnShow(const std::any& args) {
  // IsShowed guards the dialog on screen: its record, texts and handlers stay as they are. Past
  // this point args must hold a SimplePopupArgs, or the cast throws std::bad_any_cast.
  if (!args.has_value() || IsShowed()) return;
  const auto& record = std::any_cast<const SimplePopupArgs&>(args);
  _args = record;
  _cancel->SetActive(!record.IsOneButtonPopup);
  _close->SetActive(record.IsCloseButtonShown);
  _message->SetText(record.MessageText);
  if (auto* label = widgets::ButtonLabel(*_confirm)) label->SetText(record.ConfirmButtonText);
  if (auto* label = widgets::ButtonLabel(*_cancel)) label->SetText(record.CancelButtonText);
  _thiefBanner->SetActive(record.ShowThiefOfferWarning);
  if (record.ShowThiefOfferWarning && _thiefText) {
    _thiefText->SetText(Localized("thief_offer_bubble_quit"));
  }
  (record.SwitchButtonPosition ? _cancel : _confirm)->SetAsFirstSibling();
  // Comes after the active flags and the sibling order are set, since both decide which buttons
  // stand where.
  _buttons->Layout();
  _bindings = {
      {_confirm, _confirm->OnClick.Add(*this, [this] { OnConfirm(); })},
      {_cancel, _cancel->OnClick.Add(*this, [this] { OnCancel(); })},
      {_close, _close->OnClick.Add(*this, [this] { OnCancel(); })},
  };
  if (record.AllowCloseFromBackground) {
    _bindings.emplace_back(_dimmer, _dimmer->OnClick.Add(*this, [this] { OnCancel(); }));
  }
  // Set whether or not the background may close the dialog; that choice lies in the binding above
  // alone.
  _dimmer->SetInteractable(true);
}

void SimplePopup::OnConfirm() {
  if (!_args) return;
  // The action may show another dialog or hide this one: keep what decides the rest.
  const bool keepOpen = _args->PreventClosingAfterConfirm;
  // The action is copied out of the record because it may hide the dialog, and OnHide resets
  // _args, which would destroy the function while it runs.
  if (auto action = _args->ConfirmAction) action();
  if (!keepOpen) Hide();
}

void SimplePopup::OnCancel() {
  if (!_args) return;
  if (auto action = _args->CancelAction) action();
  Hide();
}

void SimplePopup::OnHide() {
  // Releases whatever the actions captured, and makes OnConfirm and OnCancel return early until
  // the next show.
  _args.reset();
  Unbind();
}

void SimplePopup::Unbind() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
}

ConfirmationPopup::ConfirmationPopup(PopupManager& popups)
    : AbstractPopupBase("ConfirmationPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", {920, 720});
  SetPanel(panel);
  auto& ribbon = widgets::AddRibbon(panel, "Title", "", 760);
  // Half of the 720 panel height, which puts the ribbon on the panel's top edge.
  ribbon.SetPosition(glm::vec2(0, -360));
  _title = dynamic_cast<engine::Text*>(ribbon.FindChild("Label"));
  _content = &widgets::AddLabel(panel, "Content", "", {780, 340}, 54);
  _content->SetPosition(glm::vec2(0, -40));
  auto& row = AddButtonRow(panel, 220);
  _blue = &widgets::AddButton(row, "Blue", widgets::ButtonColor::Blue, "", kButton);
  _red = &widgets::AddButton(row, "Red", widgets::ButtonColor::Red, "", kButton);
}

void ConfirmationPopup::OnShow(const std::any& args) {
  // args must hold a ConfirmationPopupArgs: the cast throws std::bad_any_cast for an empty value
  // or another type.
  const auto& record = std::any_cast<const ConfirmationPopupArgs&>(args);
  _title->SetText(record.titleText.value_or(Localized("confirmation_default_title")));
  _content->SetText(record.contentText.value_or(Localized("confirmation_default_content")));
  auto bind = [this](engine::Button* button, const std::optional<std::string>& text,
                     std::string_view fallback, const std::function<void()>& action) {
    // Set on each show in both directions, so a button hidden by one record comes back for the
    // next that gives it an action.
    button->SetActive(static_cast<bool>(action));
    if (!action) return;
    if (auto* label = widgets::ButtonLabel(*button))
      label->SetText(text.value_or(Localized(fallback)));
    // The handler holds its own copy of the action, as the record is only borrowed for this call.
    // The action runs before the popup hides.
    _bindings.emplace_back(button, button->OnClick.Add(*this, [this, action] {
      action();
      Hide();
    }));
  };
  bind(_blue, record.blueBtnText, "buttonNo", record.OnBlueBtnClicked);
  bind(_red, record.redBtnText, "buttonYes", record.OnRedBtnClicked);
  // The row is reached through a button because the constructor does not keep it. It is laid out
  // again since the active buttons may have changed.
  if (auto* row = dynamic_cast<engine::RowLayout*>(_blue->Parent())) row->Layout();
}

void ConfirmationPopup::OnHide() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
}

WaitPopup::WaitPopup(PopupManager& popups) : AbstractPopupBase("WaitPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  _spinner = &widgets::AddImage(panel, "Spinner", "ui/icons/coin", {180, 180});
}

void WaitPopup::OnShow() {
  // Skipped when the popup is already shown, so that a repeated show does not start a second task
  // on the same spinner.
  if (!IsShowed()) Spin();
}

engine::Task<> WaitPopup::Spin() {
  // A coin that turns about its upright axis, in unscaled time: it turns while the game waits.
  const double start = engine::Scheduler::Current().Seconds();
  while (true) {
    co_await engine::NextFrame();
    // Tested after the wait, not before it: OnShow starts the task while IsShowed is still false,
    // and an earlier test would end it at once.
    if (!IsShowed()) co_return;
    const double turns = (engine::Scheduler::Current().Seconds() - start) * kCoinTurnsPerSecond;
    const float width = static_cast<float>(std::cos(turns * 2 * 3.14159265358979));
    // The width follows the cosine of the turn. After 0.3125 s (a quarter turn) it is near 0 and
    // held at 0.08, so the coin stays a thin sliver; after 0.625 s it is -1, and abs makes it full
    // width again.
    _spinner->SetScale(glm::vec2(std::max(0.08f, std::abs(width)), 1));
  }
}

BlockInputsPopup::BlockInputsPopup(PopupManager& popups)
    : AbstractPopupBase("BlockInputsPopup", popups) {
  auto& panel = widgets::AddDimmer(*this, "Panel");
  // Clears the shade's colour so the layer cannot be seen, while the dimmer itself stays in place
  // as the panel.
  if (auto* shade = panel.FindChild("Shade")) {
    if (auto* visual = dynamic_cast<engine::Visual*>(shade))
      visual->SetColor(engine::Color::Clear());
  }
  SetPanel(panel);
}

}  // namespace core
