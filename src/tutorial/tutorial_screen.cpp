/*
 * Draws the tutorial overlay: a dim, a pointing paw, a glow, the mentor's bubble with its OK
 * button, and a black layer on the battle board. A step can lift an element above the dim; its
 * place is recorded first, and DisableHighlightedItems plays the records backwards to put it home.
 * Elements are found by kind in a table filled through SetTutorialHighlightItems. Init has to run
 * before the first highlight, and ShowBubble before the highlights of its message, because it
 * undoes the earlier ones. Paw and glow may hang on foreign nodes, so handles hold them and they
 * are made again when lost.
 */
#include "tutorial/tutorial_screen.h"

#include <algorithm>
#include <stdexcept>

#include "battle_view/base_view.h"
#include "battle_view/view_pool.h"
#include "core/audio/audio_manager.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/node_tweens.h"
#include "engine/screen.h"
#include "level/boosters/booster_item.h"
#include "level_ui/boosters/booster_holder_view.h"
#include "level_ui/game_hud_popup.h"
#include "map/world/bonus_box_view.h"
#include "map/world/chapter_doors.h"
#include "map/world/chapter_page_view.h"
#include "map/world/level_button.h"
#include "map/world/map_controller.h"

namespace tutorial {
namespace {

constexpr glm::vec2 kPawSize{150, 150};
constexpr glm::vec2 kGlowSize{300, 300};
constexpr double kPulseSeconds = 1.0;
constexpr int kPawSortingOrder = 50;
constexpr float kPulseScale = 0.75f;
/// How far above a bottom-edge target's centre the paw pointing from above puts its tip, as a
/// share of the paw's height.
constexpr float kRaisedTipShare = 0.1f;
constexpr glm::vec2 kOkSize{300, 120};
/// What the bubble keeps between itself, its OK button, the screen's edges and what it lights.
constexpr float kBubbleGap = 16;
/// The battle's black layer: big enough to cover any board camera.
constexpr float kBlackFieldUnits = 400;

}  // namespace

// --- the paw, the glow and the background -------------------------------------------------------

TutorialUIPointer::TutorialUIPointer() : Node("Pointer") {
  _pointerImage = &core::widgets::AddImage(*this, "Paw", "tutorial/hand", kPawSize);
  // The finger tip is the paw's top left; the image hangs below and right of the point.
  _pointerImage->SetPosition(glm::vec2(kPawSize.x * 0.3f, kPawSize.y * 0.4f));
  _pointerImage->SetHitTarget(false);
  // Above whatever it points at, the looks lifted beside its target included.
  OverrideSorting("Default", kPawSortingOrder);
}

void TutorialUIPointer::OnEnable() {
  // The pulse is the paw's own loop, built at its first show, rather than a separate part on the
  // paw: nothing else pulses so, and played and paused with the paw's showing it needs no wiring.
  if (!_pulse.IsValid()) {
    engine::Sequence pulse(*this);
    // The image is scaled, not the node, because the node's own scale carries the mirroring set in
    // SetPointerToObject.
    pulse.Append(engine::ScaleTo(*_pointerImage, kPulseScale, kPulseSeconds))
        .Append(engine::ScaleTo(*_pointerImage, 1.0f, kPulseSeconds));
    pulse.SetLoops(-1);
    _pulse = pulse;
  }
  _pulse.Play();
}

void TutorialUIPointer::OnDisable() {
  // Paused rather than dropped, so the next show resumes the same sequence.
  if (_pulse.IsValid()) _pulse.Pause();
}

// Hangs the paw on a target, or sends it home hidden when there is none. As a child of the target
// it moves with it, but would also be destroyed with it, so DisableHighlightedItems sends it home
// before it destroys copies.
void TutorialUIPointer::SetPointerToObject(engine::Node* target, const std::string& layerName) {
  if (!target) {
    if (engine::Node* holder = _initialHolder.Get()) SetParent(*holder);
    SetActive(false);
    return;
  }
  SetActive(true);
  SetParent(*target);
  // Undoes the mirroring that an earlier target near the bottom edge may have left.
  SetScale(1.0f);
  SetPosition(glm::vec3(kLeftOffset, 0, Position().z));
  SetLayer(layerName);
  SetAsLastSibling();
  // Hanging below a target on the screen's bottom edge (the tabs), the paw would run off the
  // screen over the target's name: it points from above instead, the tip a little higher.
  const glm::vec2 pawBottom{0, _pointerImage->Position().y + kPawSize.y / 2};
  // Limited to the UI layer: on a map object, world units belong to the map's camera and can't be
  // compared with half the screen's height.
  if (layerName == "UI" && LocalToWorld(pawBottom).y > engine::kReferenceSize.y / 2) {
    // The node sits 15 above the target's centre; mirrored, the paw covers the 150 units from that
    // centre upwards.
    SetPosition(glm::vec3(kLeftOffset, -kPawSize.y * kRaisedTipShare, Position().z));
    SetScale(glm::vec2(1, -1));
  }
}

void TutorialUIPointer::SetRaycastActive(bool isActive) {
  // Image and flag change together: the flag is what HandleTap asks before it reports a tap.
  _pointerImage->SetHitTarget(isActive);
  _isPointerActive = isActive;
}

TutorialVFXGlowing::TutorialVFXGlowing() : Node("VFXGlowing") { Glow(); }

// Returns the glow, making a hidden one when the handle is empty, as it becomes when the glow is
// destroyed together with the node it hung on.
engine::Image& TutorialVFXGlowing::Glow() {
  if (engine::Image* glow = _vfxGlowing.Get()) return *glow;
  auto& glow = core::widgets::AddImage(*this, "Glow", "tutorial/glow", kGlowSize);
  glow.SetHitTarget(false);
  glow.SetActive(false);
  _vfxGlowing = glow;
  return glow;
}

void TutorialVFXGlowing::SetVFXGlowing(engine::Node* target, bool isUI) {
  engine::Image* glow = &Glow();
  // Dropped first, or Update would go on pulling the glow to the previous map object.
  _mapTarget = nullptr;
  if (!target) {
    glow->SetParent(*this);
    glow->SetActive(false);
    return;
  }
  glow->SetActive(true);
  glow->SetParent(*target);
  glow->SetScale(1.0f);
  // Centred while still a child of the target, so the centring is done in the target's space
  // before the holder takes the glow over.
  glow->SetPosition(glm::vec2(0, 0));
  if (isUI) {
    // Without a living holder the glow stays on the target.
    if (engine::Node* holder = _backgroundHolder.Get()) {
      glow->SetParent(*holder);
      // Under the lifted element, above the dim image.
      glow->SetSiblingIndex(1);
      // A map object's world is the map camera's, not the overlay's, and the map scrolls.
      if (target->GetScene() != holder->GetScene()) {
        _mapTarget = target;
        FollowMapTarget();
      }
    }
  } else {
    // Behind the target's other children, so that it doesn't cover them.
    glow->SetAsFirstSibling();
  }
}

void TutorialVFXGlowing::Update() { FollowMapTarget(); }

void TutorialVFXGlowing::FollowMapTarget() {
  engine::Node* target = _mapTarget.Get();
  engine::Image* glow = _vfxGlowing.Get();
  if (!target || !glow) return;
  // The overlay's world units are the screen's reference pixels; so are the map's, as long as
  // its camera stands still.
  const glm::vec2 world(target->WorldPosition());
  engine::Camera* camera = _mapCamera.Get();
  glow->SetWorldPosition(camera ? camera->WorldToScreen(world) : world);
}

TutorialUIBackground::TutorialUIBackground() : Node("Background") {
  // Three times the reference size, so the dim still reaches the edges on screens of another
  // shape.
  SetSize(engine::kReferenceSize * 3.0f);
  _image = &core::widgets::AddImage(*this, "Dim", "", engine::kReferenceSize * 3.0f);
  _image->SetHitTarget(true);
  Pointer();
}

// Returns the paw, or a new hidden one if the last was destroyed with its target. A replacement
// gets the known home at once, since SetPointerToObject could not bring it back there otherwise.
TutorialUIPointer& TutorialUIBackground::Pointer() {
  if (TutorialUIPointer* pointer = _pointer.Get()) return *pointer;
  auto& made = AddChild<TutorialUIPointer>();
  made.SetActive(false);
  if (engine::Node* holder = _pointerHolder.Get()) {
    made.SetInitialHolder(*holder);
    made.SetParent(*holder);
  }
  _pointer = made;
  return made;
}

void TutorialUIBackground::SetPointerHolder(engine::Node& holder) {
  _pointerHolder = holder;
  Pointer().SetInitialHolder(holder);
  Pointer().SetParent(holder);
}

bool TutorialUIBackground::OnPointerClick(const engine::PointerEvent& event) {
  HandleTap(event.Position);
  return true;
}

void TutorialUIBackground::HandleTap(glm::vec2 screenPosition) {
  TutorialUIPointer* pointer = _pointer.Get();
  // Taps count just while the paw is switched on with SetRaycastActive; at other times they end
  // here without a signal.
  if (!pointer || !pointer->IsPointerActive()) return;
  glm::vec2 paw = glm::vec2(pointer->WorldPosition());
  // A paw on a map object is seen through the map's camera; one on a screen element stands in
  // reference pixels already.
  if (pointer->LayerName() == "Map" && CurrentMapCamera) paw = CurrentMapCamera->WorldToScreen(paw);
  const float distance = glm::length(screenPosition - paw);
  // Sends true for a tap within TapDistance of the paw and false for one elsewhere, so listeners
  // hear of misses too.
  OnPointerClicked.Invoke(distance <= TapDistance && pointer->IsPointerActive());
}

// --- the overlay --------------------------------------------------------------------------------

TutorialScreen::TutorialScreen(core::PopupManager& popups, map::MapController* mapController)
    : AbstractPopupBase("TutorialScreen", popups),
      _blackColor(engine::Color::FromHex(0x120c1c, 0.78f)),
      _transparentColor(engine::Color::FromHex(0x120c1c, 0.0f)),
      _mapController(mapController) {
  auto& panel = AddChild<engine::Node>("Panel");
  panel.SetSize(engine::kReferenceSize);
  SetPanel(panel);
  _backgroundBlocker =
      &core::widgets::AddImage(panel, "BackgroundBlocker", "", engine::kReferenceSize * 3.0f);
  // Invisible but still a hit target, it catches touches that would otherwise reach the game
  // below.
  _backgroundBlocker->SetAlpha(0);
  _backgroundBlocker->SetHitTarget(true);
  _backgroundBlocker->SetActive(false);
  // Added before the mentor holder, so the bubble draws over the dim and over whatever is lifted
  // into it.
  _background = &panel.AddChild<TutorialUIBackground>();
  _background->SetActive(false);
  _vfxGlowing = &panel.AddChild<TutorialVFXGlowing>();
  _mentorBottomPanel = &core::widgets::AddImage(panel, "MentorBottomPanel", "tutorial/bottom_panel",
                                                {engine::kReferenceSize.x, 420}, true);
  _mentorBottomPanel->SetPosition(glm::vec2(0, engine::kReferenceSize.y / 2 - 150));
  _mentorBottomPanel->SetHitTarget(false);
  _mentorBottomPanel->SetActive(false);
  _mentorHolder = &panel.AddChild<MentorHolder>();
  // The OK button hangs under the bubble's lower right, where the eye ends reading.
  _okButton = &core::widgets::AddButton(_mentorHolder->Bubble(), "Ok",
                                        core::widgets::ButtonColor::Green, "", kOkSize);
  PlaceOkButton();
  _okText = core::widgets::ButtonLabel(*_okButton);
  _okButton->SetActive(false);
}

void TutorialScreen::OnShow() { Subscribe(true); }
void TutorialScreen::OnShowLate() {
  // Takes up a request that came while the overlay was down, when SetAPBlackScreenActive just
  // noted it.
  if (_blackFieldWanted) SetAPBlackScreenActive(true);
}
void TutorialScreen::OnHide() { Subscribe(false); }

void TutorialScreen::Subscribe(bool on) {
  // HideOverlay takes the panel down without OnHide, so OnShow can come again while the
  // connections stand; the guard keeps one of each.
  if (on == _subscribed) return;
  _subscribed = on;
  if (on) {
    _okSubscription = _okButton->OnClick.Add(*this, [this] { OkClicked.Invoke(); });
    _tapSubscription = _background->OnPointerClicked.Add(
        *this, [this](bool onGoal) { PointerClicked.Invoke(onGoal); });
  } else {
    _okButton->OnClick.Remove(_okSubscription);
    _background->OnPointerClicked.Remove(_tapSubscription);
  }
}

void TutorialScreen::Init() {
  _mentorHolder->Init();
  _background->SetPointerHolder(*this);
  _background->SetRaycastActive(false);
  // Until the glow knows this holder, a UI glow stays on its target instead of lying between the
  // dim and the lifted element.
  _vfxGlowing->SetBackgroundHolder(*_background);
}

void TutorialScreen::ShowBubble(const std::optional<std::string>& text) {
  // Without text nothing changes: the earlier bubble and its highlights stay.
  if (!text || text->empty()) return;
  _mentorHolder->Show();
  _mentorBottomPanel->SetActive(true);
  // The flag stays set from message to message, so the sound plays for the first bubble of a run
  // and again after HideOverlay or Clear.
  if (!IsShowingBubble) {
    core::AudioManager::PlayAudio(kBubbleSound, core::AudioPlayMode::Overlay, 1);
  }
  IsShowingBubble = true;
  // The elements of the previous message go back before this one lifts its own.
  _keptClear.clear();
  if (!_highlightItems.empty()) DisableHighlightedItems();
  // Text first, then the button, then the whole: the button hangs from the bubble's size, and the
  // last step needs the final rectangles of both.
  _mentorHolder->SetSpeechBubbleText(*text);
  PlaceOkButton();
  KeepBubbleInSight();
}

void TutorialScreen::PlaceOkButton() {
  const glm::vec2 bubble = _mentorHolder->Bubble().Size();
  // Right edges align and the button overlaps the bubble by 10. For a 600 x 200 bubble the centre
  // is (150, 150): the button spans 0 to 300 across and 90 to 210 down, while the bubble ends at
  // 300 and 100.
  _okButton->SetPosition(
      glm::vec2(bubble.x / 2 - kOkSize.x / 2, bubble.y / 2 + kOkSize.y / 2 - 10));
}

void TutorialScreen::SetBackgroundMode(TutorialBackgroundMode mode) {
  if (_background->IsActiveSelf()) _background->SetPointerToObject(nullptr, "UI");
  if (mode == TutorialBackgroundMode::None) {
    _backgroundBlocker->SetActive(false);
    _background->SetActive(false);
    DisableHighlightedItems();
    return;
  }
  // A message without text took the panel down with the mentor; its dim (and what the step
  // lifts above it) still shows, or the element the player is to press would vanish with it.
  if (!IsShowed()) Show();
  _backgroundBlocker->SetActive(true);
  _background->SetActive(true);
  // Done after Show, which may raise the board's layer through OnShowLate; the dim takes its
  // place, and both together would darken the board twice.
  if (engine::Node* black = _blackField.Get()) black->SetActive(false);
  _background->SetColor(mode == TutorialBackgroundMode::Black ? _blackColor : _transparentColor);
}

void TutorialScreen::SetAPBlackScreenActive(bool isActive) {
  // Noted before any early return, so that OnShowLate can raise the layer later.
  _blackFieldWanted = isActive;
  // The layer is part of the overlay: with the overlay down no lesson speaks over the board (a
  // replay of a level whose lesson was passed), and a dark board would only hide the play.
  if (isActive && !IsShowed()) return;
  engine::Node* black = _blackField.Get();
  if (!black && isActive) {
    // The black layer lies on the board itself, on the tutorial layer under the raised units.
    battle_view::ViewPool* pool = battle_view::ViewPool::Current();
    if (!pool) return;
    auto& made = core::widgets::AddImage(pool->Board(), "TutorialBlackField", "",
                                         {kBlackFieldUnits, kBlackFieldUnits});
    made.SetColor(engine::Color::FromHex(0x000000, 0.72f));
    made.SetHitTarget(false);
    made.OverrideSorting(battle_view::layers::kTutorial, 0);
    if (engine::Camera* camera = engine::Camera::Main()) {
      made.SetWorldPosition(glm::vec2(camera->WorldPosition()));
    }
    // Held by a handle, because the layer belongs to the board and goes with it; the next request
    // then makes a new one on the board of that time.
    _blackField = made;
    black = &made;
  }
  if (black) black->SetActive(isActive);
}

void TutorialScreen::SetVerticalMentorState(VerticalMentorState state, bool isInstant) {
  // The slot machine stands over the HUD and takes the screen's top for its own lessons.
  const bool overMachine = Popups().IsPopupShowed(core::PopupType::Slots);
  // The HUD can be open beneath the slot machine; the machine then decides, so at most one of the
  // two flags is true.
  const bool overBoard = Popups().IsPopupShowed(core::PopupType::GameHUD) && !overMachine;
  _mentorHolder->SetTopUnderLevelHud(overBoard);
  _mentorHolder->SetTopOverMachine(overMachine);
  _mentorHolder->SetVerticalMentorState(state, isInstant);
}

level_ui::GameHUDPopup* TutorialScreen::GameHud() {
  // Asked for again until found, then cached.
  if (!_gameHUDpopup) {
    _gameHUDpopup = Popups().GetPopupByType<level_ui::GameHUDPopup>(core::PopupType::GameHUD);
  }
  return _gameHUDpopup;
}

void TutorialScreen::EnableOkButton(bool flag) {
  _okButton->SetActive(flag);
  // The HUD's settings button follows the OK button: enabled while OK is offered, disabled while
  // it is not.
  if (level_ui::GameHUDPopup* hud = GameHud()) hud->EnableSettingsButton(flag);
  KeepBubbleInSight();
}

// Finds one vertical shift for the bubble. It joins the bubble and a visible OK button into a box,
// moves the box away from lit elements it covers, then clamps it to the screen. The shift is
// counted from the box's settled place, not added to the last shift, so it is enough to call this
// again after a change of text, button or highlights.
void TutorialScreen::KeepBubbleInSight() {
  const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
    return a.Min.x < b.Max().x && b.Min.x < a.Max().x && a.Min.y < b.Max().y && b.Min.y < a.Max().y;
  };
  engine::Rect box = _mentorHolder->SettledRect(_mentorHolder->Bubble());
  if (_okButton->IsActiveSelf()) {
    const engine::Rect ok = _mentorHolder->SettledRect(*_okButton);
    const glm::vec2 min = glm::min(box.Min, ok.Min);
    box = {min, glm::max(box.Max(), ok.Max()) - min};
  }
  const float top = -engine::kReferenceSize.y / 2 + kBubbleGap;
  const float bottom = engine::kReferenceSize.y / 2 - kBubbleGap;
  // A bubble never covers what it lights: it goes below the lit element, or above it where the
  // screen ends first.
  std::vector<const engine::Node*> lit;
  for (const HighlightedItem& item : _currentlyHighlightedItems) {
    const engine::Node* node = item.Transform.Get();
    // Elements raised on the map page are left out, since their coordinates belong to the map's
    // scene.
    if (node && IsOwnDescendant(*node)) lit.push_back(node);
  }
  for (const engine::NodeHandle<engine::Node>& kept : _keptClear) {
    if (const engine::Node* node = kept.Get()) lit.push_back(node);
  }
  float shift = 0;
  for (const engine::Node* node : lit) {
    if (!node->IsActiveInHierarchy()) continue;
    const engine::Rect local = node->LocalRect();
    // The corners may swap on a mirrored node, hence the min and abs below.
    const glm::vec2 a = _mentorHolder->ToHolderSpace(node->LocalToWorld(local.Min));
    const glm::vec2 b = _mentorHolder->ToHolderSpace(node->LocalToWorld(local.Max()));
    const engine::Rect lit{glm::min(a, b), glm::abs(b - a)};
    engine::Rect moved = box;
    moved.Min.y += shift;
    if (!overlap(moved, lit)) continue;
    // A box from 100 to 300 and an element from 250 to 350 give below = 350 + 16 - 100 = 266, so
    // the box would end at 566. If the bottom limit comes sooner, above = 250 - 16 - 300 = -66
    // puts the box at 34 to 234, 16 clear of the element.
    const float below = lit.Max().y + kBubbleGap - box.Min.y;
    const float above = lit.Min.y - kBubbleGap - box.Max().y;
    shift = box.Max().y + below <= bottom ? below : above;
  }
  // Whole on the screen, its OK button included.
  if (box.Max().y + shift > bottom) shift = bottom - box.Max().y;
  // Comes after the bottom check, so a box too tall for the screen keeps its top in view. Both
  // checks outrank the clearance from lit elements.
  if (box.Min.y + shift < top) shift = top - box.Min.y;
  _mentorHolder->SetShift(shift);
}

