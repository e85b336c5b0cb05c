/*
 * Runs the HTTP service over the real transport against a local backend process and checks what a
 * caller gets back. A test starts a request as a task, then Await steps the scheduler until the
 * task ends and hands over its result or throws its failure. Hooks make the backend drop, delay or
 * cut off its next answers, so a hook has to be called before the request it is meant for. The
 * echo path answers with the request as the backend saw it, which lets the tests search that text
 * for headers and body. Later tests put a typed API client on top and fetch files from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "net/backend_process.h"
#include "net/http/http_errors.h"
#include "net/http/http_service_builder.h"
#include "net/http/message_handler_http_service.h"

namespace net {
namespace {

using testing::Await;

// GoogleTest makes a new fixture for each test, so each has its own backend process and leftover
// hook counts do not reach the next test.
class HttpServiceTest : public ::testing::Test {
 protected:
  engine::Scheduler scheduler;
  testing::BackendProcess backend;

  // Steps the scheduler until the whole answer is there. Await gives up with a runtime_error after
  // 10 seconds, so a hanging request fails the test instead of blocking it.
  HttpStringResponsePtr Get(IHttpService& service, const std::string& path,
                            engine::CancellationToken token = {}) {
    return Await(scheduler, service.GetStringResponseAsync(
                                MakeRequest(HttpMethod::Get, backend.Url(path)), token));
  }
};

TEST_F(HttpServiceTest, AnyStatusIsAResultWithItsBodyAndHeaders) {
  HttpServicePtr service = testing::MakeHttpService();
  HttpStringResponsePtr missing = Get(*service, "nowhere");
  // An error status ends the task normally; at this level exceptions stand for answers that did
  // not come.
  EXPECT_EQ(missing->StatusCode(), 404);
  EXPECT_NE(missing->Content().find("\"code\":404"), std::string::npos);
  ASSERT_NE(missing->TryGetHeader("content-type"), nullptr);
  EXPECT_EQ(missing->TryGetHeader("CONTENT-TYPE")->front(), "application/json");
  ASSERT_NE(missing->TryGetHeader("date"), nullptr);

  HttpStringResponsePtr empty = Get(*service, "_test/echo?status=204");
  EXPECT_EQ(empty->StatusCode(), 204);
  EXPECT_EQ(empty->Content(), "");
}

TEST_F(HttpServiceTest, SendsHeadersAndBodyInOrderAndTheDefaultsAddNothing) {
  HttpServicePtr service = testing::MakeHttpService();
  auto request = MakeRequest(HttpMethod::Post, backend.Url("_test/echo"));
  request->AddHeader("X-Two", "a").AddHeader("X-Two", "b").WithJsonContent("{}");
  HttpStringResponsePtr answer = Await(scheduler, service->GetStringResponseAsync(request, {}));
  const std::string& echo = answer->Content();
  // The echo gives names in lower case and a header's values as a list, so this checks that both
  // values arrive in the order they were added.
  EXPECT_NE(echo.find("\"x-two\":[\"a\",\"b\"]"), std::string::npos) << echo;
  EXPECT_NE(echo.find("\"content-type\":[\"application/json; charset=utf-8\"]"), std::string::npos);
  EXPECT_NE(echo.find("\"body\":\"{}\""), std::string::npos);
  EXPECT_NE(echo.find("gzip, deflate"), std::string::npos);
  // With an untouched configuration these two headers must be missing altogether, not sent empty.
  EXPECT_EQ(echo.find("user-agent"), std::string::npos);
  EXPECT_EQ(echo.find("cache-control"), std::string::npos);
}

TEST_F(HttpServiceTest, ConfigurationAddsUserAgentCacheControlAndDefaultHeaders) {
  NetHttpServiceBuilder builder;
  builder.Configuration().CachingDisabled = true;
  builder.Configuration().UserAgentValue = "Tarnwick/1";
  builder.Configuration().DefaultHeaders = {{"X-Client", "game"}};
  HttpServicePtr service = builder.Build();
  const std::string echo = Get(*service, "_test/echo")->Content();
  EXPECT_NE(echo.find("\"user-agent\":[\"Tarnwick/1\"]"), std::string::npos) << echo;
  EXPECT_NE(echo.find("\"cache-control\":[\"no-cache, no-store\"]"), std::string::npos);
  EXPECT_NE(echo.find("\"x-client\":[\"game\"]"), std::string::npos);
}

TEST_F(HttpServiceTest, AGivenTransportIsMadeFromTheConfiguration) {
  std::optional<TransportSettings> given;
  // The factory runs during Build, after the configuration below is filled in. It copies the
  // settings before moving them into the transport, because the move may leave their strings
  // empty.
  NetHttpServiceBuilder builder([&given](TransportSettings settings) {
    given = settings;
    return std::make_shared<CurlTransport>(std::move(settings));
  });
  builder.Configuration().FollowRedirects = false;
  // Naming gzip alone must switch deflate off. No request is sent in this test, so nothing has to
  // listen at the proxy address.
  builder.Configuration().Decompression = GZip;
  builder.Configuration().Proxy = "http://127.0.0.1:3128";
  builder.Build();
  ASSERT_TRUE(given);
  EXPECT_FALSE(given->FollowRedirects);
  EXPECT_TRUE(given->AcceptGzip);
  EXPECT_FALSE(given->AcceptDeflate);
  EXPECT_EQ(given->Proxy, "http://127.0.0.1:3128");
}

TEST_F(HttpServiceTest, ABodylessPostSaysContentLengthZero) {
  HttpServicePtr service = testing::MakeHttpService();
  auto request = MakeRequest(HttpMethod::Post, backend.Url("_test/echo"));
  const std::string echo =
      Await(scheduler, service->GetStringResponseAsync(request, {}))->Content();
  // The length must be stated even without a body, since a server may refuse a POST that gives
  // none with status 411.
  EXPECT_NE(echo.find("\"content-length\":[\"0\"]"), std::string::npos) << echo;
}

TEST_F(HttpServiceTest, MissingAnswersAndTimeOutsAreNoResponse) {
  NetHttpServiceBuilder builder;
  // 300 ms lies well below the 1500 ms delay used later and below Await's 10 seconds, so it is the
  // service that times out and not the test helper.
  builder.Configuration().TimeoutDuration = std::chrono::milliseconds(300);
  HttpServicePtr service = builder.Build();

  // One drop is enough here: this is the service's first request, so there is no reused connection
  // on which libcurl would resend.
  backend.Hook("drop?count=1");
  try {
    Get(*service, "_test/echo");
    FAIL() << "a dropped answer must fail";
  } catch (const NoResponseException& error) {
    // Both failures have the same type, so the message is what tells a lost answer from a late
    // one.
    EXPECT_STREQ(error.what(), "Failed to send http request.");
  }

  backend.Hook("delay?count=1&ms=1500");
  try {
    Get(*service, "_test/echo");
    FAIL() << "a late answer must fail";
  } catch (const NoResponseException& error) {
    EXPECT_STREQ(error.what(), "Http response timeout.");
  }

  // Port 1 on the loopback address is expected to have no listener, so the connection is refused
  // at once.
  auto refused = MakeRequest(HttpMethod::Get, "http://127.0.0.1:1/");
  EXPECT_THROW(Await(scheduler, service->GetStringResponseAsync(refused, {})), NoResponseException);
}

TEST_F(HttpServiceTest, OnlyHttpAndHttpsAreSpoken) {
  HttpServicePtr service = testing::MakeHttpService();
  // libcurl can open file URLs too, so the limit to HTTP and HTTPS has to be set on top of it.
  auto file = MakeRequest(HttpMethod::Get, "file:///etc/passwd");
  EXPECT_THROW(Await(scheduler, service->GetStringResponseAsync(file, {})), NoResponseException);
}

TEST_F(HttpServiceTest, CancellationEndsTheCallAndChecksComeAtOnce) {
  HttpServicePtr service = testing::MakeHttpService();
  // The answer is held back for 3 seconds, but the waits below last at most 0.2 + 2 = 2.2 seconds.
  // A task that is done by then did not end through the answer.
  backend.Hook("delay?count=1&ms=3000");
  engine::CancellationSource source;
  auto task = service->GetStringResponseAsync(
      MakeRequest(HttpMethod::Get, backend.Url("_test/echo")), source.Token());
  // The condition stays false, so this just steps the loop for 0.2 seconds and gives the request
  // time to get under way before it is cancelled.
  testing::RunUntil(scheduler, [] { return false; }, 0.2);
  source.Cancel();
  testing::RunUntil(scheduler, [&] { return task.IsDone(); }, 2);
  EXPECT_TRUE(task.IsCancelled());

  // Already cancelled, disposed, or no request: the call fails before anything is sent.
  EXPECT_THROW(service->GetStringResponseAsync(MakeRequest(HttpMethod::Get, backend.Url("x")),
                                               source.Token()),
               engine::Cancelled);
  // There is no Await around these calls: the exceptions come from the call itself and not from a
  // task. Dispose follows last because the service takes no requests after it.
  EXPECT_THROW(service->SendRequestAsync(nullptr, {}), NullArgumentError);
  service->Dispose();
  EXPECT_THROW(service->SendRequestAsync(MakeRequest(HttpMethod::Get, backend.Url("x")), {}),
               ObjectDisposedError);
}

TEST_F(HttpServiceTest, ContentIsReadOnce) {
  HttpServicePtr service = testing::MakeHttpService();
  HttpContentResponsePtr response =
      Await(scheduler,
            service->SendRequestAsync(MakeRequest(HttpMethod::Get, backend.Url("_test/echo")), {}));
  ASSERT_TRUE(response->HasContent());
  // Reading uses the content up, so the second read fails although the response has not been
  // disposed yet.
  EXPECT_FALSE(Await(scheduler, response->ReadContentAsStringAsync())->empty());
  try {
    Await(scheduler, response->ReadContentAsStringAsync());
    FAIL();
  } catch (const InvalidOperationError& error) {
    EXPECT_STREQ(error.what(), "Content data has already been read.");
  }
  response->Dispose();

  HttpContentResponsePtr empty =
      Await(scheduler, service->SendRequestAsync(
                           MakeRequest(HttpMethod::Get, backend.Url("_test/echo?status=204")), {}));
  // A response without content reads as an empty optional here, while GetStringResponseAsync gives
  // an empty string for the same 204.
  EXPECT_FALSE(Await(scheduler, empty->ReadContentAsStringAsync()).has_value());
}

TEST_F(HttpServiceTest, DecoratorsWrapByOrderHighestOutermost) {
  // A decorator that passes both calls on unchanged. Its name and its public Inner let the test
  // walk the chain that Build made.
  struct Tag : IHttpService {
    Tag(std::string name, HttpServicePtr inner) : Name(std::move(name)), Inner(std::move(inner)) {}
    engine::Task<HttpStringResponsePtr> GetStringResponseAsync(
        HttpRequestPtr r, engine::CancellationToken t) override {
      return Inner->GetStringResponseAsync(r, t);
    }
    engine::Task<HttpContentResponsePtr> SendRequestAsync(HttpRequestPtr r,
                                                          engine::CancellationToken t) override {
      return Inner->SendRequestAsync(r, t);
    }
    void Dispose() override {}
    std::string Name;
    HttpServicePtr Inner;
  };
  NetHttpServiceBuilder builder;
  // Added as two (2), one (1), also two (2). The lowest order is wrapped first, and equal orders
  // keep the order of adding, so from the outside the chain reads also two, two, one, then the
  // plain service.
  builder.AddDecorator([](HttpServicePtr inner) { return std::make_shared<Tag>("two", inner); }, 2);
  builder.AddDecorator([](HttpServicePtr inner) { return std::make_shared<Tag>("one", inner); }, 1);
  builder.AddDecorator(
      [](HttpServicePtr inner) { return std::make_shared<Tag>("also two", inner); }, 2);
  HttpServicePtr built = builder.Build();
  auto* outer = dynamic_cast<Tag*>(built.get());
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->Name, "also two");
  EXPECT_EQ(dynamic_cast<Tag*>(outer->Inner.get())->Name, "two");
  auto* inner = dynamic_cast<Tag*>(dynamic_cast<Tag*>(outer->Inner.get())->Inner.get());
  EXPECT_EQ(inner->Name, "one");
  EXPECT_NE(dynamic_cast<MessageHandlerBasedHttpService*>(inner->Inner.get()), nullptr);
}

}  // namespace
}  // namespace net

#include "net/api/api_service_base_io.h"

namespace net {
namespace {

// The member name has to match the JSON key, because the description below is what the parser goes
// by.
struct Page {
  int pageId = 0;
};
BOOST_DESCRIBE_STRUCT(Page, (), (pageId))

class EchoClient : public ApiServiceBase {
 public:
  using ApiServiceBase::ApiServiceBase;
  // The query is taken by value so that the coroutine owns it, as callers pass temporaries. The
  // client itself must outlive the task, which uses *this. A missing answer surfaces as
  // NoApiResponseException from the wrapper, an unreadable body as InvalidApiResponseException
  // from the parsing.
  engine::Task<Page> Read(std::string query) {
    const std::string url = CompleteUrl("_test/echo?" + query);
    const HttpStringResponsePtr response = co_await WrapWithApiExceptionsAsync(
        *this, HttpService()->GetStringResponseAsync(MakeRequest(HttpMethod::Get, url), {}), url);
    co_return ParseStringResponse<Page>(response);
  }
};

// The transport hands a body over in pieces of up to 16 KiB: every length around a piece arrives
// whole, as the backend's server sent it from the disk.
TEST(HttpBodies, EveryLengthAroundTheTransfersPiecesArrivesWhole) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("tw-bodies-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  constexpr std::size_t kPiece = 16 * 1024;
  const std::size_t lengths[] = {0,          1,          kPiece - 1,     kPiece,
                                 kPiece + 1, 2 * kPiece, 4 * kPiece + 1, 1024 * 1024 + 3};
  std::uint32_t seed = 5;
  std::vector<std::string> bodies;
  for (const std::size_t length : lengths) {
    std::string bytes(length, '\0');
    // A fixed seed makes the bytes the same on every run. The product wraps at 32 bits and the top
    // byte is taken, as the low bits of such a generator repeat quickly: from 5 the first step
    // gives 1222621274, whose top byte is 72. The seed runs on from one body to the next.
    for (char& byte : bytes) byte = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    // Binary mode keeps newline bytes as they are. The temporary stream closes at the end of the
    // statement, so the file is complete before the backend starts.
    std::ofstream(folder / std::to_string(length), std::ios::binary) << bytes;
    bodies.push_back(std::move(bytes));
  }
  {
    // The inner block ends the backend process before the folder it serves from is removed.
    engine::Scheduler scheduler;
    testing::BackendProcess backend({"--cdn-dir", folder.string()});
    HttpServicePtr service = testing::MakeHttpService();
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
      SCOPED_TRACE(lengths[i]);
      const auto answer = Await(
          scheduler,
          service->GetStringResponseAsync(
              MakeRequest(HttpMethod::Get, backend.Url("cdn/" + std::to_string(lengths[i]))), {}));
      ASSERT_EQ(answer->StatusCode(), 200);
      EXPECT_EQ(answer->Content().size(), lengths[i]);
      // Compared inside EXPECT_TRUE because EXPECT_EQ would print both bodies, up to a megabyte of
      // random bytes each.
      EXPECT_TRUE(answer->Content() == bodies[i]) << "the bytes differ";
    }
  }
  std::filesystem::remove_all(folder);
}

TEST_F(HttpServiceTest, MalformedAndBrokenOffAnswers) {
  EchoClient client(backend.BaseUrl(), testing::MakeHttpService(),
                    std::make_shared<JsonDtoFormatter>());
  // The raw argument becomes the answer's body. {"pageId":3} parses; the HTML is not JSON, and "x"
  // is valid JSON of the wrong type, yet both end in the same exception.
  EXPECT_EQ(Await(scheduler, client.Read("raw=%7B%22pageId%22%3A3%7D")).pageId, 3);
  EXPECT_THROW(Await(scheduler, client.Read("raw=%3Chtml%3E")), InvalidApiResponseException);
  EXPECT_THROW(Await(scheduler, client.Read("raw=%7B%22pageId%22%3A%22x%22%7D")),
               InvalidApiResponseException);
  // An answer that breaks off counts as no answer at all, not as an invalid one.
  backend.Hook("truncate?count=2");
  EXPECT_THROW(Await(scheduler, client.Read("raw=x")), NoApiResponseException);
}

}  // namespace
}  // namespace net
