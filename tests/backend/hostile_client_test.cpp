// The backend against clients that mean it harm: documents nested to crash it, numbers past their
// range, sends that would grow it without end, connections that never finish a request, and a
// device taken from another account.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/api.h"
#include "backend/database.h"
#include "backend/local_backend.h"
#include "backend/sessions.h"
#include "engine/json_depth.h"

namespace backend {
namespace {

// The address sanitizer keeps freed memory in a quarantine of its own and needs descriptors of
// its own, so the resident size and the file-limit measurements below hold in the plain builds.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
// The thread sanitizer slows every memory access of the backend process several times over.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using nlohmann::json;

struct HostileReply {
  long status = 0;
  std::string body;
};

std::size_t HostileAppend(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

/// Status 0: no answer at all (the connection failed or was closed).
HostileReply Send(const std::string& method, const std::string& url, const std::string& body = "",
                  const std::string& sessionToken = "", long timeoutSeconds = 10,
                  const std::string& requestId = "r-1") {
  HostileReply reply;
  CURL* easy = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, ("request_id: " + requestId).c_str());
  if (!sessionToken.empty())
    headers = curl_slist_append(headers, ("sessionToken: " + sessionToken).c_str());
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method != "GET") {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, timeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HostileAppend);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply.body);
  if (curl_easy_perform(easy) == CURLE_OK) {
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  return reply;
}

std::string NewSessionToken(const std::string& baseUrl) {
  return json::parse(Send("POST", baseUrl + "_test/session").body)["sessionToken"];
}

std::string UserOf(const std::string& base, const std::string& sessionToken) {
  return json::parse(Send("GET", base + "login-service/me", "", sessionToken).body)["userId"];
}

/// A socket session of the messaging node for the player, as the game's client gets one: the
/// match route's access token, authorised at the node's address.
std::string MessagingSession(const std::string& base, const std::string& sessionToken) {
  const json match =
      json::parse(Send("POST", base + "messaging-cordane/public/match", "", sessionToken).body);
  return json::parse(Send("POST", match["address"].get<std::string>() + "/auth",
                          json{{"accessToken", match["token"]}}.dump())
                         .body)["socketSession"];
}

const std::string kNul(1, '\0');

/// A STOMP session over the node's WebSocket on `port`, its CONNECT answered.
void OpenStomp(beast::websocket::stream<tcp::socket>& ws, std::uint16_t port,
               const std::string& socketSession) {
  ws.next_layer().connect({asio::ip::address_v4::loopback(), port});
  ws.handshake("127.0.0.1",
               "/messaging-node?transport_type=websocket&socket_session=" + socketSession);
  ws.text(true);
  beast::flat_buffer buffer;
  ws.write(asio::buffer("CONNECT\naccept-version:1.2\nheart-beat:0,0\n\n" + kNul));
  ws.read(buffer);
}

std::string Nested(std::size_t depth, const std::string& inner = "0") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

const std::string kEvents = "client-event-stream/non-authenticated/events";
const std::string kProfile = "tarnwick-document-service/public/document/profile";

/// Each case's backend, started by the case: in memory, or on a data folder of the case's own,
/// emptied before each start and removed at the end whatever the case's outcome.
class HostileClients : public ::testing::Test {
 protected:
  HostileClients()
      : _folder(std::filesystem::temp_directory_path() /
                ("tarnwick-hostile-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "-" + std::to_string(::getpid()))) {}
  ~HostileClients() override {
    _server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }

  /// Starts a backend with `options` (in memory unless they name a folder); one started before
  /// is stopped first.
  LocalBackend& Start(BackendOptions options) {
    _server.reset();
    _server = std::make_unique<LocalBackend>(std::move(options));
    _server->Start();
    return *_server;
  }
  /// Starts a backend on the case's folder, emptied first.
  LocalBackend& StartOnFolder(bool testHooks = true) {
    _server.reset();
    std::filesystem::remove_all(_folder);
    return Start({.DataDir = _folder.string(), .TestHooks = testHooks});
  }
  /// Stops the backend, which leaves its state in the folder.
  void Stop() { _server.reset(); }
  /// The state that the backend keeps in the case's folder.
  Database Stored() const { return Database(DatabaseFile().string()); }
  std::filesystem::path DatabaseFile() const { return _folder / "backend.sqlite3"; }

 private:
  std::filesystem::path _folder;
  std::unique_ptr<LocalBackend> _server;
};

TEST_F(HostileClients, ADeepDocumentIsRefusedAndTheServerAnswersTheNext) {
  LocalBackend& server = Start({.TestHooks = true});
  const std::string token = NewSessionToken(server.BaseUrl());
  // 800 KB of nesting: within the body limit, and far deeper than any document of the game.
  const std::string deep = Nested(400'000);
  const HostileReply event =
      Send("POST", server.BaseUrl() + kEvents, R"([{"EventName":"x","nested":)" + deep + "}]");
  EXPECT_EQ(event.status, 400);
  EXPECT_NE(event.body.find("nests deeper than 256"), std::string::npos) << event.body;
  EXPECT_EQ(Send("PUT", server.BaseUrl() + kProfile,
                 R"({"version":0,"content":{"deep":)" + deep + "}}", token)
                .status,
            400);
  // Nesting within the limit is taken and served back whole.
  const std::string within = Nested(250);
  EXPECT_EQ(
      Send("POST", server.BaseUrl() + kEvents, R"([{"EventName":"x","nested":)" + within + "}]")
          .status,
      200);
  EXPECT_EQ(Send("PUT", server.BaseUrl() + kProfile,
                 R"({"version":0,"content":{"deep":)" + within + "}}", token)
                .status,
            200);
  const HostileReply profile = Send("GET", server.BaseUrl() + kProfile, "", token);
  EXPECT_EQ(profile.status, 200);
  EXPECT_NE(profile.body.find(within), std::string::npos);
}

// Every number a client sends is checked against its range before it is used.
TEST_F(HostileClients, NumbersOutOfTheirRangeAreRefused) {
  const std::string base = StartOnFolder().BaseUrl();
  const std::string token = NewSessionToken(base);
  const std::string rival = NewSessionToken(base);
  const std::string matchmaking = base + "tarnwick-matchmaking-service/public/matchmaking/enter";
  ASSERT_EQ(Send("POST", matchmaking, "", token).status, 200);
  ASSERT_EQ(Send("POST", matchmaking, "", rival).status, 200);
  const std::string game = AsText(Stored().Query("SELECT game_id FROM pvp_games").at(0).at(0));
  const std::string userId = UserOf(base, token);
  auto submission = [&](const std::string& score) {
    return R"({"turnId":"none","submission":{"playedActionsCount":1,"totalScores":{")" + userId +
           R"(":)" + score + "}}}";
  };

  const std::string piggy = "qel-piggy-bank-service/public/contribute";
  const std::string submit = "tarnwick-pvp-service/public/games/" + game + "/submit-turn";
  const std::string viewed = "inapps/public/client/viewed";
  const std::string action = "tarnwick-pvp-service/public/games/" + game + "/action";
  auto actionNumbered = [](const std::string& number) {
    return R"({"turnId":"none","sequentialActionId":)" + number + R"(,"payload":{"Event":{}}})";
  };
  // A swipe that passes every check reaches the game, which has not started (409).
  auto swipe = [](const std::string& x, const std::string& y) {
    return R"({"turnId":"none","sequentialActionId":1,"payload":{"Event":{)"
           R"("EventDataType":"ValidSwipeStartEvent","MapIndex":{"x":2,"y":3},)"
           R"("Direction":{"x":)" +
           x + R"(,"y":)" + y + "}}}}";
  };
  auto booster = [](const std::string& type) {
    return R"({"turnId":"none","sequentialActionId":1,"payload":{"Event":{)"
           R"("EventDataType":"PVPBoosterStartedUsingEvent","BoosterItem":{"Type":)" +
           type + "}}}}";
  };
  const std::string raffle = "qel-raffle-bonus-service/public/bonus/";
  auto bag = [](const std::string& index) {
    return R"({"raffleTraceId":"t-1","index":)" + index + "}";
  };
  const std::string softPurchase = "qel-internal-currency-payment-service/public/payment/purchase";
  auto softPurchaseOf = [](const std::string& transaction) {
    return R"({"pageAttributeId":999,"transactionId":)" + transaction + "}";
  };
  const std::string bundles = "bundles/public?bundleIds=";
  const std::string document = kProfile;
  const std::string create = "transaction-service/public/transaction/create";
  struct Case {
    const char* what;
    std::string path;
    std::string body;
    long status;
    const char* method = "POST";
  };
  const Case kCases[] = {
      {"a contribution", piggy, R"({"amount":120,"tier":1})", 200},
      {"a contribution that would overflow", piggy, R"({"amount":9223372036854775000,"tier":1})",
       400},
      {"a contribution past the signed range", piggy, R"({"amount":18446744073709551615})", 400},
      {"a negative contribution", piggy, R"({"amount":-5})", 400},
      {"a fraction of a coin", piggy, R"({"amount":1.5})", 400},
      {"a negative tier", piggy, R"({"amount":1,"tier":-1})", 400},
      {"a score", submit, submission("1500"), 200},
      {"the largest score", submit, submission("2147483647"), 200},
      {"a score past 32 bits", submit, submission("2147483648"), 400},
      {"a negative score", submit, submission("-1"), 400},
      {"a fraction of a score", submit, submission("12.5"), 400},
      {"an action number of none", action, actionNumbered("0"), 400},
      {"an action number past the turn's", action, actionNumbered("65"), 400},
      {"an action number past 64 bits", action, actionNumbered("18446744073709551616"), 400},
      {"a fractional action number", action, actionNumbered("1.5"), 400},
      {"a text for an action number", action, actionNumbered(R"("1")"), 400},
      {"a swipe", action, swipe("1", "0"), 409},
      {"a swipe past the signed range, which would read as -1", action,
       swipe("18446744073709551615", "0"), 400},
      {"a swipe of two cells", action, swipe("2", "0"), 400},
      {"a booster", action, booster("3"), 409},
      {"a booster kind past the signed range", action, booster("18446744073709551615"), 400},
      {"a raffle", raffle + "create", R"({"raffleTraceId":"t-1"})", 200},
      {"a bag past the raffle's", raffle + "selectOption", bag("99"), 400},
      {"a bag past the signed range", raffle + "selectOption", bag("18446744073709551615"), 400},
      {"a negative bag", raffle + "selectOption", bag("-1"), 400},
      {"a bag", raffle + "selectOption", bag("0"), 200},
      {"a wheel", "qel-bonus-wheel-service/public/wheels/0", "", 200, "GET"},
      {"a wheel past 64 bits", "qel-bonus-wheel-service/public/wheels/99999999999999999999", "",
       404, "GET"},
      {"a soft purchase of an unknown page", softPurchase, softPurchaseOf("1"), 404},
      {"a transaction id past the signed range", softPurchase,
       softPurchaseOf("18446744073709551615"), 400},
      {"a negative transaction id", softPurchase, softPurchaseOf("-7"), 400},
      {"a payment page past 64 bits",
       "payment-page-service/public/page?pageId=99999999999999999999", "", 400, "GET"},
      {"a ticket past 64 bits",
       "transaction-service/public/transaction/99999999999999999999/status", "", 400, "GET"},
      {"an offer trigger past 64 bits", "OffersService/public/v3/trigger/99999999999999999999", "",
       400},
      {"a bundle id", bundles + "1", "", 200, "GET"},
      {"a bundle id past 64 bits", bundles + "99999999999999999999", "", 400, "GET"},
      {"a negative bundle id past 64 bits", bundles + "-99999999999999999999", "", 400, "GET"},
      {"a text for a bundle id", bundles + "one", "", 400, "GET"},
      {"a negative document version", document, R"({"version":-1,"content":{}})", 400, "PUT"},
      {"a fractional document version", document, R"({"version":0.5,"content":{}})", 400, "PUT"},
      {"a version past 64 bits", document, R"({"version":18446744073709551616,"content":{}})", 400,
       "PUT"},
      {"a document's first version", document, R"({"version":0,"content":{}})", 200, "PUT"},
      {"a version yet to come", document, R"({"version":7,"content":{}})", 409, "PUT"},
      {"in-app ids", viewed, R"({"inAppIds":[1,2]})", 200},
      {"a transaction source type", create, "pageAttributeId=101&transactionSourceTypeId=7", 200},
      {"the largest source type", create, "pageAttributeId=101&transactionSourceTypeId=2147483647",
       200},
      {"a source type past 32 bits", create,
       "pageAttributeId=101&transactionSourceTypeId=2147483648", 400},
      {"a source type past a double's whole numbers", create,
       "pageAttributeId=101&transactionSourceTypeId=9007199254740993", 400},
      {"the largest integer for a source type", create,
       "pageAttributeId=101&transactionSourceTypeId=9223372036854775807", 400},
      {"a negative source type", create, "pageAttributeId=101&transactionSourceTypeId=-1", 400},
      {"a negative in-app id", viewed, R"({"inAppIds":[-3]})", 400},
      {"a fractional in-app id", viewed, R"({"inAppIds":[1.5]})", 400},
      {"a text for an in-app id", viewed, R"({"inAppIds":["1"]})", 400},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const HostileReply reply = Send(c.method, base + c.path, c.body, token);
    EXPECT_EQ(reply.status, c.status) << reply.body;
  }
  // Only the source types in range were kept.
  for (const auto& row : Stored().Query("SELECT source_type FROM transactions")) {
    EXPECT_TRUE(AsInt(row[0]) == 7 || AsInt(row[0]) == 2147483647) << AsInt(row[0]);
  }
  // A profile's item keys are small numbers or names: the largest integer names no item (its
  // stock number would pass the range), and the profile is still taken with what it names.
  const std::string rivalId = UserOf(base, rival);
  const std::string levels =
      R"({"version":0,"content":{"userData":{"UnitsData":{"_unitLevels":{)"
      R"("9223372036854775807":{"Tier":3},"-4500401":{"Tier":4},"Color1":{"Tier":2}}}}}})";
  EXPECT_EQ(Send("PUT", base + kProfile, levels, rival).status, 200);
  const auto itemLevels = Stored().Query(
      "SELECT sku_id, level FROM inventory_items WHERE user_id = ?"
      " AND level > 1 ORDER BY sku_id",
      {std::stoll(rivalId)});
  ASSERT_EQ(itemLevels.size(), 1u);
  EXPECT_EQ(AsText(itemLevels[0][0]), "4500401");
  EXPECT_EQ(AsInt(itemLevels[0][1]), 2);
  // The refused contributions left the piggy as the one that was taken made it.
  const json status =
      json::parse(Send("GET", base + "qel-piggy-bank-service/public/status", "", token)
                      .body)["piggyBankStatusDto"];
  EXPECT_EQ(status["rewardBalances"]["4500001"]["balance"], 120.0);
  // A test hook's status outside three digits would end the server's writing with an error.
  EXPECT_EQ(Send("POST", base + "_test/echo?status=70000").status, 400);
  EXPECT_EQ(Send("POST", base + "_test/fail?status=5&count=1").status, 400);
  EXPECT_EQ(Send("GET", base + "nowhere").status, 404);
}

