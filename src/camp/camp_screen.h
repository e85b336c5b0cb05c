#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "camp/camp_controller.h"
#include "core/popups/popup.h"
#include "engine/draw/image.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/constants/audio_constants.h"

namespace core {
class FeatureUtils;
}
namespace level {
class BoostersSpriteResolver;
class UnitSpriteResolver;
}  // namespace level
namespace rewards {
class AuthenticationManager;
}

namespace camp {

enum class CampScreenState { Heroes = 0, Boosters = 1 };

/// What the cards read and where they send a player who cannot pay.
struct CampServices {
  CampController& Controller;
  player_data::UserModel& User;
  wallet::CurrenciesController& Wallet;
  level::IEconomySource& Economy;
  const level::UnitSpriteResolver& Units;
  const level::BoostersSpriteResolver& Boosters;
  core::PopupManager& Popups;
  /// Opens the shop screen of the map HUD (coins short).
  std::function<void()> OpenShop;
  /// Shares an upgrade on the social network; without them the show offers no share.
  rewards::AuthenticationManager* SignIn = nullptr;
  const core::FeatureUtils* Features = nullptr;
};

/// One upgrade card: the picture, the tier, the damage, the next tier's cost and the button.
class CardController : public engine::Node {
 public:
  CardController(std::string name, const CampServices& services);
  ~CardController() override;

  void Init();
  virtual void UpdateUI(bool animated) = 0;
  virtual bool IsUpgradeAvailable() const = 0;
  virtual int CurrentTier() const = 0;
  int GetStarCost() const { return _starCost; }

  engine::Button& UpgradeButton() { return *_button; }
  engine::Text& DamageText() { return *_damageText; }
  engine::Text& CoinText() { return *_coinText; }
  engine::Node& LevelRequired() { return *_levelRequiredParent; }
  engine::Text& LevelRequiredText() { return *_levelRequiredText; }

 protected:
  virtual void OnUpgradeClicked() = 0;
  /// Lays the cost line out for the next tier and picks the button's look.
  void ShowCosts(int coins, int stars);
  bool CanPay() const;
  void PayOrExplain(std::function<void()> upgrade);

  const CampServices& _s;
  engine::Image* _image = nullptr;
  engine::Button* _button = nullptr;
  engine::Text* _tierText = nullptr;
  engine::Text* _damageText = nullptr;
  engine::Text* _coinText = nullptr;
  engine::Text* _starText = nullptr;
  engine::Node* _coinAnchor = nullptr;
  engine::Node* _starAnchor = nullptr;
  engine::Node* _costParent = nullptr;
  engine::Node* _costLine = nullptr;
  engine::Node* _freeText = nullptr;
  engine::Node* _levelRequiredParent = nullptr;
  engine::Text* _levelRequiredText = nullptr;
  int _shownTier = -1;
  int _coinCost = kUnaffordable;
  int _starCost = kUnaffordable;
  std::optional<engine::SubscriptionId> _clickBinding;
  bool _initialized = false;
};

class UnitCardController : public CardController {
 public:
  UnitCardController(const CampServices& services, level::ColorType color);
  void UpdateUI(bool animated) override;
  bool IsUpgradeAvailable() const override;
  int CurrentTier() const override;
  level::ColorType Color() const { return _color; }
  engine::Signal<level::ColorType, int> Clicked;

 protected:
  void OnUpgradeClicked() override;

 private:
  level::ColorType _color;
};

class BoosterCardController : public CardController {
 public:
  BoosterCardController(const CampServices& services, level::BoosterType booster);
  void UpdateUI(bool animated) override;
  bool IsUpgradeAvailable() const override;
  int CurrentTier() const override;
  level::BoosterType Booster() const { return _booster; }
  engine::Signal<level::BoosterType, int> Clicked;

 protected:
  void OnUpgradeClicked() override;

 private:
  level::BoosterType _booster;
  int _minimumLevelRequired = kUnaffordable;
};

/// The upgrade's show: the figure before and after, the tier and the damage counting up; a big
/// change of look at tiers 3, 7, 12, 17 and 27 (or a booster's new picture) plays the big
/// version.
class UpgradeScreenController : public engine::Node {
 public:
  static constexpr int kBigChangeTiers[] = {3, 7, 12, 17, 27};
  static constexpr float kDamageCountTime = 0.7f;

  explicit UpgradeScreenController(const CampServices& services);

  void StartUpgrade(level::ColorType color, int tier);
  void StartUpgrade(level::BoosterType booster, int tier);
  void Close();
  const std::string& LastAnimation() const { return _lastAnimation; }

