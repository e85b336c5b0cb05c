#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/popups/popup.h"
#include "engine/node.h"
#include "engine/tween.h"
#include "level/constants/audio_constants.h"
#include "rewards/reward_emitters.h"
#include "store/piggy/piggy_controller.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
namespace wallet {
class CurrenciesController;
}

namespace store {

/// The piggy's break-open inside the popup: the piggy bursts, its coins shower into the wallet's
/// counter and the coin text counts down to 0.
class PiggySequenceView : public engine::Node {
 public:
  static constexpr double EMPTY_DURATION = 0.3;
  static constexpr const char* CLAIM_TRIGGER = "break";
  static constexpr int kDefaultEmissionCount = 50;

  PiggySequenceView(std::string name, wallet::CurrenciesController& wallet,
                    rewards::RewardEmitterController& emitters);

  /// Breaks the piggy open for `coinBalance` coins; `completed` runs when the last coin landed.
  void TriggerClaimSequence(int coinBalance, std::function<void()> completed);
  /// Called by the break-open when the coins pour out.
  void TriggerCoinEmitter();

  int EmissionCount = kDefaultEmissionCount;
  engine::Image& Piggy() const { return *_piggy; }
  engine::Text& CoinText() const { return *_coinText; }
  rewards::RewardEmitter& Emitter() const { return *_emitter; }

 private:
  void OnCoinArrived(int arrived);
  void OnAllCoinsArrived();

  wallet::CurrenciesController& _wallet;
  engine::Image* _piggy = nullptr;
  engine::Text* _coinText = nullptr;
  rewards::RewardEmitter* _emitter = nullptr;
  int _shownBalance = 0;
  std::function<void()> _completed;
  engine::Tween _countdown;
  engine::Tween _break;
};

/// The piggy bank's screen: its coins, what it is doing, the buy button with the store price,
/// and the break-open after a purchase.
class PiggyPopup : public core::AbstractPopupBase {
 public:
  static constexpr const char* THIEF_FULL_TEXT = "piggy_thief_full";
  static constexpr const char* THIEF_EMPTY_TEXT = "piggy_thief_empty";
  static constexpr const char* THIEF_NORMAL_TEXT = "piggy_thief_inprogress";
  static constexpr std::string_view kMusic = level::AudioConstants::PiggyBackgroundMusic;

  PiggyPopup(core::PopupManager& popups, PiggyController& piggy,
             wallet::CurrenciesController& wallet, rewards::RewardEmitterController& emitters);

  core::PopupType Type() const override { return core::PopupType::Piggy; }
  std::string ShowSound() const override {
    return std::string(level::AudioConstants::SFX_PiggyBankScreen_Opening);
  }
  std::string HideSound() const override {
    return std::string(level::AudioConstants::SFX_PiggyBankScreen_Closing);
  }

  /// Writes the coins, the status and the buy button from the controller.
  void UpdateScreen();

  PiggySequenceView& Sequence() const { return *_sequence; }
  engine::Text& StatusText() const { return *_statusText; }
  engine::Text& CoinCountText() const { return *_coinCountText; }
  engine::Node& FullTag() const { return *_fullTag; }
  engine::Button& BuyButton() const { return *_buyButton; }
  bool UsesFullMaterial() const { return _fullMaterial; }

 protected:
  void OnShow() override;
  void OnShowLate() override;
  void OnHide() override;

 private:
  void OnClaimed();
  void Unwire();

  PiggyController& _piggy;
  PiggySequenceView* _sequence = nullptr;
  engine::Text* _statusText = nullptr;
  engine::Text* _coinCountText = nullptr;
  engine::Node* _fullTag = nullptr;
  engine::Button* _buyButton = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Node* _spinner = nullptr;
  bool _fullMaterial = false;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

/// The piggy button of a HUD: its look follows the piggy's status, coins won in a level fly into
/// it, and a press opens the piggy's screen.
class PiggyIconView : public rewards::RewardEmitterTarget, public IPiggyIcon {
 public:
  static constexpr int PIGGY_FILL_SEQUENCE_DURATION_MS = 2000;
  static constexpr const char* ANIMATOR_PARAMETER_PIG_FULL_BOOL = "IsPiggyFull";
  static constexpr const char* ANIMATOR_PARAMETER_FILL_TRIGGER = "TriggerFill";
  static constexpr const char* ANIMATOR_PARAMETER_PLAYING_SEQUENCE_BOOL = "IsPlayingFillSequence";
  static constexpr const char* kNormalSprite = "ui/icons/piggy";
  static constexpr const char* kOfflineSprite = "ui/icons/piggy_offline";

  /// `context` is what the popup's opening reports as where it was opened from.
  PiggyIconView(std::string name, PiggyController& piggy,
                rewards::RewardEmitterController& emitters, std::string context,
                glm::vec2 size = {150, 150});

  /// `position` is a point of the screen (the caller has mapped it from the board).
  void ContributeCoinsFromGameView(int amount, glm::vec3 position) override;
  void ContributeCoins(int amount, glm::vec3 position);
  void UpdateUI();
  void OpenPiggyScreen();

  int MaxFlyingCoins = 20;
  engine::Button& Button() const { return *_button; }
  engine::Node& FullIcon() const { return *_fullIcon; }
  rewards::RewardEmitter& Emitter() const { return *_emitter; }
  bool IsPlayingFillSequence() const { return _playing; }
  bool IsPiggyFull() const { return _isFull; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartFillSequence();
  void EndFillSequence();
  void OnCoinArrived();

  PiggyController& _piggy;
  std::string _context;
  engine::Button* _button = nullptr;
  engine::Image* _image = nullptr;
  engine::Node* _fullIcon = nullptr;
  rewards::RewardEmitter* _emitter = nullptr;
  bool _registered = false;
  bool _isFull = false;
  bool _playing = false;
  engine::Tween _bump;
};

}  // namespace store