// Serves elements that the bubble must not cover although they are not lifted. The request lasts
// until the next bubble with text or the next DisableHighlightedItems.
void TutorialScreen::KeepClearOf(engine::Node& node) {
  _keptClear.emplace_back(node);
  KeepBubbleInSight();
}

bool TutorialScreen::IsOwnDescendant(const engine::Node& node) const {
  for (const engine::Node* up = node.Parent(); up; up = up->Parent()) {
    if (up == this) return true;
  }
  return false;
}

void TutorialScreen::SetOkButtonText(const std::string& text) {
  if (_okText) _okText->SetText(text);
}

// At most one entry matches, as SetTutorialHighlightItems replaces by kind. The pointer looks into
// the table itself, so it is good only until the table is next filled.
const core::TutorialItem* TutorialScreen::Find(TutorialHighlightType type) const {
  for (const core::TutorialItem& item : _highlightItems) {
    if (item.HighlightType == type) return &item;
  }
  return nullptr;
}

// Notes where a node stands so that DisableHighlightedItems can put it back. It has to run before
// the node is moved, shown or scaled, since it reads the current values.
void TutorialScreen::Record(engine::Node& node, bool withRotationAndScale) {
  HighlightedItem item;
  item.Transform = node;
  item.OriginalParent = node.Parent();
  item.OriginalSiblingIndex = node.SiblingIndex();
  item.OriginalPosition = node.Position();
  item.IsOriginalyActive = node.IsActiveSelf();
  if (withRotationAndScale) {
    item.OriginalLocalEuler = node.Rotation();
    item.OriginalLocalScale = node.Scale();
  }
  _currentlyHighlightedItems.push_back(item);
}

