/*
 * Fetches in-app messages and queues them for display through three layers. The controller asks
 * the data source for the messages of a game event, the data source passes the request to the
 * service, and the service makes a client and runs its call through Deliver, which reports back by
 * callback. Batches that arrive are sorted and appended to the PVP queue or the map queue,
 * depending on the event's name. GetNextInApp takes messages out again and reports them as viewed.
 * Text that may hold coupon tokens is masked before it is logged.
 */
#include "bonuses/inapp/inapps.h"

#include <algorithm>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "bonuses/gifts/outcomes.h"
#include "core/events/stage_events.h"
#include "core/popups/popup.h"
#include "engine/json.h"
#include "telemetry/analytics/analytics_manager.h"

namespace bonuses {
namespace {

/// Runs one client call and hands its outcome to exactly one callback.
template <class T, class Convert>
engine::Task<> Deliver(engine::Owner&, std::shared_ptr<net::inapps::InAppsClient> client,
                       engine::Task<T> call, Convert convert,
                       std::function<void(decltype(convert(std::declval<T>())))> onSuccess,
                       InAppErrorCallback onError) {
  (void)client;  // kept alive while its call runs
  std::exception_ptr failure;
  try {
    auto answer = convert(co_await call);
    // This runs inside the try, so an exception thrown by onSuccess is handed to onError like a
    // failed call. The data source relies on that to turn an action result without a bonus into an
    // error.
    if (onSuccess) onSuccess(std::move(answer));
  } catch (const engine::Cancelled&) {
    // A cancelled call is no outcome: neither callback runs, and the cancellation goes on to
    // whoever holds the task.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && onError) {
    try {
      onError(failure);
    } catch (const std::exception&) {
      // The error handler's own failure ends the step unobserved.
    }
  }
}

// The conversion for answers that are delivered as they came.
const auto kSame = [](auto value) { return value; };

// Gives a call without a result the value true, because Deliver needs something to convert and
// pass on. The client is held by value here too, as this coroutine uses it across the wait.
engine::Task<bool> MarkViewed(engine::Owner&, std::shared_ptr<net::inapps::InAppsClient> client,
                              std::vector<std::int64_t> ids) {
  co_await client->SetInAppsAsViewedByIds(std::move(ids), engine::CancellationToken());
  co_return true;
}

}  // namespace

// Copies the text piece by piece, with each value after the key replaced by three asterisks and
// everything else kept: "x&coupon=AB&y" becomes "x&coupon=***&y". There the key is found at 2, the
// value starts at 9 and ends at 11, where the next search begins.
std::string MaskCouponTokens(std::string text) {
  // A linear scan: server text of any length must not cost more than its length (a regular
  // expression recursed once per character and overflowed the stack on long answers).
  static constexpr std::string_view kKey = "coupon=";
  // A value ends at the next argument, at the closing quote of a JSON string, at a backslash that
  // begins an escape, or at white space.
  static constexpr std::string_view kEnd = "&\"\\ \t\r\n\f\v";
  std::string masked;
  masked.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t key = text.find(kKey, at);
    if (key == std::string::npos) break;
    const std::size_t value = key + kKey.size();
    // Without an end character find_first_of gives npos, which the minimum turns into the text's
    // length, so a value that runs to the end is masked whole.
    const std::size_t end = std::min(text.find_first_of(kEnd, value), text.size());
    masked.append(text, at, value - at).append("***");
    at = end;
  }
  masked.append(text, std::min(at, text.size()));
  return masked;
}

// --- the service

std::shared_ptr<net::inapps::InAppsClient> InAppsKIVService::MakeClient() const {
  // The base address, "inapps" after it; the client adds "/public/client". Made for each call
  // from the server platform in force, not once for the service's life: a new sign-in replaces
  // the authorised stack, and a client kept from the first call would go on with the old one.
  std::string base = _platform->GetBaseUrl();
  // Exactly one slash must stand before "inapps", whether or not the configured address ends with
  // one.
  if (!base.ends_with('/')) base += '/';
  return std::make_shared<net::inapps::InAppsClient>(
      base + "inapps", _platform->HttpServiceWithAuth(), _platform->DtoFormatter());
}

void InAppsKIVService::FetchInApps(InAppCallback<std::vector<net::inapps::InApp>> onSuccess,
                                   InAppErrorCallback onError) {
  auto client = MakeClient();
  Deliver<std::vector<net::inapps::InApp>>(*this, client,
                                           client->GetInApps(engine::CancellationToken()), kSame,
                                           std::move(onSuccess), std::move(onError));
}

