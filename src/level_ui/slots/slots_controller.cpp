/*
 * Runs the slot machine of one level: it decides which spins are on offer, draws their results,
 * pays the rewards and drives the popup. PreInit must come first, since it picks the configuration
 * for the level and its loss count; Init then shows the popup, or reports the slots as closed if
 * nothing was set up. Free, video, paid and cheat spins go through PlayBet, which draws the result
 * and hands the popup a callback. That callback leads to PayAndPresent, which writes the reward to
 * the profile before the fly animation, and SlotFlyAnimationFinished then refreshes the counters.
 * _slotConfigId links the steps: it selects both the reels shown and the sets drawn from.
 */
#include "level_ui/slots/slots_controller.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <spdlog/spdlog.h>

#include "battle/setup/difficulty.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/pause_utils.h"
#include "core/popups/popup_manager.h"
#include "engine/random.h"
#include "level/constants/audio_constants.h"
#include "level/model/level_model.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/slots/reel_component.h"
#include "level_ui/slots/slots_popup.h"
#include "player_data/save/user_model.h"
#include "store/shop/energy_shop_args.h"
#include "telemetry/ads/ads_manager.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/currencies_controller.h"

namespace level_ui {
namespace {

using level::ReelElement;
using telemetry::PlacementType;
using Entity = level::RewardDataEntityTypes;
using Feature = wallet::CurrenciesController::FeatureType;

constexpr PlacementType kPlacement = PlacementType::ExtraSpins;

/// Empty or white space only.
bool IsBlank(const std::string& text) {
  // all_of is true for an empty range, so an empty text counts as blank. The lambda takes unsigned
  // char because isspace is undefined for negative char values.
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

/// A list that names at least one configuration.
bool HasReelIds(const std::string& ids) {
  // Text that is not blank may still parse to no ids, so both tests are needed.
  return !IsBlank(ids) && !level::LevelAttemptSlotParametersData::ParseReelArray(ids).empty();
}

// An absent entity counts as 0, here and in the two helpers below, so callers can add and compare
// without null checks.
int CoinsOf(const level::EconomyRewardArray& reward) {
  return reward.Coins() ? reward.Coins()->RewardCount() : 0;
}
int EnergyOf(const level::EconomyRewardArray& reward) {
  return reward.Energy() ? reward.Energy()->RewardCount() : 0;
}
int MovesOf(const level::EconomyRewardArray& reward) {
  return reward.Moves() ? reward.Moves()->RewardCount() : 0;
}

}  // namespace

// The four pointers may be null and are checked before use. Without ads there is no video spin,
// without a wallet no paid spin starts and won coins and energy are not written, and without
// losses the loss count is taken as 0.
SlotsController::SlotsController(core::PopupManager& popups, core::EventAggregator& bus,
                                 player_data::UserModel& user, level::IEconomySource& economy,
                                 BoostersController* boosters, telemetry::IAdsManager* ads,
                                 battle::LooseLevelDataController* losses,
                                 wallet::CurrenciesController* wallet)
    : _popups(popups),
      _bus(bus),
      _user(user),
      _economy(economy),
      _boosters(boosters),
      _ads(ads),
      _losses(losses),
      _wallet(wallet) {}

SlotsController::~SlotsController() = default;

std::shared_ptr<const level::SlotsEconomy> SlotsController::Economy() const {
  return _economy.GetEconomy<level::SlotsEconomy>();
}

// Never below 1, so a missing economy or a configured 0 leaves the reward as it is instead of
// wiping it out.
int SlotsController::VideoMultiplier() const {
  const auto ads = _economy.GetEconomy<level::AdMonetizationEconomy>();
  return std::max(ads ? ads->SlotsSpinMultiplier : 1, 1);
}

int SlotsController::LevelId() const { return _levelId; }

SlotsPopup* SlotsController::Popup() const {
  return _popups.GetPopupByType<SlotsPopup>(core::PopupType::Slots);
}

// Resets the state of the previous level, then looks for a configuration. The order matters:
// AreAnySpinsAvailable reads _config, _freeSpinsLeft, _videoSpinsForPlay and _videoFailed, so
// these are set before it is asked. The level model is kept by pointer and must stay alive until
// SetInitialized(false) drops it.
void SlotsController::PreInit(level::LevelModel& levelModel) {
  _freeSpinsPlayed = _adSpinsPlayed = _energySpinsPlayed = _coinSpinsPlayed = 0;
  _levelModel = &levelModel;
  _levelId = levelModel.LevelId;
  _isInitialized = false;
  _rewardMultiplier = 1;
  _totalReward = level::EconomyRewardArray{};
  _videoCollected = _videoClosed = _videoFailed = false;
  _isPaying = false;

  const auto ads = _economy.GetEconomy<level::AdMonetizationEconomy>();
  _videoSpinsForPlay = ads ? ads->SlotsSpinAddedPerView : 0;

  const auto economy = Economy();
  const level::SlotLevelData* levelData = economy ? economy->GetSlotLevelData(_levelId) : nullptr;
  _slotConfigId = DefaultSlotConfigIndex;
  _config.reset();
  _configIndexUsedFromAttempt = -1;
  _freeSpinsLeft = 0;

  _looseCount = _losses ? _losses->GetLooseCountForLevel(_levelId) : 0;
  if (levelData) {
    // The lookup also fills _configIndexUsedFromAttempt, which analytics and the first-slot events
    // in PayAndPresent read later. The entry is copied into _config, so it does not depend on the
    // economy object staying alive.
    if (const auto* entry = levelData->GetLevelAttemptSlotParametersData(
            _looseCount, _configIndexUsedFromAttempt)) {
      _config = *entry;
    }
  }
  // Stored only after the lookup, so this run still gets the configuration for 0 losses while the
  // controller keeps 1 for later.
  if (_looseCount == 0 && _losses) _losses->SetUserLooseCountForLevel(_levelId, 1);

  if (_config) {
    _freeSpinsLeft = _config->FreeSpinsCount();
    // economy cannot be null here: _config is set only from level data that came out of it.
    if (_levelId >= economy->UnlockLevel() && AreAnySpinsAvailable()) {
      // Picks the reels to show before the first spin: the free list if a free or video spin can
      // come first, else the energy list. With 0 free spins left and no video ready, the energy
      // list is used.
      UseConfig(_freeSpinsLeft > 0 || IsAdSpinAvailable()
                    ? _config->GetFreeSpinReelConfig(_freeSpinsPlayed)
                    : _config->GetEnergySpinReelConfig(_energySpinsPlayed));
      if (SlotsPopup* popup = Popup()) popup->SetRewardMultiplier(_rewardMultiplier);
      _isInitialized = true;
    } else {
      // Dropping _config makes each availability check false, so the rest of the class needs no
      // separate flag for a level without slots.
      _config.reset();
      _freeSpinsLeft = 0;
    }
  }
  _bus.SendEvent(core::SlotsInitializedEvent{});
}

void SlotsController::Init() {
  SlotsPopup* popup = Popup();
  if (!_isInitialized || !popup) {
    // Sends the same event as a normal close, so listeners waiting for the slots to end are
    // released even though nothing was shown.
    _bus.SendEvent(core::SlotsCloseEvent{});
    return;
  }
  _popups.ShowPopupByType(core::PopupType::Slots);
  StopAllSpinningReelsAudio(false);
  core::AudioManager::PlayAudio(level::AudioConstants::slot_machine_appear_final);
  SubscribeAds(true);
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->InvokeSlotStartEvent(_levelId, _configIndexUsedFromAttempt);
  }
}

void SlotsController::SetInitialized(bool initialized) {
  _isInitialized = initialized;
  // The battle's end: its level goes with it.
  if (!initialized) _levelModel = nullptr;
}

// nullopt keeps the current id, so a list without a usable entry does not leave the machine
// without reels.
void SlotsController::UseConfig(std::optional<int> id) {
  if (id) _slotConfigId = *id;
}

// --- availability ------------------------------------------------------------------------------

bool SlotsController::IsFreeSpinAvailable() const {
  // The level limit is compared with the last level passed, not with the level being played.
  // _freeSpinsLeft is the part that changes during play; the rest comes from the configuration.
  return _config && _user.GetLastLevelPassedId() >= kFreeSpinsLevel &&
         _config->FreeSpinsCount() >= 1 && _freeSpinsLeft >= 1 &&
         HasReelIds(_config->FreeSpinsReelConfig());
}

bool SlotsController::IsAdSpinAvailable() const {
  if (!_config || !_ads) return false;
  // On this one level the video is held back until the tutorial stage is passed, so the machine
  // goes from the free spins straight to the paid ones.
  if (_levelId == kPaidSpinsLevel && !_user.IsTutorialStagePassed(kAdditionalSpinStage)) {
    return false;
  }
  // _videoFailed blocks further videos after a cancelled one, until OnCloseClick or PreInit clears
  // it.
  return _user.GetLastLevelPassedId() >= kVideoSpinsLevel && _videoSpinsForPlay >= 1 &&
         _ads->IsAvailableVideoByPlacement(kPlacement) && !_videoFailed;
}

bool SlotsController::IsEnergySpinAvailable() const {
  return _config && _user.GetLastLevelPassedId() >= kPaidSpinsLevel &&
         _config->EnergySpinCost() >= 1 && HasReelIds(_config->EnergySpinsReelConfig());
}

// Tells whether the next paid spin would take energy. The test matches the first branch of
// OnPlayAdditionalSpinClicked and must stay in step with it: with a cost of 5, a balance of 5
// gives true and 4 gives false. Without a configuration or wallet the answer is true.
bool SlotsController::PaysSpinWithEnergy() const {
  if (!_config || !_wallet) return true;
  const int cost = _config->EnergySpinCost();
  return cost > 0 && static_cast<int>(_wallet->GetCurrency(Entity::Energy)) >= cost;
}

bool SlotsController::IsCoinSpinAvailable() const {
  // Coin spins use the energy spins' list.
  return _config && _user.GetLastLevelPassedId() >= kPaidSpinsLevel &&
         _config->CoinSpinCost() >= 1 && HasReelIds(_config->EnergySpinsReelConfig());
}

bool SlotsController::AreAnySpinsAvailable() const {
  return IsFreeSpinAvailable() || IsAdSpinAvailable() || IsEnergySpinAvailable() ||
         IsCoinSpinAvailable();
}

// Finds the strips for the current _slotConfigId, or null if there are none. The same id is looked
// up in SlotConfigs by GetRandomSlot, so an id needs an entry in both tables to be shown and
// drawn.
const level::SlotReelData* SlotsController::GetSlotReelData() const {
  const auto economy = Economy();
  if (!economy) return nullptr;
  for (const level::SlotReelData& reels : economy->SlotReels()) {
    if (reels.Id() == _slotConfigId) return &reels;
  }
  return nullptr;
}

// --- spins -------------------------------------------------------------------------------------

void SlotsController::PlayFreeSpin() {
  // The count drops before the UI update, so the popup shows the remaining spins. _freeSpinsPlayed
  // rises only after PlayBet, which uses the old value as a zero-based index and reports it plus
  // 1: the first spin uses index 0 and is sent as number 1.
  --_freeSpinsLeft;
  if (SlotsPopup* popup = Popup()) popup->UpdateSpinsUI(true);
  PlayBet(SpinType::Free);
  ++_freeSpinsPlayed;
}

// Not a plain query: when a video is available it also raises the reward multiplier, which then
// applies to later spins until ResetRewardMultiplier sets it back to 1.
bool SlotsController::IsVAAvailable() {
  if (!IsAdSpinAvailable()) return false;
  _rewardMultiplier = VideoMultiplier();
  if (SlotsPopup* popup = Popup()) popup->SetRewardMultiplier(_rewardMultiplier);
  return true;
}

void SlotsController::ShowVAForSpin() {
  spdlog::info("<b><color=#FF00CC>!!! </color></b> ShowExtraSpins");
  // Both flags must be cleared before the video starts, because together they tell which of the
  // two ad callbacks has already come.
  _videoCollected = false;
  _videoClosed = false;
  _bus.SendEvent(core::SlotsAdditionalSpinFinishEvent{});
  // The view is spent when the video is requested, not when it is rewarded, so a cancelled video
  // uses one up as well.
  --_videoSpinsForPlay;
  // The app leaves the foreground for the video: that must not pause the level.
  core::PauseUtils::SkipPause = true;
  if (_ads) _ads->ShowRewardedVideo(kPlacement);
}

void SlotsController::SubscribeAds(bool subscribe) {
  // The flag makes repeated calls harmless: each handler is added once and removed once. As
  // handlers exist only while _ads is set, they use it without a check.
  if (!_ads || subscribe == _adsSubscribed) return;
  _adsSubscribed = subscribe;
  if (subscribe) {
    _ads->RewardedEvent().Add(*this, &SlotsController::OnRewarded);
    _ads->ClosedEvent().Add(*this, &SlotsController::OnVideoClosed);
    _ads->CanceledEvent().Add(*this, &SlotsController::OnVideoCancelled);
  } else {
    _ads->RewardedEvent().Remove(*this, &SlotsController::OnRewarded);
    _ads->ClosedEvent().Remove(*this, &SlotsController::OnVideoClosed);
    _ads->CanceledEvent().Remove(*this, &SlotsController::OnVideoCancelled);
  }
}

// The reward and the closing of the video may arrive in either order, and the spin starts on
// whichever comes second. If the reward is first, the close button is hidden until the video
// closes; if the closing is first, _videoClosed is already set and the spin starts here.
void SlotsController::OnRewarded(PlacementType placement) {
  SlotsPopup* popup = Popup();
  if (placement != kPlacement) {
    if (popup) popup->UpdateSpinsUI(false);
    return;
  }
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddRV_AddSpin_successEvent(_levelId, _ads->GetViewedCountByType(kPlacement));
  }
  _videoCollected = true;
  if (_videoClosed) {
    CollectVideo();
  } else if (popup) {
    popup->SetShowCloseBtn(false);
  }
}

