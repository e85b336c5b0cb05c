#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/popups/popup.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level/economy/shop_item_data.h"

namespace core {
class AuthenticationSucceedEvent;
class EventAggregator;
class FeatureUtils;
class PopupManager;
class PVPBackToMainScreenEvent;
namespace widgets {
class Counter;
}
}  // namespace core
namespace engine {
class Button;
class Text;
}  // namespace engine
namespace player_data {
class UserModel;
enum class PVPFtueStep : int32_t;
}  // namespace player_data
namespace wallet {
class CurrenciesController;
}

namespace engine {
class Toggle;
}

namespace store {
class CoinsBalanceView;
class SalesTypeView;
}  // namespace store

namespace map {

class EnergyCounter;
class LevelController;
class SwitcherView;

/// A personal offer as the map's sale badge shows it.
struct MapHudOffer {
  double Seconds = 0;
  level::SalesType Type = level::SalesType::Starter;
};

/// The HUD's tabs.
enum class MapHudState { Shop = 0, Map = 1, Camp = 2, PVP = 3 };

/// What the HUD asks of features built beside the map; an empty answer is "no".
struct MapHudSources {
  std::function<bool()> anyBonusBoxReached;
  std::function<bool()> questsUnlocked;
  std::function<bool()> questRewardReady;
  std::function<bool()> piggyEnabled;
  std::function<bool()> friendsCanOpen;
  std::function<bool()> anyActiveEffect;
  std::function<bool()> unitUpgradeAffordable;
  std::function<bool()> boosterUpgradeAffordable;
  std::function<bool()> shopItemOnSale;
  std::function<bool()> hourlyRewardAvailable;
  /// The offer the sale badge counts down: the adventure offer, else the battleground one.
  std::function<std::optional<MapHudOffer>()> offer;
};

/// What the PVP tab's routing asks of the PVP mode, built above the map; without an answer the
/// tab acts as for a new player.
struct MapHudPvpSources {
  /// Whether a step of the first-time PVP sequence is done.
  std::function<bool(player_data::PVPFtueStep)> stepDone;
  std::function<bool()> ftueComplete;
  /// Whether the medal track gained a reward since the last question; asking clears it.
  std::function<bool()> takeNewTrackReward;
  /// Forgets the map's cached level data before a match is set up.
  std::function<void()> clearLevelTempData;
};

/// The frame of the screens between battles: four tabs, the coin and energy counters, settings
/// and the map tab's feature buttons with their badges. Never closed by the back key.
class MapHUDPopup : public core::AbstractPopupBase {
 public:
  /// Without `energy` the counter reads the wallet's balance (both may be null).
  MapHUDPopup(core::PopupManager& popups, EnergyCounter* energy,
              wallet::CurrenciesController* wallet);

  core::PopupType Type() const override { return core::PopupType::MapHUD; }
  bool PreventBackButtonToClose() const override { return true; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }

  engine::Signal<> OnClickedSettings;
  engine::Signal<> OnClickedShopEnergy;
  engine::Signal<> OnClickedShop;
  engine::Signal<> OnClickedMap;
  engine::Signal<> OnClickedCamp;
  engine::Signal<> OnClickedPVP;
  engine::Signal<> OnClickedQuests;
  engine::Signal<> OnClickedSearch;
  engine::Signal<> OnClickedActiveEffects;
  engine::Signal<> OnClickedFriendsHub;
  /// The level validator bot's switch, turned on or off.
  engine::Signal<bool> OnClickedLevelValidatorBotButton;

  /// Clicks the tab's switch in code (even a locked one).
  void SetScreen(MapHudState state);
  void SetSwitchLocked(MapHudState state, bool locked);
  void SetSwitchActive(MapHudState state, bool shown);
  void SetHUDState(MapHudState state);
  MapHudState CurrentState() const { return _currentState; }
  void UpdateNotifications();
  /// Shows or hides the bonus box search button, on the map tab only (the search's status).
  void SetSearchBonusButton(bool shown);
  /// Shows the friends hub button on the map tab when the friends popup can open.
  void ShowFriendsHubButton();
  /// Shows the quests button whether quests are unlocked or not (developer tools).
  void SetQuestButtonWhenCheating();
  /// The level validator bot's switch stays hidden unless a developer start shows it, and then
  /// shows on the map's own screen only.
  void ShowLevelValidatorBotButton(bool shown);
  engine::Toggle& LevelValidatorBotToggle() const { return *_levelValidatorBot; }
  void SetSources(MapHudSources sources) { _sources = std::move(sources); }
  /// The badges' sources, for features above the map to add theirs.
  MapHudSources& Sources() { return _sources; }
  /// The personal offer's badge; its click opens the offer.
  store::SalesTypeView& SaleView() const { return *_saleView; }
  void SetSettingsHintShown(std::function<bool()> shown) { _settingsHint = std::move(shown); }
  /// The chapter whose music the map tab plays.
  void SetChapterMusic(std::function<std::string()> music) { _chapterMusic = std::move(music); }
  /// The player's highest unlocked level, which gates the gift and booster badges.
  void SetHighestLevel(std::function<int()> level) { _highestLevel = std::move(level); }
  /// Told at every badge refresh whether the camp badge is set, so that the reminder of an
  /// affordable upgrade follows it.
  void SetUpgradeReminder(std::function<void(bool set)> reminder) {
    _upgradeReminder = std::move(reminder);
  }