void TutorialScreen::Lift(engine::Node& node, engine::Node& parent, bool withRotationAndScale) {
  Record(node, withRotationAndScale);
  node.SetParent(parent);
}

engine::Node* TutorialScreen::FirstHighlighted() const {
  for (const HighlightedItem& item : _currentlyHighlightedItems) {
    if (engine::Node* node = item.Transform.Get()) return node;
  }
  return nullptr;
}

void TutorialScreen::Highlight(TutorialHighlightType type, bool isPawPointer, bool isAddVFX) {
  const core::TutorialItem* entry = Find(type);
  if (!entry) return;
  for (const auto& handle : entry->Items) {
    engine::Node* node = handle.Get();
    if (!node) continue;
    // Two kinds can name the same node, as MovesCounter and AddedMoves both do with the moves
    // counter. A node already lifted keeps its first record, the one with its true home, and just
    // comes to the front.
    const bool lifted =
        std::any_of(_currentlyHighlightedItems.begin(), _currentlyHighlightedItems.end(),
                    [&](const HighlightedItem& item) { return item.Transform.Get() == node; });
    if (lifted) {
      node->SetAsLastSibling();
      continue;
    }
    Lift(*node, *_background, true);
  }
  // This is the first of everything lifted and not yet returned, so after a second kind the glow
  // and paw still go to the first kind's element.
  engine::Node* first = FirstHighlighted();
  KeepBubbleInSight();
  if (!first) return;
  if (isAddVFX) _vfxGlowing->SetVFXGlowing(first, true);
  if (isPawPointer) _background->SetPointerToObject(first, "UI");
}

