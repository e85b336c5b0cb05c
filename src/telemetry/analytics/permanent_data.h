#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/json_fwd.h"
#include "telemetry/analytics/analytics_game_state.h"

namespace level {
class LevelModel;
}

namespace telemetry {

class ManagedHandlerFacade;
class VerticaAnalyticsEvent;
struct BoosterCount;

/// How often the player went from one chapter to another.
struct ChapterTransitionAttempt {
  int32_t From = 0;
  int32_t To = 0;
  int32_t Attempt = 0;
};

/// Counters that outlive the process, kept in one JSON file of the "Analytics" folder.
class PermanentAnalyticsDataBase {
 public:
  virtual ~PermanentAnalyticsDataBase() = default;

  /// Writes the whole file (aside, then renamed). Throws engine::files::FileError.
  virtual void Save() = 0;
  virtual void CacheInfoAboutQuitEvent(const std::string& guid) = 0;

  int SessionNumber() const { return _sessionNumber; }
  /// Sets and saves.
  void SetSessionNumber(int number);
  int EventNumber() const { return _eventNumber; }
  const std::map<int, int>& LevelsAttempts() const { return _levelsAttempts; }

  /// One more start of the level; caches its quit event under `guid`; saves.
  void IncreaseLevelAttempt(int levelId, const std::string& guid);
  /// One more try of the transition; saves.
  void IncreaseChapterTransitionAttempt(int from, int to);
  /// The tries of the transition; 0 when none.
  int GetChapterTransitionAttempt(int from, int to) const;

  int32_t _sessionNumber = 0;
  int32_t _eventNumber = 0;
  int32_t _adWatchedCount = 0;
  std::map<int, int> _levelsAttempts;
  std::vector<ChapterTransitionAttempt> _chapterTransitionAttempts;

 protected:
  PermanentAnalyticsDataBase() = default;
  void WriteBase(engine::json::Json& out) const;
  void ReadBase(const engine::json::Json& in);
};

/// The event stream's counters and the records kept until they can be sent.
class VerticaPermanentAnalyticsData : public PermanentAnalyticsDataBase {
 public:
  explicit VerticaPermanentAnalyticsData(std::filesystem::path file);
  /// The record stored in `file`; a fresh one (saved at once) when it is missing or unreadable,
  /// the unreadable file kept aside.
  static std::unique_ptr<VerticaPermanentAnalyticsData> CreateFromFile(std::filesystem::path file);

  void Save() override;
  /// Caches a new "Level_Quit" for the level just started; does not save by itself.
  void CacheInfoAboutQuitEvent(const std::string& guid) override;

  std::shared_ptr<VerticaAnalyticsEvent> InfoAboutQuit;
  std::shared_ptr<VerticaAnalyticsEvent> InfoAboutSessionEnd;
  std::shared_ptr<VerticaAnalyticsEvent> InfoAboutSessionStart;
  std::shared_ptr<VerticaAnalyticsEvent> InfoAboutGDPR;

 private:
  std::filesystem::path _file;
};

/// The attribution milestones already reported.
class AppsFlyerPermanentAnalyticsData : public PermanentAnalyticsDataBase {
 public:
  explicit AppsFlyerPermanentAnalyticsData(std::filesystem::path file);
  static std::unique_ptr<AppsFlyerPermanentAnalyticsData> CreateFromFile(
      std::filesystem::path file);

  void Save() override;
  void CacheInfoAboutQuitEvent(const std::string&) override {}

  /// Rewarded videos watched (this record's own count).
  int32_t _adWatchedCount = 0;
  std::map<int, bool> _levelCompleted;
  std::map<int, bool> _chapterCompleted;
  bool _isFirstPurchaseCompleted = false;
  int32_t _pvpMatches = 0;

 private:
  std::filesystem::path _file;
};

/// Both records and the operations on sessions, level attempts and cached events.
class PermanentAnalyticsDataFacade {
 public:
  /// Loads both records from the "Analytics" folder of the persistent data folder.
  PermanentAnalyticsDataFacade();
  PermanentAnalyticsDataFacade(std::filesystem::path verticaFile,
                               std::filesystem::path appsFlyerFile);

  void SetupHandler(ManagedHandlerFacade& handler, const IAnalyticsGameState& state);

  /// Counts the attempt, caches its "Level_Quit", then records "Level_Start".
  void StartLevel(int levelId, const std::vector<BoosterCount>& selectedBoosters,
                  level::LevelModel& levelModel,
                  const std::vector<ActiveEffectInfo>& activeEffects);
  /// Hands on the cached "Session_Start" and "GDPR".
  void TryLogStartCustomEventsVertica();
  /// Hands on the cached "Level_Quit" and "Session_End" of an earlier run.
  void TryLogCustomEvents();
  /// Drops the cached "Level_Quit" (the level ended through the game).
  void ClearInfoAboutQuit();

  void CreateSessionStartEvent();
  void CreateSessionEndEvent();
  /// Whether a new session starts (see the analytics manager's session check).
  bool TryLogSessionEndEvent(bool isStart);
  void CreateGdprEvent(const std::string& privacyPolicyLink, const std::string& termsOfUseLink,
                       int gdprVersion);

  /// The player's advertising id, read once.
  std::string AdvertiserID();

  VerticaPermanentAnalyticsData& VerticaData() { return *_verticaData; }
  AppsFlyerPermanentAnalyticsData& AppsFlyerData() { return *_appsFlyerData; }

  /// A cached session end is sent when this much older than now.
  static constexpr std::int64_t MilisecondsBeforeSessionEndEvent = 1'800'000;

 private:
  std::unique_ptr<VerticaPermanentAnalyticsData> _verticaData;
  std::unique_ptr<AppsFlyerPermanentAnalyticsData> _appsFlyerData;
  std::string _advertiserId;
  bool _advertiserIdRead = false;
  ManagedHandlerFacade* _analyticsHandler = nullptr;
  const IAnalyticsGameState* _state = nullptr;
};

}  // namespace telemetry
