#pragma once

#include <string>
#include <string_view>

#include "telemetry/analytics/vertica_event.h"

namespace telemetry {

class IAnalyticsGameState;
class VerticaPermanentAnalyticsData;
struct MetaAnalyticsData;

/// Adds to every record the parameters that describe the player at that moment, then the dynamic
/// parameters registered once for all later events.
class AnalyticsEventBuilderBase {
 public:
  explicit AnalyticsEventBuilderBase(const IAnalyticsGameState& state);
  virtual ~AnalyticsEventBuilderBase() = default;

  /// Adds each key, or overwrites its value; nothing is ever removed.
  void AddDynamicDataToAllEvents(const engine::json::Value& parameters);

  /// The twelve default parameters, then the dynamic ones. A key already in `table` is an error
  /// (std::logic_error naming it). The event name is not used.
  virtual void AddDefaultParametersTo(engine::json::Value& table, std::string_view eventName = {});
  /// One table per unit colour 1 to 6: "Exp", "Color" and "Level".
  virtual engine::json::Value GetUnitUpgradesParameter(std::string_view eventName = {});

  /// "Android".
  static std::string GetCurrentPlatform();
  /// The first public IPv4 address of a wireless or wired interface; empty when there is none.
  static std::string GetIP();

 protected:
  const IAnalyticsGameState& _state;
  std::string _applicationPlatform = "Android";
  std::string _operatingSystem;
  std::string _version;
  /// None and six colours.
  int _colorsCount = 7;
  engine::json::Value _dynamicParameters = engine::json::Value::object();
};

/// The builder of the event stream's records.
class VerticaAnalyticsEventBuilder : public AnalyticsEventBuilderBase {
 public:
  using AnalyticsEventBuilderBase::AnalyticsEventBuilderBase;

  /// The persisted counters (session and event numbers) and the meta facts ("IsServer_Sync").
  /// Without them a record counts from 0 and is not synced.
  void SetCounters(VerticaPermanentAnalyticsData* data, const MetaAnalyticsData* meta) {
    _data = data;
    _meta = meta;
  }

  /// As the base's, with "Source" = "UnitUpgrade" in each table.
  engine::json::Value GetUnitUpgradesParameter(std::string_view eventName = {}) override;

  /// Advances the event number (in memory) and makes a record with its header, the default and
  /// dynamic parameters and "SessionNumber" to "IsDevBuild".
  VerticaEventPtr Build(std::string_view eventName, std::string_view guid);

 private:
  VerticaPermanentAnalyticsData* _data = nullptr;
  const MetaAnalyticsData* _meta = nullptr;
  int _localEventNumber = 0;
};

/// Adds `key` to an object; a key already there is an error, as the builder's tables require.
void AddNew(engine::json::Value& table, std::string_view key, engine::json::Value value);

}  // namespace telemetry
