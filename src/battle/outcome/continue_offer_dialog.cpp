/*
 * Turns the battle's continue offer into a confirmation popup and the pressed button into events.
 * OnOffer builds the popup; refusing goes straight to Answer, while buying passes through Buy,
 * which charges the wallet, sends the moves and then answers. BuyNewStepsComponent holds the
 * battle until that answer arrives.
 */
#include "battle/outcome/continue_offer_dialog.h"

#include "battle/outcome/outcome_events.h"
#include "battle/outcome/outcome_services.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/popups/popup_manager.h"
#include "engine/localization.h"
#include "level/economy/level_economy.h"
#include "level/elements/element_events.h"

namespace battle {

ContinueOfferDialog::ContinueOfferDialog(core::EventAggregator& bus, core::PopupManager& popups,
                                         IOutcomeWallet* wallet)
    : _bus(bus), _popups(popups), _wallet(wallet) {
  _bus.Add(*this, &ContinueOfferDialog::OnOffer);
}

void ContinueOfferDialog::OnOffer(PreLooseStageEntered& offer) {
  const engine::Localization& texts = engine::Localization::Current();
  core::ConfirmationPopupArgs args;
  args.titleText = texts.Get("continue_offer_title");
  args.redBtnText = texts.Get("continue_offer_refuse");
  args.OnRedBtnClicked = [this] { Answer(false); };
  const level::MovesBuyData* movesBuy = offer.MovesBuy.get();
  // Without a wallet the price is not checked and Buy charges nothing. An offer of zero moves
  // counts as no offer.
  const bool canPay =
      movesBuy && movesBuy->Moves() > 0 &&
      (!_wallet || _wallet->GetCurrency(IOutcomeWallet::Currency::Coin) >= movesBuy->Cost());
  if (canPay) {
    args.contentText = texts.Format("continue_offer_content", {movesBuy->Moves(), movesBuy->Cost()});
    args.blueBtnText = texts.Get("continue_offer_buy");
    // Moves and cost are copied, since the click comes after this handler has returned and the
    // offer may be gone.
    args.OnBlueBtnClicked = [this, moves = movesBuy->Moves(), cost = movesBuy->Cost()] {
      Buy(moves, cost);
    };
  } else {
    args.contentText = texts.Get("continue_offer_no_offer");
  }
  _popups.ShowPopupByTypeAndArgs(core::PopupType::Confirmation, args);
}

engine::Task<> ContinueOfferDialog::Buy(int moves, int cost) {
  if (_wallet) {
    const int balance = static_cast<int>(_wallet->GetCurrency(IOutcomeWallet::Currency::Coin));
    // The balance is written before any move is granted: 1000 coins at a cost of 900 leave 100.
    co_await _wallet->SetCurrency(IOutcomeWallet::Currency::Coin, balance - cost);
  }
  // The moves first, then the answer: the battle resumes with them counted.
  level::AddedStepsEvent added;
  added.Count = moves;
  // Makes LooseComponent raise CountOfBuys, which the next offer reports as its BuyCount.
  added.isBought = true;
  _bus.SendEvent(added);
  Answer(true);
}

// BuyNewStepsComponent stores the opposite of HasContinue as IsLoose and releases its gate, so one
// answer closes one offer.
void ContinueOfferDialog::Answer(bool hasContinue) {
  core::PreLooseMessage answer;
  answer.HasContinue = hasContinue;
  _bus.SendEvent(answer);
}

}  // namespace battle
