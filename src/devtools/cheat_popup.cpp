/*
 * Builds the main cheat panel and carries out its actions on the services handed to it. The
 * slider, the arrows and the text field all end in SetLevel, which keeps the chosen number and its
 * chapter for Apply to use. The longer actions are coroutines that change progress or currency
 * step by step and then announce the result on the event bus as a map reload, a profile sync or a
 * soft relaunch. Several services may be absent, and the matching buttons are then greyed at
 * construction. Handlers live only between OnShow and OnHide.
 */
#include "devtools/cheat_popup.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "accounts/game/account_facade.h"
#include "core/dialogs/loading_popup.h"
#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/events/stage_events.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "core/widgets/widgets.h"
#include "devtools/clear_progress.h"
#include "devtools/dev_widgets.h"
#include "devtools/frame_rate_overlay.h"
#include "engine/files.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "level/economy/sku_data.h"
#include "level/model/level_ids.h"
#include "map/time/energy_counter.h"
#include "map/world/map_controller.h"
#include "map/world/map_hud.h"
#include "player_data/content/chapter_update_manager.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "quests/quest_controller.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/authentication_manager.h"
#include "store/piggy/piggy_controller.h"
#include "telemetry/ads/ads_manager.h"
#include "wallet/currencies_controller.h"

namespace devtools {
namespace {

namespace widgets = core::widgets;
using level::RewardDataEntityTypes;

constexpr glm::vec2 kCheatPopupPanel{1000, 1800};
constexpr float kCheatPopupPanelY = 40;
constexpr glm::vec2 kActionButton{450, 96};
constexpr glm::vec2 kSmallToggle{130, 74};
// The level arrows and the outer switches keep clear of the panel's frame.
constexpr float kArrowX = 380;
// Three cells at x = -300, 0 and 300, each 290 wide, so 10 remain between neighbours.
constexpr float kSwitchStep = 300;
// The y of the grid's first row. The following rows come 108 lower each, which leaves 12 between
// buttons 96 high.
constexpr float kActionsTop = -250;
constexpr float kActionStep = 108;
constexpr int kStarsAdded = 100;
constexpr int kGoldAdded = 20000;
/// The levels' results that the chooser writes.
constexpr int kThreeStarsScore = 500;
constexpr int kNoStarsScore = 5;
/// The wait of Complete all before the profile goes up.
constexpr int kSettleMilliseconds = 10;

std::string CheatPopupLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

/// The action buttons in screen order, with their text keys.
constexpr std::pair<const char*, const char*> kActions[] = {
    {"Apply", "cheat_apply"},
    {"CompleteAll", "cheat_complete_all"},
    {"AddStars", "cheat_add_stars"},
    {"AddGold", "cheat_add_gold"},
    {"FillEnergy", "cheat_fill_energy"},
    {"ContributePiggy", "cheat_contribute_piggy"},
    {"UnitsDown", "cheat_units_down"},
    {"ClearUnitUpgrades", "cheat_clear_unit_upgrades"},
    {"ResetLoginHistory", "cheat_reset_login_history"},
    {"DeleteProgress", "cheat_delete_progress"},
    {"DeleteProgressAndAccount", "cheat_delete_progress_and_account"},
    {"DeleteAccount", "cheat_delete_account"},
    {"SoftRelaunch", "cheat_soft_relaunch"},
    {"Logout", "cheat_logout"},
    {"SkipPvpFtue", "cheat_skip_pvp_ftue"},
    {"QuestCheats", "cheat_open_quest_cheats"},
    {"PvpCheats", "cheat_open_pvp_cheats"},
    {"TestAds", "cheat_test_ads"},
    {"WheelCheats", "cheat_open_wheel_cheats"},
};

// The key is at once the preference that is stored, part of the row's name and the name
// PreferenceToggle looks for, so changing it also abandons the value saved under the old one.
constexpr std::pair<std::string_view, const char*> kSwitches[] = {
    {core::prefs::DisableInApps, "cheat_disable_in_apps"},
    {core::prefs::DisableSlots, "cheat_disable_slots"},
    {core::prefs::PrintoutEventLogs, "cheat_printout_event_logs"},
};

// The callers differ only in the logout: deleting the account asks for it, the plain relaunch and
// the deleted progress do not. The profile sync stays off for all of them; DeleteProgress has done
// its own before it comes here.
void SendSoftRelaunch(core::EventAggregator& bus, bool logoutAll) {
  core::SoftRelaunchingEvent event;
  event.SyncProfile = false;
  event.LogoutAll = logoutAll;
  bus.SendEvent(event);
}

}  // namespace

CheatPopup::CheatPopup(core::PopupManager& popups, CheatPopupServices services)
    : AbstractPopupBase("CheatPopup", popups), _s(std::move(services)) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kCheatPopupPanel);
  // The tall panel stands a little low, so that its title ribbon, which rises above its top
  // edge, stays on the screen.
  panel.SetPosition(glm::vec2(0, kCheatPopupPanelY));
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", CheatPopupLocalized("cheat_title"), 700)
      .SetPosition(glm::vec2(0, -kCheatPopupPanel.y / 2));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(glm::vec2(kCheatPopupPanel.x / 2 - 40, -kCheatPopupPanel.y / 2 + 40));
  // The builders only create widgets and remember them in members and lists. Nothing reacts to
  // input until OnShow walks through these.
  BuildChooser(panel);
  BuildSwitches(panel);
  BuildActions(panel);
  BuildFrameRateSwitch(panel);
}

