#pragma once

#include <array>

#include <glm/vec2.hpp>

#include "battle_view/combo_events.h"
#include "engine/node.h"
#include "engine/owner.h"
#include "engine/tween.h"

namespace core {
class EventAggregator;
}

namespace engine {
class Image;
}

namespace battle_view {

/// The combo banner over the board: a ribbon with a portrait of each colour of the combo, popped
/// in with its chime and gone after 0.7 s. While it shows, another combo does not replace it.
class ComboBanner : public engine::Node {
 public:
  static constexpr double kShowSeconds = 0.7;
  static constexpr int kColors = 6;

  ComboBanner();

  /// Shows the colours of `args` in their order; false, changing nothing, while it shows.
  bool Show(const ComboPopupArgs& args);
  bool IsShowing() const { return _showing; }
  /// The portraits shown, left to right.
  int ShownColors() const { return _shown; }

 private:
  void Hide();

  engine::Image* _ribbon = nullptr;
  std::array<engine::Image*, kColors> _portraits{};
  engine::Tween _timeline;
  bool _showing = false;
  int _shown = 0;
};

/// Shows the banner for each CombosEvent of the board's bus, centred at `position` under `parent`;
/// the banner ends with its parent.
class ComboBannerListener : public engine::Owner {
 public:
  ComboBannerListener(core::EventAggregator& bus, engine::Node& parent, glm::vec2 position);

  ComboBanner* Banner() const { return _banner.Get(); }

 private:
  engine::NodeHandle<ComboBanner> _banner;
};

}  // namespace battle_view
