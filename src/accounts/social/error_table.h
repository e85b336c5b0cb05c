#pragma once

#include <memory>
#include <span>
#include <string>

#include "net/api/user_service_api_base.h"

namespace accounts {

/// Declares a service's own error: the constructor and message of its base, nothing added.
#define TW_ACCOUNT_EXCEPTION(Name, Base) \
  class Name : public Base {             \
    using Inherited = Base;              \
                                         \
   public:                               \
    using Inherited::Inherited;          \
  };

/// One row of a service's table of server codes: the exact code text and how to raise its type.
struct ErrorCodeEntry {
  using Raise = void (*)(const std::string& methodName, const std::string& errorCode,
                         const std::string& errorDescription, const std::string& incidentId,
                         const std::shared_ptr<const net::HttpResponse>& response);
  const char* Code;
  Raise Throw;
};

template <class E>
[[noreturn]] void RaiseAs(const std::string& methodName, const std::string& errorCode,
                          const std::string& errorDescription, const std::string& incidentId,
                          const std::shared_ptr<const net::HttpResponse>& response) {
  throw E(methodName, errorCode, errorDescription, incidentId, response);
}

/// Raises the type of the row whose code equals `errorCode` exactly; returns when none does, so
/// that the caller hands the code to the common handling.
inline void RaiseFromTable(std::span<const ErrorCodeEntry> table, const std::string& methodName,
                           const std::string& errorCode, const std::string& errorDescription,
                           const std::string& incidentId,
                           const std::shared_ptr<const net::HttpResponse>& response) {
  for (const ErrorCodeEntry& entry : table) {
    if (errorCode == entry.Code) {
      entry.Throw(methodName, errorCode, errorDescription, incidentId, response);
    }
  }
}

}  // namespace accounts