void SlotsController::OnVideoClosed(PlacementType placement) {
  if (placement != kPlacement) {
    if (SlotsPopup* popup = Popup()) popup->UpdateSpinsUI(false);
    return;
  }
  _videoClosed = true;
  CollectVideo();
}

void SlotsController::CollectVideo() {
  if (_videoCollected) {
    // Cleared before the spin, so one reward cannot start two spins.
    _videoCollected = false;
    PlayBet(SpinType::VA);
    ++_adSpinsPlayed;
  } else if (SlotsPopup* popup = Popup()) {
    // Closed without a reward so far: the player gets the close button back. A reward that comes
    // later still starts the spin through OnRewarded.
    popup->SetShowCloseBtn(true);
  }
}

void SlotsController::OnVideoCancelled(PlacementType placement) {
  if (placement != kPlacement) return;
  _videoFailed = true;
  if (SlotsPopup* popup = Popup()) {
    popup->UpdateAdsFailedButtonState();
    popup->UpdateSpinsUI(false);
    popup->SetShowCloseBtn(true);
  }
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddRV_AddSpin_failEvent(_levelId, _ads->GetViewedCountByType(kPlacement));
  }
  // A blank energy list names no configuration: the current one stays.
  if (_config) UseConfig(_config->GetEnergySpinReelConfig(_energySpinsPlayed));
}

