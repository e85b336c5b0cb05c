#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

/// A WebSocket echo server on the loopback, built on Boost.Beast (so it shares no code with the
/// client under test). It sends every message back as it came: text or binary, compressed when
/// per-message deflate was negotiated.
class EchoServer {
 public:
  struct Options {
    bool Tls = false;
    bool Deflate = false;
    /// Accepts this sub-protocol when the client asks for it.
    std::string SubProtocol = "v12.stomp";
    /// Fragments each echoed message into frames of at most this many bytes (0: one frame).
    size_t FragmentSize = 0;
    /// Compresses with a window of 2^bits bytes and says so in its answer (0: Beast's 15).
    int ServerMaxWindowBits = 0;
    /// Starts each compressed message afresh and says so (server_no_context_takeover).
    bool ServerNoContextTakeover = false;
    /// Serves a certificate that names another host than the one connected to.
    bool WrongHostCertificate = false;
  };
  explicit EchoServer(Options options);
  ~EchoServer();

  int Port() const { return _port; }
  /// Number of upgrades accepted so far.
  int Sessions() const { return _sessions.load(); }

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  int _port = 0;
  std::atomic<int> _sessions = 0;
};

/// A hand-driven server for malformed input: it answers the upgrade and then sends the scripted
/// bytes, and records the close status the client answers with.
class ScriptedServer {
 public:
  struct Frame {
    int Opcode;
    std::vector<uint8_t> Payload;
  };
  /// `extensions` is the Sec-WebSocket-Extensions answer ("" for none); a non-empty `answer`
  /// replaces the whole upgrade answer; `hangUp` closes the connection after the script.
  explicit ScriptedServer(std::vector<uint8_t> script, std::string extensions = "",
                          std::string answer = "", bool hangUp = false);
  ~ScriptedServer();
  int Port() const { return _port; }
  /// Waits up to five seconds for the client's close frame; -1 when none came.
  int ReceivedCloseStatus();
  /// The frames the client sent, once it has closed or gone.
  std::vector<Frame> ReceivedFrames();
  /// The client's upgrade request.
  std::string Request();

 private:
  void Run();
  std::vector<uint8_t> _script;
  std::string _extensions;
  std::string _answer;
  bool _hangUp;
  std::mutex _mutex;
  std::vector<Frame> _frames;
  std::string _request;
  int _listener = -1;
  int _port = 0;
  std::atomic<int> _closeStatus = -1;
  std::atomic<bool> _done = false;
  std::thread _thread;
};

}  // namespace testing_support
