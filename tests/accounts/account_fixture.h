#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accounts/composition.h"
#include "accounts/user_service_facade.h"
#include "engine/preferences.h"
#include "net/backend_process.h"
#include "net/support/container_builder.h"

namespace accounts::testing {

/// Keeps every line the library logs, to show that none holds a token.
class CapturingLogger : public net::ILogger {
 public:
  void Log(net::LogLevel level, const std::string& message) override;
  std::vector<std::string> Lines() const;
  /// True when some line holds `secret`.
  bool Holds(const std::string& secret) const;

 private:
  mutable std::mutex _mutex;
  std::vector<std::string> _lines;
};

/// One installation of the game: a data folder of its own, its preferences and the account
/// library composed over the real backend. Rebuild() is a restart.
class Installation {
 public:
  Installation(net::testing::BackendProcess& backend, std::filesystem::path folder,
               net::HttpServicePtr plainService = nullptr);
  void Rebuild();

  std::shared_ptr<net::Container> container;
  std::shared_ptr<IUserServiceFacade> facade;
  std::shared_ptr<IAuthorizationContextProvider> contexts;
  std::shared_ptr<CapturingLogger> logger = std::make_shared<CapturingLogger>();
  std::filesystem::path folder;
  std::filesystem::path accountFolder;
  std::unique_ptr<engine::Preferences> preferences;

 private:
  net::testing::BackendProcess& _backend;
  net::HttpServicePtr _plainService;
};

/// The authenticator the game signs in with as a device guest.
AuthenticatorPtr Guest();

/// A fresh temporary folder, removed with the object.
struct TempFolder {
  TempFolder();
  ~TempFolder();
  std::filesystem::path path;
};

}  // namespace accounts::testing
