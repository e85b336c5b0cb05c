#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/popups/popup.h"
#include "core/tutorials/tutorial_highlight.h"
#include "engine/camera.h"
#include "engine/draw/image.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "level/constants/audio_constants.h"
#include "tutorial/mentor_holder.h"
#include "tutorial/tutorial_types.h"

namespace engine {
class Camera;
}

namespace level_ui {
class BoosterHolderView;
class GameHUDPopup;
}  // namespace level_ui

namespace map {
class MapController;
}

namespace tutorial {

/// The pointing paw. It rests, hidden, under the overlay's root; pointing at a target makes it a
/// child of the target, 50 units to its left, pulsing.
class TutorialUIPointer : public engine::Node {
 public:
  static constexpr float kLeftOffset = -50;

  TutorialUIPointer();
  void SetInitialHolder(engine::Node& holder) { _initialHolder = holder; }
  void SetPointerToObject(engine::Node* target, const std::string& layerName);
  void SetRaycastActive(bool isActive);
  /// The render layer named for the visible paw ("UI" or "Map").
  void SetLayer(const std::string& layerName) { _layerName = layerName; }
  const std::string& LayerName() const { return _layerName; }
  bool IsPointerActive() const { return _isPointerActive; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Image* _pointerImage = nullptr;
  engine::NodeHandle<engine::Node> _initialHolder;
  engine::Tween _pulse;
  std::string _layerName = "UI";
  bool _isPointerActive = false;
};

/// The glow put on the element that a step is about.
class TutorialVFXGlowing : public engine::Node {
 public:
  TutorialVFXGlowing();
  void SetBackgroundHolder(engine::Node& holder) { _backgroundHolder = holder; }
  /// Without a target the glow goes back under its own node, hidden. With one it stands on the
  /// target; a UI target's glow moves under the dim background, above the dim image. A map object
  /// glowing "as UI" is seen through the map's camera: the glow stands where the camera shows it,
  /// and follows it as the map scrolls.
  void SetVFXGlowing(engine::Node* target, bool isUI);
  /// The glow; made anew when the map object it stood on went with its page.
  engine::Image& Glow();
  void SetMapCamera(engine::Camera* camera) { _mapCamera = camera; }

 protected:
  void Update() override;

 private:
  /// Puts the glow over the map object it follows, as the map's camera shows it now.
  void FollowMapTarget();

  engine::NodeHandle<engine::Image> _vfxGlowing;
  engine::NodeHandle<engine::Node> _backgroundHolder;
  engine::NodeHandle<engine::Camera> _mapCamera;
  engine::NodeHandle<engine::Node> _mapTarget;
};

/// The dim image behind a message; it swallows taps and reports those near the paw.
class TutorialUIBackground : public engine::Node {
 public:
  static constexpr float TapDistance = 50;

  TutorialUIBackground();
  void SetRaycastActive(bool isActive) { Pointer().SetRaycastActive(isActive); }
  void SetPointerToObject(engine::Node* target, const std::string& layerName) {
    Pointer().SetPointerToObject(target, layerName);
  }
  void SetColor(engine::Color color) { _image->SetColor(color); }
  /// The paw; made anew when the map object it pointed at went with its page.
  TutorialUIPointer& Pointer();
  void SetPointerHolder(engine::Node& holder);

  engine::Camera* CurrentMapCamera = nullptr;
  engine::Signal<bool> OnPointerClicked;

  /// A tap at a screen position (reference pixels).
  void HandleTap(glm::vec2 screenPosition);

 protected:
  bool OnPointerClick(const engine::PointerEvent& event) override;

 private:
  engine::Image* _image = nullptr;
  engine::NodeHandle<TutorialUIPointer> _pointer;
  engine::NodeHandle<engine::Node> _pointerHolder;
};

/// The full-screen overlay in which every tutorial shows itself: a dim (or clear) background that
/// swallows taps, the mentor with his bubble, the OK button, the paw and the glow, and the real
/// elements of other screens lifted above the dim and put back when the step ends.
///
/// Screens hand their elements in by highlight kind (`SetTutorialHighlightItems`); a kind
/// without an entry highlights nothing.
class TutorialScreen : public core::AbstractPopupBase, public core::ITutorialHighlights {
 public:
  static constexpr std::string_view kBubbleSound = level::AudioConstants::BubbleSpeech1;

  /// One lifted element and where it came from.
  struct HighlightedItem {
    engine::NodeHandle<engine::Node> Transform;
    engine::NodeHandle<engine::Node> OriginalParent;
    int OriginalSiblingIndex = 0;
    glm::vec3 OriginalPosition{0};
    float OriginalLocalEuler = 0;
    bool IsOriginalyActive = true;
    bool NotSetOriginalConditions = false;
    glm::vec2 OriginalLocalScale{0};
  };

  TutorialScreen(core::PopupManager& popups, map::MapController* mapController);

  core::PopupType Type() const override { return core::PopupType::Tutorial; }
  bool PreventBackButtonToClose() const override { return true; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }

