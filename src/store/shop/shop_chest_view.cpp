/*
 * Draws the free chest card and switches it between waiting and claimable. A new record, the view
 * being enabled and a focus event all lead to InitView, which reads the clock once and restarts a
 * coroutine that counts down in steps. A press on the claim button only raises a signal; the card
 * waits again when a record with a later time is handed in.
 */
#include "store/shop/shop_chest_view.h"

#include "core/app_events.h"
#include "core/event_aggregator.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "player_data/time_utils.h"

namespace store {
namespace widgets = core::widgets;
namespace {

constexpr glm::vec2 kCardSize{960, 250};
// The count drops by one second per step, so another value here would make it drift from the
// clock.
constexpr double kStepSeconds = 1.0;

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

}  // namespace

// The clock must be callable, as InitView calls it unchecked. The bus may be null; focus events
// then do not restart the count.
ShopChestView::ShopChestView(std::string name, core::EventAggregator* bus, Clock now)
    : Node(std::move(name)), _bus(bus), _now(std::move(now)) {
  SetSize(kCardSize);
  SetPivot({0.5f, 0.5f});
  auto& card = widgets::AddCard(*this, "Card", kCardSize);
  widgets::AddImage(card, "Chest", "quests/chest_gold_closed", {220, 220})
      .SetPosition(glm::vec2(-340, 0));
  widgets::AddLabel(card, "Title", Localized("shop_free_chest"), {420, 80}, 56,
                    widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(20, -70));

  _waitContentObj = &card.AddChild<engine::Node>("Wait");
  widgets::AddLabel(*_waitContentObj, "Next", Localized("shop_free_chest_next"), {420, 60}, 40)
      .SetPosition(glm::vec2(20, -5));
  _timeLeftText = &widgets::AddLabel(*_waitContentObj, "TimeLeft", "", {420, 70}, 52,
                                     widgets::LabelStyle::Number);
  _timeLeftText->SetPosition(glm::vec2(20, 60));

  _claimContentObj = &card.AddChild<engine::Node>("Claim");
  widgets::AddLabel(*_claimContentObj, "Ready", Localized("shop_free_chest_ready"), {420, 60}, 40)
      .SetPosition(glm::vec2(20, 30));
  widgets::AddImage(*_claimContentObj, "Badge", "ui/icons/badge", {60, 60})
      .SetPosition(glm::vec2(440, -95));

  _claimButton = &widgets::AddButton(card, "ClaimButton", widgets::ButtonColor::Green,
                                     Localized("shop_free_chest_open"), {250, 120});
  _claimButton->SetPosition(glm::vec2(340, 30));
  _claimButton->SetEnabled(false);
  _claimContentObj->SetActive(false);
  // The subscription ends with the view.
  if (_bus) _bus->Add(*this, &ShopChestView::OnFocus);
}

void ShopChestView::SetHourlyRewardData(player_data::UserHourlyChestData data) {
  _data = data;
  InitView();
}

void ShopChestView::InitView() {
  _targetTime = _data.NextCollectTime.Value;
  _currentTime = _now();
  // The old count is ended first, so two loops never write to the same text. A view that is not
  // active starts none; OnEnable comes back here.
  StopCountdown();
  if (IsActiveInHierarchy()) StartCountdown();
}

void ShopChestView::OnEnable() {
  // The flag keeps one press from being handled twice if the view is enabled again without a
  // disable in between.
  if (!_buttonConnected) {
    _claimButton->OnClick.Add(*this, &ShopChestView::OnClaimClicked);
    _buttonConnected = true;
  }
  // The clock is read again: a chest shown again after a while counts from now, not from
  // the time it was last set up.
  InitView();
}

void ShopChestView::OnDisable() {
  if (_buttonConnected) {
    _claimButton->OnClick.Remove(*this, &ShopChestView::OnClaimClicked);
    _buttonConnected = false;
  }
  StopCountdown();
}

void ShopChestView::OnFocus(core::ApplicationFocusEvent&) { InitView(); }

void ShopChestView::StartCountdown() {
  _countdownRunning = true;
  UpdateTimer(_generation);
}

void ShopChestView::StopCountdown() {
  // A loop asleep in its delay cannot be stopped directly; it wakes, finds its number outdated and
  // leaves without touching the card.
  ++_generation;
  _countdownRunning = false;
}

engine::Task<> ShopChestView::UpdateTimer(int generation) {
  // Whole seconds, cut toward zero; the clock is not read again while the count runs.
  std::int64_t secondsLeft = (_targetTime - _currentTime).Ticks / engine::TimeSpan::kTicksPerSecond;
  // The count drops before it is shown: 3.7 seconds left are cut to 3, and the card shows 2, 1 and
  // 0, one step apart.
  while (secondsLeft >= 1) {
    --secondsLeft;
    UpdateCounter(engine::TimeSpan::FromSeconds(static_cast<double>(secondsLeft)));
    co_await engine::Delay(kStepSeconds);
    if (generation != _generation) co_return;
  }
  // A claim time already past, or less than a second away, skips the loop and makes the chest
  // claimable here at once.
  UpdateCounter(engine::TimeSpan::FromSeconds(static_cast<double>(secondsLeft)));
  if (generation == _generation) _countdownRunning = false;
}

void ShopChestView::UpdateCounter(engine::TimeSpan timeLeft) {
  _timeLeftText->SetText(player_data::TimeUtils::TimeSpanToHhMmSs(timeLeft));
  const bool claimable = timeLeft.Ticks <= 0;
  _claimButton->SetEnabled(claimable);
  _claimContentObj->SetActive(claimable);
  _waitContentObj->SetActive(!claimable);
}

void ShopChestView::OnClaimClicked() {
  // Disabled before the signal, so that if a listener hands over a new record during the call, its
  // countdown has the last word on the button.
  _claimButton->SetEnabled(false);
  RewardClaimed.Invoke();
}

}  // namespace store
