/*
 * Reads and writes the player's profile on the document service and turns the outcome of a call
 * into a result object. A call runs from UserProfileServiceData through UserProfileSyncKIVService
 * to UserProfileRequest, whose response record carries the data and the exception.
 * DocumentServiceProtocolUtils maps that record to Success or an error kind, and Get also parses
 * the JSON content into a typed profile. Setup has to run before the first call, because it
 * creates the request that the calls go through. ReadProfile and WriteProfile convert between the
 * typed profile and the document's content.
 */
#include "player_data/profile_client.h"

#include "engine/json.h"
#include "net/api/http_response_info_service_io.h"
#include "net/messaging/transport/polling_http_handler.h"
#include "player_data/save/user_record_io.h"

// Resets the target first, so nothing of an earlier document survives in it. A missing version
// keeps the DTO's default, and content that is missing or null leaves a null pointer; neither is
// an error.
void engine::json::Converter<player_data::DocumentServiceJsonDto>::Read(
    const nlohmann::ordered_json& json, player_data::DocumentServiceJsonDto& out) {
  if (!json.is_object()) throw JsonError("expected the document, found another value");
  out = {};
  if (const auto version = json.find("version"); version != json.end()) {
    engine::json::Read(*version, out.version);
  }
  if (const auto content = json.find("content"); content != json.end() && !content->is_null()) {
    // Copies the subtree, so the document does not depend on the parsed answer staying alive.
    out.content = std::make_shared<Json>(*content);
  }
}

