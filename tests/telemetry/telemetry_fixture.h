#pragma once

// What the telemetry tests share: a player to describe, a data folder of their own, a main loop,
// and the local backend on loopback, as a process of its own.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/preferences.h"
#include "engine/scheduler.h"
#include "net/backend_process.h"
#include "telemetry/analytics/analytics_game_state.h"

namespace telemetry::testing {

/// A player whose facts the tests set.
class FakeGameState : public IAnalyticsGameState {
 public:
  int LastLevelNumber() const override { return lastLevel; }
  int ActiveDay() const override { return 3; }
  UnitUpgradeInfo UnitUpgrade(level::ColorType color) const override {
    return {static_cast<float>(color) * 10.5f, static_cast<int>(color)};
  }
  int TotalActivePlayTime() const override { return 100; }
  int TotalPlayTime() const override { return 200; }
  int ActiveSessionPlaytime() const override { return activeSession; }
  std::string UserId() const override { return "user-7"; }
  std::string ClientVersion() const override { return "1.0.0 (test)"; }
  int Medals() const override { return 5; }
  int MedalBucketCurrent() const override { return 1; }
  int CurrentOpenedChapter() const override { return 2; }
  std::string AdvertisingId() const override {
    ++advertisingIdReads;
    return advertisingId;
  }
  float Energy() const override { return 30.0f; }
  float Coins() const override { return 1250.0f; }
  float Stars() const override { return 12.0f; }
  std::string ABGroup() const override { return "A"; }
  PiggyAnalytics PiggyBaseAnalytics() const override { return {}; }
  std::vector<ActiveEffectInfo> ActiveEffects() const override { return effects; }
  std::string TriggerBy() const override { return "in game"; }
  level::LevelModel* CurrentLevelModel() const override { return levelModel; }
  std::int64_t ServerNowSeconds() const override { return serverNow; }
  bool IsClientLogsEnabled() const override { return clientLogs; }

  int lastLevel = 1004;
  int activeSession = 42;
  std::vector<ActiveEffectInfo> effects;
  level::LevelModel* levelModel = nullptr;
  std::int64_t serverNow = 1'800'000'000;
  bool clientLogs = false;
  std::string advertisingId;
  mutable int advertisingIdReads = 0;
};

/// A data folder, preferences and a main loop for one test; the clocks are the test's.
class TelemetryTest {
 public:
  TelemetryTest();
  ~TelemetryTest();

  std::filesystem::path Folder() const { return _folder; }
  std::filesystem::path QueueFile() const;
  /// Runs the main loop's posted work until `done` holds or `seconds` of wall time pass.
  bool PumpUntil(const std::function<bool()>& done, double seconds = 10);

  /// The device's UTC milliseconds and the real seconds since start, as the tests move them.
  std::int64_t utcNowMs = 1'800'000'000'000;
  double realtime = 100.0;
  engine::Scheduler scheduler;
  FakeGameState state;

 private:
  std::filesystem::path _folder;
  std::unique_ptr<engine::Preferences> _preferences;
};

/// The local backend with its test hooks, and what it has stored of the event stream.
class Backend : public net::testing::BackendProcess {
 public:
  /// How many requests reached the event stream.
  int SeenEvents();
  /// The stored batches: [{"request_id", "events"}].
  nlohmann::json Batches();
};

/// Sends one request and waits for the answer: (status, body).
std::pair<int, std::string> Post(const std::string& url, const std::string& body,
                                 const std::vector<std::pair<std::string, std::string>>& headers,
                                 const std::string& method = "POST");

}  // namespace telemetry::testing