const char* const kClientFields =
    R"("clientType":"tarnwick","clientVersion":"1.0","clientLanguage":"en","timeZone":"UTC",)"
    R"("platformType":"android","containerType":"apk","marketType":"google")";

struct Registration {
  long status = 0;
  std::string installationToken;
  std::string sessionToken;  ///< of the account it signed in as
};

/// Registers an Android device, as the game does at its first start, and signs in with the
/// one-time token it gets.
Registration RegisterDevice(const std::string& base, const std::string& guid,
                            const std::string& installationToken = "") {
  const json body{
      {"clientTypeName", "tarnwick"},
      {"guid", guid},
      {"installationToken", installationToken.empty() ? json(nullptr) : json(installationToken)}};
  const HostileReply registered =
      Send("POST", base + "mobile-user-registration-service/migration/registration/android",
           body.dump());
  Registration result{.status = registered.status};
  if (registered.status != 200) return result;
  const json answer = json::parse(registered.body);
  result.installationToken = answer["installationToken"];
  const HostileReply login = Send("POST", base + "login-service/v2/login/mobile",
                                  R"({"loginToken":")" + answer["loginToken"].get<std::string>() +
                                      R"(",)" + kClientFields + "}");
  result.sessionToken = json::parse(login.body)["sessionToken"];
  return result;
}

