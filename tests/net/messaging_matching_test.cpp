// The messaging client's envelope and its matching exchange, the latter against the real backend.
#include <gtest/gtest.h>

#include <chrono>

#include "net/api/dto_formatter_io.h"
#include "net/backend_process.h"
#include "net/messaging/client/messaging_envelope.h"
#include "net/messaging/client/messaging_matching_api.h"
#include "net/messaging/common/uri.h"

namespace net::messaging {
namespace {

using namespace std::chrono_literals;

// Checks how an envelope's headers are validated and read, then runs the match request against a
// live backend process. The matching tests share a fixture that joins the API to a recording
// observer, so a failure is seen from two sides: the exception the caller catches and the report
// the observer received. Echo makes the backend answer with a chosen body and status, which brings
// a given failure about over real HTTP. The observer's list keeps growing, so a test that counts
// reports a second time clears it first.
TEST(MessagingEnvelope, ValidatesBothHeadersInTurn) {
  struct Case {
    const char* name;
    // An unset optional leaves the header out, which is not the same case as an empty value:
    // without a type the error is "Missing required header", with "" it is "Empty header value
    // type".
    std::optional<std::string> confirmation, type;
    std::vector<std::string> errors;
  };
  const std::string unexpected =
      "Unexpected header value type for \"explicit-confirmation\". Expected Boolean";
  const Case kCases[] = {
      {"neither",
       std::nullopt,
       std::nullopt,
       {"Missing required header \"explicit-confirmation\"",
        "Missing required header \"message-type\""}},
      {"capitals and blanks", " TRUE ", "ACTION", {}},
      {"yes is no boolean", "yes", "ACTION", {unexpected}},
      {"1 is no boolean", "1", "ACTION", {unexpected}},
      {"empty type", "false", "", {"Empty header value type for \"message-type\""}},
      {"a blank type is a type", "false", " ", {}},
  };
  for (const Case& c : kCases) {
    TextMessage message("{}");
    if (c.confirmation) message.Headers().Set("explicit-confirmation", *c.confirmation);
    if (c.type) message.Headers().Set("message-type", *c.type);
    // The stale entry shows that Validate replaces the list. If it appended, even the valid cases
    // would fail, since they expect an empty one.
    std::vector<std::string> errors{"left over"};
    EXPECT_EQ(TransportMessageValidator::Validate(message, errors), c.errors.empty()) << c.name;
    // Whole vectors are compared, so the order counts too: with neither header set, the
    // confirmation error comes before the type error.
    EXPECT_EQ(errors, c.errors) << c.name;
  }
}

TEST(MessagingEnvelope, ReadsTheMessageAndWritesItsConfirmation) {
  TextMessage message("{\"move\":1}");
  message.SetId("m-7");
  message.Headers().Set("message-type", "ACTION");
  message.Headers().Set("explicit-confirmation", "TRUE");
  const MessageData data = MessageData::FromMessage(message);
  EXPECT_EQ(data.Id, "m-7");
  EXPECT_EQ(data.PayloadType, "ACTION");
  EXPECT_EQ(data.Payload, "{\"move\":1}");
  EXPECT_TRUE(data.RequireConfirmation);
  EXPECT_FALSE(data.ConfirmationActivated);

  JsonDtoFormatter formatter;
  // The text is compared as a whole, which fixes the property names, their nesting and their
  // order.
  EXPECT_EQ(formatter.Serialize(ConfirmationDto(data.Id, data.PayloadType)),
            R"({"messageToConfirm":{"messageId":"m-7","messageType":"ACTION"}})");
}

struct Report {
  MessagingMatchingApiError error;
  std::string message;
  bool hasError;
};

struct MessagingMatchingRecordingObserver : IMessagingMatchingApiObserver {
  void Error(MessagingMatchingApiError error, const std::string& message,
             std::exception_ptr e) override {
    // Keeps whether an exception came along, not the exception itself.
    reports.push_back({error, message, e != nullptr});
  }
  std::vector<Report> reports;
};

struct MatchingFixture {
  net::testing::BackendProcess backend;
  // Declared ahead of the API, whose initialiser takes it; members are built in order of
  // declaration. Sharing it lets a test read what the API reported.
  std::shared_ptr<MessagingMatchingRecordingObserver> observer =
      std::make_shared<MessagingMatchingRecordingObserver>();
  MessagingMatchingApi api{[] { return std::make_shared<PollingHttpHandler>(); },
                           std::make_shared<JsonDtoFormatter>(), observer};

