#pragma once

// The typed reading of ApiServiceBase and the converter; includes the JSON library.

#include "net/api/api_service_base.h"
#include "net/api/dto_formatter_io.h"

namespace net {

template <class T>
T ApiServiceBase::ParseStringResponse(const HttpStringResponsePtr& response) const {
  CheckParsable(response);
  try {
    return _dtoFormatter->Deserialize<T>(response->Content());
  } catch (const std::exception&) {
    throw InvalidApiResponseException(response, "Failed to parse result.",
                                      std::current_exception());
  }
}

template <class T>
std::optional<T> IHttpResponseStringContentConverter::Convert(
    const HttpResponseWithStringContent& response) const {
  if (!IsSuccessStatusCode(response)) return std::nullopt;
  try {
    return Formatter().Deserialize<T>(response.Content());
  } catch (const std::exception& error) {
    LogConversionFailure(error);
    throw;
  }
}

}  // namespace net
