#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/describe/class.hpp>

#include "engine/json.h"

namespace telemetry {

/// One telemetry record: a flat key-value table whose values may be nested tables and lists. It
/// is written as one JSON object; the order of its keys carries no meaning.
class VerticaAnalyticsEvent : public engine::json::Json {
 public:
  static constexpr std::string_view GUID_ELEMENT_NAME = "guid";
  static constexpr std::string_view EventCategory = "accelerator";
  static constexpr std::string_view EventGroup = "qx";

  /// An empty table.
  VerticaAnalyticsEvent();
  /// A table taken over as it is (a record read back from disk).
  explicit VerticaAnalyticsEvent(engine::json::Value table);
  /// The six keys of a new record: "event_type" and "EventName" (both `name`), "EventTime" (the
  /// device's UTC milliseconds), "guid", "event_category" and "event_group".
  VerticaAnalyticsEvent(std::string_view name, std::string_view guid);

  /// The "guid" value; nothing when absent.
  std::optional<std::string> Guid() const;
  /// The "EventTime" value as a 64-bit integer; 0 when there is none.
  std::int64_t EventTime() const;
};

using VerticaEventPtr = std::shared_ptr<VerticaAnalyticsEvent>;

/// The quest summary that quest events carry.
struct VerticaQuestInfo {
  int32_t Quest = 0;
  int32_t Count = 0;
  int32_t QuestID = 0;
  int32_t Progress = 0;
  std::string Source = "DailyQuests";
  std::string QuestType;
  std::string QuestTask;
  bool IsFirstQuest = false;
  int32_t ChestRewardType = 0;
};
BOOST_DESCRIBE_STRUCT(VerticaQuestInfo, (),
                      (Quest, Count, QuestID, Progress, Source, QuestType, QuestTask, IsFirstQuest,
                       ChestRewardType))

/// A fresh random GUID in its text form: 36 lower-case hexadecimal characters in groups 8-4-4-4-12.
std::string NewGuidText();
/// The empty GUID's text form.
inline constexpr std::string_view kEmptyGuid = "00000000-0000-0000-0000-000000000000";

}  // namespace telemetry
