/*
 * Runs two WebSocket servers on loopback ports chosen by the system, each on its own thread.
 * EchoServer accepts connections in a loop and gives each one a Session, which goes through an
 * optional TLS handshake, the upgrade request and the accept, and then alternates between reading
 * and writing. ScriptedServer handles a single client over plain sockets: it computes the upgrade
 * answer by hand, sends its script and decodes the client's frames until a close. Its results pass
 * to the test thread through a mutex and atomics, which the accessors poll.
 */
#include "net/support/echo_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "net/support/test_certificates.h"

namespace testing_support {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// One connection's chain of asynchronous steps. Each pending handler holds a shared pointer to the
// session, so the session lives as long as an operation is outstanding. A handler that returns
// without starting another step lets it go, which closes the socket.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
 public:
  Session(Stream stream, EchoServer::Options options, std::atomic<int>& sessions)
      : _ws(std::move(stream)), _options(std::move(options)), _sessions(sessions) {}

  void Start() {
    // The branch is chosen at compile time because a plain TCP stream has no async_handshake to
    // compile against.
    if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
      _ws.next_layer().async_handshake(asio::ssl::stream_base::server,
                                       [self = this->shared_from_this()](beast::error_code ec) {
                                         if (!ec) self->ReadRequest();
                                       });
    } else {
      ReadRequest();
    }
  }

 private:
  // The request is read here, not by the WebSocket stream, so that Accept can look at the offered
  // sub-protocols before it answers.
  void ReadRequest() {
    http::async_read(_ws.next_layer(), _buffer, _request,
                     [self = this->shared_from_this()](beast::error_code ec, size_t) {
                       if (!ec) self->Accept();
                     });
  }
  // The options shape the upgrade answer, so they have to be set before async_accept starts.
  void Accept() {
    if (_options.Deflate) {
      websocket::permessage_deflate deflate;
      deflate.server_enable = true;
      if (_options.ServerMaxWindowBits > 0)
        deflate.server_max_window_bits = _options.ServerMaxWindowBits;
      deflate.server_no_context_takeover = _options.ServerNoContextTakeover;
      _ws.set_option(deflate);
    }
    if (_options.FragmentSize > 0) {
      _ws.auto_fragment(true);
      // Automatic fragmentation cuts a message at the size of the write buffer. Beast throws for a
      // buffer under 8 bytes, so FragmentSize has to be 0 or at least 8.
      _ws.write_buffer_bytes(_options.FragmentSize);
    } else {
      _ws.auto_fragment(false);  // the stream fragments by default; 0 means one frame per echo
    }
    std::string offered(_request[http::field::sec_websocket_protocol]);
    std::string sub = _options.SubProtocol;
    // The client may offer a comma-separated list, so the name is searched for within the header:
    // "v10.stomp, v12.stomp" contains "v12.stomp".
    bool accept = !sub.empty() && offered.find(sub) != std::string::npos;
    // The stream keeps this function and calls it while building the answer, after Accept has
    // returned, hence the captures by value.
    _ws.set_option(websocket::stream_base::decorator([accept, sub](websocket::response_type& res) {
      if (accept) res.set(http::field::sec_websocket_protocol, sub);
    }));
    // 64 MiB instead of Beast's default of 16 MiB. A longer message makes the read fail and ends
    // the session.
    _ws.read_message_max(64 * 1024 * 1024);
    _ws.async_accept(_request, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return;
      // Counted after the upgrade succeeded, so failed handshakes leave the number alone. The
      // server thread writes it while a test may read it, which is why it is atomic.
      self->_sessions++;
      self->Read();
    });
  }
  void Read() {
    // async_read appends to the buffer, so without clearing it each echo would repeat the messages
    // before it.
    _buffer.clear();
    _ws.async_read(_buffer, [self = this->shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return;  // closed (Beast answers the close itself) or broken
      // Sets the type of the next outgoing message from the one just received, so binary comes
      // back as binary.
      self->_ws.text(self->_ws.got_text());
      // The next read waits for this write because both use the same buffer.
      self->_ws.async_write(self->_buffer.data(), [self](beast::error_code writeError, size_t) {
        if (!writeError) self->Read();
      });
    });
  }

  websocket::stream<Stream> _ws;
  beast::flat_buffer _buffer;
  http::request<http::string_body> _request;
  EchoServer::Options _options;
  std::atomic<int>& _sessions;
};

}  // namespace

