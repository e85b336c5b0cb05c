#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

/// Receives the attribution service's answers, on one of its threads.
class IConversionDataListener {
 public:
  virtual ~IConversionDataListener() = default;
  virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

/// The install-attribution SDK. The desktop has none: this stand-in keeps every event it is given,
/// for tests and the developer panel to read, and answers the start with organic conversion data
/// from a thread of its own, as the service would.
class AttributionSdk {
 public:
  struct SentEvent {
    std::string Name;
    std::map<std::string, std::string> Values;
  };

  static void SetIsDebug(bool debug);
  /// `appId` may be empty. The listener must outlive the SDK's answers.
  static void InitSdk(const std::string& devKey, const std::string& appId,
                      IConversionDataListener* listener);
  static void StartSdk();
  static void SendEvent(const std::string& name, const std::map<std::string, std::string>& values);
  /// The service's id of this device, which the login reports carry. The stand-in keeps none on
  /// disk: it makes one per run (the start time in milliseconds, a dash, a random number).
  static std::string GetAttributionId();

  /// What was sent, oldest first. Safe from any thread.
  static std::vector<SentEvent> SentEvents();
  static void ClearSentEvents();
  static bool IsStarted();
};

}  // namespace platform
