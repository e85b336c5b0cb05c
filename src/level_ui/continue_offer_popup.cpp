/*
 * Holds the shared machinery of an offer that is answered by coins, a video or giving up. A
 * derived popup calls BuildOffer once, then BindButtons and UnbindButtons around a showing; clicks
 * reach it through the three virtual handlers. Coins go through CanPay and then PayCoins, with
 * _paying set while the wallet writes. A video is tracked by two flags, asked for and rewarded,
 * which ShowVideo, TakeVideoReward, ReportUnrewardedVideo and ResetVideo move between them.
 */
#include "level_ui/continue_offer_popup.h"

#include <spdlog/spdlog.h>

#include "battle/outcome/outcome_services.h"
#include "core/pause_utils.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level_ui/thief_offer_banner.h"
#include "store/shop/balance_views.h"
#include "telemetry/ads/ads_manager.h"
#include "telemetry/analytics/analytics_manager.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;
using Currency = battle::IOutcomeWallet::Currency;
using telemetry::PlacementType;

constexpr float kBannerWidth = 640;
/// The price stands this far above the continue button's middle, and the video's way on as far
/// above the give-up button: the two ways on share a line, each over the button beside it, so
/// that neither covers the other nor what the panel lists above them.
constexpr float kAboveButtons = 125;
constexpr float kVideoHeight = 90;

}  // namespace

ContinueOfferPopup::ContinueOfferPopup(std::string name, core::PopupManager& popups,
                                       telemetry::IAdsManager* ads,
                                       wallet::CurrenciesController* coins)
    : AbstractPopupBase(std::move(name), popups), _adsManager(ads), _coins(coins) {}

engine::Node& ContinueOfferPopup::BuildOffer(const Layout& layout) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", layout.PanelSize);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Header", layout.Title, 760)
      .SetPosition(glm::vec2(0, -layout.PanelSize.y / 2));
  auto& buttons = panel.AddChild<engine::Node>("Buttons");
  buttons.SetPosition(glm::vec2(0, layout.ButtonsY));
  _cancelButton = &widgets::AddButton(buttons, "Cancel", widgets::ButtonColor::Red, layout.GiveUp,
                                      layout.ButtonSize);
  _cancelButton->SetPosition(glm::vec2(-layout.ButtonX, 0));
  _continueButton = &widgets::AddButton(buttons, "Continue", widgets::ButtonColor::Green,
                                        layout.PlayOn, layout.ButtonSize);
  _continueButton->SetPosition(glm::vec2(layout.ButtonX, 0));
  _costText = &store::AddCoinsCostLabel(buttons, "Cost", _coins, 220);
  // The label's parent is moved, not the label, so whatever else stands under that parent moves
  // along.
  _costText->Parent()->SetPosition(glm::vec2(layout.ButtonX, -kAboveButtons));
  _thiefOfferBanner = &panel.AddChild<ThiefOfferBanner>("ThiefOfferBanner", kBannerWidth);
  _thiefOfferBanner->SetPosition(glm::vec2(60, layout.PanelSize.y / 2 + 100));
  const glm::vec2 videoSize{layout.ButtonSize.x, kVideoHeight};
  _rvButton =
      &widgets::AddButton(buttons, "Video", widgets::ButtonColor::Blue, layout.Video, videoSize);
  // With the default layout the icon's centre is at -170 + 36 + 16 = -118. The label then runs
  // from -78 to 156, so it is centred on 39 and 234 wide.
  const float iconX = -videoSize.x / 2 + layout.VideoIcon / 2 + 16;
  widgets::AddImage(*_rvButton, "Icon", "ui/icons/video", glm::vec2(layout.VideoIcon))
      .SetPosition(glm::vec2(iconX, -4));
  if (engine::Text* label = widgets::ButtonLabel(*_rvButton)) {
    // Clear of the icon.
    const float left = iconX + layout.VideoIcon / 2 + 4;
    const float right = videoSize.x / 2 - 14;
    label->SetPosition(glm::vec2((left + right) / 2, label->Position().y));
    label->SetSize(glm::vec2(right - left, label->Size().y));
  }
  _rvButton->SetPosition(glm::vec2(-layout.ButtonX, -kAboveButtons));
  // Hidden until the derived popup finds that a video can be offered.
  _rvButton->SetActive(false);
  return panel;
}

