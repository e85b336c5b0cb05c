#pragma once

namespace engine::detail {

/// A link of a doubly linked list whose element holds its own links, so that an element can leave
/// whatever list it is in, in constant time, from its destructor.
class ListNode {
 public:
  ListNode() = default;
  ListNode(const ListNode&) = delete;
  ListNode& operator=(const ListNode&) = delete;
  ~ListNode() { Unlink(); }

  bool IsLinked() const { return _next != nullptr; }

  void Unlink() {
    if (!_next) return;
    _prev->_next = _next;
    _next->_prev = _prev;
    _prev = _next = nullptr;
  }

 private:
  friend class ListBase;
  ListNode* _prev = nullptr;
  ListNode* _next = nullptr;
};

class ListBase {
 public:
  ListBase() { _head._prev = _head._next = &_head; }
  ListBase(const ListBase&) = delete;
  ListBase& operator=(const ListBase&) = delete;
  ~ListBase() {
    while (!IsEmpty()) _head._next->Unlink();
    _head._prev = _head._next = nullptr;
  }

  bool IsEmpty() const { return _head._next == &_head; }

 protected:
  void LinkBack(ListNode& node) {
    node.Unlink();
    node._prev = _head._prev;
    node._next = &_head;
    _head._prev->_next = &node;
    _head._prev = &node;
  }
  ListNode* Front() const { return IsEmpty() ? nullptr : _head._next; }
  ListNode* After(ListNode* node) const { return node->_next == &_head ? nullptr : node->_next; }

 private:
  ListNode _head;
};

/// A list of T, where T derives from ListNode. The list never owns its elements.
template <class T>
class IntrusiveList : public ListBase {
 public:
  void PushBack(T& item) { LinkBack(item); }
  T* Front() const { return static_cast<T*>(ListBase::Front()); }
  T* Next(T* item) const { return static_cast<T*>(After(item)); }

  /// Unlinks and returns the first element, or null.
  T* PopFront() {
    T* item = Front();
    if (item) item->Unlink();
    return item;
  }

  /// Moves every element of `other` to the back of this list, in order.
  void TakeAll(IntrusiveList& other) {
    while (T* item = other.PopFront()) PushBack(*item);
  }
};

}  // namespace engine::detail
