/*
 * Moves bytes over a non-blocking TCP socket, either directly or through an OpenSSL client session
 * on top of it. Both streams try the operation first and wait in poll only when it cannot proceed.
 * Each wait also watches an event descriptor, which is how Abort wakes a blocked thread. The TLS
 * stream owns the TCP stream and uses its waits and abort flag, while OpenSSL reads and writes the
 * socket itself.
 */
#include "net/messaging/transport/websocket/byte_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace net::messaging::websocket {

namespace {

// Takes the oldest entry of this thread's OpenSSL error queue, or errno when the queue is empty.
// Call it right after the failure, before another call changes either.
std::string SslErrorText() {
  unsigned long code = ERR_get_error();
  if (code == 0) return std::strerror(errno);
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  // Drops the remaining entries, since SSL_get_error looks at this queue and old ones would
  // distort the result of a later operation.
  ERR_clear_error();
  return text;
}

}  // namespace

// Takes ownership of the socket; the destructor closes it.
TcpStream::TcpStream(int socket)
    : _socket(socket), _abortEvent(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), _aborted(false) {
  int flags = fcntl(_socket, F_GETFL, 0);
  // A thread blocked inside recv or send would not notice the event descriptor, so these calls
  // must return at once and leave the waiting to poll.
  fcntl(_socket, F_SETFL, flags | O_NONBLOCK);
}

TcpStream::~TcpStream() {
  ::close(_socket);
  ::close(_abortEvent);
}

// The event is never read back, so it stays signalled. A thread that passed the flag check just
// before the abort therefore still wakes as soon as it polls. Repeated calls only raise the
// counter.
void TcpStream::Abort() {
  _aborted.store(true);
  uint64_t one = 1;
  [[maybe_unused]] auto written = ::write(_abortEvent, &one, sizeof one);
}

bool TcpStream::IsAborted() const { return _aborted.load(); }

void TcpStream::Wait(bool readable) {
  pollfd fds[2] = {{_socket, static_cast<short>(readable ? POLLIN : POLLOUT), 0},
                   {_abortEvent, POLLIN, 0}};
  for (;;) {
    // There is no timeout: the wait lasts until the socket has something to report or Abort is
    // called.
    int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) throw IoException(std::string("poll failed: ") + std::strerror(errno));
    // Checked before returning, so an abort wins even when the socket is ready too.
    if (fds[1].revents) throw IoException("The stream was aborted");
    return;  // readable, writable, or an error that the next call reports
  }
}

size_t TcpStream::Read(uint8_t* data, size_t size) {
  for (;;) {
    if (IsAborted()) throw IoException("The stream was aborted");
    ssize_t got = ::recv(_socket, data, size, 0);
    // Zero means that the peer ended the stream. Call with a size above zero, or an empty read
    // looks the same.
    if (got >= 0) return static_cast<size_t>(got);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      throw IoException(std::string("read failed: ") + std::strerror(errno));
    }
    WaitReadable();
  }
}

void TcpStream::Write(const uint8_t* data, size_t size) {
  while (size > 0) {
    if (IsAborted()) throw IoException("The stream was aborted");
    // MSG_NOSIGNAL turns a broken connection into an error code; otherwise SIGPIPE could end the
    // process.
    ssize_t sent = ::send(_socket, data, size, MSG_NOSIGNAL);
    if (sent >= 0) {
      // The kernel may take only a part: if 600 of 1000 bytes are sent, the next round starts at
      // byte 600 with 400 left.
      data += sent;
      size -= static_cast<size_t>(sent);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      throw IoException(std::string("write failed: ") + std::strerror(errno));
    }
    WaitWritable();
  }
}