TEST_F(HostileClients, ADeviceStaysWithItsAccount) {
  LocalBackend& server = Start({});
  const std::string base = server.BaseUrl();
  const Registration victim = RegisterDevice(base, "guid-of-the-victim");
  const Registration attacker = RegisterDevice(base, "guid-of-the-attacker");
  ASSERT_EQ(victim.status, 200);
  ASSERT_EQ(attacker.status, 200);
  const std::string victimId = UserOf(base, victim.sessionToken);
  ASSERT_NE(victimId, UserOf(base, attacker.sessionToken));

  // The attacker's installation token with the victim's device: refused, and nothing moves.
  EXPECT_EQ(RegisterDevice(base, "guid-of-the-victim", attacker.installationToken).status, 409);
  const Registration again = RegisterDevice(base, "guid-of-the-victim");
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(UserOf(base, again.sessionToken), victimId);
  const Registration own = RegisterDevice(base, "guid-of-the-victim", victim.installationToken);
  ASSERT_EQ(own.status, 200);
  EXPECT_EQ(UserOf(base, own.sessionToken), victimId);
}

TEST_F(HostileClients, AnIdleOrHalfSentRequestIsClosedAtItsDeadline) {
  LocalBackend& server = Start({.RequestTimeoutSeconds = 1});
  asio::io_context io;
  for (const std::string sent : {"", "GET /login-service/me HTTP/1.1\r\nHost: 127.0.0.1\r\n"}) {
    SCOPED_TRACE(sent.empty() ? "silent" : "half a header");
    tcp::socket socket(io);
    socket.connect({asio::ip::address_v4::loopback(), server.Port()});
    if (!sent.empty()) asio::write(socket, asio::buffer(sent));
    // Long enough to tell a close at the deadline from a connection held for ever.
    const timeval wait{.tv_sec = 5, .tv_usec = 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const auto start = std::chrono::steady_clock::now();
    // A plain receive: the socket's own blocking read would wait past the receive timeout.
    char byte = 0;
    const ssize_t received = recv(socket.native_handle(), &byte, 1, 0);
    const int error = received < 0 ? errno : 0;
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(received == 0 || error == ECONNRESET) << "still open: " << std::strerror(error);
    EXPECT_GT(waited, 0.5);
    EXPECT_LT(waited, 4.0);
  }
}

TEST_F(HostileClients, AUserKeepsOnlyItsLatestMessagingSessions) {
  LocalBackend& server = Start({.TestHooks = true});
  const std::string token = NewSessionToken(server.BaseUrl());
  std::vector<std::string> sessions;
  for (int i = 0; i < 20; ++i) sessions.push_back(MessagingSession(server.BaseUrl(), token));
  const std::string auth = server.BaseUrl() + "messaging-node/auth?socket_session=";
  EXPECT_EQ(Send("POST", auth + sessions.front(), "{}").status, 401);
  EXPECT_EQ(Send("POST", auth + sessions.back(), "{}").status, 200);
  EXPECT_EQ(Send("POST", auth + sessions[sessions.size() - 16], "{}").status, 200);

  // Sessions that polled and then went, their polling cut: what the node holds of them is what
  // it holds of the latest sessions, however many came before.
  for (int i = 0; i < 40; ++i) {
    const std::string session = MessagingSession(server.BaseUrl(), token);
    ASSERT_EQ(Send("GET",
                   server.BaseUrl() +
                       "messaging-node?transport_type=long-polling&rid=1&socket_session=" + session)
                  .status,
              200);
  }
  const std::string messaging = server.BaseUrl() + "_test/messaging/";
  ASSERT_EQ(Send("POST", messaging + "cut?userId=" + UserOf(server.BaseUrl(), token)).status, 204);
  const json held = json::parse(Send("GET", messaging + "held").body);
  // 16 known sessions, each at most once more as cut.
  EXPECT_LE(held["sessionStates"].get<int>(), 32) << held;
}

/// The backend program as a child process of its own, so that its memory, its CPU time and its
/// file limit are its own.
class BackendChild {
 public:
  BackendChild(std::vector<std::string> arguments, rlim_t fileLimit = 0) {
    std::vector<std::string> words = {TARNWICK_BACKEND_PROGRAM, "--port", "0"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    _pid = fork();
    if (_pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (fileLimit > 0) {
        const rlimit limit{fileLimit, fileLimit};
        setrlimit(RLIMIT_NOFILE, &limit);
      }
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execv(TARNWICK_BACKEND_PROGRAM, argv.data());
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const auto at = line.find("http://");
    if (at == std::string::npos) throw std::runtime_error("the backend did not start: " + line);
    BaseUrl = line.substr(at);
    Port = static_cast<std::uint16_t>(std::stoi(BaseUrl.substr(BaseUrl.rfind(':') + 1)));
  }
  ~BackendChild() {
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
  }

  /// Resident memory in KiB.
  long ResidentKiB() const {
    std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return -1;
  }
  /// User and system time used so far, in seconds.
  double CpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(_pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i >= 14) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  std::string BaseUrl;
  std::uint16_t Port = 0;

 private:
  pid_t _pid = -1;
};

TEST_F(HostileClients, LargeSendsLeaveTheMemoryWhereItWasOnceTheSocketCloses) {
  BackendChild child({});
  const Registration player = RegisterDevice(child.BaseUrl, "guid-of-a-sender");
  ASSERT_EQ(player.status, 200);
  asio::io_context io;
  beast::websocket::stream<tcp::socket> ws(io);
  OpenStomp(ws, child.Port, MessagingSession(child.BaseUrl, player.sessionToken));
  beast::flat_buffer buffer;
  const std::string body(512 * 1024, 'x');
  auto sendMany = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const bool last = i + 1 == count;
      ws.write(asio::buffer("SEND\ndestination:/app/pvp\nmessage-id:m-" + std::to_string(i) +
                            (last ? "\nreceipt:done" : "") + "\ncontent-length:" +
                            std::to_string(body.size()) + "\n\n" + body + kNul));
    }
    ws.read(buffer);  // the last one's receipt: every send has been taken
    buffer.consume(buffer.size());
  };
  sendMany(2);  // the node's buffers at their working size
  const long before = child.ResidentKiB();
  sendMany(100);
  ws.close(beast::websocket::close_code::normal);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long after = child.ResidentKiB();
  RecordProperty("growth_kib", std::to_string(after - before));
  // 100 sends of half a megabyte each: kept, they would be 50 MB.
  if (!kUnderAddressSanitizer) {
    EXPECT_LT(after - before, 8 * 1024) << "before " << before << " KiB, after " << after << " KiB";
  }
}

// Anyone may send telemetry, and only the test hooks read it: a backend without them takes every
// batch and keeps none, where it would have kept every one on disk for good.
TEST_F(HostileClients, TelemetryBatchesAreKeptOnlyWithTheTestHooks) {
  const std::string batch = R"([{"EventName":"x","padding":")" + std::string(400'000, 'x') + "\"}]";
  for (const bool hooks : {false, true}) {
    SCOPED_TRACE(hooks ? "with the test hooks" : "without them");
    const std::string base = StartOnFolder(hooks).BaseUrl();
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(Send("POST", base + kEvents, batch, "", 10, "r-" + std::to_string(i)).status, 200);
    }
    Stop();
    const auto kept =
        Stored().Query("SELECT COUNT(*), COALESCE(SUM(LENGTH(events)), 0) FROM event_batches");
    EXPECT_EQ(AsInt(kept.at(0).at(0)), hooks ? 20 : 0);
    // 20 batches of 400 KB: 8 MB when kept.
    if (!hooks) EXPECT_LT(std::filesystem::file_size(DatabaseFile()), 1u << 20);
  }
}

