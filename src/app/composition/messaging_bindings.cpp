/*
 * Connects the messaging library to the game's log, account, segments and server configuration.
 * The log handler is installed at once, while the observers, the controller and the service are
 * made by factories. The controller works through the service interface, and the service gets a
 * host with callbacks for the address and session token plus a client description taken when it is
 * made.
 */
#include "app/composition/messaging_bindings.h"

#include <spdlog/spdlog.h>

#include "accounts/game/account_facade.h"
#include "accounts/game/kiv_module.h"
#include "core/event_aggregator.h"
#include "engine/container.h"
#include "net/messaging/common/log.h"
#include "net/messaging/game/messaging_observers.h"
#include "net/messaging/game/messaging_service.h"
#include "platform/device_facts.h"
#include "wallet/segments_controller.h"

namespace app {
namespace {

using namespace net::messaging;

/// The messaging library's lines in the engine's log, each with its tag. Installed by the game:
/// without a handler the library's warnings and errors (a lost connection, a refused frame)
/// would be dropped, and a match that fails would leave nothing to tell why.
class EngineMessagingLog final : public ILogHandler {
 public:
  void Log(int level, const LogContext&, const std::string& tag, const std::string& message,
           std::exception_ptr error) override {
    // The tag goes in front and an error's description at the end: tag "A" with message "closed"
    // gives "[A] closed", and with an error "[A] closed: " followed by its description.
    const std::string text = error ? fmt::format("[{}] {}: {}", tag, message, DescribeError(error))
                                   : fmt::format("[{}] {}", tag, message);
    switch (level) {
      case LogDebug:
        // The text is passed as an argument and not as the format string, so braces inside a
        // message are printed as they are.
        spdlog::debug("{}", text);
        break;
      case LogInfo:
        spdlog::info("{}", text);
        break;
      case LogWarning:
        spdlog::warn("{}", text);
        break;
      // Levels other than the three named ones are logged as errors, so an unknown level is not
      // lost.
      default:
        spdlog::error("{}", text);
        break;
    }
  }
};

// Non-owning pointer: the deleter is empty because the container destroys the service, which
// therefore has to outlive the messaging service that holds this.
template <class T>
std::shared_ptr<T> MessagingBindingsBorrowed(T& service) {
  return std::shared_ptr<T>(&service, [](T*) {});
}

// Joins the game's version and platform type with the device's model and system. The result is a
// copy, so later changes in either source do not show in it.
ClientInfo MessagingClientInfo(const accounts::IClientInfoProvider& provider) {
  const accounts::ClientInfo game = provider.GetClientInfo();
  const platform::DeviceFacts& device = platform::AndroidBridge::Facts();
  return ClientInfo{game.clientVersion, device.Model, game.platformType, device.OperatingSystem,
                    std::nullopt};
}

}  // namespace

void BindMessagingServices(engine::Container& services) {
  // Runs during binding, so the handler is in place before any messaging service is made. A
  // handler that is already set is kept, which also makes a second call harmless to the log.
  if (!LogManager::Handler()) LogManager::SetHandler(std::make_shared<EngineMessagingLog>());
  services.Bind<IMessagingClientObserver, TarnwickMessagingClientObserver>(
      [](engine::Container& container) {
        return std::make_unique<TarnwickMessagingClientObserver>(
            container.Resolve<core::EventAggregator>());
      });
  services.Bind<IMessagingMatchingApiObserver, TarnwickMessagingMatchingApiObserver>();
  // The controller first: its disposal disconnects before the service lets the client go.
  services.BindWithInterfaces<MessagingController, IMessagingController, engine::IDisposable>(
      [](engine::Container& container) {
        // Login state and feature flags are passed as callbacks, so the controller sees their
        // value at the moment it asks. The segments controller is captured by reference and must
        // outlive it.
        auto& segments = container.Resolve<wallet::SegmentsController>();
        return std::make_unique<MessagingController>(
            [] { return accounts::KIVAccountFacade::IsLoggedIn(); },
            [&segments](std::string_view id) { return segments.IsFeatureActive(id); },
            container.Resolve<IMessagingService>());
      });
  services.BindWithInterfaces<MessagingService, IMessagingService, engine::IDisposable>(
      [](engine::Container& container) {
        auto& config = container.Resolve<accounts::IKIVConfigProvider>();
        auto& account = container.Resolve<accounts::KIVAccountFacade>();
        MessagingServiceHost host;
        host.ServicesBaseUrl = [&config] {
          std::string base = config.GetBaseUrl();
          // Makes the address end in exactly one added slash when it has none: "host/api" becomes
          // "host/api/", and "host/api/" stays. The empty test comes first because back() must not
          // be called on an empty string; an empty address becomes "/".
          if (base.empty() || base.back() != '/') base += '/';
          return base;
        };
        // The token is asked from the account on each call, so a token that changes after login is
        // picked up without making the service again.
        host.SessionToken = [&account] { return account.GetToken(); };
        host.Client = MessagingClientInfo(container.Resolve<accounts::IClientInfoProvider>());
        return std::make_unique<MessagingService>(
            std::move(host),
            MessagingBindingsBorrowed(container.Resolve<IMessagingMatchingApiObserver>()),
            MessagingBindingsBorrowed(container.Resolve<IMessagingClientObserver>()));
      });
}

}  // namespace app
