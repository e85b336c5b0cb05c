/*
 * Declares the wire structs, the model structs and the client of the in-app message service.
 * Requests are serialized from ActionDto and ViewedDto; answers are parsed into the other Dto
 * types and copied field by field into the model structs that callers receive. Callers can depend
 * on the abstract interface, while the concrete client adds the service address and the HTTP and
 * formatter objects kept by its base.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "net/api/any_json.h"
#include "net/api/api_service_base.h"

namespace net::inapps {

// Body of the user-action call. SendInAppUserAction fills it by position, so the text must stay
// ahead of the number.
struct ActionDto {
  std::string action;
  std::int32_t value = 0;
};
// Boost.Describe records the listed members for compile-time reflection. A member added to the
// struct but not to this list stays invisible to code that walks the description, and the same
// holds for the other described structs here.
BOOST_DESCRIBE_STRUCT(ActionDto, (), (action, value))

struct ViewedDto {
  // Takes over the caller's list by move, in the given order and with duplicates kept.
  std::vector<std::int64_t> inAppIds;
};
BOOST_DESCRIBE_STRUCT(ViewedDto, (), (inAppIds))

struct SkuUnitDto {
  std::int64_t skuId = 0;
  // Free-form JSON, passed on to the model without being interpreted.
  AnyJson additionalData;
};
BOOST_DESCRIBE_STRUCT(SkuUnitDto, (), (skuId, additionalData))

struct BonusDto {
  std::int64_t id = 0;
  std::string idempotenceId;
  std::int64_t bonusTypeId = 0;
  // The three Ts fields are copied to the model as plain numbers: no conversion of unit or time
  // zone takes place.
  std::int64_t activeFromTs = 0;
  std::int64_t activeToTs = 0;
  std::int64_t createdTs = 0;
  AnyJson additionalData;
  std::vector<SkuUnitDto> skuUnits;
};
BOOST_DESCRIBE_STRUCT(BonusDto, (),
                      (id, idempotenceId, bonusTypeId, activeFromTs, activeToTs, createdTs,
                       additionalData, skuUnits))

struct InAppDto {
  std::int32_t action = 0;
  // Two levels of string keys. The conversion keeps both keys as they are and translates only the
  // bonuses.
  std::map<std::string, std::map<std::string, BonusDto>> bonuses;
  // 32 bits here but 64 in InApp, so the copy widens and cannot lose a value.
  std::int32_t contentType = 0;
  std::int32_t event = 0;
  std::int64_t expiration = 0;
  std::int32_t group = 0;
  std::int64_t id = 0;
  std::int32_t priority = 0;
  std::int32_t trigger = 0;
  std::int32_t type = 0;
  std::int32_t viewCount = 0;
  // Arrives in the model as DataJson.
  AnyJson data;
};
BOOST_DESCRIBE_STRUCT(InAppDto, (),
                      (action, bonuses, contentType, event, expiration, group, id, priority,
                       trigger, type, viewCount, data))

struct RewardDto {
  std::int64_t skuId = 0;
  std::int64_t statusCode = 0;
  std::string status;
  AnyJson result;
};
BOOST_DESCRIBE_STRUCT(RewardDto, (), (skuId, statusCode, status, result))

struct ActionResultDto {
  // Optional so that an answer that grants no bonus can be told from one with default values.
  std::optional<BonusDto> userBonus;
  std::vector<RewardDto> rewardResults;
};
BOOST_DESCRIBE_STRUCT(ActionResultDto, (), (userBonus, rewardResults))

struct SkuUnit {
  // Holds the skuId of the wire struct under a shorter name.
  std::int64_t Id = 0;
  AnyJson AdditionalData;
};
BOOST_DESCRIBE_STRUCT(SkuUnit, (), (Id, AdditionalData))

struct Bonus {
  // The member order is part of the contract: InappsClientToModel builds this struct from a
  // positional list, so a member inserted in the middle shifts the values after it, and many of
  // the types are alike enough to compile. New members belong at the end, or the conversion has to
  // change with them.
  std::int64_t Id = 0;
  std::string IdempotenceId;
  // Comes from bonusTypeId, as an unchecked number.
  std::int64_t Type = 0;
  std::int64_t ActiveFrom = 0;
  // Comes from activeToTs, so it is the end of the active period that ActiveFrom begins.
  std::int64_t Expiration = 0;
  std::int64_t Created = 0;
  AnyJson AdditionalData;
  std::vector<SkuUnit> SkuUnits;
};
BOOST_DESCRIBE_STRUCT(Bonus, (),
                      (Id, IdempotenceId, Type, ActiveFrom, Expiration, Created, AdditionalData,
                       SkuUnits))

/// A message for the player: content, an action, perhaps bonuses.
struct InApp {
  std::int32_t Action = 0;
  // Outer keys whose inner map was empty in the answer are missing here, so look keys up with find
  // or count instead of assuming that they exist.
  std::map<std::string, std::map<std::string, Bonus>> Bonuses;
  std::int64_t ContentType = 0;
  std::int32_t Event = 0;
  std::int64_t Expiration = 0;
  std::int32_t Group = 0;
  std::int64_t Id = 0;
  std::int32_t Priority = 0;
  std::int32_t Trigger = 0;
  std::int32_t Type = 0;
  std::int32_t ViewCount = 0;
  AnyJson DataJson;
};
BOOST_DESCRIBE_STRUCT(InApp, (),
                      (Action, Bonuses, ContentType, Event, Expiration, Group, Id, Priority,
                       Trigger, Type, ViewCount, DataJson))

struct Reward {
  // Reward and ActionResult carry no Boost description, unlike the structs above, so code that
  // relies on one cannot process them.
  std::int64_t SkuId = 0;
  std::int64_t StatusCode = 0;
  std::string Status;
  AnyJson Result;
};

// What SendInAppUserAction returns; Rewards keeps the order of the answer and is empty when
// nothing was granted.
struct ActionResult {
  std::optional<Bonus> Bonus;
  std::vector<Reward> Rewards;
};

// Arguments are passed by value so that an implementation written as a coroutine can own them for
// as long as its task runs. The virtual destructor allows deletion through this interface.
class IInAppsClient {
 public:
  virtual ~IInAppsClient() = default;
  virtual engine::Task<std::vector<InApp>> GetInApps(engine::CancellationToken token) = 0;
  virtual engine::Task<std::vector<InApp>> GetInAppsByIds(std::vector<std::int64_t> ids,
                                                          engine::CancellationToken token) = 0;
  virtual engine::Task<std::vector<InApp>> GetInAppsForEvent(std::string eventName,
                                                             engine::CancellationToken token) = 0;
  // The overload with a value adds it as a query parameter; the shorter one sends no such
  // parameter.
  virtual engine::Task<std::vector<InApp>> GetInAppsForEvent(std::string eventName,
                                                             std::string eventValue,
                                                             engine::CancellationToken token) = 0;
  virtual engine::Task<> SetInAppsAsViewedByIds(std::vector<std::int64_t> ids,
                                                engine::CancellationToken token) = 0;
  virtual engine::Task<ActionResult> SendInAppUserAction(std::int64_t id, std::string userAction,
                                                         std::int32_t actionValue,
                                                         engine::CancellationToken token) = 0;
};

/// The in-app message service, under the given address + "/public/client". The game asks by
/// event ("login", "afterAdventure", "afterBattlegrounds", "arrivePVPScreen").
class InAppsClient : public ApiServiceBase, public IInAppsClient {
 public:
  // The address may end in slashes; they are removed before the client path is added.
  InAppsClient(std::string inAppsServiceUrl, HttpServicePtr httpService,
               std::shared_ptr<const IDtoFormatter> dtoFormatter);

  engine::Task<std::vector<InApp>> GetInApps(engine::CancellationToken token) override;
  engine::Task<std::vector<InApp>> GetInAppsByIds(std::vector<std::int64_t> ids,
                                                  engine::CancellationToken token) override;
  engine::Task<std::vector<InApp>> GetInAppsForEvent(std::string eventName,
                                                     engine::CancellationToken token) override;
  engine::Task<std::vector<InApp>> GetInAppsForEvent(std::string eventName, std::string eventValue,
                                                     engine::CancellationToken token) override;
  /// Succeeds for any answer that arrives, whatever its status.
  engine::Task<> SetInAppsAsViewedByIds(std::vector<std::int64_t> ids,
                                        engine::CancellationToken token) override;
  engine::Task<ActionResult> SendInAppUserAction(std::int64_t id, std::string userAction,
                                                 std::int32_t actionValue,
                                                 engine::CancellationToken token) override;

 private:
  // Single way out for the requests of this class, so that failures pass through the same API
  // exception wrapper. A new call should use it instead of the HTTP service directly.
  engine::Task<HttpStringResponsePtr> GetStringResponseAsync(HttpRequestPtr request,
                                                             engine::CancellationToken token);
  // Sends a GET and converts the list in the answer; the fetching methods differ just in the
  // address they pass.
  engine::Task<std::vector<InApp>> GetList(std::string url, engine::CancellationToken token);
};

}  // namespace net::inapps
