#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/tutorials/tutorial_highlight.h"

namespace tutorial {

using core::TutorialHighlightType;

/// An in-battle stage is passed together with its level; a map, camp or PVP-screen stage alone.
enum class TutorialStageType : int { ActionPhase = 0, Meta = 1 };

/// How the overlay dims the screens behind a message.
enum class TutorialBackgroundMode : int { None = 0, Black = 1, Transparent = 2 };

/// What the controller does when a message shows.
enum class TutorialSpecialAction : int {
  None = 0,
  UnlockBooster = 1,
  UnlockUnit = 2,
  OpenPausePopup = 3,
  OpenChapterReward = 4,
  GiveFreeEnergy = 5,
  DelayByAnimationLength = 6,
  GiveFreeCoins = 7,
};

/// The four heights at which the mentor's panel stands.
enum class VerticalMentorState : int { Bottom = 0, BottomClear = 1, Middle = 2, Top = 3 };

/// Who speaks, and from where: the portrait's placement and the tail of the bubble.
enum class MentorSpeekerState : int {
  MentorDefault = 0,
  MentorAlt = 1,
  MentorRight = 2,
  Princess = 3,
  ThiefLeft = 4,
  GeneralBottomRight = 5,
  GeneralBottomLeft = 6,
  GeneralTopRight = 7,
  GeneralTopLeft = 8,
};

/// The ids that points report; the analytics step name carries them.
struct TutorialPointsConsts {
  static constexpr int SpeechBubblesTutorialPointId = 0;
  static constexpr int ClickCampUnitTutorialPointId = 1;
  static constexpr int BoosterSelectionTutorialPointId = 2;
  static constexpr int BoosterUseTutorialPointId = 3;
  static constexpr int MatchUnitsTutorialPointId = 4;
  static constexpr int ManaBoosterUseTutorialPointId = 5;
  static constexpr int CampScreenTutorialPointId = 6;
  static constexpr int MapScreenTutorialPointId = 7;
  static constexpr int SwipeTutorialPointId = 8;
  static constexpr int UnitUpgradeTutorialPointId = 9;
  static constexpr int ItemPointerTutorialPointId = 10;
  static constexpr int QuestsScreenTutorialPointId = 11;
  static constexpr int HintButtonPressedTutorialPointId = 12;
  static constexpr int HintClosedTutorialPointId = 13;
  static constexpr int ChapterRewardClosedPointId = 14;
  static constexpr int UnitUnlockedClosedTutorialPointId = 15;
  static constexpr int SlotSpinTutorialPointId = 16;
  static constexpr int SlotSpinAdditionalTutorialPointId = 17;
  static constexpr int BoosterUlockPopupShow = 18;
  static constexpr int UnitUlockPopupShow = 19;
  static constexpr int SlotOpenTutorialPoint = 20;
  static constexpr int PopupClosedTutorialPoint = 21;
  static constexpr int CampCloseAnimationTutorialPoint = 22;
  static constexpr int OpenPiggyTutorialPoint = 23;
  static constexpr int ClickCampBoosterTutorialPointId = 24;
  static constexpr int CampBoosterScreenTutorialPointId = 25;
  static constexpr int PVPTutorialPointId = 26;
};

/// One thing the mentor says, with how the overlay presents it.
struct MentorMessage {
  /// The localised text; without text (none, empty or blank) no bubble shows and the overlay
  /// hides, while the other fields still apply.
  std::optional<std::string> Text;
  TutorialBackgroundMode BackgroundMode = TutorialBackgroundMode::None;
  std::optional<TutorialHighlightType> HighlightType;
  TutorialSpecialAction SpecialAction = TutorialSpecialAction::None;
  tutorial::VerticalMentorState VerticalMentorState = tutorial::VerticalMentorState::Bottom;
  tutorial::MentorSpeekerState MentorSpeekerState = tutorial::MentorSpeekerState::MentorDefault;
  /// The highlight shows the pointing paw.
  bool IsPawPointer = false;
  /// The message dismisses itself right after its highlight.
  bool WillBeSkipped = false;
  /// No OK button: the point completes by the player's action.
  bool HideOkButton = false;
};

/// What the mentor says in one go, in speaking order.
struct MentorBubble {
  std::vector<MentorMessage> Messages;
};
using MentorBubblePtr = std::shared_ptr<const MentorBubble>;

/// True for none, an empty text or one of white space only.
bool IsBlank(const std::optional<std::string>& text);

}  // namespace tutorial
