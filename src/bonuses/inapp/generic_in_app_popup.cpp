/*
 * Shows a message from its layout document: a fixed tree of nodes is built once, and a showing
 * fills it with pictures, places and an optional countdown. OnShow stores the model and starts
 * LayOut, a coroutine that loads the background, the action picture and the close picture in turn
 * and then uncovers the content. Since the popup can be hidden or shown again during a load,
 * OnShow and OnHide both change _showing, and LayOut gives up once its own copy differs. The
 * countdown follows the ticker until it passes zero, its text fails or the popup hides.
 */
#include "bonuses/inapp/generic_in_app_popup.h"

#include <charconv>

#include <spdlog/spdlog.h>

#include "core/popups/popup_manager.h"
#include "core/widgets/backdrop.h"
#include "core/widgets/widgets.h"
#include "engine/json.h"
#include "player_data/time_utils.h"
#include "player_data/timer.h"

namespace bonuses {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kButtonSize{360, 140};
constexpr glm::vec2 kCloseSize{110, 110};

std::optional<std::int64_t> ParseInteger(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: from_chars stops at the first character it cannot use, so
  // "90" gives 90, while "90s", " 90" and "+90" give no value. A number too large for 64 bits is
  // refused as well.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

InAppLayout InAppLayout::Read(const net::AnyJson& document) {
  if (!document.Value().is_object()) throw std::runtime_error("The in-app layout is not an object");
  InAppLayout layout;
  engine::json::Read(document.Value(), layout);
  return layout;
}

GenericInAppPopup::GenericInAppPopup(core::PopupManager& popups, Services services)
    : AbstractPopupBase("GenericInAppPopup", popups), _services(std::move(services)) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  // The message's pictures, buttons and timer hang under this node, so one alpha value hides or
  // uncovers them together. The spinner sits beside it under the panel and stays visible while the
  // content is at alpha 0.
  _panelTransparency = &panel.AddChild<engine::Node>("Content");
  _backgroundImage = &widgets::AddImage(*_panelTransparency, "Background", "", {900, 1400});
  // The message's own picture is its panel: a tap on it is no tap on the dimmer, which closes it.
  _backgroundImage->SetTag(std::string(widgets::kBackdropTag));
  _actionButton = &_panelTransparency->AddChild<engine::Button>("Action");
  _actionButton->SetSize(kButtonSize);
  _actionImage = &widgets::AddImage(*_actionButton, "Picture", "", kButtonSize);
  _closeButton = &_panelTransparency->AddChild<engine::Button>("Close");
  _closeButton->SetSize(kCloseSize);
  _closeImage = &widgets::AddImage(*_closeButton, "Picture", "", kCloseSize);
  _timer = &widgets::AddLabel(*_panelTransparency, "Timer", "", {420, 80}, 54,
                              widgets::LabelStyle::Number);
  _spinner = &widgets::AddImage(panel, "Spinner", "ui/icons/coin", {160, 160});
  _actionButton->SetActive(false);
  _closeButton->SetActive(false);
  _timer->SetActive(false);
}

void GenericInAppPopup::OnShow(const std::any& args) {
  // A flag from an earlier message would keep the back key from closing this one.
  _hasCloseBtn = false;
  const auto& model = std::any_cast<const InAppViewModel&>(args);
  if ((_services.IsMapLoaded && !_services.IsMapLoaded()) ||
      Popups().IsPopupShowed(core::PopupType::Loading)) {
    // Nothing to show it over: it closes again, so that whoever waits for it goes on.
    spdlog::info("An in-app message is not shown without the map");
    HideSoon();
    return;
  }
  // Copied, because LayOut goes on after this method has returned and reads it between its loads.
  _arg = model;
  ++_showing;
  _spinner->SetActive(true);
  _panelTransparency->SetAlpha(0);
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    // Taps beside the message do nothing while it loads; LayOut decides at its end whether they
    // may close it.
    dimmer->SetInteractable(false);
    dimmer->OnClick.Clear();
    dimmer->OnClick.Add(*this, [this] { Hide(); });
  }
  _closeButton->OnClick.Clear();
  _closeButton->OnClick.Add(*this, [this] { Hide(); });
  _actionButton->OnClick.Clear();
  _actionButton->OnClick.Add(*this, [this] { OnActionButton(); });
  LayOut();
}

engine::Task<> GenericInAppPopup::HideSoon() {
  co_await engine::DelayMs(1);
  Hide();
}

