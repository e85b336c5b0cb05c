/*
 * Builds three developer popups whose life has the same two halves. The constructor lays out the
 * widgets once and keeps pointers to them; OnShow then connects the handlers, and OnHide
 * disconnects them. Each connection leaves a closure in _unwire that undoes it, so a popup can be
 * shown and hidden repeatedly without a click running its action twice. The quest panel passes its
 * choices to the quest controller, the match panel writes process-wide flags, and each button of
 * the ad panel just hides it.
 */
#include "devtools/cheat_panels.h"

#include <algorithm>

#include "core/widgets/widgets.h"
#include "devtools/dev_widgets.h"
#include "engine/enum_names.h"
#include "engine/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "level/constants/game_constants.h"
#include "quests/quest_controller.h"
#include "rewards/reward_handlers.h"

namespace devtools {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kButton{420, 110};
constexpr float kTitleRibbonWidth = 700;
/// Both of the panel's top corners, each holding a close button's width and a gap.
constexpr float kRibbonCornerMargin = 2 * 120;

std::string CheatPanelsLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

/// A panel with its title and close button; the dimmer behind it.
engine::Image& AddPanelWithTitle(core::AbstractPopupBase& popup, engine::Node& root, glm::vec2 size,
                                 const std::string& title, engine::Button*& close) {
  (void)popup;
  auto& panel = widgets::AddPanel(root, "Panel", size);
  // On a narrow panel the ribbon shortens, so that it ends clear of the close button in the
  // corner.
  const float ribbonWidth = std::min(kTitleRibbonWidth, size.x - kRibbonCornerMargin);
  // Offsets count from the panel's centre with y growing downwards, so -size.y / 2 puts the ribbon
  // on the top edge. A panel 1000 wide gets min(700, 760) = 700, while the ad panel, 900 wide,
  // gets 660.
  widgets::AddRibbon(panel, "Title", title, ribbonWidth).SetPosition(glm::vec2(0, -size.y / 2));
  // Handed back through the reference parameter, because the caller wires the button only later,
  // when the popup shows.
  close = &widgets::AddCloseButton(panel);
  close->SetPosition(glm::vec2(size.x / 2 - 40, -size.y / 2 + 40));
  return panel;
}

/// Wires a button until the popup hides.
void Bind(engine::Node& owner, std::vector<std::function<void()>>& unwire, engine::Button& button,
          std::function<void()> action) {
  const engine::SubscriptionId id = button.OnClick.Add(owner, std::move(action));
  // The closure refers to the button itself, so it has to run while the button still exists. The
  // id is copied, since the local is gone by then.
  unwire.push_back([&button, id] { button.OnClick.Remove(id); });
}

// Lets both the close button and the dimmer hide the popup. The cast yields null when the
// background is missing or is not a button, and then the close button alone is wired.
void BindClosing(core::AbstractPopupBase& popup, std::vector<std::function<void()>>& unwire,
                 engine::Button& close) {
  Bind(popup, unwire, close, [&popup] { popup.Hide(); });
  if (auto* dimmer = dynamic_cast<engine::Button*>(popup.DarkBackground())) {
    Bind(popup, unwire, *dimmer, [&popup] { popup.Hide(); });
  }
}

}  // namespace

// --- QuestCheatPopup -----------------------------------------------------------------------------

