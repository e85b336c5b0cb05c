#include "tutorial/tutorial_highlights.h"

#include <string>
#include <utility>
#include <vector>

#include "camp/camp_screen.h"
#include "core/widgets/widgets.h"
#include "level_ui/boosters/booster_holder_view.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/slots/game_hud_slots_popup.h"
#include "level_ui/slots/slots_popup.h"
#include "map/world/map_hud.h"
#include "quests/quest_popup.h"
#include "rewards/popups/bonus_rewards_popup.h"
#include "rewards/score_bonus_progress.h"
#include "store/piggy/piggy_views.h"
#include "store/shop/shop_chest_view.h"
#include "store/shop/shop_screen.h"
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

/// A map HUD tab: its tap area first, then its three looks, which are siblings of it, then its
/// badge (a child of the tap area), which would stand under the lit looks otherwise. The tap area
/// is put back last, and then shows the look of the state the tab reached meanwhile, not the one it
/// had when it was lifted.
core::TutorialItem Tab(engine::Node& hud, Type type, const std::string& name) {
  core::TutorialItem item{.HighlightType = type};
  for (const char* suffix : {"", "On", "Off", "Locked"}) {
    if (engine::Node* node = hud.Find("Panel/Tabs/" + name + suffix)) item.Items.push_back(node);
  }
  if (engine::Node* tab = hud.Find("Panel/Tabs/" + name)) {
    for (engine::Node* child : tab->Children()) {
      if (child->Name().ends_with("Badge")) item.Items.push_back(child);
    }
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

namespace {

/// The elements of one kind found under several screens, in the order given.
core::TutorialItem Across(Type type,
                          std::initializer_list<std::pair<engine::Node*, const char*>> paths) {
  core::TutorialItem item{.HighlightType = type};
  for (const auto& [screen, path] : paths) {
    if (!screen) continue;
    if (engine::Node* node = screen->Find(path)) item.Items.push_back(node);
  }
  return item;
}

void AddCamp(std::vector<core::TutorialItem>& items, camp::CampScreen& camp) {
  // The camp's first lessons: the second colour's card and the first booster's.
  for (camp::UnitCardController* card : camp.UnitCards()) {
    if (card->Color() != level::ColorType::Color2) continue;
    items.push_back({.HighlightType = Type::CampUnit, .Items = {card}});
    items.push_back({.HighlightType = Type::CampUnitUpgrade, .Items = {&card->UpgradeButton()}});
    // The button alone, and the tier badge that the unit's promotions raise.
    items.push_back(
        {.HighlightType = Type::CampUnitButtonUpgrade, .Items = {&card->UpgradeButton()}});
    items.push_back(Across(Type::XpPromotionCamp, {{card, "TierBadge"}}));
  }
  for (camp::BoosterCardController* card : camp.BoosterCards()) {
    if (card->Booster() != level::BoosterType::LeaderGang) continue;
    items.push_back({.HighlightType = Type::CampBoosterUpgrade, .Items = {&card->UpgradeButton()}});
  }
  // The tab's mark (an affordable booster upgrade) is lit with the tab that the lesson speaks of:
  // left under the dim, the lit tab would cover half of it.
  items.push_back({.HighlightType = Type::CampBoosterTab,
                   .Items = {&camp.BoostersTab(), &camp.BoosterNotification()}});
}

}  // namespace

void RegisterScreenHighlights(TutorialScreen& screen, engine::Node& popupRoot) {
  std::vector<core::TutorialItem> items;
  if (auto* camp = popupRoot.FindOfType<camp::CampScreen>()) AddCamp(items, *camp);
  if (auto* shop = popupRoot.FindOfType<store::ShopScreen>(); shop && shop->GetShopChestView()) {
    // The chest's own button: the paw points at what opens it.
    items.push_back(
        {.HighlightType = Type::HourlyReward, .Items = {&shop->GetShopChestView()->ClaimButton()}});
  }
  if (auto* quests = popupRoot.FindOfType<quests::QuestPopup>()) {
    // The first daily quest is shown as a copy: its row's looks (the row itself, which binds its
    // claim button, is not copied).
    items.push_back(Across(Type::DailyQuest, {{quests, "Panel/Daily1/Back"},
                                              {quests, "Panel/Daily1/QuestIcon"},
                                              {quests, "Panel/Daily1/Active"}}));
    items.push_back(
        Across(Type::QuestCounters,
               {{quests, "Panel/Step1"}, {quests, "Panel/Step2"}, {quests, "Panel/Step3"}}));
  }
  if (auto* piggy = popupRoot.FindOfType<store::PiggyPopup>()) {
    auto entries = Entries(*piggy, {{Type::PiggyCoins, "Panel/Sequence/CoinCount"}});
    items.insert(items.end(), entries.begin(), entries.end());
  }
  if (auto* rewards = popupRoot.FindOfType<rewards::BonusRewardsPopup>()) {
    items.push_back({.HighlightType = Type::ClaimButton, .Items = {&rewards->ClaimButton()}});
    // A new chapter's land is claimed with the same button.
    items.push_back({.HighlightType = Type::NewLandClaim, .Items = {&rewards->ClaimButton()}});
  }
  if (auto* score = popupRoot.FindOfType<rewards::ScoreBonusProgressPopup>()) {
    // The map's bar of the score that promotes the player to the next score chest.
    items.push_back(Across(Type::XpPromotionMap, {{score, "Panel/Slider"}}));
  }
  auto* slots = popupRoot.FindOfType<level_ui::SlotsPopup>();
  auto* hud = popupRoot.FindOfType<level_ui::GameHUDSlotsPopup>();
  items.push_back(Across(Type::SpinButton, {{slots, "Panel/Machine/SpinButton"}}));
  items.push_back(Across(Type::SpinButtonAndClose, {{slots, "Panel/Machine/SpinButton"},
                                                    {hud, "Panel/SlotsButtons/SlotsClose"}}));
  items.push_back(Across(Type::SpinRewardAllReels, {{slots, "Panel/Machine/Reel0"},
                                                    {slots, "Panel/Machine/Reel1"},
                                                    {slots, "Panel/Machine/Reel2"}}));
  items.push_back(Across(Type::SpinRewardCenterReel, {{slots, "Panel/Machine/Reel1"}}));
  items.push_back(Across(Type::OpenSlotsButton, {{hud, "Panel/SlotsButtons/SlotsOpen"}}));
  // A kind none of the screens has stays out: it highlights nothing.
  std::erase_if(items, [](const core::TutorialItem& item) { return item.Items.empty(); });
  screen.SetTutorialHighlightItems(items);
}

}  // namespace tutorial
