#pragma once

#include <optional>
#include <vector>

#include "core/popups/popup.h"
#include "engine/draw/image.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "rewards/bonus_rewards_popup_args.h"

namespace core {
class EventAggregator;
}
namespace wallet {
class CurrenciesController;
}

namespace rewards {

class RewardEntityView;

/// Lists rewards that were granted already, one row each, under a title and an optional
/// message; the claim button runs the caller's callback and closes the list, through the flying
/// rewards when asked. It grants nothing. The back key does not close it.
class BonusRewardsPopup : public core::AbstractPopupBase {
 public:
  BonusRewardsPopup(core::PopupManager& popups, core::EventAggregator& bus,
                    wallet::CurrenciesController* wallet);
  core::PopupType Type() const override { return core::PopupType::BonusRewards; }
  bool PreventBackButtonToClose() const override { return true; }

  /// Puts the claim button back in its place after a tutorial has lifted it.
  void ResetHighlight();

  engine::Button& ClaimButton() const { return *_claimButton; }
  float SpacerHeight() const { return _spacerHeight; }
  const std::vector<RewardEntityView*>& Rows() const { return _itemsViews; }
  bool IsMessageShown() const;

  /// The spacer above the rows, from the number of rewards and whether a message shows.
  static float SpacerHeightFor(std::size_t rewards, bool hasMessage);

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  void Claim();
  void SetVisible(bool visible);

  core::EventAggregator& _bus;
  wallet::CurrenciesController* _wallet;
  std::optional<BonusRewardsPopupArgs> _args;
  engine::Node* _context = nullptr;
  engine::Image* _ribbon = nullptr;
  engine::Text* _message = nullptr;
  engine::Node* _container = nullptr;
  engine::Button* _claimButton = nullptr;
  std::vector<RewardEntityView*> _itemsViews;
  std::optional<engine::SubscriptionId> _claimBinding;
  float _spacerHeight = 0;
};

}  // namespace rewards
