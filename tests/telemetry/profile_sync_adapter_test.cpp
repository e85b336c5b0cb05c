/*
 * Feeds profile sync outcomes to the adapter and reads back the events that the analytics
 * manager's handler has logged. The network is reported as unreachable throughout. The telemetry
 * base sets up the folder, the clocks and the game state first, then the manager is built on that
 * state, and each test calls the adapter after the manager is initialized.
 */
#include <gtest/gtest.h>

#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/analytics/event_stream.h"
#include "telemetry/engagement/engagement_manager.h"
#include "telemetry/telemetry_fixture.h"

namespace telemetry {
namespace {

class ProfileSyncAdapterTest : public ::testing::Test, public testing::TelemetryTest {
 protected:
  ProfileSyncAdapterTest() {
    // Set before `Initialize`, so the manager never starts with another reachability source. The
    // source is static and would outlive the test, so the destructor replaces it with an empty
    // one.
    ManagedHandlerVertica::SetReachabilitySource(
        [] { return platform::NetworkReachability::NotReachable; });
    manager.Initialize();
  }
  ~ProfileSyncAdapterTest() override { ManagedHandlerVertica::SetReachabilitySource({}); }
  std::vector<engine::json::Value> Recorded() {
    std::vector<engine::json::Value> events;
    for (const auto& record : manager.Handler()->Handler().EventLogs()) {
      // `App_Init` is not the adapter's doing, so it is left out and the indexes in the tests
      // count the adapter's events alone.
      if ((*record)["EventName"] != "App_Init") events.push_back(*record);
    }
    return events;
  }

  AnalyticsManager manager{state, {}};
  UserProfileSyncAnalyticsHandler adapter;
};

TEST_F(ProfileSyncAdapterTest, OutcomesBecomeTheirEvents) {
  // An empty list of differences records no event, so the first event below belongs to the call
  // with two differences.
  adapter.OnCompareDetails({});
  EXPECT_TRUE(Recorded().empty());
  adapter.OnCompareDetails({"a", "b"});
  adapter.OnSaveOnEventDone({"Success"}, "LevelWon");
  adapter.OnSaveOnEventDone({"Error", "Conflict", "409"}, "LevelWon");
  adapter.OnPutProfileFailed({"Error", "Network", "timeout"}, "LaunchSequence");
  const auto events = Recorded();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0]["UserProfileDifferenceString"], R"(["a","b"])");
  EXPECT_EQ(events[1]["EventName"], "UserProfileSaveOnEventSuccess");
  EXPECT_EQ(events[2]["EventName"], "UserProfileSaveOnEventFail");
  EXPECT_EQ(events[2]["DocumentServiceErrorMessage"],
            "Result: Error Error: Conflict ExceptionMsg: 409");
  EXPECT_EQ(events[3]["EventName"], "DocumentServicePutError");
  EXPECT_EQ(events[3]["DocumentServiceContext"], "LaunchSequence");
}

}  // namespace
}  // namespace telemetry
