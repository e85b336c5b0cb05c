/*
 * Implements the HTTP plug-in's service on libcurl's blocking easy interface. Build stores the
 * settings in a service, GetResponse merges them with the headers of one request and runs the
 * redirect loop, and Perform makes a single exchange, with the two callbacks filling the response
 * while it runs. Each exchange has its own curl handle and the settings are not changed after
 * Build, so concurrent requests share only data they read.
 */
#include "platform/http_plugin.h"

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

namespace platform {
namespace {

constexpr int kDefaultTimeoutMs = 30'000;

class DesktopResponse final : public HttpPluginResponse {
 public:
  int Status = 0;
  std::vector<JavaString> Keys;
  std::vector<JavaString> Values;
  std::string Body;
  bool Closed = false;
  std::string Location;  ///< where a redirect points

  int GetStatusCode() override { return Status; }
  std::vector<JavaString> GetHeaderKeys() override { return Keys; }
  std::vector<JavaString> GetHeaderValues() override { return Values; }
  JavaString ReadContentAsString() override {
    if (Closed) throw std::runtime_error("The response is closed");
    return Body;
  }
  void Close() override {
    Closed = true;
    Body.clear();
  }
};

// libcurl calls this once per received piece, so the body is appended to. Returning anything but
// the full byte count would make libcurl abort the transfer.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<DesktopResponse*>(user)->Body.append(data, size * count);
  return size * count;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* response = static_cast<DesktopResponse*>(user);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // A status line starts a new header block. One exchange can bring several, for instance an
  // interim 100 answer before the final one, and clearing here keeps just the headers of the last
  // block.
  if (line.rfind("HTTP/", 0) == 0) {
    response->Keys.clear();
    response->Values.clear();
  } else if (const auto colon = line.find(':'); colon != std::string::npos && colon > 0) {
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    response->Keys.emplace_back(line.substr(0, colon));
    response->Values.emplace_back(std::move(value));
  }
  return size * count;
}

class DesktopService final : public HttpPluginService {
 public:
  bool CachingDisabled = false;
  bool FollowRedirects = true;
  JavaString UserAgent;
  int TimeoutMs = 0;
  std::string Proxy;
  std::string Encodings;
  std::vector<std::pair<std::string, std::string>> DefaultHeaders;

  std::unique_ptr<HttpPluginResponse> GetResponse(
      const std::string& url, const std::string& method, const std::vector<std::string>& names,
      const std::vector<std::string>& values, int timeoutMs, const JavaString& mediaType,
      const JavaString& charset, const std::optional<std::vector<std::uint8_t>>& body) override {
    // The two arrays are paired by index below, so a difference in length is refused before
    // anything is sent.
    if (names.size() != values.size()) throw std::invalid_argument("Header arrays differ");
    std::vector<std::pair<std::string, std::string>> headers;
    // Headers are appended, not replaced: a name set by the service and again by the request is in
    // the list twice, with the request's entry last.
    if (CachingDisabled) headers.emplace_back("Cache-Control", "no-cache, no-store");
    if (UserAgent) headers.emplace_back("User-Agent", *UserAgent);
    for (const auto& header : DefaultHeaders) headers.push_back(header);
    for (std::size_t i = 0; i < names.size(); ++i) headers.emplace_back(names[i], values[i]);
    if (body && mediaType) {
      // Media type "text/plain" with charset "utf-8" gives "text/plain; charset=utf-8". Without a
      // body no Content-Type is added here, even when a media type was passed.
      headers.emplace_back("Content-Type", *mediaType + (charset ? "; charset=" + *charset : ""));
    }
    // Redirects are followed here, so that "sessionToken" never travels to another host.
    std::string target = url;
    std::string verb = method;
    std::optional<std::vector<std::uint8_t>> payload = body;
    // Each round is a full exchange with its own timeout, so a chain of redirects can take several
    // times the limit of one request.
    for (int redirects = 0;; ++redirects) {
      auto response = Perform(target, verb, headers, timeoutMs, payload);
      const int status = response->Status;
      const bool redirect =
          status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
      // With a limit of 10, rounds 0 to 9 may follow a redirect and round 10 returns whatever it
      // got, so at most 11 requests go out. A redirect that is not followed reaches the caller as
      // an ordinary response with its 3xx status.
      if (!FollowRedirects || !redirect || response->Location.empty() ||
          redirects >= kMaxRedirects) {
        return response;
      }
      // The comparison must use the target just requested, before it is replaced below. The header
      // leaves the list for good, so a later hop back to the first host does not carry it either.
      if (Origin(response->Location) != Origin(target)) {
        std::erase_if(headers,
                      [](const auto& header) { return Lower(header.first) == "sessiontoken"; });
      }
      // 303 turns any method into GET, while 301 and 302 do so just for POST. The body goes, and
      // Content-Type with it, since it would describe nothing. 307 and 308 repeat the same method
      // and body.
      if (status == 303 || ((status == 301 || status == 302) && verb == "POST")) {
        verb = "GET";
        payload.reset();
        std::erase_if(headers,
                      [](const auto& header) { return Lower(header.first) == "content-type"; });
      }
      target = response->Location;
    }
  }

