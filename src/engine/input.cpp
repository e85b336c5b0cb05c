/*
 * Turns raw pointer, key, text and focus reports into calls on nodes and listeners. A pointer
 * report finds the record of its id, is hit-tested against the scenes and updates the hover; the
 * press, drag, hold or click that follows is then offered to a node and its parents in turn. The
 * record carries the state of a press from one report to the next, so the reports of one id must
 * arrive in order, and holds come due only while Update is called. Nodes are remembered through
 * handles because a handler may destroy them between two reports.
 */
#include "engine/input.h"

#include <algorithm>
#include <stdexcept>

#include <spdlog/spdlog.h>
#include <glm/geometric.hpp>

#include "engine/camera.h"
#include "engine/draw_order.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

namespace engine {
namespace {

thread_local Input* tCurrentInput = nullptr;

/// Listeners of one kind; each ends with its owner, also while the list is being called.
template <class F>
class ListenerList {
 public:
  // Ending only marks the entry. The owner may end inside a listener, while Call still holds
  // pointers to the entries, so the erasing is left to Call.
  struct Entry final : Binding {
    F Call;
    bool Ended = false;
    void End() override { Ended = true; }
  };

  void Add(const Owner& owner, F call) {
    auto entry = std::make_unique<Entry>();
    entry->Call = std::move(call);
    entry->BindTo(owner);
    _entries.push_back(std::move(entry));
  }

  /// Calls the live listeners, newest first when `newestFirst`, until one returns true (for
  /// listeners that return bool). Returns whether one did.
  template <class... A>
  bool Call(bool newestFirst, A&&... args) {
    // A listener may add others, which can reallocate _entries; the walk therefore uses its own
    // list of pointers. Listeners added meanwhile wait for the next call.
    std::vector<Entry*> entries;
    for (auto& entry : _entries) entries.push_back(entry.get());
    if (newestFirst) std::reverse(entries.begin(), entries.end());
    bool handled = false;
    // Counts nested calls. Only the outermost one erases ended entries, as an inner one would free
    // entries that the outer walk has yet to look at.
    ++_calling;
    for (Entry* entry : entries) {
      if (entry->Ended) continue;
      try {
        // Listeners without a bool result cannot stop the walk, so all the live ones are called
        // and the answer is false.
        if constexpr (std::is_same_v<decltype(entry->Call(args...)), bool>) {
          if (entry->Call(args...)) {
            handled = true;
            break;
          }
        } else {
          entry->Call(args...);
        }
      } catch (const std::exception& error) {
        spdlog::error("An input listener failed: {}", error.what());
      }
    }
    if (--_calling == 0) {
      std::erase_if(_entries, [](const auto& entry) { return entry->Ended; });
    }
    return handled;
  }

