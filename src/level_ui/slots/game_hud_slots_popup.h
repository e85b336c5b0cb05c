#pragma once

#include <functional>
#include <vector>

#include "level/boosters/booster_type.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/slots/slot_reward_emitter.h"

namespace core {
class SlotsCloseEvent;
class SlotsInitializedEvent;
class SlotsOpenEvent;
}  // namespace core
namespace core::widgets {
class Counter;
}
namespace wallet {
class CurrenciesController;
}

namespace level_ui {

class SlotsController;
class SlotsPopup;

/// The HUD's pair of slot machine buttons: open it during the level for paid spins, close it
/// again. Kept in step with the machine through the bus and the popup's close-button event.
class SlotsButtonController : public engine::Node {
 public:
  SlotsButtonController(std::string name, core::PopupManager& popups, core::EventAggregator& bus,
                        SlotsController* rules);

  bool IsSlotButtonsInteractable() const;
  void ChangeButtonState();

  engine::Button& OpenButton() const { return *_slotsOpenButton; }
  engine::Button& CloseButton() const { return *_slotsCloseButton; }
  engine::Node& InactiveSprite() const { return *_slotsInactiveSprite; }
  bool IsOpening() const { return _isSlotOpening; }
  bool IsClosing() const { return _isSlotClosing; }

 protected:
  void Start() override;

 private:
  void OnOpenClicked();
  void OnCloseClicked();
  void OnSlotsInitialized(core::SlotsInitializedEvent& event);
  void OnSlotsOpen(core::SlotsOpenEvent& event);
  void OnSlotsClose(core::SlotsCloseEvent& event);
  void OnSelectingTarget(battle::SelectingTargetEvent& event);
  void OnCloseButtonState(bool interactable);
  SlotsPopup* Popup();
  bool IsShowing();

  core::PopupManager& _popups;
  core::EventAggregator& _bus;
  SlotsController* _rules;
  SlotsPopup* _popup = nullptr;
  engine::Button* _slotsOpenButton = nullptr;
  engine::Button* _slotsCloseButton = nullptr;
  engine::Node* _slotsInactiveSprite = nullptr;
  bool _isSlotOpening = false;
  bool _isSlotClosing = false;
  /// The popup's last word on its close button.
  bool _closeAllowed = true;
  bool _aimingBooster = false;
};

/// The HUD of a single-player level with what the slot machine needs: the counters that its
/// reward icons fly into (coins, energy with the energy shop, the moves, the score's stars, the
/// colour bomb, the booster bar), the shop buttons and the slots buttons. It closes the machine
/// when it hides and when the level's thief phase begins.
class GameHUDSlotsPopup : public GameHUDPopup {
 public:
  /// `rules`, `wallet` and `maxEnergy` may be absent (tests): no slots buttons, no counts.
  GameHUDSlotsPopup(core::PopupManager& popups, core::EventAggregator& bus,
                    BoostersController* boosters, player_data::UserModel* user,
                    SlotsController* rules, wallet::CurrenciesController* wallet,
                    std::function<int()> maxEnergy);

  ISlotRewardTarget& CoinsTarget() const { return *_coinsTarget; }
  ISlotRewardTarget& EnergyTarget() const { return *_energyTarget; }
  ISlotRewardTarget& StarsTarget() const { return *_starsTarget; }
  ISlotRewardTarget& MovesTarget() const { return *_movesTarget; }
  ISlotRewardTarget& ColorBombTarget() const { return *colorBombTarget; }
  BoosterHolderView* BoosterPanel() const { return _boosterPanel; }
  /// The target of the bar's slot for the booster type (else of its first empty slot); null when
  /// the bar has no room for it.
  ISlotRewardTarget* BoosterTarget(level::BoosterType type) const;

  void OpenShop();
  void OpenEnergyShop();
  void UpdateEnergyView(bool isAnimated);
  void UpdateCoinsView();

  engine::Node& SlotsPanel() const { return *_slotsPanel; }
  core::widgets::Counter& EnergyCounter() const { return *_energyItem; }
  SlotsButtonController* SlotsButtons() const { return _slotsButtons; }

 protected:
  using GameHUDPopup::OnShow;
  void OnShow(const std::any& args) override;
  void OnHide() override;
  void OnStart() override;

 private:
  void OnStartThiefEvent(battle::StartThiefEvent& event);
  void OnEnergyChanged(bool animated);
  void OnCoinsChanged(bool animated);
  void ForceCloseSlots();

  core::EventAggregator& _hudBus;
  wallet::CurrenciesController* _wallet;
  std::function<int()> _maxEnergy;
  engine::Node* _slotsPanel = nullptr;
  core::widgets::Counter* _coinsCounter = nullptr;
  core::widgets::Counter* _energyItem = nullptr;
  engine::Button* _shopButton = nullptr;
  engine::Button* _energyShopButton = nullptr;
  SlotRewardTarget* _coinsTarget = nullptr;
  SlotRewardTarget* _energyTarget = nullptr;
  SlotRewardTarget* _starsTarget = nullptr;
  SlotRewardTarget* _movesTarget = nullptr;
  SlotRewardTarget* colorBombTarget = nullptr;
  BoosterHolderView* _boosterPanel = nullptr;
  std::vector<SlotRewardTarget*> _boosterTargets;
  SlotsButtonController* _slotsButtons = nullptr;
  bool _listening = false;
};

}  // namespace level_ui
