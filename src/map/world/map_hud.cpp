/*
 * Builds the bar, feature buttons and tabs that frame the map, and routes a tab change to the
 * screen behind it. A tab press reaches MapHUDPopup::OnSwitched, which first raises the tab's
 * signal and then sets its own buttons, music and badges for the new state. MapHudController
 * listens to those signals, hides the previous tab's popup and shows the next one, choosing among
 * several PVP screens by tutorial progress. The popup polls what raises no event (gift, buffs,
 * sale countdown) from Update while it is shown. Init must find the popup before the controller
 * can do anything with it, and may be called again without subscribing twice.
 */
#include "map/world/map_hud.h"

#include <cmath>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "accounts/social/player_name.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/events/map_events.h"
#include "core/features/feature_utils.h"
#include "core/game_mode_utils.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/localization.h"
#include "engine/screen.h"
#include "engine/text/text.h"
#include "engine/ui/toggle.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level_ui/pause_popup.h"
#include "map/time/energy_counter.h"
#include "map/time/energy_item.h"
#include "map/world/switcher_view.h"
#include "map/world/view_utils.h"
#include "player_data/save/user_model.h"
#include "player_data/timer.h"
#include "store/shop/balance_views.h"
#include "store/shop/shop_sale_views.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/currencies_controller.h"

namespace map {
namespace {

namespace widgets = core::widgets;
using Currency = level::RewardDataEntityTypes;

// Four of these side by side span 1080 units, centred on x = 0 by the constructor's loop.
constexpr glm::vec2 kTabSize{270, 170};
// Y grows downwards from the screen's centre: a tab 170 high centred at 875 reaches from 790 to
// 960, the bottom edge.
constexpr float kTabsY = 875;
/// The tab's icon and its name stand in its upper part: the name's letters, outline and tail
/// included, end this far above the screen's bottom edge, on which the tab stands.
constexpr float kTabIconY = -32;
constexpr glm::vec2 kTabIconSize{80, 80};
constexpr float kTabLabelY = 28;
constexpr float kTabLabelFontSize = 36;
constexpr float kTopBarY = widgets::top_bar::kY;
/// From the screen's top edge to just under the bar's buttons.
constexpr float kTopBarStripHeight = 150;
// kBottom is measured from the screen's centre, so adding half the screen's height turns it into a
// distance from the top edge.
constexpr float kTopBarBandHeight = engine::kReferenceSize.y / 2 + widgets::top_bar::kBottom;
constexpr float kFeatureX = -455;
constexpr float kFeatureTopY = -700;
/// How often the buff button asks whether a buff still runs.
constexpr double kActiveEffectsPollSeconds = 0.25;
/// How often the HUD looks whether the hourly gift has come due.
constexpr double kHourlyGiftPollSeconds = 1;
// A button is 130 high, which leaves a gap of 20 between neighbours in the column.
constexpr float kFeatureStep = 150;
constexpr glm::vec2 kFeatureSize{130, 130};
/// The card of a super sale's badge is gilded.
constexpr engine::Color kSuperSaleTint = engine::Color::FromHex(0xFFC940);
constexpr float kBadgeSize = 46;
constexpr std::string_view kMenuSwitchSound = level::AudioConstants::MenuSwich;
constexpr std::string_view kShopMusic = level::AudioConstants::ShopMusic;
constexpr std::string_view kCampMusic = level::AudioConstants::CampMusic;

// How one tab is drawn. The constructor pairs row i of the table with the MapHudState of value i,
// so the rows must keep the enum's order.
struct TabLook {
  // Name of the switcher node; its looks carry the same name with "On", "Off" or "Locked"
  // appended, and SetSwitchActive finds them that way.
  const char* name;
  const char* icon;
  const char* standIn;
  // Localization key, not the text itself.
  const char* label;
};
constexpr TabLook kTabs[] = {
    {"ShopTab", "ui/icons/tab_shop", "ui/icons/coin", "mapHudShop"},
    {"MapTab", "ui/icons/tab_map", "ui/icons/star", "mapHudMap"},
    {"CampTab", "ui/icons/tab_camp", "ui/icons/settings", "mapHudCamp"},
    {"PVPTab", "ui/icons/tab_pvp", "ui/icons/energy", "mapHudPvp"},
};

// Returns the text for the language current at the call; a label built from it in the constructor
// keeps that text afterwards.
std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

// The badge starts hidden, and UpdateNotifications decides when it shows. `at` is relative to the
// parent's centre, so {48, -48} is up and to the right.
engine::Node& AddBadge(engine::Node& parent, std::string name, glm::vec2 at) {
  auto& badge = AddMapImage(parent, std::move(name), MapSprite("ui/icons/badge", "ui/button_red"),
                            at, {kBadgeSize, kBadgeSize});
  badge.SetActive(false);
  return badge;
}

// Builds a card with an icon at 70% of its size (91 of 130 units) and leaves the click to the
// caller. The "Back" name matters: the constructor looks it up to tint the super sale's card.
engine::Button& AddIconButton(engine::Node& parent, std::string name, std::string_view icon,
                              std::string_view standIn, glm::vec2 at) {
  auto& button = parent.AddChild<engine::Button>(std::move(name));
  button.SetSize(kFeatureSize);
  button.SetPosition(at);
  AddMapImage(button, "Back", "ui/card", {0, 0}, kFeatureSize);
  AddMapImage(button, "Icon", MapSprite(icon, standIn), {0, 0}, kFeatureSize * 0.7f);
  return button;
}

}  // namespace

// --- MapHUDPopup -------------------------------------------------------------------------------

MapHUDPopup::MapHUDPopup(core::PopupManager& popups, EnergyCounter* energy,
                         wallet::CurrenciesController* wallet)
    : AbstractPopupBase("MapHUDPopup", popups), _energy(energy), _wallet(wallet) {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);