 private:
  std::vector<std::unique_ptr<Entry>> _entries;
  int _calling = 0;
};

/// Offers the event to `from` and then its parents; the node that handled it, or null.
template <class Method>
Node* Bubble(Node* from, Method method, const PointerEvent& event) {
  for (Node* node = from; node; node = node->Parent()) {
    // A destroyed node ends the walk, and its parents are not offered the event.
    if (node->IsDestroyed()) return nullptr;
    if ((node->*method)(event)) return node;
  }
  return nullptr;
}

// Without a scheduler the time is 0 at both press and check, so a press shows no age.
double Now() {
  Scheduler* scheduler = Scheduler::CurrentOrNull();
  return scheduler ? scheduler->Seconds() : 0;
}

}  // namespace

struct Input::Pointer {
  int Id = 0;
  glm::vec2 Position{0, 0};
  glm::vec2 PressPosition{0, 0};
  bool Down = false;
  // The press landed on a node that may not take it: its moves, hold and release reach no press
  // handler, though hover still follows the pointer.
  bool Swallowed = false;
  bool Moved = false;
  bool Dragging = false;
  // Fired limits the hold to one offer per press; handled means that a node took it, which rules
  // out a later drag or click.
  bool HoldFired = false;
  bool HoldHandled = false;
  /// The press was taken by a control that was still there once it had handled it.
  bool TakenByLiveTarget = false;
  double PressTime = 0;
  // The hit is the topmost node under the pointer, while Hover is the node, itself or a parent,
  // that accepted the enter and is owed the exit.
  NodeHandle<> HoverHit;
  NodeHandle<> Hover;
  NodeHandle<> PressHit;
  NodeHandle<> PressTarget;
  NodeHandle<> DragTarget;
};

class Input::Listeners {
 public:
  ListenerList<std::function<bool(const KeyEvent&)>> Keys;
  ListenerList<std::function<void(bool)>> Focus;
  ListenerList<std::function<void(const PointerEvent&)>> Presses;
};

glm::vec2 PointerEvent::WorldPosition() const {
  return WorldPosition(View ? *View : Camera::Fallback());
}

glm::vec2 PointerEvent::WorldPosition(const Camera& camera) const {
  return camera.ScreenToWorld(Position);
}

// The first input on a thread becomes the current one; a later one leaves it in place.
Input::Input(SceneManager& scenes) : _scenes(scenes), _listeners(std::make_unique<Listeners>()) {
  if (!tCurrentInput) tCurrentInput = this;
}

Input::~Input() {
  if (tCurrentInput == this) tCurrentInput = nullptr;
}

Input& Input::Current() {
  if (!tCurrentInput) throw std::logic_error("no input runs on this thread");
  return *tCurrentInput;
}

Input* Input::CurrentOrNull() { return tCurrentInput; }

// Creates the record at the first use of an id. Each record has its own allocation, so the
// reference stays good when a handler brings in a new id and the list grows.
Input::Pointer& Input::PointerFor(int id) {
  for (auto& pointer : _pointers) {
    if (pointer->Id == id) return *pointer;
  }
  _pointers.push_back(std::make_unique<Pointer>());
  _pointers.back()->Id = id;
  return *_pointers.back();
}

// Walks views and their nodes from last to first, so the later entry wins where two overlap. The
// clip is tested in screen coordinates, the node in the world coordinates of its own camera.
Node* Input::HitTest(glm::vec2 position, Camera** view) const {
  std::vector<CameraView> views = CollectViews(_scenes, true);
  for (auto camera = views.rbegin(); camera != views.rend(); ++camera) {
    const glm::vec2 world = camera->View->ScreenToWorld(position);
    for (auto shown = camera->Nodes.rbegin(); shown != camera->Nodes.rend(); ++shown) {
      if (!shown->TakesHits) continue;
      if (shown->Clip && !shown->Clip->Contains(position)) continue;
      if (!shown->Target->ContainsWorldPoint(world)) continue;
      if (view) *view = camera->View;
      return shown->Target;
    }
  }
  if (view) *view = nullptr;
  return nullptr;
}

PointerEvent Input::MakeEvent(Pointer& pointer, glm::vec2 position) {
  PointerEvent event;
  event.PointerId = pointer.Id;
  event.Position = position;
  event.PressPosition = pointer.PressPosition;
  // Must precede the update of pointer.Position below: a move from (10, 10) to (14, 10) gives (4,
  // 0).
  event.Delta = position - pointer.Position;
  event.Hit = HitTest(position, &event.View);
  event.Dragging = pointer.Dragging;
  pointer.Position = position;
  return event;
}

void Input::UpdateHover(Pointer& pointer, const PointerEvent& event) {
  // Compares the raw hit, not the node that took the enter, so a hit that nobody accepted is not
  // offered again on each move.
  if (event.Hit == pointer.HoverHit.Get()) return;
  if (Node* hover = pointer.Hover.Get()) hover->OnPointerExit(event);
  pointer.HoverHit = NodeHandle<>(event.Hit);
  pointer.Hover = nullptr;
  if (event.Hit && event.Hit->IsInteractableInHierarchy()) {
    pointer.Hover = NodeHandle<>(Bubble(event.Hit, &Node::OnPointerEnter, event));
  }
}

void Input::PointerMove(glm::vec2 position, int id) {
  Pointer& pointer = PointerFor(id);
  PointerEvent event = MakeEvent(pointer, position);
  UpdateHover(pointer, event);
  if (!pointer.Down || pointer.Swallowed) return;
  // Stays set for the rest of the press: coming back to the press position does not make it a hold
  // again.
  if (glm::distance(position, pointer.PressPosition) > kDragThreshold) pointer.Moved = true;
  if (pointer.Moved && !pointer.Dragging && !pointer.HoldHandled) {
    pointer.Dragging = true;
    event.Dragging = true;
    // The drag starts from the node pressed, not the one now under the pointer. When nobody takes
    // it, Dragging stays set all the same, so it is not offered again and the release makes no
    // click.
    pointer.DragTarget = NodeHandle<>(Bubble(pointer.PressHit.Get(), &Node::OnBeginDrag, event));
  }
  if (Node* drag = pointer.DragTarget.Get()) drag->OnDrag(event);
}

void Input::PointerDown(glm::vec2 position, int id, bool targetSeen) {
  Pointer& pointer = PointerFor(id);
  if (pointer.Down) PointerUp(pointer.Position, id);  // a lost release
  PointerEvent event = MakeEvent(pointer, position);
  // MakeEvent filled in the position of the press before.
  event.PressPosition = position;
  UpdateHover(pointer, event);
  pointer.Down = true;
  pointer.PressPosition = position;
  pointer.PressTime = Now();
  pointer.Swallowed = pointer.Moved = pointer.Dragging = false;
  pointer.HoldFired = pointer.HoldHandled = false;
  pointer.PressHit = pointer.PressTarget = pointer.DragTarget = nullptr;
  // These listeners hear of presses that hit nothing or are swallowed, too.
  _listeners->Presses.Call(false, event);
  if (!event.Hit) return;
  if (!targetSeen || !event.Hit->IsInteractableInHierarchy()) {
    pointer.Swallowed = true;
    return;
  }
  pointer.PressHit = NodeHandle<>(event.Hit);
  Node* target = Bubble(event.Hit, &Node::OnPointerDown, event);
  // With no taker the hit node itself stands in, so a control that handles only clicks can still
  // pass the release test in PointerUp.
  pointer.PressTarget = NodeHandle<>(target ? target : event.Hit);
  // A control that hides itself as it is pressed has had its tap.
  Node* taken = pointer.PressTarget.Get();
  pointer.TakenByLiveTarget = taken && taken->IsActiveInHierarchy();
}

void Input::PointerUp(glm::vec2 position, int id) {
  Pointer& pointer = PointerFor(id);
  // Also drops the real release of a press that FocusChanged has already ended.
  if (!pointer.Down) return;
  PointerEvent event = MakeEvent(pointer, position);
  UpdateHover(pointer, event);
  pointer.Down = false;
  if (pointer.Swallowed) return;
  Node* target = pointer.PressTarget.Get();
  // The pressed control went away under the finger before the release (its popup closed by
  // itself, its node was destroyed): the tap belongs to what stands there now, or the player's
  // tap on the control just uncovered would vanish. Only a tap's short press counts: a finger
  // resting on a wait indicator for as long as a hold is no tap on the buy button it uncovers.
  const bool vanished = pointer.TakenByLiveTarget &&
                        (target == nullptr || !target->IsActiveInHierarchy()) &&
                        Now() - pointer.PressTime < kHoldSeconds;
  // Goes straight to the press target wherever the release lands. Whether the control vanished is
  // settled before this, so one that hides itself here still follows the ordinary click path.
  if (target) target->OnPointerUp(event);
  if (pointer.Dragging) {
    if (Node* drag = pointer.DragTarget.Get()) drag->OnEndDrag(event);
  } else if (vanished) {
    if (!pointer.HoldHandled && event.Hit && event.Hit->IsInteractableInHierarchy()) {
      // The node here gets a whole tap: down, up, click. The handle notices when the first two
      // destroy it, and the click is then dropped.
      const NodeHandle<> hit(event.Hit);
      Node* now = Bubble(event.Hit, &Node::OnPointerDown, event);
      if (now && !now->IsDestroyed()) now->OnPointerUp(event);
      if (Node* still = hit.Get(); still && still->IsInteractableInHierarchy()) {
        _clicking = NodeHandle<>(still);
        Bubble(still, &Node::OnPointerClick, event);
        _clicking = NodeHandle<>();
      }
    }
  } else if (!pointer.HoldHandled && target && event.Hit && event.Hit->IsUnder(*target) &&
             event.Hit->IsInteractableInHierarchy()) {
    // The release may land on another part of the same control: press a button's label, let go
    // over its icon, and the click still bubbles from the label.
    _clicking = NodeHandle<>(pointer.PressHit.Get());
    Bubble(pointer.PressHit.Get(), &Node::OnPointerClick, event);
    _clicking = NodeHandle<>();
  }
  pointer.PressHit = pointer.PressTarget = pointer.DragTarget = nullptr;
  pointer.Dragging = false;
}

void Input::Tap(glm::vec2 position, int pointer) {
  PointerMove(position, pointer);
  PointerDown(position, pointer);
  PointerUp(position, pointer);
}

void Input::Swipe(glm::vec2 from, glm::vec2 to, int steps, int pointer) {
  PointerMove(from, pointer);
  PointerDown(from, pointer);
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i) {
    // Four steps from 0 to 100 give 25, 50, 75 and 100. The last lands on `to`, so the release
    // adds no movement.
    PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), pointer);
  }
  PointerUp(to, pointer);
}