namespace player_data {

using engine::json::Json;
using engine::json::Value;

namespace {

constexpr int kStatusConflict = 409;

}  // namespace

// Rethrowing is how the text is got out of an exception_ptr. AnalyseResult stores the exception
// just for errors of kind Unknown, so a conflict, a 204, a cancellation or a network issue gives
// an empty text here.
std::string DocumentServiceSyncResult::ExceptionMessage() const {
  if (!Exception) return {};
  try {
    std::rethrow_exception(Exception);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown error";
  }
}

std::string DocumentServiceSyncResult::ToTelemetryString() const {
  // The enum is qualified because the member named Result hides it inside this class.
  return "Result: " + std::string(Result == player_data::Result::Success ? "Success" : "Error") +
         " Error: " + std::string(engine::EnumName(Error)) + " ExceptionMsg: " + ExceptionMessage();
}

std::shared_ptr<UserProfilePutResult> UserProfilePutResult::CreateErrorUnknown() {
  auto result = std::make_shared<UserProfilePutResult>();
  result->Result = player_data::Result::Error;
  result->Error = ResultError::Unknown;
  return result;
}

std::shared_ptr<UserProfilePutResult> UserProfilePutResult::CreateErrorFeatureDisabled() {
  auto result = CreateErrorUnknown();
  result->Error = ResultError::FeatureDisabled;
  return result;
}

ResourceConflictException::ResourceConflictException(
    std::string methodName, std::string errorCode, std::string errorDescription,
    std::string incidentId, std::shared_ptr<const net::HttpResponse> response,
    std::uint64_t conflictVersion)
    : UserServiceApiException(std::move(methodName), std::move(errorCode),
                              std::move(errorDescription), std::move(incidentId),
                              std::move(response)),
      ConflictVersion(conflictVersion) {}

// --- the request -----------------------------------------------------------------------------

UserProfileRequest::UserProfileRequest(const IDocumentServiceConfigProvider& config,
                                       net::HttpServicePtr authorisedHttpService,
                                       std::shared_ptr<const net::IDtoFormatter> formatter)
    : DocumentServiceApiServiceBase(config, std::move(authorisedHttpService), std::move(formatter)),
      _config(config),
      _path(config.GetServiceURL(ServiceRoot, EndPoint)) {}

// The constructor joined the path once from the provider's service path, "/public/document" and
// "/profile".
std::string UserProfileRequest::GetUrl() const { return CompleteUrl(_path); }

net::HttpRequestPtr UserProfileRequest::CreateRequest(net::HttpMethod method) const {
  return _config.AddHeader(net::MakeRequest(method, GetUrl()));
}

void DocumentServiceApiServiceBase::ThrowUserServiceApiException(
    const std::string& methodName, const std::string& errorCode,
    const std::string& errorDescription, const std::string& incidentId,
    const std::shared_ptr<const net::HttpResponse>& response) const {
  // A 409 whose body is {"content":{"version":7}} becomes a conflict with ConflictVersion 7, which
  // AnalyseResult later hands to the caller.
  if (response && response->StatusCode() == kStatusConflict) {
    const auto* answer = dynamic_cast<const net::HttpResponseWithStringContent*>(response.get());
    std::optional<std::uint64_t> version;
    // A body that cannot be read as JSON must not replace the 409 as the reported failure. The
    // error is swallowed, the version stays unset, and the plain API error below is thrown.
    try {
      const Json body = engine::json::Parse(answer ? answer->Content() : "");
      // The path down to the version is checked before the typed read, so that a missing version
      // leaves the optional empty and is not mistaken for a real number from the server.
      if (body.is_object() && body.contains("content") && body["content"].is_object() &&
          body["content"].contains("version")) {
        version = engine::json::ReadAs<DocumentServiceErrorDto>(body).content.version;
      }
    } catch (const engine::json::JsonError&) {
    }
    if (version) {
      throw ResourceConflictException(methodName, errorCode, errorDescription, incidentId, response,
                                      *version);
    }
    // A 409 without the server's version is an error of no known kind.
    throw net::ApiResponseException(response);
  }
  UserServiceApiBase::ThrowUserServiceApiException(methodName, errorCode, errorDescription,
                                                   incidentId, response);
}

// Both go through the record of the response-info service: with `catchException` every failure
// is in the record, and only a status of 200 is read as data.
engine::Task<net::HttpResponseInfo<DocumentServiceJsonDto>> UserProfileRequest::Get(
    bool catchException) {
  return SendRequest<DocumentServiceJsonDto>(CreateRequest(net::HttpMethod::Get), catchException);
}

engine::Task<net::HttpResponseInfo<DocumentServiceVersionData>> UserProfileRequest::Put(
    DocumentServiceJsonDto document, bool catchException) {
  // The body always has both members: a document without content is sent with an explicit null,
  // not with the key left out.
  Value body = Value::object();
  body["version"] = document.version;
  body["content"] = document.content ? Value(*document.content) : Value(nullptr);
  // Encoding the body may fail before anything is sent: that fails the task.
  const std::string text = body.dump();
  auto request = CreateRequest(net::HttpMethod::Put);
  net::AddJsonContentIfNotNull(*request, text);
  return SendRequest<DocumentServiceVersionData>(std::move(request), catchException);
}

// --- results ---------------------------------------------------------------------------------

void DocumentServiceProtocolUtils::AnalyseResult(std::exception_ptr exception,
                                                 DocumentServiceSyncResult& result) {
  // The success path sets neither Version nor Exception, so callers pass a fresh result; the
  // version comes from the data afterwards.
  if (!exception) {
    result.Result = player_data::Result::Success;
    result.Error = ResultError::None;
    return;
  }
  result.Result = player_data::Result::Error;
  // Rethrows to sort the failure by its type. The conflict handler stands ahead of the general API
  // one so that a conflict keeps its own kind and the server's version.
  try {
    std::rethrow_exception(exception);
  } catch (const ResourceConflictException& conflict) {
    result.Error = ResultError::Conflict;
    result.Version = conflict.ConflictVersion;
  } catch (const net::ApiResponseException& error) {
    // A 204 arrives as an exception but means that the server has no profile, so it gets its own
    // kind and no stored exception. A 500, for instance, ends as Unknown with the exception kept
    // for telemetry.
    if (error.Response() && error.Response()->StatusCode() == SuccessNoResourceHttpCode) {
      result.Error = ResultError::NoResource;
    } else {
      result.Error = ResultError::Unknown;
      result.Exception = exception;
    }
  } catch (const engine::Cancelled&) {
    result.Error = ResultError::Cancelled;
  } catch (const net::messaging::HttpRequestException&) {
    // The HTTP client itself could not reach the server (refused, unresolved, broken).
    result.Error = ResultError::NetworkIssue;
  } catch (...) {
    // No answer at all comes as the HTTP layer's no-response error: of no known kind.
    result.Error = ResultError::Unknown;
    result.Exception = exception;
  }
}

std::shared_ptr<UserProfileJsonGetResult> DocumentServiceProtocolUtils::AnalyseGetResult(
    const net::HttpResponseInfo<DocumentServiceJsonDto>& response) {
  auto result = std::make_shared<UserProfileJsonGetResult>();
  AnalyseResult(response.Exception(), *result);
  if (response.Data) {
    // The document is copied because the response is const and belongs to the caller.
    result->ServiceDto = std::make_shared<DocumentServiceJsonDto>(*response.Data);
    result->Version = response.Data->version;
  }
  return result;
}

std::shared_ptr<UserProfilePutResult> DocumentServiceProtocolUtils::AnalysePutResult(
    const net::HttpResponseInfo<DocumentServiceVersionData>& response) {
  auto result = std::make_shared<UserProfilePutResult>();
  AnalyseResult(response.Exception(), *result);
  // Without data the version is left alone, so the one AnalyseResult took from a conflict
  // survives. A save refused because the server is at version 7 thus returns Error, Conflict and
  // Version 7.
  if (response.Data) result->Version = response.Data->version;
  return result;
}

void UserProfileSyncKIVService::Setup(net::HttpServicePtr authorisedHttpService,
                                      std::shared_ptr<const net::IDtoFormatter> formatter) {
  // The request keeps a plain reference to the configuration, which stays valid because this
  // service shares ownership of it. The base address is asked for during construction, so a
  // changed address needs another Setup.
  _request = std::make_shared<UserProfileRequest>(*_config, std::move(authorisedHttpService),
                                                  std::move(formatter));
}

engine::Task<net::HttpResponseInfo<DocumentServiceJsonDto>>
UserProfileSyncKIVService::GetProfile() {
  // This is thrown straight from the call and not put into the response record, so it leaves
  // GetJToken or Get as an exception and not as an error result.
  if (!_request) throw std::logic_error("The profile service is not set up");
  return _request->Get(true);
}

engine::Task<net::HttpResponseInfo<DocumentServiceVersionData>>
UserProfileSyncKIVService::PutProfile(DocumentServiceJsonDto document) {
  if (!_request) throw std::logic_error("The profile service is not set up");
  return _request->Put(std::move(document), true);
}

// The service made here has no request yet; Get, GetJToken and Put throw std::logic_error until
// Setup is called.
UserProfileServiceData::UserProfileServiceData(DocumentServiceGatewayConfigProvider config)
    : _service(std::make_shared<UserProfileSyncKIVService>(
          std::make_shared<DocumentServiceGatewayConfigProvider>(std::move(config)))) {}

void UserProfileServiceData::Setup(net::HttpServicePtr authorisedHttpService,
                                   std::shared_ptr<const net::IDtoFormatter> formatter) {
  _service->Setup(std::move(authorisedHttpService), std::move(formatter));
}

engine::Task<std::shared_ptr<UserProfileJsonGetResult>> UserProfileServiceData::GetJToken() {
  // The local copy keeps the service, and with it the request and configuration, alive while the
  // coroutine is suspended, even if this object is destroyed or lets go of it meanwhile.
  auto service = _service;
  const auto response = co_await service->GetProfile();
  co_return DocumentServiceProtocolUtils::AnalyseGetResult(response);
}

engine::Task<std::shared_ptr<UserProfileTypedGetResult>> UserProfileServiceData::Get() {
  const auto json = co_await GetJToken();
  auto result = std::make_shared<UserProfileTypedGetResult>();
  // Copies just the shared base part, the outcome and version; the document differs in type
  // between the two results and is converted below.
  static_cast<DocumentServiceSyncResult&>(*result) = *json;
  // With no document, as after a failed call, the copied outcome is returned as it is and
  // ServiceDto stays null.
  if (json->ServiceDto) {
    auto typed = std::make_shared<DocumentServiceDto>();
    typed->version = json->ServiceDto->version;
    try {
      // Null content is not a failure: the result stays as it was, with a typed document that has
      // a version but no profile.
      if (json->ServiceDto->content) typed->content = ReadProfile(*json->ServiceDto->content);
      // Assigned after ReadProfile has returned, so a throw leaves ServiceDto null. The version
      // copied earlier remains in the result.
      result->ServiceDto = typed;
    } catch (const std::exception&) {
      // A document that is not a profile of this form counts as no answer: a failed read that
      // the sync handles as any other, rather than a throw out of the start or half a profile.
      result->Result = player_data::Result::Error;
      result->Error = ResultError::Unknown;
      result->Exception = std::current_exception();
    }
  }
  co_return result;
}

engine::Task<std::shared_ptr<UserProfilePutResult>> UserProfileServiceData::Put(
    std::uint64_t version, engine::json::Json profile) {
  auto service = _service;
  // The profile is moved into the document under the caller's version, which is sent beside it in
  // the body.
  DocumentServiceJsonDto document{version, std::make_shared<Json>(std::move(profile))};
  const auto response = co_await service->PutProfile(std::move(document));
  co_return DocumentServiceProtocolUtils::AnalysePutResult(response);
}

// --- the profile's JSON --------------------------------------------------------------------------

std::shared_ptr<UserProfileDto> ReadProfile(const Json& content) {
  // Content that is not an object is refused, while each of the three members may be missing or
  // null and is then left unset.
  if (!content.is_object()) engine::json::detail::ThrowExpected("an object", content);
  auto profile = std::make_shared<UserProfileDto>();
  if (const auto user = content.find("userData"); user != content.end() && !user->is_null()) {
    try {
      profile->userData = std::make_shared<User>(ReadUser(*user));
    } catch (engine::json::JsonError& error) {
      // Adds the outer member's name, so that the error locates the fault from the content's root
      // and not from inside the player record.
      error.PrependMember("userData");
      throw;
    }
  }
  if (const auto progress = content.find("progressData");
      progress != content.end() && !progress->is_null()) {
    // The value is created before it is read into, which keeps a list that is present but empty
    // ([]) distinct from one that is missing or null.
    profile->progressData.emplace();
    engine::json::Read(*progress, *profile->progressData);
  }
  if (const auto effects = content.find("activeEffects");
      effects != content.end() && !effects->is_null()) {
    // The effects are kept as raw JSON; their shape is not checked here, and WriteProfile puts
    // them back unchanged.
    profile->activeEffects = std::make_shared<Json>(*effects);
  }
  return profile;
}

Json WriteProfile(const UserProfileDto& profile) {
  // All three keys are written, with null for a part that is unset. ReadProfile takes null as
  // missing, so an unset part is unset again after a round trip.
  Value out = Value::object();
  out["userData"] =
      profile.userData ? Value(WriteUser(*profile.userData, BoosterTags::Left)) : Value(nullptr);
  out["progressData"] =
      profile.progressData ? Value(engine::json::Write(*profile.progressData)) : Value(nullptr);
  out["activeEffects"] = profile.activeEffects ? Value(*profile.activeEffects) : Value(nullptr);
  return out;
}

}  // namespace player_data
