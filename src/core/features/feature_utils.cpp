/*
 * Answers each feature switch by asking the segments again for that feature's id, so an answer can
 * change between two calls. The quest switch is the exception: it keeps its first answer. Two of
 * the switches are on only when another one is on as well.
 */
#include "core/features/feature_utils.h"

namespace core {

// Holds a reference, not a copy, so the segments must outlive this object.
FeatureUtils::FeatureUtils(const IFeatureSegments& segmentsController)
    : _segmentsController(segmentsController) {}

bool FeatureUtils::IsActive(std::string_view featureId) const {
  return _segmentsController.IsFeatureActive(featureId);
}

bool FeatureUtils::IsFacebookLoginEnabled() const { return IsActive(FacebookLogin); }

bool FeatureUtils::IsQuestFeatureUnlocked() {
  // A false answer is kept just like a true one: asked before the segments have loaded, quests
  // stay off until `UpdateFeatureStatus` empties the optional.
  if (!_isQuestFeatureUnlocked) _isQuestFeatureUnlocked = IsActive(Quests);
  return *_isQuestFeatureUnlocked;
}

bool FeatureUtils::IsSlotsEnabled() const { return IsActive(Slots); }
bool FeatureUtils::IsActiveEffectsEnabled() const { return IsActive(ActiveEffects); }
bool FeatureUtils::IsChestDailyBonusEnabled() const { return IsActive(ChestDailyBonus); }

bool FeatureUtils::IsCumulativeBonusEnabled() const {
  return IsChestDailyBonusEnabled() && IsActive(CumulativeBonus);
}

bool FeatureUtils::IsUserProfileUploadEnabled() const { return IsActive(UserProfileUpload); }
bool FeatureUtils::IsUserProfileDownloadEnabled() const { return IsActive(UserProfileDownload); }
bool FeatureUtils::IsPiggyEnabled() const { return IsActive(Piggy); }
bool FeatureUtils::IsThiefOfferEnabled() const { return IsActive(ThiefOffer); }

bool FeatureUtils::IsSocialMinglingEnabled() const {
  return IsFacebookLoginEnabled() && IsActive(SocialMingling);
}

bool FeatureUtils::IsPVPEnabled() const { return IsActive(PVPMode); }
bool FeatureUtils::IsChapter14Enabled() const { return IsActive(Chapter14); }
bool FeatureUtils::IsChapter15Enabled() const { return IsActive(Chapter15); }
bool FeatureUtils::IsClientLogsEnabled() const { return IsActive(ClientLogs); }

}  // namespace core