void Input::Update() {
  const double now = Now();
  for (auto& owned : _pointers) {
    Pointer& pointer = *owned;
    if (!pointer.Down || pointer.Swallowed || pointer.Moved || pointer.HoldFired) continue;
    if (now - pointer.PressTime < kHoldSeconds) continue;
    // Set before the offer, so a hold that nobody takes is not repeated at the next update; its
    // release can still click.
    pointer.HoldFired = true;
    PointerEvent event;
    event.PointerId = pointer.Id;
    event.Position = pointer.Position;
    event.PressPosition = pointer.PressPosition;
    event.Hit = HitTest(pointer.Position, &event.View);
    pointer.HoldHandled = Bubble(pointer.PressHit.Get(), &Node::OnPointerHold, event) != nullptr;
  }
}

void Input::KeyDown(KeyEvent key) {
  if (Node* focus = _keyboardFocus.Get(); focus && focus->IsActiveInHierarchy()) {
    if (focus->OnKey(key)) return;
  }
  // Reached only when the focused node leaves the key. The newest listener comes first and can
  // keep it from older ones.
  _listeners->Keys.Call(true, key);
}

void Input::TextInput(std::string_view text) {
  if (Node* focus = _keyboardFocus.Get(); focus && focus->IsActiveInHierarchy()) {
    focus->OnTextInput(text);
  }
}

void Input::FocusChanged(bool focused) {
  if (focused == _focused) return;
  _focused = focused;
  // A release that happens while the window is away never arrives.
  if (!focused) {
    // Runs before the focus listeners, so open drags have had their end by the time those are
    // told.
    for (auto& pointer : _pointers) {
      if (pointer->Down) PointerUp(pointer->Position, pointer->Id);
    }
  }
  _listeners->Focus.Call(false, focused);
}

// An unknown id is answered without making a record; a swallowed press counts as pressed.
bool Input::IsPressed(int id) const {
  for (const auto& pointer : _pointers) {
    if (pointer->Id == id) return pointer->Down;
  }
  return false;
}

void Input::OnKey(const Owner& owner, std::function<bool(const KeyEvent&)> listener) {
  _listeners->Keys.Add(owner, std::move(listener));
}
void Input::OnFocus(const Owner& owner, std::function<void(bool)> listener) {
  _listeners->Focus.Add(owner, std::move(listener));
}
void Input::OnAnyPointerDown(const Owner& owner,
                             std::function<void(const PointerEvent&)> listener) {
  _listeners->Presses.Add(owner, std::move(listener));
}

}  // namespace engine
