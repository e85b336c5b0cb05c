#include "net/messaging/transport/polling_http_handler.h"

#include <curl/curl.h>

#include "net/messaging/common/log.h"

namespace net::messaging {

struct PollingHttpHandler::Share {
  CURLSH* handle = nullptr;
  std::mutex locks[CURL_LOCK_DATA_LAST];

  Share() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    handle = curl_share_init();
    curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
    curl_share_setopt(
        handle, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data data, curl_lock_access, void* self) {
          static_cast<Share*>(self)->locks[data].lock();
        });
    curl_share_setopt(
        handle, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data data, void* self) {
          static_cast<Share*>(self)->locks[data].unlock();
        });
  }
  ~Share() { curl_share_cleanup(handle); }
};

namespace {

struct PollingHttpHandlerTransfer {
  std::vector<uint8_t> body;
  bool tooBig = false;
  const CancellationToken* token;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<PollingHttpHandlerTransfer*>(user);
  size_t bytes = size * count;
  if (transfer->body.size() + bytes > PollingHttpHandler::kMaxBodySize) {
    transfer->tooBig = true;
    return 0;
  }
  transfer->body.insert(transfer->body.end(), data, data + bytes);
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<PollingHttpHandlerTransfer*>(user)->token->IsCancellationRequested() ? 1 : 0;
}

}  // namespace

PollingHttpHandler::PollingHttpHandler() : _share(std::make_unique<Share>()) {}
PollingHttpHandler::~PollingHttpHandler() = default;

void PollingHttpHandler::SetProxy(const Uri& proxy) {
  std::lock_guard lock(_proxyMutex);
  _proxy = proxy.ToString();
}

PollingHttpResponse PollingHttpHandler::Send(const std::string& method, const Uri& uri,
                                             const std::vector<uint8_t>* body,
                                             const std::string& contentType,
                                             const CancellationToken& token,
                                             const HeaderList& extraHeaders) {
  token.ThrowIfCancellationRequested();
  CURL* curl = curl_easy_init();
  if (!curl) throw HttpRequestException("No HTTP client");
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> owner(curl, curl_easy_cleanup);
  PollingHttpHandlerTransfer transfer{{}, false, &token};
  std::string url = uri.ToString();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_SHARE, _share->handle);
  curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // the cookie engine, in memory only
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  {
    std::lock_guard lock(_proxyMutex);
    if (!_proxy.empty()) curl_easy_setopt(curl, CURLOPT_PROXY, _proxy.c_str());
  }
  curl_slist* headers = nullptr;
  if (method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body ? body->data() : nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(body ? body->size() : 0));
    headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());
    headers = curl_slist_append(headers, "Expect:");
  }
  for (const auto& [name, value] : extraHeaders) {
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  }
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // A multi handle, so that a cancellation wakes the wait at once instead of at the next
  // progress tick.
  CURLM* multi = curl_multi_init();
  curl_multi_add_handle(multi, curl);
  CURLcode code = CURLE_OK;
  {
    auto wake = token.Register([multi] { curl_multi_wakeup(multi); });
    int running = 1;
    while (running > 0) {
      curl_multi_perform(multi, &running);
      if (running == 0 || token.IsCancellationRequested()) break;
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    int left = 0;
    code = token.IsCancellationRequested() ? CURLE_ABORTED_BY_CALLBACK : CURLE_OK;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg == CURLMSG_DONE && code == CURLE_OK) code = message->data.result;
    }
  }
  curl_multi_remove_handle(multi, curl);
  curl_multi_cleanup(multi);
  curl_slist_free_all(headers);
  if (code == CURLE_ABORTED_BY_CALLBACK || token.IsCancellationRequested()) {
    throw OperationCanceledException();
  }
  if (transfer.tooBig) throw HttpRequestException("The answer is too big");
  if (code != CURLE_OK) {
    // curl's text can quote the URL, which holds the socket session.
    throw HttpRequestException(std::string("HTTP request failed: ") + curl_easy_strerror(code));
  }
  PollingHttpResponse response;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.Status);
  curl_off_t length = -1;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (length >= 0) response.DeclaredLength = length;
  response.Body = std::move(transfer.body);
  return response;
}

}  // namespace net::messaging
