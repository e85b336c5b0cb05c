/*
 * Carries ads calls from the game to the platform plugin and brings the plugin's callbacks back.
 * An outgoing call enters the single front object, which forwards it to the Android layer it owns,
 * and that layer calls the plugin's static methods, adding the current activity where one is
 * needed. Callbacks arrive at a proxy created during initialization, which copies their arguments,
 * posts them to the main thread and turns texts into enumeration values there. The proxy and the
 * listener share a life flag, so a callback that runs after the listener's end is discarded.
 */
#include "telemetry/ads/tov.h"

#include <spdlog/spdlog.h>

#include "engine/enum_names.h"
#include "engine/main_thread_dispatcher.h"
#include "platform/ads_plugin.h"

namespace telemetry {
namespace {

/// Stands for the engine's current activity, which the plugin's methods take first.
constexpr const char* kCurrentActivity = "currentActivity";

// Compares the text with every described enumerator, case included: "REWARDED_VIDEO" gives
// AdType::REWARDED_VIDEO, while "rewarded_video" throws. The proxy calls this inside the posted
// action, so the exception ends in Dispatch's catch and not on the plugin's thread.
template <class E>
E ExactName(const std::string& text) {
  for (const auto& entry : engine::EnumEntries<E>()) {
    if (entry.name == text) return entry.value;
  }
  throw std::invalid_argument("'" + text + "' is not a name of the enumeration");
}

}  // namespace

// The switch has no default, so a compiler can warn when a new enumerator is left without a code.
// The empty string after it is reached only by a value outside the enumeration, such as one made
// by a cast.
std::string AdNetworkCode(AdNetworkType network) {
  switch (network) {
    case AdNetworkType::FAN:
      return "F";
    case AdNetworkType::ADMOB:
      return "A";
    case AdNetworkType::ENGINE:
      return "U";
    case AdNetworkType::VUNGLE:
      return "V";
    case AdNetworkType::APPLOVIN:
      return "L";
    case AdNetworkType::IRONSOURCE:
      return "I";
  }
  return "";
}

// Holds the listener by plain pointer without owning it. The life flag is taken in the
// constructor, while the listener still exists, because asking for it later could touch a
// destroyed object.
class TovPluginListenerProxy : public platform::ITovPluginListener {
 public:
  explicit TovPluginListenerProxy(ITovListener& listener)
      : _listener(&listener), _alive(listener.Alive()) {}

  void onLoaded(const std::string& placement, const std::string& adType,
                const std::string& provider) override {
    // Captured by value, because the action runs later, when the plugin's argument strings may be
    // gone. The other callbacks capture the same way.
    Dispatch([=](ITovListener& l) { l.OnLoaded(placement, ExactName<AdType>(adType), provider); });
  }
  void onFailedToLoad(const std::string& placement, const std::string& adType,
                      const std::string& error) override {
    Dispatch(
        [=](ITovListener& l) { l.OnFailedToLoad(placement, ExactName<AdType>(adType), error); });
  }
  void onFailedToShow(const std::string& placement, const std::string& adType,
                      const std::string& error) override {
    Dispatch(
        [=](ITovListener& l) { l.OnFailedToShow(placement, ExactName<AdType>(adType), error); });
  }
  void onOpened(const std::string& placement, const std::string& adType) override {
    Dispatch([=](ITovListener& l) { l.OnOpened(placement, ExactName<AdType>(adType)); });
  }
  void onImpression(const std::string& placement, const std::string& adType) override {
    Dispatch([=](ITovListener& l) { l.OnImpression(placement, ExactName<AdType>(adType)); });
  }
  void onStatusChange(const std::string& placement, const std::string& adType,
                      const std::string& state) override {
    // Both texts must parse before the listener is called, so one unknown name drops the whole
    // state change.
    Dispatch([=](ITovListener& l) {
      l.OnStateChanged(placement, ExactName<AdType>(adType), ExactName<AdState>(state));
    });
  }
  void onClosed(const std::string& placement, const std::string& adType) override {
    Dispatch([=](ITovListener& l) { l.OnClosed(placement, ExactName<AdType>(adType)); });
  }
  void onRewardedVideoCompleted(const std::string& placementId, const std::string& rewardItem,
                                const std::string& rewardAmount) override {
    // No ad type comes with this callback, so no name is parsed here. The amount stays text,
    // exactly as the plugin gave it.
    Dispatch([=](ITovListener& l) {
      l.OnRewardedVideoCompleted(placementId, Reward{rewardItem, rewardAmount});
    });
  }
  void onClicked(const std::string& placement, const std::string& adType) override {
    Dispatch([=](ITovListener& l) { l.OnClicked(placement, ExactName<AdType>(adType)); });
  }

 private:
  /// Nothing of the game is touched on the plugin's thread: the call runs on the main thread.
  void Dispatch(std::function<void(ITovListener&)> call) {
    ITovListener* listener = _listener;
    // The action captures the listener and the flag rather than this proxy, so it can still run
    // after the plugin has released the proxy.
    engine::EngineMainThreadDispatcher::Post([listener, alive = _alive, call = std::move(call)] {
      // Tested when the action runs, not when it is posted, since the listener may end in between.
      // It has to come before any use of the pointer.
      if (!*alive) return;
      try {
        // Name parsing and the listener's own work both happen in this call, so a standard
        // exception from either is logged and goes no further into the dispatcher.
        call(*listener);
      } catch (const std::exception& failure) {
        spdlog::error("An ads callback is dropped: {}", failure.what());
      }
    });
  }

