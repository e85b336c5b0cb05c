// Every length around every buffer that a WebSocket message passes on its way, sent through the
// real transport to peers that nobody here wrote (Beast and Debian's python3-websockets) and
// echoed back, under every compression answer the client accepts.
#include <gtest/gtest.h>

#include <random>

#include "net/messaging/transport/websocket/connector.h"
#include "net/messaging/transport/websocket/managed_websocket.h"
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

std::shared_ptr<websocket::DefaultWebSocketConnector> DefaultConnector() {
  auto communicator =
      std::make_shared<websocket::HttpCommunicator>(nullptr, LogContext("Messaging"));
  return std::make_shared<websocket::DefaultWebSocketConnector>(
      communicator, nullptr, 15000,
      websocket::TlsSettings{testing_support::TestCertificates::Get().CaFile});
}

/// A stream that gives its reader at most `piece` bytes a read, so that every frame header,
/// payload and control frame is cut wherever the pieces fall.
class PieceStream : public websocket::ByteStream {
 public:
  PieceStream(std::unique_ptr<websocket::ByteStream> inner, size_t piece)
      : _inner(std::move(inner)), _piece(piece) {}
  size_t Read(uint8_t* data, size_t size) override {
    return _inner->Read(data, std::min(size, _piece));
  }
  void Write(const uint8_t* data, size_t size) override { _inner->Write(data, size); }
  void Abort() override { _inner->Abort(); }

 private:
  std::unique_ptr<websocket::ByteStream> _inner;
  size_t _piece;
};

/// Connects over plain TCP as the game does, then reads the server's frames in pieces.
class PieceConnector : public websocket::IWebSocketConnector {
 public:
  explicit PieceConnector(size_t piece) : _piece(piece) {}
  websocket::WebSocketConnectResult Connect(const Uri& uri,
                                            const websocket::ClientWebSocketOptions& options,
                                            const CancellationToken& token) override {
    std::unique_ptr<websocket::ByteStream> stream =
        _connector->ConnectInternal(uri.Host, uri.EffectivePort(), token);
    if (uri.Scheme == "wss") {
      stream = std::make_unique<websocket::TlsStream>(
          std::unique_ptr<websocket::TcpStream>(
              static_cast<websocket::TcpStream*>(stream.release())),
          uri.Host, websocket::TlsSettings{testing_support::TestCertificates::Get().CaFile});
    }
    auto response = _communicator.Handshake(uri, *stream, options, token);
    auto socket = websocket::ManagedWebSocket::CreateFromStream(
        std::make_unique<PieceStream>(std::move(stream), _piece), false, response.Subprotocol,
        response.Extensions, options.KeepAliveInterval());
    return {socket, response.Extensions};
  }

 private:
  size_t _piece;
  std::shared_ptr<websocket::DefaultWebSocketConnector> _connector = DefaultConnector();
  websocket::HttpCommunicator _communicator{nullptr, LogContext("Messaging")};
};

struct EchoConnection {
  ChannelConnection channel;
  std::shared_ptr<WebSocketTransport> transport;
  std::mutex mutex;
  std::vector<std::exception_ptr> stopped;