  _topBar = &panel.AddChild<engine::Node>("TopBar");
  // The whole strip of the bar takes taps, between its buttons too: none falls through to the map.
  auto& strip = _topBar->AddChild<engine::Node>("TopBarStrip");
  strip.SetSize({engine::kReferenceSize.x, kTopBarStripHeight});
  strip.SetPosition(glm::vec2(0, -engine::kReferenceSize.y / 2 + kTopBarStripHeight / 2));
  strip.SetHitTarget(true);
  // Its band hides the map that scrolls under the bar (level buttons, buildings, the avatar), so
  // nothing of the map reads as part of the bar or stands between its counters. It reaches down
  // to the line that dialogs over the map keep under, over the energy countdown, and past the
  // reference screen's sides for a wide window.
  auto& band = widgets::AddImage(strip, "Band", "ui/top_bar",
                                 {engine::kReferenceSize.x * 3, kTopBarBandHeight}, true);
  // Both images are placed by their centres, so half the height difference lines up their top
  // edges: a band 250 high over the 150 strip would move down by 50.
  band.SetPosition(glm::vec2(0, (kTopBarBandHeight - kTopBarStripHeight) / 2));
  auto& coinsButton = _topBar->AddChild<engine::Button>("CoinsButton");
  coinsButton.SetSize({widgets::top_bar::kCoinsWidth, 100});
  coinsButton.SetPosition(glm::vec2(widgets::top_bar::kCoinsX, kTopBarY));
  _coins = &coinsButton.AddChild<widgets::Counter>("Coins", "ui/icons/coin",
                                                   widgets::top_bar::kCoinsWidth);
  // The camp badge asks whether the coins and stars pay for an upgrade: it follows every change
  // of either (a chest or a gift opened on the map), not only the next tab switch.
  if (_wallet) {
    // A hidden HUD skips the work, since showing it selects a tab and that works the badges out
    // again. The flag passed by the signal is not needed.
    const auto balanceChanged = [this](bool) {
      if (IsShowed()) UpdateNotifications();
    };
    _wallet->OnCoinsUpdated.Add(*this, balanceChanged);
    _wallet->OnStarsUpdated.Add(*this, balanceChanged);
  }
  // The wallet's own counter: it counts up as rewards land rather than jumping at the write.
  if (_wallet) {
    _coinsBalance =
        &coinsButton.AddChild<store::CoinsBalanceView>("CoinsBalance", *_wallet, _coins->Label());
  }
  // The coins act as a second Shop tab. The switcher is looked up at the click because the tabs
  // are created further down in this constructor.
  coinsButton.OnClick.Add(*this, [this] { Switcher(MapHudState::Shop).Click(); });
  // Stars pay for the camp's upgrades beside coins: their balance stands next to the coins, on
  // the map and in the camp alike. It takes no taps (stars are won, not bought).
  _stars = &_topBar->AddChild<widgets::Counter>("StarsCounter", "ui/icons/star",
                                                widgets::top_bar::kStarsWidth);
  _stars->SetPosition(glm::vec2(widgets::top_bar::kStarsX, kTopBarY));
  if (_wallet) {
    auto& stars =
        _stars->AddChild<store::StarBalanceView>("StarBalance", *_wallet, _stars->Label(), _stars);
    stars._balanceUpdateSquenceType = store::BalanceUpdateSquenceType::PopValue;
  }
  auto& energyButton = _topBar->AddChild<engine::Button>("EnergyButton");
  energyButton.SetSize({300, 100});
  energyButton.SetPosition(glm::vec2(widgets::top_bar::kEnergyX, kTopBarY));
  if (_energy) {
    // The energy feature's own counter, with its refill timer.
    energyButton.AddChild<EnergyItem>("Energy", *_energy, EnergyItemType::Map);
  } else {
    // Plain number used when there is no energy feature; RefreshCounters writes to it from the
    // wallet.
    _energyCounter = &energyButton.AddChild<widgets::Counter>("Energy", "ui/icons/energy", 280);
  }
  energyButton.OnClick.Add(*this, [this] { OnClickedShopEnergy.Invoke(); });
  auto& settings = AddIconButton(*_topBar, "SettingsButton", "ui/icons/settings",
                                 "ui/icons/settings", {420, kTopBarY});
  settings.OnClick.Add(*this, &MapHUDPopup::OnSettingsClicked);
  _settingsNotification = &AddBadge(settings, "SettingsBadge", {48, -48});