// A player's view counts are kept for the in-app messages there are, not for every id a client
// makes up.
TEST_F(HostileClients, ViewsOfMadeUpInAppMessagesAreNotKept) {
  LocalBackend& server = StartOnFolder();
  const std::string token = NewSessionToken(server.BaseUrl());
  json ids = json::array({5001});
  for (int id = 100'000; id < 101'000; ++id) ids.push_back(id);
  EXPECT_EQ(Send("POST", server.BaseUrl() + "inapps/public/client/viewed",
                 json{{"inAppIds", ids}}.dump(), token)
                .status,
            200);
  const auto views = Stored().Query("SELECT inapp_id, count FROM inapp_views");
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(AsInt(views[0][0]), 5001);
  EXPECT_EQ(AsInt(views[0][1]), 1);
}

// What the backend keeps of a player's requests to know them again (the tracked starts, the
// searches, the ids that make a repeat pay once) is the latest few, not every one a client makes
// up.
TEST_F(HostileClients, WhatAPlayerKeepsOfItsRequestsIsTheLatest) {
  const std::string base = StartOnFolder().BaseUrl();
  const std::string token = NewSessionToken(base);
  // As long as each text may be.
  const std::string link(2048, 'p');
  const std::string id(250, 'p');
  struct Case {
    const char* what;
    std::string path;
    std::function<std::string(int)> body;
    const char* table;
  };
  const Case kCases[] = {
      {"tracked starts", "login-tracking-service/public/v2/track/android",
       [&](int) { return json{{"clientType", "tarnwick"}, {"link", link}}.dump(); },
       "login_tracking"},
      {"piggy contributions", "qel-piggy-bank-service/public/contribute",
       [&](int i) {
         return json{{"amount", 1}, {"eventStreamEventId", id + std::to_string(i)}}.dump();
       },
       "piggy_contributions"},
      {"transactions never paid", "transaction-service/public/transaction/create",
       [](int) { return std::string("apiVersion=3.0&pageAttributeId=101"); }, "transactions"},
      {"PVP searches", "tarnwick-matchmaking-service/public/matchmaking/enter",
       [](int) { return std::string(); }, "pvp_searches"},
      {"soft purchases", "qel-internal-currency-payment-service/public/payment/purchase",
       [](int) { return std::string(R"({"pageAttributeId":7011,"transactionId":1})"); },
       "soft_purchase_requests"},
  };
  Database db = Stored();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 100; ++i) {
      ASSERT_EQ(Send("POST", base + c.path, c.body(i), token, 10, "r-" + std::to_string(i)).status,
                200);
    }
    EXPECT_EQ(AsInt(db.Query(std::string("SELECT COUNT(*) FROM ") + c.table).at(0).at(0)), 64);
  }
  // The latest purchase sent again is still charged once.
  const auto purchases = [&db] {
    return AsInt(db.Query("SELECT COUNT(*) FROM soft_purchases").at(0).at(0));
  };
  const std::int64_t before = purchases();
  EXPECT_EQ(Send("POST", base + kCases[4].path, kCases[4].body(0), token, 10, "r-99").status, 200);
  EXPECT_EQ(purchases(), before);
}

// Each sign-in adds a session and a refresh token, each registration a login token: a player keeps
// only its latest, and the oldest no longer sign it in.
TEST_F(HostileClients, APlayerSigningInAgainAndAgainKeepsOnlyItsLatestTokens) {
  const std::string base = StartOnFolder().BaseUrl();
  const Registration first = RegisterDevice(base, "guid-of-a-restless-player");
  ASSERT_EQ(first.status, 200);
  Registration latest = first;
  for (int i = 0; i < 40; ++i) {
    latest = RegisterDevice(base, "guid-of-a-restless-player", first.installationToken);
    ASSERT_EQ(latest.status, 200);
  }
  const std::string userId = UserOf(base, latest.sessionToken);
  Database db = Stored();
  // Login tokens are spent as they sign in; sessions and refresh tokens stay until they expire.
  for (const char* table : {"sessions", "refresh_tokens", "installation_tokens"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(AsInt(db.Query(std::string("SELECT COUNT(*) FROM ") + table + " WHERE user_id = ?",
                             {std::stoll(userId)})
                        .at(0)
                        .at(0)),
              32);
  }
  EXPECT_EQ(Send("GET", base + "login-service/me", "", first.sessionToken).status, 401);

  // Devices too: each new one joins the account through the latest installation token.
  for (int i = 0; i < 40; ++i) {
    latest = RegisterDevice(base, "guid-" + std::to_string(i), latest.installationToken);
    ASSERT_EQ(latest.status, 200);
    ASSERT_EQ(UserOf(base, latest.sessionToken), userId);
  }
  EXPECT_EQ(AsInt(db.Query("SELECT COUNT(*) FROM device_credentials WHERE user_id = ?",
                           {std::stoll(userId)})
                      .at(0)
                      .at(0)),
            32);
}

// Objects keep their members in order, so each member parsed is compared with those before it: a
// wide object costs its parse the square of its members. What a document's members may cost is
// counted before it is parsed, outside texts and not in arrays, and a wide flat body is refused at
// once, even on a route without a session; a profile with an object of 4000 members is kept.
TEST_F(HostileClients, ObjectsOfTooManyMembersAreRefusedBeforeTheyAreParsed) {
  const struct {
    const char* text;
    std::uint64_t comparisons;
  } kCounts[] = {{"{}", 0},
                 {R"({"a":1,"b":2,"c":3})", 3},
                 {R"({"a":{"x":1,"y":2},"b":[{"p":1},{"q":2}]})", 2},
                 {R"({"a:b":"c:d","e\":":1})", 1},
                 {R"([1,2,3,{"a":1}])", 0}};
  for (const auto& c : kCounts) {
    EXPECT_EQ(engine::MeasureJson(c.text).MemberComparisons, c.comparisons) << c.text;
  }

  const std::string base = StartOnFolder().BaseUrl();
  const auto flat = [](int members) {
    std::string body = "{";
    for (int i = 0; i < members; ++i) body += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    return body + "}";
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Send("POST", base + "mobile-user-registration-service/migration/registration/android",
                 flat(50000))
                .status,
            400);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

  const std::string token = NewSessionToken(base);
  const std::string profile = base + "tarnwick-document-service/public/document/profile";
  EXPECT_EQ(
      Send("PUT", profile, R"({"version":0,"content":{"wide":)" + flat(4000) + "}}", token).status,
      200);
  EXPECT_EQ(
      Send("PUT", profile, R"({"version":1,"content":{"wide":)" + flat(4097) + "}}", token).status,
      400);
}

// The limits hold exactly: a body at the deepest nesting or the dearest members is parsed, one a
// level deeper or one comparison dearer is refused, and what stands in texts counts for nothing.
TEST(ParseJson, ABodyJustPastItsDepthOrItsMembersCostIsRefused) {
  const auto flat = [](int members) {
    std::string body = "{";
    for (int i = 0; i < members; ++i) body += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    return body + "}";
  };
  // An object of 4096 members costs exactly what a document may.
  static_assert(limits::kJsonMemberComparisons == std::uint64_t{4096} * 4095 / 2);
  const struct {
    const char* what;
    std::string body;
    bool taken;
  } kBodies[] = {
      {"one level short of the limit", Nested(kMaxJsonDepth - 1), true},
      {"at the limit", Nested(kMaxJsonDepth), true},
      {"a level deeper", Nested(kMaxJsonDepth + 1), false},
      {"an object at the limit", Nested(kMaxJsonDepth - 1, R"({"a":1,"b":2})"), true},
      {"an object a level deeper", Nested(kMaxJsonDepth, R"({"a":1,"b":2})"), false},
      {"one member short", flat(4095), true},
      {"the dearest object", flat(4096), true},
      {"one member more", flat(4097), false},
      {"one comparison more elsewhere", "[" + flat(4096) + R"(,{"a":1,"b":2}])", false},
      {"the dearest object beside members of none", "[" + flat(4096) + R"(,{"a":[1,2,3]}])", true},
      {"brackets and colons in a text",
       R"({"a":")" + std::string(300, '[') + std::string(5000, ':') + R"(\"{"})", true},
  };
  for (const auto& c : kBodies) {
    SCOPED_TRACE(c.what);
    if (c.taken) {
      EXPECT_NO_THROW(ParseJson(c.body));
    } else {
      EXPECT_THROW(ParseJson(c.body), ApiError);
    }
    EXPECT_EQ(ParseJsonOrDiscarded(c.body).is_discarded(), !c.taken);
  }
}

