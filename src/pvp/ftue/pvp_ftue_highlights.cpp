/*
 * Gathers the live nodes of a PVP screen into typed highlight items and hands them to the tutorial
 * overlay in one call. Both public functions build a local list through Add, which leaves out
 * missing nodes, so an element the screen lacks costs its own highlight and nothing else.
 */
#include "pvp/ftue/pvp_ftue_highlights.h"

#include "core/tutorials/tutorial_highlight.h"
#include "pvp/hud/game_hud_slots_popup_pvp.h"
#include "pvp/hud/pvp_gauge_view.h"
#include "pvp/lobby/pvp_captain.h"
#include "pvp/lobby/pvp_medal_counter.h"
#include "pvp/lobby/pvp_screen.h"
#include "tutorial/tutorial_screen.h"

namespace pvp {
namespace {

using Type = core::TutorialHighlightType;

/// An entry of the found elements only; none when the screen lacks them all.
void Add(std::vector<core::TutorialItem>& items, Type type, std::vector<engine::Node*> nodes) {
  core::TutorialItem item{.HighlightType = type};
  for (engine::Node* node : nodes) {
    if (node) item.Items.emplace_back(node);
  }
  if (!item.Items.empty()) items.push_back(std::move(item));
}

}  // namespace

void RegisterMatchHudHighlights(tutorial::TutorialScreen& screen, GameHUDSlotsPopupPVP& hud) {
  std::vector<core::TutorialItem> items;
  // Both panels go into one item under a single type, so they are highlighted as a pair.
  Add(items, Type::HUDContainer1, {&hud.OpponentUIView(), &hud.PlayerUIView()});
  Add(items, Type::PVPBotBooster, {&hud.BoosterGaugeOpponent()});
  Add(items, Type::PVPPlayerBooster, {&hud.BoosterGaugePlayer()});
  Add(items, Type::PVPTimerBar, {hud.Find("Panel/Top/Timer")});
  screen.SetTutorialHighlightItems(items);
}

void RegisterSelectionScreenHighlights(tutorial::TutorialScreen& screen, PVPScreen& pvpScreen,
                                       PVPCaptainPopup* captainPopup) {
  std::vector<core::TutorialItem> items;
  Add(items, Type::PVPScreenSwapBtn, {pvpScreen.Find("Panel/Captain/CaptainSelect")});
  Add(items, Type::PVPScreenMedals, {&pvpScreen.MedalCounter()});
  // The check has to come before Add: EquipButton is called on the popup while the argument is
  // built, so Add's own null test would be too late.
  if (captainPopup) Add(items, Type::PVPCaptainPopupEquipBtn, {&captainPopup->EquipButton()});
  Add(items, Type::PVPFirstBoosterMatch, {pvpScreen.GetBoosterByIndex(0)});
  screen.SetTutorialHighlightItems(items);
}

}  // namespace pvp
