/*
 * Runs HTTP transfers on one worker thread around a libcurl multi handle. Start and Cancel only
 * queue work under a mutex and wake the worker, which then owns each transfer until its callback
 * has run. Run takes the queues, has Configure set up the handle, drives libcurl and passes
 * finished handles to Complete. Complete either reports the result or, for a redirect, rewrites
 * the request and sends the same transfer through Configure again.
 */
#include "net/http/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace net {
namespace {

// Once ten redirects have been followed, a further one is reported as an ordinary answer with its
// 3xx status.
constexpr int kMaxRedirects = 10;
// Upper bound on one sleep of the worker; socket activity or a wakeup ends it sooner.
constexpr int kPollMs = 1000;

// libcurl's global setup is process-wide, so several transports share one call, even when built on
// different threads.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

/// Scheme, host and port of an address: what decides whether a credential may follow a redirect.
std::string Origin(const std::string& url) {
  CURLU* parsed = curl_url();
  std::string origin;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
      char* value = nullptr;
      const unsigned flags = part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0;
      if (curl_url_get(parsed, part, &value, flags) == CURLUE_OK && value) {
        origin += ToLowerAscii(value);
        curl_free(value);
      }
      origin += '|';
    }
  }
  curl_url_cleanup(parsed);
  return origin;
}

// One request from queue to callback. libcurl keeps raw pointers to this object, its error buffer,
// header list and body, so it lives behind a unique_ptr and its address stays fixed while
// ownership moves between containers.
struct Transfer {
  std::uint64_t Id = 0;
  TransportRequest Request;
  std::function<void(TransportResult)> Done;
  CURL* Easy = nullptr;
  curl_slist* HeaderList = nullptr;
  TransportResult Result;
  int Redirects = 0;
  char ErrorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (HeaderList) curl_slist_free_all(HeaderList);
    if (Easy) curl_easy_cleanup(Easy);
  }
};

// Called by libcurl once per header line. Splitting at the first colon keeps later ones in the
// value, as in a URL; the blank closing line has no colon and is skipped. Returning anything but
// the full size would abort the transfer.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new answer begins (after an interim 100, or a proxy's CONNECT): forget the last one's.
    transfer->Result.Headers = HttpHeaders();
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
    transfer->Result.Headers.Add(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return size * count;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->Request.BodySink) {
    long status = 0;
    curl_easy_getinfo(transfer->Easy, CURLINFO_RESPONSE_CODE, &status);
    // Only a success streams; an error's body (or a redirect's) stays in the result.
    if (status >= 200 && status < 300) {
      curl_off_t length = 0;
      // libcurl gives -1 when the length is not declared; the max below turns that into 0 for the
      // sink.
      curl_easy_getinfo(transfer->Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      const std::string_view chunk(data, bytes);
      // Returning 0 for a non-empty chunk makes libcurl stop with a write error, which Complete
      // reports as Failed.
      return transfer->Request.BodySink(chunk, std::max<curl_off_t>(length, 0)) ? bytes : 0;
    }
  }
  transfer->Result.Body.append(data, bytes);
  return bytes;
}

}  // namespace

// State shared by callers and the worker. Mutex guards Incoming, Cancels and Stopping; Active
// belongs to the worker alone and needs no lock. Settings and Multi are set before the thread
// starts.
struct CurlTransport::Impl {
  TransportSettings Settings;
  CURLM* Multi = nullptr;
  std::thread Worker;
  std::mutex Mutex;
  std::vector<std::unique_ptr<Transfer>> Incoming;
  std::vector<std::uint64_t> Cancels;
  bool Stopping = false;
  std::atomic<std::uint64_t> NextId = 1;
  std::map<CURL*, std::unique_ptr<Transfer>> Active;

  void Run();
  bool Configure(Transfer& transfer);
  void Complete(CURL* easy, CURLcode code);
  // Runs the callback on the worker with Mutex not held, so it may call Start or Cancel. The
  // transfer and its curl handle are destroyed on return. A slow callback holds up the other
  // transfers.
  void Finish(std::unique_ptr<Transfer> transfer) {
    if (transfer->Done) transfer->Done(std::move(transfer->Result));
  }
};

