/*
 * Turns game events into quest progress and stores that progress in the player's saved record.
 * MakeQuest picks, by task type, the event to listen to, a counter that says how much one event
 * adds, and a base class. With Quest as the base the amount reaches the record at once; with
 * ActionPhaseQuest it waits in a temporary count until the level is won. Both ways meet in
 * AddToRecord, which caps the count, saves and announces completion. Init must run before events
 * can count, and Deinit takes the subscriptions off the same bus.
 */
#include "quests/quest.h"

#include <algorithm>
#include <stdexcept>

#include "battle/loop/battle_events.h"
#include "battle_view/combo_events.h"
#include "core/app_events.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/events/map_events.h"
#include "engine/enum_names.h"
#include "level/boosters/booster_item.h"
#include "level/elements/element_events.h"
#include "level/missions/mission.h"
#include "level/missions/missions_data.h"
#include "level/pvp/relayed_events.h"
#include "level/tiles/tile_events.h"
#include "player_data/save/user_model.h"

namespace quests {
namespace {

using level::QuestTaskType;
using level::QuestType;

/// One event type, counted by `count` (which answers how much the event adds).
template <class Base, class Event>
class EventQuest : public Base {
 public:
  using Counter = std::function<int(Quest&, Event&)>;
  // The record and context go to the base, while this class keeps what differs between kinds of
  // quest. `count` is called on each event, so whatever it captures has to live as long as the
  // quest.
  EventQuest(QuestContext context, UserQuestDataPtr record, level::QuestTimelineType timeline,
             QuestType type, level::QuestCheckType check, Counter count)
      : Base(std::move(context), std::move(record), timeline),
        _type(type),
        _check(check),
        _count(std::move(count)) {}

  QuestType Type() const override { return _type; }
  level::QuestCheckType CheckType() const override { return _check; }
  void Init(core::EventAggregator& bus) override {
    // The base goes first: it stores the bus that Deinit needs later, and ActionPhaseQuest adds
    // its level start and end handlers there.
    Base::Init(bus);
    _subscription = bus.Add<Event>(*this, [this](Event& event) {
      const int value = _count(*this, event);
      // Zero means that the event is not relevant. Skipping it also avoids a needless save, since
      // AddToRecord saves even when the count stays the same.
      if (value != 0) this->AddCount(value);
    });
  }
  void Deinit() override {
    // A lambda can't be named again for removal, so the id from Add is kept. Without an earlier
    // Init there is no bus or id and the step is skipped; the reset keeps a second call from
    // removing the id twice.
    if (this->Bus() && _subscription) this->Bus()->template Remove<Event>(*_subscription);
    _subscription.reset();
    Base::Deinit();
  }