  // The body travels in a query string, so it must be escaped: Echo("{}", 401) asks for
  // "_test/echo?status=401&raw=%7B%7D".
  std::string Echo(const std::string& raw, int status = 200) {
    return backend.Url("_test/echo?status=" + std::to_string(status) +
                       "&raw=" + EscapeDataString(raw));
  }
};

TEST(MessagingMatching, FindsTheNodeWithTheSessionTokenAsAHeader) {
  MatchingFixture f;
  const std::string token = f.backend.NewSession();
  const MessagingMatchResponse answer =
      f.api.Match(f.backend.Url("messaging-cordane/public/match"), {{"sessionToken", token}}, {});
  EXPECT_EQ(answer.address, f.backend.Url("messaging-node"));
  EXPECT_EQ(answer.destination, "/user/queue/events");
  EXPECT_FALSE(answer.token.empty());
  EXPECT_TRUE(f.observer->reports.empty());

  // The parameters travel only as headers, and the request has no body.
  try {
    // Without "raw" the echo describes the request it got, as JSON. That parses but is no usable
    // match, so Match throws, and the exception's response string hands the description back.
    f.api.Match(f.backend.Url("_test/echo"), {{"sessionToken", "s-1"}, {"a", "b"}}, {});
    FAIL() << "an echo is no answer";
  } catch (const MessagingMatchingException& e) {
    auto echoed = engine::json::Value::parse(e.ResponseString());
    EXPECT_EQ(echoed["method"], "POST");
    EXPECT_EQ(echoed["target"], "/_test/echo");
    EXPECT_EQ(echoed["body"], "");
    EXPECT_EQ(echoed["headers"]["sessiontoken"][0],
              "s-1");  // the backend reads names in lower case
    EXPECT_EQ(echoed["headers"]["a"][0], "b");
  }
}

TEST(MessagingMatching, EveryFailureIsReportedAndRaisedAsOneOfTwoKinds) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    MessagingMatchingApiError reported;
    std::string reportedMessage;
    const char* raised;
  };
  // A destination of two blanks counts as missing. The word "secret" in the token is what the loop
  // below searches the exception's text for.
  const std::string blank = R"({"token":"secret-1","address":"h","destination":"  "})";
  const std::string masked = R"({"token":"***","address":"h","destination":"  "})";
  // An answer that parses but lacks a usable field is reported with its masked body. One that
  // doesn't parse is masked as well, so masking can't depend on parsing. For a bad status the
  // report holds the status name instead of the body.
  const Case kCases[] = {
      {"blank destination", blank, 200, MessagingMatchingApiError::InvalidResponse, masked,
       "Invalid response"},
      {"null", "null", 200, MessagingMatchingApiError::InvalidResponse, "null", "Invalid response"},
      {"no token", R"({"address":"h","destination":"d"})", 200,
       MessagingMatchingApiError::InvalidResponse, R"({"address":"h","destination":"d"})",
       "Invalid response"},
      {"not an answer", R"({"token":"secret-2",)", 200,
       MessagingMatchingApiError::DeserializeFailed, R"({"token":"***",)", "Match node failed"},
      {"unauthorised", "{}", 401, MessagingMatchingApiError::NonSuccessStatusCode, "Unauthorized",
       "Match node failed"},
      {"server error", "{}", 500, MessagingMatchingApiError::NonSuccessStatusCode,
       "InternalServerError", "Match node failed"},
  };
  MatchingFixture f;
  for (const Case& c : kCases) {
    f.observer->reports.clear();
    try {
      f.api.Match(f.Echo(c.body, c.status), {}, {});
      // Records the failure and goes on, so the remaining cases still run; FAIL would leave the
      // test here.
      ADD_FAILURE() << c.name;
    } catch (const MessagingMatchingException& e) {
      EXPECT_STREQ(e.what(), c.raised) << c.name;
      // The kind decides both checks below: an invalid response carries the masked body and no
      // inner exception, the other failures an inner exception and an empty body.
      const bool invalid = c.reported == MessagingMatchingApiError::InvalidResponse;
      EXPECT_EQ(e.ResponseString(), invalid ? c.reportedMessage : "") << c.name;
      EXPECT_EQ(e.Inner() != nullptr, !invalid) << c.name;
      EXPECT_EQ(e.ResponseString().find("secret"), std::string::npos) << c.name;
      // The text "null" parses, yet gives no response object to hand on.
      if (c.body == "null") EXPECT_FALSE(e.Response().has_value());
    }
    ASSERT_EQ(f.observer->reports.size(), 1u) << c.name;
    EXPECT_EQ(f.observer->reports[0].error, c.reported) << c.name;
    EXPECT_EQ(f.observer->reports[0].message, c.reportedMessage) << c.name;
  }
}