void TutorialScreen::HighlightDuplicate(TutorialHighlightType type, bool isPawPointer,
                                        bool copyBehavior, bool isAddVFX) {
  const core::TutorialItem* entry = Find(type);
  if (!entry) return;
  for (const auto& handle : entry->Items) {
    engine::Node* source = handle.Get();
    if (!source) continue;
    engine::Node& copy = _background->Adopt(source->Clone());
    // The copy has another parent than its source, so the place is carried over in world terms.
    copy.SetWorldPosition(source->WorldPosition());
    auto* sourceButton = dynamic_cast<engine::Button*>(source);
    auto* copyButton = dynamic_cast<engine::Button*>(&copy);
    if (copyButton) {
      if (copyBehavior && sourceButton) {
        // A tap on the copy is passed on to the real button, through a handle because its screen
        // may be gone by then.
        engine::NodeHandle<engine::Button> real(sourceButton);
        copyButton->OnClick.Add(copy, [real] {
          if (engine::Button* button = real.Get()) button->OnClick.Invoke();
        });
      } else {
        copyButton->SetInteractable(false);
      }
    }
    _currentlyDuplicatedItems.push_back(copy);
  }
  if (_currentlyDuplicatedItems.empty()) return;
  engine::Node* first = _currentlyDuplicatedItems.front().Get();
  if (!first) return;
  if (isAddVFX) _vfxGlowing->SetVFXGlowing(first, true);
  if (isPawPointer) _background->SetPointerToObject(first, "UI");
}

