// The WebSocket transport against Beast's echo server, with and without per-message deflate.
#include <gtest/gtest.h>

#include <thread>

#include "net/messaging/transport/websocket/connector.h"
#include "net/messaging/transport/websocket_transport.h"
#include "net/support/echo_server.h"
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
};

class WebSocketTransportEcho : public ::testing::TestWithParam<Case> {};

TEST_P(WebSocketTransportEcho, MessagesGoBothWaysAndTheCloseIsClean) {
  const Case& c = GetParam();
  EchoServer server({.Tls = c.tls, .Deflate = c.serverDeflate, .FragmentSize = c.serverFragment});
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
                                           Case{"wss_deflate", true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WebSocketTransport, ServerCloseWithAnErrorStatusReachesTheChannel) {
  ScriptedServer server({0x88, 0x02, 0x03, 0xE9});
  Connection connection;
  connection.Start("http://127.0.0.1:" + std::to_string(server.Port()) + "/ws", false);
  EXPECT_EQ(connection.Receive(), "<completed>");
  try {
    connection.channel.Received->ReaderCompletion().Wait();
    ADD_FAILURE() << "no error";
  } catch (const TransportException& e) {
    EXPECT_STREQ(e.what(), "Websocket closed with error: EndpointUnavailable.");
  }
  connection.transport->Stop(true);
  ASSERT_EQ(connection.StoppedCount(), 1u);
  EXPECT_EQ(connection.stopped[0], nullptr);  // a server's close is no transport failure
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
