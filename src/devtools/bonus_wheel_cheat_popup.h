#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/node.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace devtools {

class DropdownField;

/// The bonus wheel's developer panel: every wedge's reward and type, the landing wedge of each
/// ring and the outcome of the three server calls of a spin. The wheel itself is not in this game
/// yet, so the panel keeps the choices and says so instead of opening it. Opened from the cheat
/// popup of a developer start.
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
  enum class RequestStatusType { Success = 0, Fail = 1, Offline = 2 };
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

  BonusWheelCheatPopup();

  /// Shows the panel with fresh choices: each landing wedge and each reward drawn at random,
  /// every wedge regular.
  void Show();
  void Hide() { SetActive(false); }
  /// Gathers the choices; the wheel they are for is not in this game, which the panel says.
  void GoToBonusWheel();

  RingChoice Choice(const WheelCheat& ring) const;
  RequestStatusType SpinRequestStatus() const;
  const WheelCheat& InnerWheel() const { return _innerWheel; }
  const WheelCheat& OuterWheel() const { return _outerWheel; }
  engine::Button& GoButton() const { return *_goButton; }
  engine::Text& Status() const { return *_status; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  WheelCheat BuildRing(engine::Node& panel, const std::string& name, float x);
  void Randomize(WheelCheat& ring);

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
