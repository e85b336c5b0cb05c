// The client WebSocket against servers it shares no code with: Beast's echo server over ws and
// wss, and a scripted server for malformed frames and handshakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/messaging/transport/websocket/client_websocket.h"
#include "net/messaging/transport/websocket/connector.h"
#include "net/support/echo_server.h"
#include "net/support/test_certificates.h"

namespace net::messaging::websocket {
namespace {

using testing_support::EchoServer;
using testing_support::ScriptedServer;
using testing_support::TestCertificates;

// Keeps the codes from both observer interfaces in the order they arrive and drops the texts and
// exceptions. The vectors have no lock, so the tests read them after Connect has returned or
// thrown.
struct RecordingObserver : IWebSocketConnectorObserver, IHttpCommunicatorObserver {
  std::vector<WebSocketConnectError> errors;
  std::vector<HttpHandshakeError> handshakeErrors;
  void Error(WebSocketConnectError error, const std::string&, std::exception_ptr) override {
    errors.push_back(error);
  }
  void HandshakeError(HttpHandshakeError error, const std::optional<std::string>&,
                      std::exception_ptr) override {
    handshakeErrors.push_back(error);
  }
};

// A real client stack with one observer shared by the communicator and the connector, so a test
// finds connect errors and handshake errors in the same object.
struct Client {
  std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
  std::shared_ptr<CustomClientWebSocket> socket;

  // The defaults trust the test authority and wait 15 seconds. The TLS test passes another CA file
  // and the timeout test a shorter wait.
  explicit Client(std::string caFile = TestCertificates::Get().CaFile, int timeoutMs = 15000) {
    auto communicator = std::make_shared<HttpCommunicator>(observer, LogContext("Messaging"));
    auto connector = std::make_shared<DefaultWebSocketConnector>(communicator, observer, timeoutMs,
                                                                 TlsSettings{std::move(caFile)});
    socket = std::make_shared<CustomClientWebSocket>(connector);
    // Tests that check the client's frames, such as the one expecting exactly a pong and a close,
    // would break on an unasked keep-alive frame.
    socket->Options().SetKeepAliveInterval(std::chrono::milliseconds(0));
  }
  void Connect(const std::string& url) { socket->Connect(url, {}); }

