// The WebSocket transport against a second server that no one here wrote (Debian's
// python3-websockets), over ws and wss, straight and through a CONNECT proxy.
#include <gtest/gtest.h>

#include "net/messaging/transport/websocket/connector.h"
#include "net/messaging/transport/websocket_transport.h"
#include "net/support/peer_process.h"
#include "net/support/test_certificates.h"
#include "net/support/test_endpoint.h"

namespace net::messaging {
namespace {

using testing_support::ConnectProxy;
using testing_support::PeerProcess;
using testing_support::TestCertificates;

// The game's session id, where the server looks for it.
std::shared_ptr<testing_support::TestEndpoint> Endpoint(const std::string& url) {
  return std::make_shared<testing_support::TestEndpoint>(url, "session");
}

// One way to reach the server. The name becomes the last part of the test's name, so it must be
// unique within the suite.
struct Case {
  const char* name;
  bool tls;
  bool proxy;
};

class IndependentPeer : public ::testing::TestWithParam<Case> {};

TEST_P(IndependentPeer, ExchangesCompressedAndMultiByteMessages) {
  const Case& c = GetParam();
  const auto& certs = TestCertificates::Get();
  std::vector<std::string> command = {"/usr/bin/python3", "tests/net/support/websockets_echo.py"};
  // The script gets a certificate and key only for wss; for ws the command ends with the script's
  // path.
  if (c.tls) {
    command.push_back(certs.CertFile);
    command.push_back(certs.KeyFile);
  }
  PeerProcess server(command);
  ASSERT_NE(server.Port(), 0) << "python3-websockets did not start";
  ConnectProxy proxy;

  auto communicator =
      std::make_shared<websocket::HttpCommunicator>(nullptr, LogContext("Messaging"));
  auto connector = std::make_shared<websocket::DefaultWebSocketConnector>(
      communicator, nullptr, 15000, websocket::TlsSettings{certs.CaFile});
  WebSocketTransport transport(std::make_shared<websocket::CustomClientWebSocket>(connector),
                               LogContext("Messaging"), std::chrono::milliseconds(500));
  // Starts as an error, so the final null can come only from a Stopped event that carried no
  // exception.
  std::exception_ptr stoppedWith = std::make_exception_ptr(std::logic_error("not stopped"));
  transport.Stopped.Subscribe([&](std::exception_ptr e) { stoppedWith = e; });

  ChannelConnection channel;
  TransportRequest request(Endpoint(std::string(c.tls ? "https" : "http") +
                                    "://127.0.0.1:" + std::to_string(server.Port()) + "/"),
                           CompressionSettings(true));
  request.WithSubProtocol("v12.stomp");
  if (c.proxy) request.WithProxy("127.0.0.1", proxy.Port());
  transport.Start(request, channel, TransferMode::Text, "1", {});
  // Read after Start, when the handshake is done. Both directions must be on, or the exchange
  // below would not test compression both ways.
  EXPECT_TRUE(transport.IncomingDeflateSettings().Enabled);
  EXPECT_TRUE(transport.OutgoingDeflateSettings().Enabled);

  std::string big;
  // Each round adds 23 bytes, since the umlaut takes two, so the text comes to 9200 bytes.
  for (int i = 0; i < 400; ++i) big += "TURN_SWITCHED m\xC3\xA4use " + std::to_string(i % 5) + " ";
  // The second message holds characters of three and four bytes. The third repeats the first with
  // a different end, so the same long text passes through the stream twice.
  const std::string messages[] = {big, "\xE2\x9C\x93 \xF0\x9F\x90\xB1", big + "end"};
  for (const auto& text : messages) {
    auto job = std::make_shared<Job>(Bytes(text.begin(), text.end()), CancellationToken());
    channel.Jobs->TryWrite(job);
    // Waits until the transport has settled this job before the next is queued, which keeps the
    // echoes in the order of the list.
    job->GetCompletion().Wait();
  }
  for (const auto& text : messages) {
    ASSERT_TRUE(channel.Received->WaitToRead());
    Bytes echoed;
    channel.Received->TryRead(echoed);
    // Compares inside EXPECT_TRUE so that a mismatch does not print thousands of bytes.
    EXPECT_TRUE(std::string(echoed.begin(), echoed.end()) == text);
  }
  // Closes the job channel before the graceful stop, so no further message can be queued while the
  // transport shuts down.
  channel.Jobs->TryComplete();
  transport.Stop(true);
  EXPECT_EQ(stoppedWith, nullptr);
  if (c.proxy) {
    ASSERT_EQ(proxy.Requests().size(), 1u);
    std::string target = "127.0.0.1:" + std::to_string(server.Port());
    // Plain ws goes through a CONNECT tunnel just as wss does, so the proxy sees this one request
    // with the target as host and port.
    EXPECT_EQ(proxy.Requests()[0],
              "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(, IndependentPeer,
                         ::testing::Values(Case{"ws", false, false}, Case{"wss", true, false},
                                           Case{"ws_via_proxy", false, true},
                                           Case{"wss_via_proxy", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace net::messaging