  _mapButtons = &panel.AddChild<engine::Node>("MapButtons");
  // Running position of the feature column; the lambda below takes it by reference and moves it on
  // after every button.
  float y = kFeatureTopY;
  // Places a hidden button at the current y and advances by one step: quests at -700, search at
  // -550, effects at -400, friends at -250, piggy at -100, sale at 50. The order of the calls is
  // therefore the order on screen, and a hidden button keeps its slot.
  auto feature = [&](std::string name, const char* icon, const char* standIn) {
    engine::Button& button =
        AddIconButton(*_mapButtons, std::move(name), icon, standIn, {kFeatureX, y});
    button.SetActive(false);
    y += kFeatureStep;
    return &button;
  };
  _questsButton = feature("QuestsButton", "ui/icons/quests", "ui/icons/star");
  _questsNotification = &AddBadge(*_questsButton, "QuestsBadge", {48, -48});
  _questsButton->OnClick.Add(*this, [this] { OnClickedQuests.Invoke(); });
  _searchButton = feature("SearchButton", "ui/icons/search", "ui/icons/star");
  _searchButton->OnClick.Add(*this, [this] { OnClickedSearch.Invoke(); });
  _effectsButton = feature("ActiveEffectsButton", "ui/icons/effects", "ui/icons/energy");
  _effectsButton->OnClick.Add(*this, [this] { OnClickedActiveEffects.Invoke(); });
  _friendsButton = feature("FriendsHubButton", "ui/icons/friends", "ui/icons/star");
  _friendsButton->OnClick.Add(*this, [this] { OnClickedFriendsHub.Invoke(); });
  _piggyButton = feature("PiggyButton", "ui/icons/piggy", "ui/icons/coin");
  // The personal offer's badge has two looks in one place, each with its countdown: one for
  // starter, regular and battleground sales, a golden one for super sales.
  engine::Button* sale = feature("SaleButton", "ui/icons/sale", "ui/icons/coin");
  // Steps back so that both sale looks share one slot: the sale button sits at 50 and moves y to
  // 200, and this returns it to 50 for the golden one.
  y -= kFeatureStep;
  engine::Button* superSale = feature("SuperSaleButton", "ui/icons/sale", "ui/icons/coin");
  if (auto* back = dynamic_cast<engine::Image*>(superSale->FindChild("Back"))) {
    back->SetColor(kSuperSaleTint);
  }
  // Adds the countdown label and the view that writes to it. Both are children of the same button,
  // so the label pointer held by the view stays valid as long as the button exists.
  auto timer = [](engine::Button& button) {
    auto& label =
        widgets::AddLabel(button, "SaleTimer", "", {200, 50}, 34, widgets::LabelStyle::Title);
    label.SetPosition(glm::vec2(0, 70));
    auto& view = button.AddChild<player_data::TimerView>(&label);
    view.SetName("Timer");
    return &view;
  };
  // The three lists run in parallel: entry 0 is the plain sale button with its timer, entry 1 the
  // golden one. A new look has to be added to each list at the same index.
  _saleView = &_mapButtons->AddChild<store::SalesTypeView>(
      "SaleView", std::vector<engine::Node*>{sale, superSale},
      std::vector<engine::Button*>{sale, superSale},
      std::vector<player_data::TimerView*>{timer(*sale), timer(*superSale)});