// Energy is tried first, then coins. With 7 energy and a cost of 2, the balance 5 is written. With
// 3 energy, a cost of 5 and no coin price, the energy shop opens. With a coin price of 100 and 250
// coins, the balance 150 is written; with 60 coins the general shop opens. The spin starts only
// after the write has succeeded.
engine::Task<> SlotsController::OnPlayAdditionalSpinClicked() {
  // A second tap while the price is being written must neither pay nor spin again.
  if (_isPaying || !_config || !_wallet) co_return;
  const int energy = static_cast<int>(_wallet->GetCurrency(Entity::Energy));
  const int energyCost = _config->EnergySpinCost();
  const int coinCost = _config->CoinSpinCost();
  if (energy >= energyCost && energyCost > 0) {
    // Set before the first co_await, since a second tap can arrive while this coroutine is
    // suspended. PayForSpin clears it on success and on failure.
    _isPaying = true;
    _bus.SendEvent(core::SlotsAdditionalSpinFinishEvent{});
    co_await PayForSpin(Entity::Energy, energy - energyCost);
    PlayBet(SpinType::Energy);
    ++_energySpinsPlayed;
  } else if (coinCost < 1 && energy < energyCost) {
    _popups.ShowPopupByTypeAndArgs(core::PopupType::EnergyShop,
                                   store::EnergyShopArgs{.EnergyNeeded = energyCost});
  } else if (const int coins = static_cast<int>(_wallet->GetCurrency(Entity::Coin));
             coins >= coinCost) {
    _isPaying = true;
    _bus.SendEvent(core::SlotsAdditionalSpinFinishEvent{});
    co_await PayForSpin(Entity::Coin, coins - coinCost);
    PlayBet(SpinType::Coin);
    ++_coinSpinsPlayed;
  } else {
    _popups.ShowPopupByType(core::PopupType::ShopPopup);
  }
}