void TutorialScreen::HighlightBooster(TutorialHighlightType type) {
  level::BoosterType booster;
  switch (type) {
    case TutorialHighlightType::BoosterLeaderGang:
      booster = level::BoosterType::LeaderGang;
      break;
    case TutorialHighlightType::BoosterArrowsRain:
      booster = level::BoosterType::ArrowsRain;
      break;
    case TutorialHighlightType::BoosterManaBooster:
      booster = level::BoosterType::ManaBoost;
      break;
    case TutorialHighlightType::BoosterChainLightning:
      booster = level::BoosterType::ChainLightning;
      break;
    default:
      return;
  }
  if (!_boosterHolderView) return;
  level::BoosterItemPtr item = level::BoosterFactory::Create(booster);
  if (!item) return;
  item->IsAdditionalBooster = true;
  // The bar needs the additional booster before its slot can be looked up.
  _boosterHolderView->AddAdditionalBoosterView(item);
  auto* slot = _boosterHolderView->GetBoosterView(booster);
  if (!slot || slot->ChildCount() == 0) return;
  // Just the slot's content is lifted; the slot stays in the bar as the place to return to.
  engine::Node& content = slot->Child(0);
  Lift(content, *_background, false);
  _background->SetPointerToObject(&content, "UI");
}

void TutorialScreen::HighlightFieldPointer(float posX, float posY) {
  const core::TutorialItem* entry = Find(TutorialHighlightType::FieldPointer);
  if (!entry) return;
  for (const auto& handle : entry->Items) {
    engine::Node* node = handle.Get();
    if (!node) continue;
    // Recorded without Lift, because the paw is shown and moved while still in the HUD, and its
    // hidden state has to be noted before that.
    Record(*node, false);
    node->SetActive(true);
    node->SetPosition(glm::vec3(posX, posY, 0));
    node->SetParent(*this);
  }
  if (engine::Node* first = FirstHighlighted()) _vfxGlowing->SetVFXGlowing(first, true);
}

