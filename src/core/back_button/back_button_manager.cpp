/*
 * Turns the back key and the loss of focus into one action, chosen by what is on the screen.
 * Events on the container's bus set whether a level or the map is current, and HandleBackKey
 * combines that state with the popups shown. OnGameLaunch must supply the services before a key
 * can act on popups, and it is called again for each new container.
 */
#include "core/back_button/back_button_manager.h"

#include "core/pause_utils.h"
#include "engine/input.h"
#include "platform/store_billing.h"

namespace core {
namespace {

// Set in Start, not in the constructor, so Instance() gives null until the node has started and
// again after it is destroyed.
BackButtonManager* gInstance = nullptr;

constexpr PopupType kSideScreens[] = {PopupType::ShopScreen, PopupType::CampScreen,
                                      PopupType::PVP_MainScreen, PopupType::PVP_SelectionScreen,
                                      PopupType::PVP_Progression};

}  // namespace

BackButtonManager::BackButtonManager(platform::IActivity& activity)
    : Node("BackButtonManager"), _activity(activity) {}

BackButtonManager* BackButtonManager::Instance() { return gInstance; }

void BackButtonManager::Start() {
  gInstance = this;
  if (auto* input = engine::Input::CurrentOrNull()) {
    input->OnKey(*this, [this](const engine::KeyEvent& key) {
      // Repeats from a held key are refused; otherwise holding it would close dialog after dialog
      // or count as a double press.
      if (key.Code != engine::Key::Back || key.Repeat) return false;
      HandleBackKey();
      return true;
    });
  }
}

void BackButtonManager::OnDestroy() {
  // The check keeps a manager that is destroyed late from clearing the pointer to a newer one.
  if (gInstance == this) gInstance = nullptr;
}

void BackButtonManager::OnGameLaunch(engine::Container& services) {
  // The old container's bus is gone with it; listen to the new one. The state stays.
  _subscriptions.EndOwned();
  _eventAggregator = &services.Resolve<EventAggregator>();
  _popupManager = &services.Resolve<PopupManager>();
  _features = &services.Resolve<IBackButtonFeatures>();
  _servicesLink.BindTo(services);
  _eventAggregator->Add<MapShownEvent>(_subscriptions, [this](MapShownEvent& e) { OnMapShown(e); });
  _eventAggregator->Add<StartGameMessage>(_subscriptions,
                                          [this](StartGameMessage& e) { OnStartGame(e); });
  _eventAggregator->Add<ApplicationMinimizeEvent>(
      _subscriptions, [this](ApplicationMinimizeEvent& e) { OnMinimize(e); });
}

// HandleBackKey tests _popupManager for this null and ignores the key until OnGameLaunch supplies
// new services.
void BackButtonManager::ServicesLink::End() {
  _manager._eventAggregator = nullptr;
  _manager._popupManager = nullptr;
  _manager._features = nullptr;
}

void BackButtonManager::OnMapShown(MapShownEvent&) { _currentState = BackButtonState::Meta; }
void BackButtonManager::OnStartGame(StartGameMessage&) {
  _currentState = BackButtonState::ActionPhase;
}

// Uses _popupManager unchecked, so services must be held when it is called.
bool BackButtonManager::IsSideScreenShown() const {
  for (PopupType type : kSideScreens) {
    if (_popupManager->IsPopupShowed(type)) return true;
  }
  return false;
}

bool BackButtonManager::IsTutorialShown() const {
  return _popupManager->IsPopupShowed(PopupType::Tutorial);
}

// The order of the checks is the priority, and a press does at most one thing: in a level with a
// dialog open, the first press closes the dialog and the next one opens the pause menu.
void BackButtonManager::HandleBackKey() {
  // The store's payment sheet lies over every popup and takes the key first, as a phone's does:
  // back cancels the purchase.
  if (auto* store = platform::billing::DesktopStore::Current(); store && store->OpenPurchase()) {
    store->Answer(false);
    return;
  }
  // The state is empty until the first map or level start is announced; before that the key does
  // nothing here.
  if (!_currentState || !_popupManager) return;
  if (IsTutorialShown()) {
    _features->TutorialOkClicked();
    return;
  }
  if (IPopup* top = _popupManager->TryGetLastOpenedPopup()) {
    // Hidden directly: a dialog's cancel action does not run.
    if (!top->PreventBackButtonToClose()) top->Hide();
    return;
  }
  if (*_currentState == BackButtonState::ActionPhase) {
    _features->OpenPausePopup();
    return;
  }
  if (IsSideScreenShown()) {
    _features->SwitchMapHudToMap();
    return;
  }
  const double now = engine::Scheduler::Current().Seconds();
  // Presses at 10.0 s and 10.4 s are 0.4 s apart and quit; at 10.0 s and 10.6 s the second merely
  // becomes the new first press.
  if (now - _lastTimeInput <= DoubleInputDelay) {
    Quit();
  } else {
    _lastTimeInput = now;
  }
}

// Pauses a running level with nothing open over it; on the map, or with a popup or the tutorial
// shown, losing the focus changes nothing.
void BackButtonManager::OnMinimize(ApplicationMinimizeEvent&) {
  if (!_currentState || _popupManager->IsAnyPopupShowed() || IsSideScreenShown() ||
      *_currentState != BackButtonState::ActionPhase || IsTutorialShown()) {
    return;
  }
  if (PauseUtils::SkipPause) {
    // The flag is used up here, so it holds back one pause and the next loss of focus pauses
    // again.
    PauseUtils::SkipPause = false;
    return;
  }
  if (!_popupManager->IsAnyPopupShowed()) _features->OpenPausePopup();
}

void BackButtonManager::Quit() { _activity.MoveTaskToBack(true); }

}  // namespace core
