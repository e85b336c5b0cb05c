#pragma once

#include "net/api/api_service_base_io.h"
#include "net/api/user_service_api_base.h"

namespace net {

template <class T>
T UserServiceApiBase::ValidateAndParseResponse(const HttpStringResponsePtr& response,
                                               const std::string& methodName) const {
  ValidateResponse(response, methodName);
  return ParseStringResponse<T>(response);
}

}  // namespace net
