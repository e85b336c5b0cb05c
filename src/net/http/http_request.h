#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/http/http_headers.h"

namespace net {

enum class HttpMethod { Get = 0, Post = 1, Put = 2, Delete = 3, Patch = 4, Options = 5 };

/// "Get", "Post", ... : the method's name as logs write it.
std::string_view HttpMethodName(HttpMethod method);
/// "GET", "POST", ... : the method as it goes on the wire.
std::string_view HttpMethodToken(HttpMethod method);

/// A request body: bytes, their media type and the name of their text encoding.
struct RequestContent {
  std::vector<std::uint8_t> Content;
  std::string MediaType;
  std::string Charset;
};

/// One server call. Shared by the caller, the decorators and the service, and sent again as it
/// stands by a retry, so a decorator that changes it (a session token) changes every later try.
class HttpRequest {
 public:
  HttpRequest(HttpMethod method, std::string url) : _method(method), _url(std::move(url)) {}

  HttpMethod Method() const { return _method; }
  /// The absolute address; it may already carry a query.
  const std::string& Url() const { return _url; }
  HttpHeaders& Headers() { return _headers; }
  const HttpHeaders& Headers() const { return _headers; }
  const std::optional<RequestContent>& Content() const { return _content; }
  /// Zero on every request: the service's configured time-out applies.
  std::chrono::milliseconds Timeout() const { return _timeout; }

  /// Appends a value to the header's values, adding the header when it is new.
  HttpRequest& AddHeader(std::string_view name, std::string value);
  HttpRequest& AddHeader(std::string_view name, const std::vector<std::string>& values);
  /// Makes `value` the header's only value.
  HttpRequest& SetHeader(std::string_view name, std::string value);
  /// A present header takes `values` as they stand; an absent one gets them added in order (and
  /// stays absent when there are none).
  HttpRequest& SetHeader(std::string_view name, std::vector<std::string> values);
  bool ContainsHeader(std::string_view name) const { return _headers.Contains(name); }

  /// The body becomes `text` in UTF-8 (no byte-order mark), with charset "utf-8".
  HttpRequest& WithStringContent(std::string_view text, std::string mediaType);
  HttpRequest& WithJsonContent(std::string_view json);
  HttpRequest& WithFormUrlEncodedContent(std::string_view form);

 private:
  HttpMethod _method;
  std::string _url;
  HttpHeaders _headers;
  std::optional<RequestContent> _content;
  std::chrono::milliseconds _timeout{0};
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

inline HttpRequestPtr MakeRequest(HttpMethod method, std::string url) {
  return std::make_shared<HttpRequest>(method, std::move(url));
}

}  // namespace net