  explicit EchoConnection(
      std::shared_ptr<websocket::IWebSocketConnector> connector = DefaultConnector()) {
    transport = std::make_shared<WebSocketTransport>(
        std::make_shared<websocket::CustomClientWebSocket>(connector), LogContext("Messaging"),
        500ms);
    transport->Stopped.Subscribe([this](std::exception_ptr error) {
      std::lock_guard lock(mutex);
      stopped.push_back(error);
    });
  }
  void Start(int port, bool compression, bool tls = false) {
    TransportRequest request(
        std::make_shared<testing_support::TestEndpoint>(
            std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) + "/ws",
            "session"),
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

// Peers' frames read in pieces of every small size (and one just over the receive buffer), so
// that each frame header of 2, 4 or 10 bytes, each payload edge and each ping between the frames
// of a message is cut at every place: every message still comes back whole.
TEST(BufferPieces, FramesReadInPiecesOfAnySizeComeBackWhole) {
  struct Peer {
    const char* name;
    bool python;
    EchoServer::Options beast;
  };
  const Peer peers[] = {
      {"beast_plain", false, {}},
      {"beast_deflate_fragments", false, {.Deflate = true, .FragmentSize = 5000}},
      {"beast_ping_inside", false, {.PingInsideMessages = true}},
      {"beast_deflate_ping_inside", false, {.Deflate = true, .PingInsideMessages = true}},
      {"beast_tls_deflate_ping_inside",
       false,
       {.Tls = true, .Deflate = true, .PingInsideMessages = true}},
      {"python_deflate", true, {}},
  };
  const size_t lengths[] = {0,    1,    2,     124,   125,   126,   127,   4095,
                            4096, 4097, 16383, 16384, 16385, 65535, 65536, 65537};
  for (const Peer& peer : peers) {
    std::unique_ptr<PeerProcess> python;
    std::unique_ptr<EchoServer> beast;
    if (peer.python) {
      python = std::make_unique<PeerProcess>(
          std::vector<std::string>{"/usr/bin/python3", "tests/net/support/websockets_echo.py"});
      ASSERT_NE(python->Port(), 0) << "python3-websockets did not start";
    } else {
      beast = std::make_unique<EchoServer>(peer.beast);
    }
    const int port = peer.python ? python->Port() : beast->Port();
    for (size_t piece : {1, 2, 3, 5, 7, 13, 4097}) {
      SCOPED_TRACE(std::string(peer.name) + ", pieces of " + std::to_string(piece));
      EchoConnection connection(std::make_shared<PieceConnector>(piece));
      connection.Start(port, true, peer.beast.Tls);
      uint32_t seed = 1;
      for (size_t length : lengths) {
        for (bool random : {true, false}) {
          const Bytes message = EdgeMessage(length, random, seed++);
          auto echoed = connection.Echo(message);
          ASSERT_TRUE(echoed) << length << (random ? " random" : " text") << " bytes ended it";
          EXPECT_TRUE(*echoed == message) << length << (random ? " random" : " text") << " bytes";
        }
      }
      EXPECT_EQ(connection.StopAndTakeError(), nullptr);
    }
  }
}

// A close reason as long as a close frame holds (123 bytes after the status) goes to
// python3-websockets, which answers with the same frame, and comes back whole also when read in
// pieces; one byte more is refused before anything is sent.
TEST(BufferPieces, TheLongestCloseReasonGoesAndComesBack) {
  PeerProcess python({"/usr/bin/python3", "tests/net/support/websockets_echo.py"});
  ASSERT_NE(python.Port(), 0) << "python3-websockets did not start";
  const std::string longest = std::string(121, 'r') + "\xC3\xA9";  // 123 bytes, one character of 2
  for (size_t piece : {1, 2, 3, 4097}) {
    for (size_t length : {longest.size() - 1, longest.size()}) {
      SCOPED_TRACE(std::to_string(length) + " bytes in pieces of " + std::to_string(piece));
      const std::string reason = length == longest.size() ? longest : std::string(length, 'q');
      websocket::CustomClientWebSocket socket(std::make_shared<PieceConnector>(piece));
      socket.Options().SetKeepAliveInterval(0ms);
      socket.Connect("ws://127.0.0.1:" + std::to_string(python.Port()) + "/ws", {});
      EXPECT_THROW(socket.CloseOutput(1001, longest + "x", {}), std::invalid_argument);
      ASSERT_EQ(socket.State(), websocket::WebSocketState::Open);
      socket.CloseOutput(1001, reason, {});
      uint8_t buffer[16];
      auto answer = socket.ExtReceive(buffer, sizeof buffer, {});
      EXPECT_EQ(answer.MessageType, websocket::WebSocketMessageType::Close);
      EXPECT_EQ(answer.CloseStatus, 1001);
      EXPECT_EQ(answer.CloseStatusDescription, reason);
    }
  }
}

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
  // Beast sends it back in one frame, or in frames of 1 MiB (the limit holds over them all),
  // plain or compressed.
  const EchoServer::Options answers[] = {
      {}, {.FragmentSize = 1 << 20}, {.Deflate = true, .FragmentSize = 1 << 20}};
  for (const auto& answer : answers) {
    SCOPED_TRACE(std::string(answer.Deflate ? "compressed" : "plain") + " in frames of " +
                 std::to_string(answer.FragmentSize));
    EchoServer server(answer);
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
}

}  // namespace
}  // namespace net::messaging
