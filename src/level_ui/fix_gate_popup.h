#pragma once

#include "battle/outcome/outcome_events.h"
#include "level_ui/continue_offer_popup.h"

namespace engine {
class Text;
}
namespace telemetry {
enum class PlacementType : int32_t;
}

namespace level_ui {

/// A ram has broken through the exit gate: the repair for coins or a video, or the level is lost.
/// Shown with the battle's battle::FixGateEvent.
class FixGatePopup : public ContinueOfferPopup {
 public:
  /// `ads` may be null: no video is then offered.
  FixGatePopup(core::PopupManager& popups, telemetry::IAdsManager* ads,
               wallet::CurrenciesController* coins = nullptr);

  core::PopupType Type() const override { return core::PopupType::FixGate; }

  engine::Signal<> OnContinue;
  engine::Signal<> OnCancel;

  /// The video is offered only before the first purchase of the level and while one is ready.
  void UpdateAdsButton();
  void OnContinueClicked() override;
  void OnRVClicked() override;
  void OnRVCollected(telemetry::PlacementType placement);
  void OnCancelClicked() override;

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  engine::Task<> PayAndContinue();
  void ContinueGame();

  engine::Text* _message = nullptr;
  battle::FixGateEvent _fixGateEvent;
  int _movesBuyInCost = 0;
  int _ramCount = 0;
  bool _adsSubscribed = false;
};

}  // namespace level_ui
