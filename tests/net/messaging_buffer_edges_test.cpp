// Every length around every buffer that a WebSocket message passes on its way, sent through the
// real transport to peers that nobody here wrote (Beast and Debian's python3-websockets) and
// echoed back, under every compression answer the client accepts.
#include <gtest/gtest.h>

#include <random>

#include "net/messaging/transport/websocket/connector.h"
#include "net/messaging/transport/websocket_transport.h"
#include "net/support/echo_server.h"
#include "net/support/peer_process.h"
#include "net/support/test_certificates.h"
#include "net/support/test_endpoint.h"

namespace net::messaging {
namespace {

using namespace std::chrono_literals;
using testing_support::EchoServer;
using testing_support::PeerProcess;

constexpr size_t kKiB = 1024;

// The edges, each tried one below, on it and one above: the frame lengths' 7-, 16- and 64-bit
// forms, the transport's 4 KiB receive buffer, the framing's 16 KiB send and receive buffers
// (less the 8- or 14-byte header of the first piece), the inflater's 16 KiB output chunk and
// its multiples, and a length far past all of them.
std::vector<size_t> EdgeLengths() {
  const size_t edges[] = {1,
                          125,
                          126,
                          4 * kKiB,
                          8 * kKiB,
                          16 * kKiB - 8,
                          16 * kKiB,
                          32 * kKiB - 8,
                          32 * kKiB,
                          48 * kKiB,
                          64 * kKiB - 1,
                          64 * kKiB,
                          80 * kKiB - 14,
                          128 * kKiB,
                          1024 * kKiB};
  std::vector<size_t> lengths = {0};
  for (size_t edge : edges) {
    for (size_t length : {edge - 1, edge, edge + 1}) {
      if (std::find(lengths.begin(), lengths.end(), length) == lengths.end()) {
        lengths.push_back(length);
      }
    }
  }
  return lengths;
}

// Random bytes (which deflate stores as they are) or a text with repeats (which it codes).
Bytes EdgeMessage(size_t length, bool random, uint32_t seed) {
  Bytes bytes(length);
  std::mt19937 generator(seed);
  const std::string words = "TURN_SWITCHED PLAYER_ACTION m\xC3\xA4use 0123456789 ";
  for (size_t i = 0; i < length; ++i) {
    bytes[i] = random ? static_cast<uint8_t>(generator())
                      : static_cast<uint8_t>(words[(i + generator() % 3) % words.size()]);
  }
  return bytes;
}

struct EchoConnection {
  ChannelConnection channel;
  std::shared_ptr<WebSocketTransport> transport;
  std::mutex mutex;
  std::vector<std::exception_ptr> stopped;

