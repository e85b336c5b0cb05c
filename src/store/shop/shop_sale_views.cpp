/*
 * Drives two kinds of sale badge on the HUD. ShopSaleIconController works out its tags' visibility
 * again whenever the shop updates or one of the two shop screens shows or closes. SalesTypeView
 * holds no sale state: its owner calls EnableSaleIcon and UpdateTimer, and listens to OnSaleClick.
 */
#include "store/shop/shop_sale_views.h"

#include "core/popups/popup_manager.h"
#include "player_data/timer.h"
#include "store/shop/shop_controller.h"
#include "store/shop/shop_utils.h"

namespace store {

ShopSaleIconController::ShopSaleIconController(std::string name, ShopController& shop,
                                               core::PopupManager& popups,
                                               engine::Node* coinSaleTag,
                                               engine::Node* energySaleTag)
    : Node(std::move(name)),
      _shop(shop),
      _popups(popups),
      _coinSaleTag(coinSaleTag),
      _energySaleTag(energySaleTag) {}

void ShopSaleIconController::OnEnable() {
  if (!_shopScreen) _shopScreen = _popups.GetPopupByType(core::PopupType::ShopScreen);
  if (!_shopPopup) _shopPopup = _popups.GetPopupByType(core::PopupType::ShopPopup);
  // Until both screens are found, nothing is subscribed or evaluated and the tags keep their
  // state; the next enable tries again.
  if (!_shopScreen || !_shopPopup) return;
  // OnEnable can run many times, so the handlers are added once, while the evaluation below runs
  // at every enable.
  if (!_subscribed) {
    _subscribed = true;
    _shop.OnUpdated.Add(*this, &ShopSaleIconController::EvaluateSales);
    for (core::IPopup* screen : {_shopScreen, _shopPopup}) {
      screen->OnShownLate.Add(*this, &ShopSaleIconController::EvaluateSales);
      screen->OnClosePopup.Add(*this, &ShopSaleIconController::EvaluateSales);
    }
  }
  EvaluateSales();
}

void ShopSaleIconController::EvaluateSales() {
  const bool shopShowing = _popups.IsPopupShowed(core::PopupType::ShopPopup) ||
                           _popups.IsPopupShowed(core::PopupType::ShopScreen);
  if (_coinSaleTag) {
    _coinSaleTag->SetActive(ShopUtils::IsAnyItemOnSale(&_shop.RegularShopItems()) && !shopShowing);
  }
  if (_energySaleTag) {
    _energySaleTag->SetActive(ShopUtils::IsAnyItemOnSale(&_shop.EnergyShopItems()));
  }
}

SalesTypeView::SalesTypeView(std::string name, std::vector<engine::Node*> saleWrappers,
                             std::vector<engine::Button*> saleEventButtons,
                             std::vector<player_data::TimerView*> saleTimers)
    : Node(std::move(name)),
      _saleWrappers(std::move(saleWrappers)),
      _saleEventButtons(std::move(saleEventButtons)),
      _saleTimers(std::move(saleTimers)) {
  for (engine::Button* button : _saleEventButtons) {
    // Every button raises the same signal, so a listener can't tell which look was tapped.
    if (button) button->OnClick.Add(*this, [this] { OnSaleClick.Invoke(); });
  }
}

// Sets both looks alike. UpdateTimer sets the wrappers too, so the later call wins: after a true
// here it leaves one look showing, and after a false here it brings one back.
void SalesTypeView::EnableSaleIcon(bool flag) {
  for (engine::Node* wrapper : _saleWrappers) {
    if (wrapper) wrapper->SetActive(flag);
  }
}

void SalesTypeView::UpdateTimer(const std::string* time, level::SalesType type) {
  // Picks the slot for wrapper and timer alike: Starter gives index 0, so wrapper 0 shows and
  // wrapper 1 hides; a type not listed here gives index 1.
  const bool first = type == level::SalesType::Starter || type == level::SalesType::Regular ||
                     type == level::SalesType::Battlegrounds;
  // With fewer than two wrappers there is no look to switch to, so visibility is left alone and
  // only the timer may change.
  if (_saleWrappers.size() >= 2) {
    if (_saleWrappers[0]) _saleWrappers[0]->SetActive(first);
    if (_saleWrappers[1]) _saleWrappers[1]->SetActive(!first);
  }
  const std::size_t index = first ? 0 : 1;
  if (index >= _saleTimers.size() || !_saleTimers[index]) return;
  if (time && !time->empty()) _saleTimers[index]->UpdateTimer(*time);
}

}  // namespace store