  // The developer's level validator bot: a switch under the settings, hidden in play. It walks the
  // map, so it shows on the map's own screen only: the camp's tabs and the Arena's title and
  // medals stand where it would.
  constexpr glm::vec2 kBotToggleSize{150, 84};
  auto& bot = _topBar->AddChild<engine::Toggle>("LevelValidatorBot", false);
  bot.SetSize(kBotToggleSize);
  bot.SetPosition(glm::vec2(420, kTopBarY + 150));
  bot.OnLook = &widgets::AddImage(bot, "On", "ui/toggle_on", kBotToggleSize);
  bot.OffLook = &widgets::AddImage(bot, "Off", "ui/toggle_off", kBotToggleSize);
  widgets::AddLabel(bot, "Label", Localized("devtools_validator_bot"), {200, 50}, 34,
                    widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, 70));
  bot.OnChanged.Add(*this, [this](bool on) { OnClickedLevelValidatorBotButton.Invoke(on); });
  bot.SetActive(false);
  _levelValidatorBot = &bot;

  auto& tabs = panel.AddChild<engine::Node>("Tabs");
  for (int i = 0; i < 4; ++i) {
    const TabLook& look = kTabs[i];
    // Centres the row of four: i = 0 to 3 gives x = -405, -135, 135 and 405.
    const glm::vec2 at{(static_cast<float>(i) - 1.5f) * kTabSize.x, kTabsY};
    // The looks are siblings of the switcher rather than its children, so hiding the switcher does
    // not hide them; SetSwitchActive has to do that by name.
    auto& onLook = tabs.AddChild<engine::Node>(std::string(look.name) + "On");
    auto& offLook = tabs.AddChild<engine::Node>(std::string(look.name) + "Off");
    auto& lockedLook = tabs.AddChild<engine::Node>(std::string(look.name) + "Locked");
    for (engine::Node* node : {&onLook, &offLook, &lockedLook}) node->SetPosition(at);
    widgets::AddImage(onLook, "Back", "ui/tab_active", kTabSize, true);
    widgets::AddImage(offLook, "Back", "ui/tab_inactive", kTabSize, true);
    widgets::AddImage(lockedLook, "Back", "ui/tab_inactive", kTabSize, true);
    for (engine::Node* node : {&onLook, &offLook}) {
      AddMapImage(*node, "Icon", MapSprite(look.icon, look.standIn), {0, kTabIconY}, kTabIconSize);
      widgets::AddLabel(*node, "Label", Localized(look.label), {240, 50}, kTabLabelFontSize,
                        widgets::LabelStyle::Title)
          .SetPosition(glm::vec2(0, kTabLabelY));
    }
    AddMapImage(lockedLook, "Lock", MapSprite("ui/icons/lock", "ui/icons/settings"), {0, -10},
                {80, 80})
        .SetColor(engine::Color::FromHex(0x8e9fb8));
    auto& switcher = tabs.AddChild<SwitcherView>(look.name, &onLook, &offLook, &lockedLook);
    switcher.SetSize(kTabSize);
    switcher.SetPosition(at);
    const auto state = static_cast<MapHudState>(i);
    // The state is captured by value because the handler outlives this turn of the loop.
    switcher.Switched.Add(*this, [this, state](bool on) { OnSwitched(state, on); });
    _switchers[i] = &switcher;
  }
  // These two badges hang on the switchers themselves, so they can be added only once the loop has
  // filled _switchers.
  _upgradesCounter = &AddBadge(Switcher(MapHudState::Camp), "UpgradesBadge", {100, -60});
  _giftNotification = &AddBadge(Switcher(MapHudState::Shop), "GiftBadge", {100, -60});
}

// Looks a badge up by its short name. A name other than the three tested here yields the camp's
// upgrades badge, so the result is always a real node.
engine::Node& MapHUDPopup::Badge(std::string_view name) const {
  if (name == "Settings") return *_settingsNotification;
  if (name == "Quests") return *_questsNotification;
  if (name == "Gift") return *_giftNotification;
  return *_upgradesCounter;
}

// Shown without arguments, the HUD opens on the map tab. Going through the tab's click makes the
// listeners follow, just as when a player presses it.
void MapHUDPopup::OnShow() {
  RefreshCounters();
  Switcher(MapHudState::Map).InvokeClick();
}

// The argument must hold exactly a MapHudState; any other type, an int included, makes any_cast
// throw std::bad_any_cast.
void MapHUDPopup::OnShow(const std::any& args) {
  RefreshCounters();
  SetScreen(std::any_cast<MapHudState>(args));
}

// Counterpart of the call in SetHUDState, which turns the energy timer on again when the map tab
// is selected.
void MapHUDPopup::OnHide() {
  if (_energy) _energy->UpdateTimerVisibility(false);
}

// Goes through the tab's click instead of calling SetHUDState, because the click also raises the
// signal that makes the controller change the popup.
void MapHUDPopup::SetScreen(MapHudState state) { Switcher(state).InvokeClick(); }

// A change of tab concerns two switchers, and the one going off is ignored here. The tab's signal
// is raised before SetHUDState, so while its listeners run _currentState still names the previous
// tab.
void MapHUDPopup::OnSwitched(MapHudState state, bool on) {
  if (!on) return;
  switch (state) {
    case MapHudState::Shop:
      OnClickedShop.Invoke();
      break;
    case MapHudState::Map:
      OnClickedMap.Invoke();
      break;
    case MapHudState::Camp:
      OnClickedCamp.Invoke();
      break;
    case MapHudState::PVP:
      OnClickedPVP.Invoke();
      break;
  }
  SetHUDState(state);
}

// UpdateNotifications reads the camp's lock, so the upgrades badge takes a new lock into account
// the next time the badges are worked out.
void MapHUDPopup::SetSwitchLocked(MapHudState state, bool locked) {
  Switcher(state).SetIsLocked(locked);
}

// Shows or hides a whole tab, its switcher and the three separate look nodes. Hiding turns every
// look off; showing does not turn them all on, since they share one place and would cover each
// other.
void MapHUDPopup::SetSwitchActive(MapHudState state, bool shown) {
  Switcher(state).SetActive(shown);
  for (const char* suffix : {"On", "Off", "Locked"}) {
    if (auto* look = Switcher(state).Parent()->FindChild(Switcher(state).Name() + suffix)) {
      if (!shown) look->SetActive(false);
    }
  }
  // Sets the lock to the value it already has, which leaves the choice of the look to the
  // switcher.
  if (shown) Switcher(state).SetIsLocked(Switcher(state).IsLocked());
}

