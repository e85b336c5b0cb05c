#include "accounts/registration_service.h"

#include <boost/describe.hpp>

#include "accounts/registration_service_io.h"
#include "net/api/user_service_api_base_io.h"

namespace accounts {
BOOST_DESCRIBE_STRUCT(AndroidRegistrationRequestBody, (),
                      (clientTypeName, guid, androidId, serialNumber, idForAdvertiser,
                       installationToken))
BOOST_DESCRIBE_STRUCT(AppleUserRegistrationRequestBody, (),
                      (clientTypeName, guid, idForVendor, idForAdvertiser, installationToken))
BOOST_DESCRIBE_STRUCT(WindowsRegistrationRequestBody, (),
                      (clientTypeName, guid, idForAdvertiser, installationToken))
BOOST_DESCRIBE_STRUCT(InstallationTokenRefreshBody, (), (installationToken))

namespace {
const std::string kMobile = std::string("/") + MobileUserRegistrationServiceApi::ServiceName;
const std::string kInstallation = std::string("/") +
                                  InstallationTokenUserRegistrationServiceApi::ServiceName +
                                  "/public/v1/registration";

std::string Arg(const OptionalText& value) { return value.value_or(""); }
}  // namespace

MobileUserRegistrationServiceApi::MobileUserRegistrationServiceApi(
    std::string baseUrl, net::HttpServicePtr authorizedHttpService,
    net::HttpServicePtr unauthorizedHttpService,
    std::shared_ptr<const net::IDtoFormatter> dtoFormatter)
    : UserServiceApiBase(std::move(baseUrl), std::move(authorizedHttpService),
                         std::move(dtoFormatter)),
      _unauthorizedHttpService(std::move(unauthorizedHttpService)) {}

void MobileUserRegistrationServiceApi::ThrowUserServiceApiException(
    const std::string& methodName, const std::string& errorCode,
    const std::string& errorDescription, const std::string& incidentId,
    const std::shared_ptr<const net::HttpResponse>& response) const {
  if (errorCode == "-1") {
    throw net::InternalErrorException(methodName, errorCode, errorDescription, incidentId,
                                      response);
  }
  if (errorCode == "-186005") {
    throw CouldNotGenerateDeviceIdException(methodName, errorCode, errorDescription, incidentId,
                                            response);
  }
  if (errorCode == "-186002") {
    throw UserStatusInactiveException(methodName, errorCode, errorDescription, incidentId,
                                      response);
  }
  if (errorCode == "-186003") {
    throw UserCredentialDoesNotExist(methodName, errorCode, errorDescription, incidentId, response);
  }
  UserServiceApiBase::ThrowUserServiceApiException(methodName, errorCode, errorDescription,
                                                   incidentId, response);
}

engine::Task<RegistrationResponse> MobileUserRegistrationServiceApi::Register(
    std::string path, std::string methodName, std::string body, engine::CancellationToken token) {
  auto request = net::MakeRequest(net::HttpMethod::Post, CompleteUrl(path));
  request->WithJsonContent(body);
  const auto response = co_await _unauthorizedHttpService->GetStringResponseAsync(request, token);
  co_return ValidateAndParseResponse<RegistrationResponse>(response, methodName);
}

engine::Task<> MobileUserRegistrationServiceApi::Delete(std::string pathAndQuery,
                                                        std::string methodName,
                                                        engine::CancellationToken token) {
  auto request = net::MakeRequest(net::HttpMethod::Delete, CompleteUrl(pathAndQuery));
  const auto response = co_await HttpService()->GetStringResponseAsync(request, token);
  ValidateResponse(response, methodName);
}

engine::Task<RegistrationResponse> MobileUserRegistrationServiceApi::RegistrationAppleAsync(
    OptionalText clientTypeName, OptionalText guid, OptionalText idForVendor,
    OptionalText idForAdvertiser, OptionalText installationToken, engine::CancellationToken token) {
  const AppleUserRegistrationRequestBody body{clientTypeName, guid, idForVendor, idForAdvertiser,
                                              installationToken};
  return Register(kMobile + "/migration/registration/apple", "RegistrationAppleAsync",
                  DtoFormatter().Serialize(body), token);
}

engine::Task<RegistrationResponse> MobileUserRegistrationServiceApi::RegistrationAndroidAsync(
    OptionalText clientTypeName, OptionalText guid, OptionalText androidId,
    OptionalText serialNumber, OptionalText idForAdvertiser, OptionalText installationToken,
    engine::CancellationToken token) {
  const AndroidRegistrationRequestBody body{
      clientTypeName, guid, androidId, serialNumber, idForAdvertiser, installationToken};
  return Register(kMobile + "/migration/registration/android", "RegistrationAndroidAsync",
                  DtoFormatter().Serialize(body), token);
}

engine::Task<RegistrationResponse> MobileUserRegistrationServiceApi::RegistrationWindowsAsync(
    OptionalText clientTypeName, OptionalText guid, OptionalText idForAdvertiser,
    OptionalText installationToken, engine::CancellationToken token) {
  const WindowsRegistrationRequestBody body{clientTypeName, guid, idForAdvertiser,
                                            installationToken};
  return Register(kMobile + "/migration/registration/windows", "RegistrationWindowsAsync",
                  DtoFormatter().Serialize(body), token);
}

engine::Task<> MobileUserRegistrationServiceApi::DeleteAppleCredentialAsync(
    OptionalText clientTypeName, OptionalText guid, OptionalText idForVendor,
    OptionalText idForAdvertiser, engine::CancellationToken token) {
  return Delete(kMobile + "/secure/registration/apple?clientTypeName=" + Arg(clientTypeName) +
                    "&guid=" + Arg(guid) + "&idForVendor=" + Arg(idForVendor) +
                    "&idForAdvertiser=" + Arg(idForAdvertiser),
                "DeleteAppleCredentialAsync", token);
}

engine::Task<> MobileUserRegistrationServiceApi::DeleteAndroidCredentialAsync(
    OptionalText clientTypeName, OptionalText guid, OptionalText androidId,
    OptionalText idForAdvertiser, engine::CancellationToken token) {
  return Delete(kMobile + "/secure/registration/android?clientTypeName=" + Arg(clientTypeName) +
                    "&guid=" + Arg(guid) + "&androidId=" + Arg(androidId) +
                    "&idForAdvertiser=" + Arg(idForAdvertiser),
                "DeleteAndroidCredentialAsync", token);
}

engine::Task<> MobileUserRegistrationServiceApi::DeleteWindowsCredentialAsync(
    OptionalText clientTypeName, OptionalText udid, OptionalText guid, OptionalText idForAdvertiser,
    engine::CancellationToken token) {
  return Delete(kMobile + "/secure/registration/windows?clientTypeName=" + Arg(clientTypeName) +
                    "&udid=" + Arg(udid) + "&guid=" + Arg(guid) +
                    "&idForAdvertiser=" + Arg(idForAdvertiser),
                "DeleteWindowsCredentialAsync", token);
}

engine::Task<RegistrationResponse> InstallationTokenUserRegistrationServiceApi::RegisterAsync(
    engine::CancellationToken token) {
  auto request = net::MakeRequest(net::HttpMethod::Post, CompleteUrl(kInstallation));
  const auto response = co_await HttpService()->GetStringResponseAsync(request, token);
  co_return ValidateAndParseResponse<RegistrationResponse>(response, "RegisterAsync");
}

engine::Task<RegistrationResponse>
InstallationTokenUserRegistrationServiceApi::RefreshInstallationTokenAsync(
    std::string installationToken, engine::CancellationToken token) {
  auto request = net::MakeRequest(net::HttpMethod::Post, CompleteUrl(kInstallation + "/refresh"));
  request->WithJsonContent(
      DtoFormatter().Serialize(InstallationTokenRefreshBody{installationToken}));
  const auto response = co_await HttpService()->GetStringResponseAsync(request, token);
  co_return ValidateAndParseResponse<RegistrationResponse>(response,
                                                           "RefreshInstallationTokenAsync");
}

}  // namespace accounts
