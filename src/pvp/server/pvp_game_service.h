#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <boost/describe/class.hpp>

#include "engine/ordered_map.h"
#include "engine/owner.h"
#include "engine/task.h"
#include "level/pvp/pvp_game_data.h"
#include "net/api/user_service_api_base.h"
#include "wallet/server_platform.h"

namespace pvp {

/// The kinds of a turn submission.
struct TurnSubmissionType {
  static constexpr const char* Regular = "REGULAR";
  static constexpr const char* Timeout = "TIMEOUT";
  static constexpr const char* NoActions = "NO_ACTIONS";
};

/// The end of one turn ("type", "totalScores", "playedActionsCount" on the wire).
struct TurnSubmission {
  /// One of TurnSubmissionType.
  std::string Type;
  /// Both players' totals after the turn, by user id.
  engine::OrderedMap<std::string, std::int32_t> TotalScores;
  /// The actions posted in the turn.
  std::int32_t PlayedActionsCount = 0;
};
BOOST_DESCRIBE_STRUCT(TurnSubmission, (), (Type, TotalScores, PlayedActionsCount))

/// The body of a turn submission ("turnId", "submission").
struct PVPSubmitTurnParameters {
  std::string TurnId;
  pvp::TurnSubmission TurnSubmission;
};
BOOST_DESCRIBE_STRUCT(PVPSubmitTurnParameters, (), (TurnId, TurnSubmission))

struct PVPGameReadyResponse {
  /// The HTTP status of the answer; 0 when none was taken.
  std::int32_t StatusCode = 0;
};
struct PVPPostActionResponse {};
BOOST_DESCRIBE_STRUCT(PVPPostActionResponse, (), ())
struct PVPSubmitTurnResponse {};
BOOST_DESCRIBE_STRUCT(PVPSubmitTurnResponse, (), ())
struct PVPSurrenderResponse {};
BOOST_DESCRIBE_STRUCT(PVPSurrenderResponse, (), ())

/// The four requests of a match to the game service. The service answers the moves over the
/// messaging topics, not here.
class IPVPGameService {
 public:
  virtual ~IPVPGameService() = default;
  virtual engine::Task<PVPGameReadyResponse> SendGameReady(std::string gameId) = 0;
  virtual engine::Task<PVPPostActionResponse> PostAction(
      std::string gameId, level::PVPPlayerActionMessagePayload action) = 0;
  virtual engine::Task<PVPSubmitTurnResponse> SubmitTurn(std::string gameId,
                                                         PVPSubmitTurnParameters parameters) = 0;
  virtual engine::Task<PVPSurrenderResponse> Surrender(std::string gameId) = 0;
};

/// What a match calls on its back end: the game service, or a simulation of it on the device.
class IPVPGameDataSource {
 public:
  virtual ~IPVPGameDataSource() = default;
  /// Prepares a new match; called each time the match-making screen opens.
  virtual void Initialize() = 0;
  virtual engine::Task<PVPGameReadyResponse> SendGameReady(std::string gameId) = 0;
  virtual engine::Task<PVPPostActionResponse> PostAction(
      std::string gameId, level::PVPPlayerActionMessagePayload action) = 0;
  virtual engine::Task<PVPSubmitTurnResponse> SubmitTurn(std::string gameId,
                                                         PVPSubmitTurnParameters parameters) = 0;
  virtual engine::Task<PVPSurrenderResponse> Surrender(std::string gameId) = 0;
};

/// The requests of the game service: its root, "/public/games/", the game id as one escaped
/// path segment, then each request's end point.
class PVPGameServiceApiBase : public net::UserServiceApiBase {
 public:
  static constexpr const char* ServiceRoot = "/tarnwick-pvp-service";
  using UserServiceApiBase::UserServiceApiBase;

  /// The address of `endPoint` for a game. Throws std::invalid_argument for an empty game id.
  std::string GameUrl(const std::string& gameId, const char* endPoint) const;

 protected:
  /// Posts `body` (none when empty) through the authorised service and waits for the answer.
  engine::Task<net::HttpStringResponsePtr> Post(std::string url, std::string body);
};

/// Ready: a 5xx answer fails with "PVPGameReadyRequest error: " and the body; any other
/// answer is returned with its status.
class PVPGameReadyRequest : public PVPGameServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/ready";
  using PVPGameServiceApiBase::PVPGameServiceApiBase;
  engine::Task<PVPGameReadyResponse> Send(std::string gameId);
};

/// An action: a 5xx answer fails with "PVPPostActionRequest error: " and the body; a refusal
/// (4xx, or any answer but 200 with a body) is logged and counts as done.
class PVPPostActionRequest : public PVPGameServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/action/";
  using PVPGameServiceApiBase::PVPGameServiceApiBase;
  engine::Task<PVPPostActionResponse> Send(std::string gameId,
                                           level::PVPPlayerActionMessagePayload action);
};

/// A turn's end, answered as the action.
class PVPSubmitTurnRequest : public PVPGameServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/submit-turn";
  using PVPGameServiceApiBase::PVPGameServiceApiBase;
  engine::Task<PVPSubmitTurnResponse> Send(std::string gameId, PVPSubmitTurnParameters parameters);
};

/// A surrender: every failure, a refusal included, fails the call.
class PVPSurrenderRequest : public PVPGameServiceApiBase {
 public:
  static constexpr const char* EndPoint = "/surrender";
  using PVPGameServiceApiBase::PVPGameServiceApiBase;
  engine::Task<PVPSurrenderResponse> Send(std::string gameId);
};

/// The game service over the server platform. The requests are made on the first call and
/// kept.
class PVPGameServiceKIV : public engine::Owner, public IPVPGameService {
 public:
  explicit PVPGameServiceKIV(std::shared_ptr<const wallet::IServerPlatform> platform)
      : _platform(std::move(platform)) {}

  engine::Task<PVPGameReadyResponse> SendGameReady(std::string gameId) override;
  engine::Task<PVPPostActionResponse> PostAction(
      std::string gameId, level::PVPPlayerActionMessagePayload action) override;
  engine::Task<PVPSubmitTurnResponse> SubmitTurn(std::string gameId,
                                                 PVPSubmitTurnParameters parameters) override;
  engine::Task<PVPSurrenderResponse> Surrender(std::string gameId) override;

 private:
  void Setup();

  std::shared_ptr<const wallet::IServerPlatform> _platform;
  std::unique_ptr<PVPGameReadyRequest> _ready;
  std::unique_ptr<PVPPostActionRequest> _action;
  std::unique_ptr<PVPSubmitTurnRequest> _submitTurn;
  std::unique_ptr<PVPSurrenderRequest> _surrender;
  bool _initialized = false;
};

/// The online back end of a match: each call is logged and handed to the game service.
class PVPGameDataSourceKIV : public engine::Owner, public IPVPGameDataSource {
 public:
  explicit PVPGameDataSourceKIV(IPVPGameService& service) : _service(service) {}

  void Initialize() override {}
  engine::Task<PVPGameReadyResponse> SendGameReady(std::string gameId) override;
  engine::Task<PVPPostActionResponse> PostAction(
      std::string gameId, level::PVPPlayerActionMessagePayload action) override;
  engine::Task<PVPSubmitTurnResponse> SubmitTurn(std::string gameId,
                                                 PVPSubmitTurnParameters parameters) override;
  engine::Task<PVPSurrenderResponse> Surrender(std::string gameId) override;

 private:
  IPVPGameService& _service;
};

}  // namespace pvp
