/*
 * Builds the account library for tests much as a running game does, over a real backend process,
 * and supplies a searchable log, a guest sign-in and throwaway folders. Installation's constructor
 * settles the folder, the crypto key and the HTTP service, then Rebuild() wires them into a new
 * container and resolves the public objects from it. Calling Rebuild() again drops the objects in
 * memory but keeps the folder, the logger and the plain HTTP service, so a test sees what a
 * restart finds on disk.
 */
#include "account_fixture.h"

#include <unistd.h>

#include <atomic>

#include "accounts/http_logging_decorator.h"
#include "accounts/login_flow.h"
#include "accounts/social/registration_modules.h"
#include "net/api/dto_formatter.h"
#include "platform/application_data.h"

namespace accounts::testing {

void CapturingLogger::Log(net::LogLevel, const std::string& message) {
  std::lock_guard lock(_mutex);
  _lines.push_back(message);
}

std::vector<std::string> CapturingLogger::Lines() const {
  std::lock_guard lock(_mutex);
  return _lines;
}

// Searches the copy from Lines(), so the lock is not held meanwhile. An empty `secret` is found in
// any line, so callers must pass a real value.
bool CapturingLogger::Holds(const std::string& secret) const {
  for (const std::string& line : Lines()) {
    if (line.find(secret) != std::string::npos) return true;
  }
  return false;
}

AuthenticatorPtr Guest() {
  return std::make_shared<StandaloneUserAuthenticator>("tarnwick-android");
}

TempFolder::TempFolder() {
  static std::atomic<int> counter = 0;
  // The process id separates test programs running side by side, the counter separates folders
  // within one program.
  path = std::filesystem::temp_directory_path() /
         ("tarnwick-accounts-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Process ids are reused, so a folder left by an earlier run may already have this name.
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload reports file-system failures without throwing; an exception leaving a
  // destructor would end the program.
  std::filesystem::remove_all(path, ignored);
}

Installation::Installation(net::testing::BackendProcess& backend, std::filesystem::path dataFolder,
                           net::HttpServicePtr plainService)
    : folder(std::move(dataFolder)), _backend(backend), _plainService(std::move(plainService)) {
  accountFolder = folder / "._kiv";
  // The key is process-wide, so one set earlier by another test is left in place.
  if (!net::CryptoService::HasKey()) net::CryptoService::SetKeyText("tarnwick-test-k3");
  if (!_plainService) _plainService = net::testing::MakeHttpService();
  Rebuild();
}

void Installation::Rebuild() {
  // Released from the users down: the container's secure storage was given the raw pointer
  // preferences.get(), so the preferences go last.
  facade.reset();
  contexts.reset();
  container.reset();
  preferences.reset();
  preferences = std::make_unique<engine::Preferences>(folder / "preferences.json");
  platform::ApplicationData::SetPersistentDataPath(accountFolder.string());

  auto client = std::make_shared<ClientInfo>();
  client->clientVersion = "1.0.0";
  client->clientLanguage = "en";
  client->containerType = "google";
  client->platformType = "android";
  client->marketType = "google";
  auto observer = std::make_shared<DefaultInstallationTrackingObserver>([](std::exception_ptr) {});
  auto http = std::make_shared<HttpServiceLoggingDecorator>(_plainService, logger);
  EngineUserServiceContainerBuilderFactory factory(Platform::Android);
  auto builder = factory.CreateContainerBuilder(
      _backend.BaseUrl(), client, http, std::make_shared<net::JsonDtoFormatter>(), observer);
  builder->Register<net::ILogger>(logger);
  builder->Register<net::ISecureStorage>(
      std::make_shared<net::SharedPreferencesSecureStorage>(preferences.get()));
  // As the game composes it: the social and cross-product credentials too.
  AppleRegistrationModule apple("vremb-mobile-ios");
  GoogleRegistrationModule google("google-oauth-infra");
  FacebookRegistrationModule facebook("mobile");
  TavroConnectRegistrationModule tavro;
  builder->RegisterModule(apple).RegisterModule(google).RegisterModule(facebook).RegisterModule(
      tavro);
  container = builder->Build();
  facade = container->Resolve<IUserServiceFacade>();
  contexts = container->Resolve<IAuthorizationContextProvider>();
}

}  // namespace accounts::testing