  engine::Signal<> OnStarted;
  engine::Signal<> OnClosed;
  engine::Text& LevelText() { return *_levelText; }
  engine::Text& DamageText() { return *_damageText; }
  engine::Button& CloseButton() { return *_closeButton; }
  /// Shown while the social network's sign-in is on and its login is not the limited one.
  engine::Button& ShareButton() { return *_shareButton; }

 private:
  void Play(bool big);
  void ShowNewTier();
  void PlaySound();
  void SwapPicture();
  bool CanShare() const;
  void Share();
  std::string DamageTextOf(float damage) const;

  const CampServices& _s;
  engine::Image* _images[2] = {nullptr, nullptr};
  engine::Text* _levelText = nullptr;
  engine::Text* _damageText = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Button* _shareButton = nullptr;
  engine::Node* _figure = nullptr;
  std::optional<level::ColorType> _color;
  std::optional<level::BoosterType> _booster;
  int _previousTier = 0;
  int _newTier = 0;
  float _previousDamage = 0;
  float _newDamage = 0;
  bool _isBigChange = false;
  std::string _bigChangeSprite;
  std::string _lastAnimation;
};

/// The camp: a card per unit colour and per upgradable booster, in two sections, and the upgrade
/// show. One upgrade at a time.
class CampScreen : public core::AbstractPopupBase {
 public:
  explicit CampScreen(core::PopupManager& popups, CampServices services);
  core::PopupType Type() const override { return core::PopupType::CampScreen; }
  std::string ShowSound() const override { return std::string(level::AudioConstants::MenuSwich); }
  std::string HideSound() const override { return ""; }

  int CharacterCardsCount() const { return static_cast<int>(_unitCards.size()); }
  void SetUnitActive(level::ColorType color, bool active);
  CampScreenState State() const { return _state; }
  void SetState(CampScreenState state);
  bool IsUpgrading() const { return _upgrading; }

  engine::Signal<level::ColorType> ColorUpgradeStarted;
  engine::Signal<level::BoosterType> BoosterUpgradeStarted;
  engine::Signal<> BoosterTabClicked;
  engine::Signal<> AnimationClosed;

  const std::vector<UnitCardController*>& UnitCards() const { return _unitCards; }
  const std::vector<BoosterCardController*>& BoosterCards() const { return _boosterCards; }
  UpgradeScreenController& UpgradeScreen() { return *_upgradeScreen; }
  engine::Button& BoostersTab() { return *_boostersTab; }
  engine::Button& LockedBoosters() { return *_lockedBoosters; }
  /// The boosters tab's notification mark, drawn only while no dimmed popup stands over the camp.
  const engine::Node& BoosterNotification() const { return *_boosterNotification; }
  engine::Node& BoosterNotification() { return *_boosterNotification; }
  /// The camp starts the upgrade a card asked for (and waits for it).
  engine::Task<> StartColorUpgrade(level::ColorType color, int tier);
  engine::Task<> StartBoosterUpgrade(level::BoosterType booster, int tier);

 protected:
  void OnShow() override;
  void OnShow(const std::any& args) override {
    (void)args;
    OnShow();
  }
  void OnHide() override;
  void Update() override;

 private:
  void UpdateDisplay();
  void RefreshCards();
  template <class Card>
  void Sort(std::vector<Card*>& cards);
  void OnUpgradeClosed();
  void UpgradeFailed(const std::exception& error);
  void Subscribe();
  void Unsubscribe();

  CampServices _s;
  CampScreenState _state = CampScreenState::Heroes;
  std::vector<UnitCardController*> _unitCards;
  std::vector<BoosterCardController*> _boosterCards;
  UpgradeScreenController* _upgradeScreen = nullptr;
  engine::Button* _heroesTab = nullptr;
  engine::Button* _boostersTab = nullptr;
  engine::Button* _lockedBoosters = nullptr;
  engine::Node* _heroesActive = nullptr;
  engine::Node* _boostersActive = nullptr;
  engine::Node* _heroesSection = nullptr;
  engine::Node* _boostersSection = nullptr;
  engine::Node* _boosterNotification = nullptr;
  /// The mark's parent: hidden while a popup dims the camp, since the mark shows through the
  /// dim layer and reads as a mark of that popup (its close button stands just below it).
  engine::Node* _boosterNotificationHolder = nullptr;
  bool _upgrading = false;
  bool _boosterNotificationFlag = false;
  std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace camp
