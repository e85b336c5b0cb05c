#pragma once

#include <memory>
#include <string>

#include <boost/describe/enum.hpp>

namespace telemetry {

enum class AdType { INTERSTITIAL = 0, REWARDED_VIDEO = 1 };
BOOST_DESCRIBE_ENUM(AdType, INTERSTITIAL, REWARDED_VIDEO)
enum class AdState { AVAILABLE = 0, UNAVAILABLE = 1 };
BOOST_DESCRIBE_ENUM(AdState, AVAILABLE, UNAVAILABLE)
/// Passed to the plugin as the number.
enum class PrivacyConsent { UNKNOWN = -1, RESTRICTED = 0, NON_RESTRICTED = 1 };
BOOST_DESCRIBE_ENUM(PrivacyConsent, UNKNOWN, RESTRICTED, NON_RESTRICTED)
enum class AdNetworkType {
  FAN = 0,
  ADMOB = 1,
  ENGINE = 2,
  VUNGLE = 3,
  APPLOVIN = 4,
  IRONSOURCE = 5
};
BOOST_DESCRIBE_ENUM(AdNetworkType, FAN, ADMOB, ENGINE, VUNGLE, APPLOVIN, IRONSOURCE)

/// The one-letter code the plugin receives for a network; empty for any other value.
std::string AdNetworkCode(AdNetworkType network);

/// The reward of a completed rewarded video, as the plugin gives it.
struct Reward {
  std::string name;
  std::string amount;
};

/// The game's listener of the ads SDK; called on the main thread only. The plugin may call back
/// after its listener is gone (a relaunch replaces the ads service before the new one starts the
/// SDK): such a callback goes nowhere.
class ITovListener {
 public:
  ITovListener() = default;
  /// A copy is a listener of its own, with its own life.
  ITovListener(const ITovListener&) : ITovListener() {}
  // Assigning copies nothing, so assigning a listener to itself is as harmless as any other.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
  ITovListener& operator=(const ITovListener&) { return *this; }
  virtual ~ITovListener() { *_alive = false; }

  /// Reads false once this listener is gone.
  std::shared_ptr<const bool> Alive() const { return _alive; }

  virtual void OnLoaded(const std::string& placementName, AdType adType,
                        const std::string& provider) = 0;
  virtual void OnFailedToLoad(const std::string& placementName, AdType adType,
                              const std::string& error) = 0;
  virtual void OnFailedToShow(const std::string& placementName, AdType adType,
                              const std::string& error) = 0;
  virtual void OnOpened(const std::string& placementName, AdType adType) = 0;
  virtual void OnImpression(const std::string& placementName, AdType adType) = 0;
  virtual void OnStateChanged(const std::string& placementName, AdType adType, AdState state) = 0;
  virtual void OnClosed(const std::string& placementName, AdType adType) = 0;
  virtual void OnRewardedVideoCompleted(const std::string& placementName, const Reward& reward) = 0;
  virtual void OnClicked(const std::string& placementId, AdType adType) = 0;

 private:
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// The platform layer of the ads SDK.
class ITovSdk {
 public:
  virtual ~ITovSdk() = default;
  /// The listener must outlive the SDK.
  virtual void Initialize(const std::string& applicationId, ITovListener& listener) = 0;
  virtual bool IsInterstitialReady(const std::string& placement) = 0;
  virtual bool IsRewardedVideoReady(const std::string& placement) = 0;
  virtual std::string GetTovSdkVersion() = 0;
  virtual void SetServerCallbackData(const std::string& data) = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;
  virtual void ShowRewardedVideo(const std::string& placement) = 0;
  virtual void LoadInterstitial(const std::string& placement) = 0;
  virtual void LoadRewardedVideo(const std::string& placement) = 0;
  virtual void SetCustomProperty(const std::string& name, const std::string& value) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetPrivacyConsent(PrivacyConsent consent) = 0;
  virtual void SetPrivacyConsent(PrivacyConsent consent, AdNetworkType network) = 0;
  virtual void SetUserUnderAgeOfConsent(bool underAge) = 0;
  virtual void SetDebugLogEnabled(bool enabled) = 0;
  virtual void TestIntegration() = 0;
};

/// The plugin's callbacks, taken on its threads and handed to the game's listener on the main
/// thread: the ad type and state texts become enumeration values by exact name (a callback with
/// an unknown name is dropped and logged).
class TovPluginListenerProxy;

/// Calls the ads plugin's methods.
class TovAndroid : public ITovSdk {
 public:
  void Initialize(const std::string& applicationId, ITovListener& listener) override;
  bool IsInterstitialReady(const std::string& placement) override;
  bool IsRewardedVideoReady(const std::string& placement) override;
  std::string GetTovSdkVersion() override;
  void SetServerCallbackData(const std::string& data) override;
  void ShowInterstitial(const std::string& placement) override;
  void ShowRewardedVideo(const std::string& placement) override;
  void LoadInterstitial(const std::string& placement) override;
  void LoadRewardedVideo(const std::string& placement) override;
  void SetCustomProperty(const std::string& name, const std::string& value) override;
  void SetUserId(const std::string& userId) override;
  void SetPrivacyConsent(PrivacyConsent consent) override;
  void SetPrivacyConsent(PrivacyConsent consent, AdNetworkType network) override;
  void SetUserUnderAgeOfConsent(bool underAge) override;
  void SetDebugLogEnabled(bool enabled) override;
  void TestIntegration() override;
};

/// The ads SDK's front: passes every call to the platform layer.
class Tov : public ITovSdk {
 public:
  static constexpr const char* DEFAULT_INTERSTITIAL = "Default Interstitial";
  static constexpr const char* DEFAULT_REWARDED = "Default Rewarded";
  static constexpr const char* WrapperVersion = "1.11.9";

  static Tov& Instance();

  void Initialize(const std::string& applicationId, ITovListener& listener) override;
  bool IsInterstitialReady(const std::string& placement) override;
  bool IsRewardedVideoReady(const std::string& placement) override;
  /// The wrapper's own version, without asking the plugin.
  std::string GetTovSdkVersion() override { return WrapperVersion; }
  void SetServerCallbackData(const std::string& data) override;
  void ShowInterstitial(const std::string& placement) override;
  void ShowRewardedVideo(const std::string& placement) override;
  void LoadInterstitial(const std::string& placement) override;
  void LoadRewardedVideo(const std::string& placement) override;
  void SetCustomProperty(const std::string& name, const std::string& value) override;
  void SetUserId(const std::string& userId) override;
  void SetPrivacyConsent(PrivacyConsent consent) override;
  void SetPrivacyConsent(PrivacyConsent consent, AdNetworkType network) override;
  void SetUserUnderAgeOfConsent(bool underAge) override;
  void SetDebugLogEnabled(bool enabled) override;
  void TestIntegration() override;

  ITovSdk& Sdk() { return *sdk; }

 private:
  Tov();
  std::unique_ptr<ITovSdk> sdk;
};

}  // namespace telemetry
