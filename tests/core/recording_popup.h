#pragma once
// A stand-in popup for tests of the flows that open popups: it records how it was shown and hidden.

#include <any>

#include "core/popups/popup.h"

namespace core::testing {

/// A popup that only records how it was shown and hidden. One made with `closesOnHide` raises its
/// close event when hidden, as a real popup does, for flows that wait for the popup to close.
class RecordingPopup : public IPopup {
 public:
  explicit RecordingPopup(PopupType type, bool closesOnHide = false)
      : _type(type), _closesOnHide(closesOnHide) {}
  PopupType Type() const override { return _type; }
  void OnClosePopupAutoCleanupOnce() override {}
  int ChildIndex() const override { return 0; }
  bool IsShowed() const override { return shown; }
  bool PreventBackButtonToClose() const override { return false; }
  void Show() override { Show(std::any()); }
  void Show(std::any args) override {
    shown = true;
    ++shows;
    lastArgs = std::move(args);
  }
  void ShowWithTimer(float, std::any args) override { Show(std::move(args)); }
  void ShowWithTimer(float) override { Show(); }
  void Hide() override {
    shown = false;
    ++hides;
    if (_closesOnHide) OnClosePopup.Invoke();
  }

  bool shown = false;
  int shows = 0;
  int hides = 0;
  std::any lastArgs;

 private:
  PopupType _type;
  bool _closesOnHide;
};

}  // namespace core::testing
