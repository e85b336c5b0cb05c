#pragma once

#include "engine/owner.h"
#include "engine/task.h"

namespace core {
class EventAggregator;
class PopupManager;
}  // namespace core

namespace battle {

class IOutcomeWallet;
class PreLooseStageEntered;

/// The plain continue offer until the level screens bring their own: answers the battle's offer
/// in the confirmation dialog. "Play on" pays the offer's coins and buys its moves (shown only
/// when the offer exists and the player can pay); "Give up" loses the level.
class ContinueOfferDialog : public engine::Owner {
 public:
  ContinueOfferDialog(core::EventAggregator& bus, core::PopupManager& popups,
                      IOutcomeWallet* wallet);

 private:
  void OnOffer(PreLooseStageEntered& offer);
  engine::Task<> Buy(int moves, int cost);
  void Answer(bool hasContinue);

  core::EventAggregator& _bus;
  core::PopupManager& _popups;
  IOutcomeWallet* _wallet;
};

}  // namespace battle
