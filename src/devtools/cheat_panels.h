#pragma once

// The small developer panels beside the cheat popup: forced quests, forced offline matches and
// the placeholder of the rewarded videos.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/popups/popup.h"
#include "level/economy/meta_economies.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine
namespace quests {
class QuestController;
}
namespace rewards {
class QuestRewardHandler;
}

namespace devtools {

class DropdownField;
class TextField;

/// Forces chosen daily and weekly quests, and completes them or brings them one step short.
class QuestCheatPopup : public core::AbstractPopupBase {
 public:
  /// The task types offered, in list order (position + 1 is the value).
  static constexpr int kOfferedTypes = 14;

  QuestCheatPopup(core::PopupManager& popups, quests::QuestController& quests,
                  rewards::QuestRewardHandler* rewardHandler);

  core::PopupType Type() const override { return core::PopupType::QuestCheat; }

  /// The task types of the four lists: daily 1, 2, 3, then weekly.
  std::vector<level::QuestTaskType> ChosenTypes() const;
  void SetQuests();
  engine::Button& Button(const std::string& name) const;

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  quests::QuestController& _quests;
  rewards::QuestRewardHandler* _rewardHandler;
  /// The four lists in the order daily 1, 2, 3, weekly.
  std::array<DropdownField*, 4> Types() const {
    return {_daily1Type, _daily2Type, _daily3Type, _weeklyType};
  }

  DropdownField* _daily1Type = nullptr;
  DropdownField* _daily2Type = nullptr;
  DropdownField* _daily3Type = nullptr;
  DropdownField* _weeklyType = nullptr;
  std::vector<std::pair<std::string, engine::Button*>> _buttons;
  std::vector<std::function<void()>> _unwire;
};

/// Forces offline (bot) matches; the two switches mirror the process-wide PVP switches.
class PVPCheatPopup : public core::AbstractPopupBase {
 public:
  explicit PVPCheatPopup(core::PopupManager& popups);

  core::PopupType Type() const override { return core::PopupType::PVPCheat; }

  bool IsMatchmakingTokenEnabled() const;
  std::string GetMatchmakingTokenEntered() const;
  engine::Toggle& OfflineToggle() const { return *_offline; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  engine::Toggle* _offline = nullptr;
  engine::Toggle* _config = nullptr;
  engine::Toggle* _token = nullptr;
  TextField* _tokenInput = nullptr;
  engine::Button* _close = nullptr;
  std::vector<std::function<void()>> _unwire;
};

/// The rewarded video's stand-in for developers: every outcome closes it.
class AdsEditorCheatPopup : public core::AbstractPopupBase {
 public:
  explicit AdsEditorCheatPopup(core::PopupManager& popups);

  core::PopupType Type() const override { return core::PopupType::EditorAdsCheat; }

  void WatchAdSuccess() { Hide(); }
  void WatchAdFail() { Hide(); }
  void WatchAdClose() { Hide(); }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  std::vector<std::pair<engine::Button*, std::function<void()>>> _buttons;
  std::vector<std::function<void()>> _unwire;
};

}  // namespace devtools