// Prepares a transfer for its first send and again for each redirect, so it starts by clearing the
// options, header list and result of the previous hop. Returns false, with Error set, when a
// header cannot be sent; the handle must then not be added to Multi.
bool CurlTransport::Impl::Configure(Transfer& transfer) {
  const TransportRequest& request = transfer.Request;
  if (!transfer.Easy) transfer.Easy = curl_easy_init();
  CURL* easy = transfer.Easy;
  curl_easy_reset(easy);
  if (transfer.HeaderList) {
    curl_slist_free_all(transfer.HeaderList);
    transfer.HeaderList = nullptr;
  }
  transfer.Result = TransportResult();
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  curl_easy_setopt(easy, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Complete follows redirects itself; libcurl must hand back the 3xx answer.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!Settings.CaFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, Settings.CaFile.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.ErrorBuffer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  // For libcurl 0 means no limit, so a negative request value maps to 0 and a request's 0 to the
  // default.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                   request.TimeoutMs > 0   ? request.TimeoutMs
                   : request.TimeoutMs < 0 ? 0L
                                           : Settings.DefaultTimeoutMs);
  if (request.StallTimeoutMs > 0) {
    // Less than a byte a second for that long: the peer has stopped sending.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Rounded up to whole seconds: 1500 ms becomes 2, 1 ms becomes 1.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, (request.StallTimeoutMs + 999) / 1000));
    // A peer that never answers the connection is as silent.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.StallTimeoutMs);
  }
  std::string encodings;
  if (Settings.AcceptGzip) encodings = "gzip";
  if (Settings.AcceptDeflate) encodings += encodings.empty() ? "deflate" : ", deflate";
  // Setting this also makes libcurl decompress the body; with both flags on the value is "gzip,
  // deflate".
  if (!encodings.empty()) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, encodings.c_str());
  if (!Settings.Proxy.empty()) curl_easy_setopt(easy, CURLOPT_PROXY, Settings.Proxy.c_str());

  const bool hasBody = request.Body.has_value();
  // A null POSTFIELDS would make libcurl ask a read callback for the body, so an empty body points
  // at an empty string instead.
  static const char kEmpty[] = "";
  const char* body = hasBody && !request.Body->empty()
                         ? reinterpret_cast<const char*>(request.Body->data())
                         : kEmpty;
  const auto bodySize = static_cast<curl_off_t>(hasBody ? request.Body->size() : 0);
  if (request.Method == "GET" && !hasBody) {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (request.Method == "POST" || request.Method == "PUT" || request.Method == "PATCH" ||
             hasBody) {
    // A body-less POST still says Content-Length: 0, which some servers insist on.
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl does not copy these bytes; they stay valid because the transfer owns the request
    // body.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, bodySize);
    // The POST option supplies the body handling, and only the method name is replaced for PUT,
    // PATCH and others.
    if (request.Method != "POST") {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
    }
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
  }

  for (const auto& [name, value] : request.Headers) {
    // A line break would smuggle another header (or a whole request) onto the wire.
    if (HasLineBreak(name) || HasLineBreak(value) || name.empty()) {
      transfer.Result.Error = "Invalid header " + name;
      return false;
    }
    // In libcurl's syntax "Name;" sends a header with an empty value, whereas "Name:" would remove
    // it.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    transfer.HeaderList = curl_slist_append(transfer.HeaderList, line.c_str());
  }
  // Removes the "Expect: 100-continue" libcurl may add to larger bodies, which would hold the body
  // back until the server replies.
  transfer.HeaderList = curl_slist_append(transfer.HeaderList, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.HeaderList);
  return true;
}

