/*
 * Times the game's WebSocket client and Beast's on the same job, echoing binary messages off one
 * local server, and returns the ratio of their best times. Both timing functions connect first,
 * start the clock, run the send-and-read loop, and stop the clock before closing, so connection
 * set-up and shutdown aren't measured. MeasureWebSocketThroughput owns the server and the payload
 * that both share.
 */
#include "bench/websocket_throughput.h"

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/messaging/transport/websocket/client_websocket.h"
#include "net/messaging/transport/websocket/connector.h"
#include "net/support/echo_server.h"

namespace bench {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using Clock = std::chrono::steady_clock;
using namespace net::messaging;
using namespace net::messaging::websocket;

constexpr int kMessages = 3000;
// Twice the 4096-byte receive buffer in OwnSeconds, so an echo there takes at least two receives.
constexpr size_t kSize = 8 * 1024;

double BeastSeconds(int port, const std::vector<uint8_t>& payload) {
  asio::io_context io;
  asio::ip::tcp::resolver resolver(io);
  beast::websocket::stream<asio::ip::tcp::socket> ws(io);
  asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", std::to_string(port)));
  // Turns off Nagle's algorithm, which could hold back small writes and add waiting time to the
  // figures.
  ws.next_layer().set_option(asio::ip::tcp::no_delay(true));
  ws.handshake("127.0.0.1", "/");
  ws.binary(true);
  beast::flat_buffer buffer;
  auto start = Clock::now();
  for (int i = 0; i < kMessages; ++i) {
    ws.write(asio::buffer(payload));
    // A read appends to the buffer, so without this it would grow by one message per round trip.
    buffer.clear();
    ws.read(buffer);
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ws.close(beast::websocket::close_code::normal);
  return seconds;
}

double OwnSeconds(int port, const std::vector<uint8_t>& payload) {
  auto communicator = std::make_shared<HttpCommunicator>(nullptr, LogContext("Messaging"));
  auto connector = std::make_shared<DefaultWebSocketConnector>(communicator, nullptr, 15000);
  CustomClientWebSocket socket(connector);
  socket.Options().SetKeepAliveInterval(std::chrono::milliseconds(0));
  socket.Connect("ws://127.0.0.1:" + std::to_string(port) + "/", {});
  std::vector<uint8_t> buffer(4096);
  auto start = Clock::now();
  for (int i = 0; i < kMessages; ++i) {
    socket.Send(payload.data(), payload.size(), WebSocketMessageType::Binary, true, false, {});
    // One receive may return just a piece of the echo. The next message must not be sent until
    // EndOfMessage, or the two clients would no longer do the same work.
    for (;;) {
      auto result = socket.ExtReceive(buffer.data(), buffer.size(), {});
      if (result.EndOfMessage) break;
    }
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  socket.CloseOutput(1000, "", {});
  return seconds;
}

}  // namespace

WebSocketThroughput MeasureWebSocketThroughput() {
  testing_support::EchoServer server({});
  std::vector<uint8_t> payload(kSize);
  // The cast keeps the low byte, so index 9 gives 279 - 256 = 23. As 31 is odd, all 256 byte
  // values occur before the pattern repeats.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 31);
  // Larger than any real round, so the first measurement replaces it.
  double beast = 1e9;
  double own = 1e9;
  for (int round = 0; round < 3; ++round) {
    beast = std::min(beast, BeastSeconds(server.Port(), payload));
    own = std::min(own, OwnSeconds(server.Port(), payload));
  }
  // The ratio compares the two minima, which may come from different rounds: 1.2 s for Beast and
  // 1.0 s for the game gives 1.2. Bytes is the size of one message, not the total sent.
  return {.Ratio = beast / own,
          .OwnSeconds = own,
          .BeastSeconds = beast,
          .Messages = kMessages,
          .Bytes = kSize};
}

}  // namespace bench