struct EchoServer::Impl {
  // Declared before the acceptor, which is constructed from it and has to be destroyed first.
  asio::io_context io;
  asio::ssl::context ssl{asio::ssl::context::tls_server};
  tcp::acceptor acceptor{io};
  Options options;
  std::atomic<int>* sessions = nullptr;
  std::thread thread;

  void Accept() {
    // Each successful accept arms the next one from its own handler. An error ends the loop for
    // good.
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (ec) return;
      // Sends small frames at once instead of letting TCP hold them back to merge them. A failure
      // here is ignored.
      socket.set_option(tcp::no_delay(true), ec);
      if (options.Tls) {
        std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
            beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), ssl),
            options, *sessions)
            ->Start();
      } else {
        std::make_shared<Session<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), options,
                                                     *sessions)
            ->Start();
      }
      Accept();
    });
  }
};

EchoServer::EchoServer(Options options) : _impl(std::make_unique<Impl>()) {
  _impl->options = std::move(options);
  _impl->sessions = &_sessions;
  if (_impl->options.Tls) {
    const auto& certs = TestCertificates::Get();
    bool wrong = _impl->options.WrongHostCertificate;
    _impl->ssl.use_certificate_chain_file(wrong ? certs.WrongHostCertFile : certs.CertFile);
    _impl->ssl.use_private_key_file(wrong ? certs.WrongHostKeyFile : certs.KeyFile,
                                    asio::ssl::context::pem);
  }
  // Port 0 lets the system pick a free port, so parallel runs don't collide. The real number is
  // read back after binding.
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  _impl->acceptor.open(endpoint.protocol());
  _impl->acceptor.set_option(asio::socket_base::reuse_address(true));
  _impl->acceptor.bind(endpoint);
  _impl->acceptor.listen();
  _port = _impl->acceptor.local_endpoint().port();
  // An accept has to be pending before the thread starts, since run() returns as soon as there is
  // no work.
  _impl->Accept();
  _impl->thread = std::thread([this] { _impl->io.run(); });
}

EchoServer::~EchoServer() {
  // stop() lets a running handler finish and leaves the rest uncalled. The join has to come before
  // _impl is destroyed, because the thread is still using it.
  _impl->io.stop();
  _impl->thread.join();
}

ScriptedServer::ScriptedServer(std::vector<uint8_t> script, std::string extensions,
                               std::string answer, bool hangUp)
    : _script(std::move(script)),
      _extensions(std::move(extensions)),
      _answer(std::move(answer)),
      _hangUp(hangUp) {
  _listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(_listener, 4) != 0 ||
      ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Saved first because close may overwrite errno. The socket is closed here since the
    // destructor does not run when a constructor throws.
    const int error = errno;
    ::close(_listener);
    throw std::system_error(error, std::generic_category(), "the scripted server cannot listen");
  }
  _port = ntohs(address.sin_port);
  // Started last, once the listener and the port that Run and the tests rely on are set.
  _thread = std::thread([this] { Run(); });
}

ScriptedServer::~ScriptedServer() {
  // The flag ends the polling loops within about 50 ms and the shutdown wakes a blocked accept.
  // The listener is closed after the join, so its number cannot be reused while Run still holds
  // it.
  _done = true;
  ::shutdown(_listener, SHUT_RDWR);
  _thread.join();
  ::close(_listener);
}

