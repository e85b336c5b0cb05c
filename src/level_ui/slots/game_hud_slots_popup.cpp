/*
 * Builds the slot machine controls of the level HUD: coin and energy counters with shop buttons,
 * landing targets for the machine's rewards, and one spot that shows an open button, a close
 * button or an inactive sprite. Bus events, clicks and the popup's close-button signal change
 * flags in SlotsButtonController, and ChangeButtonState derives the three nodes again from those
 * flags, the rules and the popup. GameHUDSlotsPopup has that controller as a child and listens to
 * the wallet and the thief event only between OnShow and OnHide, so OnShow reads the balances
 * again to catch up.
 */
#include "level_ui/slots/game_hud_slots_popup.h"

#include "battle/loop/battle_events.h"
#include "battle/moves/move_events.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/ui/button.h"
#include "level/economy/sku_data.h"
#include "level_ui/boosters/booster_holder_view.h"
#include "level_ui/color_bomb/color_bomb_view.h"
#include "level_ui/slots/slots_controller.h"
#include "level_ui/slots/slots_popup.h"
#include "wallet/currencies_controller.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;

/// The slots panel: two counters under the top bar, right of the avatar and the colour bomb's
/// gauge, and the slots buttons above the settings.
constexpr glm::vec2 kCoinsPosition{-40, -640};
constexpr glm::vec2 kEnergyPosition{270, -640};
// By half widths, the coin counter's plus ends at -40 + 130 + 38 = 128 and the energy counter
// begins at 270 - 120 = 150. A larger width moves both edges towards each other, so more than 22
// extra units make them overlap.
constexpr float kCounterWidth = 240;
constexpr glm::vec2 kPlusSize{76, 76};
// In the top bar, under the score and left of the goals: above the board's corner, a tall board's
// corner unit would lie under the button and could not be swapped.
constexpr glm::vec2 kSlotsButtonsPosition{-150, -775};
constexpr glm::vec2 kSlotsButtonSize{110, 110};

engine::Button& AddPlus(widgets::Counter& counter, std::string name) {
  auto& plus =
      widgets::AddButton(counter, std::move(name), widgets::ButtonColor::Green, "", kPlusSize);
  widgets::AddImage(plus, "Icon", "slots/plus", {48, 48});
  plus.SetPosition(glm::vec2(kCounterWidth / 2 + 10, 0));
  // The value ends where the button begins: "15/20" must not run under the plus.
  engine::Text& label = counter.Label();
  const float left = label.Position().x - label.Size().x / 2;
  // The plus is centred at 120 + 10 = 130 and is 76 wide, so it begins at 92; a gap of 6 puts the
  // label's right edge at 86. The left edge stays where it was.
  const float right = kCounterWidth / 2 + 10 - kPlusSize.x / 2 - 6;
  label.SetSize({right - left, label.Size().y});
  label.SetPosition(glm::vec2((left + right) / 2, label.Position().y));
  return plus;
}

}  // namespace

// --- the slots buttons -------------------------------------------------------------------------

SlotsButtonController::SlotsButtonController(std::string name, core::PopupManager& popups,
                                             core::EventAggregator& bus, SlotsController* rules)
    : Node(std::move(name)), _popups(popups), _bus(bus), _rules(rules) {
  _slotsInactiveSprite =
      &widgets::AddImage(*this, "SlotsInactive", "slots/button_off", kSlotsButtonSize);
  _slotsOpenButton =
      &widgets::AddButton(*this, "SlotsOpen", widgets::ButtonColor::Blue, "", kSlotsButtonSize);
  widgets::AddImage(*_slotsOpenButton, "Icon", "slots/button_icon", {86, 86});
  _slotsCloseButton =
      &widgets::AddButton(*this, "SlotsClose", widgets::ButtonColor::Red, "", kSlotsButtonSize);
  widgets::AddImage(*_slotsCloseButton, "Icon", "slots/close", {66, 66});
  _slotsOpenButton->OnClick.Add(*this, &SlotsButtonController::OnOpenClicked);
  _slotsCloseButton->OnClick.Add(*this, &SlotsButtonController::OnCloseClicked);
  _bus.Add(*this, &SlotsButtonController::OnSlotsInitialized);
  _bus.Add(*this, &SlotsButtonController::OnSlotsOpen);
  _bus.Add(*this, &SlotsButtonController::OnSlotsClose);
  _bus.Add(*this, &SlotsButtonController::OnSelectingTarget);
  ChangeButtonState();
}

