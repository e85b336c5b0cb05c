/*
 * Looks up response headers without regard to case, and guards the one read and one disposal of a
 * body, whose actual reading and release a subclass supplies.
 */
#include "net/http/http_response.h"

#include "net/http/http_errors.h"

namespace net {

const std::vector<std::string>* HttpResponse::TryGetHeader(std::string_view name) const {
  if (!_lower) {
    _lower.emplace();
    _lower->reserve(_headers.Size());
    // The map points into _headers instead of copying the lists, so _headers must not change after
    // the first lookup.
    for (const auto& [key, values] : _headers) (*_lower)[ToLowerAscii(key)] = &values;
  }
  auto found = _lower->find(ToLowerAscii(name));
  if (found == _lower->end() || found->second->empty()) return nullptr;
  return found->second;
}

engine::Task<std::optional<std::string>> HttpContentResponse::ReadContentAsStringAsync() {
  // The once-only check comes first, so a read after disposal reports it too.
  if (_contentRead) throw InvalidOperationError("Content data has already been read.");
  if (_disposed) throw ObjectDisposedError();
  // Set before the body is read, so a failed or cancelled read still uses up the one attempt.
  _contentRead = true;
  if (!HasContent()) co_return std::nullopt;
  std::optional<std::string> text;
  std::exception_ptr failure;
  try {
    text = co_await ReadContentAsStringInternalAsync();
  } catch (const engine::Cancelled&) {
    // Cancellation passes unwrapped, so callers can tell it from an unreadable body.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The response must be owned by a shared_ptr; otherwise shared_from_this throws
    // std::bad_weak_ptr here.
    throw ResponseContentReadException(
        "Failed to read response content.", failure,
        std::static_pointer_cast<const HttpResponse>(
            std::shared_ptr<const HttpContentResponse>(shared_from_this())));
  }
  co_return text;
}

void HttpContentResponse::Dispose() {
  if (_disposed) return;
  DisposeCore();
  _disposed = true;
}

}  // namespace net
