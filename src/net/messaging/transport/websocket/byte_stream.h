#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/messaging/common/cancellation.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace net::messaging::websocket {

/// A failed read or write of a byte stream (the connection broke, or the stream was aborted).
class IoException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A connected byte stream. One thread may read while another writes; `Abort` may come from any
/// thread and makes every waiting and later read and write fail at once.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  /// Reads up to `size` bytes (at least one); 0 at the end of the stream.
  virtual size_t Read(uint8_t* data, size_t size) = 0;
  /// Writes all bytes.
  virtual void Write(const uint8_t* data, size_t size) = 0;
  virtual void Abort() = 0;
  void Write(const std::string& text) {
    Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
};

/// A TCP connection over a non-blocking socket, so that waits can be aborted.
class TcpStream : public ByteStream {
 public:
  /// Takes a connected socket.
  explicit TcpStream(int socket);
  ~TcpStream() override;
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;

  size_t Read(uint8_t* data, size_t size) override;
  void Write(const uint8_t* data, size_t size) override;
  void Abort() override;

  int Socket() const { return _socket; }
  /// Blocks until the socket is readable (or writable); throws IoException once aborted.
  void WaitReadable() { Wait(true); }
  void WaitWritable() { Wait(false); }
  bool IsAborted() const;

 private:
  void Wait(bool readable);
  int _socket;
  int _abortEvent;             // wakes a wait in poll
  std::atomic<bool> _aborted;  // checked before each read and write, without a system call
};

/// What a TLS client checks: the chain against the trusted authorities (the system's, or the
/// file given) and the server's host name.
struct TlsSettings {
  /// A PEM file of trusted certificate authorities; empty for the system's.
  std::string CaFile;
};

/// A TLS client session over a TCP stream; it verifies the chain and the host name explicitly.
class TlsStream : public ByteStream {
 public:
  /// Runs the handshake; throws IoException when it fails or the certificate is refused.
  TlsStream(std::unique_ptr<TcpStream> inner, const std::string& host, const TlsSettings& settings);
  ~TlsStream() override;

  size_t Read(uint8_t* data, size_t size) override;
  void Write(const uint8_t* data, size_t size) override;
  void Abort() override { _inner->Abort(); }

 private:
  std::unique_ptr<TcpStream> _inner;
  SSL_CTX* _context = nullptr;
  SSL* _ssl = nullptr;
  std::mutex _sslMutex;  // one SSL object may not be used by two threads at once
};

}  // namespace net::messaging::websocket
