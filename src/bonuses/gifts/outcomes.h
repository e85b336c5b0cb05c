#pragma once

// What the gifts' server layers share: a call's outcome handed to exactly one of two callbacks.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "engine/task.h"

namespace bonuses {

/// The message of a failure, for a log line.
std::string MessageOf(std::exception_ptr error);

/// Every occurrence of `what` in `text` replaced with `with`.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with);

/// Waits for `call` and hands its answer to `onSuccess`, or its failure (also one thrown by
/// `onSuccess`) to `onError`; either may be absent. A cancellation passes through.
template <class T>
engine::Task<> DeliverOutcome(engine::Owner&, engine::Task<T> call,
                              std::function<void(const T&)> onSuccess,
                              std::function<void(std::exception_ptr)> onError) {
  std::exception_ptr failure;
  try {
    const T answer = co_await call;
    if (onSuccess) onSuccess(answer);
  } catch (const engine::Cancelled&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && onError) onError(failure);
}

}  // namespace bonuses