QuestCheatPopup::QuestCheatPopup(core::PopupManager& popups, quests::QuestController& quests,
                                 rewards::QuestRewardHandler* rewardHandler)
    : AbstractPopupBase("QuestCheatPopup", popups), _quests(quests), _rewardHandler(rewardHandler) {
  SetDarkBackground(widgets::AddDimmer(*this));
  engine::Button* close = nullptr;
  auto& panel = AddPanelWithTitle(*this, *this, {1000, 1300},
                                  CheatPanelsLocalized("questcheat_title"), close);
  SetPanel(panel);
  // The close button joins the named list too, so that OnShow finds it through Button() like the
  // others.
  _buttons.emplace_back("Close", close);
  const char* captions[] = {"questcheat_daily1", "questcheat_daily2", "questcheat_daily3",
                            "questcheat_weekly"};
  // Pointers to the members, so that the loop can fill the four fields. The order has to match the
  // captions above and Types(), or a caption would stand over another quest's list.
  DropdownField** lists[] = {&_daily1Type, &_daily2Type, &_daily3Type, &_weeklyType};
  // The rows stand 120 apart, at y = -470, -350, -230 and -110, which leaves the space below them
  // to the buttons.
  for (int i = 0; i < 4; ++i) {
    *lists[i] = &AddDropdownField(panel, "QuestType" + std::to_string(i + 1),
                                  CheatPanelsLocalized(captions[i]), -470 + 120.0f * i);
  }
  // The name serves twice: as the node's name and as the key by which OnShow asks for the button.
  auto button = [&](const std::string& name, const char* caption, widgets::ButtonColor color,
                    glm::vec2 at) {
    auto& made = widgets::AddButton(panel, name, color, CheatPanelsLocalized(caption), kButton);
    made.SetPosition(at);
    _buttons.emplace_back(name, &made);
  };
  button("SetQuests", "questcheat_set", widgets::ButtonColor::Green, {0, 60});
  button("CompleteDaily", "questcheat_complete_daily", widgets::ButtonColor::Blue, {-225, 230});
  button("CompleteWeekly", "questcheat_complete_weekly", widgets::ButtonColor::Blue, {225, 230});
  button("AlmostDaily", "questcheat_almost_daily", widgets::ButtonColor::Grey, {-225, 370});
  button("AlmostWeekly", "questcheat_almost_weekly", widgets::ButtonColor::Grey, {225, 370});
}

// A linear search by exact name. A name that the constructor did not add throws, so a misspelt key
// in OnShow surfaces at the first show.
engine::Button& QuestCheatPopup::Button(const std::string& name) const {
  for (const auto& [buttonName, button] : _buttons) {
    if (buttonName == name) return *button;
  }
  throw std::out_of_range("no button named " + name);
}

// Turns list positions into task types: the first entry, position 0, is value 1. This holds only
// while OnShow fills the lists in value order without gaps.
std::vector<level::QuestTaskType> QuestCheatPopup::ChosenTypes() const {
  std::vector<level::QuestTaskType> types;
  for (const DropdownField* list : Types()) {
    types.push_back(static_cast<level::QuestTaskType>(list->Dropdown().Value() + 1));
  }
  return types;
}

// The quests are replaced first, so that the reward handler starts again with the new ones already
// active. The handler may be null, and then only the quests change.
void QuestCheatPopup::SetQuests() {
  _quests.SetActiveQuestsByID(ChosenTypes());
  // The rewards of the new quests.
  if (_rewardHandler) _rewardHandler->Init(-1);
}

void QuestCheatPopup::OnShow() {
  std::vector<std::string> names;
  for (int value = 1; value <= kOfferedTypes; ++value) {
    names.emplace_back(engine::EnumName(static_cast<level::QuestTaskType>(value)));
  }
  // Every show refills the lists and preselects positions 0 to 3, that is, types 1 to 4 from the
  // first daily list to the weekly one. A choice made during an earlier show is therefore not
  // kept.
  for (int i = 0; i < 4; ++i) {
    Types()[i]->Fill(names);
    Types()[i]->Select(i);
  }
  BindClosing(*this, _unwire, Button("Close"));
  Bind(*this, _unwire, Button("SetQuests"), [this] { SetQuests(); });
  // The first flag picks the weekly quest instead of the daily ones, the second stops one step
  // short of completion.
  Bind(*this, _unwire, Button("CompleteDaily"),
       [this] { _quests.CompleteActiveQuest(false, false); });
  Bind(*this, _unwire, Button("CompleteWeekly"),
       [this] { _quests.CompleteActiveQuest(true, false); });
  Bind(*this, _unwire, Button("AlmostDaily"), [this] { _quests.CompleteActiveQuest(false, true); });
  Bind(*this, _unwire, Button("AlmostWeekly"), [this] { _quests.CompleteActiveQuest(true, true); });
}

// The list is emptied after it has run, otherwise the next hide would remove the old subscriptions
// a second time.
void QuestCheatPopup::OnHide() {
  for (auto& unwire : _unwire) unwire();
  _unwire.clear();
}

// --- PVPCheatPopup -------------------------------------------------------------------------------