engine::Task<> SlotsController::PayForSpin(level::RewardDataEntityTypes currency, int balance) {
  try {
    co_await _wallet->SetCurrency(Feature::Default, currency, balance, true);
  } catch (...) {
    // A failed write spins nothing, and the next tap may try again.
    _isPaying = false;
    // Rethrown so that the caller stops before PlayBet and no spin is played without payment.
    throw;
  }
  _isPaying = false;
}

void SlotsController::ResetRewardMultiplier() {
  _rewardMultiplier = 1;
  if (SlotsPopup* popup = Popup()) popup->SetRewardMultiplier(1);
}

void SlotsController::SetSlotConfigId(int id, bool updateNow) {
  _slotConfigId = id;
  if (SlotsPopup* popup = Popup()) popup->UpdateReels(updateNow);
}

void SlotsController::PlayReelId(int configId, int reelSetIndex) {
  const level::SlotRuleContainer rule{.WheelId = configId, .ReelId = reelSetIndex};
  // The rule lives only for this call. PlayBet copies what the callback needs, so the pointer is
  // not kept after it returns.
  PlayBet(SpinType::Cheat, &rule);
}

void SlotsController::PlayNumbers(int configId, level::ReelsContainer numbers) {
  // With the symbols given, PlayBet skips the draw, and configId decides only which reels are
  // shown.
  const level::SlotRuleContainer rule{.WheelId = configId, .winNumbers = numbers};
  PlayBet(SpinType::Cheat, &rule);
}

