#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/container.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "net/api/dto_formatter.h"
#include "net/messaging/client/messaging_client.h"
#include "net/messaging/client/messaging_client_factory.h"
#include "net/messaging/game/messaging_controller.h"

namespace net::messaging {

/// The HTTP client source of the matching and authorisation calls: one shared handler (its
/// cookies and proxy), made when first asked for.
class DefaultHttpClientFactory {
 public:
  ~DefaultHttpClientFactory() { DisposeHandler(); }
  /// A client over the shared handler.
  std::shared_ptr<PollingHttpHandler> Create() { return GetHandler(); }
  std::shared_ptr<PollingHttpHandler> GetHandler();
  /// A proxy for a non-empty host and a port of 1 or more, else none. A change, or setting a
  /// proxy again, drops the shared handler so that the next one uses it.
  void SetProxy(const std::string& host, int port);
  void DisposeHandler();

 private:
  std::mutex _mutex;
  std::optional<std::string> _proxy;  // "http://host:port"
  std::shared_ptr<PollingHttpHandler> _handler;
};

/// The game's payload formatter: the JSON formatter of records, whose text members take any JSON
/// value (an object or an array as its compact text). Failures are "Failed to encode" and
/// "Failed to deserialize string '{0}' to type {1}".
class MessagingServiceDtoFormatter final : public JsonDtoFormatter, public ITextFromAnyJsonValue {};

/// Owns the app's one messaging client.
class IMessagingService {
 public:
  using ConnectSuccess = std::function<void(const std::string&)>;
  using Success = std::function<void()>;
  using Failure = std::function<void(std::exception_ptr)>;

  virtual ~IMessagingService() = default;
  /// Builds and starts a client; it then connects on its own. Either callback may be empty.
  virtual void Connect(ConnectSuccess onSuccess, Failure onError) = 0;
  /// Unsubscribes everything and stops the client.
  virtual engine::Task<> Disconnect(Success onSuccess, Failure onError) = 0;
  /// Subscribes under the subscription's type; a type already subscribed keeps the first.
  virtual void Subscribe(std::shared_ptr<IMessagingSubscription> subscription) = 0;
  virtual void Unsubscribe(const std::string& key) = 0;
  virtual bool IsConnected() const = 0;

  /// The typed form: messaging_service_io.h.
  template <class T>
  void Subscribe(const std::string& key, typename MessagingSubscription<T>::Handler handler);
};

/// What the messaging service needs of the rest of the game, bound by the app.
struct MessagingServiceHost {
  /// The services base address, ending with a slash.
  std::function<std::string()> ServicesBaseUrl;
  /// The player's current session token; called on the main thread.
  std::function<std::optional<std::string>()> SessionToken;
  /// The client description sent with the session authorisation.
  ClientInfo Client;
};

class MessagingService final : public engine::Owner,
                               public IMessagingService,
                               public engine::IDisposable {
 public:
  static constexpr const char* EndPoint = "messaging-cordane/public/match";
  static constexpr const char* SessionTokenKey = "sessionToken";

  MessagingService(MessagingServiceHost host,
                   std::shared_ptr<IMessagingMatchingApiObserver> matchingApiObserver,
                   std::shared_ptr<IMessagingClientObserver> messagingClientObserver);
  /// Waits for a stop still under way.
  ~MessagingService() override;

  using IMessagingService::Subscribe;
  void Connect(ConnectSuccess onSuccess, Failure onError) override;
  engine::Task<> Disconnect(Success onSuccess, Failure onError) override;
  void Subscribe(std::shared_ptr<IMessagingSubscription> subscription) override;
  void Unsubscribe(const std::string& key) override;
  bool IsConnected() const override { return _client && _client->IsConnected(); }
  /// Disconnects, then disposes the client and the shared HTTP handler, off the main thread.
  void Dispose() override;

  const MessagingClientSettings& Settings() const { return _settings; }
  MessagingClient* Client() const { return _client.get(); }

 private:
  /// Runs `work` on a thread of its own; the task completes on the main loop.
  engine::Task<> OffMainThread(std::function<void()> work);

  MessagingServiceHost _host;
  std::shared_ptr<MessagingClient> _client;
  std::map<std::string, MessagingSubscriptionToken> _tokens;
  Event<>::Id _unsubscribedHandler = 0;
  MessagingClientSettings _settings;
  std::shared_ptr<MessagingServiceDtoFormatter> _formatter;
  std::shared_ptr<DefaultHttpClientFactory> _httpClientFactory;
  MessagingClientFactory _factory;
  engine::Scheduler* _mainLoop;
  std::mutex _workerMutex;
  std::thread _worker;  // the last stop or disposal
  /// Expires with Dispose: the client's loops then ask the service for nothing more.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace net::messaging