void InAppsKIVService::FetchInAppsByIds(std::vector<std::int64_t> ids,
                                        InAppCallback<std::vector<net::inapps::InApp>> onSuccess,
                                        InAppErrorCallback onError) {
  auto client = MakeClient();
  Deliver<std::vector<net::inapps::InApp>>(
      *this, client, client->GetInAppsByIds(std::move(ids), engine::CancellationToken()), kSame,
      std::move(onSuccess), std::move(onError));
}

void InAppsKIVService::FetchInAppsByEvent(std::string eventName,
                                          InAppCallback<std::vector<net::inapps::InApp>> onSuccess,
                                          InAppErrorCallback onError) {
  auto client = MakeClient();
  Deliver<std::vector<net::inapps::InApp>>(
      *this, client, client->GetInAppsForEvent(std::move(eventName), engine::CancellationToken()),
      kSame, std::move(onSuccess), std::move(onError));
}

void InAppsKIVService::SendInAppUserAction(std::int32_t id, std::string userAction,
                                           std::int32_t actionValue,
                                           InAppCallback<net::inapps::ActionResult> onSuccess,
                                           InAppErrorCallback onError) {
  auto client = MakeClient();
  Deliver<net::inapps::ActionResult>(
      *this, client,
      client->SendInAppUserAction(static_cast<std::int64_t>(id), std::move(userAction), actionValue,
                                  engine::CancellationToken()),
      kSame, std::move(onSuccess), std::move(onError));
}

void InAppsKIVService::SetInAppsAsViewedByIds(std::vector<std::int64_t> ids,
                                              std::function<void()> onSuccess,
                                              InAppErrorCallback onError) {
  auto client = MakeClient();
  // The bool from MarkViewed only signals completion; the lambda drops it to fit a callback
  // without arguments.
  Deliver<bool>(
      *this, client, MarkViewed(*this, client, std::move(ids)), kSame,
      [onSuccess = std::move(onSuccess)](bool) {
        if (onSuccess) onSuccess();
      },
      std::move(onError));
}

// --- the data source

void InAppsKIVDataSource::FetchInApps(InAppCallback<std::vector<InAppPopup>> onSuccess,
                                      InAppErrorCallback onError) {
  // The callback passes through unconverted, because InAppPopup is an alias of the client's own
  // record type.
  _service.FetchInApps(std::move(onSuccess), std::move(onError));
}

void InAppsKIVDataSource::FetchInAppsByIds(std::vector<std::int64_t> ids,
                                           InAppCallback<std::vector<InAppPopup>> onSuccess,
                                           InAppErrorCallback onError) {
  _service.FetchInAppsByIds(std::move(ids), std::move(onSuccess), std::move(onError));
}

void InAppsKIVDataSource::FetchInAppsByEvent(std::string eventName,
                                             InAppCallback<std::vector<InAppPopup>> onSuccess,
                                             InAppErrorCallback onError) {
  _service.FetchInAppsByEvent(std::move(eventName), std::move(onSuccess), std::move(onError));
}

void InAppsKIVDataSource::SendInAppUserAction(std::int32_t id, std::string userAction,
                                              std::int32_t actionValue,
                                              InAppCallback<InAppActionResult> onSuccess,
                                              InAppErrorCallback onError) {
  _service.SendInAppUserAction(
      id, std::move(userAction), actionValue,
      [onSuccess = std::move(onSuccess)](const net::inapps::ActionResult& result) {
        // Checked before onSuccess is looked at, so a missing bonus counts as a failure even when
        // no success callback was given. Throwing is how this step reaches onError, through the
        // service's Deliver.
        if (!result.Bonus) throw std::runtime_error("The action result has no bonus");
        if (onSuccess)
          onSuccess(InAppActionResult{.Bonus = *result.Bonus, .Rewards = result.Rewards});
      },
      std::move(onError));
}

void InAppsKIVDataSource::SetInAppsAsViewedByIds(std::vector<std::int64_t> ids,
                                                 std::function<void()> onSuccess,
                                                 InAppErrorCallback onError) {
  _service.SetInAppsAsViewedByIds(std::move(ids), std::move(onSuccess), std::move(onError));
}

// --- the controller

void InAppsController::Initialize() { _bus.Add(*this, &InAppsController::OnFinishedGame); }

// Undoes Initialize and, if the PVP screen has not been shown since launch, the subscription made
// in OnLaunch. The screen is looked up again, and the id is dropped even when it is no longer
// found.
void InAppsController::Dispose() {
  _bus.Remove(*this, &InAppsController::OnFinishedGame);
  if (_pvpScreenBinding) {
    if (auto* screen = _popups.GetPopupByType(core::PopupType::PVP_MainScreen)) {
      screen->OnShown.Remove(*_pvpScreenBinding);
    }
    _pvpScreenBinding.reset();
  }
}

