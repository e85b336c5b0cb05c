/*
 * Fetches the wheel of a bonus box, shows it and waits until its screen closes. The public call
 * wraps the private Open, which does the steps in order and throws when one fails, so the logging
 * and the error dialog sit in one place. Both share the flag that lets one opening run at a time.
 */
#include "bonuses/wheel/bonus_wheel_reward_presenter.h"

#include <stdexcept>

#include <spdlog/spdlog.h>

#include "bonuses/wheel/bonus_wheel_controller.h"
#include "bonuses/wheel/bonus_wheel_popup.h"
#include "core/awaiter.h"
#include "core/popups/popup_manager.h"
#include "platform/device_facts.h"
#include "player_data/error_popups.h"

namespace bonuses {

BonusWheelRewardPresenter::BonusWheelRewardPresenter(BonusWheelController& controller,
                                                     core::PopupManager& popups,
                                                     std::function<bool()> isOnline)
    : _controller(controller), _popups(popups), _isOnline(std::move(isOnline)) {}

engine::Task<> BonusWheelRewardPresenter::ShowBonusBoxReward(std::shared_ptr<IWheelBonusBox> box,
                                                             int totalStars) {
  // A second tap while the wheel is being fetched opens nothing more.
  if (_opening) co_return;
  _opening = true;
  try {
    co_await Open(std::move(box), totalStars);
  } catch (const engine::Cancelled&) {
    // Caught ahead of std::exception, so a cancelled task logs nothing and shows no dialog.
    throw;
  } catch (const std::exception& error) {
    // A failed fetch leaves the wait dialog up. Failures before it was shown, such as being
    // offline, or after it was hidden pass here too.
    _popups.HidePopupByType(core::PopupType::Wait);
    spdlog::error("Error on ShowBonusBoxReward: {}", error.what());
    _popups.ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                   player_data::ErrorPopupUtils::ErrorSomethingWrongArgs({}));
  }
  _opening = false;
}

engine::Task<> BonusWheelRewardPresenter::Open(std::shared_ptr<IWheelBonusBox> box,
                                               int totalStars) {
  const bool online =
      _isOnline ? _isOnline()
                : platform::CurrentReachability() != platform::NetworkReachability::NotReachable;
  if (!online) throw std::runtime_error("The internet is not reachable");
  if (!box) throw std::invalid_argument("No bonus box");
  _popups.ShowPopupByType(core::PopupType::Wait);
  BonusWheelDetails details =
      co_await _controller.GetSingleBonusWheelDetails(std::to_string(box->Id()));
  _popups.HidePopupByType(core::PopupType::Wait);
  // The box is moved away here, so its id has to be read before.
  details.FillExtraData(std::move(box), totalStars);
  BonusWheelPopup::CheckLayout(details);
  auto* popup = _popups.GetPopupByType<BonusWheelPopup>(core::PopupType::BonusWheel);
  if (!popup) throw std::runtime_error("The bonus wheel screen is missing");
  auto closed = std::make_shared<core::Awaiter<>>();
  closed->AddRef();
  // Added before Show, so that a close during Show still releases the awaiter. The handler shares
  // ownership of it.
  const engine::SubscriptionId id = popup->OnClosePopup.Add(*this, [closed] { closed->Release(); });
  popup->Show(std::any(std::move(details)));
  co_await *closed;
  popup->OnClosePopup.Remove(id);
}

}  // namespace bonuses