void CheatPopup::BuildChooser(engine::Node& panel) {
  _levelLabel =
      &widgets::AddLabel(panel, "LevelLabel", "", {500, 80}, 64, widgets::LabelStyle::Title);
  _levelLabel->SetPosition(glm::vec2(-200, -770));
  _chapterLabel = &widgets::AddLabel(panel, "ChapterLabel", "", {400, 70}, 44);
  _chapterLabel->SetPosition(glm::vec2(230, -770));

  _previousButton =
      &widgets::AddButton(panel, "Previous", widgets::ButtonColor::Blue, "<", {110, 96});
  _previousButton->SetPosition(glm::vec2(-kArrowX, -660));
  _slider = &panel.AddChild<SliderField>("LevelSlider", glm::vec2(560, 44));
  _slider->SetPosition(glm::vec2(0, -660));
  _slider->Slider().WholeNumbers = true;
  // The same range to which SetLevel clamps, so the slider can show every number that can be
  // chosen.
  _slider->Slider().SetRange(0, kTopLevel);
  _nextButton = &widgets::AddButton(panel, "Next", widgets::ButtonColor::Blue, ">", {110, 96});
  _nextButton->SetPosition(glm::vec2(kArrowX, -660));

  _levelInput = &panel.AddChild<TextField>("LevelInput", glm::vec2(300, 90));
  _levelInput->SetPosition(glm::vec2(-270, -550));
  _levelInput->Input().Content = engine::TextInput::ContentType::Integer;
  // Six characters stay far below the limit of an int, so typed digits cannot overflow. Numbers
  // such as 999999 are still possible and are clamped in SetLevel.
  _levelInput->Input().CharacterLimit = 6;
  auto& stars = widgets::AddInset(panel, "ThreeStarsRow", {480, 96});
  stars.SetPosition(glm::vec2(220, -550));
  widgets::AddLabel(stars, "Caption", CheatPopupLocalized("cheat_three_stars"), {280, 70}, 40)
      .SetPosition(glm::vec2(-80, 0));
  // Needs no handler: Apply reads its state at the moment it is pressed.
  _3starsModeToggle = &AddToggle(stars, "ThreeStars", kSmallToggle);
  _3starsModeToggle->SetPosition(glm::vec2(160, 0));
}

void CheatPopup::BuildSwitches(engine::Node& panel) {
  float x = -kSwitchStep;
  for (const auto& [key, caption] : kSwitches) {
    auto& cell = widgets::AddInset(panel, std::string(key) + "Row", {kSwitchStep - 10, 150});
    cell.SetPosition(glm::vec2(x, -400));
    widgets::AddLabel(cell, "Caption", CheatPopupLocalized(caption), {kSwitchStep - 30, 60}, 32)
        .SetPosition(glm::vec2(0, -36));
    auto& toggle = AddToggle(cell, std::string(key), kSmallToggle);
    toggle.SetPosition(glm::vec2(0, 34));
    _switches.emplace_back(std::string(key), &toggle);
    x += kSwitchStep;
  }
}

