/*
 * Builds the two consent dialogs and the controller that opens the ad-tracking one. Each popup
 * creates its widgets in its constructor, binds its buttons on show and unbinds them on hide, so
 * showing it again does not pile up handlers. Links go through _actionsDictionary, filled on show,
 * to OpenOrTell, which is given the popup's own notice. The ad-tracking popup only raises signals
 * for its two answers; the controller, which finds it through the popup manager, hides it. The
 * acceptance, the number of openings and the last opening time are kept in PlayerPrefs.
 */
#include "app/dialogs/consent_popups.h"

#include <ctime>

#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "core/widgets/page_notice.h"
#include "core/widgets/widgets.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "platform/activity/activity.h"
#include "telemetry/analytics/analytics_manager.h"

namespace app {
namespace {

namespace widgets = core::widgets;

// Places are measured from the panel's centre with y growing downwards: a title at minus half the
// height, -590 for this panel, sits on the top edge.
constexpr glm::vec2 kPolicyPanel{940, 1180};
constexpr glm::vec2 kIdfaPanel{940, 1300};
constexpr glm::vec2 kConsentPopupsButton{420, 140};
/// The policy's text, and above it, under the title, the notice of a page that could not be
/// opened. The ad-tracking prompt has its notice between its texts and its buttons.
constexpr float kPolicyTextY = -40;
constexpr glm::vec2 kPolicyNotice{860, 150};
constexpr glm::vec2 kPolicyNoticePosition{0, -430};
constexpr glm::vec2 kIdfaNotice{860, 130};
constexpr glm::vec2 kIdfaNoticePosition{0, 30};
/// The version of the consent that the policy popup asks for.
constexpr int kConsentVersion = 1;

std::string ConsentPopupsLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

/// The consent text, which answers taps on its links.
class LinkArea : public engine::Node {
 public:
  explicit LinkArea(std::function<bool(glm::vec2)> click)
      : engine::Node("LinkArea"), _click(std::move(click)) {
    SetHitTarget(true);
  }

 protected:
  bool OnPointerClick(const engine::PointerEvent& event) override {
    // The callback's result is dropped, so a tap beside the links is reported as handled too.
    _click(event.Position);
    return true;
  }

 private:
  std::function<bool(glm::vec2)> _click;
};

}  // namespace

// ---- PolicyPopup

PolicyPopup::PolicyPopup(core::PopupManager& popups, platform::IActivity& activity,
                         ConsentAddresses urls, UrlOpener openUrl)
    : AbstractPopupBase("PolicyPopup", popups),
      _activity(activity),
      _urls(std::move(urls)),
      _openUrl(std::move(openUrl)) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kPolicyPanel);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", ConsentPopupsLocalized("policy_title"), 760)
      .SetPosition(glm::vec2(0, -kPolicyPanel.y / 2));
  // The lambda reads _text, which is set only further down; this works because it runs on a tap,
  // after construction.
  auto& area = panel.AddChild<LinkArea>([this](glm::vec2 at) { return ClickText(at); });
  area.SetPivot({0.5f, 0.5f});
  area.SetSize({kPolicyPanel.x - 120, 760});
  area.SetPosition(glm::vec2(0, kPolicyTextY));
  // The links carry colours of their own, which the label's ink would darken: the ink is given
  // as markup around the text instead.
  _text = &widgets::AddLabel(area, "Text", "", area.Size(), 50);
  // Rich text has to be on for the colour tag and the links to be read as markup.
  _text->SetRichText(true);
  _text->SetColor(engine::Color::White());
  _text->SetText("<color=#5a3b2a>" + ConsentPopupsLocalized("policy_text") + "</color>");
  _text->SetPosition(glm::vec2(0, 0));
  _acceptButton =
      &widgets::AddButton(panel, "Accept", widgets::ButtonColor::Green,
                          ConsentPopupsLocalized("policy_accept"), kConsentPopupsButton);
  _acceptButton->SetPosition(glm::vec2(0, kPolicyPanel.y / 2 - 150));
  _notice = &panel.AddChild<widgets::PageNotice>(kPolicyNotice);
  _notice->SetPosition(kPolicyNoticePosition);
}

void PolicyPopup::SetAcceptAction(std::function<void()> action) {
  // Handlers add up: a second call does not replace the first, and OnHide leaves them in place, so
  // each acceptance runs them all.
  _onAcceptbutton.Add(*this, std::move(action));
}

