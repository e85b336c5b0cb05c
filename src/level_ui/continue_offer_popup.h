#pragma once

#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "core/popups/popup.h"
#include "engine/signal.h"
#include "engine/task.h"

namespace store {
class CoinsCostTextView;
}
namespace wallet {
class CurrenciesController;
}
namespace engine {
class Button;
}
namespace level {
class LevelModel;
}
namespace telemetry {
class IAdsManager;
}

namespace level_ui {

class ThiefOfferBanner;

/// What the two offers of a lost level share (more moves, the gate's repair): a title, giving up
/// or playing on for coins, the thief challenge's banner and a video instead of the coins. Too few
/// coins opens the shop and leaves the offer open; taps while the coins are written do nothing;
/// a video's reward is taken once, for the video the offer asked for. The back key never closes
/// it, so the battle always gets an answer.
class ContinueOfferPopup : public core::AbstractPopupBase {
 public:
  /// Where the shared parts go, in reference pixels about the panel's centre.
  struct Layout {
    glm::vec2 PanelSize{900, 1000};
    glm::vec2 ButtonSize{340, 140};
    /// The buttons' row, and each button's distance from its middle.
    float ButtonsY = 330;
    float ButtonX = 190;
    /// The video button's icon; the button itself stands over the give-up button.
    float VideoIcon = 72;
    std::string Title, GiveUp, PlayOn, Video;
  };

  bool PreventBackButtonToClose() const override { return true; }

  virtual void OnContinueClicked() = 0;
  virtual void OnCancelClicked() = 0;
  virtual void OnRVClicked() = 0;
  /// The running level, for its thief challenge (null between levels).
  void SetLevelModel(level::LevelModel* levelModel) { _levelModel = levelModel; }
  engine::Button& VideoButton() const { return *_rvButton; }
  /// The offer's price in coins, in the "not enough" look while the player cannot pay it.
  store::CoinsCostTextView& CostText() const { return *_costText; }

 protected:
  /// `ads` may be null: no video is then offered. The price follows `coins`, the wallet, when
  /// there is one.
  ContinueOfferPopup(std::string name, core::PopupManager& popups, telemetry::IAdsManager* ads,
                     wallet::CurrenciesController* coins);

  /// Builds the panel with its shared parts; the offer adds its own to the returned panel.
  engine::Node& BuildOffer(const Layout& layout);
  /// Binds the buttons (and the dimmer, as giving up) for one showing; Unbind at the hide.
  void BindButtons();
  void UnbindButtons();
  /// True when the wallet holds `cost` coins (or the game has no wallet yet); else the shop opens.
  bool CanPay(int cost);
  /// Takes `cost` coins; completes once they are written.
  engine::Task<> PayCoins(int cost);
  /// Shows the offer's video (placement "OutMoves") and remembers that it asked for one.
  void ShowVideo();
  /// True once for the video this offer asked for; false for any other reward.
  bool TakeVideoReward();
  /// After the offer was answered: "RV_AddMoves_fail" when a video was asked for and not
  /// rewarded.
  void ReportUnrewardedVideo(int levelNumber);
  /// Forgets the video of the last showing.
  void ResetVideo();

  telemetry::IAdsManager* _adsManager;
  level::LevelModel* _levelModel = nullptr;
  ThiefOfferBanner* _thiefOfferBanner = nullptr;
  store::CoinsCostTextView* _costText = nullptr;
  engine::Button* _continueButton = nullptr;
  engine::Button* _cancelButton = nullptr;
  engine::Button* _rvButton = nullptr;
  bool _isRvEnabled = false;
  bool _paying = false;

 private:
  wallet::CurrenciesController* _coins;
  bool _rvClicked = false;
  bool _rvCollected = false;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

}  // namespace level_ui