// A request made off the map tab is not remembered; SetHUDState asks anyBonusBoxReached again at
// each tab change, so the button appears on the return to the map.
void MapHUDPopup::SetSearchBonusButton(bool shown) {
  _searchButton->SetActive(shown && _currentState == MapHudState::Map);
}

void MapHUDPopup::ShowFriendsHubButton() {
  _friendsButton->SetActive(_currentState == MapHudState::Map && Ask(_sources.friendsCanOpen));
}

// Sets a flag as well as the button, because SetHUDState would otherwise hide it again at the next
// tab change while quests are locked.
void MapHUDPopup::SetQuestButtonWhenCheating() {
  _questsButtonCheat = true;
  _questsButton->SetActive(_currentState == MapHudState::Map);
}

// The wish is stored even off the map tab, and SetHUDState applies it when the map is selected.
void MapHUDPopup::ShowLevelValidatorBotButton(bool shown) {
  _levelValidatorBotShown = shown;
  _levelValidatorBot->SetActive(shown && _currentState == MapHudState::Map);
}

// Brings every part of the HUD in line with the given tab. _currentState has to be set first,
// since SetSearchBonusButton, ShowFriendsHubButton and UpdateNotifications all read it.
void MapHUDPopup::SetHUDState(MapHudState state) {
  _currentState = state;
  for (int i = 0; i < 4; ++i) _switchers[i]->SetIsOn(static_cast<MapHudState>(i) == state);
  const bool onMap = state == MapHudState::Map;
  _topBar->SetActive(state != MapHudState::Shop);
  _levelValidatorBot->SetActive(onMap && _levelValidatorBotShown);
  SetSearchBonusButton(Ask(_sources.anyBonusBoxReached));
  _questsButton->SetActive(onMap && (_questsButtonCheat || Ask(_sources.questsUnlocked)));
  _piggyButton->SetActive(onMap && Ask(_sources.piggyEnabled));
  ShowFriendsHubButton();
  _effectsButton->SetActive(onMap && Ask(_sources.anyActiveEffect));
  // Starts the buff poll that Update runs. The button has just been set, so the count begins at
  // zero and the first look comes 0.25 s later; a poll already running keeps its count.
  if (onMap && !_activeEffectsRoutineStarted) {
    _activeEffectsRoutineStarted = true;
    _activeEffectsPollSeconds = 0;
  }
  if (_energy) _energy->UpdateTimerVisibility(onMap);
  switch (state) {
    case MapHudState::Shop:
      core::AudioManager::PlayAudioLoop(kShopMusic, false, true, core::PlaybackType::Music);
      break;
    case MapHudState::Camp:
      core::AudioManager::PlayAudioLoop(kCampMusic, false, true, core::PlaybackType::Music);
      break;
    case MapHudState::Map:
      core::AudioManager::PlayAudio(kMenuSwitchSound);
      if (_chapterMusic) {
        core::AudioManager::PlayAudioLoop(_chapterMusic(), false, true, core::PlaybackType::Music);
      }
      break;
    // The Arena tab starts no sound here, so this method leaves whatever is playing as it was.
    case MapHudState::PVP:
      break;
  }
  UpdateNotifications();
}

// Works out all four badges afresh from the current answers, so it can be called at any time and
// in any order. Without a source for the highest level, -1 stands in, which fails every comparison
// with a threshold of 0 or more.
void MapHUDPopup::UpdateNotifications() {
  const int highest = _highestLevel ? _highestLevel() : -1;
  const bool campLocked = Switcher(MapHudState::Camp).IsLocked();
  // An affordable unit upgrade counts at any level, an affordable booster upgrade only past its
  // threshold. A locked camp rules out both.
  const bool camp = !campLocked && (Ask(_sources.unitUpgradeAffordable) ||
                                    (highest > MapHudController::kBoosterBadgeAfterLevel &&
                                     Ask(_sources.boosterUpgradeAffordable)));
  _upgradesCounter->SetActive(camp && _currentState != MapHudState::Camp);
  // The reminder hears whether an upgrade is affordable, even on the camp tab where the badge
  // itself is hidden.
  if (_upgradeReminder) _upgradeReminder(camp);
  // Kept for Update, which compares the next answers with it; without storing it here, a gift that
  // came due would bring a full badge update every second.
  _hourlyGiftDue = Ask(_sources.hourlyRewardAvailable);
  // A shop item on sale suppresses the gift badge, and the level must be strictly above the
  // threshold: the threshold level itself is not enough.
  _giftNotification->SetActive(_currentState != MapHudState::Shop &&
                               !Ask(_sources.shopItemOnSale) && _hourlyGiftDue &&
                               highest > MapHudController::kGiftBadgeAfterLevel);
  _questsNotification->SetActive(Ask(_sources.questRewardReady));
  _settingsNotification->SetActive(Ask(_settingsHint));
}

void MapHUDPopup::OnSettingsClicked() { OnClickedSettings.Invoke(); }

