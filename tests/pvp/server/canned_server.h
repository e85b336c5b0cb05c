#pragma once

#include <memory>

#include "accounts/fake_http.h"
#include "net/api/dto_formatter.h"
#include "net/main_loop.h"

namespace pvp::testing {

/// The main loop and an HTTP service that records the requests and answers what it is given,
/// for the PVP server's requests.
struct CannedServer {
  net::testing::MainLoop loop;
  std::shared_ptr<accounts::testing::FakeHttpService> http =
      std::make_shared<accounts::testing::FakeHttpService>();
  std::shared_ptr<net::JsonDtoFormatter> formatter = std::make_shared<net::JsonDtoFormatter>();
};

}  // namespace pvp::testing