PVPCheatPopup::PVPCheatPopup(core::PopupManager& popups)
    : AbstractPopupBase("PVPCheatPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel =
      AddPanelWithTitle(*this, *this, {1000, 800}, CheatPanelsLocalized("pvpcheat_title"), _close);
  SetPanel(panel);
  _offline = &AddSwitchField(panel, "OfflineGame", CheatPanelsLocalized("pvpcheat_offline"), -230);
  _config = &AddSwitchField(panel, "CheatConfig", CheatPanelsLocalized("pvpcheat_config"), -110);
  _token = &AddSwitchField(panel, "MatchmakingToken", CheatPanelsLocalized("pvpcheat_token"), 10);
  _tokenInput = &AddTextField(panel, "Token", CheatPanelsLocalized("pvpcheat_token_text"), 130);
  widgets::AddLabel(panel, "Note", CheatPanelsLocalized("pvpcheat_note"), {880, 160}, 36)
      .SetPosition(glm::vec2(0, 280));
}

// The token switch and its text have no handler and no flag behind them: whoever needs them reads
// the widgets through these two getters.
bool PVPCheatPopup::IsMatchmakingTokenEnabled() const { return _token->IsOn(); }

std::string PVPCheatPopup::GetMatchmakingTokenEntered() const {
  return _tokenInput->Input().Text();
}

// The switches take over the flags' current values before the handlers are added, so this first
// copy cannot run them. From then on each change goes straight to its flag, without a confirming
// button.
void PVPCheatPopup::OnShow() {
  _offline->SetIsOn(level::PVPConstants::CheatIsOfflineGameActive, false);
  _config->SetIsOn(level::PVPConstants::CheatPVPConfigActive, false);
  const auto offline = _offline->OnChanged.Add(
      *this, [](bool on) { level::PVPConstants::CheatIsOfflineGameActive = on; });
  const auto config = _config->OnChanged.Add(
      *this, [](bool on) { level::PVPConstants::CheatPVPConfigActive = on; });
  _unwire.push_back([this, offline, config] {
    _offline->OnChanged.Remove(offline);
    _config->OnChanged.Remove(config);
  });
  BindClosing(*this, _unwire, *_close);
}

void PVPCheatPopup::OnHide() {
  for (auto& unwire : _unwire) unwire();
  _unwire.clear();
}

// --- AdsEditorCheatPopup -------------------------------------------------------------------------

AdsEditorCheatPopup::AdsEditorCheatPopup(core::PopupManager& popups)
    : AbstractPopupBase("AdsEditorCheatPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  engine::Button* close = nullptr;
  auto& panel =
      AddPanelWithTitle(*this, *this, {900, 760}, CheatPanelsLocalized("adscheat_title"), close);
  SetPanel(panel);
  // Closing counts as an outcome of the video, so this button carries an action like the three
  // below. The dimmer gets no handler in this popup: the way out is one of the four buttons.
  _buttons.emplace_back(close, [this] { WatchAdClose(); });
  const std::pair<const char*, const char*> outcomes[] = {
      {"Success", "adscheat_success"}, {"Fail", "adscheat_fail"}, {"CloseAd", "adscheat_close"}};
  float y = -160;
  for (const auto& [name, caption] : outcomes) {
    auto& button = widgets::AddButton(panel, name, widgets::ButtonColor::Blue,
                                      CheatPanelsLocalized(caption), kButton);
    button.SetPosition(glm::vec2(0, y));
    y += 150;
    // An own std::string, so that the comparisons in the handler compare text and not the
    // addresses of literals.
    const std::string which = name;
    _buttons.emplace_back(&button, [this, which] {
      if (which == "Success") {
        WatchAdSuccess();
      } else if (which == "Fail") {
        WatchAdFail();
      } else {
        WatchAdClose();
      }
    });
  }
}

// Bind takes the action by value, so the stored one is copied and remains for the next show.
void AdsEditorCheatPopup::OnShow() {
  for (auto& [button, action] : _buttons) Bind(*this, _unwire, *button, action);
}

void AdsEditorCheatPopup::OnHide() {
  for (auto& unwire : _unwire) unwire();
  _unwire.clear();
}

}  // namespace devtools