// Copies the balances into the plain counters. The coin label is left alone when CoinsBalanceView
// drives it, because writing the balance at each step would cut its count-up short.
void MapHUDPopup::RefreshCounters() {
  if (!_wallet) return;
  if (!_coinsBalance) {
    _coins->SetValue(fmt::format("{}", static_cast<int>(_wallet->GetCurrency(Currency::Coin))));
  }
  if (_energyCounter) {
    _energyCounter->SetValue(
        fmt::format("{}", static_cast<int>(_wallet->GetCurrency(Currency::Energy))));
  }
}

// Nothing advances while the HUD is hidden: the poll counters keep their values and carry on when
// it is shown again.
void MapHUDPopup::Update() {
  if (!IsShowed()) return;
  RefreshCounters();
  // The hourly gift comes due with the time, which raises no event: its badge looks once a
  // second and the badges are worked out again when it has changed.
  _hourlyGiftPollSeconds += engine::kStepSeconds;
  // The small tolerance absorbs rounding in the summed steps: a total of 0.9999999999 still counts
  // as one second instead of waiting for another step.
  if (_hourlyGiftPollSeconds >= kHourlyGiftPollSeconds - 1e-9) {
    _hourlyGiftPollSeconds = 0;
    if (Ask(_sources.hourlyRewardAvailable) != _hourlyGiftDue) UpdateNotifications();
  }
  // The poll ends itself when no buff runs or the map tab is left, hiding the button as it does
  // so. It starts again when SetHUDState next selects the map.
  if (_activeEffectsRoutineStarted) {
    _activeEffectsPollSeconds += engine::kStepSeconds;
    if (_activeEffectsPollSeconds >= kActiveEffectsPollSeconds - 1e-9) {
      _activeEffectsPollSeconds = 0;
      const bool running = _currentState == MapHudState::Map && Ask(_sources.anyActiveEffect);
      _effectsButton->SetActive(running);
      if (!running) _activeEffectsRoutineStarted = false;
    }
  }
  // The offer's countdown, on the map tab only, in the look of its kind of sale.
  const std::optional<MapHudOffer> offer = _sources.offer ? _sources.offer() : std::nullopt;
  const bool shown = offer && offer->Seconds > 0 && _currentState == MapHudState::Map;
  // The sale icon is switched only when its visibility changes, while the countdown below is
  // written at each step.
  if (shown != _saleShown) _saleView->EnableSaleIcon(shown);
  _saleShown = shown;
  if (shown) {
    // Fractions are dropped and the hours are not wrapped into days: 3725 seconds give 01:02:05,
    // and 90000 give 25:00:00.
    const long total = static_cast<long>(offer->Seconds);
    const std::string time =
        fmt::format("{:02}:{:02}:{:02}", total / 3600, total / 60 % 60, total % 60);
    // The string is passed by address and lives only to the end of this block.
    _saleView->UpdateTimer(&time, offer->Type);
  }
}

// --- MapHudController --------------------------------------------------------------------------

MapHudController::MapHudController(core::PopupManager& popups, core::EventAggregator& bus,
                                   player_data::UserModel& user, core::FeatureUtils* features)
    : _popups(popups), _bus(bus), _user(user), _features(features) {}

// Can be called repeatedly: the popup lookup is tried again while it has found nothing, the flags
// prevent double subscriptions, and the locks are worked out afresh. Calling it after progress has
// been made is what opens a newly reached tab.
void MapHudController::Init() {
  if (!_hud) _hud = _popups.GetPopupByType<MapHUDPopup>(core::PopupType::MapHUD);
  const int highest = _user.GetLastLevelPassedId();
  if (_hud && !_listening) {
    _hud->OnClickedShop.Add(*this, &MapHudController::OnShop);
    _hud->OnClickedMap.Add(*this, &MapHudController::OnMap);
    _hud->OnClickedCamp.Add(*this, &MapHudController::OnCamp);
    _hud->OnClickedPVP.Add(*this, &MapHudController::OnPVP);
    _hud->OnClickedShopEnergy.Add(*this, &MapHudController::OnEnergy);
    _hud->OnClickedSettings.Add(*this, &MapHudController::OnSettings);
    _bus.Add(*this, &MapHudController::OnBackToPvp);
    _listening = true;
  }
  // The sign-in listener has its own flag because its lifetime differs: DeInit leaves it in place,
  // and the handler removes it after a Facebook sign-in.
  if (_hud && !_listeningToSignIn) {
    _bus.Add(*this, &MapHudController::OnAuthenticationSucceed);
    _listeningToSignIn = true;
  }
  if (!_hud) return;
  _hud->SetSwitchActive(MapHudState::PVP, _features && _features->IsPVPEnabled());
  // The lock compares with the last level passed, and passing the threshold level itself is enough
  // to open the tab.
  _hud->SetSwitchLocked(MapHudState::PVP, highest < kPvpFromLevel);
  _hud->SetSwitchLocked(MapHudState::Camp, highest < kCampFromLevel);
  // The HUD keeps this question and the next one and asks them again whenever it updates its
  // badges. Both capture the controller, which must therefore live as long as the HUD may ask.
  _hud->SetSettingsHintShown(
      [this] { return IsSocialSignInOffered() && !_user.CheckHasBeenHintedToLogin(); });
  _hud->SetHighestLevel([this] { return _user.GetLastLevelPassedId(); });
}

