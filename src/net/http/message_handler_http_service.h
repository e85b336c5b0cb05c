#pragma once

#include <memory>

#include "net/http/http_service.h"
#include "net/http/http_service_builder.h"

namespace net {

class CurlTransport;

/// The service over the platform HTTP client (libcurl multi on its worker thread). Any number of
/// calls may be in flight; while one is, the main loop's virtual clock is held.
class MessageHandlerBasedHttpService : public HttpService {
 public:
  MessageHandlerBasedHttpService(std::shared_ptr<CurlTransport> handler,
                                 ConfigureClient configureClient);
  ~MessageHandlerBasedHttpService() override;

 protected:
  engine::Task<HttpContentResponsePtr> SendRequestInternalAsync(
      HttpRequestPtr request, engine::CancellationToken token) override;
  void DisposeCore() override;

 private:
  std::shared_ptr<CurlTransport> _handler;
  ConfigureClient _configureClient;
};

}  // namespace net
