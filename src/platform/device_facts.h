#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// What the device says about itself. The desktop presents itself as an Android phone.
struct DeviceFacts {
  /// Android's API level ("android.os.Build$VERSION".SDK_INT). 19 (Android 4.4) makes the HTTP
  /// layer use the platform client (libcurl) rather than the HTTP plug-in.
  int AndroidSdkLevel = 19;
  std::string Model = "Desktop";
  std::string Manufacturer = "Tarnwick";
  std::string OperatingSystem = "Android OS 4.4 / API-19 (desktop)";
  /// "android.os.Build$VERSION".RELEASE
  std::string OsRelease = "4.4";
  /// The user's name for the device (the Bluetooth name).
  std::string DeviceName = "Desktop";
  /// The secure setting "android_id": on the desktop, taken from the machine's id.
  std::string AndroidId;
  std::string SerialNumber = "unknown";
  /// No mobile network on the desktop.
  std::string NetworkOperatorName;
};

/// How the device reaches the network.
enum class NetworkReachability {
  NotReachable = 0,
  ViaCarrierDataNetwork = 1,
  ViaLocalAreaNetwork = 2
};
/// The desktop is always on a local-area network.
NetworkReachability CurrentReachability();

/// The platform's advertising identifier: (identifier, tracking enabled, error text).
using AdvertisingIdCallback = std::function<void(std::string, bool, std::string)>;
/// Asks for the advertising identifier; false when the platform offers none (the desktop), and
/// the callback is then never called.
bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback);

/// The engine's bridge to Android objects, as far as the game reads it. The desktop stand-in
/// answers from DeviceFacts; an unknown class or field throws std::runtime_error.
class AndroidBridge {
 public:
  static DeviceFacts& Facts();
  static int GetStaticInt(const std::string& className, const std::string& field);
  static std::string GetStaticString(const std::string& className, const std::string& field);
  /// A static method returning text, with text arguments (the content resolver and the
  /// telephony service stand for themselves and are not passed).
  static std::string CallStaticString(const std::string& className, const std::string& method,
                                      const std::vector<std::string>& arguments = {});
  /// A method of the telephony service. The desktop, like a phone without the permission,
  /// refuses the device identifiers.
  static std::string CallTelephony(const std::string& method);
};

}  // namespace platform