  /// The next whole message, read through a small buffer so that it arrives in many pieces.
  std::string ReceiveMessage(size_t bufferSize = 5, WebSocketMessageType* type = nullptr) {
    std::string message;
    std::vector<uint8_t> buffer(bufferSize);
    // One receive may bring only part of a frame, so the loop runs until EndOfMessage. A 12-byte
    // message through the default 5-byte buffer takes at least three passes.
    for (;;) {
      auto result = socket->ExtReceive(buffer.data(), buffer.size(), {});
      // Overwritten on each pass, so the caller sees the type reported with the last piece.
      if (type) *type = result.MessageType;
      // Only the first Count bytes are new; the rest of the reused buffer may still hold the
      // previous piece.
      message.append(reinterpret_cast<char*>(buffer.data()), result.Count);
      if (result.EndOfMessage) return message;
    }
  }
  // With end false the message stays open and the next SendText continues it. Cuts are made by
  // byte, so a piece need not be valid UTF-8 by itself.
  void SendText(std::string_view text, bool end = true) {
    socket->Send(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                 WebSocketMessageType::Text, end, false, {});
  }
};

std::string Url(const char* scheme, int port, const char* host = "127.0.0.1") {
  return std::string(scheme) + "://" + host + ":" + std::to_string(port) +
         "/ws?transport_type=websocket&socket_session=secret";
}

// A text of two-, three- and four-byte characters, long enough for the 16-bit length form.
const std::string kMultiByte = [] {
  std::string text;
  // Each round is 16 bytes, so the text is 640 bytes: above 125, the most a 7-bit length can hold,
  // and far below 65536. The escape before "llo" ends there because l is not a hex digit; a letter
  // from a to f in its place would be read as part of the escape.
  for (int i = 0; i < 40; ++i) text += "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x90\xB1 ";
  return text;
}();

// An interval below zero (other than the infinite -1 ms) is refused with the value it was given.
TEST(ClientWebSocketOptions, AKeepAliveBelowZeroIsRefusedWithTheValue) {
  using std::chrono::milliseconds;
  ClientWebSocketOptions options;
  // 30000 comes last on purpose: it is the value that must still be there after all the refusals
  // below.
  for (milliseconds accepted : {milliseconds(-1), milliseconds(0), milliseconds(30000)}) {
    EXPECT_NO_THROW(options.SetKeepAliveInterval(accepted));
    EXPECT_EQ(options.KeepAliveInterval(), accepted);
  }
  // The texts follow the pattern [-][d.]hh:mm:ss[.fffffff], with days and fraction left out when
  // zero. 90061000 ms is one day, one hour, one minute and one second, and the extra 250 ms become
  // .2500000. The value -2 is the first whole millisecond below the permitted -1.
  const std::pair<milliseconds, const char*> refused[] = {
      {milliseconds(-2), "-00:00:00.0020000"},
      {milliseconds(-5000), "-00:00:05"},
      {milliseconds(-(90061000 + 250)), "-1.01:01:01.2500000"},
  };
  for (const auto& [value, text] : refused) {
    try {
      options.SetKeepAliveInterval(value);
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining values
      // are still tried.
      ADD_FAILURE() << value.count() << " ms taken";
    } catch (const std::out_of_range& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("The argument must be a value greater than -00:00:00.0010000. "
                            "(Parameter 'value')\nActual value was ") +
                    text + ".");
    }
  }
  EXPECT_EQ(options.KeepAliveInterval(), milliseconds(30000));  // a refused value changes nothing
}

struct EchoCase {
  const char* name;
  bool tls;
  // Zero in the plain cases and 8 in the fragmented ones. A cut after byte 8 of the multi-byte
  // text falls inside the three-byte character at bytes 7 to 9, so the client has to carry a
  // half-finished character from one frame to the next.
  size_t serverFragment;
};

class WebSocketEcho : public ::testing::TestWithParam<EchoCase> {};

TEST_P(WebSocketEcho, MultiByteTextSurvivesFragmentsBothWays) {
  // Declared before the client so that it is destroyed after it; the tests below keep the same
  // order.
  EchoServer server({.Tls = GetParam().tls, .FragmentSize = GetParam().serverFragment});
  Client client;
  // Options have to be set before Connect, which puts them into the upgrade request.
  client.socket->Options().AddSubProtocol("v12.stomp");
  client.Connect(Url(GetParam().tls ? "wss" : "ws", server.Port()));
  EXPECT_EQ(client.socket->State(), WebSocketState::Open);

  // Three frames, the cuts falling inside characters.
  client.SendText(std::string_view(kMultiByte).substr(0, 2), false);
  // Byte 1 is the C3 that opens the second character, so the first frame ended with that character
  // half sent and this one begins with its A9.
  client.SendText(std::string_view(kMultiByte).substr(2, 13), false);
  client.SendText(std::string_view(kMultiByte).substr(15));
  WebSocketMessageType type;
  EXPECT_EQ(client.ReceiveMessage(5, &type), kMultiByte);
  EXPECT_EQ(type, WebSocketMessageType::Text);

  // 70000 is more than 65535, the largest length the 16-bit form can hold.
  std::vector<uint8_t> big(70000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  client.socket->Send(big.data(), big.size(), WebSocketMessageType::Binary, true, false, {});
  std::string echoed = client.ReceiveMessage(4096, &type);
  EXPECT_EQ(type, WebSocketMessageType::Binary);
  EXPECT_EQ(echoed, std::string(big.begin(), big.end()));

  // This ends only the client's sending side; the server's answering close still has to be read.
  // It is received into big, which is free for reuse because the echo has already been compared
  // with it.
  client.socket->CloseOutput(1000, "", {});
  auto closed = client.socket->ExtReceive(big.data(), big.size(), {});
  EXPECT_EQ(closed.MessageType, WebSocketMessageType::Close);
  EXPECT_EQ(closed.CloseStatus, 1000);
}

// The lambda makes the case name part of the test name, so the names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, WebSocketEcho,
                         ::testing::Values(EchoCase{"ws", false, 0},
                                           EchoCase{"ws_fragmented", false, 8},
                                           EchoCase{"wss", true, 0},
                                           EchoCase{"wss_fragmented", true, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WebSocketTls, RefusesACertificateItCannotTrust) {
  struct Case {
    const char* name;
    bool wrongHost;
    std::string caFile;
  };
  // Each case has a single defect: the first has the right host under an authority the client was
  // not given, the second the right authority with a certificate for another host. Neither check
  // can hide the absence of the other.
  const Case cases[] = {
      {"unknown authority", false, TestCertificates::Get().OtherCaFile},
      {"another host's certificate", true, TestCertificates::Get().CaFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EchoServer server({.Tls = true, .WrongHostCertificate = c.wrongHost});
    Client client(c.caFile);
    // The exception type is left open; the kind of failure is checked through the observer
    // instead.
    EXPECT_ANY_THROW(client.Connect(Url("wss", server.Port(), "localhost")));
    EXPECT_EQ(server.Sessions(), 0);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(client.observer->errors.empty());
    EXPECT_EQ(client.observer->errors.back(), WebSocketConnectError::UpgradeToSslFailed);
  }
}

// Takes ints so that hex values and characters can be mixed in one list; each is cut to its low
// eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

TEST(WebSocketFraming, MalformedFramesCloseWithTheRightCodeAndSayWhy) {
  struct Case {
    const char* name;
    std::vector<uint8_t> script;
    // 1002 stands for broken framing, 1007 for a sound frame whose text is not UTF-8.
    int closeStatus;
    std::string violation;
  };
  // In each frame the first byte holds FIN (0x80), RSV1 to RSV3 (0x40, 0x20, 0x10) and the opcode;
  // the second holds the mask bit (0x80) and the length, where 126 and 127 announce a 16-bit or
  // 64-bit length. So 0xA2 0x00 is a final, empty binary frame with RSV2 set. The long ping
  // announces 126 bytes and brings none, so it must be refused from its header alone. In a close
  // frame, 0x03 0xED is the status 1005.
  const Case cases[] = {
      {"RSV2 set", Bytes({0xA2, 0x00}), 1002, "RSV2 or RSV3 set"},
      {"RSV1 without deflate", Bytes({0xC2, 0x00}), 1002, "RSV1 set without per-message deflate"},
      {"fragmented ping", Bytes({0x09, 0x00}), 1002, "a fragmented control frame"},
      {"long ping", Bytes({0x89, 0x7E, 0x00, 0x7E}), 1002, "a control frame longer than 125 bytes"},
      {"masked by the server", Bytes({0x82, 0x81, 1, 2, 3, 4, 5}), 1002,
       "a masked frame from the server"},
      {"continuation without a message", Bytes({0x80, 0x00}), 1002,
       "a continuation frame outside a message"},
      {"reserved opcode", Bytes({0x83, 0x00}), 1002, "the reserved opcode 3"},
      {"new message inside a message", Bytes({0x01, 0x01, 'a', 0x81, 0x01, 'b'}), 1002,
       "a new message inside an unfinished one"},
      {"64-bit length with the top bit", Bytes({0x82, 0x7F, 0x80, 0, 0, 0, 0, 0, 0, 1}), 1002,
       "a 64-bit payload length with its top bit set"},
      {"close with one byte", Bytes({0x88, 0x01, 0x03}), 1002,
       "a close frame with a one-byte payload"},
      {"close status 1005", Bytes({0x88, 0x02, 0x03, 0xED}), 1002,
       "the close status 1005, which no close frame may carry"},
      {"close reason not UTF-8", Bytes({0x88, 0x03, 0x03, 0xE8, 0xFF}), 1002,
       "a close reason that is not UTF-8"},
      {"bad UTF-8", Bytes({0x81, 0x02, 0xC3, 0x28}), 1007, "invalid UTF-8 in a text message"},
      {"text ends inside a character", Bytes({0x81, 0x01, 0xC3}), 1007,
       "invalid UTF-8 in a text message"},
      {"text ends inside a character in an empty last frame",
       Bytes({0x01, 0x01, 0xC3, 0x80, 0x00, 0x88, 0x00}), 1007, "invalid UTF-8 in a text message"},
      {"surrogate", Bytes({0x81, 0x03, 0xED, 0xA0, 0x80}), 1007, "invalid UTF-8 in a text message"},
      {"overlong", Bytes({0x81, 0x02, 0xC0, 0x80}), 1007, "invalid UTF-8 in a text message"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    Client client;
    client.Connect(Url("ws", server.Port()));
    std::vector<uint8_t> buffer(64);
    // The failure names the broken rule and the close status sent, not a peer that went away;
    // the framing error it came from stays inside.
    const std::string expected =
        "WebSocket protocol violation: " + c.violation + "; sent close " +
        std::to_string(c.closeStatus) +
        (c.closeStatus == 1002 ? " (ProtocolError)" : " (InvalidPayloadData)");
    try {
      // A script may bring good data before the bad part: with a new message inside a message, a
      // read can return the 'a' before a later one throws. The count keeps a client that never
      // throws from looping for ever.
      for (int i = 0; i < 10; ++i) client.socket->ExtReceive(buffer.data(), buffer.size(), {});
      ADD_FAILURE() << "no failure";
    } catch (const WebSocketException& e) {
      EXPECT_EQ(e.Error(), WebSocketError::ConnectionClosedPrematurely);
      EXPECT_EQ(e.what(), expected);
      try {
        // Inner must be set, since rethrowing a null exception_ptr is undefined. The inner error
        // repeats the text but has the code Faulted, while the outer one reports a connection that
        // ended too early.
        std::rethrow_exception(e.Inner());
      } catch (const WebSocketException& inner) {
        EXPECT_EQ(inner.Error(), WebSocketError::Faulted);
        EXPECT_EQ(inner.what(), expected);
      } catch (...) {
        ADD_FAILURE() << "no framing error inside";
      }
    }
    // Seen from the server's side, this shows that the close named in the message really went out.
    EXPECT_EQ(server.ReceivedCloseStatus(), c.closeStatus);
    EXPECT_EQ(client.socket->State(), WebSocketState::Aborted);
  }
}

// In the first script line, 0x01 opens a text with C3, 0x89 is the ping "hi", and 0x80 ends the
// text with A9. In the second, 0x41 opens a text with RSV1 set and 0x80 ends it. The bytes FF FE
// can never occur in UTF-8, so checking them before inflation would fail the message.
TEST(WebSocketFraming, AcceptsWhatOnlyLooksOdd) {
  // A character split between two frames, a compressed text whose continuation is no UTF-8
  // (it is deflated data), and a ping in the middle of a message.
  ScriptedServer server(Bytes({0x01, 0x01, 0xC3, 0x89, 0x02, 'h', 'i', 0x80, 0x01, 0xA9,  //
                               0x41, 0x02, 0xFF, 0xFE, 0x80, 0x02, 0xFF, 0xFE}),
                        "permessage-deflate");
  Client client;
  // Without this offer the server's answer would itself be refused during the handshake.
  client.socket->Options().AddExtension("permessage-deflate");
  client.Connect(Url("ws", server.Port()));
  EXPECT_EQ(client.socket->CompressionMode(), WebSocketCompressionMode::PerMessageDeflate);
  EXPECT_EQ(client.ReceiveMessage(), "\xC3\xA9");

  std::vector<uint8_t> buffer(64);
  auto first = client.socket->ExtReceive(buffer.data(), buffer.size(), {});
  EXPECT_TRUE(first.IsCompressed);
  EXPECT_FALSE(first.EndOfMessage);
  auto second = client.socket->ExtReceive(buffer.data(), buffer.size(), {});
  // RSV1 is set only on a message's first frame, so the continuation reports false. A reader that
  // inflates must remember the flag from the first piece until EndOfMessage.
  EXPECT_FALSE(second.IsCompressed);
  EXPECT_TRUE(second.EndOfMessage);

  client.socket->CloseOutput(1000, "", {});
  auto frames = server.ReceivedFrames();
  // Fatal, because the lines below index both frames. The order matters too: the pong was sent
  // while the text was being read, before the close.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].Opcode, 0xA);  // the pong carries the ping's payload
  EXPECT_EQ(frames[0].Payload, Bytes({'h', 'i'}));
  EXPECT_EQ(frames[1].Opcode, 0x8);
}

TEST(WebSocketFraming, AFrameLargerThanTheReadAheadArrivesWholeThroughAnyBuffer) {
  // 40000 bytes in one frame, then a short text: read through buffers smaller than the frame,
  // than the client's read-ahead, and larger than both, the bytes and the frame after them stay
  // intact.
  std::vector<uint8_t> payload(40000);
  // i * 13 alone repeats every 256 bytes; adding i / 256 shifts each block by one, so byte 0 is 0
  // and byte 256 is 1. Blocks that are swapped or read twice then show up.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 13 + i / 256);
  // 0x82 is a final binary frame, 0x7E announces a 16-bit length, and 0x9C40 is 40000.
  std::vector<uint8_t> script = Bytes({0x82, 0x7E, 0x9C, 0x40});
  script.insert(script.end(), payload.begin(), payload.end());
  script.insert(script.end(), {0x81, 0x02, 'o', 'k'});
  // 40000 fits the frame exactly. 65536 has room for the text after it as well, yet the first
  // message must stop at its own end and leave "ok" for the next read.
  for (size_t bufferSize : {4096u, 20000u, 40000u, 65536u}) {
    SCOPED_TRACE(bufferSize);
    ScriptedServer server(script);
    Client client;
    client.Connect(Url("ws", server.Port()));
    WebSocketMessageType type;
    EXPECT_EQ(client.ReceiveMessage(bufferSize, &type),
              std::string(payload.begin(), payload.end()));
    EXPECT_EQ(type, WebSocketMessageType::Binary);
    EXPECT_EQ(client.ReceiveMessage(bufferSize, &type), "ok");
    EXPECT_EQ(type, WebSocketMessageType::Text);
    client.socket->CloseOutput(1000, "", {});
  }
}

// Each length around the framing's edges (the 7-, 16- and 64-bit length forms, the 16 KiB send
// buffer less its 8- or 14-byte header, the 16 KiB read-ahead) goes to Beast and back whole, read
// through buffers on both sides of the read-ahead's size.
TEST(WebSocketFraming, EveryLengthAroundTheFramingsEdgesThroughEveryBuffer) {
  constexpr size_t kKiB = 1024;
  EchoServer server({});
  Client client;
  // One connection carries every length, so a byte lost or left over from one message also spoils
  // those after it.
  client.Connect(Url("ws", server.Port()));
  // Changes with each length, so bytes left in a buffer from the previous payload do not pass for
  // the new ones.
  uint8_t seed = 1;
  for (size_t edge : {size_t(1), size_t(125), size_t(126), 16 * kKiB - 8, 16 * kKiB, 32 * kKiB - 8,
                      64 * kKiB - 1, 64 * kKiB, 64 * kKiB + 16 * kKiB - 14}) {
    // The edge 1 also gives length 0, an empty message that must still arrive as one. 64 KiB - 1
    // is 65535, the last length in the 16-bit form, and its neighbour 65536 is the first that
    // needs 64 bits.
    for (size_t length : {edge - 1, edge, edge + 1}) {
      std::string payload(length, '\0');
      for (size_t i = 0; i < length; ++i) payload[i] = static_cast<char>(i * 31 + seed + i / 253);
      ++seed;
      for (size_t bufferSize : {size_t(125), 16 * kKiB - 1, 16 * kKiB, 16 * kKiB + 1}) {
        SCOPED_TRACE(std::to_string(length) + " bytes through " + std::to_string(bufferSize));
        client.socket->Send(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(),
                            WebSocketMessageType::Binary, true, false, {});
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing two payloads of up
        // to 81907 bytes; the trace above already names the sizes.
        EXPECT_TRUE(client.ReceiveMessage(bufferSize) == payload);
      }
    }
  }
  client.socket->CloseOutput(1000, "", {});
}

TEST(WebSocketFraming, ServerCloseReportsItsStatusAndReason) {
  // The payload is five bytes: 0x03E9 is the status 1001, and the other three are the reason.
  ScriptedServer server(Bytes({0x88, 0x05, 0x03, 0xE9, 'b', 'y', 'e'}));
  Client client;
  client.Connect(Url("ws", server.Port()));
  std::vector<uint8_t> buffer(16);
  auto result = client.socket->ExtReceive(buffer.data(), buffer.size(), {});
  EXPECT_EQ(result.MessageType, WebSocketMessageType::Close);
  EXPECT_EQ(result.CloseStatus, 1001);
  EXPECT_EQ(result.CloseStatusDescription, "bye");
  // Not yet closed: the server's close has been read, but the client has not sent its own.
  EXPECT_EQ(client.socket->State(), WebSocketState::CloseReceived);
}

TEST(WebSocketHandshake, RefusedAnswers) {
  struct Case {
    const char* name;
    std::string answer;
    std::string message;  // empty: only the type matters
    // Chooses which of the two exception types the case must end in.
    bool notAvailable;
  };
  // A 404 means that WebSocket is not available there, while a 401 is an ordinary connect failure.
  // The Connection value must be Upgrade alone; a list that contains it is refused.
  const Case cases[] = {
      {"404", "HTTP/1.1 404 Not Found\r\n\r\n",
       "Received NotFound status code in web socket upgrade response.", true},
      {"401", "HTTP/1.1 401 Unauthorized\r\n\r\n", "Unable to connect to the remote server", false},
      {"closed after the status line", "HTTP/1.1 101 Switching Protocols\r\n",
       "Unable to connect to the remote server", false},
      {"Connection with a list", "HTTP/1.1 101 x\r\nConnection: keep-alive, Upgrade\r\n\r\n",
       "The 'Connection' header value 'keep-alive, Upgrade' is invalid.", false},
      {"HTTP/1.0", "HTTP/1.0 101 x\r\n\r\n", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server({}, "", c.answer, true);
    Client client;
    try {
      client.Connect(Url("ws", server.Port()));
      ADD_FAILURE() << "connected";
    } catch (const WebSocketNotAvailableException& e) {
      // Both handlers check the flag, so a case that ends in the wrong one fails even if its
      // message matches.
      EXPECT_TRUE(c.notAvailable);
      EXPECT_EQ(e.what(), c.message);
    } catch (const WebSocketException& e) {
      EXPECT_FALSE(c.notAvailable);
      if (!c.message.empty()) EXPECT_EQ(e.what(), c.message);
      // The HTTP/1.0 case leaves the wording open and pins the error code instead.
      if (c.message.empty()) EXPECT_EQ(e.Error(), WebSocketError::HeaderError);
    }
  }
}

TEST(WebSocketHandshake, RequestCarriesTheOffersAndTheDefaultPort) {
  ScriptedServer server({}, "permessage-deflate; client_no_context_takeover");
  Client client;
  client.socket->Options().AddSubProtocol("v12.stomp");
  client.socket->Options().AddExtension("permessage-deflate");
  // A parameter is added as an item of its own. The request joins the items with "; " into one
  // header value, and the negotiated list below holds them separately again.
  client.socket->Options().AddExtension("client_no_context_takeover");
  client.Connect(Url("ws", server.Port()));
  std::string request = server.Request();
  EXPECT_NE(request.find("GET /ws?transport_type=websocket&socket_session=secret HTTP/1.1\r\n"),
            std::string::npos);
  EXPECT_NE(request.find("Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"),
            std::string::npos);
  EXPECT_NE(request.find("Sec-WebSocket-Extensions: permessage-deflate; "
                         "client_no_context_takeover\r\n"),
            std::string::npos);
  EXPECT_NE(request.find("Sec-WebSocket-Protocol: v12.stomp\r\n"), std::string::npos);
  EXPECT_EQ(client.socket->Options().NegotiatedExtensions(),
            (std::vector<std::string>{"permessage-deflate", "client_no_context_takeover"}));
  // After Connect the options are frozen, and the socket cannot be connected a second time.
  EXPECT_THROW(client.socket->Options().AddExtension("x"), InvalidOperationException);
  EXPECT_THROW(client.Connect(Url("ws", server.Port())), InvalidOperationException);
}

TEST(WebSocketHandshake, AcceptsOnlyTheExtensionsAndParametersThatWereOffered) {
  struct Case {
    const char* name;
    std::vector<std::string> offer;
    std::string answer;
    bool accepted;
  };
  const std::vector<std::string> deflate = {"permessage-deflate", "client_no_context_takeover"};
  // The server may add its own server_ parameters without an offer, but client_max_window_bits
  // only if the client offered it. Names are compared with their case, a size may be quoted, and 8
  // is accepted while 7 and 16 are not. A repeated parameter or extension is refused even when one
  // alone would be fine.
  const Case cases[] = {
      {"as offered", deflate, "permessage-deflate; client_no_context_takeover", true},
      {"server's own limits", deflate,
       "permessage-deflate; server_no_context_takeover; server_max_window_bits=\"10\"", true},
      {"a name in other letters", deflate, "PerMessage-Deflate", false},
      {"smallest window", deflate, "permessage-deflate; server_max_window_bits=8", true},
      {"client window when offered",
       {"permessage-deflate", "client_max_window_bits"},
       "permessage-deflate; client_max_window_bits=12",
       true},
      {"nothing offered", {}, "permessage-deflate", false},
      {"another extension", deflate, "x-webkit-deflate-frame", false},
      {"an unknown parameter", deflate, "permessage-deflate; max_window_bits=10", false},
      {"client window not offered", deflate, "permessage-deflate; client_max_window_bits=10",
       false},
      {"window of 16 bits", deflate, "permessage-deflate; server_max_window_bits=16", false},
      {"window of 7 bits", deflate, "permessage-deflate; server_max_window_bits=7", false},
      {"window without a size", deflate, "permessage-deflate; server_max_window_bits", false},
      {"a value where none belongs", deflate, "permessage-deflate; client_no_context_takeover=1",
       false},
      {"a parameter twice", deflate,
       "permessage-deflate; server_no_context_takeover; server_no_context_takeover", false},
      {"accepted twice", deflate, "permessage-deflate, permessage-deflate", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server({}, c.answer);
    Client client;
    for (const auto& extension : c.offer) client.socket->Options().AddExtension(extension);
    try {
      client.Connect(Url("ws", server.Port()));
      EXPECT_TRUE(c.accepted) << "connected";
      EXPECT_EQ(client.socket->CompressionMode(), WebSocketCompressionMode::PerMessageDeflate);
      client.socket->CloseOutput(1000, "", {});
    } catch (const WebSocketException& e) {
      EXPECT_FALSE(c.accepted) << e.what();
      // The message quotes the header value whole, not just the parameter at fault.
      EXPECT_EQ(e.what(),
                "The 'Sec-WebSocket-Extensions' header value '" + c.answer + "' is invalid.");
      // Comparing the whole list also shows that the error was reported exactly once.
      EXPECT_EQ(client.observer->handshakeErrors,
                std::vector<HttpHandshakeError>{HttpHandshakeError::InvalidHeader});
    }
  }
}

TEST(WebSocketHandshake, SilentPeerTimesOutAndRefusedUrlsFailAtOnce) {
  ScriptedServer server({}, "", "HTTP/1.1 101 x\r\n");  // then nothing, and the line stays open
  // The 300 ms given here appear as 0.3 seconds in the message below.
  Client client(TestCertificates::Get().CaFile, 300);
  auto started = std::chrono::steady_clock::now();
  try {
    client.Connect(Url("ws", server.Port()));
    ADD_FAILURE() << "connected";
  } catch (const WebSocketConnectTimeoutException& e) {
    EXPECT_STREQ(e.what(), "Failed to connect to web socket in 0.3 seconds");
  }
  // Three seconds leave room for a slow machine, yet stay far below the default 15, so this fails
  // if the client's own timeout is ignored.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  ASSERT_FALSE(client.observer->errors.empty());
  // The peer took the connection and began an answer, so the failure belongs to the handshake.
  EXPECT_EQ(client.observer->errors.back(), WebSocketConnectError::HandshakeFailed);
  // A fresh client, so that the refusal comes from the URL's scheme and not from an earlier
  // Connect on the same socket.
  Client other;
  EXPECT_THROW(other.Connect("http://127.0.0.1/"), std::invalid_argument);
}

}  // namespace
}  // namespace net::messaging::websocket
