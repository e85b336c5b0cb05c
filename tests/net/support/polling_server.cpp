#include "net/support/polling_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <cstddef>

namespace testing_support {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(uint32_t(value) >> shift));
}

int32_t GetInt32(const uint8_t* p) {
  return int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]);
}

/// True once the client has closed or reset the connection.
bool PeerGone(int fd) {
  pollfd entry{fd, POLLRDHUP, 0};
  return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

}  // namespace

struct PollingServer::Impl {
  asio::io_context io;
  tcp::acceptor acceptor{io};
};

PollingServer::PollingServer(OnPost onPost, int holdMs)
    : _impl(std::make_unique<Impl>()), _onPost(std::move(onPost)), _holdMs(holdMs) {
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  _impl->acceptor.open(endpoint.protocol());
  _impl->acceptor.bind(endpoint);
  _impl->acceptor.listen();
  _port = _impl->acceptor.local_endpoint().port();
  _acceptor = std::thread([this] {
    for (;;) {
      beast::error_code ec;
      tcp::socket socket(_impl->io);
      _impl->acceptor.accept(socket, ec);
      if (ec) return;
      int fd = socket.release();
      std::lock_guard lock(_mutex);
      if (_stopping) {
        ::close(fd);
        return;
      }
      _sockets.push_back(fd);
      _threads.emplace_back([this, fd] { Serve(fd); });
    }
  });
}

PollingServer::~PollingServer() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    for (int fd : _sockets) ::shutdown(fd, SHUT_RDWR);
  }
  _changed.notify_all();
  ::shutdown(_impl->acceptor.native_handle(), SHUT_RDWR);
  _acceptor.join();
  for (auto& thread : _threads) thread.join();
}

void PollingServer::Push(const Payload& payload) {
  {
    std::lock_guard lock(_mutex);
    PutInt32(_pending, 1);
    PutInt32(_pending, int32_t(payload.size()));
    _pending.insert(_pending.end(), payload.begin(), payload.end());
  }
  _changed.notify_all();
}

void PollingServer::PushClose(const std::string& reason) {
  {
    std::lock_guard lock(_mutex);
    PutInt32(_pending, 0);
    PutInt32(_pending, int32_t(reason.size()));
    _pending.insert(_pending.end(), reason.begin(), reason.end());
  }
  _changed.notify_all();
}

void PollingServer::PushRawBody(const Payload& body) {
  {
    std::lock_guard lock(_mutex);
    _pending.insert(_pending.end(), body.begin(), body.end());
  }
  _changed.notify_all();
}

std::vector<int> PollingServer::Rids() {
  std::lock_guard lock(_mutex);
  return _rids;
}
std::vector<PollingServer::Payload> PollingServer::Posted() {
  std::lock_guard lock(_mutex);
  return _posted;
}
std::vector<size_t> PollingServer::BatchSizes() {
  std::lock_guard lock(_mutex);
  return _batchSizes;
}
std::vector<std::string> PollingServer::Targets() {
  std::lock_guard lock(_mutex);
  return _targets;
}

std::string PollingServer::HandleGet(int fd, const std::string& target, bool& declaredEmpty) {
  auto ridAt = target.find("rid=");
  int rid = ridAt == std::string::npos ? -1 : std::stoi(target.substr(ridAt + 4));
  std::unique_lock lock(_mutex);
  bool first = _rids.empty();
  _rids.push_back(rid);
  auto cached = _answers.find(rid);
  if (cached != _answers.end()) return cached->second;  // a repeated poll
  if (!first) {
    _changed.wait_for(lock, std::chrono::milliseconds(_holdMs),
                      [&] { return _stopping || !_pending.empty(); });
  }
  // A poll whose client went away (a cut transport) must not take the frames of the next one:
  // a new session's CONNECTED would be lost with it.
  if (PeerGone(fd)) return {};
  std::string body(_pending.begin(), _pending.end());
  _pending.clear();
  declaredEmpty = body.empty();
  _answers[rid] = body;
  return body;
}

void PollingServer::Serve(int fd) {
  tcp::socket socket(_impl->io, tcp::v4(), fd);
  beast::flat_buffer buffer;
  for (;;) {
    // Batches as long as the client may send: Beast's own limit for a request body is 1 MiB.
    http::request_parser<http::vector_body<uint8_t>> parser;
    parser.body_limit(64 * 1024 * 1024);
    beast::error_code ec;
    http::read(socket, buffer, parser, ec);
    if (ec) break;
    http::request<http::vector_body<uint8_t>> request = parser.release();
    http::response<http::string_body> response{http::status::ok, request.version()};
    response.set(http::field::set_cookie, "node=7; Path=/");
    std::string target(request.target());
    {
      std::lock_guard lock(_mutex);
      _targets.push_back(target + (request.count(http::field::cookie)
                                       ? " cookie=" + std::string(request[http::field::cookie])
                                       : ""));
    }
    if (int status = _failureStatus.load()) {
      response.result(status);
    } else if (request.method() == http::verb::get) {
      bool empty = false;
      response.body() = HandleGet(fd, target, empty);
    } else {
      const auto& body = request.body();
      std::vector<Payload> replies;
      size_t count = 0;
      for (size_t offset = 0; offset + 8 <= body.size();) {
        int32_t length = GetInt32(&body[offset + 4]);
        const auto first = body.begin() + static_cast<std::ptrdiff_t>(offset + 8);
        Payload payload(first, first + length);
        offset += 8 + length;
        ++count;
        {
          std::lock_guard lock(_mutex);
          _posted.push_back(payload);
        }
        if (_onPost) {
          for (auto& reply : _onPost(payload)) replies.push_back(std::move(reply));
        }
      }
      {
        std::lock_guard lock(_mutex);
        _batchSizes.push_back(count);
      }
      for (const auto& reply : replies) Push(reply);
    }
    response.prepare_payload();
    response.keep_alive(request.keep_alive());
    http::write(socket, response, ec);
    if (ec || !request.keep_alive()) break;
  }
  beast::error_code ignored;
  socket.shutdown(tcp::socket::shutdown_both, ignored);
  std::lock_guard lock(_mutex);
  std::erase(_sockets, fd);  // before the socket closes it, so no other connection's fd is hit
}

}  // namespace testing_support