  void Init();
  void SetMapCamera(engine::Camera* camera) {
    _background->CurrentMapCamera = camera;
    _vfxGlowing->SetMapCamera(camera);
  }
  void ShowBubble(const std::optional<std::string>& text);
  /// Over a level's board the top placement stands under the HUD's top bar (see MentorHolder).
  void SetVerticalMentorState(VerticalMentorState state, bool isInstant);
  void SetMentorSpeekerState(MentorSpeekerState state) {
    _mentorHolder->SetMentorSpeekerState(state);
  }
  void SetBackgroundMode(TutorialBackgroundMode mode);
  /// The battle's black layer while the board is blocked; it lies on the board, under the
  /// lifted units. It belongs to the overlay: asked for while the overlay is down, it waits for
  /// the overlay's next show, so a board whose lesson is over is never left dark with no word.
  void SetAPBlackScreenActive(bool isActive);
  void EnableOkButton(bool flag);
  void SetOkButtonText(const std::string& text);
  bool IsOkButtonActive() const { return _okButton->IsActiveSelf(); }
  void SetPointerRaycastActive(bool isActive) { _background->SetRaycastActive(isActive); }

  void Highlight(TutorialHighlightType type, bool isPawPointer, bool isAddVFX);
  void HighlightDuplicate(TutorialHighlightType type, bool isPawPointer, bool copyBehavior,
                          bool isAddVFX);
  void HighlightBooster(TutorialHighlightType type);
  void HighlightFieldPointer(float posX, float posY);
  void HighlightMissionGoal(int goalNumber);
  void WorldHighlight(TutorialHighlightType type, bool isPawPointer);
  void InvokeBuildingClaimButton();
  void SetTutorialHighlightItems(const std::vector<core::TutorialItem>& items) override;
  void SetTutorialHighlightItems(const std::vector<core::TutorialItem>& items,
                                 level_ui::BoosterHolderView* boosterHolderView);

  /// Hides the mentor and the panel and puts every lifted element back.
  void HideOverlay();
  /// Back to idle: nothing lifted, no background, no bubble, taps off, paw hidden.
  void Clear();
  /// An element that a lesson raised above the dim itself (a popup's own badge, not lifted
  /// here): the bubble stands off it as off what the overlay lifts, until the bubble changes.
  void KeepClearOf(engine::Node& node);

  engine::Signal<> OkClicked;
  engine::Signal<bool> PointerClicked;

  bool IsShowingBubble = false;
  MentorHolder& Mentor() const { return *_mentorHolder; }
  TutorialUIBackground& Background() const { return *_background; }
  TutorialVFXGlowing& Glowing() const { return *_vfxGlowing; }
  engine::Button& OkButton() const { return *_okButton; }
  const std::vector<HighlightedItem>& CurrentlyHighlightedItems() const {
    return _currentlyHighlightedItems;
  }
  const std::vector<engine::NodeHandle<engine::Node>>& CurrentlyDuplicatedItems() const {
    return _currentlyDuplicatedItems;
  }
  const std::vector<core::TutorialItem>& HighlightItems() const { return _highlightItems; }

 protected:
  void OnShow() override;
  void OnShowLate() override;
  void OnHide() override;

 private:
  const core::TutorialItem* Find(TutorialHighlightType type) const;
  void Record(engine::Node& node, bool withRotationAndScale);
  /// Shifts the mentor so that the bubble and its OK button stand whole on the screen and off
  /// the elements lifted above the dim.
  void KeepBubbleInSight();
  bool IsOwnDescendant(const engine::Node& node) const;
  void Lift(engine::Node& node, engine::Node& parent, bool withRotationAndScale);
  void DisableHighlightedItems();
  engine::Node* FirstHighlighted() const;
  level_ui::GameHUDPopup* GameHud();
  void Subscribe(bool on);
  void PlaceOkButton();

  MentorHolder* _mentorHolder = nullptr;
  TutorialUIBackground* _background = nullptr;
  TutorialVFXGlowing* _vfxGlowing = nullptr;
  engine::Node* _backgroundBlocker = nullptr;
  engine::Button* _okButton = nullptr;
  engine::Text* _okText = nullptr;
  engine::Node* _mentorBottomPanel = nullptr;
  engine::NodeHandle<engine::Node> _blackField;
  /// The black layer was asked for and not yet taken away.
  bool _blackFieldWanted = false;
  std::vector<core::TutorialItem> _highlightItems;
  level_ui::BoosterHolderView* _boosterHolderView = nullptr;
  engine::Color _blackColor;
  engine::Color _transparentColor;
  map::MapController* _mapController;
  level_ui::GameHUDPopup* _gameHUDpopup = nullptr;
  std::vector<HighlightedItem> _currentlyHighlightedItems;
  std::vector<engine::NodeHandle<engine::Node>> _currentlyDuplicatedItems;
  std::vector<engine::NodeHandle<engine::Node>> _keptClear;
  engine::NodeHandle<engine::Node> _metaTutorialPlaceholder;
  engine::SubscriptionId _okSubscription{};
  engine::SubscriptionId _tapSubscription{};
  bool _subscribed = false;
};

}  // namespace tutorial
