/*
 * Checks the backend over real HTTP: each LocalBackend test builds its own server with the options
 * it needs, starts it, and only then asks for its address, since paths are appended to BaseUrl()
 * with no leading slash. Requests go through Call, which gathers status, headers and body into an
 * Answer, and TokenOf cuts the session token out of a `_test/session` reply for later calls. Those
 * `_test/` routes answer only with TestHooks on, so tests that need a session set it. Two tests
 * run servers one after another on one data folder to check what is kept. Router and ParseQuery
 * are tested directly, without a server.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <filesystem>
#include <mutex>
#include <regex>
#include <vector>

#include "backend/database.h"
#include "backend/local_backend.h"
#include "backend/router.h"

namespace backend {
namespace {

// A status of 0 means that no response was received. It is a long because curl writes the response
// code through a long pointer.
struct Answer {
  long status = 0;
  std::string body;
  std::string headers;
};

// Serves for both body and headers, as curl hands over either in pieces, which are joined in
// order. It must return the full byte count: any other number makes curl abort the transfer with a
// write error.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Blocks until the transfer ends and uses a fresh handle each time, so no connection or header
// carries over between calls. An empty sessionToken or extraHeader sends no such header;
// extraHeader is a whole "name: value" line.
Answer Call(const std::string& method, const std::string& url, const std::string& sessionToken = "",
            const std::string& extraHeader = "") {
  Answer answer;
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  if (!sessionToken.empty())
    headers = curl_slist_append(headers, ("sessionToken: " + sessionToken).c_str());
  if (!extraHeader.empty()) headers = curl_slist_append(headers, extraHeader.c_str());
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  // CURLOPT_CUSTOMREQUEST changes only the method word. The empty field string makes curl send a
  // true POST with a body of length 0.
  if (method == "POST") curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
  // curl keeps the pointer and does not copy the list, so the list may be freed only after the
  // transfer. Null, when no header was added, is accepted.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Append);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &answer.headers);
  // EXPECT rather than ASSERT: a failed transfer is reported with its URL, yet the cleanup below
  // still runs.
  EXPECT_EQ(curl_easy_perform(easy), CURLE_OK) << url;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  return answer;
}

// The 16 is the length of the searched text, `"sessionToken":"`, so `at` lands on the token's
// first character and the token runs to the next quote: `{"sessionToken":"ab"}` gives `ab`. The
// body must contain the field.
std::string TokenOf(const std::string& body) {
  const auto at = body.find("\"sessionToken\":\"") + 16;
  return body.substr(at, body.find('"', at) - at);
}

TEST(LocalBackend, AnswersCarryADateAndRefusalsTheErrorBody) {
  LocalBackend server({.TestHooks = true});
  server.Start();
  const Answer missing = Call("GET", server.BaseUrl() + "nowhere");
  EXPECT_EQ(missing.status, 404);
  EXPECT_TRUE(std::regex_search(
      missing.headers,
      std::regex(
          "Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d "
          "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} \\d\\d:\\d\\d:\\d\\d GMT")))
      << missing.headers;
  EXPECT_TRUE(std::regex_search(
      missing.body, std::regex(R"(^\{"code":404,"message":".*","incidentId":"[0-9a-f]{16}"\}$)")))
      << missing.body;
  // The path exists for GET, so the wrong method gives 405, not 404. No token is sent, and the
  // answer is still not 401.
  EXPECT_EQ(Call("POST", server.BaseUrl() + "bonus-frontend/v3/bonus").status, 405);
}

TEST(LocalBackend, ServesTheHelpPageThatTheSettingsOpen) {
  LocalBackend server({});
  server.Start();
  // The game adds the player's identifiers; the page is the same with or without them.
  for (const std::string query :
       {"", "?user_id=7ed9&kiv_id=3&app_version=0.2.0&platform=android"}) {
    const Answer page = Call("GET", server.BaseUrl() + "support" + query);
    EXPECT_EQ(page.status, 200) << query;
    EXPECT_NE(page.headers.find("Content-Type: text/html"), std::string::npos) << page.headers;
    EXPECT_NE(page.body.find("<title>Tarnwick help</title>"), std::string::npos);
    EXPECT_EQ(page.body.find("7ed9"), std::string::npos) << "no identifier is shown";
  }
}

TEST(LocalBackend, ServesThePagesThatTheConsentTextsAndTheStoreLinksOpen) {
  LocalBackend server({});
  server.Start();
  const struct {
    const char* path;
    const char* title;
  } kPages[] = {
      {"terms", "Tarnwick terms of service"},
      {"privacy", "Tarnwick privacy notice"},
      {"data-protection", "Tarnwick data protection"},
      // The share text's store page names the game's package.
      {"download?id=com.tarnwick.game", "Tarnwick download"},
  };
  for (const auto& page : kPages) {
    const Answer answer = Call("GET", server.BaseUrl() + page.path);
    EXPECT_EQ(answer.status, 200) << page.path;
    EXPECT_NE(answer.headers.find("Content-Type: text/html"), std::string::npos) << page.path;
    EXPECT_NE(answer.body.find(std::string("<title>") + page.title + "</title>"), std::string::npos)
        << page.path;
    // The closing tag as the very last bytes shows that the page was not cut short.
    EXPECT_TRUE(answer.body.ends_with("</html>\n")) << page.path << ": the page is whole";
  }
  // A known path must match whole: "terms" as a mere prefix is not enough.
  EXPECT_EQ(Call("GET", server.BaseUrl() + "terms-and-more").status, 404);
}

// Uses a raw socket because curl would only send well-formed HTTP.
TEST(LocalBackend, AMalformedRequestIsAnsweredAndTheServerLivesOn) {
  LocalBackend server({});
  server.Start();
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::address_v4::loopback(), server.Port()});
  boost::asio::write(socket, boost::asio::buffer(std::string("NOT HTTP AT ALL\r\n\r\n")));
  // Filled to 200 bytes beforehand, so the 24-character comparison below stays in range even after
  // a short read.
  std::string reply(200, '\0');
  boost::system::error_code error;
  const std::size_t read = socket.read_some(boost::asio::buffer(reply), error);
  EXPECT_EQ(reply.substr(0, 24), "HTTP/1.1 400 Bad Request");
  EXPECT_GT(read, 0u);
  // A normal request on a new connection shows that the bad one did not stop the server.
  EXPECT_EQ(
      Call("GET", server.BaseUrl() + "assets-service/public/non-authenticated/assets?assetIds=x")
          .status,
      200);
}

TEST(LocalBackend, SessionTokensAreChecked) {
  LocalBackend server({.TestHooks = true});
  server.Start();
  const std::string bonuses = server.BaseUrl() + "bonus-frontend/v3/bonus";
  EXPECT_EQ(Call("GET", bonuses).status, 401);
  EXPECT_EQ(Call("GET", bonuses, "forged-token").status, 401);
  const std::string token = TokenOf(Call("POST", server.BaseUrl() + "_test/session").body);
  EXPECT_EQ(Call("GET", bonuses, token).status, 200);
  // The hook acts on the session whose token is in the header. The token was accepted just before,
  // so the 401 that follows comes from the expiry.
  Call("POST", server.BaseUrl() + "_test/expire-session", token);
  const Answer expired = Call("GET", bonuses, token);
  EXPECT_EQ(expired.status, 401);
  EXPECT_EQ(expired.body.find("-1101"), std::string::npos);  // expired is a plain 401

  const std::string other = TokenOf(Call("POST", server.BaseUrl() + "_test/session").body);
  Call("POST", server.BaseUrl() + "_test/revoke-session", other);
  // A revoked session is told apart from an expired one by the code -1101 in the body.
  EXPECT_NE(Call("GET", bonuses, other).body.find("\"code\":-1101"), std::string::npos);
}

TEST(LocalBackend, TestHooksExistOnlyWhenAskedFor) {
  LocalBackend server({});
  server.Start();
  EXPECT_EQ(Call("POST", server.BaseUrl() + "_test/session").status, 404);
  EXPECT_EQ(Call("POST", server.BaseUrl() + "_test/drop?count=5").status, 404);
  EXPECT_EQ(
      Call("GET", server.BaseUrl() + "assets-service/public/non-authenticated/assets?assetIds=x")
          .status,
      200);
}

TEST(LocalBackend, FailsOneRequestInTheNumberAskedFor) {
  LocalBackend server({.TestHooks = true, .FailOneIn = 3});
  server.Start();
  const std::string assets =
      server.BaseUrl() + "assets-service/public/non-authenticated/assets?assetIds=x";
  // The hooks are never failed, nor counted.
  std::vector<long> statuses;
  // With FailOneIn = 3 the 3rd and 6th counted requests fail. The hook calls in between must leave
  // that rhythm alone; were they counted, the 500s would fall elsewhere.
  for (int i = 0; i < 7; ++i) {
    statuses.push_back(Call("GET", assets).status);
    EXPECT_EQ(Call("POST", server.BaseUrl() + "_test/session").status, 200);
  }
  EXPECT_EQ(statuses, (std::vector<long>{200, 200, 500, 200, 200, 500, 200}));
  // Any route takes its turn, a missing one too; the failure has the error body.
  EXPECT_EQ(Call("GET", server.BaseUrl() + "nowhere").status, 404);
  // The seven asset calls and the 404 above make eight, so this is the 9th counted request and
  // fails in place of its 404.
  const Answer failed = Call("GET", server.BaseUrl() + "nowhere");
  EXPECT_EQ(failed.status, 500);
  EXPECT_NE(failed.body.find("Injected failure"), std::string::npos) << failed.body;
}

TEST(LocalBackend, StateSurvivesARestart) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const auto folder =
      std::filesystem::temp_directory_path() / ("tarnwick-backend-" + std::to_string(::getpid()));
  std::string token;
  {
    // The inner scope destroys the first server before the second opens the same folder.
    LocalBackend first({.DataDir = folder.string(), .TestHooks = true});
    first.Start();
    token = TokenOf(Call("POST", first.BaseUrl() + "_test/session").body);
    Call("POST", first.BaseUrl() + "CouponServer/coupons/collect?token=WELCOME-2027", token);
  }
  LocalBackend second({.DataDir = folder.string()});
  second.Start();
  const Answer again =
      Call("POST", second.BaseUrl() + "CouponServer/coupons/collect?token=WELCOME-2027", token);
  // A 400 with code 1007, not the 401 of an unknown token, shows that the session outlived the
  // restart as well as the collected coupon.
  EXPECT_EQ(again.status, 400);
  EXPECT_NE(again.body.find("\"code\":1007"), std::string::npos) << again.body;
  std::filesystem::remove_all(folder);
}

TEST(LocalBackend, WheelsKeptFromWhenTheyCountedFromOneMoveDownOnce) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("tarnwick-wheels-" + std::to_string(::getpid()));
  const std::string wheels = "qel-bonus-wheel-service/public/wheels";
  std::string token;
  {
    LocalBackend first({.DataDir = folder.string(), .TestHooks = true});
    first.Start();
    token = TokenOf(Call("POST", first.BaseUrl() + "_test/session").body);
    // Asking for a wheel leaves a row in the wheels table, from which the user's id is read below.
    EXPECT_EQ(Call("GET", first.BaseUrl() + wheels + "/5", token).status, 200);
  }
  {
    // As the backend of then left it: no numbering recorded, wheels 1 to 3 for the buildings,
    // and a wheel 0 of no building.
    Database db((folder / "backend.sqlite3").string());
    const Database::Value user = db.Query("SELECT user_id FROM wheels").at(0).at(0);
    // Without the numbering table the next start takes the rows as counted from one. The row made
    // above is deleted so that only the old-style ones remain.
    db.Exec("DROP TABLE wheel_numbering; DELETE FROM wheels;");
    const std::pair<std::int64_t, std::int64_t> kOld[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    for (const auto& [id, spun] : kOld) {
      // The two numbers complement each other: unspun wheel 2 stores 1 and 0, and spun wheel 3
      // stores 0 and 1.
      db.Run("INSERT INTO wheels VALUES (?, ?, '10000000', '01000000', ?, ?, 0)",
             {user, id, 1 - spun, spun});
    }
    db.Run("INSERT INTO last_spun_wheels VALUES (?, 3)", {user});
  }
  // The first start drops wheel 0 and moves 1, 2, 3 down to 0, 1, 2, so 0 and 2 are spun and 1 is
  // pending. The second start must give the same answer: a repeated shift would move them again.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    LocalBackend server({.DataDir = folder.string()});
    server.Start();
    const Answer statuses = Call("GET", server.BaseUrl() + wheels, token);
    EXPECT_NE(statuses.body.find(R"("spunWheelIds":["0","2"])"), std::string::npos)
        << statuses.body;
    EXPECT_NE(statuses.body.find(R"("pendingRegularSpinWheelIds":["1"])"), std::string::npos)
        << statuses.body;
  }
  {
    Database db((folder / "backend.sqlite3").string());
    // The last spun wheel moves with the others, from 3 to 2, and also only once over the two
    // starts.
    EXPECT_EQ(AsInt(db.Query("SELECT wheel_id FROM last_spun_wheels").at(0).at(0)), 2);
  }
  std::filesystem::remove_all(folder);
}

TEST(Router, MatchesDecodedSegmentsAndIgnoresATrailingSlash) {
  Router router;
  router.Add("POST", "/offers/cancel/{id}",
             [](ApiRequest& request) { return ApiResponse::Text(request.Params["id"]); });
  // The path is split before it is decoded, so %2F becomes a slash inside the id and does not
  // start a new segment. The plain slash in the next request does, and no route fits.
  ApiRequest request{.Method = "POST", .Path = "/offers/cancel/a%2F..%3Fb/"};
  EXPECT_EQ(router.Dispatch(request).Body, "a/..?b");
  ApiRequest nested{.Method = "POST", .Path = "/offers/cancel/a/b"};
  EXPECT_THROW(router.Dispatch(nested), ApiError);
  // Repeated keys are all kept, here a=1 and a=2, because %32 decodes to 2.
  EXPECT_EQ(ParseQuery("a=1&b=x+y&a=%32").count("a"), 2u);
  EXPECT_EQ(ParseQuery("b=x+y").find("b")->second, "x y");
}

// A lone search of a game that embeds the backend gets a rival: the backend asks once, with a
// one-time matching token, and a search entering with it is paired with the lone one.
TEST(LocalBackend, ALoneSearchAsksOnceForARivalAndItsTokenPairsThem) {
  std::mutex lock;
  std::vector<std::string> tokens;
  // The callback refers to lock and tokens, so both are declared before the server and outlive it.
  LocalBackend server({.TestHooks = true, .RivalWanted = [&](const std::string& token) {
                         std::lock_guard guard(lock);
                         tokens.push_back(token);
                       }});
  server.Start();
  const std::string root = server.BaseUrl() + "tarnwick-matchmaking-service/public/matchmaking/";
  const std::string lone = TokenOf(Call("POST", server.BaseUrl() + "_test/session").body);
  const std::string rival = TokenOf(Call("POST", server.BaseUrl() + "_test/session").body);
  const std::string stranger = TokenOf(Call("POST", server.BaseUrl() + "_test/session").body);
  const Answer entered = Call("POST", root + "enter", lone);
  // ASSERT, because the search id is cut from this body next. It runs from "mm-" to the closing
  // quote.
  ASSERT_EQ(entered.status, 200) << entered.body;
  const auto sessionAt = entered.body.find("mm-");
  const std::string search =
      entered.body.substr(sessionAt, entered.body.find('"', sessionAt) - sessionAt);
  const std::string sessionHeader = "matchmaking_session_id: " + search;

  // Not alone long enough yet; then asked once however often the search checks.
  EXPECT_NE(Call("POST", root + "check", lone, sessionHeader).body.find("PENDING"),
            std::string::npos);
  EXPECT_TRUE(tokens.empty());
  // Moves the server's clock 4 seconds on, so the test need not really wait.
  Call("POST", server.BaseUrl() + "_test/clock?shiftSeconds=4");
  for (int i = 0; i < 3; ++i) Call("POST", root + "check", lone, sessionHeader);
  ASSERT_EQ(tokens.size(), 1u);

  // The rival learns of the match from its own enter call, the lone search only at its next check.
  EXPECT_NE(Call("POST", root + "enter", rival, "matching_token: " + tokens[0])
                .body.find("OPPONENT_FOUND"),
            std::string::npos);
  EXPECT_NE(Call("POST", root + "check", lone, sessionHeader).body.find("OPPONENT_FOUND"),
            std::string::npos);
  // The token served once: the next to show it waits as any search does.
  EXPECT_NE(
      Call("POST", root + "enter", stranger, "matching_token: " + tokens[0]).body.find("PENDING"),
      std::string::npos);
}

}  // namespace
}  // namespace backend
