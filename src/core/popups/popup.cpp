#include "core/popups/popup.h"

#include <cmath>

#include "core/audio/audio_manager.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/backdrop.h"
#include "engine/animator.h"
#include "engine/input.h"

namespace core {
namespace {
IPopupEventSink* gEventSink = nullptr;

/// The kit's backdrops under `node` take taps; a control on one still gets its own first, as it
/// stands above it.
void ClaimBackdropTaps(engine::Node& node) {
  if (node.Tag() == widgets::kBackdropTag) node.SetHitTarget(true);
  for (std::size_t i = 0; i < node.ChildCount(); ++i) ClaimBackdropTaps(node.Child(i));
}

/// True while the player's own tap on the map, a HUD or a full screen opens a popup: it is what
/// the finger asked for, so it takes taps at once. A popup that opens as another popup's button
/// is tapped (the next of a sequence, after a Close) still settles.
bool OpenedByTheTap() {
  const engine::Input* input = engine::Input::CurrentOrNull();
  for (const engine::Node* node = input ? input->Clicking() : nullptr; node;
       node = node->Parent()) {
    const auto* popup = dynamic_cast<const AbstractPopupBase*>(node);
    if (popup && PopupsUtils::IsAdditionalPopup(popup->Type())) return false;
    if (!node->Parent()) return true;
  }
  return false;
}
}  // namespace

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
  const bool opening = !IsShowed();
  if (opening) {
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
  // The dimmer answers taps outside the panel (most popups close on it); a tap on a blank spot of
  // the panel's own backdrop must not fall through to it. Pictures added since the last show
  // count too.
  if (_darkBackground && _panel) ClaimBackdropTaps(*_panel);
  if (_darkBackground) _darkBackground->SetActive(true);
  if (_panel) _panel->SetActive(true);
  if (opening && IsShowed() && _popupManager.OpensBySelf() &&
      PopupsUtils::IsAdditionalPopup(Type()) && !OpenedByTheTap()) {
    Settle();
  }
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

engine::Task<> AbstractPopupBase::Settle() {
  const int settle = ++_settles;
  SetInteractable(false);
  co_await engine::Delay(kSettleSeconds, engine::TimeKind::Unscaled);
  if (settle == _settles) SetInteractable(true);
}

void AbstractPopupBase::Hide() {
  if (!IsShowed()) return;
  AudioManager::PlayAudio(HideSound(), AudioPlayMode::SkipIfSameLayer, 1, PlaybackType::Sound);
  OnHide();
  if (!IsInteractable()) {
    ++_settles;
    SetInteractable(true);
  }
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
