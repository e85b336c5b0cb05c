#include "level_ui/active_effects_list_view.h"

#include <algorithm>

#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "level/economy/reward_entities.h"
#include "player_data/time_utils.h"
#include "rewards/active_effects/active_effect.h"
#include "rewards/active_effects/active_effects_manager.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;

constexpr float kItemWidth = 130;

std::string_view Portrait(level::ColorType color) {
  switch (color) {
    case level::ColorType::Color1:
      return "units/cat_blue";
    case level::ColorType::Color2:
      return "units/cat_red";
    case level::ColorType::Color3:
      return "units/cat_green";
    case level::ColorType::Color4:
      return "units/cat_purple";
    case level::ColorType::Color5:
      return "units/cat_yellow";
    case level::ColorType::Color6:
      return "units/cat_pink";
    default:
      return "units/cat_blue";
  }
}

}  // namespace

ActiveEffectsListView::ActiveEffectsListView(std::string name, float width)
    : Node(std::move(name)), _width(width) {
  widgets::AddInset(*this, "Back", {width, 150});
  widgets::AddLabel(*this, "Caption", engine::Localization::Current().Get("activebuffs_caption"),
                    {width, 44}, 34, widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, -95));
  _content = &AddChild<engine::Node>("Content");
  SetActive(false);
}

void ActiveEffectsListView::Init(rewards::ActiveEffectsManager* effects) {
  for (engine::Node* child : _content->Children()) child->Destroy();
  _shown = 0;
  if (effects) {
    effects->CleanExpiredActiveEffects(false);
    const engine::DateTime now = player_data::TimeUtils::CurrentTime();
    const auto& running = effects->UserData().ActiveEffects;
    const int count = std::min<int>(static_cast<int>(running.size()), kMaxShown);
    const float left = -kItemWidth * static_cast<float>(count - 1) / 2;
    for (int i = 0; i < count; ++i) {
      const auto& buff = running[i];
      if (!buff || !buff->RewardConfigObject()) continue;
      auto& item = _content->AddChild<engine::Node>("Buff" + std::to_string(i));
      item.SetPosition(glm::vec2(left + kItemWidth * static_cast<float>(_shown), 0));
      widgets::AddImage(item, "Unit", Portrait(buff->RewardConfigObject()->UnitColor()), {84, 84})
          .SetPosition(glm::vec2(0, -14));
      widgets::AddImage(item, "Buff", "ui/icons/buff", {44, 44}).SetPosition(glm::vec2(34, -40));
      widgets::AddLabel(item, "Time", buff->ExpiryFormatted(now), {kItemWidth, 36}, 28,
                        widgets::LabelStyle::Number)
          .SetPosition(glm::vec2(0, 46));
      ++_shown;
    }
  }
  SetActive(_shown > 0);
}

}  // namespace level_ui