  EchoConnection() {
    auto communicator =
        std::make_shared<websocket::HttpCommunicator>(nullptr, LogContext("Messaging"));
    auto connector = std::make_shared<websocket::DefaultWebSocketConnector>(
        communicator, nullptr, 15000,
        websocket::TlsSettings{testing_support::TestCertificates::Get().CaFile});
    transport = std::make_shared<WebSocketTransport>(
        std::make_shared<websocket::CustomClientWebSocket>(connector), LogContext("Messaging"),
        500ms);
    transport->Stopped.Subscribe([this](std::exception_ptr error) {
      std::lock_guard lock(mutex);
      stopped.push_back(error);
    });
  }
  void Start(int port, bool compression) {
    TransportRequest request(std::make_shared<testing_support::TestEndpoint>(
                                 "http://127.0.0.1:" + std::to_string(port) + "/ws", "session"),
                             CompressionSettings(compression));
    request.WithSubProtocol("v12.stomp").WithTransportType(TransportType::WebSocket);
    transport->Start(request, channel, TransferMode::Binary, "1", {});
  }
  /// Sends the message and waits for what comes back (nothing once the channel has ended).
  std::optional<Bytes> Echo(const Bytes& message) {
    auto job = std::make_shared<Job>(message, CancellationToken());
    channel.Jobs->TryWrite(job);
    job->GetCompletion().Wait();
    if (!channel.Received->WaitToRead()) return std::nullopt;
    Bytes echoed;
    channel.Received->TryRead(echoed);
    return echoed;
  }
  std::exception_ptr StopAndTakeError() {
    channel.Jobs->TryComplete();
    transport->Stop(true);
    std::lock_guard lock(mutex);
    return stopped.empty() ? std::make_exception_ptr(std::logic_error("not stopped")) : stopped[0];
  }
};

struct EdgePeer {
  const char* name;
  bool python;
  bool offerDeflate;
  EchoServer::Options beast;
  bool compressed;  // what the client must settle on
  bool incomingTakeover;
};

// The answers the client accepts to its offer (permessage-deflate, client_no_context_takeover):
// none at all, the extension with the server keeping its window, starting each message afresh,
// using a small window, or splitting messages into frames; and no offer.
const EdgePeer kEdgePeers[] = {
    {"no_offer", false, false, {.Deflate = true}, false, false},
    {"beast_plain", false, true, {}, false, false},
    {"beast_deflate", false, true, {.Deflate = true}, true, true},
    {"beast_deflate_no_takeover",
     false,
     true,
     {.Deflate = true, .ServerNoContextTakeover = true},
     true,
     false},
    {"beast_deflate_window_9",
     false,
     true,
     {.Deflate = true, .ServerMaxWindowBits = 9},
     true,
     true},
    {"beast_deflate_fragments", false, true, {.Deflate = true, .FragmentSize = 5000}, true, true},
    {"python_deflate", true, true, {}, true, true},
};

void PrintTo(const EdgePeer& peer, std::ostream* out) { *out << peer.name; }

class BufferEdges : public ::testing::TestWithParam<EdgePeer> {};

TEST_P(BufferEdges, EveryLengthAroundEveryEdgeComesBackWhole) {
  const EdgePeer& peer = GetParam();
  std::unique_ptr<PeerProcess> python;
  std::unique_ptr<EchoServer> beast;
  int port = 0;
  if (peer.python) {
    python = std::make_unique<PeerProcess>(
        std::vector<std::string>{"/usr/bin/python3", "tests/net/support/websockets_echo.py"});
    port = python->Port();
    ASSERT_NE(port, 0) << "python3-websockets did not start";
  } else {
    beast = std::make_unique<EchoServer>(peer.beast);
    port = beast->Port();
  }
  EchoConnection connection;
  connection.Start(port, peer.offerDeflate);
  const auto& incoming = connection.transport->IncomingDeflateSettings();
  ASSERT_EQ(incoming.Enabled, peer.compressed);
  EXPECT_EQ(incoming.ContextTakeover, peer.incomingTakeover);
  EXPECT_EQ(connection.transport->OutgoingDeflateSettings().Enabled, peer.compressed);

  uint32_t seed = 1;
  for (size_t length : EdgeLengths()) {
    for (bool random : {true, false}) {
      const Bytes message = EdgeMessage(length, random, seed++);
      auto echoed = connection.Echo(message);
      ASSERT_TRUE(echoed) << length << (random ? " random" : " text") << " bytes ended it";
      EXPECT_TRUE(*echoed == message) << length << (random ? " random" : " text") << " bytes";
    }
  }
  EXPECT_EQ(connection.StopAndTakeError(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(, BufferEdges, ::testing::ValuesIn(kEdgePeers),
                         [](const auto& info) { return std::string(info.param.name); });

// The largest message the client takes comes back whole, also compressed, when deflate makes
// its random bytes longer on the wire (python3-websockets echoes it compressed); one byte
// more fails the connection as too big (1009).
TEST(LargestMessage, IsTakenEvenLongerOnTheWireAndOneByteMoreIsRefused) {
  const size_t max = WebSocketTransport::kMaxMessageSize;
  const Bytes largest = EdgeMessage(max, true, 5);
  {
    PeerProcess python({"/usr/bin/python3", "tests/net/support/websockets_echo.py"});
    ASSERT_NE(python.Port(), 0) << "python3-websockets did not start";
    EchoConnection connection;
    connection.Start(python.Port(), true);
    ASSERT_TRUE(connection.transport->IncomingDeflateSettings().Enabled);
    auto echoed = connection.Echo(largest);
    ASSERT_TRUE(echoed);
    EXPECT_TRUE(*echoed == largest);
    EXPECT_EQ(connection.StopAndTakeError(), nullptr);
  }
  EchoServer server({});
  EchoConnection connection;
  connection.Start(server.Port(), true);
  auto echoed = connection.Echo(largest);
  ASSERT_TRUE(echoed);
  EXPECT_TRUE(*echoed == largest);
  EXPECT_FALSE(connection.Echo(EdgeMessage(max + 1, true, 7)));
  std::exception_ptr error = connection.StopAndTakeError();
  ASSERT_NE(error, nullptr);
  std::string chain;
  while (error) {
    try {
      std::rethrow_exception(error);
    } catch (const CommunicationException& e) {
      chain += std::string(e.what()) + " | ";
      error = e.Inner();
    } catch (const std::exception& e) {
      chain += e.what();
      error = nullptr;
    }
  }
  EXPECT_NE(chain.find("too big"), std::string::npos) << chain;
}

}  // namespace
}  // namespace net::messaging