  ITovListener* _listener;
  std::shared_ptr<const bool> _alive;
};

// --- the platform layer

void TovAndroid::Initialize(const std::string& applicationId, ITovListener& listener) {
  // The plugin receives shared ownership of the proxy, but the listener itself stays owned by the
  // caller.
  platform::TovPlugin::init(kCurrentActivity, applicationId,
                            std::make_shared<TovPluginListenerProxy>(listener));
}
bool TovAndroid::IsInterstitialReady(const std::string& placement) {
  return platform::TovPlugin::isInterstitialReady(placement);
}
bool TovAndroid::IsRewardedVideoReady(const std::string& placement) {
  return platform::TovPlugin::isRewardedVideoReady(placement);
}
// Prefixes the plugin's number with a letter, so 42 would read "A42". The front object answers
// with its own constant instead; this value is reached through its Sdk().
std::string TovAndroid::GetTovSdkVersion() {
  return "A" + std::to_string(platform::TovPlugin::getTovSdkVersion());
}
void TovAndroid::SetServerCallbackData(const std::string& data) {
  platform::TovPlugin::setServerCallbackData(data);
}
void TovAndroid::ShowInterstitial(const std::string& placement) {
  platform::TovPlugin::showInterstitial(placement);
}
void TovAndroid::ShowRewardedVideo(const std::string& placement) {
  platform::TovPlugin::showRewardedVideo(placement);
}
// Loading passes the activity along with the placement, whereas the show methods above pass the
// placement alone.
void TovAndroid::LoadInterstitial(const std::string& placement) {
  platform::TovPlugin::loadInterstitial(kCurrentActivity, placement);
}
void TovAndroid::LoadRewardedVideo(const std::string& placement) {
  platform::TovPlugin::loadRewardedVideo(kCurrentActivity, placement);
}
void TovAndroid::SetCustomProperty(const std::string& name, const std::string& value) {
  platform::TovPlugin::setCustomProperty(name, value);
}
void TovAndroid::SetUserId(const std::string& userId) { platform::TovPlugin::setUserId(userId); }
// The enumerator's number goes to the plugin as it is: -1 for UNKNOWN, 0 for RESTRICTED, 1 for
// NON_RESTRICTED. Renumbering the enumeration would change what the plugin receives.
void TovAndroid::SetPrivacyConsent(PrivacyConsent consent) {
  platform::TovPlugin::setPrivacyConsent(kCurrentActivity, static_cast<int>(consent));
}
// Limits the consent to one network, named by its letter: RESTRICTED with ADMOB is sent as 0 and
// "A".
void TovAndroid::SetPrivacyConsent(PrivacyConsent consent, AdNetworkType network) {
  platform::TovPlugin::setPrivacyConsent(kCurrentActivity, static_cast<int>(consent),
                                         AdNetworkCode(network));
}
void TovAndroid::SetUserUnderAgeOfConsent(bool underAge) {
  platform::TovPlugin::setUserUnderAgeOfConsent(kCurrentActivity, underAge);
}
void TovAndroid::SetDebugLogEnabled(bool enabled) {
  platform::TovPlugin::setDebugLogEnabled(enabled);
}
void TovAndroid::TestIntegration() { platform::TovPlugin::testIntegration(kCurrentActivity); }

// --- the front

Tov::Tov() : sdk(std::make_unique<TovAndroid>()) { spdlog::info("Loading TOV Android wrapper"); }

// Built on the first call, which also creates the platform layer, and kept until the program
// exits. The constructor is private, so other code shares this one object.
Tov& Tov::Instance() {
  static Tov instance;
  return instance;
}

void Tov::Initialize(const std::string& applicationId, ITovListener& listener) {
  sdk->Initialize(applicationId, listener);
}
bool Tov::IsInterstitialReady(const std::string& placement) {
  return sdk->IsInterstitialReady(placement);
}
bool Tov::IsRewardedVideoReady(const std::string& placement) {
  return sdk->IsRewardedVideoReady(placement);
}
void Tov::SetServerCallbackData(const std::string& data) { sdk->SetServerCallbackData(data); }
void Tov::ShowInterstitial(const std::string& placement) { sdk->ShowInterstitial(placement); }
void Tov::ShowRewardedVideo(const std::string& placement) { sdk->ShowRewardedVideo(placement); }
void Tov::LoadInterstitial(const std::string& placement) { sdk->LoadInterstitial(placement); }
void Tov::LoadRewardedVideo(const std::string& placement) { sdk->LoadRewardedVideo(placement); }
void Tov::SetCustomProperty(const std::string& name, const std::string& value) {
  sdk->SetCustomProperty(name, value);
}
void Tov::SetUserId(const std::string& userId) { sdk->SetUserId(userId); }
void Tov::SetPrivacyConsent(PrivacyConsent consent) { sdk->SetPrivacyConsent(consent); }
void Tov::SetPrivacyConsent(PrivacyConsent consent, AdNetworkType network) {
  sdk->SetPrivacyConsent(consent, network);
}
void Tov::SetUserUnderAgeOfConsent(bool underAge) { sdk->SetUserUnderAgeOfConsent(underAge); }
void Tov::SetDebugLogEnabled(bool enabled) { sdk->SetDebugLogEnabled(enabled); }
void Tov::TestIntegration() { sdk->TestIntegration(); }

}  // namespace telemetry