void TutorialScreen::HighlightMissionGoal(int goalNumber) {
  const core::TutorialItem* entry = Find(TutorialHighlightType::MissionFirstGoal);
  if (!entry) return;
  for (const auto& handle : entry->Items) {
    if (engine::Node* node = handle.Get()) Lift(*node, *_background, false);
  }
  engine::Node* first = entry->Items.empty() ? nullptr : entry->Items.front().Get();
  // Goals count from 0: with three children, 2 lights the last, while 3 or -1 lights none, though
  // the panel itself is lifted.
  if (first && goalNumber >= 0 && goalNumber < static_cast<int>(first->ChildCount())) {
    _vfxGlowing->SetVFXGlowing(&first->Child(goalNumber), true);
  }
}

// Highlights objects of the current chapter page. Those it lifts stay on the page, under a node
// with a higher sorting order, instead of moving into the overlay. Without a map or a page nothing
// happens; a page with too few buildings or level buttons throws.
void TutorialScreen::WorldHighlight(TutorialHighlightType type, bool isPawPointer) {
  if (!_mapController) return;
  map::ChapterPageView* page = _mapController->CurrentChapterPage();
  if (!page) return;
  auto placeholder = [&]() -> engine::Node& {
    // Made when first needed; DisableHighlightedItems destroys it after returning what it holds.
    if (!_metaTutorialPlaceholder) {
      auto& made = page->AddChild<engine::Node>("MetaTutorial");
      // The lifted map objects draw above the rest of the page.
      made.OverrideSorting("Default", 10);
      _metaTutorialPlaceholder = made;
    }
    return *_metaTutorialPlaceholder.Get();
  };
  auto lift = [&](engine::Node& node) {
    Lift(node, placeholder(), false);
    node.SetScale(1.0f);
  };
  const std::vector<map::BonusBoxView*> boxes = page->GetBonusBoxViews();
  auto box = [&](std::size_t index) -> map::BonusBoxView& {
    // A page with one building serves index 0 and throws for index 1.
    if (index >= boxes.size()) throw std::out_of_range("the chapter page has too few buildings");
    return *boxes[index];
  };
  auto cameraOnBox = [&](std::size_t index) {
    _mapController->SetCameraPositionOnBox(box(index).Id());
  };
  switch (type) {
    case TutorialHighlightType::LevelButton: {
      const std::vector<map::LevelButton*> buttons = page->GetLevelButtons();
      if (buttons.size() < 2) throw std::out_of_range("the chapter page has too few level buttons");
      lift(*buttons[1]);
      // Not the UI form: the glow stays a child of the button and so moves with it unaided.
      _vfxGlowing->SetVFXGlowing(buttons[1], false);
      break;
    }
    case TutorialHighlightType::Building: {
      map::BonusBoxView& first = box(0);
      if (engine::Node* counter = first.GetCountHolder()) {
        lift(*counter);
        _vfxGlowing->SetVFXGlowing(counter, true);
      }
      cameraOnBox(0);
      break;
    }
    case TutorialHighlightType::NextPortal: {
      map::ChapterDoorView* door = page->GetNextChapterDoor();
      if (!door) return;
      lift(*door);
      // The door's first child is lit when there is one, otherwise the door itself.
      engine::Node* target = door->ChildCount() > 0 ? &door->Child(0) : door;
      _vfxGlowing->SetVFXGlowing(target, true);
      // The layer name tells HandleTap to convert the paw's place through the map's camera.
      if (isPawPointer) _background->SetPointerToObject(target, "Map");
      break;
    }
    case TutorialHighlightType::Building2: {
      map::BonusBoxView& second = box(1);
      _vfxGlowing->SetVFXGlowing(&second, true);
      if (isPawPointer) _background->SetPointerToObject(&second, "UI");
      break;
    }
    case TutorialHighlightType::BuildingClaimButton: {
      map::BonusBoxView& first = box(0);
      placeholder();
      _vfxGlowing->SetVFXGlowing(&first.GetReachedVfx(), true);
      if (isPawPointer) _background->SetPointerToObject(&first.GetReachedVfx(), "Map");
      cameraOnBox(0);
      break;
    }
    case TutorialHighlightType::Building2Hint: {
      map::BonusBoxView& second = box(1);
      if (engine::Node* hint = second.GetRewardsHint()) {
        lift(*hint);
        _vfxGlowing->SetVFXGlowing(hint, true);
        if (isPawPointer) _background->SetPointerToObject(hint, "Map");
      }
      cameraOnBox(1);
      break;
    }
    default:
      break;
  }
}

