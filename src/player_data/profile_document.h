#pragma once

// The cloud profile: one document per player on the document service, read with GET and written
// with PUT under an optimistic version, and the result record every call answers with.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "engine/json_fwd.h"
#include "net/api/user_service_api_base.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_record.h"

namespace player_data {

/// The profile: the player record, the level progress and the active effects; each may be
/// missing (its local file does not exist).
struct UserProfileDto {
  std::shared_ptr<User> userData;
  std::optional<std::vector<ProgressData>> progressData;
  /// The active effects record as its file holds it.
  std::shared_ptr<engine::json::Json> activeEffects;
};

/// {"version", "content"}: the document, with its content typed or as a JSON tree.
struct DocumentServiceDto {
  std::uint64_t version = 0;
  std::shared_ptr<UserProfileDto> content;
};
struct DocumentServiceJsonDto {
  std::uint64_t version = 0;
  std::shared_ptr<engine::json::Json> content;
};

/// What a PUT answers: the document's new version.
struct DocumentServiceVersionData {
  std::uint64_t version = 0;
};
BOOST_DESCRIBE_STRUCT(DocumentServiceVersionData, (), (version))

/// The body of a 409: the server's current version.
struct DocumentServiceErrorDto {
  DocumentServiceVersionData content;
};
BOOST_DESCRIBE_STRUCT(DocumentServiceErrorDto, (), (content))

/// "documentData.data": {"profile":{"version":N}}.
struct DocumentServiceFileInfo {
  std::uint64_t version = 0;
};
BOOST_DESCRIBE_STRUCT(DocumentServiceFileInfo, (), (version))
struct DocumentServiceSaveFileData {
  DocumentServiceFileInfo profile;
};
BOOST_DESCRIBE_STRUCT(DocumentServiceSaveFileData, (), (profile))

enum class Result : int32_t { Success = 0, Error = 1 };
enum class ResultError : int32_t {
  None = 0,
  Unknown = 1,
  Conflict = 2,
  NoResource = 3,
  Cancelled = 4,
  NetworkIssue = 5,
  FeatureDisabled = 6,
};
BOOST_DESCRIBE_ENUM(Result, Success, Error)
BOOST_DESCRIBE_ENUM(ResultError, None, Unknown, Conflict, NoResource, Cancelled, NetworkIssue,
                    FeatureDisabled)

/// The outcome of one call: it never throws for an HTTP or transport failure.
struct DocumentServiceSyncResult {
  virtual ~DocumentServiceSyncResult() = default;

  player_data::Result Result = player_data::Result::Success;
  ResultError Error = ResultError::None;
  /// Kept only for Unknown errors.
  std::exception_ptr Exception;
  /// The version the answer carries; 0 when none.
  std::uint64_t Version = 0;

  bool IsError() const { return Result == player_data::Result::Error; }
  /// The exception's message, empty when there is none.
  std::string ExceptionMessage() const;
  /// "Result: Error Error: Conflict ExceptionMsg: ".
  virtual std::string ToTelemetryString() const;
};

struct UserProfilePutResult : DocumentServiceSyncResult {
  static std::shared_ptr<UserProfilePutResult> CreateErrorUnknown();
  static std::shared_ptr<UserProfilePutResult> CreateErrorFeatureDisabled();
};

template <class Dto>
struct UserProfileGetResult : DocumentServiceSyncResult {
  /// The received document; null when there was none.
  std::shared_ptr<Dto> ServiceDto;

  static std::shared_ptr<UserProfileGetResult> CreateErrorUnknown() {
    auto result = std::make_shared<UserProfileGetResult>();
    result->Result = player_data::Result::Error;
    result->Error = ResultError::Unknown;
    return result;
  }
  static std::shared_ptr<UserProfileGetResult> CreateErrorFeatureDisabled() {
    auto result = CreateErrorUnknown();
    result->Error = ResultError::FeatureDisabled;
    return result;
  }
};
using UserProfileTypedGetResult = UserProfileGetResult<DocumentServiceDto>;
using UserProfileJsonGetResult = UserProfileGetResult<DocumentServiceJsonDto>;

/// A 409: the version given was not the server's; it carries the server's current one.
class ResourceConflictException : public net::UserServiceApiException {
 public:
  ResourceConflictException(std::string methodName, std::string errorCode,
                            std::string errorDescription, std::string incidentId,
                            std::shared_ptr<const net::HttpResponse> response,
                            std::uint64_t conflictVersion);
  const std::uint64_t ConflictVersion;
};

}  // namespace player_data

/// A received document: its version and its content as it came (a missing or null content is
/// none). Read only: the request writes its body itself.
template <>
struct engine::json::Converter<player_data::DocumentServiceJsonDto> {
  static void Read(const nlohmann::ordered_json& json, player_data::DocumentServiceJsonDto& out);
};
