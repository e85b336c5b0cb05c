#include "tutorial/tutorial_highlights.h"

#include <string>
#include <utility>
#include <vector>

#include "core/widgets/widgets.h"
#include "level_ui/boosters/booster_holder_view.h"
#include "level_ui/game_hud_popup.h"
#include "map/world/map_hud.h"
#include "tutorial/tutorial_screen.h"

namespace tutorial {
namespace {

using Type = core::TutorialHighlightType;

/// The entries of one screen: each kind with the paths of its elements under the screen.
std::vector<core::TutorialItem> Entries(engine::Node& screen,
                                        std::initializer_list<std::pair<Type, const char*>> paths) {
  std::vector<core::TutorialItem> items;
  for (const auto& [type, path] : paths) {
    engine::Node* node = screen.Find(path);
    if (!node) continue;
    items.push_back({.HighlightType = type, .Items = {node}});
  }
  return items;
}

/// A map HUD tab: its tap area first, then its three looks, which are siblings of it.
core::TutorialItem Tab(engine::Node& hud, Type type, const std::string& name) {
  core::TutorialItem item{.HighlightType = type};
  for (const char* suffix : {"", "On", "Off", "Locked"}) {
    if (engine::Node* node = hud.Find("Panel/Tabs/" + name + suffix)) item.Items.push_back(node);
  }
  return item;
}

/// The paw that points at the board while the colour bomb's colour is chosen; it waits, hidden,
/// in the HUD until the overlay moves it over the board.
constexpr glm::vec2 kFieldPointerSize{160, 160};

void AddFieldPointer(engine::Node& hud) {
  engine::Node* panel = hud.Find("Panel");
  if (!panel || panel->Find("FieldPointer")) return;
  core::widgets::AddImage(*panel, "FieldPointer", "tutorial/hand", kFieldPointerSize)
      .SetActive(false);
}

}  // namespace

void RegisterHudHighlights(TutorialScreen& screen, engine::Node& popupRoot) {
  if (auto* hud = popupRoot.FindOfType<level_ui::GameHUDPopup>()) {
    AddFieldPointer(*hud);
    screen.SetTutorialHighlightItems(
        Entries(*hud, {{Type::MovesCounter, "Panel/Moves"},
                       // The moves a tile gives land on the counter.
                       {Type::AddedMoves, "Panel/Moves"},
                       {Type::FieldPointer, "Panel/FieldPointer"},
                       {Type::HintButton, "Panel/Hint"},
                       {Type::MissionFirstGoal, "Panel/Missions"},
                       {Type::ColorBombClick, "Panel/ColorBomb"},
                       {Type::MultiStageSign, "Panel/MultiStageSign"},
                       {Type::BoosterSubmitButtonAndBlockField, "Panel/BoosterSubmit"}}),
        dynamic_cast<level_ui::BoosterHolderView*>(hud->Find("Panel/BoosterPanel")));
  }
  if (auto* map = popupRoot.FindOfType<map::MapHUDPopup>()) {
    std::vector<core::TutorialItem> items =
        Entries(*map, {{Type::EnergyBar, "Panel/TopBar/EnergyButton"},
                       {Type::QuestButton, "Panel/MapButtons/QuestsButton"},
                       {Type::PiggyIcon, "Panel/MapButtons/PiggyButton"}});
    items.push_back(Tab(*map, Type::Camp, "CampTab"));
    items.push_back(Tab(*map, Type::Shop, "ShopTab"));
    items.push_back(Tab(*map, Type::Map, "MapTab"));
    items.push_back(Tab(*map, Type::PVPTab, "PVPTab"));
    screen.SetTutorialHighlightItems(items);
  }
}

}  // namespace tutorial