// Fires the first building's claim button as a tap would, which works even while the overlay's
// blocker catches real taps. A missing map or page is ignored; a page without buildings throws.
void TutorialScreen::InvokeBuildingClaimButton() {
  if (!_mapController || !_mapController->CurrentChapterPage()) return;
  const std::vector<map::BonusBoxView*> boxes =
      _mapController->CurrentChapterPage()->GetBonusBoxViews();
  if (boxes.empty()) throw std::out_of_range("the chapter page has no building");
  boxes.front()->GetClaimButton().OnClick.Invoke();
}

void TutorialScreen::SetTutorialHighlightItems(const std::vector<core::TutorialItem>& items) {
  for (const core::TutorialItem& item : items) {
    auto found = std::find_if(
        _highlightItems.begin(), _highlightItems.end(),
        [&](const core::TutorialItem& e) { return e.HighlightType == item.HighlightType; });
    // A screen that was rebuilt thus replaces its old nodes, while kinds missing from the list
    // keep their entries.
    if (found != _highlightItems.end()) {
      *found = item;
    } else {
      _highlightItems.push_back(item);
    }
  }
}

void TutorialScreen::SetTutorialHighlightItems(const std::vector<core::TutorialItem>& items,
                                               level_ui::BoosterHolderView* boosterHolderView) {
  SetTutorialHighlightItems(items);
  // A registration without a bar doesn't erase the one already known.
  if (boosterHolderView) _boosterHolderView = boosterHolderView;
}

