#pragma once

namespace core {

/// What the map asks of the tutorials: to prepare their overlay when the map is set up, and to
/// hear each time the map is shown, which resets the overlay and publishes `MapShownEvent` (also
/// when the player skipped the tutorials).
class ITutorialController {
 public:
  virtual ~ITutorialController() = default;
  virtual void MapInit() = 0;
  virtual void MapShown() = 0;
};

}  // namespace core
