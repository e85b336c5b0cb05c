// The dialogs of the core, with believable texts.
#include "core/dialogs/message_dialogs.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/container.h"
#include "gallery/to_the_map.h"

namespace playtest {
namespace {

/// These popups show over the first board, its lesson's words read so that they cover nothing.
core::PopupManager& Popups(Driver& driver) {
  ToTheFirstBoard(driver);
  return driver.GetGame().Services().Resolve<core::PopupManager>();
}

const GalleryRegistrar kLoading{"loading", [](Driver& driver) {
                                  // The start's own loading screen is gone by the time the picture
                                  // is taken: shown again.
                                  Popups(driver).ShowPopupByType(core::PopupType::Loading);
                                }};

const GalleryRegistrar kMessage{
    "message", [](Driver& driver) {
      core::SimplePopupArgs args;
      args.MessageText = "No internet connection. Please check your network and try again.";
      args.ConfirmButtonText = "Retry";
      Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::Simple, args);
    }};

const GalleryRegistrar kQuestion{"question", [](Driver& driver) {
                                   core::SimplePopupArgs args;
                                   args.IsOneButtonPopup = false;
                                   args.IsCloseButtonShown = true;
                                   args.MessageText = "Give up and quit? This try counts as lost.";
                                   args.ConfirmButtonText = "Quit";
                                   args.ShowThiefOfferWarning = true;
                                   Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                                                         args);
                                 }};

const GalleryRegistrar kConfirmation{
    "confirmation", [](Driver& driver) {
      core::ConfirmationPopupArgs args;
      args.titleText = "Switch profile?";
      args.contentText = "This account already has progress. Play with that progress instead?";
      args.OnBlueBtnClicked = [] {};
      args.OnRedBtnClicked = [] {};
      Popups(driver).ShowPopupByTypeAndArgs(core::PopupType::Confirmation, args);
    }};

// The input blocker is clear: the board shows through it, and the picture shows that nothing of it
// covers the screen while it holds the taps back.
const GalleryRegistrar kBlockInputs{"block_inputs", [](Driver& driver) {
                                      Popups(driver).ShowPopupByType(core::PopupType::BlockInputs);
                                    }};

const GalleryRegistrar kWait{
    "wait", [](Driver& driver) { Popups(driver).ShowPopupByType(core::PopupType::Wait); }};

}  // namespace
}  // namespace playtest
