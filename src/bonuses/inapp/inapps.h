#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/event_aggregator.h"
#include "core/launchables.h"
#include "core/popups/popup_manager.h"
#include "engine/container.h"
#include "engine/signal.h"
#include "net/api/any_json.h"
#include "net/api/inapps/inapps_client.h"
#include "wallet/server_platform.h"

namespace core {
class ExitGameModeEvent;
}

namespace bonuses {

// The game's records of a message are the client's own, field for field.
using InAppSku = net::inapps::SkuUnit;
using InAppBonus = net::inapps::Bonus;
/// One in-app message: a priority, a type and the layout document that says what it shows. Only
/// type 0 is shown; the queues are ordered by priority, ascending.
using InAppPopup = net::inapps::InApp;
using InAppReward = net::inapps::Reward;

/// What a user action produced: unlike the client's answer, it always has its bonus.
struct InAppActionResult {
  InAppBonus Bonus;
  std::vector<InAppReward> Rewards;
};

/// A text for a log: the value of every "coupon" argument in it is masked, since a coupon token
/// pays whoever holds it.
std::string MaskCouponTokens(std::string text);

using InAppErrorCallback = std::function<void(std::exception_ptr)>;
template <class T>
using InAppCallback = std::function<void(const T&)>;

/// The in-app message service through callbacks: exactly one of them runs, on the main thread;
/// a null one drops its outcome.
class IInAppsService {
 public:
  virtual ~IInAppsService() = default;
  virtual void FetchInApps(InAppCallback<std::vector<net::inapps::InApp>> onSuccess,
                           InAppErrorCallback onError) = 0;
  virtual void FetchInAppsByIds(std::vector<std::int64_t> ids,
                                InAppCallback<std::vector<net::inapps::InApp>> onSuccess,
                                InAppErrorCallback onError) = 0;
  virtual void FetchInAppsByEvent(std::string eventName,
                                  InAppCallback<std::vector<net::inapps::InApp>> onSuccess,
                                  InAppErrorCallback onError) = 0;
  virtual void SendInAppUserAction(std::int32_t id, std::string userAction,
                                   std::int32_t actionValue,
                                   InAppCallback<net::inapps::ActionResult> onSuccess,
                                   InAppErrorCallback onError) = 0;
  virtual void SetInAppsAsViewedByIds(std::vector<std::int64_t> ids,
                                      std::function<void()> onSuccess,
                                      InAppErrorCallback onError) = 0;
};

/// The client under the services' base address + "inapps", made for each call from the server
/// platform as it is then.
class InAppsKIVService : public engine::Owner, public IInAppsService {
 public:
  explicit InAppsKIVService(std::shared_ptr<const wallet::IServerPlatform> platform)
      : _platform(std::move(platform)) {}

  void FetchInApps(InAppCallback<std::vector<net::inapps::InApp>> onSuccess,
                   InAppErrorCallback onError) override;
  void FetchInAppsByIds(std::vector<std::int64_t> ids,
                        InAppCallback<std::vector<net::inapps::InApp>> onSuccess,
                        InAppErrorCallback onError) override;
  void FetchInAppsByEvent(std::string eventName,
                          InAppCallback<std::vector<net::inapps::InApp>> onSuccess,
                          InAppErrorCallback onError) override;
  void SendInAppUserAction(std::int32_t id, std::string userAction, std::int32_t actionValue,
                           InAppCallback<net::inapps::ActionResult> onSuccess,
                           InAppErrorCallback onError) override;
  void SetInAppsAsViewedByIds(std::vector<std::int64_t> ids, std::function<void()> onSuccess,
                              InAppErrorCallback onError) override;

 private:
  std::shared_ptr<net::inapps::InAppsClient> MakeClient() const;

