/*
 * Builds the PVP hub popup and keeps its medal progress, claimable badge and offer countdown
 * current while it is shown. Each showing hooks up the buttons and the wallet and offer events,
 * then starts a coroutine that fetches the track data, draws it and lets the offer presenter try
 * its popup. Later wallet changes fetch and draw the data again, while the countdown is read anew
 * at every update. Hiding undoes the hooks and resets the offer sequence for the next showing.
 */
#include "pvp/lobby/pvp_main_screen.h"

#include <fmt/format.h>

#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "player_data/time_utils.h"
#include "pvp/lobby/pvp_medal_counter.h"
#include "pvp/medal_track/pvp_progress_data.h"
#include "pvp/medal_track/pvp_reward_progression_controller.h"
#include "store/offers/personal_offers_controller.h"
#include "store/offers/personal_offers_presenter.h"
#include "wallet/economy_service_controller.h"

namespace pvp {
namespace widgets = core::widgets;
namespace {
std::string PvpMainScreenLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}
}  // namespace

PVPMainScreen::PVPMainScreen(core::PopupManager& popups, const PVPLobbyServices& services,
                             PvpRewardProgressionController* track)
    : AbstractPopupBase("PVPMainScreen", popups), _s(services), _controller(track) {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  widgets::AddImage(panel, "Backdrop", "ui/panel", {1040, 1580}, true)
      .SetPosition(glm::vec2(0, -20));
  widgets::AddRibbon(panel, "Title", PvpMainScreenLocalized("pvp_main_title"), 620)
      .SetPosition(glm::vec2(0, -745));
  _medalCounter = &panel.AddChild<PVPMedalCounter>("MedalCounter", _s.Balances, &_s.Ftue);
  _medalCounter->SetPosition(glm::vec2(0, -610));
  widgets::AddImage(panel, "Versus", "pvp/versus", {420, 420}).SetPosition(glm::vec2(0, -330));

  auto& progress = widgets::AddInset(panel, "Progress", {900, 200});
  progress.SetPosition(glm::vec2(0, -20));
  // This group and the all-unlocked label share the inset, and RefreshNextRewardGroup shows one of
  // the two at a time.
  _nextRewardGroup = &progress.AddChild<engine::Node>("NextReward");
  _nextUnlockMedalsTitleLabel = &widgets::AddLabel(*_nextRewardGroup, "Title", "", {600, 60}, 42);
  _nextUnlockMedalsTitleLabel->SetPosition(glm::vec2(0, -40));
  auto& medal = widgets::AddImage(*_nextRewardGroup, "Medal", "rewards/medal", {80, 80});
  medal.SetPosition(glm::vec2(-150, 35));
  _nextRewardLabel =
      &widgets::AddLabel(*_nextRewardGroup, "Value", "", {360, 70}, 56, widgets::LabelStyle::Title);
  _nextRewardLabel->SetPosition(glm::vec2(40, 35));
  _allRewardsUnlockedLabel =
      &widgets::AddLabel(progress, "AllUnlocked", "", {820, 120}, 48, widgets::LabelStyle::Title);
  _allRewardsUnlockedLabel->SetActive(false);

  _playBtn = &widgets::AddButton(panel, "Play", widgets::ButtonColor::Green,
                                 PvpMainScreenLocalized("pvp_play"), {520, 170});
  _playBtn->SetPosition(glm::vec2(0, 200));
  _rewardsBtn = &widgets::AddButton(panel, "Rewards", widgets::ButtonColor::Blue,
                                    PvpMainScreenLocalized("pvp_rewards"), {420, 130});
  _rewardsBtn->SetPosition(glm::vec2(-220, 390));
  auto& badge = widgets::AddImage(*_rewardsBtn, "ClaimableBadge", "ui/icons/badge", {76, 76});
  badge.SetPosition(glm::vec2(190, -55));
  _claimableRewardsLabel =
      &widgets::AddLabel(badge, "Count", "", {64, 50}, 38, widgets::LabelStyle::Number);
  badge.SetActive(false);
  _howToPlayBtn = &widgets::AddButton(panel, "HowToPlay", widgets::ButtonColor::Blue,
                                      PvpMainScreenLocalized("pvp_how_to_play"), {420, 130});
  _howToPlayBtn->SetPosition(glm::vec2(220, 390));
  _offerButton = &widgets::AddButton(panel, "Offer", widgets::ButtonColor::Red,
                                     PvpMainScreenLocalized("pvp_offer"), {300, 110});
  _offerButton->SetPosition(glm::vec2(0, 570));
  _offerTimer =
      &widgets::AddLabel(*_offerButton, "Timer", "", {260, 44}, 32, widgets::LabelStyle::Number);
  _offerTimer->SetPosition(glm::vec2(0, 70));
  _offerButton->SetActive(false);
}

