#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

/// A long-polling messaging node on the loopback, on Boost.Beast's HTTP: GET polls take queued
/// frames (the first poll of a connection is answered at once, later ones are held until a frame
/// comes or `HoldMs` passes), POSTs deliver batches, and a repeated rid gets the same frames again.
class PollingServer {
 public:
  using Payload = std::vector<uint8_t>;
  /// Makes the server's replies to one posted message.
  using OnPost = std::function<std::vector<Payload>(const Payload&)>;

  explicit PollingServer(OnPost onPost = nullptr, int holdMs = 300);
  ~PollingServer();

  int Port() const { return _port; }
  void Push(const Payload& payload);
  void PushText(const std::string& text) { Push(Payload(text.begin(), text.end())); }
  void PushClose(const std::string& reason);
  /// Pushes raw body bytes, as they are, as the next poll answer.
  void PushRawBody(const Payload& body);
  /// Answers every later request with this status (0: normal again).
  void SetFailureStatus(int status) { _failureStatus = status; }
  std::vector<int> Rids();
  std::vector<Payload> Posted();
  std::vector<size_t> BatchSizes();
  std::vector<std::string> Targets();

 private:
  struct Impl;
  void Serve(int socket);
  std::string HandleGet(int fd, const std::string& target, bool& declaredEmpty);
  std::unique_ptr<Impl> _impl;
  OnPost _onPost;
  int _holdMs;
  int _port = 0;
  std::atomic<int> _failureStatus = 0;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<uint8_t> _pending;        // frames waiting for a poll
  std::map<int, std::string> _answers;  // rid to the body it got
  std::vector<int> _rids;
  std::vector<Payload> _posted;
  std::vector<size_t> _batchSizes;
  std::vector<std::string> _targets;
  bool _stopping = false;
  std::vector<int> _sockets;
  std::vector<std::thread> _threads;
  std::thread _acceptor;
};

}  // namespace testing_support