// Keeps each button with its subscription id for UnbindButtons. Calling this twice without
// unbinding would run a handler twice for one tap. The method pointers are to virtual methods, so
// the derived popup's version is called.
void ContinueOfferPopup::BindButtons() {
  const auto bind = [this](engine::Button* button, void (ContinueOfferPopup::*method)()) {
    _bindings.emplace_back(button,
                           button->OnClick.Add(*this, [this, method] { (this->*method)(); }));
  };
  bind(_continueButton, &ContinueOfferPopup::OnContinueClicked);
  bind(_cancelButton, &ContinueOfferPopup::OnCancelClicked);
  bind(_rvButton, &ContinueOfferPopup::OnRVClicked);
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    bind(dimmer, &ContinueOfferPopup::OnCancelClicked);
  }
}

void ContinueOfferPopup::UnbindButtons() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
}

// Checks without taking anything. A balance equal to the price is enough: 900 coins pay a cost of
// 900, while 899 open the shop.
bool ContinueOfferPopup::CanPay(int cost) {
  battle::IOutcomeWallet* wallet = battle::OutcomeServices::Current().Wallet;
  if (wallet && static_cast<int>(wallet->GetCurrency(Currency::Coin)) < cost) {
    Popups().ShowPopupByType(core::PopupType::ShopPopup);
    return false;
  }
  return true;
}

engine::Task<> ContinueOfferPopup::PayCoins(int cost) {
  _paying = true;
  // Without a wallet (before it is in the game) the offer comes unpaid.
  if (battle::IOutcomeWallet* wallet = battle::OutcomeServices::Current().Wallet) {
    // The wallet is given the new balance, not a difference: 1000 coins and a cost of 900 write
    // 100. The balance is read afresh here, as CanPay does not pass its reading on.
    const int balance = static_cast<int>(wallet->GetCurrency(Currency::Coin));
    try {
      co_await wallet->SetCurrency(Currency::Coin, balance - cost);
    } catch (...) {
      // Unpaid, the offer stays open: the player may try again or give up, and the level's
      // wait ends either way.
      _paying = false;
      // Passed on so that a caller awaiting the payment does not go on to grant the offer.
      throw;
    }
  }
  _paying = false;
}

// The caller makes sure that there is an ads manager. Clearing the collected flag lets the newly
// requested video be rewarded.
void ContinueOfferPopup::ShowVideo() {
  _rvClicked = true;
  _rvCollected = false;
  core::PauseUtils::SkipPause = true;
  _adsManager->ShowRewardedVideo(PlacementType::OutMoves);
}

// Needs an open popup, a requested video and no reward taken yet. The flag is set before
// returning, so a second reward event for the same video gets false.
bool ContinueOfferPopup::TakeVideoReward() {
  if (!IsShowed() || !_rvClicked || _rvCollected) return false;
  _rvCollected = true;
  return true;
}

void ContinueOfferPopup::ReportUnrewardedVideo(int levelNumber) {
  if (!_rvClicked) return;
  // Cleared before the reward check, so a second call reports nothing, whichever way the video
  // ended.
  _rvClicked = false;
  if (_rvCollected) return;
  spdlog::info("RV failed");
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddRV_AddMoves_failEvent(
        levelNumber, _adsManager ? _adsManager->GetViewedCountByType(PlacementType::OutMoves) : 0);
  }
}

// Needed before a new showing: a request left over from the last one would let TakeVideoReward
// accept a reward this offer never asked for.
void ContinueOfferPopup::ResetVideo() {
  _rvClicked = false;
  _rvCollected = false;
}

}  // namespace level_ui
