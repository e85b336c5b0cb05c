#include "backend/local_backend.h"

#include <openssl/rand.h>
#include <spdlog/spdlog.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "backend/limits.h"
#include "backend/messaging/messaging_node.h"
#include "backend/services.h"

namespace backend {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

/// After a failed accept (above all for want of descriptors, which the failure does not free), the
/// next is tried after a pause that doubles up to the longest, rather than at once and for ever.
constexpr std::chrono::milliseconds kFirstAcceptPause{5};
constexpr std::chrono::milliseconds kLongestAcceptPause{100};

std::string IncidentId() {
  unsigned char bytes[8];
  RAND_bytes(bytes, sizeof bytes);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    id += kDigits[b >> 4];
    id += kDigits[b & 15];
  }
  return id;
}

ApiResponse ErrorResponse(int status, const Json& code, const std::string& message) {
  return ApiResponse::FromJson(
      Json{{"code", code}, {"message", message}, {"incidentId", IncidentId()}}, status);
}

}  // namespace

/// How long after a request the database's copy is made (once for every request in between).
constexpr std::chrono::seconds kCopyDelay{1};

namespace {

/// Makes the database's kept copy now, on the calling thread; a failure is logged.
void KeepCopyLogged(Database& database) {
  try {
    database.KeepCopy();
  } catch (const std::exception& error) {
    spdlog::error("backend: {}", error.what());
  }
}

/// Makes the database's kept copy on a thread of its own, so that however large the file, the
/// requests are answered meanwhile: a whole copy of a large file on the I/O thread held every
/// answer for seconds. Asked again while copying, it copies once more after.
class CopyKeeper {
 public:
  explicit CopyKeeper(Database& database) : _database(database), _thread([this] { Run(); }) {}
  ~CopyKeeper() {
    {
      const std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
  }
  CopyKeeper(const CopyKeeper&) = delete;
  CopyKeeper& operator=(const CopyKeeper&) = delete;

  /// Asks for a copy; answers at once.
  void Request() {
    {
      const std::lock_guard lock(_mutex);
      _wanted = true;
    }
    _wake.notify_one();
  }

 private:
  void Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
      _wake.wait(lock, [this] { return _wanted || _stopping; });
      // What is left at a stop is copied by the backend's own end, after the last request.
      if (_stopping) return;
      _wanted = false;
      lock.unlock();
      KeepCopyLogged(_database);
      lock.lock();
    }
  }

  Database& _database;
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _wanted = false;
  bool _stopping = false;
  std::thread _thread;
};

}  // namespace

struct LocalBackend::Impl {
  BackendOptions Options;
  std::unique_ptr<Database> Db;
  /// Made with the database and ended before it.
  std::unique_ptr<CopyKeeper> Copies;
  Clock Time;
  std::unique_ptr<Sessions> Auth;
  std::unique_ptr<Rules> Rule;
  Faults Fault;
  std::unique_ptr<Services> Shared;  ///< what the routes hold on to
  Router Routes;
  asio::io_context Io{1};
  messaging::MessagingNode Messaging{Io};
  tcp::acceptor Acceptor{Io};
  asio::steady_timer AcceptPause{Io};
  std::chrono::milliseconds NextAcceptPause = kFirstAcceptPause;
  /// What the connections have taken of limits::kBodyBytesInFlight for the bodies they read or
  /// hold. Only the I/O thread touches it.
  std::size_t BodyBytesInFlight = 0;
  /// Whether the refusals since the last body taken were told (once).
  bool BodyRefusalTold = false;
  std::thread Thread;

  void Accept();
  void AcceptLater(const beast::error_code& error);
  ApiResponse Answer(ApiRequest& request, const Faults::Decision& decision);
  /// The database's kept copy follows its changes a little behind: copied at every request, the
  /// whole file cost a session as much again in waiting. A stop copies what is left.
  asio::steady_timer CopyTimer{Io};
  bool CopyDue = false;
  /// Whether a write refused for the database's size was told (once).
  bool FullTold = false;

