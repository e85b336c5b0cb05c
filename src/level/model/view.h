#pragma once

#include <stdexcept>
#include <string_view>

namespace level {

/// Any view that draws part of the board. The model only stores views and hands them back; the
/// views outlive no level, and the level stage drops both together.
class IView {
 public:
  virtual ~IView() = default;
};

/// A view that hosts overlay views by name.
class IEffectable {
 public:
  /// The overlay view of that name, or null.
  virtual IView* GetOverlayView(std::string_view name) = 0;
  /// Detaches and destroys the overlay view of that name; false when there is none.
  virtual bool RemoveOverlay(std::string_view name) = 0;

 protected:
  ~IEffectable() = default;
};

}  // namespace level
