/*
 * Keeps one raw pointer per popup type and turns calls by type into calls on the popup found
 * there. A look-up that finds nothing ends the call quietly. No record of openings is kept: the
 * last opened popup is worked out from the popups' places under their parent each time it is asked
 * for. Flows that wait for a close subscribe to OnClosePopup first and show the popup afterwards.
 */
#include "core/popups/popup_manager.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/awaiter.h"

namespace core {

void PopupManager::RegisterPopup(IPopup& popup) {
  // A duplicate leaves before the signal, so listeners hear of a type only when its entry is new.
  if (_popups.contains(popup.Type())) return;
  _popups.emplace(popup.Type(), &popup);
  OnPopupRegistered.Invoke(popup.Type(), &popup);
}

void PopupManager::Unregister(IPopup& popup) { _popups.erase(popup.Type()); }

void PopupManager::ShowPopupByType(PopupType type) {
  if (IPopup* popup = GetPopupByType(type)) popup->Show();
}

void PopupManager::ShowPopupByTypeAndArgs(PopupType type, std::any args) {
  if (IPopup* popup = GetPopupByType(type)) popup->Show(std::move(args));
}

void PopupManager::ShowPopupByTypeWithTimer(PopupType type, float seconds) {
  if (IPopup* popup = GetPopupByType(type)) popup->ShowWithTimer(seconds);
}

void PopupManager::ShowPopupByTypeAndArgsWithTimer(PopupType type, float seconds, std::any args) {
  if (IPopup* popup = GetPopupByType(type)) popup->ShowWithTimer(seconds, std::move(args));
}

void PopupManager::HidePopupByType(PopupType type) {
  if (IPopup* popup = GetPopupByType(type)) popup->Hide();
}

IPopup* PopupManager::GetPopupByType(PopupType type) const {
  auto it = _popups.find(type);
  return it == _popups.end() ? nullptr : it->second;
}

bool PopupManager::IsPopupShowed(PopupType type) const {
  IPopup* popup = GetPopupByType(type);
  return popup && popup->IsShowed();
}

bool PopupManager::IsAnyPopupShowed() const {
  return std::any_of(_popups.begin(), _popups.end(), [](const auto& entry) {
    return PopupsUtils::IsAdditionalPopup(entry.first) && entry.second->IsShowed();
  });
}

bool PopupManager::IsInMapScreen() const {
  if (!IsPopupShowed(PopupType::MapHUD)) return false;
  // Base screens count here too, unlike in IsAnyPopupShowed: with MapHUD and Loading shown, that
  // one answers false and so does this.
  return std::none_of(_popups.begin(), _popups.end(), [](const auto& entry) {
    return entry.first != PopupType::MapHUD && entry.second->IsShowed();
  });
}

IPopup* PopupManager::TryGetLastOpenedPopup() const {
  // Registration order breaks ties, as a stable sort over the registered popups would.
  std::vector<IPopup*> shown;
  for (const auto& [type, popup] : _popups) {
    if (PopupsUtils::IsAdditionalPopup(type) && popup->IsShowed()) shown.push_back(popup);
  }
  if (shown.empty()) return nullptr;
  // Sorts by descending child index, so shown popups at 2, 7 and 4 become 7, 4, 2 and the front
  // one is 7.
  std::stable_sort(shown.begin(), shown.end(), [](const IPopup* a, const IPopup* b) {
    return a->ChildIndex() > b->ChildIndex();
  });
  return shown.front();
}

void PopupManager::CloseLastOpenedPopup() {
  if (IPopup* popup = TryGetLastOpenedPopup()) popup->Hide();
}

void PopupManager::CloseAllPopups() {
  // Read before muting, so that sound which was already muted stays muted afterwards.
  const bool wasMuted = _soundMute.isMuted ? _soundMute.isMuted() : false;
  if (_soundMute.setMuted) _soundMute.setMuted(true);
  // Asks anew after each Hide, because a close handler may show or hide other popups.
  while (IPopup* popup = TryGetLastOpenedPopup()) {
    popup->Hide();
    // A popup that refuses to hide would hold this loop for ever.
    if (popup->IsShowed()) break;
  }
  if (_soundMute.setMuted) _soundMute.setMuted(wasMuted);
}

void PopupManager::ShowGenericErrorPopup(std::function<void()> callback) {
  IPopup* popup = GetPopupByType(PopupType::Simple);
  // With nothing to show, the callback runs at once, so the caller's flow still goes on.
  if (!popup || !_genericErrorArgs) {
    if (callback) callback();
    return;
  }
  auto once = std::make_shared<std::function<void()>>(std::move(callback));
  // The shared holder is emptied before the callback runs, so a second close, even one raised from
  // inside the callback, finds nothing to call.
  popup->OnClosePopup.Add(*this, [once] {
    if (*once) std::exchange(*once, nullptr)();
  });
  popup->OnClosePopupAutoCleanupOnce();
  // The callback already travels by the close signal, so the argument builder gets an empty
  // function.
  popup->Show(_genericErrorArgs(nullptr));
}

engine::Task<> PopupManager::ShowAndWait(PopupType type, std::any args) {
  IPopup* popup = GetPopupByType(type);
  if (!popup) co_return;
  // The wait is set up before Show, so a popup that hides itself during its own show steps does
  // not close unnoticed.
  auto closed = std::make_shared<Awaiter<>>();
  closed->AddRef();
  popup->OnClosePopup.Add(closed, &Awaiter<>::Release);
  popup->OnClosePopupAutoCleanupOnce();
  // An empty argument must take the plain Show, as that reaches the OnShow hook without a
  // parameter.
  if (args.has_value()) {
    popup->Show(std::move(args));
  } else {
    popup->Show();
  }
  co_await *closed;
}

}  // namespace core