// Repeats the lookup until the popup is found, then keeps the pointer. The close-button signal is
// joined in the same step, so it is subscribed once however often this is called. The popup has to
// outlive the use of the cached pointer.
SlotsPopup* SlotsButtonController::Popup() {
  if (!_popup) {
    _popup = _popups.GetPopupByType<SlotsPopup>(core::PopupType::Slots);
    if (_popup)
      _popup->CloseSlotButtonStateChanged.Add(*this, &SlotsButtonController::OnCloseButtonState);
  }
  return _popup;
}

void SlotsButtonController::Start() {
  Popup();
  ChangeButtonState();
}

bool SlotsButtonController::IsShowing() {
  SlotsPopup* popup = Popup();
  return popup && popup->IsShowed();
}

bool SlotsButtonController::IsSlotButtonsInteractable() const {
  return !_isSlotOpening && !_isSlotClosing && _rules && _rules->IsInitialized();
}

// Here s is showing, o opening, c closing, i rules ready, p an energy or coin spin available and f
// a free spin available. Visible and enabled are worked out separately, because during a
// transition a button is shown but must not react.
void SlotsButtonController::ChangeButtonState() {
  const bool s = IsShowing();
  const bool o = _isSlotOpening;
  const bool c = _isSlotClosing;
  const bool i = _rules && _rules->IsInitialized();
  const bool p = _rules && (_rules->IsEnergySpinAvailable() || _rules->IsCoinSpinAvailable());
  const bool f = _rules && _rules->IsFreeSpinAvailable();
  _slotsOpenButton->SetEnabled(!s && !o && !c && i && p && !_aimingBooster);
  _slotsCloseButton->SetEnabled(s && !o && !c && i && !f && _closeAllowed);
  // Idle shows open if p holds. Opening hides open and shows close, still disabled. Once open,
  // close stays. Closing hides close and brings open back if p holds, disabled until the close
  // event. The two conditions are never true together; when neither is, such as idle without p,
  // the inactive sprite fills the spot.
  const bool openShown = i && !o && (!s || c) && p;
  const bool closeShown = i && ((s || c) ? !c : o);
  _slotsOpenButton->SetActive(openShown);
  _slotsCloseButton->SetActive(closeShown);
  _slotsInactiveSprite->SetActive(!openShown && !closeShown);
}

void SlotsButtonController::OnOpenClicked() {
  if (IsShowing() || !IsSlotButtonsInteractable()) return;
  // Set before the popup is asked to show: an open event raised inside that call clears the flag,
  // and setting it afterwards would leave both buttons disabled.
  _isSlotOpening = true;
  _popups.ShowPopupByType(core::PopupType::Slots);
  ChangeButtonState();
}

void SlotsButtonController::OnCloseClicked() {
  SlotsPopup* popup = Popup();
  if (!popup || !popup->IsShowed() || !IsSlotButtonsInteractable()) return;
  _isSlotClosing = true;
  popup->OnCloseClicked();
  ChangeButtonState();
}

// Also covers a machine that starts without a click on the open button; both buttons then wait for
// the open or the close event.
void SlotsButtonController::OnSlotsInitialized(core::SlotsInitializedEvent&) {
  _isSlotOpening = true;
  ChangeButtonState();
}