void PolicyPopup::OnShow() {
  // The keys are the link names that LinkAtScreen finds in the localized text, so the two must
  // match; a name without an entry does nothing.
  _actionsDictionary = {
      {"terms", [this] { widgets::OpenOrTell(_openUrl, _urls.Terms, *_notice); }},
      {"policy", [this] { widgets::OpenOrTell(_openUrl, _urls.Policy, *_notice); }},
      {"gdpr", [this] { widgets::OpenOrTell(_openUrl, _urls.Gdpr, *_notice); }},
      {"notification",
       [this] {
         // This link leads to the device's app settings instead of a page, so the notice is
         // handled here: success clears an earlier message, failure shows one.
         if (_activity.OpenAppSettings()) {
           _notice->Hide();
         } else {
           _notice->Tell(ConsentPopupsLocalized("policy_settings_unopened"));
         }
       }},
  };
  // Zero means not bound. Without the test, a repeated OnShow with no hide between would add a
  // second handler and run Accept twice per tap.
  if (_acceptBinding == 0) _acceptBinding = _acceptButton->OnClick.Add(*this, [this] { Accept(); });
  // Once a run: the funnel's step of the consent.
  static bool showRecorded = false;
  // The flag is static, so all PolicyPopup objects of the process share it and hiding does not
  // reset it.
  if (!showRecorded) {
    showRecorded = true;
    if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
      analytics->AddLoadingFunnelEvent(telemetry::LoadingFunnelState::PolicyPopupShow, true);
    }
  }
}

// Asks the label for the link under the point, as seen by the popups' camera or the fallback one,
// then runs the entry of that name. Before the first show the map is empty, so no tap finds an
// action.
bool PolicyPopup::ClickText(glm::vec2 screen) {
  engine::Camera* camera = engine::Camera::FindByTag("PopupsCamera");
  const std::string link =
      _text->LinkAtScreen(screen, camera ? *camera : engine::Camera::Fallback());
  const auto action = _actionsDictionary.find(link);
  if (link.empty() || action == _actionsDictionary.end()) return false;
  action->second();
  return true;
}

// The acceptance is stored before the handlers run, so a handler that reads the preference finds
// it set. Telemetry is skipped when there is no manager; the popup closes either way.
void PolicyPopup::Accept() {
  core::SaveUtils::PlayerPrefs::SetInt(core::prefs::PolicyPopup, 1);
  _onAcceptbutton.Invoke();
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddGDPR(_urls.Policy, _urls.Terms, kConsentVersion);
    analytics->AddLoadingFunnelEvent(telemetry::LoadingFunnelState::PolicyPopupAccept, true);
  }
  Hide();
}

void PolicyPopup::OnHide() {
  if (_acceptBinding != 0) _acceptButton->OnClick.Remove(_acceptBinding);
  // Back to zero, so that the next OnShow binds again.
  _acceptBinding = 0;
  _notice->Hide();
}

// ---- IDFAPopup

IDFAPopup::IDFAPopup(core::PopupManager& popups, ConsentAddresses urls, UrlOpener openUrl)
    : AbstractPopupBase("IDFAPopup", popups), _urls(std::move(urls)), _openUrl(std::move(openUrl)) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kIdfaPanel);
  SetPanel(panel);
  auto& ribbon = widgets::AddRibbon(panel, "Title", "", 760);
  ribbon.SetPosition(glm::vec2(0, -kIdfaPanel.y / 2));
  // The ribbon makes its own label, so it is looked up by child name. Like the other texts here it
  // stays empty until OnShow.
  _titleText = dynamic_cast<engine::Text*>(ribbon.FindChild("Label"));
  _descriptionTopText = &widgets::AddLabel(panel, "DescriptionTop", "", {820, 260}, 50);
  _descriptionTopText->SetPosition(glm::vec2(0, -380));
  _descriptionBottomText = &widgets::AddLabel(panel, "DescriptionBottom", "", {820, 220}, 44);
  _descriptionBottomText->SetPosition(glm::vec2(0, -110));
  _confirmButton =
      &widgets::AddButton(panel, "Confirm", widgets::ButtonColor::Green, "", kConsentPopupsButton);
  _confirmButton->SetPosition(glm::vec2(0, 170));
  _cancelButton =
      &widgets::AddButton(panel, "Cancel", widgets::ButtonColor::Grey, "", kConsentPopupsButton);
  _cancelButton->SetPosition(glm::vec2(0, 340));
  _policyButton = &widgets::AddButton(panel, "Policy", widgets::ButtonColor::Blue, "", {520, 100});
  _policyButton->SetPosition(glm::vec2(0, 510));
  _confirmButtonText = widgets::ButtonLabel(*_confirmButton);
  _cancelButtonText = widgets::ButtonLabel(*_cancelButton);
  _policyText = widgets::ButtonLabel(*_policyButton);
  _notice = &panel.AddChild<widgets::PageNotice>(kIdfaNotice);
  _notice->SetPosition(kIdfaNoticePosition);
}