 private:
  QuestType _type;
  level::QuestCheckType _check;
  Counter _count;
  std::optional<engine::SubscriptionId> _subscription;
};

/// Rule A: the level that ended is the frontier level, read before the result moves it. Only a
/// win passes a level.
bool PassedFrontier(const QuestContext& context, const battle::GameEnded& event) {
  return event.Win && event.LevelId == context.User.GetLastLevelPassedId();
}

bool HasMission(const battle::GameEnded& event, level::MissionsType type) {
  // Null entries in the mission list are passed over, and an empty list gives false.
  return std::any_of(event.Missions.begin(), event.Missions.end(), [type](const auto& mission) {
    return mission && mission->Data().GetMissionsType() == type;
  });
}

template <class Base, class Event>
QuestPtr Make(QuestContext context, UserQuestDataPtr record, level::QuestTimelineType timeline,
              QuestType type, level::QuestCheckType check,
              typename EventQuest<Base, Event>::Counter count) {
  return std::make_shared<EventQuest<Base, Event>>(std::move(context), std::move(record), timeline,
                                                   type, check, std::move(count));
}

}  // namespace

Quest::Quest(QuestContext context, UserQuestDataPtr record, level::QuestTimelineType timeline)
    : _context(std::move(context)), _record(std::move(record)), _timeline(timeline) {}

Quest::~Quest() = default;

void Quest::Init(core::EventAggregator& bus) { _bus = &bus; }

void Quest::Deinit() {}

// The single way into the saved count. Counts that arrive before activation or after completion
// are dropped here. The sum is capped at the goal: with a goal of 5, a count of 4 and a value of
// 3, the record holds 5, not 7.
void Quest::AddToRecord(int value) {
  if (Status() != QuestStatus::InProgress) return;
  _record->CurrentCount = std::min(_record->CurrentCount + value, GoalCount());
  CheckCompleting();
}

void Quest::AddCount(int value) { AddToRecord(value); }

void Quest::CheckCompleting() {
  // The check has side effects: when it returns true it has already marked the quest completed and
  // saved. So this branch saves mere progress, and OnCompleted handlers find the new status in
  // place.
  if (!IsCurrentlyCompleted()) {
    _context.User.Save();
    return;
  }
  OnCompleted.Invoke(*this);
}

// Returns true just once per activation, at the moment the goal is reached, because the status it
// sets makes later calls return false. This keeps OnCompleted from being raised twice for one
// completion.
bool Quest::IsCurrentlyCompleted() {
  if (_record->CurrentCount < GoalCount() || Status() == QuestStatus::Completed ||
      Status() == QuestStatus::Collected) {
    return false;
  }
  _record->Status = QuestStatus::Completed;
  _context.User.Save();
  return true;
}

// Starts the quest from zero, discarding any earlier count. AddToRecord ignores events until the
// status is InProgress.
void Quest::SetActive() {
  _record->Status = QuestStatus::InProgress;
  _record->CurrentCount = 0;
  _context.User.Save();
}

void Quest::Collect() {
  _record->Status = QuestStatus::Collected;
  _context.User.Save();
}

void ActionPhaseQuest::Init(core::EventAggregator& bus) {
  Quest::Init(bus);
  bus.Add(*this, &ActionPhaseQuest::OnGameEnded);
  bus.Add(*this, &ActionPhaseQuest::OnStartGame);
}

void ActionPhaseQuest::Deinit() {
  // The bus is null when Init never ran, and then there is nothing to remove.
  if (_bus) {
    _bus->Remove(*this, &ActionPhaseQuest::OnGameEnded);
    _bus->Remove(*this, &ActionPhaseQuest::OnStartGame);
  }
  Quest::Deinit();
}

// Holds the amount back instead of writing it to the record. Three kills in a level add 3 to the
// temporary count; a win moves the 3 to the record, and a loss leaves them to be cleared at the
// next start. The status is checked here too, so events from before activation are not credited by
// a later win.
void ActionPhaseQuest::AddCount(int value) {
  if (Status() == QuestStatus::InProgress) _temporaryCount += value;
}

void ActionPhaseQuest::OnStartGame(core::StartGameMessage&) { _temporaryCount = 0; }

void ActionPhaseQuest::OnGameEnded(battle::GameEnded& event) {
  // A lost level's count is dropped at the next level start.
  if (!event.Win) return;
  const int count = _temporaryCount;
  _temporaryCount = 0;
  // Calls AddToRecord directly, since AddCount would put the amount back into the temporary count.
  // A win with nothing counted passes 0, which changes no count but still saves an unfinished
  // quest.
  AddToRecord(count);
}

QuestPtr MakeQuest(QuestContext context, UserQuestDataPtr record,
                   level::QuestTimelineType timeline) {
  using Check = level::QuestCheckType;
  using AP = ActionPhaseQuest;
  const QuestTaskType task = record->QuestData._questTaskType;
  // The counters below that capture `ctx` copy the context itself, not the reference, so they
  // don't depend on this parameter after the function returns.
  const QuestContext& ctx = context;
  switch (task) {
    case QuestTaskType::CollectStars:
      return Make<Quest, battle::GameEnded>(
          ctx, record, timeline, QuestType::Gameplay, Check::WinPopup,
          [](Quest&, battle::GameEnded& e) { return e.StarsCount; });
    case QuestTaskType::OpenStarChest:
      // Nothing publishes ClaimMapChestEvent: a bonus box pays through the bonus wheel's reward,
      // which claims no map chest, so a quest of this kind waits and never advances.
      return Make<Quest, core::ClaimMapChestEvent>(
          ctx, record, timeline, QuestType::Gameplay, Check::Instant,
          [](Quest&, core::ClaimMapChestEvent&) { return 1; });
    case QuestTaskType::MakeCombos:
      return Make<AP, battle_view::CombosEvent>(
          ctx, record, timeline, QuestType::LevelGoals, Check::WinPopup,
          [](Quest&, battle_view::CombosEvent&) { return 1; });
    case QuestTaskType::UseColorPoison:
      return Make<AP, level::BoosterClickEvent>(
          ctx, record, timeline, QuestType::LevelGoals, Check::WinPopup,
          [](Quest&, level::BoosterClickEvent& e) {
            // A click without an item, or with a booster other than ColorBomb, gives 0 and is
            // ignored.
            return e.BoosterItem && e.BoosterItem->Type() == level::BoosterType::ColorBomb ? 1 : 0;
          });
    case QuestTaskType::HitThief:
      // One event can stand for several hits, so its Count is added rather than 1.
      return Make<AP, core::ThiefHitsCounted>(
          ctx, record, timeline, QuestType::LevelGoals, Check::WinPopup,
          [](Quest&, core::ThiefHitsCounted& e) { return e.Count; });
    case QuestTaskType::DefeatEnemies:
      return Make<AP, level::KillElementEvent>(ctx, record, timeline, QuestType::LevelGoals,
                                               Check::WinPopup,
                                               [](Quest&, level::KillElementEvent&) { return 1; });
    case QuestTaskType::DestroyBarricades:
      return Make<AP, level::BarricadeDestroyedEvent>(
          ctx, record, timeline, QuestType::LevelGoals, Check::WinPopup,
          [](Quest&, level::BarricadeDestroyedEvent&) { return 1; });
    case QuestTaskType::DefeatOneBoss:
      return Make<AP, level::KillBossEvent>(ctx, record, timeline, QuestType::LevelGoals,
                                            Check::WinPopup,
                                            [](Quest&, level::KillBossEvent&) { return 1; });
    case QuestTaskType::PassNewLevels:
      // Built on Quest, not ActionPhaseQuest: the counted event is itself the end of the level and
      // PassedFrontier already demands a win. Replaying an earlier level adds 0.
      return Make<Quest, battle::GameEnded>(
          ctx, record, timeline, QuestType::LevelGoals, Check::WinPopup,
          [ctx](Quest&, battle::GameEnded& e) { return PassedFrontier(ctx, e) ? 1 : 0; });
    case QuestTaskType::PassNewLevelsFirstAttempt:
      return Make<Quest, battle::GameEnded>(
          ctx, record, timeline, QuestType::LevelGoals, Check::WinPopup,
          [ctx](Quest&, battle::GameEnded& e) {
            // Without a LevelAttempts function the attempts read as 0, which passes as a first
            // attempt. With one, 1 attempt counts and 2 do not.
            const int attempts = ctx.LevelAttempts ? ctx.LevelAttempts(e.LevelId) : 0;
            return PassedFrontier(ctx, e) && attempts <= 1 ? 1 : 0;
          });
    case QuestTaskType::PassNewLevelsScoutMission:
      return Make<Quest, battle::GameEnded>(
          ctx, record, timeline, QuestType::LevelGoals, Check::WinPopup,
          [ctx](Quest&, battle::GameEnded& e) {
            return PassedFrontier(ctx, e) && HasMission(e, level::MissionsType::ScoutMission) ? 1
                                                                                              : 0;
          });
    case QuestTaskType::PassNewLevelsPrisoners:
      return Make<Quest, battle::GameEnded>(
          ctx, record, timeline, QuestType::LevelGoals, Check::WinPopup,
          [ctx](Quest&, battle::GameEnded& e) {
            return PassedFrontier(ctx, e) && HasMission(e, level::MissionsType::ReleaseObject) ? 1
                                                                                               : 0;
          });
    case QuestTaskType::RebuildLocation:
      return Make<Quest, core::RebuildLocationEvent>(
          ctx, record, timeline, QuestType::LevelGoals, Check::Instant,
          [](Quest&, core::RebuildLocationEvent&) { return 1; });
    case QuestTaskType::DestroyBoxes:
      return Make<AP, level::OverlayDestroyedEvent>(
          ctx, record, timeline, QuestType::LevelGoals, Check::WinPopup,
          [](Quest&, level::OverlayDestroyedEvent& e) {
            // The event covers other overlays as well, so the type is checked and just boxes add
            // to the count.
            return e.Type == level::ElementOverlayType::Box ? 1 : 0;
          });
    default:
      break;
  }
  // Reached by task types that have no case above. The caller gets an exception naming the type,
  // never a null quest.
  throw std::invalid_argument("Can't create quest for type " + std::string(engine::EnumName(task)));
}

}  // namespace quests
