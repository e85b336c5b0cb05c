#pragma once

#include "engine/node.h"
#include "platform/store_billing.h"

namespace engine {
class Text;
}

namespace app {

/// The desktop's stand-in for the phone store's payment sheet, over everything: the product, its
/// price in the player's currency, a plain notice that no money moves, and Pay or Cancel. It
/// registers itself as the desktop store's dialog surface.
class StoreStandInDialog : public engine::Node, public platform::billing::IStoreDialogSurface {
 public:
  static constexpr const char* kName = "StoreStandIn";

  StoreStandInDialog();
  ~StoreStandInDialog() override;

  void PresentPurchase(const platform::billing::Product& product) override;
  void Dismiss() override;

 private:
  engine::Text* _title = nullptr;
  engine::Text* _price = nullptr;
};

}  // namespace app
