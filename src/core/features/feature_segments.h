#pragma once

#include <string_view>

namespace core {

/// The player's segmentation settings as the feature switches see them: which feature ids the
/// server made active for this player. The segments controller implements it; until it has loaded
/// the player's settings (or when loading failed) no id is active.
class IFeatureSegments {
 public:
  virtual ~IFeatureSegments() = default;
  /// True when `featureId` equals, exactly and with the same letter case, an active id.
  virtual bool IsFeatureActive(std::string_view featureId) const = 0;
};

}  // namespace core
