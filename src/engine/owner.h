#pragma once

#include "engine/intrusive_list.h"

namespace engine {

class Owner;

namespace detail {
class FrameLink;
}

/// Something that must end when its owner ends: a subscription, a tween, a timer. The owner calls
/// `End` once, after which the binding is no longer linked to it.
class Binding : public detail::ListNode {
 public:
  Binding() = default;
  /// Links this binding to `owner`, so that it ends with it.
  void BindTo(const Owner& owner);
  /// Called by the owner as it ends. The binding is already unlinked.
  virtual void End() = 0;

 protected:
  ~Binding() = default;
};

/// Base of every service, component and node: it owns the coroutines it starts (see Task) and the
/// bindings linked to it. When it ends, its coroutines are destroyed without being resumed (their
/// waiters see a cancellation) and its bindings end.
///
/// Destroy owners at the end of a frame (engine::DestroyLater), never under one of their own
/// running calls. A class whose coroutines touch its members as they unwind calls EndOwned() first
/// in its destructor; ~Owner does it too, for the rest.
class Owner {
 public:
  Owner() = default;
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  virtual ~Owner();

  /// Destroys every coroutine and ends every binding of this owner, now. It can own new ones later.
  void EndOwned() const;

  /// True while any coroutine of this owner is suspended.
  bool HasRunningFrames() const { return !_frames.IsEmpty(); }

 private:
  friend class Binding;
  friend class detail::FrameLink;
  mutable detail::IntrusiveList<detail::FrameLink> _frames;
  mutable detail::IntrusiveList<Binding> _bindings;
};

namespace detail {
/// The part of a coroutine's promise that ties its frame to the owner.
class FrameLink : public ListNode {
 public:
  explicit FrameLink(const Owner& owner) { owner._frames.PushBack(*this); }
  /// Destroys the coroutine frame that holds this link.
  virtual void DestroyFrame() = 0;

 protected:
  ~FrameLink() = default;
};
}  // namespace detail

}  // namespace engine
