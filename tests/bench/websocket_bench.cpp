// WebSocket echo throughput of the game's client over Beast's client, against the same Beast
// server. Prints one JSON object: {"websocket_ratio": R, ...}; R of 1 or more is within budget.
#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "net/messaging/transport/websocket/client_websocket.h"
#include "net/messaging/transport/websocket/connector.h"
#include "net/support/echo_server.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using Clock = std::chrono::steady_clock;
using namespace net::messaging;
using namespace net::messaging::websocket;

constexpr int kMessages = 3000;
constexpr size_t kSize = 8 * 1024;

double BeastSeconds(int port, const std::vector<uint8_t>& payload) {
  asio::io_context io;
  asio::ip::tcp::resolver resolver(io);
  beast::websocket::stream<asio::ip::tcp::socket> ws(io);
  asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", std::to_string(port)));
  ws.next_layer().set_option(asio::ip::tcp::no_delay(true));
  ws.handshake("127.0.0.1", "/");
  ws.binary(true);
  beast::flat_buffer buffer;
  auto start = Clock::now();
  for (int i = 0; i < kMessages; ++i) {
    ws.write(asio::buffer(payload));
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

int main() {
  testing_support::EchoServer server({});
  std::vector<uint8_t> payload(kSize);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 31);
  // Best of three each, alternating, so that neither pays for a warm-up the other skips.
  double beast = 1e9;
  double own = 1e9;
  for (int round = 0; round < 3; ++round) {
    beast = std::min(beast, BeastSeconds(server.Port(), payload));
    own = std::min(own, OwnSeconds(server.Port(), payload));
  }
  std::printf(
      "{\"websocket_ratio\": %.3f, \"own_seconds\": %.3f, \"beast_seconds\": %.3f, "
      "\"messages\": %d, \"bytes\": %zu}\n",
      beast / own, own, beast, kMessages, kSize);
  return 0;
}
