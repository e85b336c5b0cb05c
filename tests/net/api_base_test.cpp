/*
 * Checks the layer that turns HTTP answers into typed records: the JSON formatter, the API service
 * base, the status helpers and the converter built on the formatter. Small described structs serve
 * as records, and NoService takes the place of a transport that never answers. Failures are
 * followed upwards, from formatter errors to the API exceptions that wrap them. Two rules recur:
 * only certain statuses lead to parsing, and credentials stay out of error texts and logs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "net/api/api_service_base_io.h"
#include "net/api/dto_formatter_io.h"
#include "net/api/text_or_number.h"

namespace net {
namespace {

// Both members are optional, so a key that is absent from the JSON reads as an empty optional
// instead of failing.
struct Body {
  std::optional<std::string> code;
  std::optional<std::string> message;
};
// Lists the members for Boost.Describe. A member left out here would be invisible to code that
// walks the description.
BOOST_DESCRIBE_STRUCT(Body, (), (code, message))

struct Account {
  TextOrNumber userId;
  TextOrNumber code;
};
BOOST_DESCRIBE_STRUCT(Account, (), (userId, code))

struct Secret {
  std::string sessionToken;
};
BOOST_DESCRIBE_STRUCT(Secret, (), (sessionToken))

}  // namespace

// The anonymous namespace is closed around this specialisation because a template of net has to be
// specialised in a namespace that encloses it. It also has to come before the first use of the
// trait with Secret.
template <>
struct HoldsCredentials<Secret> {
  static constexpr bool value = true;
};

namespace {

TEST(JsonDtoFormatter, WritesCompactlyWithNullsAndReadsIgnoringCase) {
  const JsonDtoFormatter formatter;
  // An empty optional is written as null and its key is kept.
  EXPECT_EQ(formatter.Serialize(Body{"1", std::nullopt}), R"({"code":"1","message":null})");
  // "Code" fills the member code despite the capital, and the unknown key "extra" is skipped along
  // with its nested array.
  const Body read = formatter.Deserialize<Body>(R"({"Code":"7","extra":[1,2]})");
  EXPECT_EQ(read.code, "7");
  EXPECT_FALSE(read.message);
  EXPECT_EQ(formatter.Deserialize<std::int64_t>("1234"), 1234);
  EXPECT_TRUE(formatter.Deserialize<bool>("true"));
}

TEST(JsonDtoFormatter, TextMembersReadNumbersToo) {
  const JsonDtoFormatter formatter;
  // 9007199254740993 is 2^53 + 1, which a double cannot hold: a detour through floating point
  // would give ...992. The digits must arrive unchanged, and writing the record back turns the
  // number into quoted text.
  const Account account =
      formatter.Deserialize<Account>(R"({"userId":9007199254740993,"code":"-1101"})");
  EXPECT_EQ(account.userId, "9007199254740993");
  EXPECT_EQ(account.code, "-1101");
  EXPECT_EQ(formatter.Serialize(account), R"({"userId":"9007199254740993","code":"-1101"})");
  EXPECT_THROW(formatter.Deserialize<Account>(R"({"userId":[1]})"), DtoFormatterException);
}

TEST(JsonDtoFormatter, FailuresNameTheTypeAndQuoteTheTextUnlessItHoldsCredentials) {
  const JsonDtoFormatter formatter;
  try {
    formatter.Deserialize<Body>("abc");
    FAIL();
  } catch (const DtoFormatterException& error) {
    // The type name is the full C++ spelling, including the anonymous namespace, so moving or
    // renaming Body changes this text.
    EXPECT_STREQ(error.what(),
                 "Failed to deserialize string 'abc' to type net::(anonymous namespace)::Body");
    EXPECT_TRUE(error.Cause());
  }
  try {
    // The number 5 is no valid text for sessionToken, so reading fails while the other member
    // still holds a token. Quoting the input, as is done for Body, would put it in the message.
    formatter.Deserialize<Secret>(R"({"sessionToken": 5, "leak": "tok-123"})");
    FAIL();
  } catch (const DtoFormatterException& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.find("tok-123"), std::string::npos) << message;
    EXPECT_NE(message.find("characters masked"), std::string::npos);
  }
  // A record that holds tokens stays masked when read as optional or as a list, and when cast.
  const char* damaged = R"({"sessionToken": 5, "leak": "tok-123"})";
  // The trait is specialised for Secret alone, so masking has to look through the optional, the
  // list and the parsed tree inside std::any to find it.
  const std::vector<std::function<void()>> reads = {
      [&] { formatter.Deserialize<std::optional<Secret>>(damaged); },
      [&] { formatter.Deserialize<std::vector<Secret>>(std::string("[") + damaged + "]"); },
      [&] { formatter.Cast<Secret>(std::any(engine::json::Parse(damaged))); },
  };
  for (const auto& read : reads) {
    try {
      read();
      // Unlike FAIL, this does not return, so the remaining ways of reading are still tried.
      ADD_FAILURE() << "a damaged record was read";
    } catch (const DtoFormatterException& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.find("tok-123"), std::string::npos) << message;
      EXPECT_NE(message.find("characters masked"), std::string::npos) << message;
    }
  }
}

TEST(JsonDtoFormatter, CastsParsedValuesAndNothingElse) {
  const JsonDtoFormatter formatter;
  const engine::json::Json tree = engine::json::Parse(R"({"code":"x"})");
  // A std::any that holds a parsed tree is read like JSON text, while one that already holds the
  // requested type gives back its value. Other contents are not converted, as int to string shows
  // below.
  EXPECT_EQ(formatter.Cast<Body>(std::any(tree)).code, "x");
  EXPECT_EQ(formatter.Cast<int>(std::any(5)), 5);
  try {
    formatter.Cast<std::string>(std::any(5));
    FAIL();
  } catch (const DtoFormatterException& error) {
    // The expected name is the libstdc++ spelling of std::string, so this text depends on that
    // library.
    EXPECT_STREQ(error.what(),
                 "Unable to cast from int to type std::__cxx11::basic_string<char, "
                 "std::char_traits<char>, std::allocator<char> >");
  }
  try {
    formatter.Cast<Body>(std::any());
    FAIL();
  } catch (const DtoFormatterException& error) {
    EXPECT_NE(std::string(error.what()).find("'null'"), std::string::npos);
  }
}

// Inherits the constructors and makes ParseStringResponse callable from the tests.
class Client : public ApiServiceBase {
 public:
  using ApiServiceBase::ApiServiceBase;
  using ApiServiceBase::ParseStringResponse;
};

struct NoService : IHttpService {
  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(HttpRequestPtr,
                                                             engine::CancellationToken) override {
    return Fail();
  }
  // The co_return makes this a coroutine, although it is never reached. The exception therefore
  // ends up in the returned task, as with a real failed request, instead of flying out of the
  // call.
  engine::Task<HttpStringResponsePtr> Fail() {
    throw NoResponseException("down");
    co_return nullptr;
  }
  engine::Task<HttpContentResponsePtr> SendRequestAsync(HttpRequestPtr,
                                                        engine::CancellationToken) override {
    throw NoResponseException("down");
  }
  void Dispose() override {}
};

TEST(ApiServiceBase, JoinsPathsAndChecksItsArguments) {
  auto http = std::make_shared<NoService>();
  auto formatter = std::make_shared<JsonDtoFormatter>();
  // Slashes at the joint collapse to one, however many either side brings; the line after it shows
  // that a missing one is added.
  EXPECT_EQ(Client("http://h/base///", http, formatter).CompleteUrl("//a/b"), "http://h/base/a/b");
  EXPECT_EQ(Client("http://h", http, formatter).CompleteUrl("a"), "http://h/a");
  EXPECT_THROW(Client(" ", http, formatter), std::invalid_argument);
  EXPECT_THROW(Client("http://h", nullptr, formatter), NullArgumentError);
  EXPECT_THROW(Client("http://h", http, nullptr), NullArgumentError);
}

TEST(ApiServiceBase, OnlyStatus200IsParsedAndMessagesFollowTheStatus) {
  Client client("http://h", std::make_shared<NoService>(), std::make_shared<JsonDtoFormatter>());
  auto answer = [](int status, std::string body) {
    return std::make_shared<HttpResponseWithStringContent>(status, nullptr, HttpHeaders{},
                                                           std::move(body));
  };
  EXPECT_EQ(client.ParseStringResponse<Body>(answer(200, R"({"code":"c"})")).code, "c");
  // Statuses of the 2xx class other than 200 are refused too, even with a readable body. Some
  // statuses have a text of their own, and 429 shows the plain digits used where there is no name.
  const std::pair<int, const char*> kMessages[] = {
      {201, "Created"},    {401, "Unauthorized"},
      {404, "Not Found"},  {500, "Internal server error"},
      {400, "BadRequest"}, {503, "ServiceUnavailable"},
      {429, "429"},        {204, "NoContent"}};
  for (const auto& [status, message] : kMessages) {
    try {
      client.ParseStringResponse<Body>(answer(status, R"({"code":"c"})"));
      FAIL() << status;
    } catch (const ApiResponseException& error) {
      EXPECT_STREQ(error.what(), message);
    }
  }
  // A 200 whose body cannot be read raises a different type, so callers can tell a bad body from a
  // bad status.
  EXPECT_THROW(client.ParseStringResponse<Body>(answer(200, "<html>")),
               InvalidApiResponseException);
}

TEST(ApiServiceBase, AMissingAnswerNamesTheAddressWithCredentialsMasked) {
  engine::Scheduler scheduler;
  Client client("http://h", std::make_shared<NoService>(), std::make_shared<JsonDtoFormatter>());
  const std::string url = "http://h/x?accessToken=abc&id=5";
  auto task = WrapWithApiExceptionsAsync(
      client, client.HttpService()->GetStringResponseAsync(MakeRequest(HttpMethod::Get, url), {}),
      url);
  // One pump is enough here because NoService fails without waiting for anything.
  scheduler.Pump();
  ASSERT_TRUE(task.IsFailed());
  try {
    task.Result();
  } catch (const NoApiResponseException& error) {
    // Only the token's value is replaced; the parameter's name and the harmless id stay readable.
    // The transport's own text, "down", is not part of the message, but the original error stays
    // reachable as the cause.
    EXPECT_STREQ(error.what(), "Failed to get response. Url: http://h/x?accessToken=***&id=5");
    EXPECT_TRUE(error.Cause());
  }
  EXPECT_EQ(MaskCredentials("http://h/a?b=1"), "http://h/a?b=1");
  EXPECT_EQ(Log(HttpRequest(HttpMethod::Post, "http://h/p?installationToken=t")),
            "Request: type Post url http://h/p?installationToken=***");
}

TEST(HttpResponseExtension, StatusClassesAndASuccessWithABody) {
  struct Case {
    int status;
    bool success, redirect, clientError, serverError;
  };
  // Each class is tested at both edges. IsError is simply the opposite of success, so 199, the
  // redirects and 600 count as errors although they belong to neither error class.
  const Case kStatuses[] = {{199, false, false, false, false}, {200, true, false, false, false},
                            {299, true, false, false, false},  {300, false, true, false, false},
                            {399, false, true, false, false},  {400, false, false, true, false},
                            {499, false, false, true, false},  {500, false, false, false, true},
                            {599, false, false, false, true},  {600, false, false, false, false}};
  for (const Case& c : kStatuses) {
    const HttpResponse response(c.status, nullptr, HttpHeaders{});
    EXPECT_EQ(IsSuccessStatusCode(response), c.success) << c.status;
    EXPECT_EQ(IsError(response), !c.success) << c.status;
    EXPECT_EQ(IsRedirect(response), c.redirect) << c.status;
    EXPECT_EQ(IsClientError(response), c.clientError) << c.status;
    EXPECT_EQ(IsServerError(response), c.serverError) << c.status;
  }
  // The content decides and not the meaning of the code: a 204 that does carry text passes.
  EXPECT_TRUE(IsSuccessAndContentNotNull(HttpResponseWithStringContent(204, nullptr, {}, "{}")));
  EXPECT_FALSE(IsSuccessAndContentNotNull(HttpResponseWithStringContent(200, nullptr, {}, "")));
  EXPECT_FALSE(IsSuccessAndContentNotNull(HttpResponseWithStringContent(404, nullptr, {}, "x")));
}

TEST(JsonDtoFormatterConvert, ErrorStatusesYieldNoRecordWithoutReading) {
  JsonDtoFormatterConvert converter(std::make_shared<JsonDtoFormatter>());
  // The body would make the formatter throw, so an empty result shows that it was never parsed.
  // The same kind of text under status 200 does throw, at the end of the test.
  EXPECT_FALSE(
      converter.Convert<Body>(HttpResponseWithStringContent(404, nullptr, {}, "not json")));
  EXPECT_EQ(
      converter.Convert<Body>(HttpResponseWithStringContent(200, nullptr, {}, R"({"code":"1"})"))
          ->code,
      "1");
  EXPECT_THROW(converter.Convert<Body>(HttpResponseWithStringContent(200, nullptr, {}, "x")),
               DtoFormatterException);
}

}  // namespace
}  // namespace net
