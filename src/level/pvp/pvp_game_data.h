#pragma once

// The records of a PVP match as the game service sends them over the messaging topics, and the
// client's model of the match in progress. The JSON names and the wire forms of the enumerations
// are in pvp_game_data_io.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "core/event_data.h"
#include "engine/ordered_map.h"
#include "level/boosters/booster_type.h"
#include "level/economy/inventory_item.h"
#include "level/economy/sku_data.h"
#include "level/elements/color_type.h"
#include "level/pvp/pvp_gauge_models.h"

namespace level {

/// The five messaging topics of a PVP game.
enum class PVPGameMessageType : std::int32_t {
  GameCreated = 0,
  GameStarted = 1,
  PlayerAction = 2,
  TurnSwitched = 3,
  GameFinished = 4,
};
BOOST_DESCRIBE_ENUM(PVPGameMessageType, GameCreated, GameStarted, PlayerAction, TurnSwitched,
                    GameFinished)

/// The topic keys: the message types under which the topics are subscribed.
struct PVPTopics {
  static constexpr const char* GameCreated = "GAME_CREATED";
  static constexpr const char* GameStarted = "GAME_STARTED";
  static constexpr const char* PlayerAction = "PLAYER_ACTION";
  static constexpr const char* TurnSwitched = "TURN_SWITCHED";
  static constexpr const char* GameFinished = "GAME_FINISHED";
};

/// The life of a game on the server. On the wire "CREATED" and "STARTED".
enum class GameStatus : std::int32_t { Created = 0, Started = 1 };
BOOST_DESCRIBE_ENUM(GameStatus, Created, Started)

/// The result of a match for the player who receives it. On the wire "TIE", "WIN", "LOSS" and
/// "CANCEL".
enum class GameOutcomeType : std::int32_t { Tie = 0, Win = 1, Loss = 2, Cancel = 3 };
BOOST_DESCRIBE_ENUM(GameOutcomeType, Tie, Win, Loss, Cancel)

/// The grade of a win. On the wire "REGULAR", "IMPRESSIVE" and "GLORIOUS".
enum class WinType : std::int32_t { Regular = 0, Impressive = 1, Glorious = 2 };
BOOST_DESCRIBE_ENUM(WinType, Regular, Impressive, Glorious)

/// The rules of a match.
struct PVPGameConfig {
  std::int32_t MovesPerTurn = 0;
  std::int32_t TurnDurationSec = 0;
  /// Client constants, never on the wire: the HUD shows the seconds left from this many on, and
  /// makes them pulse from the second.
  std::int32_t TurnTimeLeftInSeconds = 5;
  std::int32_t TurnImpendingExpirationInSeconds = 3;
  std::int32_t RoundNumber = 0;
  /// The size of a player's match from which the move earns an extra move.
  std::int32_t ExtraMoveMatchThreshold = 0;
  /// Points per killed enemy, by enemy type name.
  engine::OrderedMap<std::string, std::int32_t> EnemyTypePointsTable;
};
BOOST_DESCRIBE_STRUCT(PVPGameConfig, (),
                      (MovesPerTurn, TurnDurationSec, RoundNumber, ExtraMoveMatchThreshold,
                       EnemyTypePointsTable))

/// Level, seed and rules of a match ("gameConfig" on the wire; the rules sit under
/// "battlefieldConfig").
struct PVPGameData {
  /// Copied from the message, never on the wire.
  std::string GameId;
  /// The PVP level both players play: a plain resource name.
  std::string LevelId;
  std::int32_t RandomSeed = 0;
  PVPGameConfig GameConfig;
  /// Copied from the message, never on the wire.
  std::int32_t OpponentReadyTimeoutMs = 0;
};
BOOST_DESCRIBE_STRUCT(PVPGameData, (), (LevelId, RandomSeed, GameConfig))

struct PVPGameTurn {
  std::string Id;
  std::string ActivePlayerId;
  /// Copied from the last game-started or turn-switched message, never on the wire.
  std::int32_t DisconnectionGracePeriodMs = 0;
};
BOOST_DESCRIBE_STRUCT(PVPGameTurn, (), (Id, ActivePlayerId))

struct PVPGameState {
  GameStatus Status = GameStatus::Created;
  std::int32_t CurrentRound = 0;
  PVPGameTurn CurrentTurn;
};
BOOST_DESCRIBE_STRUCT(PVPGameState, (), (Status, CurrentRound, CurrentTurn))

struct PVPPlayerProfile {
  std::string AvatarUrl;
  std::string DisplayName;
};
BOOST_DESCRIBE_STRUCT(PVPPlayerProfile, (), (AvatarUrl, DisplayName))

/// The equip slots of a PVP player.
struct PVPSlots {
  static constexpr const char* Captain = "captain";
  static constexpr const char* Booster = "booster";
  static constexpr const char* SpecialBooster = "special-booster";
};

/// A player's equipped items, by slot name, and units.
struct PVPPlayerInventory {
  engine::OrderedMap<std::string, InventoryItem> Slots;
  std::vector<InventoryItem> Cats;

