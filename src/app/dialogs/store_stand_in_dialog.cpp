/*
 * Builds a payment sheet once, hidden, and shows it whenever the desktop store presents a
 * purchase. The constructor lays out the widgets and registers the dialog with the store;
 * PresentPurchase fills in the product's texts and reveals it. The buttons only pass the player's
 * choice to the store through Answer, so the sheet stays up until Dismiss is called.
 */
#include "app/dialogs/store_stand_in_dialog.h"

#include <fmt/format.h>

#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"

namespace app {
namespace {

namespace widgets = core::widgets;
using platform::billing::DesktopStore;

constexpr glm::vec2 kStoreStandInDialogPanel{940, 1180};
constexpr glm::vec2 kStoreStandInDialogButton{360, 140};

std::string StoreStandInDialogLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

// Looks the store up at the moment of the click, so a click while there is no current store does
// nothing.
void Answer(bool pay) {
  if (DesktopStore* store = DesktopStore::Current()) store->Answer(pay);
}

}  // namespace

StoreStandInDialog::StoreStandInDialog() : engine::Node(kName) {
  widgets::AddDimmer(*this, "StoreStandInBackground");
  engine::Image& panel = widgets::AddPanel(*this, "StoreStandInPanel", kStoreStandInDialogPanel);
  // Half of the 1180 high panel puts the ribbon at -590, centred on one edge; the buttons below
  // sit at 590 - 130 = 460, towards the opposite one.
  widgets::AddRibbon(panel, "StoreStandInRibbon",
                     StoreStandInDialogLocalized("storeStandIn_ribbon"), 700)
      .SetPosition(glm::vec2(0, -kStoreStandInDialogPanel.y / 2));
  _title = &widgets::AddLabel(panel, "StoreStandInTitle", "", {820, 110}, 60,
                              widgets::LabelStyle::Title);
  _title->SetPosition(glm::vec2(0, -410));
  widgets::AddImage(panel, "StoreStandInPicture", "ui/icons/tab_shop", {240, 240})
      .SetPosition(glm::vec2(0, -200));
  _price = &widgets::AddLabel(panel, "StoreStandInPrice", "", {820, 90}, 52);
  _price->SetPosition(glm::vec2(0, -20));
  engine::Image& notice = widgets::AddInset(panel, "StoreStandInNoticeBox", {820, 260});
  notice.SetPosition(glm::vec2(0, 190));
  widgets::AddLabel(notice, "StoreStandInNotice",
                    StoreStandInDialogLocalized("storeStandIn_notice"), {760, 220}, 36);

  engine::Button& pay = widgets::AddButton(panel, "StoreStandInPay", widgets::ButtonColor::Green,
                                           StoreStandInDialogLocalized("storeStandIn_pay"),
                                           kStoreStandInDialogButton);
  pay.SetPosition(glm::vec2(200, kStoreStandInDialogPanel.y / 2 - 130));
  pay.OnClick.Add(*this, [] { Answer(true); });
  engine::Button& cancel = widgets::AddButton(
      panel, "StoreStandInCancel", widgets::ButtonColor::Red,
      StoreStandInDialogLocalized("storeStandIn_cancel"), kStoreStandInDialogButton);
  cancel.SetPosition(glm::vec2(-200, kStoreStandInDialogPanel.y / 2 - 130));
  cancel.OnClick.Add(*this, [] { Answer(false); });

  SetActive(false);
  DesktopStore::SetDialogSurface(this);
}

// The store was given a bare pointer to this object, so the registration must end with it.
StoreStandInDialog::~StoreStandInDialog() { DesktopStore::ReleaseDialogSurface(this); }

void StoreStandInDialog::PresentPurchase(const platform::billing::Product& product) {
  // A product without a localized title is shown by its id, so the heading is not blank.
  _title->SetText(product.Metadata.LocalizedTitle.empty() ? product.Id
                                                          : product.Metadata.LocalizedTitle);
  // The pattern comes from the localized texts at run time, so fmt cannot check it while
  // compiling; a malformed one throws here.
  _price->SetText(fmt::format(fmt::runtime(StoreStandInDialogLocalized("storeStandIn_price")),
                              product.Metadata.LocalizedPriceString));
  SetActive(true);
  SetAsLastSibling();
}

void StoreStandInDialog::Dismiss() { SetActive(false); }

}  // namespace app