int ScriptedServer::ReceivedCloseStatus() {
  // 500 rounds of 10 ms make the five seconds. A client that leaves without a close frame costs
  // the full wait.
  for (int i = 0; i < 500 && _closeStatus.load() == -1; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return _closeStatus.load();
}

std::vector<ScriptedServer::Frame> ScriptedServer::ReceivedFrames() {
  // Waits for the close first. Run stores the close frame before it publishes the status, so the
  // returned copy includes that frame.
  ReceivedCloseStatus();
  std::lock_guard lock(_mutex);
  return _frames;
}

std::string ScriptedServer::Request() {
  for (int i = 0; i < 500; ++i) {
    {
      // The lock is released before the sleep so that Run can store the request in between.
      std::lock_guard lock(_mutex);
      if (!_request.empty()) return _request;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

void ScriptedServer::Run() {
  int client = ::accept(_listener, nullptr, nullptr);
  if (client < 0) return;
  // Polls in 50 ms slices so that _done is noticed while the client is silent. Returns 0 at the
  // end of the stream and -1 on failure or when stopping.
  auto readSome = [&](uint8_t* data, size_t size) -> ssize_t {
    pollfd p{client, POLLIN, 0};
    while (!_done) {
      if (::poll(&p, 1, 50) > 0) return ::recv(client, data, size, 0);
    }
    return -1;
  };
  std::string request;
  char c;
  while (request.find("\r\n\r\n") == std::string::npos) {
    // One byte at a time, so nothing after the blank line is swallowed and frames sent early stay
    // in the socket for the loop below.
    if (readSome(reinterpret_cast<uint8_t*>(&c), 1) != 1) {
      ::close(client);
      return;
    }
    request += c;
  }
  {
    std::lock_guard lock(_mutex);
    _request = request;
  }
  std::string keyHeader = "Sec-WebSocket-Key: ";
  auto keyStart = request.find(keyHeader) + keyHeader.size();
  // RFC 6455 defines the accept value as the base64 of the SHA-1 over the key followed by this
  // fixed identifier.
  std::string key = request.substr(keyStart, request.find("\r\n", keyStart) - keyStart) +
                    "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
  unsigned char encoded[64] = {};
  // The 20-byte digest becomes 28 characters plus a terminating zero, well within the 64 bytes.
  EVP_EncodeBlock(encoded, digest, sizeof digest);
  std::string accept(reinterpret_cast<char*>(encoded));
  std::string answer =
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
      "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
      accept + "\r\n";
  if (!_extensions.empty()) answer += "Sec-WebSocket-Extensions: " + _extensions + "\r\n";
  answer += "\r\n";
  if (!_answer.empty()) answer = _answer;
  ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
  ::send(client, _script.data(), _script.size(), MSG_NOSIGNAL);
  // Closes just the sending side: the client sees the end of the stream, while its own frames can
  // still be read.
  if (_hangUp) ::shutdown(client, SHUT_WR);
  // Read the client's frames until its close frame: 2 header bytes, the mask, the payload.
  std::vector<uint8_t> received;
  uint8_t chunk[512];
  size_t offset = 0;
  while (!_done) {
    ssize_t got = readSome(chunk, sizeof chunk);
    if (got <= 0) break;
    received.insert(received.end(), chunk, chunk + got);
    // Six bytes, two of header and four of mask, are the smallest client frame. They also cover
    // the two extra length bytes read below.
    while (received.size() >= offset + 6) {
      uint8_t opcode = received[offset] & 0x0F;
      size_t length = received[offset + 1] & 0x7F;
      size_t header = 2;
      if (length == 126) {
        // The 16-bit length is big-endian: bytes 0x01 and 0x2C give 300.
        length = (size_t(received[offset + 2]) << 8) | received[offset + 3];
        header = 4;
      }
      // The frame is incomplete, so offset stays put and parsing resumes here after the next read.
      // A 5-byte payload needs 2 + 4 + 5 = 11 bytes.
      if (received.size() < offset + header + 4 + length) break;
      const uint8_t* mask = &received[offset + header];
      const uint8_t* payload = mask + 4;
      {
        std::vector<uint8_t> data(payload, payload + length);
        // Clients mask their payload by XOR with four repeating bytes, and applying the mask again
        // restores it.
        for (size_t i = 0; i < length; ++i) data[i] ^= mask[i & 3];
        std::lock_guard lock(_mutex);
        _frames.push_back({opcode, std::move(data)});
      }
      if (opcode == 8) {
        // The status is the first two payload bytes, unmasked, high byte first: 0x03 and 0xE8 give
        // 1000. RFC 6455 reserves 1005 for a close without a status.
        _closeStatus =
            length >= 2 ? (((payload[0] ^ mask[0]) << 8) | (payload[1] ^ mask[1])) : 1005;
        _done = true;
        break;
      }
      offset += header + 4 + length;
    }
  }
  ::close(client);
}

}  // namespace testing_support