  /// The attack of the unit of `colour`, truncated; 0, with an error logged, without one.
  std::int32_t GetCatDamage(ColorType colour) const;
};
BOOST_DESCRIBE_STRUCT(PVPPlayerInventory, (), (Slots, Cats))

/// One player of a match.
struct PVPPlayerData {
  static constexpr std::int32_t kMedalSkuId = 4500009;

  /// The player's key in the players map, never on the wire.
  std::string UserId;
  PVPPlayerProfile Profile;
  std::optional<PVPPlayerInventory> Inventory;
  /// Balances by SKU id as decimal text.
  engine::OrderedMap<std::string, float> Economy;
  /// Never on the wire: set by the model and by the turn logic.
  bool IsLocalPlayer = false;
  bool IsDisconnected = false;

  /// The items in the slots "booster", "captain" and "special-booster". Throw
  /// std::out_of_range when the player has no such item.
  const InventoryItem& Booster() const;
  const InventoryItem& Captain() const;
  const InventoryItem& SpecialBooster() const;
  /// The medal balance, truncated; 0 without one.
  std::int32_t MedalCount() const;
  /// The attack of the unit of `colour`, truncated; 0, with a line logged, without one.
  std::int32_t GetCatDamage(ColorType colour) const;
};
BOOST_DESCRIBE_STRUCT(PVPPlayerData, (), (Profile, Inventory, Economy))

/// The players of a game by user id, in the server's order; shared by the messages and the
/// model.
using PVPPlayers = engine::OrderedMap<std::string, std::shared_ptr<PVPPlayerData>>;

/// The match in progress. Published on the bus when a game is created.
class PVPGameModel : public core::EventData {
 public:
  PVPGameData Game;
  /// Replaced at each turn switch.
  PVPGameState GameState;
  PVPPlayers Players;
  /// Never on the wire.
  std::shared_ptr<PVPPlayerData> LocalPlayer;
  std::shared_ptr<PVPPlayerData> RemotePlayer;
  /// Actions of the current turn so far, posted or replayed; 0 at each turn switch.
  std::int32_t CurrentTurnActionCount = 0;
  /// Moves left to the player in the current turn.
  std::int32_t RemainingMoves = 0;
};
BOOST_DESCRIBE_STRUCT(PVPGameModel, (core::EventData), (Game, GameState, Players))

/// The grace period of a turn submission when a message names none.
inline constexpr std::int32_t kDefaultDisconnectionGracePeriodMs = 12000;

/// "GAME_CREATED": the game, its state and its players.
class PVPGameCreatedMessagePayload : public core::EventData {
 public:
  std::string GameId;
  PVPGameData Game;
  PVPGameState GameState;
  PVPPlayers Players;
  /// How long the client waits for the rival to get ready.
  std::int32_t OpponentReadyTimeoutMs = 0;
  /// The grace for a turn's submission, the current turn's disconnection grace period.
  std::int32_t DisconnectionGracePeriodMs = kDefaultDisconnectionGracePeriodMs;