bool MapHudController::IsSocialSignInOffered() const {
  return _features && (_features->IsFacebookLoginEnabled() || _features->IsAppleSignInEnabled());
}

// Undoes the subscriptions guarded by _listening, so a later Init can add them again. A listener
// added to that block of Init needs its removal here.
void MapHudController::DeInit() {
  if (!_hud || !_listening) return;
  _hud->OnClickedShop.Remove(*this, &MapHudController::OnShop);
  _hud->OnClickedMap.Remove(*this, &MapHudController::OnMap);
  _hud->OnClickedCamp.Remove(*this, &MapHudController::OnCamp);
  _hud->OnClickedPVP.Remove(*this, &MapHudController::OnPVP);
  _hud->OnClickedShopEnergy.Remove(*this, &MapHudController::OnEnergy);
  _hud->OnClickedSettings.Remove(*this, &MapHudController::OnSettings);
  _bus.Remove(*this, &MapHudController::OnBackToPvp);
  _listening = false;
}

void MapHudController::InvokeMapHudSwitch(MapHudState state) {
  if (_hud) _hud->SetScreen(state);
}

// A name that has already been selected is kept, so repeated calls do not rename the player.
void MapHudController::SetupUserDefaultName() {
  if (_user.GetSelectedName()) return;
  _user.SetName(accounts::NameUtil::GetRandomName());
}

// The PVP feature's own answer takes precedence; the step saved with the user is consulted only
// when that callback is not set.
bool MapHudController::IsPvpOnboardingDone() const {
  if (_pvp.ftueComplete) return _pvp.ftueComplete();
  return _user.GetCurrentPVPFtueStep() == player_data::PVPFtueStep::Complete;
}

// Hides what belongs to the tab being left. The map has no popup of its own, so there is nothing
// to hide for it.
void MapHudController::HideScreenOf(MapHudState state) {
  using core::PopupType;
  switch (state) {
    case MapHudState::Shop:
      _popups.HidePopupByType(PopupType::ShopScreen);
      break;
    case MapHudState::Camp:
      _popups.HidePopupByType(PopupType::CampScreen);
      break;
    case MapHudState::PVP:
      if (ArePvpScreensOpen()) {
        // The controller does not record which of these ShowPvpScreen chose, so all three are
        // hidden.
        for (auto type : {PopupType::PVP_MainScreen, PopupType::PVP_Progression,
                          PopupType::PVP_SelectionScreen}) {
          _popups.HidePopupByType(type);
        }
      } else {
        _popups.HidePopupByType(PopupType::PVP_Teaser);
      }
      break;
    case MapHudState::Map:
      break;
  }
}

// A popup that the manager cannot supply is skipped, and the tab then stays without a screen.
void MapHudController::ShowScreenOf(MapHudState state) {
  using core::PopupType;
  auto show = [this](PopupType type) {
    if (_popups.GetPopupByType(type)) _popups.ShowPopupByType(type);
  };
  switch (state) {
    case MapHudState::Shop:
      show(PopupType::ShopScreen);
      break;
    case MapHudState::Camp:
      show(PopupType::CampScreen);
      break;
    case MapHudState::PVP:
      ShowPvpScreen();
      break;
    case MapHudState::Map:
      break;
  }
}

// With no callback set, every step counts as not done, which leads ShowPvpScreen to the teaser.
bool MapHudController::IsPvpStepDone(player_data::PVPFtueStep step) const {
  return _pvp.stepDone && _pvp.stepDone(step);
}

// One of the two steps is enough. This is the same condition under which ShowPvpScreen goes past
// the teaser, and the two must stay in agreement for HideScreenOf to hide the right popups.
bool MapHudController::ArePvpScreensOpen() const {
  using player_data::PVPFtueStep;
  return IsPvpStepDone(PVPFtueStep::PVPMatchA) || IsPvpStepDone(PVPFtueStep::PVPIntroStage);
}