// Even indexes go to the left column and odd ones to the right, two to a row through the integer
// division. Index 5, for example, is in row 2 on the right: x = 235, y = -250 + 2 * 108 = -34.
glm::vec2 CheatPopup::ActionCell(int index) {
  return {index % 2 == 0 ? -235 : 235, kActionsTop + kActionStep * (index / 2)};
}

void CheatPopup::BuildFrameRateSwitch(engine::Node& panel) {
  // In the action grid's free cell after its last button.
  auto& row = widgets::AddInset(panel, "FrameRateRow", kActionButton);
  // With 19 actions this is index 19: row 9 on the right, at y = -250 + 972 = 722. Another entry
  // in kActions moves the switch on by one cell without a change here.
  row.SetPosition(ActionCell(static_cast<int>(std::size(kActions))));
  widgets::AddLabel(row, "Caption", CheatPopupLocalized("cheat_show_frame_rate"), {260, 70}, 40)
      .SetPosition(glm::vec2(-75, 0));
  auto& toggle = AddToggle(row, std::string(FrameRateOverlay::kSwitchKey), kSmallToggle);
  toggle.SetPosition(glm::vec2(145, 0));
  // Joining _switches is all it takes for OnShow to load this preference and to store its changes,
  // as for the three switches above.
  _switches.emplace_back(std::string(FrameRateOverlay::kSwitchKey), &toggle);
}

void CheatPopup::BuildActions(engine::Node& panel) {
  // The grid gets no offset of its own. ActionCell also places the frame rate row, which hangs
  // directly on the panel, so moving this node would pull the two apart.
  auto& grid = panel.AddChild<engine::Node>("Actions");
  int index = 0;
  for (const auto& [name, caption] : kActions) {
    // Whatever destroys data is red. The prefix covers the three Delete actions and colours a
    // future one by itself; clearing the upgrades has to be named because its name starts
    // differently.
    const bool danger = std::string_view(name).starts_with("Delete") ||
                        std::string_view(name) == "ClearUnitUpgrades";
    auto& button = widgets::AddButton(
        grid, name, danger ? widgets::ButtonColor::Red : widgets::ButtonColor::Green,
        CheatPopupLocalized(caption), kActionButton);
    button.SetPosition(ActionCell(index));
    _actions.emplace_back(name, &button);
    ++index;
  }
  // Features this game does not have yet: their buttons stay greyed.
  if (!_s.Piggy) ActionButton("ContributePiggy").SetEnabled(false);
  if (!_s.PvpFtue) ActionButton("SkipPvpFtue").SetEnabled(false);
  if (!_s.Ads) ActionButton("TestAds").SetEnabled(false);
  if (!_s.OpenWheelCheats) ActionButton("WheelCheats").SetEnabled(false);
  // The handlers of these three use the account without testing it for null, so they depend on
  // their buttons being disabled here. A new action that needs the account belongs in this list.
  if (!_s.Account) {
    for (const char* name : {"DeleteProgressAndAccount", "DeleteAccount", "Logout"}) {
      ActionButton(name).SetEnabled(false);
    }
  }
}

// Throws for an unknown name. OnShow looks up its whole table through here, so an entry there that
// has no button in kActions fails at the first show.
engine::Button& CheatPopup::ActionButton(const std::string& name) const {
  for (const auto& [actionName, button] : _actions) {
    if (actionName == name) return *button;
  }
  throw std::out_of_range("no cheat named " + name);
}

engine::Toggle& CheatPopup::PreferenceToggle(const std::string& key) const {
  for (const auto& [switchKey, toggle] : _switches) {
    if (switchKey == key) return *toggle;
  }
  throw std::out_of_range("no switch named " + key);
}

// The chooser works with consecutive numbers, while the progress store expects level ids. Every
// number has to pass through here before it reaches the store.
int32_t CheatPopup::ConvertedLevelId(int number) {
  return level::Validate2Utils::ConvertObsoleteLevelIdOnlyForCheat(number);
}

// Finds the first chapter whose highest level is not below the number, which requires the table to
// ascend. If it began with 10 and 25, number 10 would give chapter 0 and number 11 chapter 1. A
// number above the last entry gives the table's size, one past the last index.
int CheatPopup::ChapterIndexOf(int number) {
  int chapter = 0;
  while (chapter < static_cast<int>(_maxLevelPerChapter.size()) &&
         _maxLevelPerChapter[chapter] < number) {
    ++chapter;
  }
  return chapter;
}