// Fixes the outcome before the reels turn: choose the configuration, draw the symbols, look up the
// reward, then let the popup play it. The reward is paid from the callback, not here. Callers
// raise their spin counter afterwards, as both the configuration index and the telemetry number
// are taken from the old value.
void SlotsController::PlayBet(SpinType kind, const level::SlotRuleContainer* rule) {
  SlotsPopup* popup = Popup();
  std::optional<int> forcedReelSet;
  if (rule) {
    // Set before UpdateReels and the draw, as both work from the current configuration.
    _slotConfigId = rule->WheelId;
    if (popup) popup->UpdateReels(true);
    forcedReelSet = rule->ReelId;
  } else if (kind != SpinType::Cheat && _config) {
    switch (kind) {
      case SpinType::Free:
      case SpinType::VA:
        // Free and video spins walk one shared list: after 2 free spins and 1 video spin the next
        // index is 3. Energy and coin spins share the other list, but each with its own counter.
        UseConfig(_config->GetFreeSpinReelConfig(_freeSpinsPlayed + _adSpinsPlayed));
        break;
      case SpinType::Energy:
        UseConfig(_config->GetEnergySpinReelConfig(_energySpinsPlayed));
        break;
      case SpinType::Coin:
        UseConfig(_config->GetEnergySpinReelConfig(_coinSpinsPlayed));
        break;
      case SpinType::Cheat:
        break;
    }
    if (popup) popup->UpdateReels(true);
  }

  std::optional<level::ReelsContainer> result;
  if (rule && rule->winNumbers) {
    result = rule->winNumbers;
  } else {
    result = GetWinNumbers(GetRandomSlot(forcedReelSet));
  }
  if (!result) {
    spdlog::error("No result could be drawn for slot configuration {}; nothing is spun",
                  _slotConfigId);
    // Leaves before the total, the popup, the spin event and the telemetry are touched, so a
    // failed draw does not count as a win.
    return;
  }

  const auto economy = Economy();
  // The row is found by the number of matches and the symbol of the first reel. Without an economy
  // the reward is empty and the spin still plays.
  const level::EconomyRewardArray row =
      economy ? economy->GetRewardArrayForSlot(result->GetMatchesCount(), result->r1())
              : level::EconomyRewardArray{};
  const level::EconomyRewardArray reward = ApplyMultiplier(row, _rewardMultiplier);
  // Counted at the draw, so the total sent on exit includes a spin whose animation was cut short.
  AddTotalEconomyReward(reward);

  CallBackOnWeelStop callback;
  // The callback holds this, so the controller must outlive a running spin. Reward and symbols
  // travel as copies inside it.
  callback.callback = [this](level::EconomyRewardArray paid, level::ReelsContainer shown) {
    SlotPlaybackFinished(std::move(paid), shown);
  };
  callback.rewardData = reward;
  callback.winNumbers = *result;
  if (popup) {
    popup->SetLastWinByDefaultView();
    popup->SetWinSlot(result, std::move(callback));
  } else {
    // Without the machine on screen the spin is paid at once.
    callback.Invoke();
  }
  _bus.SendEvent(core::SlotsSpinEvent{});
  if (kind != SpinType::Cheat) SendSpinTelemetry(kind, reward);
}

void SlotsController::SendSpinTelemetry(SpinType kind,
                                        const level::EconomyRewardArray& reward) const {
  auto* analytics = telemetry::AnalyticsManager::Instance();
  if (!analytics || !_config) return;
  const bool withCoins = _config->CoinSpinCost() != 0;
  const int price = withCoins ? _config->CoinSpinCost() : _config->EnergySpinCost();
  switch (kind) {
    case SpinType::Free:
      // The counter has not been raised yet, hence the + 1, here and in the other cases.
      analytics->InvokeSpinMadeEvent(_levelId, _freeSpinsPlayed + 1, _slotConfigId, reward);
      break;
    case SpinType::VA:
      analytics->InvokeRVSpinMadeEvent(_levelId, _adSpinsPlayed + 1, _slotConfigId, reward);
      break;
    case SpinType::Energy:
    case SpinType::Coin: {
      const int counter = (kind == SpinType::Energy ? _energySpinsPlayed : _coinSpinsPlayed) + 1;
      // A score other than 0 means the level is under way, so the spin is reported as mid-game
      // together with the turn count; otherwise it is reported as made at the beginning.
      const bool scored = _levelModel && _levelModel->TemporaryDataContainer().ScoreCount != 0;
      if (scored) {
        analytics->InvokeAddSpinMadeMidGameEvent(_levelId, counter, _slotConfigId,
                                                 _levelModel->LooseProvider().TurnsCount, reward,
                                                 withCoins, price);
      } else {
        analytics->InvokeAddSpinMadeBeginningEvent(_levelId, counter, _slotConfigId, reward,
                                                   withCoins, price);
      }
      break;
    }
    case SpinType::Cheat:
      break;
  }
}

