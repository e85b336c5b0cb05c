#pragma once

// The wire forms of the PVP records: their JSON names, the upper-case names of their
// enumerations and the relayed move. This includes the JSON library: .cpp files only, each that
// reads or writes these records.

#include <cctype>
#include <string>
#include <type_traits>

#include "engine/json.h"
#include "level/pvp/pvp_game_data.h"

namespace level {

/// An enumeration that travels as its upper-case name ("WIN") and reads from that name in any
/// letter case or from its number.
template <class E>
struct UpperCaseEnumConverter {
  static void Read(const engine::json::Value& json, E& out) {
    engine::json::detail::ReadEnum(json, out);
  }
  static engine::json::Value Write(const E& value) {
    std::string name(engine::EnumName(value));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.empty()) return static_cast<std::underlying_type_t<E>>(value);
    return name;
  }
};

/// The JSON text of a topic record or of the game model, with the three base properties
/// ("EventDataType" first, then "IsLocalEvent" and "SequentialId") before the record's own.
template <class T>
engine::json::Value WriteEventRecord(const T& record) {
  engine::json::Value json = engine::json::Value::object();
  json["EventDataType"] = record.EventDataType();
  engine::json::Value fields = engine::json::Write(record);
  for (auto& [key, value] : fields.items()) json[key] = std::move(value);
  return json;
}

/// The JSON of a relayed move as the sender writes it: the base properties, then the swipe's
/// cells or the booster's tiles and item ({"Type": kind}). Null for no event.
engine::json::Value WriteRelayedEvent(const core::EventData* event);

}  // namespace level

template <>
struct engine::json::Converter<level::GameStatus>
    : level::UpperCaseEnumConverter<level::GameStatus> {};
template <>
struct engine::json::Converter<level::GameOutcomeType>
    : level::UpperCaseEnumConverter<level::GameOutcomeType> {};
template <>
struct engine::json::Converter<level::WinType> : level::UpperCaseEnumConverter<level::WinType> {};

/// "Event": read by the relayed-event converter, which yields no event for any other class.
template <>
struct engine::json::Converter<level::PVPEventMessageActionPayload> {
  static void Read(const engine::json::Value& json, level::PVPEventMessageActionPayload& out);
  static engine::json::Value Write(const level::PVPEventMessageActionPayload& value);
};

template <>
struct engine::json::Keys<level::PVPGameConfig> {
  static constexpr engine::json::KeyName kNames[] = {
      {"MovesPerTurn", "movesPerTurn"},
      {"TurnDurationSec", "turnDurationSec"},
      {"RoundNumber", "roundNumber"},
      {"ExtraMoveMatchThreshold", "extraMoveMatchThreshold"},
      {"EnemyTypePointsTable", "enemyTypePointsTable"}};
};
template <>
struct engine::json::Keys<level::PVPGameData> {
  static constexpr engine::json::KeyName kNames[] = {
      {"LevelId", "levelId"}, {"RandomSeed", "randomSeed"}, {"GameConfig", "battlefieldConfig"}};
};
template <>
struct engine::json::Keys<level::PVPGameTurn> {
  static constexpr engine::json::KeyName kNames[] = {{"Id", "id"},
                                                     {"ActivePlayerId", "activePlayerId"}};
};
template <>
struct engine::json::Keys<level::PVPGameState> {
  static constexpr engine::json::KeyName kNames[] = {
      {"Status", "status"}, {"CurrentRound", "currentRound"}, {"CurrentTurn", "currentTurn"}};
};
template <>
struct engine::json::Keys<level::PVPPlayerProfile> {
  static constexpr engine::json::KeyName kNames[] = {{"AvatarUrl", "avatarUrl"},
                                                     {"DisplayName", "displayName"}};
};
template <>
struct engine::json::Keys<level::PVPPlayerInventory> {
  static constexpr engine::json::KeyName kNames[] = {{"Slots", "slots"}, {"Cats", "cats"}};
};
template <>
struct engine::json::Keys<level::PVPPlayerData> {
  static constexpr engine::json::KeyName kNames[] = {
      {"Profile", "profile"}, {"Inventory", "inventory"}, {"Economy", "economy"}};
};
template <>
struct engine::json::Keys<level::PVPGameModel> {
  static constexpr engine::json::KeyName kNames[] = {
      {"Game", "gameConfig"}, {"GameState", "gameState"}, {"Players", "players"}};
};
template <>
struct engine::json::Keys<level::PVPGameCreatedMessagePayload> {
  static constexpr engine::json::KeyName kNames[] = {
      {"GameId", "gameId"},
      {"Game", "gameConfig"},
      {"GameState", "gameState"},
      {"Players", "players"},
      {"OpponentReadyTimeoutMs", "opponentReadyTimeoutMs"},
      {"DisconnectionGracePeriodMs", "opponentTurnSubmissionTimeoutMs"}};
};
template <>
struct engine::json::Keys<level::PVPTurnSwitchedMessagePayload> {
  static constexpr engine::json::KeyName kNames[] = {
      {"GameId", "gameId"},
      {"GameState", "gameState"},
      {"DisconnectionGracePeriodMs", "opponentTurnSubmissionTimeoutMs"}};
};
template <>
struct engine::json::Keys<level::PVPGameFinishedOutcome> {
  static constexpr engine::json::KeyName kNames[] = {{"OutcomeType", "type"},
                                                     {"WinType", "winType"},
                                                     {"Rewards", "rewards"},
                                                     {"Deductions", "deductions"}};
};
template <>
struct engine::json::Keys<level::PVPGameFinishedMessagePayload> {
  static constexpr engine::json::KeyName kNames[] = {{"GameId", "gameId"}, {"Outcome", "outcome"}};
};
template <>
struct engine::json::Keys<level::PVPPlayerActionMessagePayload> {
  static constexpr engine::json::KeyName kNames[] = {{"ActionId", "actionId"},
                                                     {"Payload", "payload"},
                                                     {"TurnId", "turnId"},
                                                     {"SequentialActionId", "sequentialActionId"}};
};
