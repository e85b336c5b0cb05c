#pragma once

#include <vector>

#include "engine/node.h"

namespace core {

/// What a tutorial step asks the overlay to lift above its dim layer. Screens register their
/// elements under these kinds; the overlay lifts them by kind.
enum class TutorialHighlightType : int {
  BlockField = 0,
  ColorBombClick = 1,
  ColorBombUse = 2,
  AddedMoves = 3,
  Camp = 4,
  Map = 5,
  Shop = 6,
  HourlyReward = 7,
  LevelButton = 8,
  Building = 9,
  EnergyBar = 10,
  MultiStageSign = 11,
  CampUnit = 12,
  CampUnitUpgrade = 13,
  CampUnitButtonUpgrade = 14,
  NextPortal = 15,
  BoosterLeaderGang = 16,
  BoosterSubmitButtonAndBlockField = 17,
  BoosterArrowsRain = 18,
  BoosterManaBooster = 19,
  FieldPointer = 20,
  BoosterChainLightning = 21,
  QuestButton = 22,
  DailyQuest = 23,
  QuestCounters = 24,
  NewLandClaim = 25,
  Building2 = 26,
  XpPromotionMap = 27,
  XpPromotionCamp = 28,
  MissionFirstGoal = 29,
  MissionSecondGoal = 30,
  BuildingClaimButton = 31,
  Building2Hint = 32,
  HintButton = 33,
  MovesCounter = 34,
  ClaimButton = 35,
  SpinButton = 36,
  SpinButtonAndClose = 37,
  SpinRewardAllReels = 38,
  SpinRewardCenterReel = 39,
  OpenSlotsButton = 40,
  PiggyIcon = 41,
  PiggyCoins = 42,
  CampBoosterTab = 43,
  CampBoosterUpgrade = 44,
  PVPTab = 45,
  PVPScreenSwapBtn = 46,
  PVPCaptainPopupEquipBtn = 47,
  PVPPlayerBooster = 48,
  PVPBotBooster = 49,
  HUDContainer1 = 50,
  PVPScreenMedals = 51,
  PVPTimerBar = 52,
  PVPFirstBoosterMatch = 53,
};

/// The highest highlight kind; a requested value above it, or below 0, highlights nothing.
inline constexpr int kLastTutorialHighlightType = 53;

/// One entry of the overlay's registry: the elements behind one kind, in lifting order.
struct TutorialItem {
  TutorialHighlightType HighlightType = TutorialHighlightType::BlockField;
  std::vector<engine::NodeHandle<engine::Node>> Items;
};

/// The overlay as the screens that own highlightable elements see it: they hand their entries
/// in when they start. An entry of a kind already registered replaces it in place.
class ITutorialHighlights {
 public:
  virtual ~ITutorialHighlights() = default;
  virtual void SetTutorialHighlightItems(const std::vector<TutorialItem>& items) = 0;
};

}  // namespace core
