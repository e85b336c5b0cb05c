/*
 * Builds the popup's nodes once, fills them from the arguments on every show and takes a claim
 * through to the hide. _args marks an open list: OnShow sets it, OnHide clears it, and both Claim
 * and OnHide return at once without it. Claim makes the popup invisible, runs the caller's
 * callback and then hides, either directly or when the flying rewards popup closes.
 */
#include "rewards/popups/bonus_rewards_popup.h"

#include "core/event_aggregator.h"
#include "core/events/stage_events.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "rewards/popups/reward_popup_args.h"
#include "rewards/popups/reward_views.h"
#include "wallet/currencies_controller.h"

namespace rewards {
namespace widgets = core::widgets;
namespace {

constexpr glm::vec2 kBonusRewardsPopupPanelSize{900, 1080};
constexpr float kBonusRewardsPopupRowSize = 200;
constexpr float kRowGap = 40;
// The rewards in one line stand side by side: three take 3 * 200 + 2 * 40 = 680 of the panel's
// width of 900.
constexpr int kRowsPerLine = 3;

bool BonusRewardsPopupIsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\n\r") == std::string::npos;
}

}  // namespace

BonusRewardsPopup::BonusRewardsPopup(core::PopupManager& popups, core::EventAggregator& bus,
                                     wallet::CurrenciesController* wallet)
    : AbstractPopupBase("BonusRewardsPopup", popups), _bus(bus), _wallet(wallet) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kBonusRewardsPopupPanelSize);
  SetPanel(panel);
  _context = &panel;
  _ribbon = &widgets::AddRibbon(panel, "Title", "", 760);
  // Positions count from the panel's centre with y growing downwards, so the ribbon stands at
  // -540, the top edge, and the claim button at 540 - 130 = 410.
  _ribbon->SetPosition(glm::vec2(0, -kBonusRewardsPopupPanelSize.y / 2));
  _claimButton = &widgets::AddButton(panel, "Claim", widgets::ButtonColor::Green, "", {400, 140});
  _claimButton->SetPosition(glm::vec2(0, kBonusRewardsPopupPanelSize.y / 2 - 130));
  _message = &widgets::AddLabel(panel, "Message", "", {780, 150}, 50);
  _message->SetPosition(glm::vec2(0, -kBonusRewardsPopupPanelSize.y / 2 + 170));
  _container = &panel.AddChild<engine::Node>("Rewards");
}

bool BonusRewardsPopup::IsMessageShown() const { return _message->IsActiveSelf(); }

// The fewer the rewards, the larger the spacer, which moves a short list towards the middle. An
// empty list and one of four or more get none.
float BonusRewardsPopup::SpacerHeightFor(std::size_t rewards, bool hasMessage) {
  switch (rewards) {
    case 1:
      return hasMessage ? 100 : 300;
    case 2:
      return hasMessage ? 50 : 200;
    case 3:
      return hasMessage ? 0 : 100;
    default:
      return 0;
  }
}

void BonusRewardsPopup::ResetHighlight() {
  _claimButton->SetParent(*_context, false);
  // Index 1 is the button's place from the constructor, where it is added right after the ribbon.
  _claimButton->SetSiblingIndex(1);
}