// Handles a transfer libcurl has finished. The code is passed by value because removing the handle
// invalidates the message it came from.
void CurlTransport::Impl::Complete(CURL* easy, CURLcode code) {
  curl_multi_remove_handle(Multi, easy);
  auto found = Active.find(easy);
  if (found == Active.end()) return;
  std::unique_ptr<Transfer> transfer = std::move(found->second);
  Active.erase(found);
  TransportResult& result = transfer->Result;
  if (code == CURLE_OPERATION_TIMEDOUT) {
    result.Result = TransportResult::Outcome::TimedOut;
    result.Error = "Operation timed out";
    Finish(std::move(transfer));
    return;
  }
  if (code != CURLE_OK) {
    result.Result = TransportResult::Outcome::Failed;
    // The buffer stays empty when libcurl has no detail to give; the generic text for the code
    // then serves.
    result.Error = transfer->ErrorBuffer[0] ? transfer->ErrorBuffer : curl_easy_strerror(code);
    Finish(std::move(transfer));
    return;
  }
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  char* location = nullptr;
  curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
  const bool redirect =
      status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  if (Settings.FollowRedirects && redirect && location && transfer->Redirects < kMaxRedirects) {
    TransportRequest& request = transfer->Request;
    // Copied because the location string belongs to the easy handle, which Configure resets.
    const std::string next = location;
    if (Origin(next) != Origin(request.Url)) {
      std::erase_if(request.Headers, [this](const auto& header) {
        for (const std::string& secret : Settings.CredentialHeaders) {
          if (ToLowerAscii(header.first) == ToLowerAscii(secret)) return true;
        }
        return false;
      });
    }
    // A POST answered with 302 goes on as a GET without body or content headers; 307 and 308
    // repeat method and body unchanged.
    if (status == 303 || ((status == 301 || status == 302) && request.Method == "POST")) {
      request.Method = "GET";
      request.Body.reset();
      std::erase_if(request.Headers, [](const auto& header) {
        const std::string name = ToLowerAscii(header.first);
        return name == "content-type" || name == "content-encoding";
      });
    }
    request.Url = next;
    ++transfer->Redirects;
    if (Configure(*transfer)) {
      CURL* handle = transfer->Easy;
      curl_multi_add_handle(Multi, handle);
      Active.emplace(handle, std::move(transfer));
    } else {
      Finish(std::move(transfer));
    }
    return;
  }
  result.Result = TransportResult::Outcome::Answered;
  result.StatusCode = static_cast<int>(status);
  Finish(std::move(transfer));
}

void CurlTransport::Impl::Run() {
  for (;;) {
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<std::uint64_t> cancels;
    {
      std::lock_guard lock(Mutex);
      if (Stopping) break;
      incoming.swap(Incoming);
      cancels.swap(Cancels);
    }
    // New transfers are added before cancels are handled, so a Cancel straight after Start finds
    // its target even when both arrive in one round. An id no longer in Active is ignored.
    for (auto& transfer : incoming) {
      if (!Configure(*transfer)) {
        transfer->Result.Result = TransportResult::Outcome::Failed;
        Finish(std::move(transfer));
        continue;
      }
      CURL* easy = transfer->Easy;
      curl_multi_add_handle(Multi, easy);
      Active.emplace(easy, std::move(transfer));
    }
    for (std::uint64_t id : cancels) {
      for (auto it = Active.begin(); it != Active.end(); ++it) {
        if (it->second->Id != id) continue;
        curl_multi_remove_handle(Multi, it->first);
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        Active.erase(it);
        transfer->Result.Result = TransportResult::Outcome::Cancelled;
        Finish(std::move(transfer));
        break;
      }
    }
    int running = 0;
    curl_multi_perform(Multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi, &left)) {
      if (message->msg == CURLMSG_DONE) Complete(message->easy_handle, message->data.result);
    }
    curl_multi_poll(Multi, nullptr, 0, kPollMs, nullptr);
  }
  // Handles leave Multi before Active.clear() frees them; no callback runs here.
  for (auto& [easy, transfer] : Active) curl_multi_remove_handle(Multi, easy);
  Active.clear();
}

CurlTransport::CurlTransport(TransportSettings settings) : _impl(std::make_unique<Impl>()) {
  InitCurlOnce();
  _impl->Settings = std::move(settings);
  _impl->Multi = curl_multi_init();
  _impl->Worker = std::thread([impl = _impl.get()] { impl->Run(); });
}

// Must not run on the worker thread, since it joins it. Transfers still queued are dropped after
// the join, and Multi is freed last, when nothing uses it.
CurlTransport::~CurlTransport() {
  {
    std::lock_guard lock(_impl->Mutex);
    _impl->Stopping = true;
  }
  curl_multi_wakeup(_impl->Multi);
  _impl->Worker.join();
  _impl->Incoming.clear();
  curl_multi_cleanup(_impl->Multi);
}

std::uint64_t CurlTransport::Start(TransportRequest request,
                                   std::function<void(TransportResult)> done) {
  auto transfer = std::make_unique<Transfer>();
  transfer->Id = _impl->NextId++;
  transfer->Request = std::move(request);
  transfer->Done = std::move(done);
  const std::uint64_t id = transfer->Id;
  {
    std::lock_guard lock(_impl->Mutex);
    _impl->Incoming.push_back(std::move(transfer));
  }
  curl_multi_wakeup(_impl->Multi);
  return id;
}

void CurlTransport::Cancel(std::uint64_t id) {
  {
    std::lock_guard lock(_impl->Mutex);
    _impl->Cancels.push_back(id);
  }
  curl_multi_wakeup(_impl->Multi);
}

}  // namespace net