void TutorialScreen::DisableHighlightedItems() {
  _keptClear.clear();
  // Comes before the copies are destroyed, since the paw may hang on one and would go with it.
  _background->SetPointerToObject(nullptr, "UI");
  if (!_currentlyDuplicatedItems.empty()) {
    std::reverse(_currentlyDuplicatedItems.begin(), _currentlyDuplicatedItems.end());
    for (auto& copy : _currentlyDuplicatedItems) {
      if (engine::Node* node = copy.Get()) node->Destroy();
    }
    _currentlyDuplicatedItems.clear();
    // The glow stood on a copy: it goes with it rather than shine over nothing.
    _vfxGlowing->SetVFXGlowing(nullptr, true);
  }
  if (_currentlyHighlightedItems.empty()) return;
  // The last lifted goes back first, because each index was noted after the earlier lifts had
  // left. With siblings A, B, C, lifting A notes 0 and then B also notes 0; returning B and then A
  // restores A, B, C, while the other order would give B, A, C.
  std::reverse(_currentlyHighlightedItems.begin(), _currentlyHighlightedItems.end());
  for (const HighlightedItem& item : _currentlyHighlightedItems) {
    engine::Node* node = item.Transform.Get();
    engine::Node* parent = item.OriginalParent.Get();
    // An element whose screen has gone since it was lifted has nothing to go back to.
    if (item.NotSetOriginalConditions || !node || !parent) continue;
    node->SetActive(item.IsOriginalyActive);
    node->SetParent(*parent, false);
    node->SetSiblingIndex(item.OriginalSiblingIndex);
    // A zero scale is put back as 1, or the element would return invisible.
    node->SetScale(item.OriginalLocalScale == glm::vec2(0) ? glm::vec2(1)
                                                           : item.OriginalLocalScale);
    // Position and rotation are local values, so they fit only under the original parent set
    // above.
    node->SetPosition(item.OriginalPosition);
    node->SetRotation(item.OriginalLocalEuler);
  }
  _currentlyHighlightedItems.clear();
  // The lifted map objects have left the placeholder by now; destroyed earlier, it would take them
  // along.
  if (engine::Node* placeholder = _metaTutorialPlaceholder.Get()) placeholder->Destroy();
  _metaTutorialPlaceholder.Reset();
  _vfxGlowing->SetVFXGlowing(nullptr, true);
}

// Takes the overlay off the screen but, unlike Clear, leaves a request for the board's black layer
// standing, so a later show can raise it again.
void TutorialScreen::HideOverlay() {
  _mentorHolder->Hide();
  DisableHighlightedItems();
  IsShowingBubble = false;
  _mentorBottomPanel->SetActive(false);
  _backgroundBlocker->SetActive(false);
  // Directly: the popup's hide steps and close event do not run.
  if (IsShowed() && Panel()) Panel()->SetActive(false);
}

// Returns the overlay to its idle state: elements go home, the dim and blocker stop catching
// touches, and the black layer is both hidden and no longer wanted, so a later show won't raise
// it.
void TutorialScreen::Clear() {
  DisableHighlightedItems();
  SetBackgroundMode(TutorialBackgroundMode::None);
  _blackFieldWanted = false;
  if (engine::Node* black = _blackField.Get()) black->SetActive(false);
  _mentorHolder->Clear();
  IsShowingBubble = false;
  _background->SetRaycastActive(false);
  _background->SetPointerToObject(nullptr, "UI");
}

}  // namespace tutorial
