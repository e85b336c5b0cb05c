#pragma once

#include <utility>
#include <vector>

#include "battle/outcome/outcome_events.h"
#include "core/popups/popup.h"
#include "engine/signal.h"
#include "engine/task.h"

namespace core::widgets {
class Counter;
}
namespace engine {
class Button;
class Text;
}  // namespace engine
namespace telemetry {
class IAdsManager;
enum class PlacementType : int32_t;
}  // namespace telemetry

namespace level {
class LevelModel;
}

namespace level_ui {

class ThiefOfferBanner;

/// A ram has broken through the exit gate: the repair for coins or a video, or the level is lost.
/// Shown with the battle's battle::FixGateEvent; the back key does not close it. Too few coins
/// opens the shop and leaves the offer open; taps while the coins are written do nothing.
class FixGatePopup : public core::AbstractPopupBase {
 public:
  /// `ads` may be null: no video is then offered.
  FixGatePopup(core::PopupManager& popups, telemetry::IAdsManager* ads);

  core::PopupType Type() const override { return core::PopupType::FixGate; }
  bool PreventBackButtonToClose() const override { return true; }

  engine::Signal<> OnContinue;
  engine::Signal<> OnCancel;

  /// The video is offered only before the first purchase of the level and while one is ready.
  void UpdateAdsButton();
  void OnContinueClicked();
  void OnRVClicked();
  void OnRVCollected(telemetry::PlacementType placement);
  void OnCancelClicked();
  /// The running level, for its thief challenge (null between levels).
  void SetLevelModel(level::LevelModel* levelModel) { _levelModel = levelModel; }

  engine::Button& VideoButton() const { return *_rvButton; }
  bool IsPaying() const { return _paying; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  level::LevelModel* _levelModel = nullptr;
  ThiefOfferBanner* _thiefOfferBanner = nullptr;
  engine::Task<> PayAndContinue();
  void ContinueGame();

  telemetry::IAdsManager* _adsManager;
  core::widgets::Counter* _costText = nullptr;
  engine::Text* _message = nullptr;
  engine::Button* _continueButton = nullptr;
  engine::Button* _cancelButton = nullptr;
  engine::Button* _rvButton = nullptr;
  battle::FixGateEvent _fixGateEvent;
  int _movesBuyInCost = 0;
  int _ramCount = 0;
  bool _isRvEnabled = false;
  bool _rvClicked = false;
  bool _rvCollected = false;
  bool _paying = false;
  bool _adsSubscribed = false;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

}  // namespace level_ui
