#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/task.h"
#include "net/api/user_service_api_base.h"
#include "wallet/inventory_records.h"
#include "wallet/server_platform.h"

namespace wallet {

/// The inventory service's requests: each answer is checked by the API base (a status outside
/// 200 to 299 is a typed error, then anything but 200 or an unreadable body fails).
class InventoryServiceApiBase : public net::UserServiceApiBase {
 public:
  static constexpr const char* ServiceRoot = "/qel-inventory-service";
  using UserServiceApiBase::UserServiceApiBase;

 protected:
  /// GET of `path`; a failed check or parse is logged and gives none.
  template <class T>
  engine::Task<std::optional<T>> GetOrNothing(std::string path);
  /// POST of `path` with `body` (none when empty); every failure reaches the caller.
  engine::Task<EmptyResponse> Post(std::string path, std::string body);
};

class GetItemsRequest : public InventoryServiceApiBase {
 public:
  using InventoryServiceApiBase::InventoryServiceApiBase;
  engine::Task<std::optional<GetItemsResponse>> Send();
};

class GetSlotsRequest : public InventoryServiceApiBase {
 public:
  using InventoryServiceApiBase::InventoryServiceApiBase;
  engine::Task<std::optional<GetSlotsResponse>> Send();
};

/// Equips an item into the slot the request is bound to.
class EquipItemRequest : public InventoryServiceApiBase {
 public:
  EquipItemRequest(std::string baseUrl, net::HttpServicePtr http,
                   std::shared_ptr<const net::IDtoFormatter> dto, std::string slotId);
  engine::Task<EmptyResponse> Send(std::string itemId);

 private:
  std::string _slotId;
};

/// Empties a slot; the server refuses a slot that cannot be cleared.
class ClearSlotRequest : public InventoryServiceApiBase {
 public:
  using InventoryServiceApiBase::InventoryServiceApiBase;
  /// The id travels as one path segment, percent-encoded.
  engine::Task<EmptyResponse> Send(std::string slotId);
};

class MarkItemAsSeenRequest : public InventoryServiceApiBase {
 public:
  using InventoryServiceApiBase::InventoryServiceApiBase;
  /// The id travels as one path segment, percent-encoded.
  engine::Task<EmptyResponse> Send(std::string itemId);
};

/// The inventory service's client. Its requests are built on the first call.
class InventoryKIVService {
 public:
  explicit InventoryKIVService(std::shared_ptr<const IServerPlatform> platform)
      : _platform(std::move(platform)) {}

  /// None when the answer failed its check (logged); a transport failure fails the task.
  engine::Task<std::optional<GetItemsResponse>> FetchInventory();
  engine::Task<std::optional<GetSlotsResponse>> GetSlots();
  engine::Task<EmptyResponse> EquipCaptain(std::string captainItemId);
  engine::Task<EmptyResponse> EquipBooster(std::string boosterItemId);
  /// The game's data source offers no clear: the lobby only ever equips.
  engine::Task<EmptyResponse> ClearSlot(std::string slotId);
  engine::Task<EmptyResponse> MarkItemAsSeen(std::string itemId);

 private:
  void Setup();

  std::shared_ptr<const IServerPlatform> _platform;
  std::unique_ptr<GetItemsRequest> _items;
  std::unique_ptr<GetSlotsRequest> _slots;
  std::unique_ptr<EquipItemRequest> _equipCaptain;
  std::unique_ptr<EquipItemRequest> _equipBooster;
  std::unique_ptr<ClearSlotRequest> _clear;
  std::unique_ptr<MarkItemAsSeenRequest> _seen;
};

class IInventoryServiceDataSource {
 public:
  virtual ~IInventoryServiceDataSource() = default;
  virtual engine::Task<std::optional<GetItemsResponse>> GetItems() = 0;
  virtual engine::Task<EmptyResponse> EquipCaptain(std::string captainItemId) = 0;
  virtual engine::Task<EmptyResponse> EquipBooster(std::string boosterItemId) = 0;
  virtual engine::Task<std::optional<GetSlotsResponse>> GetSlots() = 0;
  virtual engine::Task<EmptyResponse> MarkItemAsSeen(std::string itemId) = 0;
};

/// Forwards each operation to the client unchanged.
class InventoryServiceKIVDataSource : public IInventoryServiceDataSource {
 public:
  explicit InventoryServiceKIVDataSource(InventoryKIVService& service) : _service(service) {}
  engine::Task<std::optional<GetItemsResponse>> GetItems() override {
    return _service.FetchInventory();
  }
  engine::Task<EmptyResponse> EquipCaptain(std::string id) override {
    return _service.EquipCaptain(std::move(id));
  }
  engine::Task<EmptyResponse> EquipBooster(std::string id) override {
    return _service.EquipBooster(std::move(id));
  }
  engine::Task<std::optional<GetSlotsResponse>> GetSlots() override { return _service.GetSlots(); }
  engine::Task<EmptyResponse> MarkItemAsSeen(std::string id) override {
    return _service.MarkItemAsSeen(std::move(id));
  }

 private:
  InventoryKIVService& _service;
};

}  // namespace wallet
