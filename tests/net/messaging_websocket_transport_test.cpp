// The WebSocket transport against Beast's echo server, with and without per-message deflate.
#include <gtest/gtest.h>
#include <zlib.h>

#include <thread>

#include "net/messaging/transport/protocol/protocol_exception.h"
#include "net/messaging/transport/websocket/connector.h"
#include "net/messaging/transport/websocket_transport.h"
#include "net/support/echo_server.h"
#include "net/support/messaging_support.h"
#include "net/support/test_certificates.h"
#include "net/support/test_endpoint.h"

namespace net::messaging {
namespace {

using namespace std::chrono_literals;
using testing_support::EchoServer;
using testing_support::ScriptedServer;
using testing_support::TestCertificates;

// A session id that must be escaped on the way.
std::shared_ptr<testing_support::TestEndpoint> Endpoint(const std::string& url) {
  return std::make_shared<testing_support::TestEndpoint>(url, "se/cret id");
}

struct Connection {
  ChannelConnection channel;
  std::shared_ptr<WebSocketTransport> transport;
  std::mutex mutex;
  std::vector<std::exception_ptr> stopped;

  Connection() {
    auto communicator =
        std::make_shared<websocket::HttpCommunicator>(nullptr, LogContext("Messaging"));
    auto connector = std::make_shared<websocket::DefaultWebSocketConnector>(
        communicator, nullptr, 15000, websocket::TlsSettings{TestCertificates::Get().CaFile});
    transport = std::make_shared<WebSocketTransport>(
        std::make_shared<websocket::CustomClientWebSocket>(connector), LogContext("Messaging"),
        500ms);
    transport->Stopped.Subscribe([this](std::exception_ptr error) {
      std::lock_guard lock(mutex);
      stopped.push_back(error);
    });
  }
  void Start(const std::string& url, bool compression) {
    TransportRequest request(Endpoint(url), CompressionSettings(compression));
    request.WithSubProtocol("v12.stomp").WithTransportType(TransportType::WebSocket);
    transport->Start(request, channel, TransferMode::Binary, "1", {});
  }
  JobPtr Send(const std::string& text) {
    auto job = std::make_shared<Job>(Bytes(text.begin(), text.end()), CancellationToken());
    channel.Jobs->TryWrite(job);
    return job;
  }
  std::string Receive() {
    if (!channel.Received->WaitToRead()) return "<completed>";
    Bytes bytes;
    channel.Received->TryRead(bytes);
    return std::string(bytes.begin(), bytes.end());
  }
  size_t StoppedCount() {
    std::lock_guard lock(mutex);
    return stopped.size();
  }
};

std::string Compressible() {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "PLAYER_ACTION h\xC3\xA9ros " + std::to_string(i % 7) + ";";
  return text;
}

struct Case {
  const char* name;
  bool tls;
  bool serverDeflate;
  size_t serverFragment;
  int serverWindowBits = 0;  // 0: the server's default of 15
};

class WebSocketTransportEcho : public ::testing::TestWithParam<Case> {};

TEST_P(WebSocketTransportEcho, MessagesGoBothWaysAndTheCloseIsClean) {
  const Case& c = GetParam();
  EchoServer server({.Tls = c.tls,
                     .Deflate = c.serverDeflate,
                     .FragmentSize = c.serverFragment,
                     .ServerMaxWindowBits = c.serverWindowBits});
  Connection connection;
  connection.Start(std::string(c.tls ? "https" : "http") + "://" +
                       (c.tls ? "localhost" : "127.0.0.1") + ":" + std::to_string(server.Port()) +
                       "/ws",
                   true);
  EXPECT_EQ(connection.transport->IncomingDeflateSettings().Enabled, c.serverDeflate);
  EXPECT_EQ(connection.transport->OutgoingDeflateSettings().Enabled, c.serverDeflate);

  // A long compressible text (compressed when deflate is on), a short one (never compressed) and
  // many small ones in a row.
  const std::string big = Compressible();
  auto job = connection.Send(big);
  job->GetCompletion().Wait();
  EXPECT_TRUE(connection.Receive() == big);
  connection.Send("\xF0\x9F\x90\xB1 short");
  EXPECT_EQ(connection.Receive(), "\xF0\x9F\x90\xB1 short");
  for (int i = 0; i < 20; ++i) connection.Send(big + std::to_string(i));
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(connection.Receive() == big + std::to_string(i)) << i;

  // The protocol side ends: the transport closes with 1000, the server answers, and it stops.
  connection.channel.Jobs->TryComplete();
  EXPECT_EQ(connection.Receive(), "<completed>");
  connection.transport->Stop(true);
  ASSERT_EQ(connection.StoppedCount(), 1u);
  EXPECT_EQ(connection.stopped[0], nullptr);
}

INSTANTIATE_TEST_SUITE_P(, WebSocketTransportEcho,
                         ::testing::Values(Case{"ws", false, false, 0},
                                           Case{"ws_deflate", false, true, 0},
                                           Case{"ws_deflate_fragmented", false, true, 100},
                                           // The server compresses with a 512-byte window.
                                           Case{"ws_deflate_small_window", false, true, 0, 9},
                                           Case{"wss_deflate", true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The messages of an error and of the errors inside it, outermost first.
std::vector<std::string> Chain(std::exception_ptr error) {
  std::vector<std::string> messages;
  while (error) {
    try {
      std::rethrow_exception(error);
    } catch (const CommunicationException& e) {
      messages.push_back(e.what());
      error = e.Inner();
    } catch (const websocket::WebSocketException& e) {
      messages.push_back(e.what());
      error = e.Inner();
    } catch (const std::exception& e) {
      messages.push_back(e.what());
      error = nullptr;
    }
  }
  return messages;
}

TEST(WebSocketTransport, ServerCloseWithAnErrorStatusReachesTheChannelAfterWhatCameFirst) {
  struct Case {
    const char* name;
    std::vector<uint8_t> script;
    std::vector<std::string> messages;
    std::string error;  // empty: an orderly close
  };
  const Case cases[] = {
      {"close alone", {0x88, 0x02, 0x03, 0xE9}, {}, "EndpointUnavailable"},
      // The reader is slow: the close has completed the channel while the message still waits.
      {"message, then close 4001", {0x81, 0x02, 'h', 'i', 0x88, 0x02, 0x0F, 0xA1}, {"hi"}, "4001"},
      {"message, then close 1000", {0x81, 0x02, 'h', 'i', 0x88, 0x02, 0x03, 0xE8}, {"hi"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    Connection connection;
    connection.Start("http://127.0.0.1:" + std::to_string(server.Port()) + "/ws", false);
    ASSERT_TRUE(
        testing_support::Eventually([&] { return connection.channel.Received->IsCompleted(); }));
    for (const auto& message : c.messages) EXPECT_EQ(connection.Receive(), message);
    EXPECT_EQ(connection.Receive(), "<completed>");
    std::vector<std::string> expected;
    if (!c.error.empty()) expected = {"Websocket closed with error: " + c.error + "."};
    EXPECT_EQ(Chain(connection.channel.Received->ReaderCompletion().Error()), expected);
    connection.transport->Stop(true);
    // The owner hears the same error, so that it recovers instead of taking it for an end.
    ASSERT_EQ(connection.StoppedCount(), 1u);
    EXPECT_EQ(Chain(connection.stopped[0]), expected);
  }
}

TEST(WebSocketTransport, AFailureTheJobsEndWithStopsTheTransportWithIt) {
  // The protocol side ends its jobs with a failure (a frame it could not read): the transport
  // closes, Beast answers the close with 1000, and the owner still hears the failure.
  EchoServer server({});
  Connection connection;
  connection.Start("http://127.0.0.1:" + std::to_string(server.Port()) + "/ws", false);
  connection.channel.Jobs->TryComplete(
      std::make_exception_ptr(ProtocolException("ConnectionId 1: Receiving failed")));
  EXPECT_EQ(connection.Receive(), "<completed>");
  connection.transport->Stop(true);
  ASSERT_EQ(connection.StoppedCount(), 1u);
  EXPECT_EQ(Chain(connection.stopped[0]),
            (std::vector<std::string>{"Communication failed", "ConnectionId 1: Receiving failed"}));
}

/// One unmasked frame with RSV1 set (compressed), as a server sends it: binary (0xC2) unless
/// told otherwise.
std::vector<uint8_t> CompressedFrame(const std::vector<uint8_t>& payload, uint8_t first = 0xC2) {
  std::vector<uint8_t> frame = {first};
  if (payload.size() <= 125) {
    frame.push_back(static_cast<uint8_t>(payload.size()));
  } else {
    frame.insert(frame.end(), {126, static_cast<uint8_t>(payload.size() >> 8),
                               static_cast<uint8_t>(payload.size())});
  }
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

/// Bytes deflated the way a peer does (a sync flush without its tail).
std::vector<uint8_t> Deflated(std::vector<uint8_t> bytes) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&stream, bytes.size()) + 16);
  stream.next_in = bytes.data();
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_SYNC_FLUSH);
  out.resize(out.size() - stream.avail_out - 4);
  deflateEnd(&stream);
  return out;
}

/// 17 MiB of zeros deflated: a few KiB.
std::vector<uint8_t> DeflatedZeros() { return Deflated(std::vector<uint8_t>(17 << 20)); }

TEST(WebSocketTransport, ACompressedMessageThatCannotBeTakenClosesAndSaysWhy) {
  struct Case {
    const char* name;
    std::vector<uint8_t> payload;
    int closeStatus;
    std::string failure;  // what the transport says
    std::string cause;    // what the inflater said
  };
  const Case cases[] = {
      {"a block type that does not exist",
       {0xFF, 0xFF, 0xFF},
       1007,
       "Corrupt compressed message (inflate failed: invalid block type); closed with 1007 "
       "(InvalidPayloadData)",
       "inflate failed: invalid block type"},
      // A stored block that promises 16 bytes and brings 2: nothing the inflater calls an error.
      {"cut short inside a block",
       {0x00, 0x10, 0x00, 0xEF, 0xFF, 'a', 'b'},
       1007,
       "Corrupt compressed message (inflate failed: invalid compressed data); closed with 1007 "
       "(InvalidPayloadData)",
       "inflate failed: invalid compressed data"},
      {"inflates past the limit", DeflatedZeros(), 1009,
       "Message too big (The inflated message is too big); closed with 1009 (MessageTooBig)",
       "The inflated message is too big"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(CompressedFrame(c.payload),
                          "permessage-deflate; client_no_context_takeover");
    Connection connection;
    connection.Start("http://127.0.0.1:" + std::to_string(server.Port()) + "/ws", true);
    EXPECT_EQ(server.ReceivedCloseStatus(), c.closeStatus);
    ASSERT_TRUE(testing_support::Eventually([&] { return connection.StoppedCount() == 1; }));
    const std::vector<std::string> chain = {"ConnectionId 1: Receive failed", c.failure, c.cause};
    EXPECT_EQ(Chain(connection.stopped[0]), chain);
    EXPECT_EQ(connection.Receive(), "<completed>");  // nothing half-inflated reaches the channel
    // The channel's reader learns the same cause, so that an answer waited for fails with it.
    EXPECT_EQ(Chain(connection.channel.Received->ReaderCompletion().Error()), chain);
  }
}

// RSV1 on a first frame that carries nothing still marks the message compressed: its data follows
// in the continuation. An empty compressed message is empty, and what comes after is untouched.
TEST(WebSocketTransport, ACompressedMessageWhoseFirstFrameIsEmptyIsInflated) {
  const std::string text = Compressible();
  std::vector<uint8_t> script = {0x42, 0x00};
  const auto data = CompressedFrame(Deflated({text.begin(), text.end()}), 0x80);
  script.insert(script.end(), data.begin(), data.end());
  script.insert(script.end(), {0xC2, 0x00, 0x82, 0x02, 'o', 'k'});
  ScriptedServer server(script, "permessage-deflate; client_no_context_takeover");
  Connection connection;
  connection.Start("http://127.0.0.1:" + std::to_string(server.Port()) + "/ws", true);
  EXPECT_TRUE(connection.Receive() == text);  // not the deflated bytes
  EXPECT_EQ(connection.Receive(), "");
  EXPECT_EQ(connection.Receive(), "ok");
  connection.transport->Stop(false);
}

TEST(WebSocketTransport, AnInflatedTextMessageIsCheckedAsUtf8) {
  const std::string valid = "PLAYER_ACTION h\xC3\xA9ros \xF0\x9F\x90\xB1";
  struct Case {
    const char* name;
    std::vector<uint8_t> text;
    bool accepted;
  };
  const Case cases[] = {
      {"valid", {valid.begin(), valid.end()}, true},
      {"a lead byte without its continuation", {'a', 0xC3, 0x28, 'b'}, false},
      {"a surrogate", {0xED, 0xA0, 0x80}, false},
      {"cut inside a character", {'a', 0xE2, 0x82}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(CompressedFrame(Deflated(c.text), 0xC1),
                          "permessage-deflate; client_no_context_takeover");
    Connection connection;
    connection.Start("http://127.0.0.1:" + std::to_string(server.Port()) + "/ws", true);
    if (c.accepted) {
      EXPECT_EQ(connection.Receive(), std::string(c.text.begin(), c.text.end()));
      connection.transport->Stop(false);
      continue;
    }
    EXPECT_EQ(server.ReceivedCloseStatus(), 1007);
    ASSERT_TRUE(testing_support::Eventually([&] { return connection.StoppedCount() == 1; }));
    EXPECT_EQ(
        Chain(connection.stopped[0]),
        (std::vector<std::string>{"ConnectionId 1: Receive failed",
                                  "Invalid UTF-8 in a compressed text message; closed with 1007 "
                                  "(InvalidPayloadData)"}));
    EXPECT_EQ(connection.Receive(), "<completed>");
  }
}

TEST(WebSocketTransport, RefusedUpgradeIsNotAvailableAndABrokenOneRefusesJobs) {
  ScriptedServer refusing({}, "", "HTTP/1.1 503 Service Unavailable\r\n\r\n", true);
  Connection connection;
  EXPECT_THROW(
      connection.Start("http://127.0.0.1:" + std::to_string(refusing.Port()) + "/ws", false),
      TransportNotAvailableException);

  // A broken transport refuses later jobs at once, so that no sender waits on them for ever.
  ScriptedServer breaking({0x82, 0x7F, 0x80, 0, 0, 0, 0, 0, 0, 1});
  Connection broken;
  broken.Start("http://127.0.0.1:" + std::to_string(breaking.Port()) + "/ws", false);
  for (int i = 0; i < 200 && broken.StoppedCount() == 0; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(broken.StoppedCount(), 1u);
  EXPECT_NE(broken.stopped[0], nullptr);
  EXPECT_FALSE(broken.channel.Jobs->TryWrite(std::make_shared<Job>(Bytes{1}, CancellationToken())));
  EXPECT_EQ(breaking.ReceivedCloseStatus(), 1002);
}

}  // namespace
}  // namespace net::messaging
