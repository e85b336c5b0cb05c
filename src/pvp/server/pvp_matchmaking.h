#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "engine/owner.h"
#include "engine/task.h"
#include "net/api/user_service_api_base.h"
#include "wallet/server_platform.h"

namespace pvp {

/// How a search for a rival stands. The JSON reader takes the name or the number.
enum class MatchingStatus : std::int32_t {
  /// Still searching: ask again after the given delay.
  PENDING = 0,
  /// A rival was found; the game-created message follows on the messaging connection.
  OPPONENT_FOUND = 1,
  NO_MATCHING_OPPONENTS = 2,
  ALREADY_MATCHED = 3,
};
BOOST_DESCRIBE_ENUM(MatchingStatus, PENDING, OPPONENT_FOUND, NO_MATCHING_OPPONENTS, ALREADY_MATCHED)

/// The answer of every match-making data source ("matchingStatus", "nextMatchCallDelayMs",
/// "matchmakingSessionId" on the wire).
struct PVPMatchingState {
  pvp::MatchingStatus MatchingStatus = pvp::MatchingStatus::PENDING;
  /// How long to wait before the next check.
  std::int32_t NextMatchCallDelayMs = 0;
  /// The search's id, passed to every check.
  std::optional<std::string> MatchmakingSessionId;
  /// The HTTP status of the answer, never on the wire; 0 when none was taken.
  std::int32_t StatusCode = 0;
};
BOOST_DESCRIBE_STRUCT(PVPMatchingState, (),
                      (MatchingStatus, NextMatchCallDelayMs, MatchmakingSessionId))

/// The server's answers to enter and check.
struct StartMatchMakingResponse : PVPMatchingState {};
BOOST_DESCRIBE_STRUCT(StartMatchMakingResponse, (PVPMatchingState), ())
struct CheckMatchMakingResponse : PVPMatchingState {};
BOOST_DESCRIBE_STRUCT(CheckMatchMakingResponse, (PVPMatchingState), ())

/// Where a search for a rival runs: the match-making service, or a simulation on the device.
class IPVPMatchMakingDataSource {
 public:
  virtual ~IPVPMatchMakingDataSource() = default;
  /// Enters the queue; `token` is sent only when `withToken` is true.
  virtual engine::Task<PVPMatchingState> StartMatchMaking(std::string token, bool withToken) = 0;
  virtual engine::Task<PVPMatchingState> CheckMatchMaking(std::string matchmakingSessionId) = 0;
  /// Leaves the queue; returns at once.
  virtual void CancelMatchMaking() = 0;
};

class MatchMakingServiceApiBase : public net::UserServiceApiBase {
 public:
  static constexpr const char* ServiceRoot = "/tarnwick-matchmaking-service";
  using UserServiceApiBase::UserServiceApiBase;

 protected:
  /// Posts to the end point with the header (none when `header` is empty) and reads the answer:
  /// a 5xx fails with `errorPrefix`, the status, ": " and the body; a 4xx is logged and answered
  /// with its status and nothing else; anything but a readable 200 is logged and answered empty.
  template <class T>
  engine::Task<T> Send(const char* endPoint, std::string header, std::string value,
                       const char* errorPrefix);
};

class StartMatchMakingRequest : public MatchMakingServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/matchmaking/enter";
  static constexpr const char* OptionalMatchingTokenKey = "matching_token";
  using MatchMakingServiceApiBase::MatchMakingServiceApiBase;
  engine::Task<StartMatchMakingResponse> Send(std::string token, bool withToken);
};

class CheckMatchMakingRequest : public MatchMakingServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/matchmaking/check";
  static constexpr const char* MatchmakingSessionId = "matchmaking_session_id";
  using MatchMakingServiceApiBase::MatchMakingServiceApiBase;
  engine::Task<CheckMatchMakingResponse> Send(std::string matchmakingSessionId);
};

class CancelMatchMakingRequest : public MatchMakingServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/public/matchmaking/cancel";
  using MatchMakingServiceApiBase::MatchMakingServiceApiBase;
  /// Posts and ignores the answer and any failure.
  engine::Task<> Send();
};

/// The match-making service over the server platform; the requests are made on the first call
/// and kept.
class PVPMatchMakingKIVService : public engine::Owner {
 public:
  explicit PVPMatchMakingKIVService(std::shared_ptr<const wallet::IServerPlatform> platform)
      : _platform(std::move(platform)) {}

  engine::Task<StartMatchMakingResponse> StartMatchMaking(std::string token, bool withToken);
  engine::Task<CheckMatchMakingResponse> CheckMatchMaking(std::string matchmakingSessionId);
  void CancelMatchMaking();

 private:
  void Setup();

  std::shared_ptr<const wallet::IServerPlatform> _platform;
  std::unique_ptr<StartMatchMakingRequest> _start;
  std::unique_ptr<CheckMatchMakingRequest> _check;
  std::unique_ptr<CancelMatchMakingRequest> _cancel;
  bool _initialized = false;
};

/// The online search for a rival.
class PVPMatchMakingKIVDataSource : public engine::Owner, public IPVPMatchMakingDataSource {
 public:
  explicit PVPMatchMakingKIVDataSource(PVPMatchMakingKIVService& service) : _service(service) {}

  engine::Task<PVPMatchingState> StartMatchMaking(std::string token, bool withToken) override;
  engine::Task<PVPMatchingState> CheckMatchMaking(std::string matchmakingSessionId) override;
  void CancelMatchMaking() override { _service.CancelMatchMaking(); }

 private:
  PVPMatchMakingKIVService& _service;
};

/// What the match-making screen calls: each call goes to the data source that the match's
/// settings chose, read anew every time, while the PVP feature is on.
class PVPMatchMakingController : public engine::Owner {
 public:
  static constexpr const char* InactiveMessage = "PVP mode is inactive.";

  /// `isPVPEnabled` answers the remote switch "pvp-mode.feature-available"; `dataSource` the
  /// current match's match-making data source.
  PVPMatchMakingController(std::function<IPVPMatchMakingDataSource&()> dataSource,
                           std::function<bool()> isPVPEnabled)
      : _dataSource(std::move(dataSource)), _isPVPEnabled(std::move(isPVPEnabled)) {}

  bool IsFeatureActive() const { return _isPVPEnabled && _isPVPEnabled(); }
  /// Fail with std::runtime_error InactiveMessage while the feature is off.
  engine::Task<PVPMatchingState> StartMatchMaking(std::string token, bool withToken);
  engine::Task<PVPMatchingState> CheckMatchMaking(std::string matchmakingSessionId);
  /// Throws std::runtime_error InactiveMessage at once while the feature is off.
  void CancelMatchMaking();

 private:
  std::function<IPVPMatchMakingDataSource&()> _dataSource;
  std::function<bool()> _isPVPEnabled;
};

}  // namespace pvp
