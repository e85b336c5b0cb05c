/*
 * Carries an account-service call from request to parsed record: SendAndParse sends it and awaits
 * the answer, then ValidateAndParseResponse checks the status and parses the content. These are
 * templates, so a source that calls them includes this header.
 */
#pragma once

#include "net/api/api_service_base_io.h"
#include "net/api/user_service_api_base.h"

namespace net {

template <class T>
T UserServiceApiBase::ValidateAndParseResponse(const HttpStringResponsePtr& response,
                                               const std::string& methodName) const {
  // Comes first because it throws on a failed status, which keeps an error body out of the record
  // parser.
  ValidateResponse(response, methodName);
  return ParseStringResponse<T>(response);
}

template <class T>
engine::Task<T> UserServiceApiBase::SendAndParse(HttpMethod method, std::string path,
                                                 std::string body, std::string methodName) {
  const std::string url = CompleteUrl(path);
  auto request = MakeRequest(method, url);
  if (!body.empty()) request->WithJsonContent(body);
  const HttpStringResponsePtr response = co_await WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, engine::CancellationToken()), url);
  co_return ValidateAndParseResponse<T>(response, methodName);
}

}  // namespace net