TlsStream::TlsStream(std::unique_ptr<TcpStream> inner, const std::string& host,
                     const TlsSettings& settings)
    : _inner(std::move(inner)) {
  // A failure throws out of the constructor, where the destructor never runs: free here.
  struct ReleaseOnFailure {
    TlsStream& stream;
    bool armed = true;
    ~ReleaseOnFailure() {
      if (!armed) return;
      if (stream._ssl) SSL_free(stream._ssl);
      if (stream._context) SSL_CTX_free(stream._context);
      stream._ssl = nullptr;
      stream._context = nullptr;
    }
  } release{*this};
  _context = SSL_CTX_new(TLS_client_method());
  if (!_context) throw IoException("TLS context: " + SslErrorText());
  SSL_CTX_set_verify(_context, SSL_VERIFY_PEER, nullptr);
  // A peer that closes without a TLS close notice has still ended the stream.
  SSL_CTX_set_options(_context, SSL_OP_IGNORE_UNEXPECTED_EOF);
  // A given file is loaded instead of the system's authorities, not in addition to them.
  bool trusted = settings.CaFile.empty() ? SSL_CTX_set_default_verify_paths(_context) == 1
                                         : SSL_CTX_load_verify_locations(
                                               _context, settings.CaFile.c_str(), nullptr) == 1;
  if (!trusted) throw IoException("TLS trust store: " + SslErrorText());
  _ssl = SSL_new(_context);
  if (!_ssl) throw IoException("TLS session: " + SslErrorText());
  // The socket still belongs to the TCP stream; freeing the session does not close it.
  SSL_set_fd(_ssl, _inner->Socket());
  // The name is both sent (SNI, not for addresses) and checked against the certificate.
  in6_addr address6;
  in_addr address4;
  bool isAddress = inet_pton(AF_INET, host.c_str(), &address4) == 1 ||
                   inet_pton(AF_INET6, host.c_str(), &address6) == 1;
  if (isAddress) {
    // An address is matched against the certificate's IP entries, a host name against its DNS
    // names.
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(_ssl), host.c_str());
  } else {
    SSL_set_tlsext_host_name(_ssl, host.c_str());
    SSL_set1_host(_ssl, host.c_str());
  }
  for (;;) {
    // On a non-blocking socket the handshake takes several calls; each one continues where the
    // last stopped for lack of data or buffer space.
    int result = SSL_connect(_ssl);
    if (result == 1) break;
    int error = SSL_get_error(_ssl, result);
    if (error == SSL_ERROR_WANT_READ) {
      _inner->WaitReadable();
    } else if (error == SSL_ERROR_WANT_WRITE) {
      _inner->WaitWritable();
    } else {
      // A certificate problem is the more specific reason, so it is reported ahead of the general
      // OpenSSL error.
      long verify = SSL_get_verify_result(_ssl);
      std::string reason =
          verify != X509_V_OK ? X509_verify_cert_error_string(verify) : SslErrorText();
      throw IoException("TLS handshake failed: " + reason);
    }
  }
  // The verify result is also OK when the peer presented no certificate, so its presence is tested
  // separately.
  if (SSL_get_verify_result(_ssl) != X509_V_OK || !SSL_get0_peer_certificate(_ssl)) {
    throw IoException("TLS handshake failed: the server's certificate was not verified");
  }
  release.armed = false;
}

// Runs before the members are destroyed, so the session is gone before the TCP stream closes the
// socket.
TlsStream::~TlsStream() {
  if (_ssl) SSL_free(_ssl);
  if (_context) SSL_CTX_free(_context);
}

size_t TlsStream::Read(uint8_t* data, size_t size) {
  for (;;) {
    if (_inner->IsAborted()) throw IoException("The stream was aborted");
    int error;
    {
      // Held only for the OpenSSL call and its error lookup. Waiting under the lock would stop the
      // writer for as long as the server sends nothing.
      std::lock_guard lock(_sslMutex);
      size_t got = 0;
      int result = SSL_read_ex(_ssl, data, size, &got);
      if (result == 1) return got;
      error = SSL_get_error(_ssl, result);
      // The peer sent a TLS close notice, which is the regular end of the stream.
      if (error == SSL_ERROR_ZERO_RETURN) return 0;
      if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
        if (error == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) return 0;  // closed without notice
        throw IoException("TLS read failed: " + SslErrorText());
      }
    }
    if (error == SSL_ERROR_WANT_READ) {
      _inner->WaitReadable();
    } else {
      _inner->WaitWritable();
    }
  }
}

// After a wait, the call is repeated with the same data and size, as OpenSSL requires for an
// unfinished write. The lock is free during the wait, so two threads must not write at the same
// time.
void TlsStream::Write(const uint8_t* data, size_t size) {
  while (size > 0) {
    if (_inner->IsAborted()) throw IoException("The stream was aborted");
    int error;
    {
      std::lock_guard lock(_sslMutex);
      size_t sent = 0;
      int result = SSL_write_ex(_ssl, data, size, &sent);
      if (result == 1) {
        data += sent;
        size -= sent;
        continue;
      }
      error = SSL_get_error(_ssl, result);
      if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
        throw IoException("TLS write failed: " + SslErrorText());
      }
    }
    // A write may have to wait for incoming data, and a read for buffer space, because TLS also
    // exchanges messages of its own.
    if (error == SSL_ERROR_WANT_READ) {
      _inner->WaitReadable();
    } else {
      _inner->WaitWritable();
    }
  }
}

}  // namespace net::messaging::websocket
