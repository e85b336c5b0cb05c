#pragma once

#include <string>

namespace player_data {

/// Where the player data reports the errors it swallows: the telemetry's error events. The
/// composition binds the telemetry service; unbound, errors are only logged.
class IErrorTelemetry {
 public:
  virtual ~IErrorTelemetry() = default;
  /// One error event: its name ("e", "Exception", ...), the feature and a description.
  virtual void AddErrorTelemetry(const std::string& eventName, const std::string& feature,
                                 const std::string& description) = 0;
};

/// Logs the error and, when `telemetry` is bound, records it.
void ReportError(IErrorTelemetry* telemetry, const std::string& eventName,
                 const std::string& feature, const std::string& description);

}  // namespace player_data