// Two accounts of one client pair again and again, each time a new game: a player keeps only its
// latest games, and the latest still plays.
TEST_F(HostileClients, PlayersPairingAgainAndAgainKeepOnlyTheirLatestGames) {
  const std::string base = StartOnFolder().BaseUrl();
  const std::string token = NewSessionToken(base);
  const std::string rival = NewSessionToken(base);
  const std::string enter = base + "tarnwick-matchmaking-service/public/matchmaking/enter";
  Database db = Stored();
  const auto games = [&db] {
    return AsInt(db.Query("SELECT COUNT(*) FROM pvp_games").at(0).at(0));
  };
  std::string first;
  for (int i = 0; i < limits::kPvpGamesPerUser + 6; ++i) {
    ASSERT_EQ(Send("POST", enter, "", token).status, 200);
    ASSERT_EQ(Send("POST", enter, "", rival).status, 200);
    ASSERT_EQ(games(), std::min<std::int64_t>(i + 1, limits::kPvpGamesPerUser));
    if (i == 0) first = AsText(db.Query("SELECT game_id FROM pvp_games").at(0).at(0));
  }
  const std::string latest =
      AsText(db.Query("SELECT game_id FROM pvp_games ORDER BY rowid DESC LIMIT 1").at(0).at(0));
  const std::string gamesRoot = base + "tarnwick-pvp-service/public/games/";
  EXPECT_EQ(Send("POST", gamesRoot + first + "/ready", "", token).status, 404);
  EXPECT_EQ(Send("POST", gamesRoot + latest + "/ready", "", token).status, 200);
}

// A new device GUID makes a new account, hundreds a second: the accounts have a bound in total,
// past which a new one is refused while the players who have one go on signing in.
TEST_F(HostileClients, NewAccountsPastTheirBoundAreRefusedAndTheOthersPlayOn) {
  const std::string base = StartOnFolder(false).BaseUrl();
  const Registration player = RegisterDevice(base, "guid-of-a-player");
  ASSERT_EQ(player.status, 200);
  // The rest of the bound, one short, as a registering client would have made them.
  Stored().Run(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
      " INSERT INTO users (created_at) SELECT 0 FROM n",
      {limits::kAccounts - 2});
  EXPECT_EQ(RegisterDevice(base, "guid-of-the-last-account").status, 200);
  for (const char* guid : {"guid-one-too-many", "guid-two-too-many"}) {
    EXPECT_EQ(RegisterDevice(base, guid).status, 507) << guid;
  }
  EXPECT_EQ(AsInt(Stored().Query("SELECT COUNT(*) FROM users").at(0).at(0)), limits::kAccounts);
  const Registration again = RegisterDevice(base, "guid-of-a-player", player.installationToken);
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(UserOf(base, again.sessionToken), UserOf(base, player.sessionToken));
}

// A client that subscribes and then reads nothing is cut off once what waits for it passes a few
// largest messages; a user that acknowledges nothing keeps only its latest messages.
TEST_F(HostileClients, WhatWaitsForAClientThatNeverReadsOrAcknowledgesIsBounded) {
  LocalBackend& server = Start({.TestHooks = true});
  const std::string base = server.BaseUrl();
  const std::string token = NewSessionToken(base);
  const std::string userId = UserOf(base, token);
  asio::io_context io;
  beast::websocket::stream<tcp::socket> ws(io);
  OpenStomp(ws, server.Port(), MessagingSession(base, token));
  beast::flat_buffer buffer;
  ws.write(asio::buffer(
      "SUBSCRIBE\nid:sub-0\ndestination:/user/queue/events\nack:client\nreceipt:r-1\n\n" + kNul));
  ws.read(buffer);
  buffer.consume(buffer.size());

  // 40 MB for a client that reads none of it: far past what the socket's buffers take in.
  const std::string body = "\"" + std::string(512 * 1024, 'x') + "\"";
  const std::string publish = base + "_test/messaging/publish?type=BIG&userId=" + userId;
  for (int i = 0; i < 80; ++i) ASSERT_EQ(Send("POST", publish, body).status, 204);
  // What the socket took in arrives, then the cut.
  beast::error_code error;
  std::size_t received = 0;
  while (!error && received < (64u << 20)) {
    received += ws.read(buffer, error);
    buffer.consume(buffer.size());
  }
  EXPECT_TRUE(error) << "the node kept sending to a client that read nothing";
  EXPECT_LT(received, 40u << 20);

  // Small messages, never acknowledged: the oldest go once a thousand wait.
  for (int i = 0; i < 1100; ++i) {
    ASSERT_EQ(
        Send("POST", base + "_test/messaging/publish?type=SMALL&userId=" + userId, "{}").status,
        204);
  }
  const json sent = json::parse(Send("GET", base + "_test/messaging/sent?userId=" + userId).body);
  EXPECT_EQ(sent["pending"], 1024);
}

// What waits is bounded in bytes as well as in counts, for one player and for all: a player's
// many links that read nothing hold a few links' worth, not each a link's worth, and the
// unacknowledged queues of many players hold what the node's bound allows.
TEST_F(HostileClients, WhatWaitsIsBoundedInBytesPerPlayerAndInTotal) {
  LocalBackend& server = Start({.TestHooks = true});
  const std::string base = server.BaseUrl();
  const std::string hooks = base + "_test/messaging/";
  const std::string body = "\"" + std::string(512 * 1024, 'x') + "\"";
  const auto publish = [&](const std::string& userId, int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(Send("POST", hooks + "publish?type=BIG&userId=" + userId, body).status, 204);
    }
  };
  const auto held = [&] { return json::parse(Send("GET", hooks + "held").body); };

  // Twelve links of one player, each subscribed and reading nothing.
  const std::string token = NewSessionToken(base);
  const std::string userId = UserOf(base, token);
  asio::io_context io;
  std::vector<std::unique_ptr<beast::websocket::stream<tcp::socket>>> links;
  for (int i = 0; i < 12; ++i) {
    auto& ws = *links.emplace_back(std::make_unique<beast::websocket::stream<tcp::socket>>(io));
    OpenStomp(ws, server.Port(), MessagingSession(base, token));
    ws.write(
        asio::buffer("SUBSCRIBE\nid:sub-0\ndestination:/user/queue/events\nack:client\n\n" + kNul));
  }
  publish(userId, 80);  // 40 MB, sent to every link
  const json linked = held();
  EXPECT_LE(linked["links"].get<int>(), 8) << linked;
  EXPECT_LE(linked["linkBytes"].get<std::size_t>(), 16u << 20) << linked;
  // The queue keeps its latest few megabytes of what was never acknowledged.
  const json mine = json::parse(Send("GET", hooks + "sent?userId=" + userId).body);
  EXPECT_LE(mine["pending"].get<int>(), 8);
  EXPECT_GE(mine["pending"].get<int>(), 4);
  links.clear();

  // Twenty players who acknowledge nothing: 100 MB sent, the node's bound kept.
  for (int player = 0; player < 20; ++player) publish(UserOf(base, NewSessionToken(base)), 10);
  const json queued = held();
  EXPECT_LE(queued["waitingBytes"].get<std::size_t>(), 64u << 20) << queued;
  EXPECT_GE(queued["waitingBytes"].get<std::size_t>(), 48u << 20) << queued;
}