  /// The model of this message for the local user, built on the first call and the same object
  /// on every later one (copies of the message made after that share it). It shares the players
  /// with the message. Throws std::runtime_error when the players lack the local user or a
  /// rival.
  std::shared_ptr<PVPGameModel> GetPVPGameModel(const std::string& localUserId);

 private:
  std::shared_ptr<PVPGameModel> _model;
};
BOOST_DESCRIBE_STRUCT(PVPGameCreatedMessagePayload, (core::EventData),
                      (GameId, Game, GameState, Players, OpponentReadyTimeoutMs,
                       DisconnectionGracePeriodMs))

/// "GAME_STARTED": the same fields as the game-created message.
class PVPGameStartedMessagePayload : public PVPGameCreatedMessagePayload {};
BOOST_DESCRIBE_STRUCT(PVPGameStartedMessagePayload, (PVPGameCreatedMessagePayload), ())

/// "TURN_SWITCHED": the state after the switch.
class PVPTurnSwitchedMessagePayload : public core::EventData {
 public:
  std::string GameId;
  PVPGameState GameState;
  std::int32_t DisconnectionGracePeriodMs = kDefaultDisconnectionGracePeriodMs;
};
BOOST_DESCRIBE_STRUCT(PVPTurnSwitchedMessagePayload, (core::EventData),
                      (GameId, GameState, DisconnectionGracePeriodMs))

/// The end of a match for the player who receives it.
struct PVPGameFinishedOutcome {
  GameOutcomeType OutcomeType = GameOutcomeType::Tie;
  level::WinType WinType = level::WinType::Regular;
  /// Absent and empty differ: a simulated win sends no deductions at all.
  std::optional<std::vector<SkuData>> Rewards;
  std::optional<std::vector<SkuData>> Deductions;
};
BOOST_DESCRIBE_STRUCT(PVPGameFinishedOutcome, (), (OutcomeType, WinType, Rewards, Deductions))

/// "GAME_FINISHED".
class PVPGameFinishedMessagePayload : public core::EventData {
 public:
  std::string GameId;
  PVPGameFinishedOutcome Outcome;
};
BOOST_DESCRIBE_STRUCT(PVPGameFinishedMessagePayload, (core::EventData), (GameId, Outcome))

/// A relayed move: a `ValidSwipeStartEvent` or a `PVPBoosterStartedUsingEvent` (relayed_events.h),
/// "Event" with a capital E on the wire. Any other class reads as no event.
struct PVPEventMessageActionPayload {
  std::shared_ptr<core::EventData> Event;
};

/// "PLAYER_ACTION", and the body of an action post.
class PVPPlayerActionMessagePayload : public core::EventData {
 public:
  /// A new random id per post, in the 36-character hyphenated form.
  std::string ActionId;
  PVPEventMessageActionPayload Payload;
  /// The turn the move was made in.
  std::string TurnId;
  /// The action's number within the turn, from 1; the event's SequentialId is the same.
  std::int32_t SequentialActionId = 0;
};
BOOST_DESCRIBE_STRUCT(PVPPlayerActionMessagePayload, (core::EventData),
                      (ActionId, Payload, TurnId, SequentialActionId))

/// Where the level model finds the running game: the PVP messaging observer.
class IPVPGameSource {
 public:
  virtual std::shared_ptr<PVPGameModel> CurrentGameData() = 0;

 protected:
  ~IPVPGameSource() = default;
};

/// The turn passed to `Player`.
class PVPTurnSwitchedEvent : public core::EventData {
 public:
  std::shared_ptr<PVPPlayerData> Player;
  int32_t CurrentTurnNumber = 0;
  int32_t MaxTurnCount = 0;
  int32_t CurrentActionInTurn = 0;
  int32_t MaxActionInTurn = 0;
  bool IsInitializingRound = false;
};

}  // namespace level
