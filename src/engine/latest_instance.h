#pragma once

#include <algorithm>
#include <vector>

namespace engine {

/// Keeps track of the living instances of T, so that T::Current() can give the last one made that
/// still exists, whatever order they go in. Derive from it. Main thread only.
template <class T>
class LatestInstance {
 public:
  /// The last instance made that still exists; null when none does.
  static T* Latest() { return Living().empty() ? nullptr : static_cast<T*>(Living().back()); }

 protected:
  // Kept as the base, and cast only when asked for: while a T is being built or torn down it is
  // not yet, or no longer, a T.
  LatestInstance() { Living().push_back(this); }
  ~LatestInstance() { std::erase(Living(), this); }
  LatestInstance(const LatestInstance&) = delete;
  LatestInstance& operator=(const LatestInstance&) = delete;

  /// A stand-in for when there is none; it never counts as living.
  template <class... Args>
  static T& StandIn(Args... args) {
    static T* const kStandIn = [&] {
      T* standIn = new T(args...);  // kept for the life of the process
      std::erase(Living(), static_cast<LatestInstance*>(standIn));
      return standIn;
    }();
    return *kStandIn;
  }

 private:
  static std::vector<LatestInstance*>& Living() {
    static std::vector<LatestInstance*> living;
    return living;
  }
};

}  // namespace engine
