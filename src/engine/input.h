#pragma once

// Pointer, key, focus and resize input. The window feeds it; so can a test or the playtest tool,
// through the very same calls, without a window. Positions are reference pixels (y down).
//
// A pointer event goes to the top-most hit target under the pointer (cameras by depth, then
// drawing order), and bubbles to its parents until one handles it. A target that is not
// interactable (itself or through a parent) swallows the event: a covered or disabled control
// cannot be pressed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/node.h"
#include "engine/owner.h"

namespace engine {

class Camera;
class SceneManager;

struct PointerEvent {
  int PointerId = 0;
  /// Where the pointer is now, and where it went down.
  glm::vec2 Position{0, 0};
  glm::vec2 PressPosition{0, 0};
  /// Movement since the previous event of this pointer.
  glm::vec2 Delta{0, 0};
  /// The node under the pointer (null over nothing), and the camera it was seen through.
  Node* Hit = nullptr;
  Camera* View = nullptr;
  bool Dragging = false;

  /// The pointer's position in the world of the camera that saw the hit node (or of `camera`).
  glm::vec2 WorldPosition() const;
  glm::vec2 WorldPosition(const Camera& camera) const;
};

enum class Key {
  Unknown,
  Back,  // Escape on the desktop, the back button on a phone
  Enter,
  Backspace,
  Delete,
  Tab,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
};

struct KeyEvent {
  Key Code = Key::Unknown;
  bool Repeat = false;
};

class Input {
 public:
  /// Movement, in reference pixels, after which a press becomes a drag.
  static constexpr float kDragThreshold = 12;
  /// Unscaled seconds after which a still press counts as a hold.
  static constexpr double kHoldSeconds = 0.5;

  /// Becomes the current input of this thread when there is none.
  explicit Input(SceneManager& scenes);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  static Input& Current();
  static Input* CurrentOrNull();

  // Feeding ------------------------------------------------------------------------------------

  void PointerMove(glm::vec2 position, int pointer = 0);
  /// A press; one made on a picture that did not yet show its target (`targetSeen` false: it
  /// appeared in a frame drawn after the press began) reaches nothing, nor does its release.
  void PointerDown(glm::vec2 position, int pointer = 0, bool targetSeen = true);
  void PointerUp(glm::vec2 position, int pointer = 0);
  /// Down and up at one place.
  void Tap(glm::vec2 position, int pointer = 0);
  /// Down at `from`, `steps` moves to `to`, up.
  void Swipe(glm::vec2 from, glm::vec2 to, int steps = 8, int pointer = 0);
  void KeyDown(KeyEvent key);
  void TextInput(std::string_view text);
  void FocusChanged(bool focused);
  /// Called once per fixed step: holds.
  void Update();

  // Asking -------------------------------------------------------------------------------------

  /// The top-most hit target at `position`, and the camera that shows it; null over nothing.
  Node* HitTest(glm::vec2 position, Camera** view = nullptr) const;
  bool HasFocus() const { return _focused; }
  bool IsPressed(int pointer = 0) const;
  /// The node a click is being delivered to, while its listeners run; null at any other time.
  Node* Clicking() const { return _clicking.Get(); }

  /// Keys and text go first to this node (a text field); keys it does not take, then to the
  /// listeners.
  void SetKeyboardFocus(Node* node) { _keyboardFocus = NodeHandle<>(node); }
  Node* KeyboardFocus() const { return _keyboardFocus.Get(); }

  // Listening (each listener ends with its owner) ----------------------------------------------

  /// Keys the focused node did not take, newest listener first, until one returns true.
  void OnKey(const Owner& owner, std::function<bool(const KeyEvent&)> listener);
  /// The window gained (true) or lost (false) the focus.
  void OnFocus(const Owner& owner, std::function<void(bool)> listener);
  /// Every pointer press, before it is delivered (idle timers, the playtest's records).
  void OnAnyPointerDown(const Owner& owner, std::function<void(const PointerEvent&)> listener);

 private:
  struct Pointer;
  class Listeners;

  Pointer& PointerFor(int id);
  PointerEvent MakeEvent(Pointer& pointer, glm::vec2 position);
  void UpdateHover(Pointer& pointer, const PointerEvent& event);

  SceneManager& _scenes;
  std::vector<std::unique_ptr<Pointer>> _pointers;
  NodeHandle<> _keyboardFocus;
  NodeHandle<> _clicking;
  bool _focused = true;
  std::unique_ptr<Listeners> _listeners;
};

}  // namespace engine