// Picks one reel set of the current configuration by weight, or the forced one if its index is
// valid; an invalid index is logged and falls back to the random pick. Null means that there is no
// economy, no matching configuration or no sets.
const level::SlotReelArray* SlotsController::GetRandomSlot(std::optional<int> forcedReelSet) {
  const auto economy = Economy();
  if (!economy) return nullptr;
  const level::SlotConfigData* config = nullptr;
  for (const level::SlotConfigData& candidate : economy->SlotConfigs()) {
    if (candidate.ID() == _slotConfigId) {
      config = &candidate;
      break;
    }
  }
  if (!config || config->Reels().empty()) return nullptr;
  const auto& sets = config->Reels();
  if (forcedReelSet) {
    if (*forcedReelSet >= 0 && static_cast<size_t>(*forcedReelSet) < sets.size()) {
      return &sets[*forcedReelSet];
    }
    spdlog::error(
        "<b><color=#FF00CC>!!! </color></b> cannot find in SlotConfigid {} Reels with id {} "
        "continue to get random reels",
        _slotConfigId, *forcedReelSet);
  }
  float total = 0;
  // Negative weights are raised to 0, so that the total equals the sum of the weights walked
  // below.
  for (const level::SlotReelArray& set : sets) total += std::max(set.Probability(), 0.0f);
  const float draw = engine::Random::Range(0.0f, total);
  float sum = 0;
  for (const level::SlotReelArray& set : sets) {
    // A weight of 0 or less is never drawn, and counts for nothing in the walk.
    if (set.Probability() <= 0) continue;
    sum += set.Probability();
    // With weights 1, 0 and 3 the total is 4: a draw of 0.5 gives the first set, while a draw of
    // 1.0 is not below 1, passes the empty second set and gives the third, as 1.0 < 4.
    if (draw < sum) return &set;
  }
  // Reached when the walk picks nothing, for example when no weight is above 0 and the total is 0.
  return &sets.back();
}

std::optional<level::ReelsContainer> SlotsController::GetWinNumbers(
    const level::SlotReelArray* reels) {
  if (!reels) {
    spdlog::error("<b><color=#FF00CC>!!! </color></b> GetWinNumbers winSlot cannot be null ");
    return std::nullopt;
  }
  level::ReelsContainer result;
  for (int reel = 0; reel < level::ReelsContainer::kReelCount; ++reel) {
    // GetReelArray counts reels from 1, while Set counts them from 0.
    const std::vector<ReelElement> strip = reels->GetReelArray(reel + 1);
    if (strip.empty()) return std::nullopt;
    // The index relies on the upper bound being excluded. A symbol that stands on the strip more
    // than once is drawn more often.
    const int index = engine::Random::Range(0, static_cast<int>(strip.size()));
    result.Set(reel, strip[static_cast<size_t>(index)]);
  }
  return result;
}

// Builds new entities instead of changing the row, which belongs to the economy and is used again
// by later spins. Coins, energy and moves are set even when the row has none: with a multiplier of
// 2, 50 coins become 100 and absent moves become 0. The color bomb is copied without being
// multiplied.
level::EconomyRewardArray SlotsController::ApplyMultiplier(const level::EconomyRewardArray& row,
                                                           int m) {
  level::EconomyRewardArray reward;
  reward.SetCoins(std::make_shared<level::CoinsRewardEntity>(CoinsOf(row) * m));
  reward.SetEnergy(std::make_shared<level::EnergyRewardEntity>(EnergyOf(row) * m));
  reward.SetMoves(std::make_shared<level::MovesRewardEntity>(MovesOf(row) * m));
  if (row.ColorBomb()) {
    reward.SetColorBomb(std::make_shared<level::ColorBombRewardEntity>(*row.ColorBomb()));
  }
  std::vector<std::shared_ptr<level::BoosterRewardEntity>> boosters;
  for (const auto& booster : row.Boosters()) {
    // Null entries are dropped here, so code that gets this reward can read the first booster
    // directly.
    if (!booster) continue;
    auto copy = std::make_shared<level::BoosterRewardEntity>(*booster);
    copy->SetRewardCount(booster->RewardCount() * m);
    boosters.push_back(std::move(copy));
  }
  reward.SetBoosters(std::move(boosters));
  return reward;
}

void SlotsController::AddTotalEconomyReward(const level::EconomyRewardArray& reward) {
  level::EconomyRewardArray& total = _totalReward;
  total.Coins()->SetRewardCount(CoinsOf(total) + CoinsOf(reward));
  total.Energy()->SetRewardCount(EnergyOf(total) + EnergyOf(reward));
  total.Moves()->SetRewardCount(MovesOf(total) + MovesOf(reward));
  if (reward.ColorBomb()) {
    total.ColorBomb()->SetRewardCount(total.ColorBomb()->RewardCount() +
                                      reward.ColorBomb()->RewardCount());
  }
  // The vector is a copy, but its pointers are shared: a booster already listed is raised in
  // place, while a new one reaches the total only through SetBoosters below.
  auto boosters = total.Boosters();
  for (const auto& booster : reward.Boosters()) {
    if (!booster) continue;
    auto same = std::find_if(boosters.begin(), boosters.end(), [&](const auto& entry) {
      return entry->Booster() == booster->Booster();
    });
    if (same != boosters.end()) {
      (*same)->SetRewardCount((*same)->RewardCount() + booster->RewardCount());
    } else {
      // A copy, so that later additions to the total do not change the reward that is still to be
      // paid.
      boosters.push_back(std::make_shared<level::BoosterRewardEntity>(*booster));
    }
  }
  total.SetBoosters(std::move(boosters));
}

