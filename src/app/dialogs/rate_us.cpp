/*
 * Shows the rating prompt and decides when it is due. The controller counts won games from the bus
 * into the user model, and MapInit ties it to the popup, without which TryShowRateUs shows
 * nothing. TryShowRateUs then waits on an awaiter that the rate and close handlers release. Once
 * the model records a vote, wins are no longer counted and MapInit stops attaching.
 */
#include "app/dialogs/rate_us.h"

#include <spdlog/spdlog.h>

#include "battle/loop/battle_events.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/ui/button.h"
#include "player_data/save/user_model.h"

namespace app {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kRateUsPanel{900, 900};

std::string RateUsLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

}  // namespace

RateUsPopup::RateUsPopup(core::PopupManager& popups) : AbstractPopupBase("RateUsPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kRateUsPanel);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", RateUsLocalized("rateus_title"), 680)
      .SetPosition(glm::vec2(0, -kRateUsPanel.y / 2));
  _closeButton = &widgets::AddCloseButton(panel);
  // Half of 900 less 40 gives (410, -410), just inside the top right corner.
  _closeButton->SetPosition(glm::vec2(kRateUsPanel.x / 2 - 40, -kRateUsPanel.y / 2 + 40));
  auto& stars = panel.AddChild<engine::Node>("Stars");
  stars.SetPosition(glm::vec2(0, -170));
  // Steps of 130 centre the row: x runs -260, -130, 0, 130, 260, and the odd stars sit 20 higher.
  for (int i = 0; i < 5; ++i) {
    widgets::AddImage(stars, "Star" + std::to_string(i), "ui/icons/star", {120, 120})
        .SetPosition(glm::vec2(-260 + 130 * i, i % 2 ? -20 : 0));
  }
  widgets::AddLabel(panel, "Text", RateUsLocalized("rateus_text"), {760, 260}, 50)
      .SetPosition(glm::vec2(0, 60));
  _rateButton = &widgets::AddButton(panel, "Rate", widgets::ButtonColor::Green,
                                    RateUsLocalized("rateus_rate"), {460, 150});
  _rateButton->SetPosition(glm::vec2(0, 300));
}

void RateUsPopup::OnShow() {
  // Each show overwrites the two ids, so an OnHide has to come before the next OnShow.
  _rateBinding = _rateButton->OnClick.Add(*this, [this] { OnRateUsClicked.Invoke(); });
  _closeBinding = _closeButton->OnClick.Add(*this, [this] { Hide(); });
}

void RateUsPopup::OnHide() {
  _rateButton->OnClick.Remove(_rateBinding);
  _closeButton->OnClick.Remove(_closeBinding);
}

RateUsController::RateUsController(core::EventAggregator& bus, player_data::UserModel& userModel,
                                   core::PopupManager& popups, RateUsPlatform platform)
    : _bus(bus), _userModel(userModel), _popups(popups), _platform(std::move(platform)) {}

void RateUsController::OnPreLaunch() {
  if (_userModel.HasRateUsVoted()) return;
  // Held once, however often the hook runs.
  if (_countingWins) _bus.Remove(*this, &RateUsController::GameEnded);
  _bus.Add(*this, &RateUsController::GameEnded);
  _countingWins = true;
}

void RateUsController::GameEnded(battle::GameEnded& event) {
  // Checked again here, as the player may have rated after the subscription was made.
  if (_userModel.HasRateUsVoted() || !event.Win) return;
  _userModel.AddWinSequenceCount();
}

void RateUsController::MapInit() {
  if (_userModel.HasRateUsVoted()) return;
  auto* popup = _popups.GetPopupByType<RateUsPopup>(core::PopupType::RateUs);
  if (!popup) return;
  // Drops the earlier subscriptions, so a repeated map set-up does not handle one tap twice.
  MapUnsubscribe();
  _popup = popup;
  _popup->OnRateUsClicked.Add(*this, &RateUsController::HandleRateUsClicked);
  _popup->OnClosePopup.Add(*this, &RateUsController::OnClosePopup);
}

void RateUsController::MapUnsubscribe() {
  if (!_popup) return;
  _popup->OnRateUsClicked.Remove(*this, &RateUsController::HandleRateUsClicked);
  _popup->OnClosePopup.Remove(*this, &RateUsController::OnClosePopup);
  _popup = nullptr;
}

engine::Task<> RateUsController::TryShowRateUs() {
  // The local pointer keeps this awaiter alive while it is waited on, even if another call
  // replaces _currentAwaiter.
  auto awaiter = std::make_shared<core::Awaiter<>>();
  awaiter->AddRef();
  _currentAwaiter = awaiter;
  co_await engine::DelayMs(ShowingDelayMls);
  // Read after the delay, so a map torn down meanwhile, which nulls _popup, shows nothing. With no
  // IsOnline function the device counts as online.
  const bool online = !_platform.IsOnline || _platform.IsOnline();
  if (_popup && online && _userModel.GetWinSequenceCount() >= WinToShowCounter &&
      !_popups.IsPopupShowed(core::PopupType::Tutorial)) {
    // Cleared before the show, so closing without rating starts a new count too: 14 wins do not
    // open the prompt, 15 do, and the next one needs 15 more.
    _userModel.ClearWinSequenceCount();
    _popups.ShowPopupByType(core::PopupType::RateUs);
    co_await *awaiter;
    co_return;
  }
  awaiter->Release();
}

void RateUsController::ReleaseCurrent() {
  if (_currentAwaiter) _currentAwaiter->Release();
}

void RateUsController::HandleRateUsClicked() {
  // The click itself counts as the vote, whether or not an OpenStore function is set.
  _userModel.SetHasRateUsVoted(true);
  if (_popup) _popup->Hide();
  ReleaseCurrent();
  if (_platform.OpenStore) _platform.OpenStore("market://details?id=" + _platform.PackageId);
}

void RateUsController::OnClosePopup() { ReleaseCurrent(); }

}  // namespace app
