/*
 * Rethrows a captured exception to read its text; a null pointer gives an empty string.
 */
#include "net/http/http_errors.h"

namespace net {

std::string MessageOf(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return caught.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace net
