#include "core/popups/popup.h"

#include <cmath>

#include "core/audio/audio_manager.h"
#include "core/popups/popup_manager.h"
#include "engine/animator.h"

namespace core {
namespace {
IPopupEventSink* gEventSink = nullptr;
}

AbstractPopupBase::AbstractPopupBase(std::string name, PopupManager& popupManager)
    : Node(std::move(name)), _popupManager(popupManager) {}

void AbstractPopupBase::SetEventSink(IPopupEventSink* sink) { gEventSink = sink; }

bool AbstractPopupBase::IsShowed() const { return _panel && _panel->IsActiveSelf(); }

void AbstractPopupBase::Awake() {
  OnAwake();
  _popupManager.RegisterPopup(*this);
  _animLength = FindAnimLength();
  Hide();
  _isInitialized = true;
}

float AbstractPopupBase::FindAnimLength() const {
  for (engine::Node* child : Children()) {
    if (auto* animator = child->FindOfType<engine::Animator>()) {
      const engine::AnimationClip* clip = animator->DefaultClip();
      return clip ? static_cast<float>(clip->Duration) : 0;
    }
  }
  return 0;
}

float AbstractPopupBase::AnimLength() const {
  constexpr float kNone = 1e-6f;
  if (std::abs(_animLength) < kNone) _animLength = FindAnimLength();
  return _animLength;
}

void AbstractPopupBase::Start() {
  OnStart();
  SetPosition(glm::vec3(0, 0, 0));
}

void AbstractPopupBase::OnDestroy() { _popupManager.Unregister(*this); }

void AbstractPopupBase::Show() { ShowSteps(nullptr); }

void AbstractPopupBase::Show(std::any args) { ShowSteps(&args); }

void AbstractPopupBase::ShowSteps(const std::any* args) {
  if (!IsShowed()) {
    AudioManager::PlayAudio(ShowSound(), AudioPlayMode::StopSameLayer, 1, PlaybackType::Sound);
  }
  if (args) {
    OnShow(*args);
  } else {
    OnShow();
  }
  OnShown.Invoke();
  // A top-most popup draws above every other and counts as the last opened.
  if (IsTopMost() && _panel && _panel->Parent()) _panel->Parent()->SetAsLastSibling();
  if (_darkBackground) _darkBackground->SetActive(true);
  if (_panel) _panel->SetActive(true);
  OnShowLate();
  OnShownLate.Invoke();
}

void AbstractPopupBase::ShowWithTimer(float seconds) {
  Show();
  HideAfter(seconds);
}

void AbstractPopupBase::ShowWithTimer(float seconds, std::any args) {
  Show(std::move(args));
  HideAfter(seconds);
}

engine::Task<> AbstractPopupBase::HideAfter(float seconds) {
  co_await engine::Delay(seconds);
  Hide();
}

void AbstractPopupBase::Hide() {
  if (!IsShowed()) return;
  AudioManager::PlayAudio(HideSound(), AudioPlayMode::SkipIfSameLayer, 1, PlaybackType::Sound);
  OnHide();
  if (_panel) _panel->SetActive(false);
  if (_darkBackground) _darkBackground->SetActive(false);
  OnClosePopup.Invoke();
  if (_shouldAutoCleanup) {
    OnClosePopup.Clear();
    _shouldAutoCleanup = false;
  }
}

void AbstractPopupBase::SendPopupEventTelemetry(const std::string& popupEvent) const {
  if (gEventSink) gEventSink->AddPopupEvent(popupEvent, PopupTypeName(Type()));
}

}  // namespace core