TEST(MessagingMatching, MasksEveryTokenOfAnyLength) {
  const std::string huge(200000, 'k');  // once overflowed the masking's stack
  // A string value under the exact key "token" is masked, nested ones too; the number 5 and the
  // key "accessToken" stay. An escaped quote doesn't end the value, and an unterminated one is
  // masked up to the end of the text, with a closing quote added.
  const std::pair<std::string, std::string> kCases[] = {
      {R"({"token":"a\"b","x":1})", R"({"token":"***","x":1})"},
      {R"({"token" : "a", "p":{"token":"b"}})", R"({"token" : "***", "p":{"token":"***"}})"},
      {R"({"token":5,"accessToken":"c"})", R"({"token":5,"accessToken":"c"})"},
      {R"({"token":"unterminated)", R"({"token":"***")"},
      {R"({"token":")" + huge + R"("})", R"({"token":"***"})"},
      {"no token here", "no token here"},
  };
  for (const auto& [text, masked] : kCases) {
    // The cut to 40 characters keeps a failure of the huge case readable.
    EXPECT_EQ(MaskMatchToken(text), masked) << text.substr(0, 40);
  }
}

TEST(MessagingMatching, CancellingEndsTheCallWithTheCancellation) {
  MatchingFixture f;
  // Holds the answer back for 3000 ms, so the cancellation at 200 ms falls while the request is
  // still open.
  f.backend.Hook("delay?count=1&ms=3000");
  CancellationSource cancel;
  cancel.CancelAfter(200ms);
  // The cancellation reaches the caller unwrapped, not as a MessagingMatchingException, and the
  // observer still gets one report, with an empty message.
  EXPECT_THROW(f.api.Match(f.Echo("{}"), {}, cancel.Token()), OperationCanceledException);
  ASSERT_EQ(f.observer->reports.size(), 1u);
  EXPECT_EQ(f.observer->reports[0].error, MessagingMatchingApiError::RequestFailed);
  EXPECT_EQ(f.observer->reports[0].message, "");

  // No answer at all: the same report, and "Match node failed".
  f.observer->reports.clear();
  EXPECT_THROW(f.api.Match("http://127.0.0.1:1/match", {}, {}), MessagingMatchingException);
  ASSERT_EQ(f.observer->reports.size(), 1u);
  EXPECT_EQ(f.observer->reports[0].error, MessagingMatchingApiError::RequestFailed);
}

}  // namespace
}  // namespace net::messaging
