#pragma once

#include <functional>
#include <optional>

#include "bonuses/inapp/in_app_layout.h"
#include "bonuses/inapp/in_app_pictures.h"
#include "core/popups/popup.h"
#include "engine/dates.h"
#include "engine/draw/image.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"

namespace player_data {
class TimeTicker;
}

namespace bonuses {

/// The one screen of every in-app message. Its layout document names the pictures (downloaded),
/// their places and an optional countdown; the popup raises OnActionClicked for the presenter.
class GenericInAppPopup : public core::AbstractPopupBase {
 public:
  struct Services {
    IInAppPictures& Pictures;
    player_data::TimeTicker* Ticker = nullptr;
    /// Whether the map scene is loaded.
    std::function<bool()> IsMapLoaded;
    /// The device's UTC time.
    std::function<engine::DateTime()> Now;
  };
  static constexpr engine::TimeSpan SecondSpan{engine::TimeSpan::kTicksPerSecond};

  GenericInAppPopup(core::PopupManager& popups, Services services);

  core::PopupType Type() const override { return core::PopupType::GenericInApp; }
  /// The back key closes the popup only while it shows no close button.
  bool PreventBackButtonToClose() const override { return _hasCloseBtn; }

  /// Raised once when the action button is pressed; its listeners are dropped right after.
  engine::Signal<> OnActionClicked;

  // What the layout made of the document (for tests and the gallery).
  bool HasCloseButton() const { return _hasCloseBtn; }
  bool IsActionShown() const { return _actionButton->IsActiveSelf(); }
  bool IsTimerShown() const { return _timer->IsActiveSelf(); }
  std::string TimerText() const { return _timer->GetText(); }
  bool IsLaidOut() const { return _panelTransparency->Alpha() > 0; }
  glm::vec2 ActionPosition() const { return glm::vec2(_actionButton->Position()); }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  engine::Task<> LayOut();
  engine::Task<bool> LoadPicture(std::optional<InAppAsset> asset, engine::Image* image);
  static bool Place(const std::optional<InAppAsset>& asset, engine::Node* element);
  void OnSecondTick(engine::DateTime now);
  void WriteTimer();
  void StopTimer();
  void OnActionButton();
  engine::Task<> HideSoon();

  Services _services;
  engine::Node* _panelTransparency = nullptr;
  engine::Image* _backgroundImage = nullptr;
  engine::Button* _actionButton = nullptr;
  engine::Image* _actionImage = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Image* _closeImage = nullptr;
  engine::Text* _timer = nullptr;
  engine::Node* _spinner = nullptr;
  bool _hasCloseBtn = false;
  engine::TimeSpan _remainingTime;
  std::optional<InAppViewModel> _arg;
  bool _ticking = false;
  int _showing = 0;
};

}  // namespace bonuses
