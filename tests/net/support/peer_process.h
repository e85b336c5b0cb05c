#pragma once

#include <string>
#include <vector>

namespace testing_support {

/// A helper program run for one test: it prints its port on its first line and ends when its
/// standard input closes (or when this object goes).
class PeerProcess {
 public:
  explicit PeerProcess(std::vector<std::string> command);
  ~PeerProcess();
  /// 0 when the program did not start or printed no port.
  int Port() const { return _port; }

 private:
  int _pid = -1;
  int _stdin = -1;
  int _port = 0;
};

/// Forwards CONNECT tunnels on the loopback and records the requests it was given.
class ConnectProxy {
 public:
  ConnectProxy();
  ~ConnectProxy();
  int Port() const { return _port; }
  std::vector<std::string> Requests();

 private:
  struct Impl;
  Impl* _impl;
  int _port = 0;
};

}  // namespace testing_support
