/*
 * Joins the account module, the player record and telemetry to interfaces that other folders
 * declare. Server clients get their HTTP stack in one of two ways: KIVServerPlatform asks the
 * module's context at each call, while SetUpServerPlatform keeps what its last Setup stored and
 * throws until there has been one. The remaining classes forward calls, and the sync telemetry
 * first converts each result into the telemetry folder's own type.
 */
#include "app/composition/server_platform_adapters.h"

#include "engine/container.h"
#include "engine/enum_names.h"
#include "player_data/save/user_model.h"
#include "telemetry/analytics/analytics_manager.h"
#include "telemetry/engagement/engagement_manager.h"

namespace app {
namespace {

telemetry::DocumentServiceSyncResult ForTelemetry(
    const player_data::DocumentServiceSyncResult& result) {
  telemetry::DocumentServiceSyncResult out;
  // Enum values travel as their names, so the telemetry side needs none of the player data's enum
  // types.
  out.Result = std::string(engine::EnumName(result.Result));
  out.Error = std::string(engine::EnumName(result.Error));
  out.ExceptionMessage = result.ExceptionMessage();
  return out;
}

void RequireSetUp(bool setUp) {
  if (!setUp) throw std::logic_error("The server client is not set up yet");
}

}  // namespace

net::HttpServicePtr KIVServerPlatform::HttpServiceWithAuth() const {
  // The stack is not cached, so once the module has a new context the next call uses that one.
  return _module.GetContext()->Resolve<net::IHttpServiceWithAuth>();
}

std::shared_ptr<const net::IDtoFormatter> KIVServerPlatform::DtoFormatter() const {
  return _module.GetContext()->Resolve<const net::IDtoFormatter>();
}

std::string KIVServerPlatform::GetBaseUrl() const { return _module.Config().GetBaseUrl(); }

void SetUpServerPlatform::Setup(net::Container& container) {
  // Each set-up replaces all three values, so requests made afterwards use the new container's
  // stack.
  _http = container.Resolve<net::IHttpServiceWithAuth>();
  _formatter = container.Resolve<const net::IDtoFormatter>();
  // The address is copied here, so a change in the configuration is seen only after the next
  // set-up.
  _baseUrl = _config.GetBaseUrl();
}

net::HttpServicePtr SetUpServerPlatform::HttpServiceWithAuth() const {
  // The HTTP pointer doubles as the set-up mark for the formatter and the address as well, since
  // Setup fills them together.
  RequireSetUp(_http != nullptr);
  return _http;
}

std::shared_ptr<const net::IDtoFormatter> SetUpServerPlatform::DtoFormatter() const {
  RequireSetUp(_http != nullptr);
  return _formatter;
}

std::string SetUpServerPlatform::GetBaseUrl() const {
  RequireSetUp(_http != nullptr);
  return _baseUrl;
}

std::shared_ptr<const wallet::IServerPlatform> ServerPlatformOf(engine::Container& container) {
  // Each call makes a new adapter that refers to the module without owning it, so the module must
  // outlive the clients that share the adapter.
  return std::make_shared<KIVServerPlatform>(container.Resolve<accounts::TarnwickKIVModule>());
}

void ProfileSyncSetup::Setup(net::Container& container) {
  // The service is changed in place, so whoever shares this pointer gets the new stack without
  // fetching the service again.
  _service->Setup(container.Resolve<net::IHttpServiceWithAuth>(),
                  container.Resolve<const net::IDtoFormatter>());
}

void AccountUserData::SetSessionId(std::string sessionId) {
  _user.SetSessionId(std::move(sessionId));
}

std::string AccountUserData::GetSessionId() const { return _user.GetSessionId(); }

std::optional<std::string> AccountUserData::GetSelectedName() const {
  return _user.GetSelectedName();
}

void PlayerDataTelemetry::OnGetProfileFailed(const player_data::DocumentServiceSyncResult& result,
                                             const std::string& memberName) {
  // The member name passes through untouched; only the result needs converting.
  _handler.OnGetProfileFailed(ForTelemetry(result), memberName);
}

void PlayerDataTelemetry::OnPutProfileFailed(const player_data::DocumentServiceSyncResult& result,
                                             const std::string& memberName) {
  _handler.OnPutProfileFailed(ForTelemetry(result), memberName);
}

void PlayerDataTelemetry::OnFixConflictFailed(const player_data::DocumentServiceSyncResult& result,
                                              const std::string& memberName) {
  _handler.OnFixConflictFailed(ForTelemetry(result), memberName);
}

void PlayerDataTelemetry::OnSaveOnEventDone(const player_data::DocumentServiceSyncResult& result,
                                            const std::string& triggerName) {
  _handler.OnSaveOnEventDone(ForTelemetry(result), triggerName);
}

void PlayerDataTelemetry::OnCompareDetails(const std::vector<std::string>& fields) {
  _handler.OnCompareDetails(fields);
}

void PlayerDataTelemetry::AddErrorTelemetry(const std::string& eventName,
                                            const std::string& feature,
                                            const std::string& description) {
  // The manager is looked up at each event, and an event raised while there is none is dropped
  // without an error.
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddErrorTelemetry(eventName, feature, description);
  }
}

}  // namespace app