  std::shared_ptr<const wallet::IServerPlatform> _platform;
};

class IInAppsDataSource {
 public:
  virtual ~IInAppsDataSource() = default;
  virtual void FetchInApps(InAppCallback<std::vector<InAppPopup>> onSuccess,
                           InAppErrorCallback onError) = 0;
  virtual void FetchInAppsByIds(std::vector<std::int64_t> ids,
                                InAppCallback<std::vector<InAppPopup>> onSuccess,
                                InAppErrorCallback onError) = 0;
  virtual void FetchInAppsByEvent(std::string eventName,
                                  InAppCallback<std::vector<InAppPopup>> onSuccess,
                                  InAppErrorCallback onError) = 0;
  virtual void SendInAppUserAction(std::int32_t id, std::string userAction,
                                   std::int32_t actionValue,
                                   InAppCallback<InAppActionResult> onSuccess,
                                   InAppErrorCallback onError) = 0;
  virtual void SetInAppsAsViewedByIds(std::vector<std::int64_t> ids,
                                      std::function<void()> onSuccess,
                                      InAppErrorCallback onError) = 0;
};

/// The service's answers for the game: missing lists empty, an action result with its bonus.
class InAppsKIVDataSource : public IInAppsDataSource {
 public:
  explicit InAppsKIVDataSource(IInAppsService& service) : _service(service) {}

  void FetchInApps(InAppCallback<std::vector<InAppPopup>> onSuccess,
                   InAppErrorCallback onError) override;
  void FetchInAppsByIds(std::vector<std::int64_t> ids,
                        InAppCallback<std::vector<InAppPopup>> onSuccess,
                        InAppErrorCallback onError) override;
  void FetchInAppsByEvent(std::string eventName, InAppCallback<std::vector<InAppPopup>> onSuccess,
                          InAppErrorCallback onError) override;
  void SendInAppUserAction(std::int32_t id, std::string userAction, std::int32_t actionValue,
                           InAppCallback<InAppActionResult> onSuccess,
                           InAppErrorCallback onError) override;
  void SetInAppsAsViewedByIds(std::vector<std::int64_t> ids, std::function<void()> onSuccess,
                              InAppErrorCallback onError) override;

 private:
  IInAppsService& _service;
};

/// The game's events that the server attaches messages to.
struct InAppEvents {
  static constexpr const char* Login = "login";
  static constexpr const char* AfterAdventure = "afterAdventure";
  static constexpr const char* AfterBattlegrounds = "afterBattlegrounds";
  static constexpr const char* ArrivePVPScreen = "arrivePVPScreen";
};

/// Asks for messages after login, after a level, after a match and at the first PVP screen, and
/// keeps them in two queues (map and PVP), each fetched batch ordered by priority. A message taken
/// from a queue is marked viewed on the server.
class InAppsController : public engine::Owner,
                         public core::ILaunchable,
                         public engine::IInitializable,
                         public engine::IDisposable {
 public:
  static constexpr const char* FeatureName = "InApp";

  InAppsController(core::PopupManager& popups, core::EventAggregator& bus,
                   IInAppsDataSource& source)
      : _popups(popups), _bus(bus), _source(source) {}

  void Initialize() override;
  engine::Task<> OnLaunch() override;
  void Dispose() override;

  bool IsFetching() const { return _fetchingCount > 0; }
  void FetchByEvent(std::string eventName, InAppCallback<std::vector<InAppPopup>> onSuccess,
                    InAppErrorCallback onError);
  /// The next message of a queue (removed and marked viewed), or null.
  std::shared_ptr<InAppPopup> GetNextInApp(bool isPVP);

  /// A non-empty batch joined a queue.
  engine::Signal<> OnUpdated;

  std::size_t QueuedCount(bool isPVP) const { return (isPVP ? _inAppsPVP : _inAppsPVE).size(); }

 private:
  void OnFinishedGame(core::ExitGameModeEvent& event);
  void OnArrivePVPScreen();
  void ProcessBatch(const std::vector<InAppPopup>& batch, std::vector<InAppPopup>& queue);

  core::PopupManager& _popups;
  core::EventAggregator& _bus;
  IInAppsDataSource& _source;
  std::int32_t _fetchingCount = 0;
  std::vector<InAppPopup> _inAppsPVE;
  std::vector<InAppPopup> _inAppsPVP;
  std::optional<engine::SubscriptionId> _pvpScreenBinding;
};

}  // namespace bonuses