void IDFAPopup::OnShow() {
  // A second run while shown would overwrite _bindings and lose the ids needed to remove the first
  // handlers.
  if (_shown) return;
  _shown = true;
  _actionsDictionary = {
      {"policy", [this] { widgets::OpenOrTell(_openUrl, _urls.Policy, *_notice); }}};
  // Each button is kept with its subscription id, so OnHide removes exactly these handlers.
  // Confirm and cancel do not close the popup themselves; that is left to whoever listens to the
  // signals.
  _bindings = {
      {_confirmButton, _confirmButton->OnClick.Add(*this, [this] { OnConfirmClicked.Invoke(); })},
      {_cancelButton, _cancelButton->OnClick.Add(*this, [this] { OnCancelClicked.Invoke(); })},
      {_policyButton,
       _policyButton->OnClick.Add(*this, [this] { _actionsDictionary["policy"](); })},
  };
  // The texts are fetched at each show, so they follow the localization current at that moment.
  _titleText->SetText(ConsentPopupsLocalized("idfa_title"));
  _descriptionTopText->SetText(ConsentPopupsLocalized("idfa_description_top"));
  _descriptionBottomText->SetText(ConsentPopupsLocalized("idfa_description_bottom"));
  if (_confirmButtonText)
    _confirmButtonText->SetText(ConsentPopupsLocalized("idfa_confirm_button"));
  if (_cancelButtonText) _cancelButtonText->SetText(ConsentPopupsLocalized("idfa_cancel_button"));
  if (_policyText) _policyText->SetText(ConsentPopupsLocalized("idfa_privacy_policy_link"));
}

void IDFAPopup::OnHide() {
  _shown = false;
  _notice->Hide();
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
}

// ---- IDFAPopupController

IDFAPopupController::IDFAPopupController(core::PopupManager& popups) : _popupManager(popups) {
  // Subscribing and looking up both end in OnPopupRegistered, so the order in which popup and
  // controller are made does not matter.
  _popupManager.OnPopupRegistered.Add(*this, &IDFAPopupController::OnPopupRegistered);
  // The popups may be there already (a controller made after the Popups scene).
  if (auto* popup = _popupManager.GetPopupByType(core::PopupType::IDFA)) {
    OnPopupRegistered(core::PopupType::IDFA, popup);
  }
}

// Takes the first IDFA popup and ignores later ones, so the signals are not subscribed twice. If
// the cast fails the pointer stays null and a later registration can still be taken.
void IDFAPopupController::OnPopupRegistered(core::PopupType type, core::IPopup* popup) {
  if (type != core::PopupType::IDFA || _idfaPopup) return;
  _idfaPopup = dynamic_cast<IDFAPopup*>(popup);
  if (!_idfaPopup) return;
  _idfaPopup->OnConfirmClicked.Add(*this, &IDFAPopupController::OnConfirmClicked);
  _idfaPopup->OnCancelClicked.Add(*this, &IDFAPopupController::OnCancelClicked);
}

// The count and the time are written before the popup is shown, so they record the request to
// open. CanShowPopup is not consulted here.
void IDFAPopupController::OpenIDFAPopup() {
  UpdateIdfaCount();
  UpdateLastTimeSeen();
  _popupManager.ShowPopupByType(core::PopupType::IDFA);
}

// The stored value wins over the field. With no key the field is returned, which is 0 until the
// first opening.
int32_t IDFAPopupController::GetIdfaCount() {
  using Prefs = core::SaveUtils::PlayerPrefs;
  if (Prefs::HasKey(IdfaCountKey)) _idfaCount = Prefs::GetInt(IdfaCountKey);
  return _idfaCount;
}

int32_t IDFAPopupController::GetLastTimeSeen() const {
  using Prefs = core::SaveUtils::PlayerPrefs;
  // 0 stands for never opened.
  return Prefs::HasKey(IdfaLastTimeKey) ? Prefs::GetInt(IdfaLastTimeKey) : 0;
}

void IDFAPopupController::UpdateIdfaCount() {
  // Reading through GetIdfaCount carries the count over from earlier runs: a stored 2 becomes 3,
  // and with nothing stored the first opening writes 1.
  _idfaCount = GetIdfaCount() + 1;
  core::SaveUtils::PlayerPrefs::SetInt(IdfaCountKey, _idfaCount);
}

void IDFAPopupController::UpdateLastTimeSeen() {
  _idfaLastTime = static_cast<int32_t>(std::time(nullptr));
  core::SaveUtils::PlayerPrefs::SetInt(IdfaLastTimeKey, _idfaLastTime);
}

void IDFAPopupController::HidePopup() { _popupManager.HidePopupByType(core::PopupType::IDFA); }

}  // namespace app