  SwitcherView& Switcher(MapHudState state) const {
    return *_switchers.at(static_cast<int>(state));
  }
  engine::Node& TopBar() const { return *_topBar; }
  engine::Node& Badge(std::string_view name) const;

 protected:
  void OnShow() override;
  void OnShow(const std::any& args) override;
  void OnHide() override;
  void Update() override;

 private:
  void OnSwitched(MapHudState state, bool on);
  void OnSettingsClicked();
  void RefreshCounters();
  bool Ask(const std::function<bool()>& source) const { return source && source(); }

  EnergyCounter* _energy;
  wallet::CurrenciesController* _wallet;
  MapHudSources _sources;
  std::function<bool()> _settingsHint;
  std::function<std::string()> _chapterMusic;
  std::function<int()> _highestLevel;
  std::function<void(bool)> _upgradeReminder;
  std::array<SwitcherView*, 4> _switchers{};
  engine::Node* _topBar = nullptr;
  core::widgets::Counter* _coins = nullptr;
  store::CoinsBalanceView* _coinsBalance = nullptr;
  core::widgets::Counter* _stars = nullptr;
  core::widgets::Counter* _energyCounter = nullptr;
  engine::Node* _mapButtons = nullptr;
  engine::Button* _searchButton = nullptr;
  engine::Button* _questsButton = nullptr;
  bool _questsButtonCheat = false;
  engine::Toggle* _levelValidatorBot = nullptr;
  bool _levelValidatorBotShown = false;
  engine::Button* _piggyButton = nullptr;
  engine::Button* _friendsButton = nullptr;
  engine::Button* _effectsButton = nullptr;
  store::SalesTypeView* _saleView = nullptr;
  bool _saleShown = false;
  engine::Node* _settingsNotification = nullptr;
  engine::Node* _questsNotification = nullptr;
  engine::Node* _giftNotification = nullptr;
  engine::Node* _upgradesCounter = nullptr;
  MapHudState _currentState = MapHudState::Map;
  /// The buff button follows the running buffs while the map tab is on; a buff that ends
  /// hides it and ends the watch until the map tab is shown again.
  bool _activeEffectsRoutineStarted = false;
  double _activeEffectsPollSeconds = 0;
  /// Whether the hourly gift was due when the badges were last worked out.
  bool _hourlyGiftDue = false;
  double _hourlyGiftPollSeconds = 0;
};

/// The HUD's logic: locks and hides tabs by progress and feature switches and shows the screen
/// behind each tab.
class MapHudController : public engine::Owner {
 public:
  /// Tabs open from these levels on.
  static constexpr int kPvpFromLevel = 1;
  static constexpr int kCampFromLevel = 8;
  /// Badges: booster upgrades count for the camp after this level, the hourly gift after this.
  static constexpr int kBoosterBadgeAfterLevel = 1002;
  static constexpr int kGiftBadgeAfterLevel = 3;

  MapHudController(core::PopupManager& popups, core::EventAggregator& bus,
                   player_data::UserModel& user, core::FeatureUtils* features);

  void Init();
  void DeInit();
  void InvokeMapHudSwitch(MapHudState state);
  /// Gives a player without a name a default one.
  void SetupUserDefaultName();
  std::optional<MapHudState> CurrentState() const { return _currentState; }
  void SetCurrentPopup(MapHudState state);
  void SetPvpSources(MapHudPvpSources sources) { _pvp = std::move(sources); }

  engine::Signal<MapHudState> StateChanged;

 private:
  void OnShop() { SetCurrentPopup(MapHudState::Shop); }
  void OnMap() { SetCurrentPopup(MapHudState::Map); }
  void OnCamp() { SetCurrentPopup(MapHudState::Camp); }
  void OnPVP();
  void OnEnergy();
  void OnSettings();
  void OnBackToPvp(core::PVPBackToMainScreenEvent& event);
  void OnAuthenticationSucceed(core::AuthenticationSucceedEvent& event);
  void HideScreenOf(MapHudState state);
  void ShowScreenOf(MapHudState state);
  bool IsPvpOnboardingDone() const;
  bool IsPvpStepDone(player_data::PVPFtueStep step) const;
  /// The intro or the first scripted match is done: the PVP screens stand behind the tab.
  bool ArePvpScreensOpen() const;
  void ShowPvpScreen();
  void LaunchFirstScriptedMatch();
  bool IsSocialSignInOffered() const;

  core::PopupManager& _popups;
  core::EventAggregator& _bus;
  player_data::UserModel& _user;
  core::FeatureUtils* _features;
  MapHUDPopup* _hud = nullptr;
  MapHudPvpSources _pvp;
  std::optional<MapHudState> _currentState;
  bool _listening = false;
  bool _listeningToSignIn = false;
};

}  // namespace map
