#pragma once

#include <functional>
#include <optional>
#include <string>

namespace core {
class EventAggregator;
}

namespace accounts {

/// A stable hexadecimal identifier of the device, computed once per process.
class DeviceIDUtil {
 public:
  static std::string UDID();
  /// The MD5 of the telephony device id, else the Android id, else the Wi-Fi address ("0" x 32
  /// when that cannot be read). With `oldBehaviour` a refused device id goes straight to the
  /// Wi-Fi address, and only an empty one to the Android id. Any other failure answers the
  /// engine's own device identifier, unhashed.
  static std::string GenerateDeviceUniqueIdentifier(bool oldBehaviour);
  /// 32 lower-case hexadecimal digits of the UTF-8 text's digest; empty for empty text.
  static std::string getMd5Hash(const std::string& text);
  /// Forgets the kept identifier (tests).
  static void ResetForTests() { _udid.reset(); }

 private:
  static inline std::optional<std::string> _udid;
};

/// The installation's fixed A/B test group, "A" or "B", held for the whole process and kept in
/// the stored preferences under "UserABGroup".
class IABGroupProvider {
 public:
  virtual ~IABGroupProvider() = default;
  virtual std::string GetGroup() const = 0;
  virtual void SetGroup(std::string group) = 0;
};

class ABGroupManager : public IABGroupProvider {
 public:
  static constexpr const char* kPreferenceKey = "UserABGroup";
  /// Loads the stored group, or draws and stores one, unless the process already holds one.
  ABGroupManager();
  std::string GetGroup() const override { return Group(); }
  void SetGroup(std::string group) override;
  /// The process-wide group; empty until a manager is made.
  static const std::string& Group() { return _group; }
  static void ResetForTests() { _group.clear(); }

 private:
  static inline std::string _group;
};

/// Receives the links the app is opened with and passes their parameters on the bus.
class Deeplink {
 public:
  /// `bus` answers the current container's bus, or null: a link is then dropped.
  explicit Deeplink(std::function<core::EventAggregator*()> bus) : _bus(std::move(bus)) {}
  /// Logs the link without its query (it can carry a coupon) and sends its parameters.
  void OnDeepLinkActivated(const std::string& url);
  /// The text between the first and the second "?"; null without a "?".
  static std::optional<std::string> ExtractParameters(const std::string& url);

 private:
  std::function<core::EventAggregator*()> _bus;
};

}  // namespace accounts