PVPMainScreen::~PVPMainScreen() = default;

// The badge has no member of its own and is reached as the count label's parent, so the label must
// stay its direct child.
engine::Node& PVPMainScreen::ClaimableBadge() const { return *_claimableRewardsLabel->Parent(); }

void PVPMainScreen::OnAwake() {
  _nextUnlockMedalsTitleLabel->SetText(PvpMainScreenLocalized("pvp_next_unlock_medals_left_title"));
  _allRewardsUnlockedLabel->SetText(PvpMainScreenLocalized("pvp_all_rewards_unlocked"));
}

void PVPMainScreen::OnShow() {
  _playBtn->OnClick.Add(*this, [this] { NavigateTo(core::PopupType::PVP_SelectionScreen); });
  _rewardsBtn->OnClick.Add(*this, [this] { NavigateTo(core::PopupType::PVP_Progression); });
  // Unlike Play and Rewards, this opens its popup without hiding the hub first.
  _howToPlayBtn->OnClick.Add(*this,
                             [this] { _s.Popups.ShowPopupByType(core::PopupType::PVP_Tutorial); });
  _offerButton->OnClick.Add(*this, [this] { OnOfferClicked(); });
  // The flag keeps a repeated showing from subscribing twice. An absent wallet or offers service
  // is passed over, and its part of the screen then gets no updates.
  if (!_listening) {
    if (_s.Balances) _s.Balances->OnUpdated.Add(*this, &PVPMainScreen::OnBalancesUpdated);
    if (_s.Offers) _s.Offers->OnUpdated.Add(*this, &PVPMainScreen::OnOffersUpdated);
    _listening = true;
  }
  _s.Popups.HidePopupByType(core::PopupType::Offer);
  ShowRoutine();
}

// The fetch can finish after the screen has been hidden again; HandleEventSequences checks for
// that before it tries the offer.
engine::Task<> PVPMainScreen::ShowRoutine() {
  if (_controller) {
    std::shared_ptr<PVPProgressData> data = co_await _controller->ForceDataUpdate(false);
    if (data) UpdateState(*data);
  } else {
    // Nothing to fetch: the showing completes first, or the offer would find the screen hidden.
    co_await engine::NextFrame();
  }
  // UpdateState does this too, but it is skipped when there is no track or the fetch gives null.
  _medalCounter->UpdateVisibility();
  // Lowers the running flag, or the call below would return at once when an offers update had
  // started the sequence during the fetch.
  ClearEventSequence();
  HandleEventSequences();
}

void PVPMainScreen::NavigateTo(core::PopupType type) {
  Hide();
  _s.Popups.ShowPopupByType(type);
}

// Wallet changes come through here. Without a track nothing happens, and a null result leaves the
// values last drawn in place.
engine::Task<> PVPMainScreen::UpdateState() {
  if (!_controller) co_return;
  std::shared_ptr<PVPProgressData> data = co_await _controller->ForceDataUpdate(false);
  if (data) UpdateState(*data);
}

void PVPMainScreen::UpdateState(const PVPProgressData& data) {
  // A track without nodes has no last node to tell "all unlocked" by: the group keeps what it
  // showed, and the badge and the counter still follow the data.
  if (!data.RewardsProgress.empty()) RefreshNextRewardGroup(data.CurrentMedals, data);
  RefreshClaimableRewardsCount(data.ClaimableRewardsCount);
  _medalCounter->UpdateVisibility();
}

