#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "devtools/bonus_wheel_data_sources.h"
#include "engine/node.h"
#include "engine/signal.h"
#include "level/economy/reward_entities.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace bonuses {
class BonusWheelController;
}
namespace core {
class PopupManager;
}

namespace devtools {

class DropdownField;

/// The bonus wheel's developer panel: every wedge's reward and type, the landing wedge of each
/// ring and the outcome of the three server calls of a spin; then it opens the wheel on those
/// choices, with its own data source in the controller until the wheel closes. Opened from the
/// cheat popup of a developer start.
class BonusWheelCheatPopup : public engine::Node {
 public:
  /// The reward kinds a wedge may hold, with the numbers of the reward entity types.
  enum class ValidRewardTypes {
    Coin = 1,
    Energy = 2,
    Star = 7,
    BackupAttack = 209,
    SplashAttack = 210,
    BoostedAttack = 211,
  };
  static constexpr std::array<ValidRewardTypes, 6> kRewardTypes = {
      ValidRewardTypes::Coin,         ValidRewardTypes::Energy,
      ValidRewardTypes::Star,         ValidRewardTypes::BackupAttack,
      ValidRewardTypes::SplashAttack, ValidRewardTypes::BoostedAttack};
  enum class WedgeType { Regular = 0, Golden = 1 };
  using RequestStatusType = BonusWheelCheatDataSource::RequestStatusType;
  static constexpr int kWedges = 8;

  /// One wedge's choices on the screen.
  struct WheelWedgeCheat {
    DropdownField* rewardDropdown = nullptr;
    DropdownField* wedgeTypeDropdown = nullptr;
  };
  /// One ring's choices on the screen.
  struct WheelCheat {
    std::vector<WheelWedgeCheat> wedges;
    DropdownField* winIndexDropdown = nullptr;
  };

  /// A ring as chosen.
  struct WedgeChoice {
    ValidRewardTypes Reward = ValidRewardTypes::Coin;
    WedgeType Type = WedgeType::Regular;
  };
  struct RingChoice {
    std::vector<WedgeChoice> Wedges;
    int WinIndex = 0;
  };
  /// What a spin of the chosen wheel pays: a jackpot when both landed wedges are golden, which
  /// pays every wedge (the inner ring first), else the two landed wedges, inner first.
  struct SpinChoice {
    bool Jackpot = false;
    std::vector<ValidRewardTypes> Rewards;
  };
  static SpinChoice ResultOf(const RingChoice& inner, const RingChoice& outer);

  /// Without the wheel's controller (the feature is not composed) the panel only keeps choices.
  explicit BonusWheelCheatPopup(core::PopupManager* popups = nullptr,
                                bonuses::BonusWheelController* controller = nullptr);

  /// Shows the panel with fresh choices: each landing wedge and each reward drawn at random,
  /// every wedge regular.
  void Show();
  void Hide() { SetActive(false); }
  /// Fills the cheat data source with the choices and opens the wheel on them.
  void GoToBonusWheel();
  /// The wheel of the choices: "CheatWheel", no bonus box, ten stars.
  bonuses::BonusWheelDetails Fill_BonusWheelDetails() const;
  /// The spin of the choices: a jackpot when both landed wedges are golden.
  bonuses::BonusWheelSpinDetails Fill_BonusWheelSpinDetails() const;
  /// The reward record of a kind: the first entity of that kind in the panel's amounts.
  level::SkuData GetSkuFromWedge(ValidRewardTypes type) const;

  RingChoice Choice(const WheelCheat& ring) const;
  RequestStatusType SpinRequestStatus() const;
  RequestStatusType StatusOf(const DropdownField& dropdown) const;
  const WheelCheat& InnerWheel() const { return _innerWheel; }
  const WheelCheat& OuterWheel() const { return _outerWheel; }
  engine::Text& Status() const { return *_status; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  WheelCheat BuildRing(engine::Node& panel, const std::string& name, float x);
  void Randomize(WheelCheat& ring);

  void RestoreDataSource();

  core::PopupManager* _popupManager;
  bonuses::BonusWheelController* _controller;
  BonusWheelCheatDataSource _cheatDataSource;
  engine::SubscriptionId _closeSubscription = 0;
  /// The amounts a wedge of each kind pays.
  std::vector<level::RewardEntityPtr> _rewardArrayMapping;
  WheelCheat _outerWheel;
  WheelCheat _innerWheel;
  DropdownField* _spin_RequestStatusDropdown = nullptr;
  DropdownField* _superSpin_DetailsRequestStatusDropdown = nullptr;
  DropdownField* _superSpin_SpinRequestStatusDropdown = nullptr;
  engine::Button* _goButton = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Text* _status = nullptr;
  std::vector<std::function<void()>> _unwire;
};

}  // namespace devtools
