#pragma once

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/signal.h"
#include "engine/ui/button.h"
#include "level/economy/shop_item_data.h"

namespace core {
class IPopup;
class PopupManager;
}  // namespace core
namespace player_data {
class TimerView;
}

namespace store {

class ShopController;

/// The HUD's sale badges: on the coins counter while a regular item is on sale and no shop is
/// showing, on the energy counter while an energy item is.
class ShopSaleIconController : public engine::Node {
 public:
  ShopSaleIconController(std::string name, ShopController& shop, core::PopupManager& popups,
                         engine::Node* coinSaleTag, engine::Node* energySaleTag);

  void EvaluateSales();

 protected:
  void OnEnable() override;

 private:
  ShopController& _shop;
  core::PopupManager& _popups;
  engine::Node* _coinSaleTag;
  engine::Node* _energySaleTag;
  core::IPopup* _shopScreen = nullptr;
  core::IPopup* _shopPopup = nullptr;
  bool _subscribed = false;
};

/// The personal-offer badge of the world-map HUD: a wrapper and a timer for each of the two
/// looks (starter, regular and battlegrounds sales; super sales), and buttons that open the
/// offer.
class SalesTypeView : public engine::Node {
 public:
  SalesTypeView(std::string name, std::vector<engine::Node*> saleWrappers,
                std::vector<engine::Button*> saleEventButtons,
                std::vector<player_data::TimerView*> saleTimers);

  engine::Signal<> OnSaleClick;

  void EnableSaleIcon(bool flag);
  /// Switches to the look of `type` and shows `time` on its timer (keeping the text when none).
  void UpdateTimer(const std::string* time, level::SalesType type);

 private:
  std::vector<engine::Node*> _saleWrappers;
  std::vector<engine::Button*> _saleEventButtons;
  std::vector<player_data::TimerView*> _saleTimers;
};

}  // namespace store
