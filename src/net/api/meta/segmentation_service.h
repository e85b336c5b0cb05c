#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "net/api/api_service_base.h"

namespace net::segmentation {

struct SegmentationRequestDto {
  std::vector<std::string> featureIds;
};
BOOST_DESCRIBE_STRUCT(SegmentationRequestDto, (), (featureIds))

struct SegmentationResponseDto {
  std::optional<std::vector<std::string>> featureIds;
  std::optional<std::vector<std::int64_t>> segmentIds;
};
BOOST_DESCRIBE_STRUCT(SegmentationResponseDto, (), (featureIds, segmentIds))

/// Which of the asked features are active for the player, and the player's segments.
struct SegmentationResult {
  std::vector<std::string> FeatureIds;
  std::vector<std::int64_t> SegmentIds;
};

struct DtoConverter {
  /// Empty lists in place of absent ones, also for an absent answer.
  static SegmentationResult ToSegmentationResult(const std::optional<SegmentationResponseDto>& dto);
};

class ISegmentationService {
 public:
  virtual ~ISegmentationService() = default;
  virtual engine::Task<SegmentationResult> EvaluateAsync(
      std::optional<std::vector<std::string>> featureIds, engine::CancellationToken token) = 0;
};

class SegmentationService : public ApiServiceBase, public ISegmentationService {
 public:
  SegmentationService(std::string serviceUrl, HttpServicePtr httpService,
                      std::shared_ptr<const IDtoFormatter> dtoFormatter);
  /// Fails with NullArgumentError for no list; an empty list is sent.
  engine::Task<SegmentationResult> EvaluateAsync(std::optional<std::vector<std::string>> featureIds,
                                                 engine::CancellationToken token) override;

 private:
  std::string _evaluationUrl;
};

}  // namespace net::segmentation
