/*
 * Builds the lose screen once in the constructor and fills it anew on each showing. OnShow reads
 * the battle::GameEnded record for the level name, the energy price and the goals, and OnHide
 * drops the tap handlers that OnShow attached. Taps leave as signals: OnRestartClicked only raises
 * OnRestart, while OnCancelClicked raises OnCancel and then hides the popup. The goals are set up
 * by the MissionViewController, which gets this popup as their viewer.
 */
#include "level_ui/loose_popup.h"

#include "battle/loop/battle_events.h"
#include "core/audio/audio_manager.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/ui/button.h"
#include "level_ui/active_effects_list_view.h"
#include "store/shop/balance_views.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kLoosePopupPanelSize{920, 960};
constexpr glm::vec2 kButtonSize{360, 140};

}  // namespace

LoosePopup::LoosePopup(core::PopupManager& popups, MissionViewController* missions,
                       rewards::ActiveEffectsManager* effects, EnergyPriceSource prices)
    : AbstractPopupBase("LoosePopup", popups), _missionViewController(missions) {
  SetDarkBackground(widgets::AddDimmer(*this));
  const engine::Localization& texts = engine::Localization::Current();
  auto& panel = widgets::AddPanel(*this, "Panel", kLoosePopupPanelSize);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Header", texts.Get("loosepopupHeader"), 760)
      .SetPosition(glm::vec2(0, -kLoosePopupPanelSize.y / 2));
  _levelId = &widgets::AddLabel(panel, "LevelText", "", {760, 90}, 64, widgets::LabelStyle::Title);
  _levelId->SetPosition(glm::vec2(0, -320));
  auto& message = widgets::AddLabel(panel, "Message", texts.Get("loosepopupText"), {760, 140}, 50);
  message.SetPosition(glm::vec2(0, -200));
  _missionBack = &widgets::AddInset(panel, "MissionsBack", {760, 190});
  _missionBack->SetPosition(glm::vec2(0, -20));
  _missionHolder = &panel.AddChild<engine::Node>("Missions");
  _missionHolder->SetPosition(glm::vec2(0, -20));

  // Below the panel, over the board: the buffs the next try still has.
  _activeEffectListView = &panel.AddChild<ActiveEffectsListView>("ActiveEffects", 820, effects);
  // Half the panel height is 480, so the list stands at y 630, that is 150 below the lower edge; y
  // grows downwards.
  _activeEffectListView->SetPosition(glm::vec2(0, kLoosePopupPanelSize.y / 2 + 150));

  auto& buttons = panel.AddChild<engine::Node>("Buttons");
  buttons.SetPosition(glm::vec2(0, 290));
  _cancelButton = &widgets::AddButton(buttons, "Cancel", widgets::ButtonColor::Red,
                                      texts.Get("loosepopupMap"), kButtonSize);
  _cancelButton->SetPosition(glm::vec2(-200, 0));
  _restartButton = &widgets::AddButton(buttons, "Restart", widgets::ButtonColor::Green,
                                       texts.Get("loosepopupRestart"), kButtonSize);
  _restartButton->SetPosition(glm::vec2(200, 0));
  _energyCostText =
      &store::AddEnergyCostLabel(buttons, "EnergyCost", prices.Wallet, prices.EnergyUpdated, 170);
  // The offset goes to the label's parent node, which puts the price at Restart's x and 125 above
  // its centre.
  _energyCostText->Parent()->SetPosition(glm::vec2(200, -125));
}

void LoosePopup::OnShow(const std::any& args) {
  // Throws std::bad_any_cast unless the popup is shown with a battle::GameEnded.
  const auto& record = std::any_cast<const battle::GameEnded&>(args);
  core::AudioManager::StopAll(core::PlaybackType::Music);
  auto bind = [this](engine::Button* button, void (LoosePopup::*method)()) {
    // Each subscription is kept with its button, since OnHide needs both to remove it; otherwise a
    // second showing would answer one tap twice.
    _bindings.emplace_back(button,
                           button->OnClick.Add(*this, [this, method] { (this->*method)(); }));
  };
  bind(_restartButton, &LoosePopup::OnRestartClicked);
  bind(_cancelButton, &LoosePopup::OnCancelClicked);
  // A tap on the dimmer counts as Cancel, provided the dimmer is a button.
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    bind(dimmer, &LoosePopup::OnCancelClicked);
  }
  _levelId->SetText("Level " + record.LevelName);
  _energyCostText->Init(record.EnergyCost);
  // The goals as the level left them, their counters in the lose look.
  const bool goals = _missionViewController && !record.Missions.empty();
  // Without goals the inset is hidden along with the holder, so no empty frame stays behind.
  _missionBack->SetActive(goals);
  _missionHolder->SetActive(goals);
  if (goals) {
    _missionViewController->SetupMissionDataViewTo(*this, record.Missions);
    _missionViewController->UpdateFontForLosePopup(true);
  }
  _activeEffectListView->Init();
}

void LoosePopup::OnRestartClicked() {
  if (!IsShowed()) return;
  OnRestart.Invoke();
}

void LoosePopup::OnCancelClicked() {
  if (!IsShowed()) return;
  OnCancel.Invoke();
  Hide();
}

void LoosePopup::OnHide() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
}

}  // namespace level_ui