 private:
  static constexpr int kMaxRedirects = 10;

  static std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  static std::string Origin(const std::string& url) {
    CURLU* parsed = curl_url();
    std::string origin;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
      for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* value = nullptr;
        if (curl_url_get(parsed, part, &value, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) ==
                CURLUE_OK &&
            value) {
          origin += Lower(value);
          curl_free(value);
        }
        origin += '|';
      }
    }
    curl_url_cleanup(parsed);
    return origin;
  }

  std::unique_ptr<DesktopResponse> Perform(
      const std::string& url, const std::string& method,
      const std::vector<std::pair<std::string, std::string>>& headerPairs, int timeoutMs,
      const std::optional<std::vector<std::uint8_t>>& body) {
    auto response = std::make_unique<DesktopResponse>();
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    // Frees the list and the handle on every way out, including the throws below. `headers` is
    // held by reference because the list's head is still null here and is set by the appends that
    // follow.
    struct Cleanup {
      CURL* easy;
      curl_slist*& headers;
      ~Cleanup() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(easy);
      }
    } cleanup{easy, headers};
    for (const auto& [name, value] : headerPairs) {
      // A line break inside a name or value would end the header early and let the rest be sent as
      // further header lines.
      if (name.find_first_of("\r\n") != std::string::npos ||
          value.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("Invalid header " + name);
      }
      headers = curl_slist_append(headers, (name + ": " + value).c_str());
    }
    // A name with nothing after the colon tells libcurl to leave that header out, so it does not
    // announce a larger body with "Expect: 100-continue" and wait for the go-ahead.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts, which is needed when requests run on
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl must not follow redirects itself, or the header and method changes in GetResponse
    // would be bypassed.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // The request's timeout wins over the service's, and the constant is the last resort: 0 and
    // 5000 give 5000 ms, 0 and 0 give 30000 ms.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(timeoutMs > 0   ? timeoutMs
                                       : TimeoutMs > 0 ? TimeoutMs
                                                       : kDefaultTimeoutMs));
    if (!Encodings.empty()) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, Encodings.c_str());
    if (!Proxy.empty()) curl_easy_setopt(easy, CURLOPT_PROXY, Proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, response.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, response.get());
    static const char kEmpty[] = "";
    if (method == "GET" && !body) {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (body || method == "POST" || method == "PUT" || method == "PATCH") {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // libcurl does not copy this data, so the body must outlive the transfer. A null pointer
      // would make it ask a read callback for the body, hence the static buffer with size 0 for an
      // absent or empty one.
      curl_easy_setopt(
          easy, CURLOPT_POSTFIELDS,
          body && !body->empty() ? reinterpret_cast<const char*>(body->data()) : kEmpty);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(body ? body->size() : 0));
      // Replaces only the verb in the request line; the body is still sent in the manner of a
      // POST. This also covers a GET that has a body.
      if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    const CURLcode code = curl_easy_perform(easy);
    // Only a failed transfer throws. A 404 or 500 is CURLE_OK and comes back as a response.
    if (code != CURLE_OK) throw std::runtime_error(curl_easy_strerror(code));
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response->Status = static_cast<int>(status);
    char* location = nullptr;
    // libcurl gives the absolute address, with a relative Location already resolved against the
    // request's. The text belongs to the handle, so it is copied before Cleanup runs.
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
    if (location) response->Location = location;
    return response;
  }
};

}  // namespace

std::shared_ptr<HttpPluginService> HttpPluginBuilder::Build(
    bool cachingDisabled, bool /*untrustedHosts: certificates are always verified*/,
    bool followRedirects, const JavaString& userAgent, int timeoutMs, const JavaString& proxyHost,
    int proxyPort, bool deflate, bool gzip, const std::vector<std::string>& defaultHeaderNames,
    const std::vector<std::string>& defaultHeaderValues) {
  static std::once_flag once;
  // Global initialisation has to happen once, before the first handle exists; services may be
  // built on several threads.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  auto service = std::make_shared<DesktopService>();
  service->CachingDisabled = cachingDisabled;
  service->FollowRedirects = followRedirects;
  service->UserAgent = userAgent;
  service->TimeoutMs = timeoutMs;
  if (proxyHost) service->Proxy = *proxyHost + ":" + std::to_string(proxyPort);
  // Both flags give "gzip, deflate", which libcurl sends as Accept-Encoding and also decodes on
  // receipt. With neither, the option is not set and the body stays as the server sent it.
  if (gzip) service->Encodings = "gzip";
  if (deflate) service->Encodings += service->Encodings.empty() ? "deflate" : ", deflate";
  // Stops at the shorter array, so a name without a value is dropped, unlike the request headers,
  // where unequal lengths throw.
  for (std::size_t i = 0; i < defaultHeaderNames.size() && i < defaultHeaderValues.size(); ++i) {
    service->DefaultHeaders.emplace_back(defaultHeaderNames[i], defaultHeaderValues[i]);
  }
  return service;
}

}  // namespace platform
