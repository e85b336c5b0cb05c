// The messaging node as a client sees it on the wire: its STOMP codec, the matching and
// authorisation routes, long-polling sessions and a refused upgrade.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "backend/database.h"
#include "backend/local_backend.h"
#include "backend/messaging/messaging_node.h"
#include "backend/messaging/stomp_codec.h"

namespace backend {
namespace {

using namespace std::string_view_literals;
using messaging::ReadStompFrame;
using messaging::StompFormatError;
using messaging::StompFrame;

TEST(MessagingStompCodec, ReadsWhatClientsSend) {
  EXPECT_FALSE(ReadStompFrame("\n"));
  EXPECT_FALSE(ReadStompFrame("\r\n"));
  auto frame = ReadStompFrame(
      "SEND\r\ndestination:/q\nkey:a\\cb\\\\c\nkey:second\n"
      "content-length:3\n\nx\0y\0"sv);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Command, "SEND");
  EXPECT_EQ(*frame->Header("key"), "a:b\\c");  // the first occurrence wins
  EXPECT_EQ(frame->Body, std::string("x\0y", 3));
  EXPECT_EQ(ReadStompFrame("ACK\nid:1\n\n\0"sv)->Body, "");

  const char* kBroken[] = {"SEND\nno colon\n\n", "SEND\nkey:bad\\x\n\nbody", "SEND\nk:v\n\nno nul",
                           "SEND\ncontent-length:9\n\nshort", "SEND\nk:v"};
  for (const char* text : kBroken) {
    EXPECT_THROW(ReadStompFrame(text), StompFormatError) << text;
  }
  StompFrame connected;
  connected.Command = "CONNECTED";
  connected.With("session", "a:b");
  EXPECT_EQ(messaging::WriteStompFrame(connected), "CONNECTED\nsession:a\\cb\n\n\0"sv);
}

struct Reply {
  long status = 0;
  std::string body;
};

std::size_t MessagingNodeAppend(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

/// A request the node drops unanswered has status 0; only `mayDrop` callers expect one.
Reply MessagingNodeCall(const std::string& method, const std::string& url,
                        const std::string& body = "", const std::string& sessionToken = "",
                        bool mayDrop = false) {
  Reply reply;
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  if (!sessionToken.empty())
    headers = curl_slist_append(headers, ("sessionToken: " + sessionToken).c_str());
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &MessagingNodeAppend);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply.body);
  const CURLcode code = curl_easy_perform(easy);
  if (!mayDrop) EXPECT_EQ(code, CURLE_OK) << url;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  return reply;
}

/// One long-polling body frame of a STOMP text.
std::string PollingFrame(const std::string& stomp) {
  std::string out;
  for (std::uint32_t value : {1u, static_cast<std::uint32_t>(stomp.size())}) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
  }
  return out + stomp;
}

const std::string kConnect =
    "CONNECT\naccept-version:1.2\nheart-beat:0,0\n\n" + std::string(1, '\0');

struct Node {
  LocalBackend server{{.TestHooks = true}};
  std::string token;
  std::string node;
  std::string session;
  Node() {
    server.Start();
    token = nlohmann::json::parse(
        MessagingNodeCall("POST", server.BaseUrl() + "_test/session").body)["sessionToken"];
    EXPECT_EQ(MessagingNodeCall("POST", server.BaseUrl() + "messaging-cordane/public/match").status,
              401);
    auto match = nlohmann::json::parse(
        MessagingNodeCall("POST", server.BaseUrl() + "messaging-cordane/public/match", "", token)
            .body);
    node = match["address"];
    EXPECT_EQ(node, server.BaseUrl() + "messaging-node");
    EXPECT_EQ(MessagingNodeCall("POST", node + "/auth", R"({"accessToken":"forged"})").status, 401);
    auto granted = nlohmann::json::parse(
        MessagingNodeCall(
            "POST", node + "/auth",
            nlohmann::json{{"accessToken", match["token"]}, {"client", nullptr}}.dump())
            .body);
    session = granted["socketSession"];
    EXPECT_EQ(granted["transports"].size(), 2u);
    EXPECT_EQ(MessagingNodeCall("POST", node + "/auth?socket_session=" + session, "{}").status,
              200);
    EXPECT_EQ(MessagingNodeCall("POST", node + "/auth?socket_session=other", "{}").status, 401);
  }
  /// Sends STOMP frames over the session's long-polling transport.
  void PollingSend(const std::string& stomp) {
    EXPECT_EQ(
        MessagingNodeCall("POST", node + "?transport_type=long-polling&socket_session=" + session,
                          PollingFrame(stomp))
            .status,
        200);
  }
  std::string Poll(int rid, const std::string& who = "") {
    Reply reply = MessagingNodeCall(
        "GET",
        node + "?transport_type=long-polling&socket_session=" + (who.empty() ? session : who) +
            "&rid=" + std::to_string(rid),
        "", "", true);
    if (reply.status == 0) return "dropped";
    return reply.status == 200 ? reply.body : "status " + std::to_string(reply.status);
  }
};