  void KeepCopySoon() {
    if (CopyDue || !Copies) return;
    CopyDue = true;
    CopyTimer.expires_after(kCopyDelay);
    CopyTimer.async_wait([this](beast::error_code error) {
      if (error) return;
      CopyDue = false;
      Copies->Request();
    });
  }
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, LocalBackend::Impl& backend)
      : _socket(std::move(socket)),
        _timer(_socket.get_executor()),
        _deadline(_socket.get_executor()),
        _backend(backend) {}
  ~Connection() { ReleaseBody(); }

  void Read() {
    ReleaseBody();
    _parser.emplace();
    _parser->body_limit(limits::kBodyBytes);
    _parser->header_limit(static_cast<std::uint32_t>(limits::kHeaderBytes));
    ArmDeadline();
    http::async_read_header(_socket, _buffer, *_parser,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->OnHeader(error);
                            });
  }

 private:
  /// The head is read: the body, if any, is read only once its bytes fit into what all
  /// connections together may hold; else the request is refused at once.
  void OnHeader(beast::error_code error) {
    if (error || _parser->is_done()) {
      OnRead(error);
      return;
    }
    const auto length = _parser->content_length();
    const std::size_t body = length ? static_cast<std::size_t>(*length) : limits::kBodyBytes;
    if (body > limits::kBodyBytesInFlight - _backend.BodyBytesInFlight) {
      _deadline.cancel();
      if (!std::exchange(_backend.BodyRefusalTold, true)) {
        spdlog::warn(
            "backend: {} bytes of request bodies in flight; bodies past the bound of {}"
            " are refused until some are read",
            _backend.BodyBytesInFlight, limits::kBodyBytesInFlight);
      }
      Write(ErrorResponse(503, 503, "The server is busy: send again later"), false);
      return;
    }
    _reservedBody = body;
    _backend.BodyBytesInFlight += body;
    _backend.BodyRefusalTold = false;
    http::async_read(
        _socket, _buffer, *_parser,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
  }

  void ReleaseBody() {
    _backend.BodyBytesInFlight -= _reservedBody;
    _reservedBody = 0;
  }

  /// Closes the connection when the read or write under way has not ended in time; the closing
  /// ends that operation with an error.
  void ArmDeadline() {
    _deadline.expires_after(std::chrono::seconds(_backend.Options.RequestTimeoutSeconds));
    _deadline.async_wait([weak = weak_from_this()](beast::error_code error) {
      if (error) return;
      if (auto self = weak.lock()) {
        spdlog::debug("backend: connection idle past its deadline, closed");
        self->Close();
      }
    });
  }

  void OnRead(beast::error_code error) {
    _deadline.cancel();
    if (error == http::error::end_of_stream || error == asio::error::eof ||
        error == asio::error::connection_reset || error == asio::error::operation_aborted) {
      Close();
      return;
    }
    if (error) {
      // A malformed request is answered, then the connection ends; the server goes on.
      spdlog::warn("backend: malformed request: {}", error.message());
      Write(ErrorResponse(400, 400, "Malformed request: " + error.message()), false);
      return;
    }
    const http::request<http::string_body>& raw = _parser->get();
    ApiRequest request;
    request.Method = std::string(raw.method_string());
    request.Target = std::string(raw.target());
    const auto question = request.Target.find('?');
    request.Path = request.Target.substr(0, question);
    if (question != std::string::npos)
      request.Query = ParseQuery(request.Target.substr(question + 1));
    for (const auto& field : raw) {
      std::string name(field.name_string());
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      request.Headers.emplace(std::move(name), std::string(field.value()));
    }
    request.Body = raw.body();
    const bool keepAlive = raw.keep_alive();

    // The hooks that steer faults are never hit by them; the echo route is, like any service.
    const bool hook = _backend.Options.TestHooks && request.Path.starts_with(kTestHookPrefix) &&
                      request.Path != std::string(kTestHookPrefix) + "echo";
    const bool node = messaging::MessagingNode::IsNodeRequest(request.Path);
    const Faults::Decision decision =
        hook ? Faults::Decision{} : _backend.Fault.Next(request.Path, !node);
    if (decision.Drop) {
      spdlog::debug("backend: {} {} dropped", request.Method, request.Path);
      Close();
      return;
    }
    if (decision.Truncate) {
      Truncated();
      return;
    }
    if (node) {
      ServeNode(std::move(request), keepAlive);
      return;
    }
    ApiResponse response = _backend.Answer(request, decision);
    if (decision.Lose) {
      spdlog::debug("backend: {} {} served, answer lost", request.Method, request.Path);
      Close();
      return;
    }
    if (decision.DelayMs > 0) {
      _timer.expires_after(std::chrono::milliseconds(decision.DelayMs));
      _timer.async_wait(
          [self = shared_from_this(), response = std::move(response),
           keepAlive](beast::error_code) mutable { self->Write(std::move(response), keepAlive); });
      return;
    }
    Write(std::move(response), keepAlive);
  }

  /// The messaging node's transports: a WebSocket upgrade takes the connection over; a poll may
  /// be answered later; a negative status hangs up.
  void ServeNode(ApiRequest request, bool keepAlive) {
    if (beast::websocket::is_upgrade(_parser->get())) {
      _backend.Messaging.AcceptWebSocket(std::move(_socket), _parser->release());
      return;
    }
    auto reply = [self = shared_from_this(), keepAlive](ApiResponse response) {
      if (response.Status < 0) {
        self->Close();
        return;
      }
      self->Write(std::move(response), keepAlive);
    };
    try {
      _backend.Messaging.HandlePolling(request, reply);
    } catch (const ApiError& error) {
      Write(ErrorResponse(error.Status(), error.Code(), error.what()), false);
    }
  }

  void Write(ApiResponse answer, bool keepAlive) {
    auto message = std::make_shared<http::response<http::string_body>>();
    message->version(11);
    message->result(static_cast<unsigned>(answer.Status));
    message->set(http::field::server, "tarnwick-backend");
    message->set(http::field::date, HttpDate(_backend.Time.Now()));
    if (!answer.ContentType.empty()) message->set(http::field::content_type, answer.ContentType);
    for (const auto& [name, value] : answer.Headers) message->set(name, value);
    message->body() = std::move(answer.Body);
    message->keep_alive(keepAlive);
    message->prepare_payload();
    ArmDeadline();
    http::async_write(
        _socket, *message,
        [self = shared_from_this(), message, keepAlive](beast::error_code error, std::size_t) {
          self->_deadline.cancel();
          if (error || !keepAlive) {
            self->Close();
            return;
          }
          self->Read();
        });
  }

  /// Promises a body, sends part of it and hangs up.
  void Truncated() {
    auto partial = std::make_shared<std::string>(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nDate: " +
        HttpDate(_backend.Time.Now()) + "\r\nContent-Length: 100\r\n\r\n{\"code\":");
    asio::async_write(
        _socket, asio::buffer(*partial),
        [self = shared_from_this(), partial](beast::error_code, std::size_t) { self->Close(); });
  }

  void Close() {
    _deadline.cancel();
    beast::error_code ignored;
    _socket.shutdown(tcp::socket::shutdown_both, ignored);
    _socket.close(ignored);
  }

  tcp::socket _socket;
  asio::steady_timer _timer;     ///< the delay of an answer, for the test hooks
  asio::steady_timer _deadline;  ///< of the read or write under way
  beast::flat_buffer _buffer;
  std::optional<http::request_parser<http::string_body>> _parser;
  LocalBackend::Impl& _backend;
  /// This connection's share of LocalBackend::Impl::BodyBytesInFlight.
  std::size_t _reservedBody = 0;
};

}  // namespace