// --- after the reels stop ----------------------------------------------------------------------

void SlotsController::SlotPlaybackFinished(level::EconomyRewardArray reward,
                                           level::ReelsContainer result) {
  PayAndPresent(std::move(reward), result);
}

engine::Task<> SlotsController::AddRewardsToProfile(level::EconomyRewardArray reward) {
  const int coins = CoinsOf(reward);
  const int energy = EnergyOf(reward);
  const int moves = MovesOf(reward);
  if (coins > 0 && _wallet) {
    // SetCurrency takes the new balance, not a difference, so the balance is read right before
    // each write: 120 coins plus a win of 30 writes 150.
    const int balance = static_cast<int>(_wallet->GetCurrency(Entity::Coin));
    co_await _wallet->SetCurrency(Feature::Default, Entity::Coin, balance + coins, false);
  }
  if (energy > 0 && _wallet) {
    const int balance = static_cast<int>(_wallet->GetCurrency(Entity::Energy));
    co_await _wallet->SetCurrency(Feature::Default, Entity::Energy, balance + energy, false);
  }
  // The level may have ended while the wallet was written.
  if (moves > 0 && _levelModel) {
    // Moves are added both to the analytics counter and to the turns of the level.
    // SlotFlyAnimationFinished only announces the new number and must not add them again.
    battle::OutcomeServices::ActionPhaseAnalytics().AddedTurnsCount += moves;
    _levelModel->LooseProvider().TurnsCount += moves;
  }
  for (const auto& booster : reward.Boosters()) {
    if (booster && booster->RewardCount() > 0) {
      _user.AddBooster(booster->Booster(), booster->RewardCount(), false);
    }
  }
}

engine::Task<> SlotsController::PayAndPresent(level::EconomyRewardArray reward,
                                              level::ReelsContainer result) {
  // Paid before anything is shown: a popup closed meanwhile cannot lose the reward.
  co_await AddRewardsToProfile(reward);

  const int matches = result.GetMatchesCount();
  // Tested as its own case ahead of the general triple below, which would otherwise take it.
  const bool jackpot = result.IsJackpot(0) && matches == 3;
  if (_configIndexUsedFromAttempt == FirstEverSlotConfigIndex) {
    if (jackpot) {
      _bus.SendEvent(core::SlotJackpotEvent{});
    } else if (result.r2() == ReelElement::Wild) {
      _bus.SendEvent(core::SlotWildEvent{});
    }
  }
  // A stage that the event started explains the result first; the reward follows its end.
  if (_tutorialWait) {
    if (const std::shared_ptr<core::Awaiter<>> tutorial = _tutorialWait()) co_await *tutorial;
  }

  // Fetched only after the waits above, since the popup may have been closed in the meantime and
  // an earlier pointer could be stale.
  SlotsPopup* popup = Popup();
  const auto first = [this](const level::EconomyRewardArray& paid) {
    SlotFlyAnimationFinished(paid);
  };
  if (!popup) {
    // There is no animation to wait for, so the counters are refreshed at once.
    SlotFlyAnimationFinished(reward);
    co_return;
  }
  using core::AudioManager;
  using core::PlaybackType;
  if (jackpot) {
    popup->FlyRewardItem(reward, ReelElement::Jackpot, first);
    popup->RewardAnimation(SlotRewardAnimation::Reward2);
    popup->PlayPulse();
    AudioManager::PlayAudio(level::AudioConstants::jackpot);
    // Stays quiet during the flight; SlotFlyAnimationFinished sets the volume back to 1. Each path
    // that lowers it therefore has to pass first to FlyRewardItem.
    AudioManager::SetVolume(PlaybackType::Sound, kQuietVolume);
    popup->SetLastWin(ReelElement::Jackpot, 0);
  } else if (matches == 3) {
    if (result.r1() == ReelElement::Coin) {
      AudioManager::PlayAudio(level::AudioConstants::coins_flying_largel_Final);
      popup->CoinsAnimation(CoinsAnimationState::Big);
    } else {
      AudioManager::PlayAudio(level::AudioConstants::item_reward_final);
      AudioManager::SetVolume(PlaybackType::Sound, kQuietVolume);
    }
    popup->FlyRewardItem(reward, result.r1(), first);
    popup->RewardAnimation(SlotRewardAnimation::Reward1);
    popup->PlayPulse();
    // The label shows only the amount that belongs to the tripled symbol. Symbols without a case
    // of their own show 0.
    int count = 0;
    switch (result.r1()) {
      case ReelElement::Coin:
        count = CoinsOf(reward);
        break;
      case ReelElement::Energy:
        count = EnergyOf(reward);
        break;
      case ReelElement::Move:
        count = MovesOf(reward);
        break;
      case ReelElement::LeaderGangBooster:
      case ReelElement::ArrowRainBooster:
      case ReelElement::ChainLightningBooster:
        count = reward.Boosters().empty() ? 0 : reward.Boosters().front()->RewardCount();
        break;
      default:
        break;
    }
    popup->SetLastWin(result.r1(), count);
  } else {
    AudioManager::PlayAudio(level::AudioConstants::coins_flying_small_Final);
    AudioManager::SetVolume(PlaybackType::Sound, kQuietVolume);
    popup->FlyRewardItem(reward, ReelElement::Any, first);
    if (matches == 2) popup->CoinsAnimation(CoinsAnimationState::Small);
    // Without a triple the label shows the coins only, whatever else the reward holds.
    popup->SetLastWin(ReelElement::Coin, CoinsOf(reward));
  }
}