TEST(MessagingNode, PollsAnswerAtOnceThenCarryFramesAndRepeatForTheSameRid) {
  Node n;
  EXPECT_EQ(n.Poll(7, "unknown"), "status 401");
  EXPECT_EQ(n.Poll(7), "");  // a new transport's first poll is answered at once
  n.PollingSend(kConnect);
  const std::string answer = n.Poll(8);
  EXPECT_NE(answer.find("CONNECTED\nversion:1.2\nsession:"), std::string::npos);
  EXPECT_EQ(n.Poll(8), answer);  // the client did not get it: the same frames again

  // A cut while no poll is held: the old transport's next poll is cut too (a fresh link would
  // answer it, and the client would go on polling a STOMP session that is gone) until the
  // session is prolonged for a new transport.
  EXPECT_EQ(MessagingNodeCall("POST", n.server.BaseUrl() + "_test/messaging/cut").status, 204);
  EXPECT_EQ(n.Poll(9), "dropped");
  EXPECT_EQ(MessagingNodeCall("POST", n.node + "/auth?socket_session=" + n.session, "{}").status,
            200);
  EXPECT_EQ(n.Poll(9), "");
}

// A client that subscribes over long polling and then polls nothing is cut off once what waits
// for it passes a few largest messages, as one that reads nothing of its WebSocket is: its next
// poll is cut too.
TEST(MessagingNode, APollingClientThatPollsNothingIsCutOff) {
  Node n;
  EXPECT_EQ(n.Poll(1), "");
  n.PollingSend(kConnect);
  EXPECT_NE(n.Poll(2).find("CONNECTED"), std::string::npos);
  n.PollingSend("SUBSCRIBE\nid:sub-0\ndestination:/user/queue/events\nack:client\nreceipt:r-1\n\n" +
                std::string(1, '\0'));
  EXPECT_NE(n.Poll(3).find("RECEIPT\nreceipt-id:r-1"), std::string::npos);
  const std::string userId = nlohmann::json::parse(
      MessagingNodeCall("GET", n.server.BaseUrl() + "login-service/me", "", n.token)
          .body)["userId"];
  // 40 MB for a client that polls none of it.
  const std::string body = "\"" + std::string(512 * 1024, 'x') + "\"";
  const std::string publish =
      n.server.BaseUrl() + "_test/messaging/publish?type=BIG&userId=" + userId;
  for (int i = 0; i < 80; ++i) ASSERT_EQ(MessagingNodeCall("POST", publish, body).status, 204);
  const std::string next = n.Poll(4);
  EXPECT_TRUE(next == "dropped") << next.size() << " bytes polled after the flood";
}

// A POST carries at most 2048 frames, checked before any is taken: one more refuses the whole
// body, so its CONNECT is not answered either.
TEST(MessagingNode, APollingPostCarriesABoundedNumberOfFrames) {
  Node n;
  const std::string url = n.node + "?transport_type=long-polling&socket_session=" + n.session;
  EXPECT_EQ(n.Poll(1), "");
  const struct {
    int frames;
    long status;
  } kCases[] = {{2049, 413}, {2048, 200}};
  for (const auto& c : kCases) {
    std::string body = PollingFrame(kConnect);
    for (int i = 1; i < c.frames; ++i) body += PollingFrame("\n");  // heart-beats
    EXPECT_EQ(MessagingNodeCall("POST", url, body).status, c.status) << c.frames;
  }
  const std::string answer = n.Poll(2);
  EXPECT_EQ(answer.find("CONNECTED"), answer.rfind("CONNECTED")) << "answered twice";
  EXPECT_NE(answer.find("CONNECTED"), std::string::npos);
}

