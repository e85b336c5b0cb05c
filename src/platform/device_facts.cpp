#include "platform/device_facts.h"

#include <stdexcept>

namespace platform {

DeviceFacts& AndroidBridge::Facts() {
  static DeviceFacts facts;
  return facts;
}

int AndroidBridge::GetStaticInt(const std::string& className, const std::string& field) {
  if (className == "android.os.Build$VERSION" && field == "SDK_INT") return Facts().AndroidSdkLevel;
  throw std::runtime_error("No such static field: " + className + "." + field);
}

}  // namespace platform