// nearbyint rounds to the nearest whole number and, in the default rounding mode, halves to the
// even one: 0.25 of 10 is 2.5 and gives 2, while 0.5 of 7 is 3.5 and gives 4.
int SlotsController::ColorBombCharge(float fill, int max) {
  return static_cast<int>(std::nearbyint(fill * static_cast<float>(max)));
}

// Runs once the reward has landed, or at once without a popup. Coins, energy, moves and boosters
// are already in the profile or level, so they are only announced here; the color bomb is the
// exception and gets its charge in this method. The level model may be gone by now, so it is
// checked again.
void SlotsController::SlotFlyAnimationFinished(const level::EconomyRewardArray& reward) {
  core::AudioManager::SetVolume(core::PlaybackType::Sound, 1);
  if (CoinsOf(reward) > 0 && _wallet) _wallet->FireCoinsUpdated();
  if (EnergyOf(reward) > 0 && _wallet) _wallet->FireEnergyUpdated();
  if (MovesOf(reward) > 0 && _levelModel) {
    core::TurnsCountChangedEvent turns;
    turns.Count = _levelModel->LooseProvider().TurnsCount;
    turns.WasTurnsAdded = false;
    _bus.SendEvent(turns);
  }
  if (reward.ColorBomb() && reward.ColorBomb()->RewardCount() > 0 && _levelModel) {
    level::ColorBombData& bomb = _levelModel->ColorBombLevelData();
    bomb.SetValue(bomb.Value() + static_cast<float>(ColorBombCharge(
                                     reward.ColorBomb()->FillPercentages(), bomb.MaxValue)));
    core::ColorBombFilledEvent filled;
    filled.MaxValue = bomb.MaxValue;
    // Read back after SetValue, so listeners get the value that the level really holds.
    filled.CurrentValue = bomb.Value();
    _bus.SendEvent(filled);
  }
  if (!reward.Boosters().empty() && _boosters) _boosters->OnBoostersUpdated();
  if (SlotsPopup* popup = Popup()) popup->SetLastWinByDefaultView();
}

// --- closing -----------------------------------------------------------------------------------

void SlotsController::OnCloseStarted() {
  _bus.SendEvent(core::SlotsClosePressedEvent{});
  // Asked before OnCloseClick clears _videoFailed, so a cancelled video is not reported as an
  // offer that was passed up.
  if (IsAdSpinAvailable()) {
    if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
      analytics->InvokeRVSpinNotMadeEvent(_levelId);
    }
  }
}

void SlotsController::OnCloseClick(bool isManual) {
  _videoFailed = false;
  StopAllSpinningReelsAudio(true);
  _bus.SendEvent(core::SlotsCloseEvent{});
  SubscribeAds(false);
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    // The spin count leaves out cheat spins, which have no counter, while _totalReward includes
    // what they won.
    analytics->InvokeSlotExitEvent(
        _levelId, isManual,
        _freeSpinsPlayed + _adSpinsPlayed + _energySpinsPlayed + _coinSpinsPlayed, _totalReward);
  }
}

// Silences the reels and their stop sounds, and also attaches or detaches the audio hooks: Init
// passes false to attach them, OnCloseClick passes true to detach them. Without a popup nothing is
// stopped.
void SlotsController::StopAllSpinningReelsAudio(bool removeHooks) {
  SlotsPopup* popup = Popup();
  if (!popup) return;
  for (ReelComponent* reel : popup->Reels()) {
    if (removeHooks) {
      reel->RemoveReelsAudioListeners();
    } else {
      reel->AddReelsAudioListeners();
    }
    reel->StopSpinSounds();
  }
  for (std::string_view stop : level::AudioConstants::StopSounds) {
    core::AudioManager::StopAudio(stop, core::PlaybackType::Sound);
  }
}

}  // namespace level_ui
