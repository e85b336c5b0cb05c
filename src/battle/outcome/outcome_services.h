#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/task.h"
#include "level/elements/color_type.h"

namespace level {
class IReadOnlyUserUnitsData;
class LevelModel;
struct ThiefOfferData;
}  // namespace level

namespace battle {

/// What the end of a level reads and writes of the player record.
class IOutcomeUser {
 public:
  virtual ~IOutcomeUser() = default;
  /// The boosters selected for the level, in selection order.
  virtual std::vector<int> GetSelectedBoosters() const = 0;
  virtual int GetBoosterCount(int boosterType) const = 0;
  /// Whether the player holds any booster for the level.
  virtual bool HasAnyActiveBoosters() const { return true; }
  /// Sets every booster count above 0 to 0, saving after each change.
  virtual void ResetBoosters() = 0;
  virtual void AddUnitsExperience(const std::map<level::ColorType, int>& experience) = 0;
  virtual const level::IReadOnlyUserUnitsData* GetUserUnitsData() const = 0;
  virtual int GetLastLevelPassedId() const = 0;
  /// New levels left before the next in-level thief offer; the setter does not save.
  virtual int LevelCountUntilNextThiefOffer() const = 0;
  virtual void SetLevelCountUntilNextThiefOffer(int count) = 0;
  virtual void Save() = 0;
};

/// The wallet as the end of a level pays into it.
class IOutcomeWallet {
 public:
  enum class Currency { Coin, Star };
  virtual ~IOutcomeWallet() = default;
  virtual float GetCurrency(Currency currency) const = 0;
  /// Writes the balance and fires the change event; completes once it is written.
  virtual engine::Task<> SetCurrency(Currency currency, int amount) = 0;
};

/// The piggy bank's icon as the win shows coins flying into it.
class IPiggyFill {
 public:
  virtual ~IPiggyFill() = default;
  /// The piggy feature is on and the player has a piggy tier above 0.
  virtual bool IsEnabled() const = 0;
  /// Shows `coins` coins flying from a board position to the icon; the flight only.
  virtual void ContributeCoinsFromGameView(int coins, glm::vec3 boardPosition) = 0;
};

/// The level-start slot machine, which outlives battles.
class ISlotsController {
 public:
  virtual ~ISlotsController() = default;
  /// Prepares the machine for this attempt; always ends by publishing SlotsInitializedEvent.
  virtual void PreInit(level::LevelModel& levelModel) = 0;
  /// Shows the machine when it is initialised, else publishes SlotsCloseEvent before returning.
  virtual void Init() = 0;
  virtual void SetInitialized(bool initialized) = 0;
};

/// The tutorial engine as the thief phase sees it.
class IThiefTutorial {
 public:
  virtual ~IThiefTutorial() = default;
  /// The current stage is the thief's and it holds a wait.
  virtual bool IsThiefStageWaiting() const = 0;
  /// Completes when the tutorial lets the battle go on.
  virtual engine::Task<> WaitForStage() = 0;
};

/// The level's action-phase telemetry counters.
struct ActionPhaseAnalyticsData {
  int TurnsCount = 0;
  int UsedTurnsCount = 0;
  int AddedTurnsCount = 0;
  int ThiefScore = 0;
  /// Shuffles of a board that had no move left.
  int ReshuffleCount = 0;
};

/// The thief offer's telemetry events.
class IThiefOfferAnalytics {
 public:
  virtual ~IThiefOfferAnalytics() = default;
  virtual void AddThiefOfferPresentedEvent(const level::ThiefOfferData& offer, int levelId) = 0;
  virtual void AddThiefOfferAcceptedEvent(const level::ThiefOfferData& offer, int levelId) = 0;
  virtual void AddThiefOfferDeclinedEvent(const level::ThiefOfferData& offer, int levelId) = 0;
  /// `reason` is "InsufficientStars".
  virtual void AddThiefOfferFailedEvent(const level::ThiefOfferData& offer, int levelId,
                                        const std::string& reason) = 0;
  virtual void AddThiefOfferSuccessEvent(const level::ThiefOfferData& offer, int levelId) = 0;
};

/// Which levels the player has played.
class ILevelsProgress {
 public:
  virtual ~ILevelsProgress() = default;
  /// The id of the level played last; 0 before the first.
  virtual int LastPlayedLevel() const = 0;
};

class ThiefOfferManager;

/// The services the end of a level reaches outside the battle. The composition binds one set; a
/// test binds its own with an OutcomeServicesScope. A service left null is absent: no piggy, no
/// slot machine, no tutorial, no coin write, no telemetry; features are off unless switched on.
struct OutcomeServices {
  IOutcomeUser* User = nullptr;
  IOutcomeWallet* Wallet = nullptr;
  IPiggyFill* Piggy = nullptr;
  ISlotsController* Slots = nullptr;
  IThiefTutorial* Tutorial = nullptr;
  IThiefOfferAnalytics* OfferAnalytics = nullptr;
  ILevelsProgress* Progress = nullptr;
  ThiefOfferManager* ThiefOffers = nullptr;
  /// The server's switches, asked each time they matter: the player's segments load after the
  /// services are bound. Null is off.
  std::function<bool()> IsSlotsEnabled;
  std::function<bool()> IsThiefOfferEnabled;

  static const OutcomeServices& Current();
  static void Bind(const OutcomeServices& services);
  /// The level's counters; a new battle starts them at zero.
  static ActionPhaseAnalyticsData& ActionPhaseAnalytics();
};

/// Binds a set of outcome services for its lifetime, then restores the one before.
class OutcomeServicesScope {
 public:
  explicit OutcomeServicesScope(const OutcomeServices& services);
  ~OutcomeServicesScope();
  OutcomeServicesScope(const OutcomeServicesScope&) = delete;
  OutcomeServicesScope& operator=(const OutcomeServicesScope&) = delete;

 private:
  OutcomeServices _previous;
};

}  // namespace battle
