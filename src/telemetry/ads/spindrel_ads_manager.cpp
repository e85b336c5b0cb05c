/*
 * Decides whether a rewarded video may be offered, shows it through the ads SDK and turns the
 * SDK's callbacks into signals for the screens. An availability check combines saved view
 * counters, the economy's caps and cooldowns, and for most placements the SDK's readiness. Showing
 * a video mutes the music and remembers the placement; completion counts the view, saves it and
 * raises the reward signal, while closing or failing gives the music back. Callbacks pass through
 * Post, which moves them to the scheduler captured at construction, so counters and signals are
 * handled there. Counters load on first use and are kept in the player prefs.
 */
#include "telemetry/ads/spindrel_ads_manager.h"

#include <charconv>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "core/audio/audio_manager.h"
#include "core/save_utils.h"
#include "engine/enum_names.h"
#include "engine/json.h"
#include "engine/scheduler.h"
#include "level/economy/economy_source.h"
#include "level/economy/meta_economies.h"
#include "telemetry/analytics/analytics_game_state.h"
#include "telemetry/analytics/analytics_manager.h"

namespace telemetry {

using nlohmann::ordered_json;

// Shared with every queued action, so the flag outlives the manager and an action that runs late
// can still read it.
struct SpindrelAdsManager::Alive {
  bool Value = true;
};

std::string_view PlacementName(PlacementType placement) { return engine::EnumName(placement); }

namespace {

constexpr std::int64_t kSecondsPerMinute = 60;

/// A placement by its name, ignoring case; a name that does not parse gives AddMoves.
std::optional<PlacementType> ParsePlacement(const std::string& name) {
  return engine::EnumFromName<PlacementType>(name);
}

// Completion writes the watch time under this key and IsInCooldown reads it back, so each
// placement cools down on its own. Changing the key's form would forget cooldowns that are
// running.
std::string LastWatchedKey(PlacementType placement) {
  return std::string(SpindrelAdsManager::RewardedVideoLastTimeSeenKey) +
         std::string(PlacementName(placement));
}

}  // namespace

SpindrelAdsManager::SpindrelAdsManager(IAnalyticsGameState& state, level::IEconomySource* economy,
                                       AdsSettings settings, ITovSdk& sdk)
    : _state(state),
      _economySource(economy),
      _settings(std::move(settings)),
      _sdk(sdk),
      _telemetry(AnalyticsManager::Instance()),
      _uiContext(engine::Scheduler::CurrentOrNull()),
      _alive(std::make_shared<Alive>()) {}

SpindrelAdsManager::~SpindrelAdsManager() {
  // Cleared first, so that actions still waiting in the scheduler find the manager gone and do
  // nothing.
  _alive->Value = false;
  // A video still on screen gives the music back.
  RestoreMusic();
}

engine::DateTime SpindrelAdsManager::Now() const {
  return engine::DateTime::FromUnixSeconds(_state.ServerNowSeconds());
}

// Runs an action on the scheduler, or at once on the caller's thread when there was no scheduler
// at construction. Callbacks capture their strings by value because a queued action runs after the
// SDK's call has returned.
void SpindrelAdsManager::Post(std::function<void()> action) {
  if (_uiContext == nullptr) {
    action();
    return;
  }
  _uiContext->Post([alive = _alive, action = std::move(action)] {
    if (alive->Value) action();
  });
}

// --- counters

RewardedVideoData& SpindrelAdsManager::Data() {
  // Loaded once and then kept in memory; later changes to the stored text are not seen, and
  // changes made here reach the prefs only through SaveData.
  if (_rewardedVideoData) return *_rewardedVideoData;
  RewardedVideoData data;
  data.LastCollectedTime = Now();
  const std::string text = core::SaveUtils::PlayerPrefs::GetString(RewardedVideoDataKey);
  if (!text.empty()) {
    try {
      const ordered_json json = engine::json::Parse(text);
      // Filled apart from the defaults and moved over only when everything has parsed. A bad date
      // or a count that is not a number throws, and the player starts with zero counters and the
      // current time instead of half-read values.
      RewardedVideoData read;
      read.CurrentLoseCount = json.value("CurrentLoseCount", 0);
      read.CurrentAdForEnergyDailyCap = json.value("CurrentAdForEnergyDailyCap", 0);
      const auto time = engine::DateTime::ParseIso8601(json.value("LastCollectedTime", ""));
      if (!time) throw std::runtime_error("LastCollectedTime is no date");
      read.LastCollectedTime = *time;
      if (const auto views = json.find("ViewedCountByPlacement");
          views != json.end() && views->is_object()) {
        for (const auto& [name, count] : views->items()) {
          // Names that match no placement are dropped, so one unknown entry does not cost the
          // player the other counters.
          if (const auto placement = ParsePlacement(name)) {
            read.ViewedCountByPlacement[*placement] = count.get<int>();
          }
        }
      }
      data = std::move(read);
    } catch (const std::exception& failure) {
      spdlog::warn("TOV rewarded video counters start afresh: {}", failure.what());
    }
  }
  _rewardedVideoData = std::move(data);
  return *_rewardedVideoData;
}

const RewardedVideoData& SpindrelAdsManager::Counters() { return Data(); }

// Writes the whole counter record at once. Placements are stored by name, not by number, and Data
// parses the same names, so renaming an enumerator would lose its saved count. The final Save also
// covers other prefs set just before, such as the watch time on completion.
void SpindrelAdsManager::SaveData() {
  const RewardedVideoData& data = Data();
  ordered_json views = ordered_json::object();
  for (const auto& [placement, count] : data.ViewedCountByPlacement) {
    views[std::string(PlacementName(placement))] = count;
  }
  const ordered_json json{{"CurrentLoseCount", data.CurrentLoseCount},
                          {"CurrentAdForEnergyDailyCap", data.CurrentAdForEnergyDailyCap},
                          {"LastCollectedTime", data.LastCollectedTime.ToIso8601()},
                          {"ViewedCountByPlacement", std::move(views)}};
  core::SaveUtils::PlayerPrefs::SetString(RewardedVideoDataKey, json.dump());
  core::SaveUtils::PlayerPrefs::Save();
}

int SpindrelAdsManager::GetViewedCountByType(PlacementType placement) {
  const auto& views = Data().ViewedCountByPlacement;
  const auto found = views.find(placement);
  return found == views.end() ? 0 : found->second;
}

void SpindrelAdsManager::SetLastCollectedTime() { Data().LastCollectedTime = Now(); }

// --- rules

std::shared_ptr<const level::AdMonetizationEconomy> SpindrelAdsManager::Economy() {
  // A missing economy is not remembered: each call asks the source again until it delivers one,
  // and from then on that object is kept for the manager's life.
  if (!_AdMonetizationEconomy && _economySource != nullptr) {
    _AdMonetizationEconomy = _economySource->GetEconomy<level::AdMonetizationEconomy>();
  }
  return _AdMonetizationEconomy;
}

// The daily cap that the view count must stay below. Both 0 and -1 therefore refuse every video,
// since a count starts at 0.
int SpindrelAdsManager::GetMaxViews(PlacementType placement) {
  const auto economy = Economy();
  // Without the economy's rules there is nothing to offer.
  if (!economy) return 0;
  switch (placement) {
    case PlacementType::OutMoves:
      // The player must have lost more often than the required number. With 2 required, loss
      // counts 1 and 2 give a cap of 0, and the third loss opens the economy's cap.
      return Data().CurrentLoseCount <= economy->OutOfMovesRequiredLooses
                 ? 0
                 : economy->OutOfMovesViewCapPerDay;
    case PlacementType::Boosters:
      return economy->BoosterViewCapPerDay;
    case PlacementType::ExtraSpins:
      return economy->SlotsSpinViewCapPerDay;
    case PlacementType::EnergyStore:
      return economy->EnergyViewCapPerPeriod;
    case PlacementType::LevelEnd:
      return economy->LevelEndCoinsViewCapPerDay;
    case PlacementType::QuestChest:
      return economy->QuestChestViewCapPerDay;
    case PlacementType::ScoreChest:
      return economy->ScoreChestViewCapPerDay;
    case PlacementType::HourlyBonusChest:
      return economy->HourlyRewardChestViewCapPerDay;
    default:
      spdlog::info("no implement for {}", PlacementName(placement));
      return -1;
  }
}

int SpindrelAdsManager::GetCooldownMinutes(PlacementType placement) {
  const auto economy = Economy();
  if (!economy) return 0;
  switch (placement) {
    case PlacementType::LevelEnd:
      return economy->LevelEndCoinsCoolDownInMinutes;
    case PlacementType::QuestChest:
      return economy->QuestChestCooldownInMinutes;
    case PlacementType::ScoreChest:
      return economy->ScoreChestCooldownInMinutes;
    case PlacementType::HourlyBonusChest:
      return economy->HourlyRewardChestCooldownInMinutes;
    default:
      return 0;
  }
}

// Measures server time from the placement's last completed video. Watched at second 1000 with a
// cooldown of 5 minutes, it is finished by 1000 + 5 * 60 = 1300: second 1299 is still in cooldown,
// second 1300 is not.
bool SpindrelAdsManager::IsInCooldown(PlacementType placement) {
  switch (placement) {
    case PlacementType::LevelEnd:
    case PlacementType::QuestChest:
    case PlacementType::ScoreChest:
    case PlacementType::HourlyBonusChest:
      break;
    default:
      return false;
  }
  const std::string text = core::SaveUtils::PlayerPrefs::GetString(LastWatchedKey(placement));
  std::int64_t last = 0;
  // Text that holds no number leaves `last` at 0, which is taken below as never watched and so as
  // no cooldown.
  std::from_chars(text.data(), text.data() + text.size(), last);
  const std::int64_t finishedBy = last + GetCooldownMinutes(placement) * kSecondsPerMinute;
  const std::int64_t now = _state.ServerNowSeconds();
  spdlog::info("cooldown for {}, LastWatched: {}, cooldownFinishedBy {}, Now {}",
               PlacementName(placement), last, finishedBy, now);
  if (last <= 0) return false;
  return now < finishedBy;
}

// The user id and the consent are given to the SDK before it starts, and this object is passed as
// the listener for its callbacks. Until this has run, placements that depend on the SDK's
// readiness are refused.
void SpindrelAdsManager::Initialize() {
  if (_isInitialized) return;
  if (_telemetry != nullptr) _telemetry->AddAdsMonetizationConsentChange("RESTRICTED");
  _sdk.SetUserId(_settings.AccountUserId ? _settings.AccountUserId() : _state.UserId());
  _sdk.SetPrivacyConsent(PrivacyConsent::RESTRICTED);
  _sdk.Initialize(_settings.AppId, *this);
  _isInitialized = true;
}

// Asking has side effects: it may start a new day, counts a loss for OutMoves and may move the
// energy store to its next span or period. A screen should ask once per occasion and not poll.
bool SpindrelAdsManager::IsAvailableVideoByPlacement(PlacementType placement) {
  RewardedVideoData& data = Data();
  const engine::DateTime now = Now();
  // Any change of date resets the views, and it is saved at once. The loss count and the energy
  // spans are kept. This must come before the energy case takes a reference into the map, because
  // clearing the map would leave that reference dangling.
  if (data.LastCollectedTime.Date() != now.Date()) {
    data.ViewedCountByPlacement.clear();
    data.LastCollectedTime = now;
    SaveData();
  }
  if (placement == PlacementType::OutMoves) {
    // The question itself is what counts a loss, so it is raised before GetMaxViews compares it
    // with the required number. It stays in memory until the next SaveData.
    ++data.CurrentLoseCount;
    spdlog::info("Level loose counts: {}", data.CurrentLoseCount);
  }
  switch (placement) {
    case PlacementType::OutMoves:
    case PlacementType::Boosters:
    case PlacementType::ExtraSpins:
    case PlacementType::LevelEnd:
    case PlacementType::QuestChest:
    case PlacementType::ScoreChest:
    case PlacementType::HourlyBonusChest: {
      const bool cooldown = IsInCooldown(placement);
      const bool ready =
          _isInitialized && _sdk.IsRewardedVideoReady(std::string(PlacementName(placement)));
      const int views = GetViewedCountByType(placement);
      const int maximum = GetMaxViews(placement);
      // Strictly below the cap: with a cap of 5 the video is offered at 4 views and refused at 5.
      const bool result = ready && !cooldown && views < maximum;
      spdlog::info(
          "Result:{}, placementType: {}, isInCooldown: {}, IsVideoAvailable: {}, "
          "views: {}, maxViews: {}",
          result, PlacementName(placement), cooldown, ready, views, maximum);
      return result;
    }
    // One cap limits both the views in a span and the spans in a period. With a cap of 3, three
    // views close a span; once the span time has passed since LastCollectedTime, the span count
    // rises and the views restart at 0. After 3 spans, 9 views in all, the answer stays false
    // until the period time has passed, which sets both counts to 0.
    case PlacementType::EnergyStore: {
      const auto economy = Economy();
      if (!economy) return false;
      const int cap = economy->EnergyViewCapPerPeriod;
      // Creates the entry with 0 when it is missing, and as a reference lets the resets below
      // write straight into the counters.
      int& watched = data.ViewedCountByPlacement[PlacementType::EnergyStore];
      const auto minutesAgo = [&](int minutes) {
        return engine::DateTime{now.Ticks - engine::TimeSpan::FromMinutes(minutes).Ticks};
      };
      if (data.CurrentAdForEnergyDailyCap == cap &&
          data.LastCollectedTime <= minutesAgo(economy->EnergyPeriodInMinutes)) {
        // A new period.
        data.CurrentAdForEnergyDailyCap = 0;
        watched = 0;
      } else if (data.CurrentAdForEnergyDailyCap != cap && watched == cap &&
                 data.LastCollectedTime <= minutesAgo(economy->EnergyViewSpanInMinutes)) {
        // A new span.
        ++data.CurrentAdForEnergyDailyCap;
        watched = 0;
      }
      const bool result = watched < cap && data.CurrentAdForEnergyDailyCap < cap;
      spdlog::info("{}, Can trigger AD from config: {}. watched: {}, spans: {}",
                   PlacementName(placement), result, watched, data.CurrentAdForEnergyDailyCap);
      return result;
    }
    default:
      spdlog::info("no implement for {}", PlacementName(placement));
      return false;
  }
}

void SpindrelAdsManager::TryLoadVideo(const std::string& placementName) {
  _sdk.LoadRewardedVideo(placementName);
}

// The placement, the mute and the showing flag are set before the SDK is called, so a callback
// that arrives during that call already finds them in place.
void SpindrelAdsManager::ShowRewardedVideo(PlacementType placement) {
  _currentPlacement = placement;
  // Remembers the player's own music setting only for the first of overlapping shows. A second one
  // would read the mute made by the first, and the music would stay off afterwards.
  if (!_isShowing) _isMusicMuted = core::AudioManager::MusicIsMuted();
  _isShowing = true;
  core::AudioManager::SetMutedForNow(core::PlaybackType::Music, true);
  Report(placement, "OPEN");
  _sdk.ShowRewardedVideo(std::string(PlacementName(placement)));
}

void SpindrelAdsManager::TestIntegration() { _sdk.TestIntegration(); }

void SpindrelAdsManager::Report(PlacementType placement, const std::string& state) {
  // The analytics may not have existed at construction, so they are looked up again here; while
  // there are none, the event is dropped.
  if (_telemetry == nullptr) _telemetry = AnalyticsManager::Instance();
  if (_telemetry == nullptr) return;
  _telemetry->AddRewardedVideoEvent(std::string(PlacementName(placement)),
                                    GetViewedCountByType(placement), state, false);
}

void SpindrelAdsManager::RestoreMusic() {
  // Only a video that was shown muted the music; a failure without a show leaves it alone.
  if (!_isShowing) return;
  _isShowing = false;
  core::AudioManager::SetMutedForNow(core::PlaybackType::Music, _isMusicMuted);
}

// --- the SDK's callbacks

void SpindrelAdsManager::OnRewardedVideoCompleted(const std::string& placementName, const Reward&) {
  Post([this, placementName] {
    spdlog::info("TOV RewardedVideoAdRewardedEvent {}", placementName);
    const auto parsed = ParsePlacement(placementName);
    const PlacementType placement = parsed.value_or(PlacementType::AddMoves);
    ++Data().ViewedCountByPlacement[_currentPlacement];
    core::SaveUtils::PlayerPrefs::SetString(LastWatchedKey(placement),
                                            std::to_string(_state.ServerNowSeconds()));
    SaveData();
    // An unknown name raises no signal, so no screen grants a reward for it; its watch time and
    // its report go under AddMoves.
    if (parsed) {
      _rewardedEvent.Invoke(placement);
    } else {
      spdlog::info("TOV Completed for Unknown PLACEMENT {}", placementName);
    }
    // Sent last, so the view count in the report includes this video.
    Report(placement, "COMPLETED");
  });
}

void SpindrelAdsManager::OnClosed(const std::string& placementName, AdType) {
  Post([this, placementName] {
    EndVideo(placementName, _closedEvent, "TOV Closed with Unknown PLACEMENT ", "CLOSED", false,
             "TOV RewardedVideoAdClosedEvent" + placementName);
  });
}

void SpindrelAdsManager::OnFailedToLoad(const std::string& placementName, AdType,
                                        const std::string& error) {
  Post([this, placementName, error] {
    EndVideo(placementName, _canceledEvent, "TOV Failed to load for Unknown PLACEMENT ",
             "FAILED_TO_LOAD", true,
             "TOV TestAds: Failed to load placement " + placementName + " reason: " + error);
  });
}

void SpindrelAdsManager::OnFailedToShow(const std::string& placementName, AdType,
                                        const std::string& error) {
  Post([this, placementName, error] {
    EndVideo(placementName, _canceledEvent, "TOV Failed to show for Unknown PLACEMENT ",
             "FAILED_TO_SHOW", true,
             "TOV RewardedVideoAdShowFailedEvent " + placementName + " reason: " + error);
  });
}

// The common end of a closed or failed video; callers choose the signal, the texts and the log
// level.
void SpindrelAdsManager::EndVideo(const std::string& placementName,
                                  engine::Signal<PlacementType>& screenEvent,
                                  std::string_view unknownText, const std::string& state,
                                  bool isFailure, const std::string& logLine) {
  // Comes before the signal because a listener may start another video at once. That show must
  // find the flag cleared and the player's own setting restored, or its mute would be undone here.
  RestoreMusic();
  const auto parsed = ParsePlacement(placementName);
  if (parsed) {
    screenEvent.Invoke(*parsed);
  } else {
    spdlog::info("{}{}", unknownText, placementName);
  }
  if (isFailure) {
    spdlog::error("{}", logLine);
  } else {
    spdlog::info("{}", logLine);
  }
  Report(parsed.value_or(PlacementType::AddMoves), state);
}

void SpindrelAdsManager::OnLoaded(const std::string& placementName, AdType,
                                  const std::string& provider) {
  // Only logs, and so captures no `this`; the same holds for the callbacks below, none of which
  // changes a counter or raises a signal.
  Post([placementName, provider] {
    spdlog::info("TOV TestAds: Loaded: {} provider: {}", placementName, provider);
  });
}

void SpindrelAdsManager::OnOpened(const std::string& placementName, AdType) {
  Post([placementName] { spdlog::info("TOV TestAds: Opened: {}", placementName); });
}

void SpindrelAdsManager::OnImpression(const std::string& placementName, AdType) {
  Post([placementName] { spdlog::info("TOV TestAds: Impression: {}", placementName); });
}

void SpindrelAdsManager::OnStateChanged(const std::string& placementName, AdType adType,
                                        AdState state) {
  Post([placementName, adType, state] {
    spdlog::info("TOV TestAds: Status Change: {} type: {} new state: {}", placementName,
                 engine::EnumName(adType), engine::EnumName(state));
  });
}

void SpindrelAdsManager::OnClicked(const std::string& placementId, AdType adType) {
  Post([placementId, adType] {
    spdlog::info("TOV TestAds: Clicked: {} type: {}", placementId, engine::EnumName(adType));
  });
}

}  // namespace telemetry