void CheatPopup::OnShow() {
  // Connects a button and records at once how to disconnect it, so that no handler can be added
  // without its removal.
  auto bind = [this](engine::Button& button, std::function<void()> action) {
    const engine::SubscriptionId id = button.OnClick.Add(*this, std::move(action));
    _unwire.push_back([&button, id] { button.OnClick.Remove(id); });
  };
  bind(*_closeButton, [this] { Hide(); });
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    bind(*dimmer, [this] { Hide(); });
  }
  bind(*_nextButton, [this] { OnNext(); });
  bind(*_previousButton, [this] { OnPrevious(); });
  const auto slid = _slider->Slider().OnChanged.Add(*this, [this](float v) { OnSliderChanged(v); });
  _unwire.push_back([this, slid] { _slider->Slider().OnChanged.Remove(slid); });
  const auto typed = _levelInput->Input().OnChanged.Add(
      *this, [this](const std::string& text) { OnLevelTyped(text); });
  _unwire.push_back([this, typed] { _levelInput->Input().OnChanged.Remove(typed); });

  // The names have to match those in kActions, though the order may differ. Where an action is a
  // coroutine its task is dropped here, so nobody waits for it or receives its failure; anything
  // that must follow has to happen inside the action.
  const std::pair<const char*, std::function<void()>> actions[] = {
      {"Apply", [this] { Apply(); }},
      {"CompleteAll", [this] { CompleteAll(); }},
      {"AddStars", [this] { AddStars(); }},
      {"AddGold", [this] { AddGold(); }},
      {"FillEnergy", [this] { FillEnergy(); }},
      {"ContributePiggy", [this] { ContributePiggy(); }},
      {"UnitsDown", [this] { UnitsDown(); }},
      {"ClearUnitUpgrades", [this] { ClearUnitUpgrades(); }},
      {"ResetLoginHistory", [this] { ResetLoginHistory(); }},
      {"DeleteProgress", [this] { DeleteProgress(); }},
      {"DeleteProgressAndAccount", [this] { DeleteProgressAndAccount(); }},
      {"DeleteAccount", [this] { DeleteAccount(); }},
      {"SoftRelaunch", [this] { SoftRelaunch(); }},
      {"Logout", [this] { Logout(); }},
      {"SkipPvpFtue", [this] { SkipPvpFtue(); }},
      {"QuestCheats", [this] { OpenQuestCheats(); }},
      {"PvpCheats", [this] { OpenPvpCheats(); }},
      {"TestAds", [this] { TestAdsIntegration(); }},
      {"WheelCheats", [this] { OpenWheelCheats(); }},
  };
  for (const auto& [name, action] : actions) bind(ActionButton(name), action);

  for (const auto& [key, toggle] : _switches) {
    // A preference that was never stored reads as 0, so its switch is off. The value is set before
    // the handler is added, so loading it does not write it back.
    toggle->SetIsOn(core::SaveUtils::PlayerPrefs::GetInt(key, 0) == 1, false);
    const auto id = toggle->OnChanged.Add(*this, [key](bool on) {
      core::SaveUtils::PlayerPrefs::SetInt(key, on ? 1 : 0);
      // Saved with every change, so the choice does not depend on a later save, such as one before
      // a relaunch.
      core::SaveUtils::PlayerPrefs::Save();
    });
    engine::Toggle* changed = toggle;
    _unwire.push_back([changed, id] { changed->OnChanged.Remove(id); });
  }

  // The store's frontier is a level id; the chooser counts levels one after the other.
  const int frontier = _s.Progress.LastPassedLevel();
  // With no level passed yet the chooser starts at 0, and nothing is converted. SetLevel below
  // takes the value back from the slider, so a frontier beyond the range is already limited there.
  _slider->Slider().SetValue(
      static_cast<float>(frontier > 0 ? level::Validate2Utils::ConvertLevelIdToNumber(frontier)
                                      : 0),
      false);
  SetLevel(static_cast<int>(_slider->Slider().Value()), true);
}

void CheatPopup::OnHide() {
  for (auto& unwire : _unwire) unwire();
  _unwire.clear();
  // The handlers are gone by now, so whatever the field reports while it loses the focus no longer
  // changes the level.
  _levelInput->Input().Unfocus();
}