// A queue stored past the bounds (by a backend that kept more) comes back within them at the
// next start, its oldest messages deleted from the store as well.
TEST_F(HostileClients, AStoredQueuePastItsBoundsComesBackWithinThem) {
  const std::string first = StartOnFolder().BaseUrl();
  const std::string userId = UserOf(first, NewSessionToken(first));
  Stop();
  {
    Database db = Stored();
    const std::string body = "\"" + std::string(512 * 1024, 'x') + "\"";
    for (std::int64_t seq = 1; seq <= 40; ++seq) {
      db.Run(
          "INSERT INTO messaging_queue (seq, user_id, ack_id, message_id, type, body) VALUES (?, "
          "?, ?, ?, 'BIG', ?)",
          {seq, std::stoll(userId), "old-" + std::to_string(seq), "m-" + std::to_string(seq),
           body});
    }
  }
  const std::string base =
      Start({.DataDir = DatabaseFile().parent_path().string(), .TestHooks = true}).BaseUrl();
  const json sent = json::parse(Send("GET", base + "_test/messaging/sent?userId=" + userId).body);
  EXPECT_LE(sent["pending"].get<int>(), 8);
  EXPECT_GE(sent["pending"].get<int>(), 4);
  Stop();
  const auto kept =
      Stored().Query("SELECT COUNT(*), MIN(seq), SUM(LENGTH(body)) FROM messaging_queue");
  EXPECT_EQ(AsInt(kept.at(0).at(0)), sent["pending"].get<int>());
  EXPECT_GE(AsInt(kept.at(0).at(1)), 33);  // the latest are kept
  EXPECT_LE(AsInt(kept.at(0).at(2)), 4 << 20);
}

// Each player holds a few links, its newest, and the node a bounded number in all: past that a
// new one is refused, and taken again once one has gone.
TEST_F(HostileClients, TheNodeHoldsABoundedNumberOfLinks) {
  LocalBackend& server = Start({.TestHooks = true});
  const std::string base = server.BaseUrl();
  asio::io_context io;
  std::vector<std::unique_ptr<beast::websocket::stream<tcp::socket>>> links;
  const auto open = [&](const std::string& session) {
    auto& ws = *links.emplace_back(std::make_unique<beast::websocket::stream<tcp::socket>>(io));
    ws.next_layer().connect({asio::ip::address_v4::loopback(), server.Port()});
    beast::websocket::response_type answer;
    beast::error_code error;
    ws.handshake(answer, "127.0.0.1",
                 "/messaging-node?transport_type=websocket&socket_session=" + session, error);
    return answer.result_int();
  };
  const auto held = [&] {
    return json::parse(Send("GET", base + "_test/messaging/held").body)["links"].get<int>();
  };
  const std::string restless = MessagingSession(base, NewSessionToken(base));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(open(restless), 101u);
  EXPECT_EQ(held(), 8);
  beast::flat_buffer buffer;
  beast::error_code cut;
  links.front()->read(buffer, cut);  // the first of the twelve, cut as the ninth came
  EXPECT_TRUE(cut);
  for (int player = 0; player < 31; ++player) {
    const std::string session = MessagingSession(base, NewSessionToken(base));
    for (int i = 0; i < 8; ++i) ASSERT_EQ(open(session), 101u);
  }
  EXPECT_EQ(held(), 256);
  const std::string late = MessagingSession(base, NewSessionToken(base));
  EXPECT_EQ(open(late), 503u);
  EXPECT_EQ(
      Send("GET", base + "messaging-node?transport_type=long-polling&rid=1&socket_session=" + late)
          .status,
      503);
  links.pop_back();  // the refused one
  links.back()->close(beast::websocket::close_code::normal);
  for (int i = 0; i < 50 && held() == 256; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(open(late), 101u);
}

/// The longest wait of a client's requests, made one after another while `attack` runs and for
/// a while after it (what it sent may still be worked through).
double LongestWaitDuring(const std::string& url, const std::string& sessionToken,
                         const std::function<void()>& attack) {
  std::atomic<bool> done = false;
  std::thread attacker([&] {
    attack();
    done = true;
  });
  double longest = 0;
  auto until = std::chrono::steady_clock::time_point::max();
  int answered = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (done && until == std::chrono::steady_clock::time_point::max()) {
      until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Send("GET", url, "", sessionToken, 60).status, 200);
    ++answered;
    longest = std::max(
        longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  attacker.join();
  EXPECT_GT(answered, 5);
  return longest;
}

// A SUBSCRIBE sends the player's unacknowledged queue again: with a full queue, a long-polling
// POST of many of them, or many links with one each, must not hold the loop that answers every
// other client.
TEST_F(HostileClients, ManySubscriptionsOnAFullQueueLeaveOtherClientsAnswered) {
  LocalBackend& server = Start({.TestHooks = true});
  const std::string base = server.BaseUrl();
  const std::string token = NewSessionToken(base);
  const std::string userId = UserOf(base, token);
  const std::string body = "\"" + std::string(512 * 1024, 'x') + "\"";
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(Send("POST", base + "_test/messaging/publish?type=BIG&userId=" + userId, body).status,
              204);
  }
  const std::string other = NewSessionToken(base);
  const std::string probe = base + "login-service/me";
  // Without the bounds the wait was 18 s and 3.6 s in a plain build; the sanitizers' own slowness
  // is allowed for on top of the 100 ms (measured under the thread sanitizer: about 350 ms).
  const double limit = kUnderThreadSanitizer ? 1.0 : kUnderAddressSanitizer ? 0.3 : 0.1;

  // One POST: a CONNECT and 400 SUBSCRIBE frames.
  const std::string session = MessagingSession(base, token);
  const std::string polling =
      base + "messaging-node?transport_type=long-polling&socket_session=" + session;
  ASSERT_EQ(Send("GET", polling + "&rid=1").status, 200);
  const auto frame = [](const std::string& stomp) {
    std::string out;
    for (std::uint32_t value : {1u, static_cast<std::uint32_t>(stomp.size())}) {
      for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 255);
    }
    return out + stomp;
  };
  std::string post = frame("CONNECT\naccept-version:1.2\nheart-beat:0,0\n\n" + kNul);
  for (int i = 0; i < 400; ++i) {
    post += frame("SUBSCRIBE\nid:sub-" + std::to_string(i) +
                  "\ndestination:/user/queue/events\nack:client\n\n" + kNul);
  }
  const double polled = LongestWaitDuring(
      probe, other, [&] { EXPECT_EQ(Send("POST", polling, post, "", 60).status, 200); });
  RecordProperty("polling_longest_wait_ms", std::to_string(polled * 1000));
  EXPECT_LT(polled, limit);

  // Sixty links, each subscribing once, all at once.
  asio::io_context io;
  std::vector<std::unique_ptr<beast::websocket::stream<tcp::socket>>> links;
  for (int i = 0; i < 60; ++i) {
    auto& ws = *links.emplace_back(std::make_unique<beast::websocket::stream<tcp::socket>>(io));
    OpenStomp(ws, server.Port(), MessagingSession(base, token));
  }
  const double linked = LongestWaitDuring(probe, other, [&] {
    for (auto& ws : links) {
      beast::error_code ignored;  // the player's oldest links have been cut
      ws->write(asio::buffer("SUBSCRIBE\nid:sub-0\ndestination:/user/queue/events\nack:client\n\n" +
                             kNul),
                ignored);
    }
  });
  RecordProperty("websocket_longest_wait_ms", std::to_string(linked * 1000));
  EXPECT_LT(linked, limit);
}

/// One STOMP frame of the node: its command, its "message-type" header and its body.
struct NodeFrame {
  std::string command;
  std::string type;
  std::string body;
};

NodeFrame ReadNodeFrame(beast::websocket::stream<tcp::socket>& ws) {
  beast::flat_buffer buffer;
  ws.read(buffer);
  const std::string bytes = beast::buffers_to_string(buffer.data());
  NodeFrame frame;
  frame.command = bytes.substr(0, bytes.find('\n'));
  const auto type = bytes.find("\nmessage-type:");
  if (type != std::string::npos) {
    const auto from = type + 14;
    frame.type = bytes.substr(from, bytes.find('\n', from) - from);
  }
  const auto blank = bytes.find("\n\n");
  if (blank != std::string::npos) frame.body = bytes.substr(blank + 2, bytes.size() - blank - 3);
  return frame;
}

/// The body of the next message of `type` on the link, the others skipped.
json NextMessage(beast::websocket::stream<tcp::socket>& ws, const std::string& type) {
  for (;;) {
    const NodeFrame frame = ReadNodeFrame(ws);
    if (frame.command == "MESSAGE" && frame.type == type) return json::parse(frame.body);
  }
}

