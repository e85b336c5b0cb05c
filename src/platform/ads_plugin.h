#pragma once

#include <memory>
#include <string>

namespace platform {

/// The ads plugin's listener. Every argument is text, and every call comes on the plugin's own
/// thread, in the order the plugin makes them.
class ITovPluginListener {
 public:
  virtual ~ITovPluginListener() = default;
  virtual void onLoaded(const std::string& placement, const std::string& adType,
                        const std::string& provider) = 0;
  virtual void onFailedToLoad(const std::string& placement, const std::string& adType,
                              const std::string& error) = 0;
  virtual void onFailedToShow(const std::string& placement, const std::string& adType,
                              const std::string& error) = 0;
  virtual void onOpened(const std::string& placement, const std::string& adType) = 0;
  virtual void onImpression(const std::string& placement, const std::string& adType) = 0;
  virtual void onStatusChange(const std::string& placement, const std::string& adType,
                              const std::string& state) = 0;
  virtual void onClosed(const std::string& placement, const std::string& adType) = 0;
  virtual void onRewardedVideoCompleted(const std::string& placementId,
                                        const std::string& rewardItem,
                                        const std::string& rewardAmount) = 0;
  virtual void onClicked(const std::string& placement, const std::string& adType) = 0;
};

/// What shows the placeholder video on the desktop: a screen over the game with a countdown and
/// a close button. Called on the main thread.
class IAdsVideoSurface {
 public:
  virtual ~IAdsVideoSurface() = default;
  virtual void Present(const std::string& placement, double seconds) = 0;
  virtual void Dismiss() = 0;
};

/// The ads plugin. The desktop has no ad network: this stand-in has a video ready for every
/// placement as soon as it is initialised (and again after each show), and plays a placeholder
/// video of `kVideoSeconds` on the registered surface. The player earns the reward by letting
/// the countdown end; closing before that pays nothing. Its callbacks come from a thread of its
/// own, as the real plugin's do.
class TovPlugin {
 public:
  static constexpr double kVideoSeconds = 5.0;
  static constexpr int kSdkVersion = 11109;
  static constexpr const char* kProvider = "Placeholder";
  static constexpr const char* kRewardItem = "Reward";
  static constexpr const char* kRewardAmount = "1";

  // The plugin's methods, by their names. `activity` stands for the current activity.
  static void init(const std::string& activity, const std::string& appId,
                   std::shared_ptr<ITovPluginListener> listener);
  static bool isInterstitialReady(const std::string& placement);
  static bool isRewardedVideoReady(const std::string& placement);
  static int getTovSdkVersion();
  static void setServerCallbackData(const std::string& data);
  static void showInterstitial(const std::string& placement);
  static void showRewardedVideo(const std::string& placement);
  static void loadInterstitial(const std::string& activity, const std::string& placement);
  static void loadRewardedVideo(const std::string& activity, const std::string& placement);
  static void setCustomProperty(const std::string& name, const std::string& value);
  static void setUserId(const std::string& userId);
  static void setPrivacyConsent(const std::string& activity, int consent);
  static void setPrivacyConsent(const std::string& activity, int consent,
                                const std::string& network);
  static void setUserUnderAgeOfConsent(const std::string& activity, bool underAge);
  static void testIntegration(const std::string& activity);
  static void setDebugLogEnabled(bool enabled);

  // The placeholder video's controls.
  /// The surface that shows videos; none: a video waits for VideoFinished and CloseVideo. A
  /// video shown on the surface replaced or taken away is over, unpaid.
  static void SetVideoSurface(IAdsVideoSurface* surface);
  /// The countdown reached its end: the reward is earned.
  static void VideoFinished();
  /// The player closed the video.
  static void CloseVideo();
  static bool IsVideoShowing();
  /// The placement being shown; empty when none.
  static std::string ShowingPlacement();

  // Facts for tests and the developer tools.
  static std::string UserId();
  static int PrivacyConsent();
  /// Makes no video ready (an ad network without fill), or ready again.
  static void SetNoFill(bool noFill);
  /// Waits until every callback made so far has reached the listener.
  static void WaitForCallbacks();
  /// Forgets the listener and every state (tests).
  static void Reset();
};

}  // namespace platform
