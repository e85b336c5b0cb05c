#include "net/api/api_service_base.h"

#include <spdlog/spdlog.h>

namespace net {

ApiServiceBase::ApiServiceBase(std::string serviceUrl, HttpServicePtr httpService,
                               std::shared_ptr<const IDtoFormatter> dtoFormatter) {
  if (serviceUrl.find_first_not_of(" \t\r\n") == std::string::npos) {
    throw std::invalid_argument("Service url cannot be empty. (Parameter 'serviceUrl')");
  }
  while (!serviceUrl.empty() && serviceUrl.back() == '/') serviceUrl.pop_back();
  _serviceUrl = std::move(serviceUrl);
  if (!httpService) throw NullArgumentError("httpService");
  if (!dtoFormatter) throw NullArgumentError("dtoFormatter");
  _httpService = std::move(httpService);
  _dtoFormatter = std::move(dtoFormatter);
}

std::string ApiServiceBase::CompleteUrl(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return _serviceUrl + "/" + std::string(path);
}

void ApiServiceBase::CheckParsable(const HttpStringResponsePtr& response) const {
  if (response->StatusCode() != 200) throw ApiResponseException(response);
}

engine::Task<HttpStringResponsePtr> WrapWithApiExceptionsAsync(
    engine::Owner&, engine::Task<HttpStringResponsePtr> task, std::string url) {
  std::exception_ptr missing;
  try {
    co_return co_await task;
  } catch (const NoResponseException&) {
    missing = std::current_exception();
  }
  throw NoApiResponseException("Failed to get response. Url: " + MaskCredentials(url), missing);
}

HttpRequest& AddJsonContentIfNotNull(HttpRequest& request, std::string_view json) {
  if (!json.empty()) request.WithJsonContent(json);
  return request;
}

std::string Log(const HttpRequest& request) {
  return "Request: type " + std::string(HttpMethodName(request.Method())) + " url " +
         MaskCredentials(request.Url());
}

void LogConversionFailure(const std::exception& error) {
  spdlog::error("Failed to convert a server answer: {}", error.what());
}

}  // namespace net
