#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/app_links.h"
#include "core/popups/popup.h"
#include "core/widgets/page_notice.h"
#include "engine/container.h"
#include "engine/signal.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
namespace platform {
class IActivity;
}

namespace app {

/// The addresses behind the consent texts' links (settings of the build).
struct ConsentAddresses {
  std::string Terms = AppLinks::Terms();
  std::string Policy = AppLinks::Policy();
  std::string Gdpr = AppLinks::Gdpr();
};

using UrlOpener = core::widgets::UrlOpener;

/// The terms of service and the privacy notice, as links in a text, to be accepted once before
/// the game starts; the settings open it again for reading.
class PolicyPopup : public core::AbstractPopupBase {
 public:
  /// The stored preference that records the acceptance.
  static constexpr const char* PlayerPrefsKey = "policy_popup";

  PolicyPopup(core::PopupManager& popups, platform::IActivity& activity, ConsentAddresses urls,
              UrlOpener openUrl);
  core::PopupType Type() const override { return core::PopupType::Policy; }
  /// Adds a handler run on accept.
  void SetAcceptAction(std::function<void()> action);
  /// Runs the action of the text's link under a reference-screen point; false when none.
  bool ClickText(glm::vec2 screen);

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  void Accept();

  platform::IActivity& _activity;
  ConsentAddresses _urls;
  UrlOpener _openUrl;
  engine::Button* _acceptButton = nullptr;
  engine::Text* _text = nullptr;
  std::map<std::string, std::function<void()>> _actionsDictionary;
  engine::Signal<> _onAcceptbutton;
  engine::SubscriptionId _acceptBinding = 0;
  core::widgets::PageNotice* _notice = nullptr;
};

/// The ad-tracking pre-prompt, shown before the system's own consent dialog; the back key cannot
/// close it.
class IDFAPopup : public core::AbstractPopupBase {
 public:
  IDFAPopup(core::PopupManager& popups, ConsentAddresses urls, UrlOpener openUrl);
  core::PopupType Type() const override { return core::PopupType::IDFA; }
  bool PreventBackButtonToClose() const override { return true; }

  engine::Signal<> OnConfirmClicked;
  engine::Signal<> OnCancelClicked;

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  ConsentAddresses _urls;
  UrlOpener _openUrl;
  std::map<std::string, std::function<void()>> _actionsDictionary;
  engine::Button* _confirmButton = nullptr;
  engine::Button* _cancelButton = nullptr;
  engine::Button* _policyButton = nullptr;
  engine::Text* _titleText = nullptr;
  engine::Text* _descriptionTopText = nullptr;
  engine::Text* _descriptionBottomText = nullptr;
  engine::Text* _confirmButtonText = nullptr;
  engine::Text* _cancelButtonText = nullptr;
  engine::Text* _policyText = nullptr;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
  core::widgets::PageNotice* _notice = nullptr;
  bool _shown = false;
};

/// Decides whether the ad-tracking pre-prompt may open (never, on this game), counts its
/// openings and hides it on either answer.
class IDFAPopupController : public engine::Owner {
 public:
  static constexpr const char* IdfaCountKey = "idfa_count";
  static constexpr const char* IdfaLastTimeKey = "idfa_lastime";
  /// Declared limits of the openings; `CanShowPopup` does not consult them.
  static constexpr int MAX_DISPLAY_COUNT = 3;
  static constexpr int MAX_SHOWN_PER_SECONDS = 86400;

  explicit IDFAPopupController(core::PopupManager& popups);

  bool CanShowPopup() const { return false; }
  /// Counts the opening, stores its time and shows the pre-prompt.
  void OpenIDFAPopup();
  int32_t GetIdfaCount();
  int32_t GetLastTimeSeen() const;
  void HidePopup();
  void OnConfirmClicked() { HidePopup(); }
  void OnCancelClicked() { HidePopup(); }
  void ShowNativeIdfaPopup() {}
  void SendNativeIDFATelemetry() {}

 private:
  void OnPopupRegistered(core::PopupType type, core::IPopup* popup);
  void UpdateIdfaCount();
  void UpdateLastTimeSeen();

  core::PopupManager& _popupManager;
  IDFAPopup* _idfaPopup = nullptr;
  int32_t _idfaCount = 0;
  int32_t _idfaLastTime = 0;
};

}  // namespace app
