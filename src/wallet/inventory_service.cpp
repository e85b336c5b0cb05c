/*
 * Turns the inventory operations into HTTP calls. The client builds its request objects on the
 * first call and passes each operation to one of them, which forms the path and uses one of two
 * shared helpers. The reading helper turns a rejected answer into none, while the posting helper
 * lets every failure through. The returned tasks run on request objects the client owns, so the
 * client has to outlive them.
 */
#include "wallet/inventory_service.h"

#include <spdlog/spdlog.h>

#include "net/api/user_service_api_base_io.h"
#include "net/http/uri_query_builder.h"

namespace wallet {
namespace {

constexpr const char* kInventory = "/public/inventory/";
constexpr const char* kSendMethod = "Send";

}  // namespace

// Defined here rather than in the header, which works because both uses, items and slots, are in
// this file too.
template <class T>
engine::Task<std::optional<T>> InventoryServiceApiBase::GetOrNothing(std::string path) {
  const std::string url = CompleteUrl(std::string(ServiceRoot) + path);
  auto request = net::MakeRequest(net::HttpMethod::Get, url);
  // The await stands outside the try on purpose: a transport failure fails the task, and only a
  // failed check or parse below becomes none.
  const net::HttpStringResponsePtr response = co_await net::WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, engine::CancellationToken()), url);
  try {
    co_return ValidateAndParseResponse<T>(response, kSendMethod);
  } catch (const std::exception& error) {
    spdlog::error("{}", error.what());
  }
  co_return std::nullopt;
}

engine::Task<EmptyResponse> InventoryServiceApiBase::Post(std::string path, std::string body) {
  const std::string url = CompleteUrl(std::string(ServiceRoot) + path);
  auto request = net::MakeRequest(net::HttpMethod::Post, url);
  // Clear and seen pass no body, so their POST carries no content; equip passes JSON.
  if (!body.empty()) request->WithJsonContent(body);
  const net::HttpStringResponsePtr response = co_await net::WrapWithApiExceptionsAsync(
      *this, HttpService()->GetStringResponseAsync(request, engine::CancellationToken()), url);
  co_return ValidateAndParseResponse<EmptyResponse>(response, kSendMethod);
}

engine::Task<std::optional<GetItemsResponse>> GetItemsRequest::Send() {
  return GetOrNothing<GetItemsResponse>(std::string(kInventory) + "items");
}

engine::Task<std::optional<GetSlotsResponse>> GetSlotsRequest::Send() {
  return GetOrNothing<GetSlotsResponse>(std::string(kInventory) + "slots");
}

EquipItemRequest::EquipItemRequest(std::string baseUrl, net::HttpServicePtr http,
                                   std::shared_ptr<const net::IDtoFormatter> dto,
                                   std::string slotId)
    : InventoryServiceApiBase(std::move(baseUrl), std::move(http), std::move(dto)),
      _slotId(std::move(slotId)) {}

struct EquipItemBody {
  std::string itemId;
};
BOOST_DESCRIBE_STRUCT(EquipItemBody, (), (itemId))

engine::Task<EmptyResponse> EquipItemRequest::Send(std::string itemId) {
  // A request bound to "captain" posts to "/public/inventory/slots/captain/equip" under the
  // service root. The slot is in the path and the item id in the body.
  return Post(std::string(kInventory) + "slots/" + net::UriEncodeSegment(_slotId) + "/equip",
              DtoFormatter().Serialize(EquipItemBody{std::move(itemId)}));
}

engine::Task<EmptyResponse> ClearSlotRequest::Send(std::string slotId) {
  return Post(std::string(kInventory) + "slots/" + net::UriEncodeSegment(slotId) + "/clear", {});
}

engine::Task<EmptyResponse> MarkItemAsSeenRequest::Send(std::string itemId) {
  // The id comes from the server; as one encoded segment it can name no other path.
  return Post(std::string(kInventory) + "items/" + net::UriEncodeSegment(itemId) + "/seen", {});
}

// Each public method calls this first, since the request pointers are null until then. _items
// stands for the whole set. The base URL is read once, so a later change of it does not reach
// requests already built.
void InventoryKIVService::Setup() {
  if (_items) return;
  const std::string base = _platform->GetBaseUrl();
  const net::HttpServicePtr http = _platform->HttpServiceWithAuth();
  const auto dto = _platform->DtoFormatter();
  _items = std::make_unique<GetItemsRequest>(base, http, dto);
  _slots = std::make_unique<GetSlotsRequest>(base, http, dto);
  // The two equip requests differ only in the slot they are bound to. The special booster slot has
  // none.
  _equipCaptain =
      std::make_unique<EquipItemRequest>(base, http, dto, InventoryServiceConst::SlotType::Captain);
  _equipBooster =
      std::make_unique<EquipItemRequest>(base, http, dto, InventoryServiceConst::SlotType::Booster);
  _clear = std::make_unique<ClearSlotRequest>(base, http, dto);
  _seen = std::make_unique<MarkItemAsSeenRequest>(base, http, dto);
}

engine::Task<std::optional<GetItemsResponse>> InventoryKIVService::FetchInventory() {
  Setup();
  return _items->Send();
}
engine::Task<std::optional<GetSlotsResponse>> InventoryKIVService::GetSlots() {
  Setup();
  return _slots->Send();
}
engine::Task<EmptyResponse> InventoryKIVService::EquipCaptain(std::string captainItemId) {
  Setup();
  return _equipCaptain->Send(std::move(captainItemId));
}
engine::Task<EmptyResponse> InventoryKIVService::EquipBooster(std::string boosterItemId) {
  Setup();
  return _equipBooster->Send(std::move(boosterItemId));
}
engine::Task<EmptyResponse> InventoryKIVService::ClearSlot(std::string slotId) {
  Setup();
  return _clear->Send(std::move(slotId));
}
engine::Task<EmptyResponse> InventoryKIVService::MarkItemAsSeen(std::string itemId) {
  Setup();
  return _seen->Send(std::move(itemId));
}

}  // namespace wallet