engine::Task<> GenericInAppPopup::LayOut() {
  const int showing = _showing;
  // A copy in the coroutine's own frame: OnHide resets _arg, and that may happen during a load
  // below.
  const InAppAssets assets = _arg->Layout.assets.value_or(InAppAssets{});
  const bool background = co_await LoadPicture(assets.backgroundImage, _backgroundImage);
  // The first showing makes _showing 1, hiding it 2 and the next showing 3, so a LayOut begun in
  // the first resumes with 1 against 3 and stops. The check is repeated after each picture load.
  if (showing != _showing || !_arg) co_return;
  if (!background) {
    spdlog::info("An in-app message is not shown: its background cannot be had");
    co_await engine::DelayMs(1);
    Hide();
    co_return;
  }
  const bool action = co_await LoadPicture(assets.okButton, _actionImage);
  if (showing != _showing || !_arg) co_return;
  // The button needs its picture and both coordinates. Without them the message still appears,
  // just with no action button; it is a missing background that closes it.
  const bool actionShown = action && Place(assets.okButton, _actionButton);
  _actionButton->SetActive(actionShown);
  _actionButton->SetInteractable(actionShown);
  if (actionShown) _actionButton->SetSize(_actionImage->Size());

  const bool close = co_await LoadPicture(assets.cancelButton, _closeImage);
  if (showing != _showing || !_arg) co_return;
  _hasCloseBtn = close && Place(assets.cancelButton, _closeButton);
  _closeButton->SetActive(_hasCloseBtn);
  if (_hasCloseBtn) _closeButton->SetSize(_closeImage->Size());

  StopTimer();
  _timer->SetActive(false);
  const auto& timer = assets.timer;
  if (timer && timer->enabled.value_or(false) && timer->text) {
    if (const auto end = ParseInteger(*timer->text); end && Place(timer, _timer)) {
      const engine::DateTime now =
          _services.Now ? _services.Now() : player_data::TimeUtils::CurrentTime();
      // The clock is read once: an end at 1000 seconds against a clock at 910 leaves 90, and from
      // then on OnSecondTick counts down. An end already past leaves the label hidden.
      _remainingTime = engine::DateTime::FromUnixSeconds(*end) - now;
      if (_remainingTime.Ticks >= 0) {
        _timer->SetActive(true);
        if (_services.Ticker) {
          _services.Ticker->SecondTick.Add(*this, &GenericInAppPopup::OnSecondTick);
          _ticking = true;
        }
        // Writes the first value without waiting for a tick. It comes after the label is shown and
        // _ticking is set, because WriteTimer may have to undo both.
        WriteTimer();
      }
    }
  }
  _panelTransparency->SetAlpha(1);
  _spinner->SetActive(false);
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    // With no close button a tap on the dimmer does nothing, and the back key is the way out.
    dimmer->SetInteractable(_hasCloseBtn && !_arg->HoldsGift);
  }
}

// The asset is taken by value so that it lives through the download. The image changes only on
// success, when it also takes the picture's own size, which LayOut then gives to the button around
// it.
engine::Task<bool> GenericInAppPopup::LoadPicture(std::optional<InAppAsset> asset,
                                                  engine::Image* image) {
  if (!asset || !asset->url || !image) co_return false;
  const engine::SpriteFrame* picture = co_await _services.Pictures.Load(*asset->url);
  if (!picture) co_return false;
  image->SetSprite(picture);
  image->SetSize(picture->Size());
  co_return true;
}

// Tests for presence, not value: 0 is a valid coordinate, while a null one leaves the element
// where it was.
bool GenericInAppPopup::Place(const std::optional<InAppAsset>& asset, engine::Node* element) {
  if (!asset || !element || !asset->x || !asset->y) return false;
  // The document's y grows downwards, as the screen's does.
  element->SetPosition(glm::vec2(static_cast<float>(*asset->x), static_cast<float>(*asset->y)));
  return true;
}

// Takes off one second per tick and ignores the time passed in. From 2 seconds the label goes to
// 1, then 0, and the third tick makes it negative, which hides it.
void GenericInAppPopup::OnSecondTick(engine::DateTime) {
  _remainingTime -= SecondSpan;
  WriteTimer();
}

void GenericInAppPopup::WriteTimer() {
  if (_remainingTime.Ticks < 0) {
    StopTimer();
    _timer->SetActive(false);
    return;
  }
  try {
    _timer->SetText(player_data::TimeUtils::ToFormattedTime(_remainingTime));
  } catch (const std::exception& error) {
    spdlog::error("{}", error.what());
    StopTimer();
    _timer->SetActive(false);
  }
}

// May be called at any time, also twice: _ticking tells whether there is a subscription to remove.
void GenericInAppPopup::StopTimer() {
  if (_ticking && _services.Ticker) {
    _services.Ticker->SecondTick.Remove(*this, &GenericInAppPopup::OnSecondTick);
  }
  _ticking = false;
}

void GenericInAppPopup::OnActionButton() {
  // Disabled before the listeners run, so a second press cannot raise the action again.
  _actionButton->SetInteractable(false);
  // Shown but invisible while the presenter carries the action out.
  _panelTransparency->SetAlpha(0);
  OnActionClicked.Invoke();
  OnActionClicked.Clear();
}

// Returns the reused nodes to their unshown state. Changing _showing and dropping _arg is what
// ends a LayOut still waiting for a picture.
void GenericInAppPopup::OnHide() {
  OnActionClicked.Clear();
  StopTimer();
  _closeButton->OnClick.Clear();
  _actionButton->OnClick.Clear();
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) dimmer->OnClick.Clear();
  _panelTransparency->SetAlpha(0);
  _spinner->SetActive(false);
  _backgroundImage->SetSprite(static_cast<const engine::SpriteFrame*>(nullptr));
  _actionButton->SetActive(false);
  _closeButton->SetActive(false);
  _timer->SetActive(false);
  _arg.reset();
  ++_showing;
}

}  // namespace bonuses