void SlotsButtonController::OnSlotsOpen(core::SlotsOpenEvent&) {
  _isSlotOpening = false;
  ChangeButtonState();
}

// Ends either transition, so a machine closed before it finished opening does not leave the
// opening flag set. The close permission returns to true, or a lock from this session would carry
// over to the next.
void SlotsButtonController::OnSlotsClose(core::SlotsCloseEvent&) {
  _isSlotOpening = false;
  _isSlotClosing = false;
  _closeAllowed = true;
  ChangeButtonState();
}

void SlotsButtonController::OnSelectingTarget(battle::SelectingTargetEvent& event) {
  using Action = battle::SelectingTargetEvent::SelectingActionType;
  // While the player aims a booster the open button does not react.
  _aimingBooster = event.ActionType == Action::Select;
  ChangeButtonState();
}

void SlotsButtonController::OnCloseButtonState(bool interactable) {
  _closeAllowed = interactable;
  ChangeButtonState();
  // Repeats the enabling without the IsShowing test of ChangeButtonState, so the popup's word
  // counts even while it does not report itself as shown.
  _slotsCloseButton->SetEnabled(interactable && IsSlotButtonsInteractable() &&
                                !(_rules && _rules->IsFreeSpinAvailable()));
}

// --- the HUD -----------------------------------------------------------------------------------

GameHUDSlotsPopup::GameHUDSlotsPopup(core::PopupManager& popups, core::EventAggregator& bus,
                                     BoostersController* boosters, player_data::UserModel* user,
                                     SlotsController* rules, wallet::CurrenciesController* wallet,
                                     std::function<int()> maxEnergy)
    : GameHUDPopup(popups, bus, boosters, user),
      _hudBus(bus),
      _wallet(wallet),
      _maxEnergy(std::move(maxEnergy)) {
  engine::Node& panel = *Panel();
  _slotsPanel = &panel.AddChild<engine::Node>("SlotsPanel");
  _coinsCounter = &_slotsPanel->AddChild<widgets::Counter>("Coins", "ui/icons/coin", kCounterWidth);
  _coinsCounter->SetPosition(kCoinsPosition);
  _shopButton = &AddPlus(*_coinsCounter, "ShopButton");
  _energyItem =
      &_slotsPanel->AddChild<widgets::Counter>("Energy", "ui/icons/energy", kCounterWidth);
  _energyItem->SetPosition(kEnergyPosition);
  _energyShopButton = &AddPlus(*_energyItem, "EnergyShopButton");

  _coinsTarget = &_coinsCounter->AddChild<SlotRewardTarget>("CoinsTarget", *_coinsCounter);
  _energyTarget = &_energyItem->AddChild<SlotRewardTarget>("EnergyTarget", *_energyItem);
  _movesTarget = &GetMoveCounter().AddChild<SlotRewardTarget>("MovesTarget", GetMoveCounter());
  _starsTarget = &ScoreHud().AddChild<SlotRewardTarget>("StarsTarget", ScoreHud());
  colorBombTarget = &ColorBomb().AddChild<SlotRewardTarget>("ColorBombTarget", ColorBomb());
  _boosterPanel = BoosterHolder();
  if (BoosterHolderView* bar = _boosterPanel) {
    // Only the item views present now get a target; for a slot view added later BoosterTarget
    // would return null.
    for (BoosterItemView* slot : bar->ItemViews()) {
      _boosterTargets.push_back(&slot->AddChild<SlotRewardTarget>("BoosterTarget", *slot));
    }
  }

  if (rules) {
    _slotsButtons = &panel.AddChild<SlotsButtonController>("SlotsButtons", popups, bus, rules);
    _slotsButtons->SetPosition(kSlotsButtonsPosition);
  }
}

