/*
 * Offers the gate's repair on top of the shared offer popup. OnShow unpacks the battle's event
 * into price and count, binds the buttons and listens for video rewards; OnHide undoes both
 * bindings. Coins and video meet in ContinueGame, which tells the battle through OnContinue and
 * closes the popup, while giving up goes out through OnCancel. The handlers first check that the
 * popup is showing and that no payment is under way.
 */
#include "level_ui/fix_gate_popup.h"

#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/economy/level_economy.h"
#include "level_ui/thief_offer_banner.h"
#include "store/shop/balance_views.h"
#include "telemetry/ads/ads_manager.h"
#include "telemetry/analytics/analytics_manager.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;
using telemetry::PlacementType;

std::string FixGatePopupLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

}  // namespace

FixGatePopup::FixGatePopup(core::PopupManager& popups, telemetry::IAdsManager* ads,
                           wallet::CurrenciesController* coins)
    : ContinueOfferPopup("FixGatePopup", popups, ads, coins) {
  // These texts are looked up once, at construction, while the message with its count is formatted
  // at each showing.
  engine::Node& panel = BuildOffer({.Title = FixGatePopupLocalized("fixgate_title"),
                                    .GiveUp = FixGatePopupLocalized("fixgate_give_up"),
                                    .PlayOn = FixGatePopupLocalized("fixgate_repair"),
                                    .Video = FixGatePopupLocalized("fixgate_video")});
  widgets::AddImage(panel, "Gate", "ui/icons/gate", {260, 260}).SetPosition(glm::vec2(0, -230));
  _message = &widgets::AddLabel(panel, "Message", "", {780, 150}, 46);
  _message->SetPosition(glm::vec2(0, -10));
}

void FixGatePopup::OnShow(const std::any& args) {
  // The cast to a reference throws std::bad_any_cast when the arguments hold any other type.
  _fixGateEvent = std::any_cast<const battle::FixGateEvent&>(args);
  // An event without a cost object makes the price 0.
  _movesBuyInCost = _fixGateEvent.Cost ? _fixGateEvent.Cost->Cost() : 0;
  _ramCount = _fixGateEvent.Count;
  _paying = false;
  ResetVideo();
  _costText->Init(_movesBuyInCost);
  _message->SetText(engine::Localization::Current().Format("fixgate_text", {_ramCount}));
  BindButtons();
  // The flag keeps it to one subscription, so a reward is not handled twice, and tells OnHide
  // whether there is one to remove.
  if (_adsManager && !_adsSubscribed) {
    _adsManager->RewardedEvent().Add(*this, &FixGatePopup::OnRVCollected);
    _adsSubscribed = true;
  }
  _thiefOfferBanner->Show(_levelModel, "thief_offer_bubble_quit");
  UpdateAdsButton();
}

// A video is offered for the first repair only: once BuyCount is 1 the button stays hidden, even
// if a video is available.
void FixGatePopup::UpdateAdsButton() {
  _isRvEnabled = _fixGateEvent.BuyCount == 0 && _adsManager &&
                 _adsManager->IsAvailableVideoByPlacement(PlacementType::OutMoves);
  _rvButton->SetActive(_isRvEnabled);
}

void FixGatePopup::OnContinueClicked() {
  // Taps while the payment is written are ignored: one repair per offer.
  if (!IsShowed() || _paying) return;
  if (CanPay(_movesBuyInCost)) PayAndContinue();
}

engine::Task<> FixGatePopup::PayAndContinue() {
  // If the payment throws, the next line is not reached: no repair is granted and the popup stays
  // open.
  co_await PayCoins(_movesBuyInCost);
  ContinueGame();
}

void FixGatePopup::ContinueGame() {
  OnContinue.Invoke();
  Hide();
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddRamPurchaseEvent(_movesBuyInCost, _ramCount, _fixGateEvent.BuyCount,
                                   _isRvEnabled);
  }
  // Sends the failure when the player asked for a video, got no reward and then paid with coins.
  // After a rewarded video it sends nothing.
  ReportUnrewardedVideo(_fixGateEvent.LevelNumber);
}

void FixGatePopup::OnRVClicked() {
  if (!IsShowed() || _paying || !_adsManager) return;
  ShowVideo();
}

void FixGatePopup::OnRVCollected(PlacementType placement) {
  // A reward for another placement grants nothing here, but the availability of videos is checked
  // again.
  if (placement != PlacementType::OutMoves) {
    UpdateAdsButton();
    return;
  }
  // The repair is granted once, for the video this popup asked for.
  if (!TakeVideoReward()) return;
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddRV_AddMoves_successEvent(
        _fixGateEvent.LevelNumber, _adsManager->GetViewedCountByType(PlacementType::OutMoves));
  }
  ContinueGame();
}

void FixGatePopup::OnCancelClicked() {
  // Giving up is ignored while coins are being written, so one offer cannot be both paid for and
  // cancelled.
  if (!IsShowed() || _paying) return;
  OnCancel.Invoke();
  ThiefOfferBanner::ReportFailed(_levelModel, "RamPunched");
  Hide();
}

void FixGatePopup::OnHide() {
  UnbindButtons();
  if (_adsManager && _adsSubscribed) {
    _adsManager->RewardedEvent().Remove(*this, &FixGatePopup::OnRVCollected);
    _adsSubscribed = false;
  }
}

}  // namespace level_ui
