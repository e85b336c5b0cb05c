#pragma once

namespace level_ui {

/// What the level screens ask of the quests once a win popup has shown: offer a quest the win
/// completed. The quests implement it; the composition hands it to the level UI controller.
class IWinQuestCheck {
 public:
  virtual ~IWinQuestCheck() = default;
  virtual void CheckCompletingOnWinPopup() = 0;
};

}  // namespace level_ui