ApiResponse LocalBackend::Impl::Answer(ApiRequest& request, const Faults::Decision& decision) {
  ApiResponse response;
  if (decision.FailStatus == 204 || decision.FailStatus == 304) {
    // These answers have no body, or the client would read it as the start of the next one.
    response = ApiResponse::Empty(decision.FailStatus);
  } else if (decision.FailStatus) {
    response = ErrorResponse(decision.FailStatus, decision.FailStatus, "Injected failure");
  } else {
    try {
      response = Routes.Dispatch(request);
    } catch (const ApiError& error) {
      response = ErrorResponse(error.Status(), error.Code(), error.what());
    } catch (const Json::exception& error) {
      response = ErrorResponse(400, 400, std::string("Bad request: ") + error.what());
    } catch (const DatabaseFull& error) {
      // The whole request's writes are undone with its transaction; what is stored stays.
      if (!std::exchange(FullTold, true)) {
        spdlog::warn("backend: the database has reached its largest size; writes are refused ({})",
                     error.what());
      }
      response = ErrorResponse(507, 507, "The server's storage is full");
    } catch (const std::exception& error) {
      spdlog::error("backend: {} {} failed: {}", request.Method, request.Path, error.what());
      response = ErrorResponse(500, 500, "Internal server error");
    }
  }
  KeepCopySoon();
  // The path only: a query may carry a coupon token or another credential.
  spdlog::debug("backend: {} {} -> {}", request.Method, request.Path, response.Status);
  return response;
}

void LocalBackend::Impl::Accept() {
  Acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;
    if (error) {
      AcceptLater(error);
      return;
    }
    NextAcceptPause = kFirstAcceptPause;
    std::make_shared<Connection>(std::move(socket), *this)->Read();
    Accept();
  });
}

void LocalBackend::Impl::AcceptLater(const beast::error_code& error) {
  // The connection waits in the listen queue meanwhile, and is taken once a descriptor is free.
  if (NextAcceptPause == kFirstAcceptPause) {
    spdlog::warn("backend: cannot accept a connection: {}; trying again shortly", error.message());
  }
  AcceptPause.expires_after(NextAcceptPause);
  NextAcceptPause = std::min(NextAcceptPause * 2, kLongestAcceptPause);
  AcceptPause.async_wait([this](beast::error_code waited) {
    if (!waited) Accept();
  });
}

