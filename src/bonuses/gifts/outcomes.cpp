/*
 * Turns a caught failure into log text and fills placeholders in a string in place.
 */
#include "bonuses/gifts/outcomes.h"

namespace bonuses {

std::string MessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
    return "unknown error";
  }
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  // An empty `what` matches at every position, so the loop would never end.
  if (what.empty()) return;
  // The search resumes after the inserted text, so a `with` that contains `what` is not expanded
  // again.
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace bonuses
