#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/task.h"
#include "net/http/http_headers.h"
#include "net/http/http_request.h"

namespace net {

/// The status and headers of an answer, and the request that produced it.
class HttpResponse {
 public:
  HttpResponse(int statusCode, HttpRequestPtr request, HttpHeaders headers = {})
      : _statusCode(statusCode), _request(std::move(request)), _headers(std::move(headers)) {}
  virtual ~HttpResponse() = default;

  int StatusCode() const { return _statusCode; }
  const HttpRequestPtr& Request() const { return _request; }
  /// The headers with their names as the transport delivered them.
  const HttpHeaders& Headers() const { return _headers; }

  /// Looks `name` up ignoring letter case; null unless it is present with at least one value.
  const std::vector<std::string>* TryGetHeader(std::string_view name) const;

 private:
  int _statusCode;
  HttpRequestPtr _request;
  HttpHeaders _headers;
  /// Built on the first lookup; of two names that differ only in case, the later one wins.
  mutable std::optional<std::unordered_map<std::string, const std::vector<std::string>*>> _lower;
};

/// An answer whose whole body has been read as text (never absent: the empty text at least).
class HttpResponseWithStringContent : public HttpResponse {
 public:
  HttpResponseWithStringContent(int statusCode, HttpRequestPtr request, HttpHeaders headers,
                                std::string content)
      : HttpResponse(statusCode, std::move(request), std::move(headers)),
        _content(std::move(content)) {}
  const std::string& Content() const { return _content; }

 private:
  std::string _content;
};

using HttpStringResponsePtr = std::shared_ptr<const HttpResponseWithStringContent>;

/// An answer whose body is still to be read, at most once. Whoever receives it disposes it.
class HttpContentResponse : public HttpResponse,
                            public engine::Owner,
                            public std::enable_shared_from_this<HttpContentResponse> {
 public:
  using HttpResponse::HttpResponse;
  ~HttpContentResponse() override = default;

  virtual bool HasContent() const = 0;
  /// The body as text; no text when there is no body. Fails with "Content data has already been
  /// read." on a second read, and with ResponseContentReadException when the body is unreadable.
  engine::Task<std::optional<std::string>> ReadContentAsStringAsync();
  /// Releases the transport's answer; later calls do nothing.
  void Dispose();

 protected:
  virtual engine::Task<std::string> ReadContentAsStringInternalAsync() = 0;
  virtual void DisposeCore() = 0;

 private:
  bool _contentRead = false;
  bool _disposed = false;
};

using HttpContentResponsePtr = std::shared_ptr<HttpContentResponse>;

}  // namespace net
