/*
 * Turns a failed account-service answer into an exception. ValidateResponse lets a success pass,
 * otherwise reads the error body through the converter at the end and hands its fields to
 * ThrowUserServiceApiException, which builds the exception with CreateUserServiceApiException.
 * Both of these are virtual, so a client can change what is built or thrown without touching the
 * check.
 */
#include "net/api/user_service_api_base.h"

#include <fmt/format.h>

#include "net/api/api_service_base_io.h"

namespace net {

// The base is initialised before the members, so the message is formatted while the four strings
// are still whole; only then are they moved. A null response is written as status 0.
UserServiceApiException::UserServiceApiException(std::string methodName, std::string errorCode,
                                                 std::string errorDescription,
                                                 std::string incidentId,
                                                 std::shared_ptr<const HttpResponse> response)
    : ApiResponseException(
          response,
          fmt::format(
              "API response status code: {} endpoint method name: {}, error code: {}, error "
              "description: {}, incident id: {}",
              response ? response->StatusCode() : 0, methodName, errorCode, errorDescription,
              incidentId)),
      MethodName(std::move(methodName)),
      ErrorCode(std::move(errorCode)),
      ErrorDescription(std::move(errorDescription)),
      IncidentId(std::move(incidentId)) {}

void UserServiceApiBase::ValidateResponse(const HttpStringResponsePtr& response,
                                          const std::string& methodName) const {
  if (IsSuccessStatusCode(*response)) return;
  std::optional<UserServiceErrorResponse> error;
  try {
    error =
        DtoFormatter().Deserialize<std::optional<UserServiceErrorResponse>>(response->Content());
  } catch (const std::exception&) {
    error.reset();  // an unreadable error body is no error body
  }
  // A body that is not an object, such as a list, ends here. An object without the known keys
  // still counts as an error body and gives three empty strings.
  if (!error) throw ApiResponseException(response);
  ThrowUserServiceApiException(methodName, error->code, error->message, error->incidentId,
                               response);
}

UserServiceApiException UserServiceApiBase::CreateUserServiceApiException(
    const std::string& methodName, const std::string& errorCode,
    const std::string& errorDescription, const std::string& incidentId,
    const std::shared_ptr<const HttpResponse>& response) const {
  return UserServiceApiException(methodName, errorCode, errorDescription, incidentId, response);
}

void UserServiceApiBase::ThrowUserServiceApiException(
    const std::string& methodName, const std::string& errorCode,
    const std::string& errorDescription, const std::string& incidentId,
    const std::shared_ptr<const HttpResponse>& response) const {
  // The factory returns by value, so the object thrown here is a UserServiceApiException itself;
  // an override of this method can throw a derived type.
  throw CreateUserServiceApiException(methodName, errorCode, errorDescription, incidentId,
                                      response);
}

}  // namespace net

namespace {
// Missing and null both give an empty string, the number 10101 gives "10101", and other kinds keep
// their JSON text, so true becomes "true".
std::string TextOf(const nlohmann::ordered_json& json, const char* key) {
  const auto found = json.find(key);
  if (found == json.end() || found->is_null()) return {};
  if (found->is_string()) return found->get<std::string>();
  if (found->is_number_integer()) return std::to_string(found->get<std::int64_t>());
  return found->dump();
}
}  // namespace

void engine::json::Converter<net::UserServiceErrorResponse>::Read(
    const nlohmann::ordered_json& json, net::UserServiceErrorResponse& out) {
  if (!json.is_object()) throw engine::json::JsonError("expected an object");
  out.code = TextOf(json, "code");
  out.message = TextOf(json, "message");
  out.incidentId = TextOf(json, "incidentId");
}

nlohmann::ordered_json engine::json::Converter<net::UserServiceErrorResponse>::Write(
    const net::UserServiceErrorResponse& value) {
  return {{"code", value.code}, {"message", value.message}, {"incidentId", value.incidentId}};
}
