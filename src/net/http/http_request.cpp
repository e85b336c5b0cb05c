/*
 * Gives HTTP methods their two spellings and fills a request through chained calls. The header
 * calls work on the request's HttpHeaders and return the request itself. The body calls all end in
 * WithStringContent, which replaces any earlier body.
 */
#include "net/http/http_request.h"

namespace net {
namespace {
constexpr std::string_view kUtf8 = "utf-8";
}

std::string_view HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "Get";
    case HttpMethod::Post:
      return "Post";
    case HttpMethod::Put:
      return "Put";
    case HttpMethod::Delete:
      return "Delete";
    case HttpMethod::Patch:
      return "Patch";
    case HttpMethod::Options:
      return "Options";
  }
  // Reached by a value cast from outside the enum, such as 9; HttpMethodToken gives an empty view
  // for the same value.
  return "Unknown";
}

std::string_view HttpMethodToken(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Post:
      return "POST";
    case HttpMethod::Put:
      return "PUT";
    case HttpMethod::Delete:
      return "DELETE";
    case HttpMethod::Patch:
      return "PATCH";
    case HttpMethod::Options:
      return "OPTIONS";
  }
  return {};
}

HttpRequest& HttpRequest::AddHeader(std::string_view name, std::string value) {
  _headers.Add(name, std::move(value));
  return *this;
}

HttpRequest& HttpRequest::AddHeader(std::string_view name, const std::vector<std::string>& values) {
  for (const std::string& value : values) _headers.Add(name, value);
  return *this;
}

HttpRequest& HttpRequest::SetHeader(std::string_view name, std::string value) {
  _headers.Set(name, {std::move(value)});
  return *this;
}

HttpRequest& HttpRequest::SetHeader(std::string_view name, std::vector<std::string> values) {
  // A new name is added value by value, so that no values add no header.
  if (!_headers.Contains(name)) return AddHeader(name, values);
  // An empty list here leaves the name present without values: ContainsHeader stays true, though
  // no header line results from it.
  _headers.Set(name, std::move(values));
  return *this;
}

HttpRequest& HttpRequest::WithStringContent(std::string_view text, std::string mediaType) {
  // The bytes are copied as they are, so the text must already be UTF-8 for the charset to be
  // true.
  _content = RequestContent{.Content = std::vector<std::uint8_t>(text.begin(), text.end()),
                            .MediaType = std::move(mediaType),
                            .Charset = std::string(kUtf8)};
  return *this;
}

HttpRequest& HttpRequest::WithJsonContent(std::string_view json) {
  return WithStringContent(json, "application/json");
}

HttpRequest& HttpRequest::WithFormUrlEncodedContent(std::string_view form) {
  // The caller has to encode the form fields beforehand; the text goes in unchanged.
  return WithStringContent(form, "application/x-www-form-urlencoded");
}

}  // namespace net