// The common end of all ways to choose a level. Clamping here lets the arrows simply add or
// subtract one: Previous at 0 stays at 0, and Next at kTopLevel stays there. rewriteInput is false
// only while the user types, so that the text is not replaced under the cursor.
void CheatPopup::SetLevel(int number, bool rewriteInput) {
  _currentLevel = std::clamp(number, 0, kTopLevel);
  _slider->Slider().SetValue(static_cast<float>(_currentLevel), false);
  RefreshLabels(rewriteInput);
}

void CheatPopup::RefreshLabels(bool rewriteInput) {
  // More than display: Apply later opens the map at this chapter, so the index has to follow each
  // change of the level.
  _chapterIndex = ChapterIndexOf(_currentLevel);
  // The label shows the converted id, padded to three digits (7 becomes 007), while the input
  // field shows the plain number. The two can therefore differ for the same level.
  _levelLabel->SetText(fmt::format("{:03}", ConvertedLevelId(_currentLevel)));
  _chapterLabel->SetText(engine::Localization::Current().Format("cheat_chapter", {_chapterIndex}));
  if (rewriteInput) _levelInput->Input().SetText(std::to_string(_currentLevel));
}

void CheatPopup::OnSliderChanged(float value) {
  // Rounded rather than cut off, so that a slider value such as 6.9999 means 7 and not 6.
  SetLevel(static_cast<int>(std::lround(value)), true);
}

void CheatPopup::OnNext() { SetLevel(_currentLevel + 1, true); }

void CheatPopup::OnPrevious() { SetLevel(_currentLevel - 1, true); }

void CheatPopup::OnLevelTyped(const std::string& text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text has to be a number. An empty field or something like "12a" leaves the last
  // valid level in place, so the user can clear the field and type anew.
  if (error != std::errc() || end != text.data() + text.size()) return;
  // A number beyond the chooser's range is held at its end.
  SetLevel(number, false);
}

// Completes the numbers from 0 up to but not including count, one after the other: a count of 3
// covers 0, 1 and 2, and a count of 0 does nothing. The result counts only the successes, from
// which CompleteAll learns whether there was a gap.
engine::Task<int> CheatPopup::CompleteLevelsBelow(int count, int stars, int score) {
  int completed = 0;
  int missing = 0;
  // Number 0 is the first level (id 0).
  for (int number = 0; number < count; ++number) {
    const int32_t levelId = ConvertedLevelId(number);
    // A level that fails is counted and the loop goes on, so one gap does not stop the rest. Only
    // the first failure is logged with its reason; the others appear as a total after the loop,
    // which keeps the log short when many are missing.
    try {
      co_await _s.Progress.CompleteLevel(levelId, stars, score);
      ++completed;
    } catch (const std::exception& failure) {
      // A level this game's content does not have yet.
      if (missing++ == 0) spdlog::warn("Cheat: level {} skipped: {}", levelId, failure.what());
    }
  }
  if (missing > 0) spdlog::warn("Cheat: {} levels without content were skipped", missing);
  co_return completed;
}

engine::Task<> CheatPopup::Apply() {
  // The choice is copied before the first co_await. The panel is still open while the unlock runs,
  // and a level changed in the meantime must not mix with this one.
  const int number = _currentLevel;
  const int chapter = _chapterIndex;
  const bool threeStars = _3starsModeToggle->IsOn();
  const int32_t levelId = ConvertedLevelId(number);
  co_await _s.Progress.SetLevelUnlocked(levelId);
  // The coroutine goes on using the popup's members after this, so hiding must not destroy the
  // popup while Apply is still running.
  Hide();
  if (_s.Map) co_await _s.Map->DoorClickedTask(chapter, std::nullopt, true);
  // The chosen level itself is only unlocked, not completed: for number 5 the levels 0 to 4 are
  // completed and 5 is left to play.
  co_await CompleteLevelsBelow(number, threeStars ? 3 : 0,
                               threeStars ? kThreeStarsScore : kNoStarsScore);
  _s.Wallet.FireStarsUpdated();
  // Covers a jump past the point where quests begin while they are still locked: the HUD's button
  // is then updated by hand, if the HUD is there. The comparison uses the level id, not the
  // chooser's number.
  if (_s.Quests && !_s.Quests->IsQuestsUnlocked() &&
      levelId > quests::QuestController::kUnlockFrontier) {
    if (auto* hud = Popups().GetPopupByType<map::MapHUDPopup>(core::PopupType::MapHUD)) {
      hud->SetQuestButtonWhenCheating();
    }
  }
  spdlog::info("Cheat: the progress jumps to level {}", levelId);
  // Comes last, so that the map is rebuilt from the finished progress and not from a state halfway
  // through the completions.
  _s.Bus.SendEvent(core::ReloadMapEvent{});
}