TEST(MessagingNode, RefusesAnUpgradeWithoutASession) {
  Node n;
  namespace beast = boost::beast;
  boost::asio::io_context io;
  beast::websocket::stream<boost::asio::ip::tcp::socket> ws(io);
  ws.next_layer().connect({boost::asio::ip::address_v4::loopback(), n.server.Port()});
  beast::websocket::response_type refusal;
  beast::error_code error;
  ws.handshake(refusal, "127.0.0.1", "/messaging-node?transport_type=websocket&socket_session=x",
               error);
  EXPECT_TRUE(error);
  EXPECT_EQ(refusal.result_int(), 401u);

  beast::websocket::stream<boost::asio::ip::tcp::socket> accepted(io);
  accepted.next_layer().connect({boost::asio::ip::address_v4::loopback(), n.server.Port()});
  accepted.set_option(
      beast::websocket::stream_base::decorator([](beast::websocket::request_type& request) {
        request.set(beast::http::field::sec_websocket_protocol, "v12.stomp");
      }));
  beast::websocket::response_type upgrade;
  accepted.handshake(upgrade, "127.0.0.1",
                     "/messaging-node?transport_type=websocket&socket_session=" + n.session);
  EXPECT_EQ(upgrade[beast::http::field::connection], "Upgrade");
  EXPECT_EQ(upgrade[beast::http::field::sec_websocket_protocol], "v12.stomp");
}

TEST(MessagingNode, LeavesTheCloseToTheClientAfterItsDisconnect) {
  Node n;
  namespace beast = boost::beast;
  boost::asio::io_context io;
  beast::websocket::stream<boost::asio::ip::tcp::socket> ws(io);
  ws.next_layer().connect({boost::asio::ip::address_v4::loopback(), n.server.Port()});
  ws.handshake("127.0.0.1", "/messaging-node?transport_type=websocket&socket_session=" + n.session);
  ws.text(true);
  beast::flat_buffer buffer;
  const std::string nul(1, '\0');
  ws.write(boost::asio::buffer("CONNECT\naccept-version:1.2\nheart-beat:0,0\n\n" + nul));
  ws.read(buffer);
  EXPECT_NE(beast::buffers_to_string(buffer.data()).find("CONNECTED"), std::string::npos);
  buffer.consume(buffer.size());
  ws.write(boost::asio::buffer("DISCONNECT\nreceipt:r-1\n\n" + nul));
  ws.read(buffer);
  EXPECT_NE(beast::buffers_to_string(buffer.data()).find("RECEIPT\nreceipt-id:r-1"),
            std::string::npos);
  buffer.consume(buffer.size());

  // No close frame of the node's crosses the client's own: the client closes, cleanly.
  bool read = false;
  ws.async_read(buffer, [&](beast::error_code, std::size_t) { read = true; });
  io.run_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(read);
  bool closed = false;
  beast::error_code closeError;
  ws.async_close(beast::websocket::close_code::normal, [&](beast::error_code error) {
    closed = true;
    closeError = error;
  });
  io.restart();
  io.run_for(std::chrono::seconds(2));
  EXPECT_TRUE(closed);
  EXPECT_FALSE(closeError) << closeError.message();
}

// At start the node takes its credentials up from the database as they are, writing nothing: a
// write for each would make the start grow with every player's rows (and wait on any writer).
TEST(MessagingNode, TakesUpItsStoredCredentialsWithoutWritingThem) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("tw-node-credentials-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "backend.sqlite3").string();
  std::string token;
  {
    Database db(path);
    boost::asio::io_context io;
    messaging::MessagingNode node(io);
    node.UseDatabase(db);
    token = node.IssueAccessToken(7);
  }
  Database db(path);
  Database writer(path);
  writer.Exec("BEGIN IMMEDIATE;");
  boost::asio::io_context io;
  messaging::MessagingNode node(io);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(node.UseDatabase(db));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  writer.Exec("ROLLBACK;");
  EXPECT_FALSE(node.Authorize(token).empty());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace backend