// The all-unlocked case returns first, because the threshold is needed only while a reward is
// still locked. With a threshold of 120 and 95 medals the label is given 25.
void PVPMainScreen::RefreshNextRewardGroup(int medals, const PVPProgressData& data) {
  if (data.HasUnlockedAllRewards()) {
    _allRewardsUnlockedLabel->SetActive(true);
    _nextRewardGroup->SetActive(false);
    return;
  }
  _allRewardsUnlockedLabel->SetActive(false);
  _nextRewardGroup->SetActive(true);
  _nextRewardLabel->SetText(engine::Localization::Current().Format(
      "pvp_medals_left_count", {data.NextLockedMedalThreshold - medals}));
}

void PVPMainScreen::RefreshClaimableRewardsCount(int count) {
  // A count of zero hides the badge together with its label, so the old number in it needs no
  // clearing.
  ClaimableBadge().SetActive(count > 0);
  if (count > 0) _claimableRewardsLabel->SetText(fmt::format("{}", count));
}

// Nothing about the offer is kept between updates, so the button comes and goes with it. No
// presenter, no offer or a duration of 0 hides the button and the timer inside it. A duration of
// 3725 stands for 1 hour, 2 minutes and 5 seconds.
void PVPMainScreen::Update() {
  if (!IsShowed()) return;
  store::PersonalOfferPtr offer =
      _s.OffersPresenter ? _s.OffersPresenter->BattlegroundOffer() : nullptr;
  const bool shown = offer && offer->Duration > 0;
  _offerButton->SetActive(shown);
  if (shown) {
    // The seconds left, counted down by the offers each second; the offers' own timer format.
    _offerTimer->SetText(player_data::TimeUtils::TimeSpanToHhMmSsColon(
        engine::TimeSpan::FromSeconds(offer->Duration)));
  }
}

engine::Task<> PVPMainScreen::OnOfferClicked() {
  if (!_s.OffersPresenter) co_return;
  // The offer is looked up again at the click, not remembered from the last Update.
  co_await _s.OffersPresenter->ShowOfferPopup(_s.OffersPresenter->BattlegroundOffer());
}

engine::Task<> PVPMainScreen::HandleEventSequences() {
  if (_isEventSequenceRunning) co_return;
  // Raised before the first wait, so an offers update that arrives while the popup is being tried
  // returns at once.
  _isEventSequenceRunning = true;
  // An offers update can start this before ClearEventSequence has ever made a source.
  if (!_eventSequenceCancellationToken) _eventSequenceCancellationToken.emplace();
  const engine::CancellationToken token = _eventSequenceCancellationToken->Token();
  // Runs once a showing: the flag stays set until the next showing clears it.
  if (IsShowed() && !token.IsCancelled() && _s.OffersPresenter) {
    co_await _s.OffersPresenter->TryShowOffer(true);
  }
}

// The old source is cancelled before it is replaced, so a token already handed out reads as
// cancelled. The new source and the lowered flag permit another run.
void PVPMainScreen::ClearEventSequence() {
  if (_eventSequenceCancellationToken) _eventSequenceCancellationToken->Cancel();
  _eventSequenceCancellationToken.emplace();
  _isEventSequenceRunning = false;
}

// Mirrors OnShow. Click handlers left in place would be joined by a second set at the next
// showing, and one press would then navigate twice.
void PVPMainScreen::OnHide() {
  for (engine::Button* button : {_playBtn, _rewardsBtn, _howToPlayBtn, _offerButton}) {
    button->OnClick.Clear();
  }
  if (_listening) {
    if (_s.Balances) _s.Balances->OnUpdated.Remove(*this, &PVPMainScreen::OnBalancesUpdated);
    if (_s.Offers) _s.Offers->OnUpdated.Remove(*this, &PVPMainScreen::OnOffersUpdated);
    _listening = false;
  }
  ClearEventSequence();
  // The offer popup belongs to the hub's showing and is closed along with it.
  _s.Popups.HidePopupByType(core::PopupType::Offer);
}

}  // namespace pvp