engine::Task<> CheatPopup::CompleteAll() {
  Popups().CloseAllPopups();
  Popups().ShowPopupByType(core::PopupType::Loading);
  // The chapters' content is requested before any level is completed, because a level without
  // content is skipped below.
  if (_s.ChapterUpdates) {
    core::LoadingArgs args;
    args.StartChapterId = 0;
    args.EndChapterId = static_cast<int32_t>(_maxLevelPerChapter.size());
    args.LoadMultipleChapters = true;
    co_await _s.ChapterUpdates->CheckUpdatesAsync(args);
  }
  // A single skipped level makes the count smaller than kTopLevel. The chain of unlocks is then
  // broken somewhere, and the level after the last one stays untouched.
  const int completed = co_await CompleteLevelsBelow(kTopLevel, 3, kNoStarsScore);
  // Past the last level there is: each completion has unlocked the one after it.
  if (completed == kTopLevel) co_await _s.Progress.SetLevelUnlocked(ConvertedLevelId(kTopLevel));
  co_await engine::DelayMs(kSettleMilliseconds);
  spdlog::info("Cheat: {} levels completed", completed);
  _s.Bus.SendEvent(core::SyncUserProfileEvent{});
  _s.Bus.SendEvent(core::ReloadMapEvent{});
}

// Sets an absolute amount. Callers that want to add have to read the current balance first, as
// AddStars and AddGold do: 40 stars become 140.
engine::Task<> CheatPopup::SetCurrency(int type, int amount) {
  co_await _s.Wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                                 static_cast<RewardDataEntityTypes>(type), amount, true);
}

engine::Task<> CheatPopup::AddStars() {
  const int stars = static_cast<int>(_s.Wallet.GetCurrency(RewardDataEntityTypes::Star));
  co_await SetCurrency(static_cast<int>(RewardDataEntityTypes::Star), stars + kStarsAdded);
}

engine::Task<> CheatPopup::AddGold() {
  const int coins = static_cast<int>(_s.Wallet.GetCurrency(RewardDataEntityTypes::Coin));
  co_await SetCurrency(static_cast<int>(RewardDataEntityTypes::Coin), coins + kGoldAdded);
}

// Sets the energy to the maximum instead of adding to it, so an amount above the maximum comes
// down to it.
engine::Task<> CheatPopup::FillEnergy() {
  const int most = _s.Energy ? _s.Energy->MaxEnergy : 0;
  co_await SetCurrency(static_cast<int>(RewardDataEntityTypes::Energy), most);
}

void CheatPopup::ContributePiggy() {
  if (_s.Piggy) _s.Piggy->AddCoins(kPiggyCoins, kNoEventId, kCheatContext);
}

void CheatPopup::UnitsDown() {
  // The record is saved by the next change that saves it.
  _s.User.GetCheatableUnitsData().SetLvlDown();
  _s.User.GetCheatableBoosterUpgradeData().SetLvlDown();
}

void CheatPopup::ClearUnitUpgrades() { ClearProgressUtil::ClearUnitUpgrades(_s.User, _s.Bus); }

void CheatPopup::ResetLoginHistory() {
  _s.User.SetHasBeenLoginWith(player_data::AuthVendor::Apple, false);
  _s.User.SetHasBeenLoginWith(player_data::AuthVendor::Facebook, false);
  // Sent after both flags are cleared, so that one sync covers the two changes.
  _s.Bus.SendEvent(core::SyncUserProfileEvent{});
}