LocalBackend::LocalBackend(BackendOptions options) : _impl(std::make_unique<Impl>()) {
  Impl& impl = *_impl;
  impl.Options = std::move(options);
  if (impl.Options.RequestTimeoutSeconds <= 0) {
    throw std::invalid_argument("The request timeout must be at least one second");
  }
  impl.Fault.CountPaths(impl.Options.TestHooks);
  if (impl.Options.FailOneIn > 0) impl.Fault.FailOneIn(impl.Options.FailOneIn, 500);
  std::string path = ":memory:";
  if (!impl.Options.DataDir.empty()) {
    std::filesystem::create_directories(impl.Options.DataDir);
    std::filesystem::permissions(impl.Options.DataDir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    path = (std::filesystem::path(impl.Options.DataDir) / "backend.sqlite3").string();
  }
  impl.Db = std::make_unique<Database>(path);
  if (!impl.Options.DataDir.empty()) impl.Copies = std::make_unique<CopyKeeper>(*impl.Db);
  impl.Auth = std::make_unique<Sessions>(*impl.Db, impl.Time);
  impl.Messaging.SetKeepingSent(impl.Options.TestHooks);
  impl.Messaging.UseDatabase(*impl.Db);
  impl.Rule = std::make_unique<Rules>(impl.Options.DataDir);
  impl.Shared = std::make_unique<Services>(Services{*impl.Db, impl.Time, *impl.Auth, *impl.Rule,
                                                    impl.Fault, impl.Options.CdnDir,
                                                    &impl.Messaging, impl.Options.RivalWanted});
  Services& services = *impl.Shared;
  services.TestHooks = impl.Options.TestHooks;
  const char* secret = std::getenv(kSocialTokenSecretVariable);
  services.SocialTokenSecret = secret && *secret
                                   ? std::string(secret)
                                   : impl.Rule->Get("social").value("tokenSecret", std::string());
  AddPaymentRoutes(impl.Routes, services);
  AddOfferRoutes(impl.Routes, services);
  AddPiggyRoutes(impl.Routes, services);
  AddBonusWheelRoutes(impl.Routes, services);
  AddRaffleRoutes(impl.Routes, services);
  AddDailyChestRoutes(impl.Routes, services);
  AddInAppRoutes(impl.Routes, services);
  AddBonusRoutes(impl.Routes, services);
  AddSegmentationRoutes(impl.Routes, services);
  AddCouponRoutes(impl.Routes, services);
  AddCumulativeBonusRoutes(impl.Routes, services);
  AddBundleRoutes(impl.Routes, services);
  AddAssetRoutes(impl.Routes, services);
  AddProgressionRoutes(impl.Routes, services);
  AddAccountRoutes(impl.Routes, services);
  AddSocialAccountRoutes(impl.Routes, services);
  AddDocumentRoutes(impl.Routes, services);
  AddCdnRoutes(impl.Routes, services);
  AddSupportRoutes(impl.Routes, services);
  AddPageRoutes(impl.Routes, services);
  AddBalanceRoutes(impl.Routes, services);
  AddUserProfileRoutes(impl.Routes, services);
  AddInventoryRoutes(impl.Routes, services);
  AddSoftPaymentRoutes(impl.Routes, services);
  AddEventRoutes(impl.Routes, services);
  AddMessagingRoutes(impl.Routes, services);
  AddPVPGameRoutes(impl.Routes, services);
  AddPVPMatchMakingRoutes(impl.Routes, services);
  if (impl.Options.TestHooks) {
    AddMessagingTestHookRoutes(impl.Routes, services);
    AddTestHookRoutes(impl.Routes, services);
    AddAccountTestHookRoutes(impl.Routes, services);
    AddWalletTestHookRoutes(impl.Routes, services);
    AddEventTestHookRoutes(impl.Routes, services);
  }

  // Loopback only: the stand-in is never reachable from another machine.
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), impl.Options.Port);
  impl.Acceptor.open(endpoint.protocol());
  impl.Acceptor.set_option(asio::socket_base::reuse_address(true));
  impl.Acceptor.bind(endpoint);
  impl.Acceptor.listen();
  impl.Accept();
}

LocalBackend::~LocalBackend() {
  Stop();
  if (_impl->Thread.joinable()) _impl->Thread.join();
  _impl->Copies.reset();
  // What the messaging node stored since the last request.
  KeepCopyLogged(*_impl->Db);
}

std::uint16_t LocalBackend::Port() const { return _impl->Acceptor.local_endpoint().port(); }

std::string LocalBackend::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(Port()) + "/";
}

void LocalBackend::Start() {
  _impl->Thread = std::thread([this] { Run(); });
}

void LocalBackend::Run() { _impl->Io.run(); }

void LocalBackend::Stop() { _impl->Io.stop(); }

}  // namespace backend
