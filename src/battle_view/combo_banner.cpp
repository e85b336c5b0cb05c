/*
 * Shows a ribbon with one portrait for each colour of a combo, then hides it again. The nodes are
 * built once and reused: Show fills and lays out the portraits, then runs a timeline whose last
 * callback is Hide. `_showing` is set from Show to Hide, and a combo that comes in between is
 * dropped, not queued. The listener creates the banner under the given parent and passes it the
 * combos from the event bus.
 */
#include "battle_view/combo_banner.h"

#include <fmt/format.h>

#include "battle_view/base_view.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "engine/draw/image.h"
#include "engine/node_tweens.h"
#include "level/constants/audio_constants.h"
#include "level/elements/board_services.h"
#include "level/sprites/unit_sprite_resolver.h"

namespace battle_view {

namespace {

constexpr const char* kRibbon = "ui/ribbon";
constexpr int kOrder = 80;
/// Sizes in board cells.
constexpr float kPortraitSize = 1.1f;
constexpr float kPortraitGap = 0.15f;
constexpr float kRibbonHeight = 1.2f;
constexpr float kRibbonMargin = 0.9f;
/// The ribbon's picture is 150 pixels high; its ends keep their shape at any width.
constexpr float kRibbonPixelsPerCell = 125;
constexpr double kPopSeconds = 0.18;
constexpr double kFadeSeconds = 0.12;

/// The colour's portrait at the player's tier of that colour.
std::string PortraitOf(level::ColorType color) {
  // Without a user data service the portrait falls back to tier 1.
  int tier = 1;
  if (level::IUserUnitsDataProvider* units = level::BoardServices::Current().UserUnits) {
    tier = units->GetUserUnitsData().GetUnitTier(color);
  }
  // The stage is at least 1 and is written with two digits, so stage 1 ends in "_01".
  const int stage = std::max(1, level::UnitSpriteResolver::StageOfTier(tier));
  return fmt::format("units/{}_{:02}", level::UnitSpriteResolver::ColorName(color), stage);
}

}  // namespace

ComboBanner::ComboBanner() : engine::Node("ComboBanner") {
  _ribbon = &AddChild<engine::Image>("Ribbon");
  _ribbon->SetSprite(kRibbon);
  _ribbon->SetType(engine::Image::Type::Sliced);
  _ribbon->SetSlicePixelsPerUnit(kRibbonPixelsPerCell);
  _ribbon->SetSorting(layers::kAction, kOrder);
  for (int i = 0; i < kColors; ++i) {
    _portraits[i] = &AddChild<engine::Image>(fmt::format("Portrait{}", i + 1));
    _portraits[i]->SetSize({kPortraitSize, kPortraitSize});
    _portraits[i]->SetSorting(layers::kAction, kOrder + 1);
  }
  SetActive(false);
}

bool ComboBanner::Show(const ComboPopupArgs& args) {
  if (_showing || args.ColorData.empty()) return false;
  _showing = true;
  _shown = 0;
  for (const auto& [color, unit] : args.ColorData) {
    // `_shown` counts only the accepted colours, so a skipped one leaves no gap in the row.
    if (_shown == kColors || level::UnitSpriteResolver::ColorName(color).empty()) continue;
    _portraits[_shown++]->SetSprite(PortraitOf(color));
  }
  const float step = kPortraitSize + kPortraitGap;
  // The last portrait has no gap after it. Three portraits give 3 * 1.25 - 0.15 = 3.6 cells, with
  // centres at -1.25, 0 and 1.25, on a ribbon 5.4 wide.
  const float width = static_cast<float>(_shown) * step - kPortraitGap;
  for (int i = 0; i < kColors; ++i) {
    _portraits[i]->SetActive(i < _shown);
    _portraits[i]->SetPosition(glm::vec2(-width / 2 + kPortraitSize / 2 + step * i, 0));
    // The fade of the previous showing left the alpha at 0, so the colour must be reset here and
    // on the ribbon.
    _portraits[i]->SetColor(engine::Color::White());
  }
  _ribbon->SetSize({width + 2 * kRibbonMargin, kRibbonHeight});
  _ribbon->SetColor(engine::Color::White());

  SetActive(true);
  SetScale(0.3f);
  _timeline.Kill();
  engine::Sequence timeline(*this);
  timeline.Append(engine::ScaleTo(*this, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack));
  // The hold is what remains after the pop and the fade, so the whole timeline lasts kShowSeconds.
  timeline.AppendInterval(kShowSeconds - kPopSeconds - kFadeSeconds);
  timeline.Append(engine::FadeColorTo(*_ribbon, 0, kFadeSeconds));
  // Joined, the portraits fade together with the ribbon instead of one after another.
  for (int i = 0; i < _shown; ++i)
    timeline.Join(engine::FadeColorTo(*_portraits[i], 0, kFadeSeconds));
  timeline.AppendCallback([this] { Hide(); });
  _timeline = timeline;
  core::AudioManager::PlayAudio(level::AudioConstants::ComboVisualSound2,
                                core::AudioPlayMode::Overlay, 1.0f);
  return true;
}

void ComboBanner::Hide() {
  // Only this lets the next Show through.
  _showing = false;
  SetActive(false);
}

ComboBannerListener::ComboBannerListener(core::EventAggregator& bus, engine::Node& parent,
                                         glm::vec2 position) {
  ComboBanner& banner = parent.AddChild<ComboBanner>();
  banner.SetPosition(position);
  _banner = banner;
  bus.Add<CombosEvent>(*this, [this](CombosEvent& event) {
    if (ComboBanner* shown = _banner.Get()) shown->Show(event.ComboPopupArgs);
  });
}

}  // namespace battle_view