// Picks the Arena screen by progress, earliest stage first. With neither step done it shows the
// teaser; with the intro done but not match A it starts the scripted match; with match A done but
// the tutorial incomplete it shows the selection. After the tutorial, ShowPVPMainScreen decides:
// true gives the main screen, false gives the progression if there is a new track reward and the
// selection otherwise.
void MapHudController::ShowPvpScreen() {
  using core::PopupType;
  using player_data::PVPFtueStep;
  auto show = [this](PopupType type) {
    if (_popups.GetPopupByType(type)) _popups.ShowPopupByType(type);
  };
  if (!IsPvpStepDone(PVPFtueStep::PVPMatchA) && !IsPvpStepDone(PVPFtueStep::PVPIntroStage)) {
    show(PopupType::PVP_Teaser);
  } else if (!IsPvpStepDone(PVPFtueStep::PVPMatchA)) {
    LaunchFirstScriptedMatch();
  } else if (!(_pvp.ftueComplete && _pvp.ftueComplete())) {  // NOLINT(bugprone-branch-clone)
    // Until the PVP tutorial is complete the selection screen comes before the main screen and
    // the progression; it is also the fallback when neither of those shows.
    show(PopupType::PVP_SelectionScreen);
  } else if (core::GameModeUtils::ShowPVPMainScreen) {
    show(PopupType::PVP_MainScreen);
  } else if (_pvp.takeNewTrackReward && _pvp.takeNewTrackReward()) {
    show(PopupType::PVP_Progression);
  } else {
    show(PopupType::PVP_SelectionScreen);
  }
}

// The flag is raised before matchmaking is shown, so that the popup already finds it set.
void MapHudController::LaunchFirstScriptedMatch() {
  level::PVPConstants::IsFTUEMatchA = true;
  // When this is reached through the PVP tab, it runs inside the HUD's own signal, so OnSwitched
  // still completes with SetHUDState after the HUD has been hidden.
  _popups.HidePopupByType(core::PopupType::MapHUD);
  if (_pvp.clearLevelTempData) _pvp.clearLevelTempData();
  if (_popups.GetPopupByType(core::PopupType::PVP_MatchMaking)) {
    _popups.ShowPopupByType(core::PopupType::PVP_MatchMaking);
  }
}

// Replaces the screen of the old tab with that of the new one. On the first call there is no old
// tab to hide; selecting the same tab again hides its screen and shows it afresh.
void MapHudController::SetCurrentPopup(MapHudState state) {
  if (_currentState) HideScreenOf(*_currentState);
  _currentState = state;
  // Must come before the flag below is set back to true, because ShowPvpScreen reads it. Routing
  // to any tab sets it back, so visiting the map first also uses up the skip.
  ShowScreenOf(state);
  // Only the first routing after a match may skip the main screen.
  core::GameModeUtils::ShowPVPMainScreen = true;
  // Raised last, when the state is stored and the screens have been exchanged.
  StateChanged.Invoke(state);
}

void MapHudController::OnPVP() {
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) analytics->AddPVPClickEvent();
  _bus.SendEvent(core::PVPTabClickedEvent{});
  SetCurrentPopup(MapHudState::PVP);
}

void MapHudController::OnEnergy() {
  if (_popups.GetPopupByType(core::PopupType::EnergyShop)) {
    _popups.ShowPopupByType(core::PopupType::EnergyShop);
  }
}

// Recording the hint makes the question given to the HUD in Init answer false, so the badge update
// right after it clears the settings badge at once.
void MapHudController::OnSettings() {
  // The badge hints at signing in; only an offered sign-in counts as hinted.
  if (IsSocialSignInOffered()) {
    _user.SetHasBeenHintedToLogin(true);
    if (_hud) _hud->UpdateNotifications();
  }
  if (!_popups.GetPopupByType(core::PopupType::Settings)) return;
  // The managers report what is muted while the popup expects what is on, hence the negations:
  // muted sound gives IsSoundOn = false.
  level_ui::SettingsPopupArgs args{.IsSoundOn = !core::AudioManager::SoundIsMuted(),
                                   .IsMusicOn = !core::AudioManager::MusicIsMuted(),
                                   .IsVibrationOn = !core::VibrationManager::VibrationIsMuted()};
  _popups.ShowPopupByTypeAndArgs(core::PopupType::Settings, args);
}

// Sign-ins with other vendors leave the listener waiting. After a Facebook one it is removed and
// its flag cleared, so a later Init may subscribe again.
void MapHudController::OnAuthenticationSucceed(core::AuthenticationSucceedEvent& event) {
  // Signed in with the social network, the player may now open the friends hub.
  if (event.Vendor != core::AuthVendor::Facebook) return;
  _bus.Remove(*this, &MapHudController::OnAuthenticationSucceed);
  _listeningToSignIn = false;
  // The HUD still checks the tab and friendsCanOpen itself, so off the map the button stays hidden
  // until the map is selected.
  if (_hud) _hud->ShowFriendsHubButton();
}

// Before onboarding is done the player is sent to the map through the normal tab route. Afterwards
// the Arena's popups are exchanged directly, without SetCurrentPopup, so the current tab is
// unchanged and StateChanged is not raised.
void MapHudController::OnBackToPvp(core::PVPBackToMainScreenEvent&) {
  if (!IsPvpOnboardingDone()) {
    InvokeMapHudSwitch(MapHudState::Map);
    return;
  }
  _popups.HidePopupByType(core::PopupType::PVP_SelectionScreen);
  _popups.HidePopupByType(core::PopupType::PVP_Progression);
  if (_popups.GetPopupByType(core::PopupType::PVP_MainScreen)) {
    _popups.ShowPopupByType(core::PopupType::PVP_MainScreen);
  }
}

}  // namespace map
