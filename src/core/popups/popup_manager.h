#pragma once

#include <any>
#include <functional>
#include <map>

#include "core/popups/popup.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"

namespace core {

/// Shows, hides and finds popups by type. There is no queue: showing acts at once, and showing a
/// shown popup runs its show steps again. Every operation on a type that no popup registered does
/// nothing, and look-ups answer null or false.
class PopupManager : public engine::Owner {
 public:
  /// Raised after a popup registered; services built before the popups exist wait for theirs.
  engine::Signal<PopupType, IPopup*> OnPopupRegistered;

  /// The first popup of a type wins; a later one of the same type stays unregistered.
  void RegisterPopup(IPopup& popup);
  /// Removes the entry of the popup's type, whichever popup holds it.
  void Unregister(IPopup& popup);

  void ShowPopupByType(PopupType type);
  void ShowPopupByTypeAndArgs(PopupType type, std::any args);
  void ShowPopupByTypeWithTimer(PopupType type, float seconds);
  void ShowPopupByTypeAndArgsWithTimer(PopupType type, float seconds, std::any args);
  void HidePopupByType(PopupType type);

  IPopup* GetPopupByType(PopupType type) const;
  template <class T>
  T* GetPopupByType(PopupType type) const {
    return dynamic_cast<T*>(GetPopupByType(type));
  }

  bool IsPopupShowed(PopupType type) const;
  /// True when any registered additional popup (not a base screen) is shown.
  bool IsAnyPopupShowed() const;
  /// True when the map HUD is shown and no popup of any other type is.
  bool IsInMapScreen() const;
  /// The shown additional popup highest in the popup root's child order, or null.
  IPopup* TryGetLastOpenedPopup() const;
  void CloseLastOpenedPopup();
  /// Hides every shown additional popup with sound muted meanwhile; base screens stay.
  void CloseAllPopups();

  /// Shows the generic error message; `callback` runs once when it closes.
  void ShowGenericErrorPopup(std::function<void()> callback);

  /// Shows a popup and completes when it has closed; at once when no popup has that type.
  engine::Task<> ShowAndWait(PopupType type, std::any args);

  /// While a flow runs that opens popups of its own accord (the map's sequence of popups after
  /// a level or at launch), every popup that opens settles for a moment before it takes taps.
  /// Holds nest; each ends with its guard.
  class SelfOpeningHold {
   public:
    explicit SelfOpeningHold(PopupManager& popups) : _popups(&popups) { ++_popups->_selfOpening; }
    ~SelfOpeningHold() { --_popups->_selfOpening; }
    SelfOpeningHold(const SelfOpeningHold&) = delete;
    SelfOpeningHold& operator=(const SelfOpeningHold&) = delete;

   private:
    PopupManager* _popups;
  };
  bool OpensBySelf() const { return _selfOpening > 0; }

  /// How CloseAllPopups mutes sound meanwhile; set by the audio manager's owner.
  struct SoundMute {
    std::function<bool()> isMuted;
    std::function<void(bool)> setMuted;
  };
  void SetSoundMute(SoundMute mute) { _soundMute = std::move(mute); }
  /// Builds the generic error message's arguments; set by whoever owns the error texts.
  void SetGenericErrorArgs(std::function<std::any(std::function<void()>)> make) {
    _genericErrorArgs = std::move(make);
  }

 private:
  std::map<PopupType, IPopup*> _popups;
  int _selfOpening = 0;
  SoundMute _soundMute;
  std::function<std::any(std::function<void()>)> _genericErrorArgs;
};

}  // namespace core
