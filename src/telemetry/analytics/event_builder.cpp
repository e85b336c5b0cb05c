/*
 * Fills the tables that analytics records carry: player state read at that moment, dynamic
 * parameters registered earlier and, for the event stream, counters and balances. Build takes an
 * event number, creates the record and has the base class add the shared parameters, which in turn
 * calls the overridden unit upgrade table. Keys enter the record's table through AddNew, so two
 * sources claiming one name raise an error and do not overwrite each other. The platform and IP
 * helpers stand apart from that path.
 */
#include "telemetry/analytics/event_builder.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "platform/device_facts.h"
#include "telemetry/analytics/analytics_game_state.h"
#include "telemetry/analytics/analytics_utils.h"
#include "telemetry/analytics/meta_analytics.h"
#include "telemetry/analytics/permanent_data.h"

namespace telemetry {

using engine::json::Value;

// The check comes before the write, so a duplicate key leaves the table with its old value when
// the exception is thrown.
void AddNew(Value& table, std::string_view key, Value value) {
  const std::string name(key);
  if (table.contains(name)) {
    throw std::logic_error("An item with the same key has already been added. Key: " + name);
  }
  table[name] = std::move(value);
}

namespace {

std::string_view ReachabilityName(platform::NetworkReachability reachability) {
  switch (reachability) {
    case platform::NetworkReachability::ViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case platform::NetworkReachability::ViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
    case platform::NetworkReachability::NotReachable:
      // Leaves the switch, so this value and one outside the enumeration share the final return.
      break;
  }
  return "NotReachable";
}

// Expects host byte order and tests the three private IPv4 blocks by their leading 8, 12 and 16
// bits. For example, 0xAC140001 shifted by 20 gives 0xAC1 and matches, while 0xAC200001 gives
// 0xAC2 and does not.
bool IsPrivate(std::uint32_t address) {
  return (address >> 24) == 10 || (address >> 20) == 0xAC1 || (address >> 16) == 0xC0A8;
}

}  // namespace

// The operating system and version are read once here. Other player values are asked of the state
// for each record, so the state must outlive the builder.
AnalyticsEventBuilderBase::AnalyticsEventBuilderBase(const IAnalyticsGameState& state)
    : _state(state),
      _operatingSystem(platform::AndroidBridge::Facts().OperatingSystem),
      _version(state.ClientVersion()) {}

void AnalyticsEventBuilderBase::AddDynamicDataToAllEvents(const Value& parameters) {
  if (!parameters.is_object()) return;
  // A key registered here must differ from the names the builder adds itself: with "Energy"
  // registered, AddNew would throw for every later record.
  for (const auto& [key, value] : parameters.items()) _dynamicParameters[key] = value;
}

void AnalyticsEventBuilderBase::AddDefaultParametersTo(Value& table, std::string_view eventName) {
  AddNew(table, "ApplicationPlatform", _applicationPlatform);
  AddNew(table, "OperatingSystem", _operatingSystem);
  AddNew(table, "Version", _version);
  AddNew(table, "LastLevelNumber", _state.LastLevelNumber());
  AddNew(table, "Energy", engine::json::detail::FloatValue(_state.Energy()));
  AddNew(table, "ActiveDay", _state.ActiveDay());
  // A virtual call, so a record of the event stream gets the tables that also carry "Source".
  AddNew(table, "UnitUpgrade", GetUnitUpgradesParameter(eventName));
  AddNew(table, "TotalActivePlayTime", _state.TotalActivePlayTime());
  AddNew(table, "TotalPlayTime", _state.TotalPlayTime());
  AddNew(table, "LoadABGroup", _state.ABGroup());
  AddNew(table, "GameEvent", Value{{"Source", "GameEvent"}});
  AddNew(table, "GlobalConnectionStatus", ReachabilityName(platform::CurrentReachability()));
  for (const auto& [key, value] : _dynamicParameters.items()) AddNew(table, key, value);
}

Value AnalyticsEventBuilderBase::GetUnitUpgradesParameter(std::string_view) {
  Value upgrades = Value::array();
  // Starts at 1 to skip None; with _colorsCount at 7 the loop covers colours 1 to 6.
  for (int color = 1; color < _colorsCount; ++color) {
    const auto type = static_cast<level::ColorType>(color);
    const UnitUpgradeInfo unit = _state.UnitUpgrade(type);
    upgrades.push_back(Value{{"Exp", engine::json::detail::FloatValue(unit.Exp)},
                             {"Color", AnalyticsExtensions::GetColorName(type)},
                             {"Level", unit.Level}});
  }
  return upgrades;
}

std::string AnalyticsEventBuilderBase::GetCurrentPlatform() { return "Android"; }

std::string AnalyticsEventBuilderBase::GetIP() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return {};
  std::string found;
  for (ifaddrs* entry = interfaces; entry != nullptr && found.empty(); entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    if ((entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    // The socket address holds network byte order, hence ntohl before the range test. A private
    // address moves the search on to the next interface.
    if (IsPrivate(ntohl(address->sin_addr.s_addr))) continue;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) found = text;
  }
  freeifaddrs(interfaces);
  return found;
}

Value VerticaAnalyticsEventBuilder::GetUnitUpgradesParameter(std::string_view eventName) {
  Value upgrades = AnalyticsEventBuilderBase::GetUnitUpgradesParameter(eventName);
  for (Value& unit : upgrades) {
    // Built anew because adding "Source" to the existing table would place it after "Level"
    // wherever insertion order is kept.
    Value withSource = Value::object();
    withSource["Exp"] = unit["Exp"];
    withSource["Color"] = unit["Color"];
    withSource["Source"] = "UnitUpgrade";
    withSource["Level"] = unit["Level"];
    unit = std::move(withSource);
  }
  return upgrades;
}

VerticaEventPtr VerticaAnalyticsEventBuilder::Build(std::string_view eventName,
                                                    std::string_view guid) {
  // Incremented before use, so a counter at 0 numbers its first record 1. The number is spent even
  // if a later step throws.
  const int eventNumber = _data ? ++_data->_eventNumber : ++_localEventNumber;
  auto record = std::make_shared<VerticaAnalyticsEvent>(eventName, guid);
  Value& table = *record;
  AddDefaultParametersTo(table);
  AddNew(table, "SessionNumber", _data ? _data->_sessionNumber : 0);
  AddNew(table, "EventNumber", eventNumber);
  AddNew(table, "CoinsBalance", engine::json::detail::FloatValue(_state.Coins()));
  AddNew(table, "StarsBalance", engine::json::detail::FloatValue(_state.Stars()));
  AddNew(table, "UserId", _state.UserId());
  AddNew(table, "IsServer_Sync", _meta ? _meta->IsCDNSynced : false);
  AddNew(table, "MedalBalance", _state.Medals());
  AddNew(table, "MedalBucketCurrent", _state.MedalBucketCurrent());
  AddNew(table, "IsDevBuild", "false");
  return record;
}

}  // namespace telemetry
