#pragma once

#include <array>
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

namespace player_data {
class UserModel;
}
namespace telemetry {
class IAdsManager;
enum class PlacementType : int32_t;
}  // namespace telemetry

namespace level {
class LevelModel;
}

namespace level_ui {

class ThiefOfferBanner;

/// The out-of-moves offer, shown with the battle's battle::PreLooseStageEntered: more moves (and
/// the offer's bonus) for coins, or giving up. The back key does not close it, so the battle
/// always gets an answer. Too few coins opens the shop over it and leaves the offer open.
class PreLoosePopup : public core::AbstractPopupBase {
 public:
  /// The bonus rows: at least as many as the longest bonus list of the economy.
  static constexpr int kBonusRows = 4;

  /// Without the ads there is no video offer; without the player record the bonus is only shown.
  explicit PreLoosePopup(core::PopupManager& popups, telemetry::IAdsManager* ads = nullptr,
                         player_data::UserModel* user = nullptr);

  core::PopupType Type() const override { return core::PopupType::PreLoose; }
  bool PreventBackButtonToClose() const override { return true; }

  /// Raised with the moves won; raised when the player gives up.
  engine::Signal<int> OnContinue;
  engine::Signal<> OnCancel;

  void OnContinueClicked();
  void OnCancelClicked();
  /// The running level, for its thief challenge (null between levels).
  void SetLevelModel(level::LevelModel* levelModel) { _levelModel = levelModel; }
  void OnRVClicked();
  void OnRVCollected(telemetry::PlacementType placement);
  void OnRVFailed(telemetry::PlacementType placement);
  /// The video offer is on only before the first purchase in the level, with a video available
  /// and not after a failed one; it shows the coin-or-video layout, else the coin-only one.
  void UpdateAdsButton(bool failed);

  engine::Text& MovesText() const { return *_movesCount; }
  engine::Text& BonusText(int row) const { return *_boosterTexts.at(row); }
  engine::Node& BonusRow(int row) const { return *_boosterRows.at(row); }
  /// A coin payment is being written.
  bool IsPaying() const { return _paying; }
  bool IsVideoOffered() const { return _isRvEnabled; }
  engine::Button& VideoButton() const { return *_rvButton; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  level::LevelModel* _levelModel = nullptr;
  ThiefOfferBanner* _thiefOfferBanner = nullptr;
  engine::Task<> PayAndContinue();
  void ContinueGame(int moves);

  void SubscribeAds(bool subscribe);

  telemetry::IAdsManager* _adsManager;
  player_data::UserModel* _userModel;
  core::widgets::Counter* _costText = nullptr;
  engine::Button* _rvButton = nullptr;
  engine::Text* _rvMovesCount = nullptr;
  engine::Button* _continueButton = nullptr;
  engine::Button* _cancelButton = nullptr;
  engine::Text* _movesCount = nullptr;
  std::array<engine::Node*, kBonusRows> _boosterRows{};
  std::array<engine::Text*, kBonusRows> _boosterTexts{};
  engine::Node* _boosters = nullptr;
  battle::PreLooseStageEntered _preLoseData;
  bool _isRvEnabled = false;
  bool _rvClicked = false;
  bool _rvCollected = false;
  bool _adsSubscribed = false;
  bool _paying = false;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

}  // namespace level_ui
