/*
 * Checks how the save file paths and preference keys are put together from a data folder and an
 * optional prefix. Both are static in SaveUtils, so they are set up before each test and the
 * prefix is cleared after it.
 */
#include "core/save_utils.h"

#include <gtest/gtest.h>

#include "engine/preferences.h"

namespace core {
namespace {

class SaveUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { SaveUtils::SetPersistentDataPath("/data/app"); }
  // Without this, "dev_" would carry over into the next test's paths and keys.
  void TearDown() override { SaveUtils::SetSaveKeyPrefix(""); }
  engine::Preferences prefs{""};
};

TEST_F(SaveUtilsTest, PathsWithoutAndWithPrefix) {
  EXPECT_EQ(SaveUtils::UserModelPath(), "/data/app/userData.data");
  EXPECT_EQ(SaveUtils::AnalyticsLogVerticaFilePath(),
            "/data/app/Analytics/analytics_log_gces.json");

  SaveUtils::SetSaveKeyPrefix("dev_");
  // This returns only the prefixed file name; the path functions add the folder.
  EXPECT_EQ(SaveUtils::GetSaveFilePath("userData.data"), "dev_userData.data");
  EXPECT_EQ(SaveUtils::DocumentServicePath(), "/data/app/dev_documentData.data");
  // The folder is prefixed on its own; the three files sit in the plain folder.
  EXPECT_EQ(SaveUtils::AnalyticsDirectorySavePath(), "/data/app/dev_Analytics");
  EXPECT_EQ(SaveUtils::AnalyticsDataAppsFlyerFilePath(),
            "/data/app/Analytics/dev_analytics_data_appsflyer.json");
}

TEST_F(SaveUtilsTest, PreferenceKeysGoBehindThePrefix) {
  EXPECT_EQ(SaveUtils::PlayerPrefs::GetInt(prefs::NotificationID, -1), -1);
  SaveUtils::SetSaveKeyPrefix("dev_");
  SaveUtils::PlayerPrefs::SetInt(prefs::PolicyPopup, 1);
  // Read past SaveUtils, straight from the store, to see the key as it is really written.
  EXPECT_EQ(prefs.GetInt("dev_policy_popup"), 1);
  EXPECT_FALSE(prefs.HasKey("policy_popup"));
  EXPECT_TRUE(SaveUtils::PlayerPrefs::HasKey(prefs::PolicyPopup));
  SaveUtils::PlayerPrefs::DeleteKey(prefs::PolicyPopup);
  EXPECT_FALSE(prefs.HasKey("dev_policy_popup"));
}

}  // namespace
}  // namespace core
