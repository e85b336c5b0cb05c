#include "level_ui/active_effects_list_view.h"

#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/active_effects/active_effects_popup.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;

/// The caption stands inside the strip, over the rows; the rows' pictures and times stand under
/// it, all clear of the strip's edges (a line's letters sit below its box's middle).
constexpr float kStripHeight = 136;
constexpr float kCaptionY = -54;
constexpr float kCaptionFont = 26;
constexpr float kRowsY = 10;
/// The rows keep clear of the strip's rounded ends.
constexpr float kRowsMargin = 40;

}  // namespace

ActiveEffectsListView::ActiveEffectsListView(std::string name, float width,
                                             rewards::ActiveEffectsManager* effects)
    : Node(std::move(name)), _width(width) {
  _content = &AddChild<engine::Node>("Content");
  widgets::AddInset(*_content, "Back", {width, kStripHeight});
  widgets::AddLabel(*_content, "Caption",
                    engine::Localization::Current().Get("activebuffs_caption"), {width, 32},
                    kCaptionFont, widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, kCaptionY));
  _holder = &AddChild<engine::Node>("Holder");
  _holder->SetPosition(glm::vec2(0, kRowsY));
  if (effects) {
    // The rows count down on the buffs' own clock.
    _list = &AddChild<rewards::ActiveEffectListView>("List", *effects,
                                                     [effects] { return effects->Now(); });
  }
  _content->SetActive(false);
}

void ActiveEffectsListView::Init() {
  if (!_list) {
    _content->SetActive(false);
    return;
  }
  rewards::ActiveEffectRowLayout layout = rewards::ActiveEffectRowLayout::Compact();
  layout.FitWidth = _width - 2 * kRowsMargin;
  _list->Init(*_holder, _content, layout);
}

}  // namespace level_ui
