#include "level_ui/pre_loose_popup.h"

#include <string>

#include <spdlog/spdlog.h>

#include "battle/outcome/outcome_services.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/ui/button.h"
#include "level/economy/level_economy.h"
#include "level/economy/reward_entities.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;
using Currency = battle::IOutcomeWallet::Currency;

constexpr glm::vec2 kPanelSize{920, 1060};
constexpr glm::vec2 kButtonSize{360, 140};
constexpr float kBonusRowHeight = 86;

std::string BonusName(level::RewardDataEntityType type) {
  using Type = level::RewardDataEntityType;
  const engine::Localization& texts = engine::Localization::Current();
  switch (type) {
    case Type::CoinsReward:
      return texts.Get("preloose_bonus_coins");
    case Type::BoosterReward:
      return texts.Get("preloose_bonus_booster");
    case Type::EnergyReward:
      return texts.Get("preloose_bonus_energy");
    default:
      return texts.Get("preloose_bonus_other");
  }
}

}  // namespace

PreLoosePopup::PreLoosePopup(core::PopupManager& popups)
    : AbstractPopupBase("PreLoosePopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  const engine::Localization& texts = engine::Localization::Current();
  auto& panel = widgets::AddPanel(*this, "Panel", kPanelSize);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Header", texts.Get("preloose_title"), 760)
      .SetPosition(glm::vec2(0, -kPanelSize.y / 2));
  widgets::AddLabel(panel, "Message", texts.Get("preloose_text"), {760, 120}, 52)
      .SetPosition(glm::vec2(0, -340));
  _movesCount = &widgets::AddLabel(panel, "Moves", "", {400, 160}, 130, widgets::LabelStyle::Title);
  _movesCount->SetPosition(glm::vec2(0, -190));

  _boosters = &panel.AddChild<engine::Node>("Bonus");
  _boosters->SetPosition(glm::vec2(0, -40));
  for (int i = 0; i < kBonusRows; ++i) {
    auto& row =
        widgets::AddInset(*_boosters, "Row" + std::to_string(i), {600, kBonusRowHeight - 8});
    row.SetPosition(glm::vec2(0, i * kBonusRowHeight));
    _boosterTexts[i] = &widgets::AddLabel(row, "Text", "", {560, 70}, 48);
    _boosterRows[i] = &row;
  }

  auto& buttons = panel.AddChild<engine::Node>("Buttons");
  buttons.SetPosition(glm::vec2(0, 400));
  _cancelButton = &widgets::AddButton(buttons, "Cancel", widgets::ButtonColor::Red,
                                      texts.Get("preloose_give_up"), kButtonSize);
  _cancelButton->SetPosition(glm::vec2(-200, 0));
  _continueButton = &widgets::AddButton(buttons, "Continue", widgets::ButtonColor::Green,
                                        texts.Get("preloose_play_on"), kButtonSize);
  _continueButton->SetPosition(glm::vec2(200, 0));
  _costText = &buttons.AddChild<widgets::Counter>("Cost", "ui/icons/coin", 220);
  _costText->SetPosition(glm::vec2(200, -125));
}

void PreLoosePopup::OnShow(const std::any& args) {
  _preLoseData = std::any_cast<const battle::PreLooseStageEntered&>(args);
  _paying = false;
  const level::MovesBuyData* offer = _preLoseData.MovesBuy.get();
  _costText->SetValue(std::to_string(offer ? offer->Cost() : 0));
  // The thief offer's banner waits for the running level's offer to be readable from here.
  auto bind = [this](engine::Button* button, void (PreLoosePopup::*method)()) {
    _bindings.emplace_back(button,
                           button->OnClick.Add(*this, [this, method] { (this->*method)(); }));
  };
  bind(_continueButton, &PreLoosePopup::OnContinueClicked);
  bind(_cancelButton, &PreLoosePopup::OnCancelClicked);
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    bind(dimmer, &PreLoosePopup::OnCancelClicked);
  }
  UpdateAdsButton(false);
  _movesCount->SetText("+" + std::to_string(offer ? offer->Moves() : 0));
  // An offer with nothing to buy leaves only giving up.
  _continueButton->SetActive(offer && offer->Moves() > 0);
  _costText->SetActive(offer && offer->Moves() > 0);

  std::vector<level::RewardEntityPtr> bonus;
  try {
    if (offer) bonus = offer->Bonus();
  } catch (const std::exception& error) {
    // A bad bonus in the economy costs the bonus rows, never the offer the battle waits on.
    spdlog::error("The moves offer's bonus cannot be shown: {}", error.what());
  }
  _boosters->SetActive(!bonus.empty());
  for (int i = 0; i < kBonusRows; ++i) {
    const bool shown = i < static_cast<int>(bonus.size());
    _boosterRows[i]->SetActive(shown);
    if (shown) {
      _boosterTexts[i]->SetText(BonusName(bonus[i]->RewardEntityType()) + " x" +
                                std::to_string(bonus[i]->RewardCount()));
    }
  }
}

void PreLoosePopup::UpdateAdsButton(bool failed) {
  // Rewarded videos wait for the ads manager: until it comes none is available, so the popup
  // always shows its coin-only layout.
  const bool videoAvailable = false;
  _isRvEnabled = _preLoseData.BuyCount == 0 && videoAvailable && !failed;
}

void PreLoosePopup::OnContinueClicked() {
  // Taps while the payment is written are ignored: one purchase per offer.
  if (!IsShowed() || _paying) return;
  const level::MovesBuyData* offer = _preLoseData.MovesBuy.get();
  if (!offer || offer->Moves() <= 0) return;
  battle::IOutcomeWallet* wallet = battle::OutcomeServices::Current().Wallet;
  if (wallet && static_cast<int>(wallet->GetCurrency(Currency::Coin)) < offer->Cost()) {
    Popups().ShowPopupByType(core::PopupType::ShopPopup);
    return;
  }
  PayAndContinue();
}

engine::Task<> PreLoosePopup::PayAndContinue() {
  _paying = true;
  const level::MovesBuyData offer = *_preLoseData.MovesBuy;
  // Without a wallet (before it is in the game) the moves come unpaid.
  if (battle::IOutcomeWallet* wallet = battle::OutcomeServices::Current().Wallet) {
    const int balance = static_cast<int>(wallet->GetCurrency(Currency::Coin));
    co_await wallet->SetCurrency(Currency::Coin, balance - offer.Cost());
  }
  // The bonus boosters go to the inventory once it is in the game; until then they are shown.
  _paying = false;
  ContinueGame(offer.Moves());
}

void PreLoosePopup::ContinueGame(int moves) {
  Hide();
  OnContinue.Invoke(moves);
  // "Moves_Purchase" and the video's failure record wait for the telemetry service.
}

void PreLoosePopup::OnCancelClicked() {
  if (!IsShowed() || _paying) return;
  OnCancel.Invoke();
  Hide();
}

void PreLoosePopup::OnHide() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  for (auto* row : _boosterRows) row->SetActive(false);
  _boosters->SetActive(false);
}

}  // namespace level_ui