engine::Task<> InAppsController::OnLaunch() {
  // Subscribed before the login request, so that a PVP screen opened while launch waits for the
  // answer still triggers its fetch.
  if (auto* screen = _popups.GetPopupByType(core::PopupType::PVP_MainScreen)) {
    _pvpScreenBinding = screen->OnShown.Add(*this, [this] { OnArrivePVPScreen(); });
  }
  // Turns the two callbacks into something to await. It is shared because both of them hold it,
  // and the callbacks may outlive this scope.
  auto answered = std::make_shared<engine::TaskSource<bool>>();
  FetchByEvent(
      InAppEvents::Login,
      [answered](const std::vector<InAppPopup>& inApps) {
        answered->SetResult(true);
        spdlog::debug("OnGetInAppsSuccess: {}",
                      MaskCouponTokens(engine::json::Write(inApps).dump()));
      },
      [answered](std::exception_ptr error) {
        answered->SetResult(false);
        const std::string message = MessageOf(error);
        spdlog::error("OnGetInAppsError: {}", message);
        if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
          analytics->AddErrorTelemetry("e", FeatureName, message);
        }
      });
  // Waits for the answer but ignores its value: a failed login fetch is logged and launch
  // continues.
  co_await answered->GetTask();
}

void InAppsController::FetchByEvent(std::string eventName,
                                    InAppCallback<std::vector<InAppPopup>> onSuccess,
                                    InAppErrorCallback onError) {
  ++_fetchingCount;
  // Worked out before eventName is moved into the request below. Names other than these two, the
  // login event among them, fill the map queue.
  const bool pvp =
      eventName == InAppEvents::ArrivePVPScreen || eventName == InAppEvents::AfterBattlegrounds;
  _source.FetchInAppsByEvent(
      std::move(eventName),
      [this, pvp, onSuccess](const std::vector<InAppPopup>& batch) {
        // Lowered before ProcessBatch raises OnUpdated, so a listener that asks IsFetching no
        // longer counts this request. The caller's onSuccess comes last and finds the batch
        // already queued.
        --_fetchingCount;
        ProcessBatch(batch, pvp ? _inAppsPVP : _inAppsPVE);
        if (onSuccess) onSuccess(batch);
      },
      [this, onError](std::exception_ptr error) {
        --_fetchingCount;
        if (onError) onError(error);
      });
}

// Sorts a copy of the batch and appends it; messages already waiting keep their places. A queue
// with priorities 1, 5 that receives 3, 2 becomes 1, 5, 2, 3. An empty batch changes nothing and
// raises no signal.
void InAppsController::ProcessBatch(const std::vector<InAppPopup>& batch,
                                    std::vector<InAppPopup>& queue) {
  if (batch.empty()) return;
  std::vector<InAppPopup> sorted = batch;
  // Stable, so messages of equal priority stay in the order the server sent them.
  std::stable_sort(sorted.begin(), sorted.end(), [](const InAppPopup& a, const InAppPopup& b) {
    return a.Priority < b.Priority;
  });
  queue.insert(queue.end(), sorted.begin(), sorted.end());
  OnUpdated.Invoke();
}

std::shared_ptr<InAppPopup> InAppsController::GetNextInApp(bool isPVP) {
  std::vector<InAppPopup>& queue = isPVP ? _inAppsPVP : _inAppsPVE;
  if (queue.empty()) return nullptr;
  // Moved out first, since the erase below destroys the front element.
  auto next = std::make_shared<InAppPopup>(std::move(queue.front()));
  queue.erase(queue.begin());
  // Sent without callbacks: the message has left the queue whether or not the server records it,
  // and a failure here is not reported.
  _source.SetInAppsAsViewedByIds({next->Id}, nullptr, nullptr);
  return next;
}

// A finished match fills the PVP queue and a finished adventure the map queue; for other modes
// nothing is requested.
void InAppsController::OnFinishedGame(core::ExitGameModeEvent& event) {
  using Mode = core::ExitGameModeEvent::Mode;
  if (event.GameMode == Mode::PVP) FetchByEvent(InAppEvents::AfterBattlegrounds, nullptr, nullptr);
  if (event.GameMode == Mode::PVE) FetchByEvent(InAppEvents::AfterAdventure, nullptr, nullptr);
}

// Works once per launch: the subscription is removed before the fetch, so later openings of the
// screen request nothing and Dispose finds no binding left.
void InAppsController::OnArrivePVPScreen() {
  if (_pvpScreenBinding) {
    if (auto* screen = _popups.GetPopupByType(core::PopupType::PVP_MainScreen)) {
      screen->OnShown.Remove(*_pvpScreenBinding);
    }
    _pvpScreenBinding.reset();
  }
  FetchByEvent(InAppEvents::ArrivePVPScreen, nullptr, nullptr);
}

}  // namespace bonuses
