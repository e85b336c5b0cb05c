/*
 * Plays the part of an ads plugin with one process-wide state and one callback thread. Methods
 * change the state under its mutex, release it, then queue the listener's calls through Call, so
 * listeners run without that lock and may call the plugin again. A rewarded video goes from
 * showRewardedVideo, through VideoFinished when the countdown ends, to CloseVideo, which makes
 * room for the next. Before init there is no listener, and callbacks made then are dropped.
 */
#include "platform/ads_plugin.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <spdlog/spdlog.h>

namespace platform {
namespace {

constexpr const char* kRewardedVideo = "REWARDED_VIDEO";
constexpr const char* kInterstitial = "INTERSTITIAL";

/// The plugin's own thread: runs callbacks one after another, in the order they were made.
class CallbackThread {
 public:
  // Stopping does not discard work: the loop runs what is still queued before the join returns.
  ~CallbackThread() {
    {
      std::lock_guard lock(_mutex);
      _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
  }

  void Run(std::function<void()> callback) {
    std::lock_guard lock(_mutex);
    // The thread starts with the first callback, so a run without callbacks never has one.
    // Starting it under the lock keeps two callers from each starting their own.
    if (!_thread.joinable()) _thread = std::thread([this] { Loop(); });
    _queue.push_back(std::move(callback));
    ++_queued;
    _wake.notify_all();
  }

  // Must not be called from a callback: that callback counts as done only after it returns, so the
  // wait would never end.
  void WaitIdle() {
    std::unique_lock lock(_mutex);
    // An empty queue would not be enough, as the callback now running has already left it. With
    // three queued and the third running, the queue is empty but _done is 2 and _queued 3.
    _idle.wait(lock, [&] { return _done == _queued; });
  }

 private:
  void Loop() {
    std::unique_lock lock(_mutex);
    while (true) {
      _wake.wait(lock, [&] { return _stop || !_queue.empty(); });
      // Empty after the wait means that a stop was asked for and nothing is left to run.
      if (_queue.empty()) return;
      auto callback = std::move(_queue.front());
      _queue.pop_front();
      // Released while the callback runs, so that it can queue further callbacks through Run
      // without blocking on itself.
      lock.unlock();
      callback();
      lock.lock();
      ++_done;
      _idle.notify_all();
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<std::function<void()>> _queue;
  std::uint64_t _queued = 0;
  std::uint64_t _done = 0;
  bool _stop = false;
  std::thread _thread;
};

struct PluginState {
  std::mutex mutex;
  std::shared_ptr<ITovPluginListener> listener;
  std::string appId;
  std::string userId;
  // Stays -1 until a consent is set, and returns to it on Reset.
  int consent = -1;
  bool initialised = false;
  bool noFill = false;
  // The placement on screen; empty means that no video is showing, which is what the readiness and
  // closing checks test.
  std::string showing;
  // Set once the current video has paid; showRewardedVideo clears it for the next.
  bool rewarded = false;
  IAdsVideoSurface* surface = nullptr;
};

PluginState& State() {
  static PluginState state;
  return state;
}

CallbackThread& Callbacks() {
  static CallbackThread thread;
  return thread;
}

/// Hands a callback to the plugin's thread.
void Call(std::function<void(ITovPluginListener&)> callback) {
  std::shared_ptr<ITovPluginListener> listener;
  {
    std::lock_guard lock(State().mutex);
    // The shared pointer goes along with the queued callback, so the listener stays alive until it
    // has run, even if init or Reset replaces it meanwhile.
    listener = State().listener;
  }
  if (!listener) return;
  Callbacks().Run([listener, callback = std::move(callback)] { callback(*listener); });
}

}  // namespace

void TovPlugin::init(const std::string&, const std::string& appId,
                     std::shared_ptr<ITovPluginListener> listener) {
  {
    std::lock_guard lock(State().mutex);
    State().appId = appId;
    State().listener = std::move(listener);
    State().initialised = true;
  }
  spdlog::info("Ads plugin ready: placeholder videos");
}

bool TovPlugin::isInterstitialReady(const std::string&) { return false; }

bool TovPlugin::isRewardedVideoReady(const std::string&) {
  std::lock_guard lock(State().mutex);
  return State().initialised && !State().noFill && State().showing.empty();
}

int TovPlugin::getTovSdkVersion() { return kSdkVersion; }

void TovPlugin::setServerCallbackData(const std::string&) {}

void TovPlugin::showInterstitial(const std::string& placement) {
  Call([placement](ITovPluginListener& listener) {
    listener.onFailedToShow(placement, kInterstitial, "no interstitials on this device");
  });
}

void TovPlugin::showRewardedVideo(const std::string& placement) {
  // Not initialised, no fill or a video already showing all end here, with a callback instead of
  // an exception.
  if (!isRewardedVideoReady(placement)) {
    Call([placement](ITovPluginListener& listener) {
      listener.onFailedToShow(placement, kRewardedVideo, "no video ready");
    });
    return;
  }
  IAdsVideoSurface* surface = nullptr;
  {
    std::lock_guard lock(State().mutex);
    State().showing = placement;
    State().rewarded = false;
    surface = State().surface;
  }
  // Queued before Present, so that a surface which finishes or closes the video at once still has
  // its callbacks follow onOpened.
  Call([placement](ITovPluginListener& listener) {
    listener.onOpened(placement, kRewardedVideo);
    listener.onImpression(placement, kRewardedVideo);
  });
  if (surface != nullptr) surface->Present(placement, kVideoSeconds);
}

void TovPlugin::loadInterstitial(const std::string&, const std::string& placement) {
  Call([placement](ITovPluginListener& listener) {
    listener.onFailedToLoad(placement, kInterstitial, "no interstitials on this device");
  });
}

void TovPlugin::loadRewardedVideo(const std::string&, const std::string& placement) {
  bool noFill = false;
  {
    std::lock_guard lock(State().mutex);
    noFill = State().noFill;
  }
  // The fill setting is captured at the time of the call; a later SetNoFill does not change an
  // answer already queued.
  Call([placement, noFill](ITovPluginListener& listener) {
    if (noFill) {
      listener.onFailedToLoad(placement, kRewardedVideo, "no fill");
    } else {
      listener.onLoaded(placement, kRewardedVideo, kProvider);
    }
  });
}

void TovPlugin::setCustomProperty(const std::string&, const std::string&) {}

void TovPlugin::setUserId(const std::string& userId) {
  std::lock_guard lock(State().mutex);
  State().userId = userId;
}

void TovPlugin::setPrivacyConsent(const std::string&, int consent) {
  std::lock_guard lock(State().mutex);
  State().consent = consent;
}

void TovPlugin::setPrivacyConsent(const std::string& activity, int consent, const std::string&) {
  setPrivacyConsent(activity, consent);
}

void TovPlugin::setUserUnderAgeOfConsent(const std::string&, bool) {}

void TovPlugin::testIntegration(const std::string&) {
  spdlog::info("Ads integration: placeholder plugin, every placement ready");
}

void TovPlugin::setDebugLogEnabled(bool) {}

// Registering the same surface again leaves a showing video alone, and so does the first surface
// after none.
void TovPlugin::SetVideoSurface(IAdsVideoSurface* surface) {
  std::lock_guard lock(State().mutex);
  // A video on a surface that goes (a relaunch builds the screens anew) can no longer be seen or
  // closed: it is over, unpaid, or no video would ever be ready again.
  if (State().surface != nullptr && surface != State().surface) {
    State().showing.clear();
    State().rewarded = false;
  }
  State().surface = surface;
}

void TovPlugin::VideoFinished() {
  std::string placement;
  {
    std::lock_guard lock(State().mutex);
    // A countdown end reported twice pays once, and one that comes after the close pays nothing.
    if (State().showing.empty() || State().rewarded) return;
    State().rewarded = true;
    placement = State().showing;
  }
  Call([placement](ITovPluginListener& listener) {
    listener.onRewardedVideoCompleted(placement, kRewardItem, kRewardAmount);
  });
}

void TovPlugin::CloseVideo() {
  std::string placement;
  IAdsVideoSurface* surface = nullptr;
  {
    std::lock_guard lock(State().mutex);
    if (State().showing.empty()) return;
    // The state is emptied before Dismiss, so a surface that calls CloseVideo again from there
    // returns at the check above. The explicit clear is needed because a moved-from string has no
    // guaranteed content.
    placement = std::move(State().showing);
    State().showing.clear();
    surface = State().surface;
  }
  if (surface != nullptr) surface->Dismiss();
  Call([placement](ITovPluginListener& listener) {
    listener.onClosed(placement, kRewardedVideo);
    // The next video of the placement is ready at once.
    listener.onLoaded(placement, kRewardedVideo, kProvider);
  });
}

bool TovPlugin::IsVideoShowing() {
  std::lock_guard lock(State().mutex);
  return !State().showing.empty();
}

std::string TovPlugin::ShowingPlacement() {
  std::lock_guard lock(State().mutex);
  return State().showing;
}

std::string TovPlugin::UserId() {
  std::lock_guard lock(State().mutex);
  return State().userId;
}

int TovPlugin::PrivacyConsent() {
  std::lock_guard lock(State().mutex);
  return State().consent;
}

void TovPlugin::SetNoFill(bool noFill) {
  std::lock_guard lock(State().mutex);
  State().noFill = noFill;
}

void TovPlugin::WaitForCallbacks() { Callbacks().WaitIdle(); }

void TovPlugin::Reset() {
  // Comes before the lock: a callback still running may need the state's mutex, and waiting while
  // holding it could block both sides for good.
  WaitForCallbacks();
  std::lock_guard lock(State().mutex);
  State().listener.reset();
  State().appId.clear();
  State().userId.clear();
  State().consent = -1;
  State().initialised = false;
  State().noFill = false;
  State().showing.clear();
  State().rewarded = false;
  State().surface = nullptr;
}

}  // namespace platform
