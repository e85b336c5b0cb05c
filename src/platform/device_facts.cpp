/*
 * Answers the game's questions about an Android phone from one process-wide DeviceFacts record.
 * The lookup methods match class and member names as exact strings, read the matching field of
 * that record, and throw std::runtime_error for any pair they do not list. The record is built on
 * first use, with the Android id filled in from the machine's own id. Reachability and the
 * advertising identifier do not consult the record; their answers are fixed.
 */
#include "platform/device_facts.h"

#include <fstream>
#include <stdexcept>

namespace platform {
namespace {
constexpr std::size_t kAndroidIdLength = 16;

/// Sixteen hex digits, as Android's id has: from the machine's id, so that it is stable.
std::string MachineAndroidId() {
  std::ifstream file("/etc/machine-id");
  std::string id;
  std::getline(file, id);
  // A file that cannot be opened leaves `id` empty, so a missing id and a too short one both end
  // here. A 32-digit machine id passes and is cut to its first 16 digits.
  if (id.size() < kAndroidIdLength) return "0000000000000000";
  return id.substr(0, kAndroidIdLength);
}
}  // namespace

DeviceFacts& AndroidBridge::Facts() {
  // The initialiser runs once, even when several threads arrive together. The reference handed out
  // is writable, so a changed field shows in every later answer; nothing locks such a change.
  static DeviceFacts facts = [] {
    DeviceFacts made;
    made.AndroidId = MachineAndroidId();
    return made;
  }();
  return facts;
}

int AndroidBridge::GetStaticInt(const std::string& className, const std::string& field) {
  // The dotted and the slashed spelling are separate strings here; neither is converted to the
  // other.
  if (className == "android.os.Build$VERSION" && field == "SDK_INT") return Facts().AndroidSdkLevel;
  if (className == "android/os/Build$VERSION" && field == "SDK_INT") return Facts().AndroidSdkLevel;
  throw std::runtime_error("No such static field: " + className + "." + field);
}

std::string AndroidBridge::GetStaticString(const std::string& className, const std::string& field) {
  const DeviceFacts& facts = Facts();
  if (className == "android/os/Build") {
    if (field == "MANUFACTURER") return facts.Manufacturer;
    if (field == "MODEL") return facts.Manufacturer + " " + facts.Model;
    if (field == "SERIAL") return facts.SerialNumber;
  }
  if (className == "android/os/Build$VERSION" && field == "RELEASE") return facts.OsRelease;
  if (className == "android.content.Context" && field == "TELEPHONY_SERVICE") return "phone";
  // This is the name of the setting, not its value: passed on to CallStaticString's "getString",
  // it yields the id itself.
  if (className == "android.provider.Settings$Secure" && field == "ANDROID_ID") return "android_id";
  throw std::runtime_error("No such static field: " + className + "." + field);
}

std::string AndroidBridge::CallStaticString(const std::string& className, const std::string& method,
                                            const std::vector<std::string>& arguments) {
  const DeviceFacts& facts = Facts();
  // front() on an empty vector is undefined, so a call without arguments gets an empty name, which
  // matches none of the settings below.
  const std::string name = arguments.empty() ? std::string() : arguments.front();
  if (method == "getString" && className == "android.provider.Settings$Secure" &&
      name == "android_id") {
    return facts.AndroidId;
  }
  if (method == "getString" && className == "android/provider/Settings$System" &&
      name == "bluetooth_name") {
    return facts.DeviceName;
  }
  if (method == "getString" && className == "android/provider/Settings$Secure" &&
      (name == "bluetooth_name" || name == "device_name")) {
    return facts.DeviceName;
  }
  if (method == "getSerial" && className == "android/os/Build") return facts.SerialNumber;
  throw std::runtime_error("No such static method: " + className + "." + method);
}

std::string AndroidBridge::CallTelephony(const std::string& method) {
  if (method == "getNetworkOperatorName") return Facts().NetworkOperatorName;
  if (method == "getDeviceId" || method == "getImei") {
    throw std::runtime_error("The device identifier needs a permission the game does not hold");
  }
  throw std::runtime_error("No such method: TelephonyManager." + method);
}

NetworkReachability CurrentReachability() { return NetworkReachability::ViaLocalAreaNetwork; }

bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback) { return false; }

}  // namespace platform
