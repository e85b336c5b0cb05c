/*
 * Checks how feature switches follow the ids that are active for the player. A fake stands in for
 * the segments: it answers from a set and logs each question, so tests can check both the answer
 * and the lookups behind it. One table drives the common rules for nearly all switches; separate
 * tests cover the order of lookups, the switch that is always off and the quest answer that is
 * kept.
 */
#include "core/features/feature_utils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace core {
namespace {

struct FakeSegments : IFeatureSegments {
  bool IsFeatureActive(std::string_view featureId) const override {
    asked.emplace_back(featureId);
    return active.contains(std::string(featureId));
  }
  std::set<std::string> active;
  // Mutable because the interface's question is const, yet the fake has to log it.
  mutable std::vector<std::string> asked;
};

struct Switch {
  // A plain function pointer is enough, as the lambdas in the table capture nothing.
  bool (*read)(FeatureUtils&);
  std::string id;
  /// The id that must be active as well, if any.
  std::string alsoNeeds;
};

// Two switches name a second id: the cumulative bonus needs the daily chest bonus, and social
// mingling needs the Facebook login.
const std::vector<Switch> kSwitches = {
    {[](FeatureUtils& f) { return f.IsFacebookLoginEnabled(); },
     "facebook-login.feature-available"},
    {[](FeatureUtils& f) { return f.IsQuestFeatureUnlocked(); }, "quests.feature-available"},
    {[](FeatureUtils& f) { return f.IsSlotsEnabled(); }, "slots.feature-available"},
    {[](FeatureUtils& f) { return f.IsActiveEffectsEnabled(); },
     "active-effects.feature-available"},
    {[](FeatureUtils& f) { return f.IsChestDailyBonusEnabled(); },
     "chest-daily-bonus.feature-available"},
    {[](FeatureUtils& f) { return f.IsCumulativeBonusEnabled(); },
     "cumulative-bonus.feature-available", "chest-daily-bonus.feature-available"},
    {[](FeatureUtils& f) { return f.IsUserProfileUploadEnabled(); },
     "user-profile-sync.feature-available"},
    {[](FeatureUtils& f) { return f.IsUserProfileDownloadEnabled(); },
     "user-profile-download.feature-available"},
    {[](FeatureUtils& f) { return f.IsPiggyEnabled(); }, "piggy.feature-available"},
    {[](FeatureUtils& f) { return f.IsThiefOfferEnabled(); }, "thief-offer.feature-available"},
    {[](FeatureUtils& f) { return f.IsSocialMinglingEnabled(); },
     "social-mingling.feature-available", "facebook-login.feature-available"},
    {[](FeatureUtils& f) { return f.IsPVPEnabled(); }, "pvp-mode.feature-available"},
    {[](FeatureUtils& f) { return f.IsChapter14Enabled(); }, "chapter14.feature-available"},
    {[](FeatureUtils& f) { return f.IsChapter15Enabled(); }, "chapter15.feature-available"},
    {[](FeatureUtils& f) { return f.IsClientLogsEnabled(); },
     "event-stream-client-logs.feature-available"},
};

TEST(FeatureUtils, EachSwitchIsOnExactlyWhenItsIdsAreActive) {
  for (const Switch& s : kSwitches) {
    SCOPED_TRACE(s.id);
    FakeSegments none;
    // Each set of segments gets a new FeatureUtils, because the quest switch keeps its first
    // answer and would carry this false into the later checks.
    FeatureUtils offWhenEmpty(none);
    EXPECT_FALSE(s.read(offWhenEmpty));

    FakeSegments own;
    own.active = {s.id};
    FeatureUtils withOwn(own);
    // The own id alone turns a plain switch on, but not one that needs a second id.
    EXPECT_EQ(s.read(withOwn), s.alsoNeeds.empty());

    FakeSegments upperCase;
    std::string shouted = s.id;
    for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The second id keeps its proper case, so only the capitals in the switch's own id can be the
    // cause of the false.
    upperCase.active = {shouted, s.alsoNeeds};
    FeatureUtils withShouted(upperCase);
    EXPECT_FALSE(s.read(withShouted));

    FakeSegments both;
    both.active = {s.id, s.alsoNeeds};
    FeatureUtils withBoth(both);
    EXPECT_TRUE(s.read(withBoth));
  }
}

TEST(FeatureUtils, CombinedSwitchesAskTheirOwnIdOnlyWhenTheFirstHolds) {
  FakeSegments segments;
  FeatureUtils features(segments);
  EXPECT_FALSE(features.IsSocialMinglingEnabled());
  // The login id is not active, so the answer is settled and the switch's own id is never asked.
  EXPECT_EQ(segments.asked, std::vector<std::string>{"facebook-login.feature-available"});

  segments.asked.clear();
  segments.active = {"chest-daily-bonus.feature-available"};
  EXPECT_FALSE(features.IsCumulativeBonusEnabled());
  // Now the first id holds, and the switch's own id is asked second and decides.
  EXPECT_EQ(segments.asked, (std::vector<std::string>{"chest-daily-bonus.feature-available",
                                                      "cumulative-bonus.feature-available"}));
}

TEST(FeatureUtils, AppleSignInIsOffWhateverTheSegmentsHold) {
  FakeSegments segments;
  segments.active = {"apple-sign-in.feature-available", "apple-login.feature-available"};
  EXPECT_FALSE(FeatureUtils(segments).IsAppleSignInEnabled());
  // The log is empty, so the false does not depend on any id, whatever it might be called.
  EXPECT_TRUE(segments.asked.empty());
}

TEST(FeatureUtils, TheQuestAnswerIsKeptUntilTheStatusIsUpdated) {
  FakeSegments segments;
  FeatureUtils features(segments);
  EXPECT_FALSE(features.IsQuestFeatureUnlocked());  // read before the segments loaded

  segments.active = {"quests.feature-available"};
  // The id is active by now, but the false from the first read is still given out.
  EXPECT_FALSE(features.IsQuestFeatureUnlocked());
  features.UpdateFeatureStatus();
  EXPECT_TRUE(features.IsQuestFeatureUnlocked());

  segments.active.clear();
  EXPECT_TRUE(features.IsQuestFeatureUnlocked());
  // Four reads led to two lookups: one for the first read and one brought about by the status
  // update.
  EXPECT_EQ(segments.asked.size(), 2u);
}

}  // namespace
}  // namespace core