ISlotRewardTarget* GameHUDSlotsPopup::BoosterTarget(level::BoosterType type) const {
  BoosterHolderView* bar = _boosterPanel;
  if (!bar) return nullptr;
  // The bar picks the slot, and the loop finds the target that was built around that node. A null
  // slot matches nothing, since it is compared with the address of a real node.
  engine::Node* slot = bar->GetSlotRewardTarget(type);
  for (SlotRewardTarget* target : _boosterTargets) {
    if (&target->TargetTransform() == slot) return target;
  }
  return nullptr;
}

void GameHUDSlotsPopup::OnStart() {
  _shopButton->OnClick.Add(*this, &GameHUDSlotsPopup::OpenShop);
  _energyShopButton->OnClick.Add(*this, &GameHUDSlotsPopup::OpenEnergyShop);
}

void GameHUDSlotsPopup::OpenShop() { Popups().ShowPopupByType(core::PopupType::ShopPopup); }

void GameHUDSlotsPopup::OpenEnergyShop() { Popups().ShowPopupByType(core::PopupType::EnergyShop); }

void GameHUDSlotsPopup::OnShow(const std::any& args) {
  GameHUDPopup::OnShow(args);
  // The thief event hides the panel, so each show has to bring it back.
  _slotsPanel->SetActive(true);
  // Guards against a second OnShow without an OnHide between them, which would subscribe each
  // handler twice.
  if (!_listening) {
    _listening = true;
    _hudBus.Add(*this, &GameHUDSlotsPopup::OnStartThiefEvent);
    if (_wallet) {
      _wallet->OnEnergyUpdated.Add(*this, &GameHUDSlotsPopup::OnEnergyChanged);
      _wallet->OnCoinsUpdated.Add(*this, &GameHUDSlotsPopup::OnCoinsChanged);
    }
  }
  UpdateEnergyView(true);
  UpdateCoinsView();
  if (_slotsButtons) _slotsButtons->ChangeButtonState();
}

void GameHUDSlotsPopup::OnHide() {
  GameHUDPopup::OnHide();
  ForceCloseSlots();
  if (_listening) {
    _listening = false;
    _hudBus.Remove(*this, &GameHUDSlotsPopup::OnStartThiefEvent);
    if (_wallet) {
      _wallet->OnEnergyUpdated.Remove(*this, &GameHUDSlotsPopup::OnEnergyChanged);
      _wallet->OnCoinsUpdated.Remove(*this, &GameHUDSlotsPopup::OnCoinsChanged);
    }
  }
}

void GameHUDSlotsPopup::OnStartThiefEvent(battle::StartThiefEvent&) {
  ForceCloseSlots();
  // The thief's gold takes the row of the counters.
  _slotsPanel->SetActive(false);
}

void GameHUDSlotsPopup::ForceCloseSlots() {
  if (auto* slots = Popups().GetPopupByType<SlotsPopup>(core::PopupType::Slots))
    slots->ForceClose();
}

void GameHUDSlotsPopup::OnEnergyChanged(bool animated) { UpdateEnergyView(animated); }

void GameHUDSlotsPopup::OnCoinsChanged(bool) { UpdateCoinsView(); }

void GameHUDSlotsPopup::UpdateEnergyView(bool) {
  const int energy =
      _wallet ? static_cast<int>(_wallet->GetCurrency(level::RewardDataEntityTypes::Energy)) : 0;
  const int max = _maxEnergy ? _maxEnergy() : 0;
  // With 15 energy and a maximum of 20 this shows 15/20. Without a maximum callback, or when it
  // returns 0, it shows 15. Without a wallet the amount is 0.
  _energyItem->SetValue(max > 0 ? std::to_string(energy) + "/" + std::to_string(max)
                                : std::to_string(energy));
}

void GameHUDSlotsPopup::UpdateCoinsView() {
  const int coins =
      _wallet ? static_cast<int>(_wallet->GetCurrency(level::RewardDataEntityTypes::Coin)) : 0;
  _coinsCounter->SetValue(std::to_string(coins));
}

}  // namespace level_ui