void Subscribe(beast::websocket::stream<tcp::socket>& ws, const char* ack) {
  ws.write(asio::buffer(std::string("SUBSCRIBE\nid:sub-0\ndestination:/user/queue/events\nack:") +
                        ack + "\n\n" + kNul));
}

// A rival pads each PVP action with most of a megabyte of members nobody reads, and the other
// player holds many links that read nothing: what reaches those links (and the queue behind them)
// is the move as the reader takes it, and the backend's memory stays within its bounds.
TEST_F(HostileClients, ManyLinksThatReadNothingAndPaddedActionsKeepTheMemoryBounded) {
  BackendChild child({});
  const std::string base = child.BaseUrl;
  const Registration players[2] = {RegisterDevice(base, "guid-of-a-padder"),
                                   RegisterDevice(base, "guid-of-a-hoarder")};
  asio::io_context io;
  std::vector<std::unique_ptr<beast::websocket::stream<tcp::socket>>> readers;
  for (const Registration& player : players) {
    ASSERT_EQ(player.status, 200);
    auto& ws = *readers.emplace_back(std::make_unique<beast::websocket::stream<tcp::socket>>(io));
    OpenStomp(ws, child.Port, MessagingSession(base, player.sessionToken));
    Subscribe(ws, "auto");
  }
  const std::string search = base + "tarnwick-matchmaking-service/public/matchmaking/enter";
  for (const Registration& player : players) {
    ASSERT_EQ(Send("POST", search, "", player.sessionToken).status, 200);
  }
  const std::string gameId = NextMessage(*readers[0], "GAME_CREATED")["gameId"];
  const std::string games = base + "tarnwick-pvp-service/public/games/" + gameId;
  for (const Registration& player : players) {
    ASSERT_EQ(Send("POST", games + "/ready", "", player.sessionToken).status, 200);
  }
  const json turn = NextMessage(*readers[0], "GAME_STARTED")["gameState"]["currentTurn"];
  const bool firstActs = turn["activePlayerId"] == UserOf(base, players[0].sessionToken);
  const Registration& sender = players[firstActs ? 0 : 1];
  const Registration& hoarder = players[firstActs ? 1 : 0];
  readers.clear();

  // A hundred links of the hoarder, each subscribed and reading nothing.
  std::vector<std::unique_ptr<beast::websocket::stream<tcp::socket>>> silent;
  for (int i = 0; i < 100; ++i) {
    auto& ws = *silent.emplace_back(std::make_unique<beast::websocket::stream<tcp::socket>>(io));
    OpenStomp(ws, child.Port, MessagingSession(base, hoarder.sessionToken));
    Subscribe(ws, "client");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const long before = child.ResidentKiB();
  const std::string padding(220'000, 'p');  // four of them: 880 KB an action
  // The moves, the last a booster; padded, each member the reader takes carries more beside it.
  const auto move = [&](int number, bool padded) {
    json event = {{"EventDataType", "ValidSwipeStartEvent"},
                  {"IsLocalEvent", true},
                  {"SequentialId", number},
                  {"MapIndex", {{"x", number % 8}, {"y", 2}}},
                  {"Direction", {{"x", 0}, {"y", 1}}}};
    if (number == 16) {
      event = {{"EventDataType", "PVPBoosterStartedUsingEvent"},
               {"IsLocalEvent", true},
               {"SequentialId", number},
               {"TilePositions", json::array({{{"x", 1}, {"y", 2}}, {{"x", 3}, {"y", 4}}})},
               {"BoosterItem", {{"Type", 102}}}};
    }
    if (padded) {
      event["Padding"] = padding;
      if (number == 16) {
        event["TilePositions"][0]["z"] = std::string(1000, 'z');
        event["BoosterItem"]["Count"] = 5;
      } else {
        event["MapIndex"]["z"] = padding;
      }
    }
    return event;
  };
  for (int number = 1; number <= 16; ++number) {
    const json action = {
        {"EventDataType", "PVPPlayerActionMessagePayload"},
        {"IsLocalEvent", true},
        {"SequentialId", number},
        {"actionId", "1f0c5c2e-7a3b-4e59-9d1a-" + std::to_string(100000000000 + number)},
        {"payload", {{"Event", move(number, true)}, {"Padding", padding}}},
        {"turnId", turn["id"]},
        {"sequentialActionId", number},
        {"padding", padding}};
    ASSERT_EQ(Send("POST", games + "/action/", action.dump(), sender.sessionToken).status, 200);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long after = child.ResidentKiB();
  RecordProperty("growth_kib", std::to_string(after - before));
  // 16 actions of 900 KB to each of 100 links: relayed whole, a link's 8 MB each.
  if (!kUnderAddressSanitizer) {
    EXPECT_LT(after - before, 24 * 1024)
        << "before " << before << " KiB, after " << after << " KiB";
  }

  // A new link of the hoarder gets the queue again: the moves, as the reader takes them.
  silent.clear();
  beast::websocket::stream<tcp::socket> ws(io);
  OpenStomp(ws, child.Port, MessagingSession(base, hoarder.sessionToken));
  Subscribe(ws, "client");
  for (int number = 1; number <= 16; ++number) {
    const NodeFrame frame = ReadNodeFrame(ws);
    ASSERT_EQ(frame.type, "PLAYER_ACTION");
    EXPECT_LT(frame.body.size(), 400u) << frame.body.substr(0, 400);
    const json relayed = json::parse(frame.body);
    EXPECT_EQ(relayed["sequentialActionId"], number);
    EXPECT_EQ(relayed["turnId"], turn["id"]);
    EXPECT_EQ(relayed["payload"], (json{{"Event", move(number, false)}}));
  }
}

TEST_F(HostileClients, AtTheFileLimitAcceptWaitsAndAnswersOnceDescriptorsFree) {
  if (kUnderAddressSanitizer) return;
  BackendChild child({}, 64);
  asio::io_context io;
  std::vector<tcp::socket> silent;
  for (int i = 0; i < 100; ++i) {
    silent.emplace_back(io).connect({asio::ip::address_v4::loopback(), child.Port});
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double cpuBefore = child.CpuSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double busy = child.CpuSeconds() - cpuBefore;
  RecordProperty("cpu_seconds_at_limit", std::to_string(busy));
  EXPECT_LT(busy, 0.3) << "the backend spins while it cannot accept";

  for (tcp::socket& socket : silent) socket.close();
  const auto start = std::chrono::steady_clock::now();
  const HostileReply answer =
      Send("GET", child.BaseUrl + "assets-service/public/non-authenticated/assets?assetIds=x", "",
           "", 5);
  EXPECT_EQ(answer.status, 200);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
}

// Every text a player sends that the backend keeps has a largest size: at it the request is
// taken, one byte past it refused, and nothing of the refused text is kept.
TEST_F(HostileClients, EveryKeptTextHasALargestSize) {
  const std::string base = StartOnFolder().BaseUrl();
  const std::string token = NewSessionToken(base);
  const std::string track = "login-tracking-service/public/v2/track/";
  // A token of the social stand-ins: the id, ".", and the digest that signs it.
  auto signedToken = [](const std::string& id) {
    return id + "." + Digest("tarnwick-local-social|external|" + id);
  };
  struct Case {
    const char* what;
    std::size_t largest;
    std::function<HostileReply(const std::string&)> send;
    const char* stored;  ///< counts the rows that hold the text
  };
  const Case kCases[] = {
      {"a piggy contribution's event id", 256,
       [&](const std::string& text) {
         return Send("POST", base + "qel-piggy-bank-service/public/contribute",
                     json{{"amount", 1}, {"eventStreamEventId", text}}.dump(), token);
       },
       "SELECT COUNT(*) FROM piggy_contributions WHERE length(event_id) > 256"},
      {"a tracked start's link", 2048,
       [&](const std::string& text) {
         return Send("POST", base + track + "android", json{{"link", text}}.dump(), token);
       },
       "SELECT COUNT(*) FROM login_tracking WHERE length(link) > 2048"},
      {"a tracked start's client type", 2048,
       [&](const std::string& text) {
         return Send("POST", base + track + "android", json{{"clientType", text}}.dump(), token);
       },
       "SELECT COUNT(*) FROM login_tracking WHERE length(client_type) > 2048"},
      {"a tracked start's client time", 2048,
       [&](const std::string& text) {
         return Send("POST", base + track + "android", json{{"clientTime", text}}.dump(), token);
       },
       "SELECT COUNT(*) FROM login_tracking WHERE length(client_time) > 2048"},
      {"a tracked start's platform", 2048,
       [&](const std::string& text) { return Send("POST", base + track + text, "{}", token); },
       "SELECT COUNT(*) FROM login_tracking WHERE length(platform) > 2048"},
      {"a raffle's trace id", 256,
       [&](const std::string& text) {
         Stored().Run("DELETE FROM raffle_games");
         return Send("POST", base + "qel-raffle-bonus-service/public/bonus/create",
                     json{{"raffleTraceId", text}}.dump(), token);
       },
       "SELECT COUNT(*) FROM raffle_games WHERE length(trace_id) > 256"},
      {"an external id linked", 256,
       [&](const std::string& text) {
         Stored().Run("DELETE FROM social_identities");
         return Send("POST", base + "external-user-registration-service/public/connect",
                     json{{"externalId", text}}.dump(), token);
       },
       "SELECT COUNT(*) FROM social_identities WHERE length(external_id) > 256"},
      {"the id of a signed external token", 256,
       [&](const std::string& text) {
         return Send("POST",
                     base + "external-user-registration-service/public/registration/external-token",
                     json{{"externalToken", signedToken(text)}}.dump());
       },
       "SELECT COUNT(*) FROM social_identities WHERE length(external_id) > 256"},
      {"a device GUID", 256,
       [&](const std::string& text) {
         return Send("POST",
                     base + "mobile-user-registration-service/migration/registration/android",
                     json{{"clientTypeName", "tarnwick"}, {"guid", text}}.dump());
       },
       "SELECT COUNT(*) FROM device_credentials WHERE length(guid) > 256"},
      {"the action of an in-app message", 256,
       [&](const std::string& text) {
         Stored().Run("DELETE FROM user_bonuses");
         return Send("POST", base + "inapps/public/client/5001/action",
                     json{{"action", text}, {"value", 1}}.dump(), token);
       },
       "SELECT COUNT(*) FROM user_bonuses WHERE length(additional_data) > 300"},
      {"a soft purchase's request id", 256,
       [&](const std::string& text) {
         return Send("POST", base + "qel-internal-currency-payment-service/public/payment/purchase",
                     R"({"pageAttributeId":7011,"transactionId":1})", token, 10, text);
       },
       "SELECT COUNT(*) FROM soft_purchase_requests WHERE length(request_id) > 256"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const std::size_t size : {c.largest - 1, c.largest, c.largest + 1}) {
      SCOPED_TRACE(size);
      const HostileReply reply = c.send(std::string(size, 'a'));
      EXPECT_EQ(reply.status, size > c.largest ? 400 : 200) << reply.body;
    }
    EXPECT_EQ(AsInt(Stored().Query(c.stored).at(0).at(0)), 0);
  }
}

// A request carries a bounded list, and each of its items costs the request once at most.
TEST_F(HostileClients, ALongListInOneRequestIsRefusedBeforeItIsWalked) {
  const std::string base = Start({.TestHooks = true}).BaseUrl();
  const std::string token = NewSessionToken(base);
  const std::string migrate = base + "qel-bonus-wheel-service/public/migrate";
  auto wheels = [](std::size_t count) {
    json ids = json::array();
    for (std::size_t i = 0; i < count; ++i) ids.push_back(std::to_string(i % 1000));
    return json{{"spunWheelIds", ids}, {"lastUnlockedWheelId", "0"}}.dump();
  };
  EXPECT_EQ(Send("PUT", migrate, wheels(4097), token).status, 400);
  // The longest list names each of the map's thousand boxes four times: each is one wheel.
  const HostileReply migrated = Send("PUT", migrate, wheels(4096), token);
  ASSERT_EQ(migrated.status, 200) << migrated.body;
  EXPECT_EQ(json::parse(migrated.body)["spunWheelIds"].size(), 1000u);

  const std::string viewed = base + "inapps/public/client/viewed";
  auto views = [](std::size_t count) {
    return json{{"inAppIds", std::vector<int>(count, 5001)}}.dump();
  };
  EXPECT_EQ(Send("POST", viewed, views(1025), token).status, 400);
  EXPECT_EQ(Send("POST", viewed, views(1024), token).status, 200);
}

// Bodies that connections have begun to send are bounded in total, not only each: once a
// connection's body would pass the bound, it is refused at once, and requests without a body (or
// once the others are read) are answered as ever.
TEST_F(HostileClients, BodiesHalfSentOnManyConnectionsAreBoundedInTotal) {
  LocalBackend& server = Start({.TestHooks = true});
  const std::string base = server.BaseUrl();
  const std::uint16_t port = server.Port();
  asio::io_context io;
  const std::string head =
      "POST /client-event-stream/non-authenticated/events HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "request_id: r-1\r\nContent-Length: 1048576\r\n\r\n[";
  auto halfSent = [&] {
    tcp::socket socket(io);
    socket.connect({asio::ip::address_v4::loopback(), port});
    asio::write(socket, asio::buffer(head + std::string(4096, ' ')));
    return socket;
  };
  const std::string bodiless = base + "assets-service/public/non-authenticated/assets?assetIds=x";
  std::vector<tcp::socket> held;
  for (int i = 0; i < 64; ++i) held.push_back(halfSent());
  // The server reads the heads in the order the connections came: once a later request is
  // answered, all 64 bodies are under way.
  ASSERT_EQ(Send("GET", bodiless).status, 200);
  tcp::socket refused = halfSent();
  const timeval wait{.tv_sec = 5, .tv_usec = 0};
  setsockopt(refused.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char answer[64] = {};
  const ssize_t received = recv(refused.native_handle(), answer, sizeof answer - 1, 0);
  ASSERT_GT(received, 0) << "no answer to a body past the bound";
  EXPECT_TRUE(std::string(answer).starts_with("HTTP/1.1 503")) << answer;
  EXPECT_EQ(Send("GET", bodiless).status, 200);

  for (tcp::socket& socket : held) socket.close();
  held.clear();
  bool taken = false;
  for (int i = 0; i < 50 && !taken; ++i) {
    taken = Send("POST", base + kEvents, R"([{"EventName":"x"}])").status == 200;
    if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(taken) << "bodies still refused once the others were gone";
}

// The kept copy of a large database is made while other requests are answered: none waits for it.
TEST_F(HostileClients, TheKeptCopyIsTakenWhileRequestsAreAnswered) {
  const std::string token = NewSessionToken(StartOnFolder().BaseUrl());
  Stop();
  {
    // 96 MB of rows beside the state, as a long-played backend holds.
    Database db = Stored();
    db.Exec(
        "CREATE TABLE ballast (b BLOB);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1536)"
        " INSERT INTO ballast SELECT randomblob(65536) FROM n;");
  }
  std::filesystem::remove(DatabaseFile().string() + ".bak");
  const std::string base =
      Start({.DataDir = DatabaseFile().parent_path().string(), .TestHooks = true}).BaseUrl();
  // Every tracked start changes the database, so a copy follows each second of them. The first
  // request after the start reads the cold file; the copies come a second later.
  ASSERT_EQ(
      Send("POST", base + "login-tracking-service/public/v2/track/android", "{}", token).status,
      200);
  double slowest = 0;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(3500)) {
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(
        Send("POST", base + "login-tracking-service/public/v2/track/android", "{}", token).status,
        200);
    slowest = std::max(
        slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count());
  }
  RecordProperty("slowest_answer_ms", std::to_string(slowest * 1000));
  EXPECT_LT(slowest, 0.1);
  std::error_code missing;
  EXPECT_GT(std::filesystem::file_size(DatabaseFile().string() + ".bak", missing), 96u << 20)
      << "no copy was made";
}

}  // namespace
}  // namespace backend
