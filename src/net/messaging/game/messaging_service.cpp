/*
 * Builds and runs a messaging client over a WebSocket transport, keeps one subscription token per
 * message type, and gates access to all this behind a feature check. Calls come through the
 * controller to the service, which creates the client through a factory and hands the slow work of
 * stopping it to a worker thread. Matching requests travel the other way: the client's loop asks
 * the main loop for the session token and waits. Connect has to come before Subscribe, and one
 * worker slot, guarded by a mutex, keeps stops and the final disposal in sequence.
 */
#include "net/messaging/game/messaging_service.h"

#include <spdlog/spdlog.h>

#include "core/features/feature_utils.h"
#include "engine/scheduler.h"
#include "net/messaging/common/completion.h"
#include "net/messaging/game/messaging_observers.h"

namespace net::messaging {
namespace {

constexpr int kAuthTimeoutMs = 10000;
constexpr int kAuthRetriesCount = 3;
/// How long the end of the service waits for its client's loops to finish.
constexpr std::chrono::seconds kDisposeWait{3};

MessagingClientSettings GameSettings(ClientInfo client) {
  return MessagingClientSettings(TransportType::WebSocket, TransferMode::Binary, std::nullopt,
                                 std::nullopt, 500, false, DeliveryStrategyType::Multiple, false,
                                 30000, 10000, 10000, 100, 0.75f, 0, std::move(client));
}

/// The one matching parameter. The account lives on the main thread: it is asked there, and the
/// client's loop waits as long as its token allows.
MessagingClient::Parameters MatchingParameters(
    engine::Scheduler* loop, std::weak_ptr<bool> alive,
    std::function<std::optional<std::string>()> sessionToken, const CancellationToken& token) {
  // Checked before posting, so a service built on a thread without a scheduler fails the request
  // at once.
  if (!loop) throw InvalidOperationException("No main loop to ask for the session token");
  Completion<std::string> answer;
  loop->Post([answer, alive, sessionToken]() mutable {
    // Tested on the main thread when the job runs, not when it is posted, so a disposal in between
    // cancels the answer and releases the waiting loop.
    if (alive.expired()) {
      answer.TrySetCanceled();
      return;
    }
    try {
      // A player without a token still sends the parameter, with an empty value.
      answer.TrySetResult(sessionToken().value_or(""));
    } catch (...) {
      // The error is carried to the waiting thread and surfaces from Wait there, instead of
      // escaping into the main loop.
      answer.TrySetException(std::current_exception());
    }
  });
  // Blocks the calling thread, so this must not run on the main loop: the posted job could not
  // start until the wait ended.
  return {{MessagingService::SessionTokenKey, answer.Wait(token)}};
}

}  // namespace

// --- HTTP client source ------------------------------------------------------------------------

std::shared_ptr<PollingHttpHandler> DefaultHttpClientFactory::GetHandler() {
  std::lock_guard lock(_mutex);
  if (!_handler) {
    _handler = std::make_shared<PollingHttpHandler>();
    if (_proxy) _handler->SetProxy(Uri::Parse(*_proxy));
  }
  return _handler;
}

void DefaultHttpClientFactory::SetProxy(const std::string& host, int port) {
  std::optional<std::string> proxy;
  if (!host.empty() && port >= 1) proxy = "http://" + host + ":" + std::to_string(port);
  {
    std::lock_guard lock(_mutex);
    // Going from no proxy to no proxy changes nothing, so the current handler and its cookies are
    // kept.
    if (!proxy && !_proxy) return;
    _proxy = std::move(proxy);
  }
  // Called after the lock's scope has closed, because DisposeHandler takes the same non-recursive
  // mutex.
  DisposeHandler();
}

void DefaultHttpClientFactory::DisposeHandler() {
  std::shared_ptr<PollingHttpHandler> handler;
  {
    std::lock_guard lock(_mutex);
    // Only the swap happens under the lock; the reference taken out is released at the end of the
    // function, after the mutex is free.
    handler = std::exchange(_handler, nullptr);
  }
  // Requests in flight keep their own reference; the handler goes with the last of them.
}

// --- the service -------------------------------------------------------------------------------

MessagingService::MessagingService(
    MessagingServiceHost host, std::shared_ptr<IMessagingMatchingApiObserver> matchingApiObserver,
    std::shared_ptr<IMessagingClientObserver> messagingClientObserver)
    : _host(std::move(host)),
      _settings(GameSettings(_host.Client)),
      _formatter(std::make_shared<MessagingServiceDtoFormatter>()),
      _httpClientFactory(std::make_shared<DefaultHttpClientFactory>()),
      _factory(
          _formatter, [http = _httpClientFactory] { return http->Create(); }, nullptr, nullptr,
          std::move(matchingApiObserver), std::move(messagingClientObserver), nullptr, nullptr,
          nullptr, kAuthTimeoutMs, kAuthRetriesCount),
      _mainLoop(engine::Scheduler::CurrentOrNull()) {}

// Dispose leaves a worker behind, and it has to be joined before the members go, since destroying
// a joinable std::thread ends the process. The lock is taken after Dispose, which needs it itself.
MessagingService::~MessagingService() {
  if (_alive) Dispose();
  std::lock_guard lock(_workerMutex);
  if (_worker.joinable()) _worker.join();
}

void MessagingService::Connect(ConnectSuccess onSuccess, Failure onError) {
  const std::string matchingUrl = _host.ServicesBaseUrl() + EndPoint;
  try {
    // The callback captures copies and a weak flag rather than the service, as it runs on the
    // client's loop and may outlast a disposal.
    auto client = _factory.Create(
        matchingUrl,
        [loop = _mainLoop, alive = std::weak_ptr<bool>(_alive),
         sessionToken = _host.SessionToken](const CancellationToken& token) {
          return MatchingParameters(loop, alive, sessionToken, token);
        },
        _settings);
    const Event<>::Id handler = client->UnsubscribedDtoReceived.Subscribe(
        [](const std::string& type, const std::string& payload) {
          spdlog::info("[MSG] Received Unsubscribed key:{}  payload:{}", type, MaskedText(payload));
        });
    client->Start();
    // Stored only once Start has returned, so a throw above leaves the earlier client and handler
    // id in place.
    _client = std::move(client);
    _unsubscribedHandler = handler;
  } catch (const std::exception& failure) {
    spdlog::error("MessagingService failed to Connect: {}", MaskedText(failure.what()));
    if (onError) onError(std::current_exception());
    return;
  }
  // Outside the try, so an exception from the success callback is not reported as a failed
  // connect. Success here means the client was started, not that the connection is up.
  if (onSuccess) onSuccess(matchingUrl);
}

void MessagingService::Subscribe(std::shared_ptr<IMessagingSubscription> subscription) {
  const std::string key = subscription->Type();
  if (_tokens.contains(key)) {
    spdlog::warn("Cannot Subscribe to MessagingService with key {}: Already subscribed.", key);
    return;
  }
  // Nothing is queued for later: a subscription made before Connect is dropped and has to be made
  // again.
  if (!_client) {
    spdlog::warn("Cannot Subscribe to MessagingService with key {}: Not connected.", key);
    return;
  }
  _tokens.emplace(key, _client->Subscribe(std::move(subscription)));
}

void MessagingService::Unsubscribe(const std::string& key) {
  auto found = _tokens.find(key);
  if (found == _tokens.end()) {
    spdlog::warn("Cannot Unsubscribe to MessagingService with key {}: Not subscribed.", key);
    return;
  }
  found->second.Unsubscribe();
  _tokens.erase(found);
}

engine::Task<> MessagingService::OffMainThread(std::function<void()> work) {
  engine::TaskSource<> done;
  engine::Scheduler* loop = _mainLoop;
  {
    std::lock_guard lock(_workerMutex);
    // The slot holds one thread, and assigning over a joinable one would end the process. The
    // caller therefore blocks here until the earlier work is done.
    if (_worker.joinable()) _worker.join();
    _worker = std::thread([work = std::move(work), done, loop] {
      // Kept as a pointer because an exception leaving a thread's function would end the process;
      // the main loop turns it into the task's result.
      std::exception_ptr failure;
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      if (!loop) return;
      loop->Post([done, failure]() mutable {
        if (failure) {
          done.SetException(failure);
        } else {
          done.SetResult();
        }
      });
    });
  }
  // The lock's scope has ended by now, so the mutex is not held while the coroutine is suspended.
  co_await done.GetTask();
}

engine::Task<> MessagingService::Disconnect(Success onSuccess, Failure onError) {
  spdlog::warn("Disconnecting MessagingService");
  auto tokens = std::move(_tokens);
  _tokens.clear();
  for (auto& [key, token] : tokens) token.Unsubscribe();
  // With no client the task ends here and neither callback runs.
  if (!_client) co_return;
  _client->UnsubscribedDtoReceived.Unsubscribe(_unsubscribedHandler);
  std::exception_ptr failure;
  try {
    // The lambda's own reference keeps the client alive until Stop returns.
    co_await OffMainThread([client = _client] { client->Stop(); });
  } catch (const engine::Cancelled&) {
    // Cancellation is passed to the awaiter and is not a failure: nothing is logged and neither
    // callback runs.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    spdlog::error("MessagingService failed to Disconnect: {}", MaskedMessage(failure));
    if (onError) onError(failure);
    co_return;
  }
  if (onSuccess) onSuccess();
}

void MessagingService::Dispose() {
  if (!_alive) return;
  // Dropped first, so token requests still queued on the main loop are cancelled while the client
  // shuts down. It also turns a second Dispose into a no-op.
  _alive.reset();
  for (auto& [key, token] : _tokens) token.Unsubscribe();
  _tokens.clear();
  auto client = _client;
  std::lock_guard lock(_workerMutex);
  // The earlier worker is moved into the new one and joined there, so a stop under way finishes
  // first without blocking the caller.
  std::thread previous = std::move(_worker);
  _worker =
      std::thread([client, previous = std::move(previous), http = _httpClientFactory]() mutable {
        if (previous.joinable()) previous.join();
        if (client) {
          try {
            client->Stop();
          } catch (const std::exception& failure) {
            // A failed Stop is only logged, so that the client is still disposed below.
            spdlog::error("MessagingService failed to Disconnect: {}", MaskedText(failure.what()));
          }
          client->Dispose();
          client->WaitUntilIdle(kDisposeWait);
        }
        // Comes last, after the client's loops have had up to three seconds to finish with the
        // handler.
        http->DisposeHandler();
      });
}

// --- the controller ----------------------------------------------------------------------------

MessagingController::MessagingController(std::function<bool()> isLoggedIn,
                                         std::function<bool(std::string_view)> isFeatureActive,
                                         IMessagingService& messagingService)
    : _isLoggedIn(std::move(isLoggedIn)),
      _isFeatureActive(std::move(isFeatureActive)),
      _messagingService(messagingService) {}

bool MessagingController::IsActive() const {
  return _isFeatureActive(core::FeatureUtils::MessagingService);
}

void MessagingController::Connect() {
  if (!IsActive() || !_isLoggedIn()) return;
  _messagingService.Connect(
      [](const std::string& address) {
        spdlog::info("[MSG] Successfully Connected to {}", address);
      },
      [](std::exception_ptr error) {
        spdlog::info("[MSG] Failed to connect {}", MaskedMessage(error));
      });
}

void MessagingController::Disconnect() {
  // Login is not asked for, unlike in Connect, so a player who has already logged out can still be
  // disconnected.
  if (!IsActive()) return;
  _messagingService.Disconnect([] { spdlog::info("[MSG] Successfully Disconnected"); },
                               [](std::exception_ptr error) {
                                 spdlog::info("[MSG] Failed to disconnect {}",
                                              MaskedMessage(error));
                               });
}

void MessagingController::Subscribe(std::shared_ptr<IMessagingSubscription> subscription) {
  // While the feature is off the subscription is dropped without a log line.
  if (IsActive()) _messagingService.Subscribe(std::move(subscription));
}

void MessagingController::Unsubscribe(const std::string& key) {
  if (IsActive()) _messagingService.Unsubscribe(key);
}

}  // namespace net::messaging
