#include "level_ui/fix_gate_popup.h"

#include <spdlog/spdlog.h>

#include "battle/outcome/outcome_services.h"
#include "core/pause_utils.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "level_ui/thief_offer_banner.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/economy/level_economy.h"
#include "telemetry/ads/ads_manager.h"
#include "telemetry/analytics/analytics_manager.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;
using Currency = battle::IOutcomeWallet::Currency;
using telemetry::PlacementType;

constexpr glm::vec2 kPanelSize{900, 1000};
constexpr glm::vec2 kButtonSize{340, 140};

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

}  // namespace

FixGatePopup::FixGatePopup(core::PopupManager& popups, telemetry::IAdsManager* ads)
    : AbstractPopupBase("FixGatePopup", popups), _adsManager(ads) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kPanelSize);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Header", Localized("fixgate_title"), 760)
      .SetPosition(glm::vec2(0, -kPanelSize.y / 2));
  widgets::AddImage(panel, "Gate", "ui/icons/gate", {260, 260}).SetPosition(glm::vec2(0, -230));
  _message = &widgets::AddLabel(panel, "Message", "", {780, 150}, 46);
  _message->SetPosition(glm::vec2(0, -10));

  auto& buttons = panel.AddChild<engine::Node>("Buttons");
  buttons.SetPosition(glm::vec2(0, 330));
  _cancelButton = &widgets::AddButton(buttons, "Cancel", widgets::ButtonColor::Red,
                                      Localized("fixgate_give_up"), kButtonSize);
  _cancelButton->SetPosition(glm::vec2(-190, 0));
  _continueButton = &widgets::AddButton(buttons, "Continue", widgets::ButtonColor::Green,
                                        Localized("fixgate_repair"), kButtonSize);
  _continueButton->SetPosition(glm::vec2(190, 0));
  _costText = &buttons.AddChild<widgets::Counter>("Cost", "ui/icons/coin", 220);
  _costText->SetPosition(glm::vec2(190, -125));
  _thiefOfferBanner = &panel.AddChild<ThiefOfferBanner>("ThiefOfferBanner", 640);
  _thiefOfferBanner->SetPosition(glm::vec2(60, kPanelSize.y / 2 + 100));
  _rvButton = &widgets::AddButton(panel, "Video", widgets::ButtonColor::Blue,
                                  Localized("fixgate_video"), {420, 120});
  widgets::AddImage(*_rvButton, "Icon", "ui/icons/video", {80, 80})
      .SetPosition(glm::vec2(-150, -4));
  _rvButton->SetPosition(glm::vec2(0, 160));
  _rvButton->SetActive(false);
}

void FixGatePopup::OnShow(const std::any& args) {
  _fixGateEvent = std::any_cast<const battle::FixGateEvent&>(args);
  _movesBuyInCost = _fixGateEvent.Cost ? _fixGateEvent.Cost->Cost() : 0;
  _ramCount = _fixGateEvent.Count;
  _paying = false;
  _rvClicked = false;
  _rvCollected = false;
  _costText->SetValue(std::to_string(_movesBuyInCost));
  _message->SetText(engine::Localization::Current().Format("fixgate_text", {_ramCount}));
  auto bind = [this](engine::Button* button, void (FixGatePopup::*method)()) {
    _bindings.emplace_back(button,
                           button->OnClick.Add(*this, [this, method] { (this->*method)(); }));
  };
  bind(_continueButton, &FixGatePopup::OnContinueClicked);
  bind(_cancelButton, &FixGatePopup::OnCancelClicked);
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    bind(dimmer, &FixGatePopup::OnCancelClicked);
  }
  bind(_rvButton, &FixGatePopup::OnRVClicked);
  if (_adsManager && !_adsSubscribed) {
    _adsManager->RewardedEvent().Add(*this, &FixGatePopup::OnRVCollected);
    _adsSubscribed = true;
  }
  _thiefOfferBanner->Show(_levelModel, "thief_offer_bubble_quit");
  UpdateAdsButton();
}

void FixGatePopup::UpdateAdsButton() {
  _isRvEnabled = _fixGateEvent.BuyCount == 0 && _adsManager &&
                 _adsManager->IsAvailableVideoByPlacement(PlacementType::OutMoves);
  _rvButton->SetActive(_isRvEnabled);
}

void FixGatePopup::OnContinueClicked() {
  // Taps while the payment is written are ignored: one repair per offer.
  if (!IsShowed() || _paying) return;
  battle::IOutcomeWallet* wallet = battle::OutcomeServices::Current().Wallet;
  if (wallet && static_cast<int>(wallet->GetCurrency(Currency::Coin)) < _movesBuyInCost) {
    Popups().ShowPopupByType(core::PopupType::ShopPopup);
    return;
  }
  PayAndContinue();
}

engine::Task<> FixGatePopup::PayAndContinue() {
  _paying = true;
  if (battle::IOutcomeWallet* wallet = battle::OutcomeServices::Current().Wallet) {
    const int balance = static_cast<int>(wallet->GetCurrency(Currency::Coin));
    co_await wallet->SetCurrency(Currency::Coin, balance - _movesBuyInCost);
  }
  _paying = false;
  ContinueGame();
}

void FixGatePopup::ContinueGame() {
  OnContinue.Invoke();
  Hide();
  auto* analytics = telemetry::AnalyticsManager::Instance();
  if (analytics) {
    analytics->AddRamPurchaseEvent(_movesBuyInCost, _ramCount, _fixGateEvent.BuyCount,
                                   _isRvEnabled);
  }
  if (!_rvClicked) return;
  _rvClicked = false;
  if (_rvCollected) return;
  spdlog::info("RV failed");
  if (analytics) {
    analytics->AddRV_AddMoves_failEvent(
        _fixGateEvent.LevelNumber,
        _adsManager ? _adsManager->GetViewedCountByType(PlacementType::OutMoves) : 0);
  }
}

void FixGatePopup::OnRVClicked() {
  if (!IsShowed() || _paying || !_adsManager) return;
  _rvClicked = true;
  _rvCollected = false;
  core::PauseUtils::SkipPause = true;
  _adsManager->ShowRewardedVideo(PlacementType::OutMoves);
}

void FixGatePopup::OnRVCollected(PlacementType placement) {
  if (placement != PlacementType::OutMoves) {
    UpdateAdsButton();
    return;
  }
  // The repair is granted once, for the video this popup asked for.
  if (!IsShowed() || !_rvClicked || _rvCollected) return;
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddRV_AddMoves_successEvent(
        _fixGateEvent.LevelNumber, _adsManager->GetViewedCountByType(PlacementType::OutMoves));
  }
  _rvCollected = true;
  ContinueGame();
}

void FixGatePopup::OnCancelClicked() {
  if (!IsShowed() || _paying) return;
  OnCancel.Invoke();
  ThiefOfferBanner::ReportFailed(_levelModel, "RamPunched");
  Hide();
}

void FixGatePopup::OnHide() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  if (_adsManager && _adsSubscribed) {
    _adsManager->RewardedEvent().Remove(*this, &FixGatePopup::OnRVCollected);
    _adsSubscribed = false;
  }
}

}  // namespace level_ui
