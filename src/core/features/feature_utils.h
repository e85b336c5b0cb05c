#pragma once

#include <optional>
#include <string_view>

#include "core/features/feature_segments.h"

namespace core {

/// The ids of the features that the server switches on per player, and one answer per feature.
/// Every answer is off while the segments are not loaded. One per container.
class FeatureUtils {
 public:
  static constexpr std::string_view FacebookLogin = "facebook-login.feature-available";
  static constexpr std::string_view Quests = "quests.feature-available";
  static constexpr std::string_view Slots = "slots.feature-available";
  static constexpr std::string_view ActiveEffects = "active-effects.feature-available";
  static constexpr std::string_view ChestDailyBonus = "chest-daily-bonus.feature-available";
  static constexpr std::string_view CumulativeBonus = "cumulative-bonus.feature-available";
  static constexpr std::string_view UserProfileUpload = "user-profile-sync.feature-available";
  static constexpr std::string_view UserProfileDownload = "user-profile-download.feature-available";
  static constexpr std::string_view Piggy = "piggy.feature-available";
  static constexpr std::string_view ThiefOffer = "thief-offer.feature-available";
  static constexpr std::string_view SocialMingling = "social-mingling.feature-available";
  static constexpr std::string_view PVPMode = "pvp-mode.feature-available";
  static constexpr std::string_view Chapter14 = "chapter14.feature-available";
  static constexpr std::string_view Chapter15 = "chapter15.feature-available";
  static constexpr std::string_view ClientLogs = "event-stream-client-logs.feature-available";

  // The messaging service looks its switch up in the segments itself.
  static constexpr std::string_view MessagingService = "messaging-service.feature-available";

  explicit FeatureUtils(const IFeatureSegments& segmentsController);

  bool IsFacebookLoginEnabled() const;
  /// There is no Apple sign-in on this platform.
  bool IsAppleSignInEnabled() const { return false; }
  /// Looked up once, then kept until `UpdateFeatureStatus`, even if the segments change.
  bool IsQuestFeatureUnlocked();
  bool IsSlotsEnabled() const;
  bool IsActiveEffectsEnabled() const;
  bool IsChestDailyBonusEnabled() const;
  /// Needs the chest daily bonus too.
  bool IsCumulativeBonusEnabled() const;
  bool IsUserProfileUploadEnabled() const;
  bool IsUserProfileDownloadEnabled() const;
  bool IsPiggyEnabled() const;
  bool IsThiefOfferEnabled() const;
  /// Needs the Facebook login too.
  bool IsSocialMinglingEnabled() const;
  bool IsPVPEnabled() const;
  bool IsChapter14Enabled() const;
  bool IsChapter15Enabled() const;
  bool IsClientLogsEnabled() const;

  /// Forgets the kept quest answer; the content update check calls it each time it finishes.
  void UpdateFeatureStatus() { _isQuestFeatureUnlocked.reset(); }

 private:
  bool IsActive(std::string_view featureId) const;

  const IFeatureSegments& _segmentsController;
  std::optional<bool> _isQuestFeatureUnlocked;
};

}  // namespace core
