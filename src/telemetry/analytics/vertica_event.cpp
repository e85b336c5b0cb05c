/*
 * Builds telemetry records as JSON objects, reads back two of their fields and makes random GUID
 * texts. The constructors leave the record an object, whatever they are given. The readers treat a
 * missing or wrongly typed value as absent instead of throwing, since a record may come from disk.
 */
#include "telemetry/analytics/vertica_event.h"

#include <random>

#include <fmt/format.h>

#include "telemetry/analytics/telemetry_clock.h"

namespace telemetry {

using engine::json::Value;

VerticaAnalyticsEvent::VerticaAnalyticsEvent() : Json(Value::object()) {}

VerticaAnalyticsEvent::VerticaAnalyticsEvent(engine::json::Value table) : Json(std::move(table)) {
  // A list or number becomes an empty table here; setting a key on it would otherwise throw.
  if (!is_object()) Value::operator=(Value::object());
}

VerticaAnalyticsEvent::VerticaAnalyticsEvent(std::string_view name, std::string_view guid)
    : VerticaAnalyticsEvent() {
  Value& table = *this;
  table["event_type"] = name;
  table["EventName"] = name;
  table["EventTime"] = TelemetryClock::UtcNowMs();
  table[std::string(GUID_ELEMENT_NAME)] = guid;
  table["event_category"] = EventCategory;
  table["event_group"] = EventGroup;
}

std::optional<std::string> VerticaAnalyticsEvent::Guid() const {
  const auto found = find(std::string(GUID_ELEMENT_NAME));
  if (found == end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::int64_t VerticaAnalyticsEvent::EventTime() const {
  const auto found = find("EventTime");
  if (found == end() || !found->is_number()) return 0;
  if (found->is_number_float()) return static_cast<std::int64_t>(found->get<double>());
  return found->get<std::int64_t>();
}

std::string NewGuidText() {
  // One generator per thread, so no lock is needed.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  const std::uint64_t high = generator();
  const std::uint64_t low = generator();
  // Version 4, variant 1, as random GUIDs are.
  const std::uint64_t a = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  // The top two bits become 10, so the fourth group starts with 8, 9, a or b: ffff turns into
  // bfff.
  const std::uint64_t b = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", a >> 32, (a >> 16) & 0xFFFF, a & 0xFFFF,
                     b >> 48, b & 0xFFFFFFFFFFFFull);
}

}  // namespace telemetry
