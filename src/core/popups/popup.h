#pragma once

#include <any>
#include <string>

#include "core/popups/popup_type.h"
#include "engine/node.h"
#include "engine/signal.h"
#include "engine/task.h"

namespace core {

class PopupManager;

/// The contract of every screen, HUD and dialog. A popup is shown with no argument or with the one
/// argument record its type defines; callers that wait for it subscribe to OnClosePopup.
class IPopup {
 public:
  virtual ~IPopup() = default;
  virtual PopupType Type() const = 0;
  /// Raised by Show, before the panel is active; then again once it is (late).
  engine::Signal<> OnShown;
  engine::Signal<> OnShownLate;
  /// Raised by Hide, after the panel is inactive.
  engine::Signal<> OnClosePopup;
  /// Drops every OnClosePopup handler after the next real hide.
  virtual void OnClosePopupAutoCleanupOnce() = 0;
  /// The popup's place among its siblings under the popup root (the back key's order).
  virtual int ChildIndex() const = 0;
  virtual bool IsShowed() const = 0;
  virtual bool PreventBackButtonToClose() const = 0;
  virtual void Show() = 0;
  virtual void Show(std::any args) = 0;
  virtual void ShowWithTimer(float seconds) = 0;
  virtual void ShowWithTimer(float seconds, std::any args) = 0;
  virtual void Hide() = 0;
};

/// Receives "PopupEvent" telemetry; bound by the app to the telemetry service.
class IPopupEventSink {
 public:
  virtual ~IPopupEventSink() = default;
  virtual void AddPopupEvent(const std::string& popupEvent, std::string_view popupName) = 0;
};

/// The base of every popup: a node under the popup root whose child `_panel` holds its content and
/// whose active flag is the popup's shown state, with an optional full-screen dimmer behind it.
/// It registers with the PopupManager when it wakes and hides itself.
///
/// Derived popups build their panel in their constructor or OnAwake (call SetPanel), override the
/// show hook of the form in which they are shown, and read their argument record with
/// `std::any_cast<const MyArgs&>(args)`, which throws on a record of the wrong type before the
/// panel opens.
class AbstractPopupBase : public engine::Node, public IPopup {
 public:
  /// Unscaled seconds for which a popup that opens by itself (PopupManager::OpensBySelf) takes no
  /// tap, its dimmer included: a finger already on its way to what the popup now covers must not
  /// land on the popup's buttons. About a person's time to see something appear.
  static constexpr double kSettleSeconds = 0.4;

  AbstractPopupBase(std::string name, PopupManager& popupManager);

  int ChildIndex() const override { return SiblingIndex(); }
  bool IsShowed() const override;
  bool PreventBackButtonToClose() const override { return false; }
  /// A top-most popup moves itself above every other when shown.
  virtual bool IsTopMost() const { return false; }
  virtual std::string ShowSound() const { return "popup_open"; }
  virtual std::string HideSound() const { return "popup_close"; }
  /// The length in seconds of the popup's opening animation, 0 when it has none.
  /// (Found when the popup wakes: the clip of the first animator among its children; looked up
  /// again while it is 0.)
  virtual float AnimLength() const;

  void OnClosePopupAutoCleanupOnce() override { _shouldAutoCleanup = true; }
  void Show() override;
  void Show(std::any args) override;
  void ShowWithTimer(float seconds) override;
  void ShowWithTimer(float seconds, std::any args) override;
  void Hide() override;

  /// The close button's default: hides the popup.
  virtual void HandleCloseButton() { Hide(); }
  /// Records the telemetry event "PopupEvent" with "Event" and the popup's type name.
  void SendPopupEventTelemetry(const std::string& popupEvent) const;
  static void SetEventSink(IPopupEventSink* sink);

  engine::Node* Panel() const { return _panel; }
  engine::Node* DarkBackground() const { return _darkBackground; }

 protected:
  virtual void OnShow() {}
  virtual void OnShow(const std::any& args) { (void)args; }
  virtual void OnShowLate() {}
  virtual void OnHide() {}
  virtual void OnAwake() {}
  virtual void OnStart() {}

  /// The panel starts hidden, as popups are authored.
  void SetPanel(engine::Node& panel) {
    _panel = &panel;
    panel.SetActive(false);
  }
  void SetDarkBackground(engine::Node& dimmer) {
    _darkBackground = &dimmer;
    dimmer.SetActive(false);
  }
  PopupManager& Popups() const { return _popupManager; }

  void Awake() final;
  void Start() final;
  void OnDestroy() override;

 private:
  void ShowSteps(const std::any* args);
  engine::Task<> HideAfter(float seconds);
  /// Takes no tap until kSettleSeconds have passed or the popup hides.
  engine::Task<> Settle();
  float FindAnimLength() const;

  engine::Node* _panel = nullptr;
  engine::Node* _darkBackground = nullptr;
  PopupManager& _popupManager;
  bool _isInitialized = false;
  bool _shouldAutoCleanup = false;
  /// Counts settle times begun and ended; one ends only the settle time it began.
  int _settles = 0;
  mutable float _animLength = 0;
};

}  // namespace core