void BonusRewardsPopup::OnShow(const std::any& args) {
  // Arguments of another type make any_cast throw std::bad_any_cast before anything on the popup
  // has changed.
  _args = std::any_cast<const BonusRewardsPopupArgs&>(args);
  // The popup is reused, and the last Claim left it transparent and not interactable.
  SetVisible(true);
  auto& loc = engine::Localization::Current();
  if (auto* title = dynamic_cast<engine::Text*>(_ribbon->FindChild("Label"))) {
    title->SetText(_args->TitleText.empty() ? loc.Get("confirmation_default_title")
                                            : _args->TitleText);
  }
  if (auto* label = widgets::ButtonLabel(*_claimButton)) {
    label->SetText(_args->ClaimBtnText.empty() ? loc.Get("buttonClaim") : _args->ClaimBtnText);
  }
  const bool hasMessage = !_args->ContentText.empty();
  _message->SetActive(hasMessage);
  _message->SetText(_args->ContentText);
  // A show without a hide in between would otherwise leave two bindings, and one click would run
  // Claim twice.
  if (_claimBinding) _claimButton->OnClick.Remove(*_claimBinding);
  _claimBinding = _claimButton->OnClick.Add(*this, [this] { Claim(); });

  for (RewardEntityView* row : _itemsViews) row->Destroy();
  _itemsViews.clear();
  for (const auto& reward : _args->Rewards) {
    auto& row = _container->AddChild<RewardEntityView>("Reward", kBonusRewardsPopupRowSize);
    row.Load(reward);
    // A null reward still gets a row, with an empty label, so row and reward indices stay equal.
    row.Label().SetText(reward ? PlainRewardText(*reward) : std::string());
    _itemsViews.push_back(&row);
  }
  // Half of the spacer goes into the top of the rows. One reward with a message gives -540 + 300 +
  // 50 = -190; without a message it gives -540 + 200 + 150 = -190.
  _spacerHeight = SpacerHeightFor(_args->Rewards.size(),
                                  hasMessage && !BonusRewardsPopupIsBlank(_args->ContentText));
  // The rows stand in lines of three, centred, below the message and the spacer.
  const float top =
      -kBonusRewardsPopupPanelSize.y / 2 + (hasMessage ? 300 : 200) + _spacerHeight * 0.5f;
  // Each line is centred by its own number of rows. Of five rewards the first three stand at x
  // -240, 0 and 240; the second line holds min(3, 5 - 3) = 2, at -120 and 120, and lies 280 lower.
  for (std::size_t i = 0; i < _itemsViews.size(); ++i) {
    const std::size_t line = i / kRowsPerLine;
    const std::size_t inLine =
        std::min<std::size_t>(kRowsPerLine, _itemsViews.size() - line * kRowsPerLine);
    const float x = (static_cast<float>(i % kRowsPerLine) - (inLine - 1) * 0.5f) *
                    (kBonusRewardsPopupRowSize + kRowGap);
    _itemsViews[i]->SetPosition(
        glm::vec2(x, top + kBonusRewardsPopupRowSize * 0.5f +
                         line * (kBonusRewardsPopupRowSize + kRowGap + 40)));
  }
}

void BonusRewardsPopup::SetVisible(bool visible) {
  if (Panel()) {
    Panel()->SetAlpha(visible ? 1.0f : 0.0f);
    Panel()->SetInteractable(visible);
  }
  if (DarkBackground()) DarkBackground()->SetAlpha(visible ? 1.0f : 0.0f);
}

void BonusRewardsPopup::Claim() {
  if (!_args) return;
  // Out of sight and out of reach at once; the hide itself comes after the callback or the
  // flight, so that the close notification still fires.
  SetVisible(false);
  if (_args->OnClaimClicked) {
    // Called through a copy: a callback that hides the list resets _args, which would destroy the
    // function while it is still running.
    auto callback = _args->OnClaimClicked;
    callback();
    // The callback hid the list itself.
    if (!_args) return;
  }
  if (_args->WithFlyingAnim) {
    // The list stays open but unseen during the flight and hides when the flight closes. The
    // listener is added before the flight is shown. Without a flying rewards popup the list hides
    // directly below.
    if (auto* flying = Popups().GetPopupByType(core::PopupType::FlyingRewards)) {
      flying->OnClosePopup.Add(*this, [this] { Hide(); });
      flying->OnClosePopupAutoCleanupOnce();
      Popups().ShowPopupByTypeAndArgs(core::PopupType::FlyingRewards,
                                      FlyingRewardPopupArgs{.Rewards = _args->Rewards});
      return;
    }
  }
  Hide();
}

void BonusRewardsPopup::OnHide() {
  // A repeated hide stops here, so the wallet call and the refresh event happen once per show.
  if (!_args) return;
  for (RewardEntityView* row : _itemsViews) row->Destroy();
  _itemsViews.clear();
  if (_claimBinding) _claimButton->OnClick.Remove(*_claimBinding);
  _claimBinding.reset();
  if (_wallet) _wallet->ConsolidateAllCounters();
  _bus.SendEvent(core::RefreshInventoryEvent{});
  _args.reset();
}

}  // namespace rewards
