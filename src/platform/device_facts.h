#pragma once

#include <optional>
#include <string>

namespace platform {

/// What the device says about itself. The desktop presents itself as an Android phone.
struct DeviceFacts {
  /// Android's API level ("android.os.Build$VERSION".SDK_INT). 19 (Android 4.4) makes the HTTP
  /// layer use the platform client (libcurl) rather than the HTTP plug-in.
  int AndroidSdkLevel = 19;
  std::string Model = "Desktop";
  std::string Manufacturer = "Tarnwick";
  std::string OperatingSystem = "Android OS 4.4 / API-19 (desktop)";
};

/// The engine's bridge to Android objects, as far as the game reads it. The desktop stand-in
/// answers from DeviceFacts; an unknown class or field throws std::runtime_error.
class AndroidBridge {
 public:
  static DeviceFacts& Facts();
  static int GetStaticInt(const std::string& className, const std::string& field);
};

}  // namespace platform
