/*
 * Logs an error first, so it is recorded even without telemetry; the event name goes to telemetry
 * only.
 */
#include "player_data/error_telemetry.h"

#include <spdlog/spdlog.h>

namespace player_data {

void ReportError(IErrorTelemetry* telemetry, const std::string& eventName,
                 const std::string& feature, const std::string& description) {
  spdlog::error("{}: {}", feature, description);
  if (telemetry) telemetry->AddErrorTelemetry(eventName, feature, description);
}

}  // namespace player_data