engine::Task<> CheatPopup::DeleteProgress() {
  Popups().CloseAllPopups();
  Popups().ShowPopupByType(core::PopupType::Loading);
  // The empty records go to the files, and the records in memory write no more until the
  // relaunch reads the files again.
  player_data::UserModel empty;
  // A default-constructed record overwrites the player's file. The loaded record in _s.User is
  // left as it is, which is why its saves are held in the next step.
  empty.Save();
  // Without this, any later save of the record in memory would put the old progress back over the
  // empty file before the relaunch.
  _s.User.HoldSavesUntilLoad();
  // A temporary manager without effects, made only to write an empty state over the stored one.
  rewards::ActiveEffectsManager noEffects(_s.Bus, _s.Features, {}, [] { return false; });
  noEffects.Save();
  engine::files::WriteAtomically(core::SaveUtils::LevelProgressFilePath(),
                                 player_data::WriteProgressText({}));
  // The same protection for the level progress: the old levels are still in memory and must not be
  // written over the empty file.
  _s.Progress.HoldSavesUntilLoad();

  // The empty profile goes up before the files go.
  bool synced = false;
  // Listens before the request goes out, because an answer that arrived during SendEvent would
  // otherwise be missed and the wait below would not end.
  const auto listening = _s.Bus.Add<core::UserProfileSyncedEvent>(
      *this, std::function<void(core::UserProfileSyncedEvent&)>(
                 [&synced](core::UserProfileSyncedEvent&) { synced = true; }));
  _s.Bus.SendEvent(core::SyncUserProfileEvent{});
  co_await engine::Until([&synced] { return synced; });
  // The listener refers to a local of this coroutine, so it has to be removed before the coroutine
  // ends.
  _s.Bus.Remove<core::UserProfileSyncedEvent>(listening);

  // The logout is handed over as a callback, and it does nothing when there is no authentication
  // manager.
  ClearProgressUtil::ClearProgress([this] {
    if (_s.Authentication) _s.Authentication->LogoutWith(core::AuthVendor::Facebook, false);
  });
  // Only the range from 0 to 1 is checked, as the player starts again from the beginning, whereas
  // CompleteAll asks for all chapters.
  if (_s.ChapterUpdates) {
    core::LoadingArgs args;
    args.StartChapterId = 0;
    args.EndChapterId = 1;
    co_await _s.ChapterUpdates->CheckUpdatesAsync(args);
  }
  // The relaunch has to be the last step: it ends the holds on saving by loading the files again,
  // and these must be empty by then.
  SendSoftRelaunch(_s.Bus, false);
}

// The account goes first, because DeleteProgress ends in a relaunch and nothing should be left to
// do after it. The logout is needed only when the current login is the standalone account that was
// just deleted.
engine::Task<> CheatPopup::DeleteProgressAndAccount() {
  _s.Account->DeleteStandaloneAccount();
  if (_s.Authentication && _s.Authentication->IsLoginWith(core::AuthVendor::Standalone)) {
    _s.Account->Logout({}, {});
  }
  co_await DeleteProgress();
}

// Leaves the local progress files alone and asks the relaunch to log out everywhere, unlike
// SoftRelaunch, which keeps the logins.
void CheatPopup::DeleteAccount() {
  _s.Account->DeleteStandaloneAccount();
  SendSoftRelaunch(_s.Bus, true);
}

void CheatPopup::SoftRelaunch() { SendSoftRelaunch(_s.Bus, false); }

void CheatPopup::Logout() { _s.Account->Logout({}, {}); }

void CheatPopup::SkipPvpFtue() {
  Hide();
  if (_s.PvpFtue) _s.PvpFtue->SkipAllSteps();
}

// This popup hides before the next one is requested, so the two panels do not lie over each other.
// The other two openers keep the same order.
void CheatPopup::OpenQuestCheats() {
  Hide();
  Popups().ShowPopupByType(core::PopupType::QuestCheat);
}

void CheatPopup::OpenPvpCheats() {
  Hide();
  Popups().ShowPopupByType(core::PopupType::PVPCheat);
}

// The wheel's panel is opened through a callback instead of a popup type, so this class needs to
// know nothing about it. An empty callback also greys the button.
void CheatPopup::OpenWheelCheats() {
  Hide();
  if (_s.OpenWheelCheats) _s.OpenWheelCheats();
}

// Leaves the panel open, unlike the openers above.
void CheatPopup::TestAdsIntegration() {
  if (_s.Ads) _s.Ads->TestIntegration();
}

}  // namespace devtools
