/*
 * Runs helper peers for network tests: a child program that reports its port, and an HTTP CONNECT
 * proxy inside the test process. The child is controlled through pipes: its first output line
 * gives the port, and the closing of its standard input is its signal to end. The proxy accepts
 * clients on one thread and serves each on another, relaying bytes both ways. Its sockets stay
 * registered until the destructor, which shuts them down to wake blocked threads, joins those
 * threads and then closes the descriptors.
 */
#include "net/support/peer_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace testing_support {

// command[0] has to be a path, because posix_spawn does not search PATH. The vector is taken by
// value so that argv can point at writable strings that last through the call.
PeerProcess::PeerProcess(std::vector<std::string> command) {
  int in[2];
  int out[2];
  // Close-on-exec keeps these descriptors out of other children. A stray copy of the write end
  // would hold this child's input open after the parent closed it. The copies made by dup2 for 0
  // and 1 don't carry the flag.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv;
  for (auto& part : command) argv.push_back(part.data());
  argv.push_back(nullptr);
  // Setting -1 makes the read loop below and the destructor skip a child that never started.
  if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  _stdin = in[1];
  // The first line is the port; a program that fails prints nothing and ends.
  std::string line;
  // The 10-second limit applies to each byte, not to the whole line. A timeout or the end of the
  // output also stops the loop.
  pollfd p{out[0], POLLIN, 0};
  char c;
  while (_pid > 0 && ::poll(&p, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  if (!line.empty()) _port = std::atoi(line.c_str());
}

PeerProcess::~PeerProcess() {
  // The child sees the end of its input and gets 100 rounds of 20 ms, about two seconds, to exit
  // by itself before it is killed.
  if (_stdin >= 0) ::close(_stdin);
  if (_pid > 0) {
    for (int i = 0; i < 100; ++i) {
      if (waitpid(_pid, nullptr, WNOHANG) == _pid) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(_pid, SIGKILL);
    // Collects the killed child so that it does not remain as a zombie.
    waitpid(_pid, nullptr, 0);
  }
}

struct ConnectProxy::Impl {
  int listener = -1;
  std::mutex mutex;
  std::vector<std::string> requests;
  // Descriptors are closed in the destructor and not when a connection ends, so a number in this
  // list cannot come to mean another socket.
  std::vector<int> sockets;
  std::vector<std::thread> threads;
  std::thread acceptor;
  bool stopping = false;

  // Copies one direction until the source ends or a send fails, then passes the end on by closing
  // the target's sending side. The opposite direction can keep going.
  static void Pump(int from, int to) {
    char buffer[16384];
    for (;;) {
      ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      if (::send(to, buffer, size_t(got), MSG_NOSIGNAL) != got) break;
    }
    ::shutdown(to, SHUT_WR);
  }

  void Serve(int client) {
    std::string request;
    char c;
    // Reading single bytes leaves whatever follows the blank line in the socket, where Pump will
    // pick it up as tunnel data.
    while (request.find("\r\n\r\n") == std::string::npos && ::recv(client, &c, 1, 0) == 1) {
      request += c;
    }
    {
      // Recorded before connecting, so refused targets show up in Requests() as well.
      std::lock_guard lock(mutex);
      requests.push_back(request);
    }
    // "CONNECT host:port HTTP/1.1"
    auto start = request.find(' ') + 1;
    std::string target = request.substr(start, request.find(' ', start) - start);
    // Splits at the last colon: "localhost:8080" gives host "localhost" and port "8080".
    auto colon = target.rfind(':');
    std::string host = target.substr(0, colon);
    std::string port = target.substr(colon + 1);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int upstream = -1;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) == 0) {
      // A name can resolve to several addresses, such as IPv6 and IPv4 for localhost. They are
      // tried in order until one connects.
      for (addrinfo* a = found; a && upstream < 0; a = a->ai_next) {
        int fd = ::socket(a->ai_family, SOCK_STREAM, 0);
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
          upstream = fd;
        } else {
          ::close(fd);
        }
      }
      freeaddrinfo(found);
    }
    if (upstream < 0) {
      std::string refusal = "HTTP/1.1 502 Bad Gateway\r\n\r\n";
      ::send(client, refusal.data(), refusal.size(), MSG_NOSIGNAL);
      return;
    }
    {
      // Registered before the pumps start, so the destructor can wake a thread blocked on this
      // socket.
      std::lock_guard lock(mutex);
      sockets.push_back(upstream);
    }
    std::string answer = "HTTP/1.1 200 Connection established\r\nProxy-Agent: test\r\n\r\n";
    ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    // Each direction blocks in recv, so the second one needs a thread of its own. It is joined
    // before Serve returns.
    std::thread back([=] { Pump(upstream, client); });
    Pump(client, upstream);
    back.join();
  }
};

ConnectProxy::ConnectProxy() : _impl(new Impl) {
  _impl->listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(_impl->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(_impl->listener, 16) != 0 ||
      ::getsockname(_impl->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    const int error = errno;
    ::close(_impl->listener);
    // The destructor does not run after a throw in the constructor, so the listener and _impl are
    // released here.
    delete _impl;
    throw std::system_error(error, std::generic_category(), "the proxy cannot listen on loopback");
  }
  _port = ntohs(address.sin_port);
  _impl->acceptor = std::thread([impl = _impl] {
    for (;;) {
      int client = ::accept(impl->listener, nullptr, nullptr);
      if (client < 0) return;
      // Checking the flag and registering the client under one lock leaves no gap: either the
      // destructor finds the socket in the list, or this thread sees stopping and closes it.
      std::lock_guard lock(impl->mutex);
      if (impl->stopping) {
        ::close(client);
        return;
      }
      impl->sockets.push_back(client);
      impl->threads.emplace_back([impl, client] { impl->Serve(client); });
    }
  });
}

ConnectProxy::~ConnectProxy() {
  {
    std::lock_guard lock(_impl->mutex);
    _impl->stopping = true;
    for (int fd : _impl->sockets) ::shutdown(fd, SHUT_RDWR);
  }
  ::shutdown(_impl->listener, SHUT_RDWR);
  // Once the acceptor has ended, the thread list can no longer grow and is walked without the
  // lock. The sockets are closed after the last join, when no thread uses them.
  _impl->acceptor.join();
  for (auto& thread : _impl->threads) thread.join();
  for (int fd : _impl->sockets) ::close(fd);
  ::close(_impl->listener);
  delete _impl;
}

std::vector<std::string> ConnectProxy::Requests() {
  // The lock covers the copy, since serving threads may be adding requests.
  std::lock_guard lock(_impl->mutex);
  return _impl->requests;
}

}  // namespace testing_support
