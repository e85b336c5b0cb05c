#include <gtest/gtest.h>

#include "net/api/http_response_info_service_io.h"
#include "net/backend_process.h"

namespace net {
namespace {

struct Echo {
  std::string method;
  std::string target;
};
BOOST_DESCRIBE_STRUCT(Echo, (), (method, target))

class Documents : public HttpResponseInfoUserService {
 public:
  using HttpResponseInfoUserService::HttpResponseInfoUserService;
  HttpRequestPtr Request(const std::string& path) {
    return MakeRequest(HttpMethod::Get, CompleteUrl(path));
  }
};

class UserServiceApiTest : public ::testing::Test, public testing::ClientFixture {
 protected:
  Documents documents{backend.BaseUrl(), http, std::make_shared<JsonDtoFormatter>()};
};

TEST(HttpResponseInfo, AnErrorAnswerIsAFailureThatStillTellsA2xxStatus) {
  struct Case {
    int status;
    bool httpSuccess;
  };
  for (const Case& c : {Case{200, true}, Case{201, true}, Case{299, true}, Case{302, false},
                        Case{404, false}, Case{500, false}}) {
    HttpResponseInfo<Echo> info;
    info.IsNetworkError = true;
    info.OnError(HttpResponse(c.status, nullptr, HttpHeaders{}));
    EXPECT_TRUE(info.IsError()) << c.status;
    EXPECT_EQ(info.IsHttpSuccess, c.httpSuccess) << c.status;
    EXPECT_FALSE(info.IsNetworkError) << c.status;
    EXPECT_EQ(info.HttpStatusCode(), std::to_string(c.status));

    info.OnSuccess(HttpResponse(c.status, nullptr, HttpHeaders{}));
    EXPECT_FALSE(info.IsError()) << c.status;
    EXPECT_TRUE(info.IsHttpSuccess) << c.status;
  }
}

/// A transport whose every call is cancelled, as when the stack under the request is torn down.
class CancelledHttp : public IHttpService {
 public:
  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(HttpRequestPtr,
                                                             engine::CancellationToken) override {
    engine::TaskSource<HttpStringResponsePtr> cancelled;
    cancelled.SetCancelled();
    return cancelled.GetTask();
  }
  engine::Task<HttpContentResponsePtr> SendRequestAsync(HttpRequestPtr,
                                                        engine::CancellationToken) override {
    engine::TaskSource<HttpContentResponsePtr> cancelled;
    cancelled.SetCancelled();
    return cancelled.GetTask();
  }
  void Dispose() override {}
};

TEST(HttpResponseInfo, ACancelledRequestIsAnOutcomeLikeAnyOtherFailure) {
  engine::Scheduler scheduler;
  Documents documents{"http://127.0.0.1:1/", std::make_shared<CancelledHttp>(),
                      std::make_shared<JsonDtoFormatter>()};
  const auto info =
      testing::Await(scheduler, documents.SendRequest<Echo>(documents.Request("document"), true));
  EXPECT_TRUE(info.IsError());
  EXPECT_FALSE(info.IsNetworkError);
  EXPECT_THROW(std::rethrow_exception(info.Exception()), engine::Cancelled);

  int errors = 0;
  const engine::Task<> callbacks = documents.SendRequest<Echo>(
      documents.Request("document"), [](Echo) {}, [&](std::exception_ptr) { ++errors; });
  testing::Await(scheduler, callbacks);
  EXPECT_TRUE(callbacks.IsSucceeded());
  EXPECT_EQ(errors, 1);
}

TEST_F(UserServiceApiTest, OutcomesAreRecords) {
  const auto ok = Wait(documents.SendRequest<Echo>(documents.Request("_test/echo"), true));
  EXPECT_FALSE(ok.IsError());
  EXPECT_EQ(ok.Data->method, "GET");
  EXPECT_FALSE(ok.HttpStatusCode());
  EXPECT_FALSE(ok.IsHttpSuccess);

  // An error body with a code: the account service's own error, its code as the status text.
  Documents anonymous{backend.BaseUrl(), testing::MakeHttpService(),
                      std::make_shared<JsonDtoFormatter>()};
  const auto coded =
      Wait(anonymous.SendRequest<Echo>(anonymous.Request("bonus-frontend/v3/bonus"), true));
  ASSERT_TRUE(coded.IsError());
  EXPECT_TRUE(coded.IsNetworkError);
  EXPECT_EQ(coded.HttpStatusCode(), "401");
  try {
    std::rethrow_exception(coded.Exception());
  } catch (const UserServiceApiException& error) {
    EXPECT_EQ(error.ErrorDescription, "Session token missing");
    EXPECT_EQ(
        std::string(error.what()).rfind("API response status code: 401 endpoint method name: ", 0),
        0u);
  }

  const auto created =
      Wait(documents.SendRequest<Echo>(documents.Request("_test/echo?status=201"), true));
  EXPECT_TRUE(created.IsError());
  EXPECT_TRUE(created.IsHttpError);
  EXPECT_EQ(created.HttpStatusCode(), "201");

  backend.Hook("drop?count=2");
  const auto missing = Wait(documents.SendRequest<Echo>(documents.Request("_test/echo"), true));
  EXPECT_TRUE(missing.IsError());
  EXPECT_FALSE(missing.IsNetworkError);
  EXPECT_THROW(std::rethrow_exception(missing.Exception()), NoResponseException);
  EXPECT_THROW(Wait(documents.SendRequest<Echo>(documents.Request("_test/echo?status=201"), false)),
               ApiResponseException);
}

TEST_F(UserServiceApiTest, CallbacksGetTheResultOrTheFailure) {
  int errors = 0;
  std::string method;
  Wait(documents.SendRequest<Echo>(
      documents.Request("_test/echo"), [&](Echo echo) { method = echo.method; },
      [&](std::exception_ptr) { ++errors; }));
  EXPECT_EQ(method, "GET");
  Wait(documents.SendRequest<Echo>(
      documents.Request("_test/echo"), [](Echo) { throw std::runtime_error("the action failed"); },
      [&](std::exception_ptr) { ++errors; }));
  EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace net
