#pragma once

#include <array>
#include <utility>
#include <vector>

#include "battle/outcome/outcome_events.h"
#include "level_ui/continue_offer_popup.h"

namespace engine {
class Text;
}

namespace player_data {
class UserModel;
}
namespace rewards {
class RewardEntityResolver;
}
namespace telemetry {
enum class PlacementType : int32_t;
}

namespace level_ui {

/// The out-of-moves offer, shown with the battle's battle::PreLooseStageEntered: more moves (and
/// the offer's bonus) for coins or a video, or giving up.
class PreLoosePopup : public ContinueOfferPopup {
 public:
  /// The bonus rows: at least as many as the longest bonus list of the economy.
  static constexpr int kBonusRows = 4;

  /// Without the ads there is no video offer. A coin continue pays the offer's bonus: its
  /// boosters into the player record, its other rewards (coins, energy) through the rewards;
  /// without them that part is only shown.
  explicit PreLoosePopup(core::PopupManager& popups, telemetry::IAdsManager* ads = nullptr,
                         player_data::UserModel* user = nullptr,
                         wallet::CurrenciesController* coins = nullptr,
                         rewards::RewardEntityResolver* rewards = nullptr);

  core::PopupType Type() const override { return core::PopupType::PreLoose; }

  /// Raised with the moves won; raised when the player gives up.
  engine::Signal<int> OnContinue;
  engine::Signal<> OnCancel;

  void OnContinueClicked() override;
  void OnCancelClicked() override;
  void OnRVClicked() override;
  void OnRVCollected(telemetry::PlacementType placement);
  void OnRVFailed(telemetry::PlacementType placement);
  /// The video offer is on only before the first purchase in the level, with a video available
  /// and not after a failed one; it shows the coin-or-video layout, else the coin-only one.
  void UpdateAdsButton(bool failed);

  engine::Text& MovesText() const { return *_movesCount; }
  engine::Node& BonusRow(int row) const { return *_boosterRows.at(row); }
  bool IsVideoOffered() const { return _isRvEnabled; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  engine::Task<> PayAndContinue();
  void ContinueGame(int moves);

  void SubscribeAds(bool subscribe);

  engine::Task<> PayBonus(level::MovesBuyData offer);

  player_data::UserModel* _userModel;
  rewards::RewardEntityResolver* _rewards;
  engine::Text* _rvMovesCount = nullptr;
  engine::Text* _movesCount = nullptr;
  std::array<engine::Node*, kBonusRows> _boosterRows{};
  std::array<engine::Text*, kBonusRows> _boosterTexts{};
  engine::Node* _boosters = nullptr;
  battle::PreLooseStageEntered _preLoseData;
  bool _adsSubscribed = false;
};

}  // namespace level_ui
