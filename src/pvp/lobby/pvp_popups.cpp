/*
 * Builds and drives the popups around a PVP match: the mode teaser, the how-to-play pages, the
 * pause menu, the way back to battle and a developer's score comparison. The constructors build
 * the widget trees and keep raw pointers into them; OnShow then fills in what can change. Apart
 * from the score comparison, which subscribes to nothing, OnShow also connects the handlers and
 * OnHide drops them, so the two must stay matched or a reopened popup runs its handlers twice. The
 * pause menu and the score comparison get their input as std::any. Choices leave through the popup
 * manager, the audio and vibration settings or the popup's signals.
 */
#include "pvp/lobby/pvp_popups.h"

#include <fmt/format.h>

#include "battle/moves/swipe_component.h"
#include "core/audio/audio_manager.h"
#include "core/pause.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/animator.h"
#include "engine/draw/image.h"
#include "engine/input.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "level/economy/level_economy.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "level_ui/pause_popup.h"
#include "player_data/save/user_model.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "telemetry/analytics/analytics_manager.h"

namespace pvp {
namespace widgets = core::widgets;
namespace {

// Texts fetched in a constructor are looked up once, when the popup is built; the teaser's title
// and descriptions are looked up again at each UpdateLayout.
std::string PvpPopupsLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

// May return null, so callers test the result before they report anything.
telemetry::AnalyticsManager* Analytics() { return telemetry::AnalyticsManager::Instance(); }

/// The teaser names its level as the level's button on the map reads.
using level::MapLevelName;

// The lambda holds the popup by reference and is registered under it as owner. It needs a Clear in
// OnHide, else the next show adds a second Hide call.
void BindClose(core::AbstractPopupBase& popup, engine::Button& button) {
  button.OnClick.Add(popup, [&popup] { popup.Hide(); });
}

// A popup without a dark background, or with one that is no button, is left alone: the cast gives
// null in both cases.
void BindDimmer(core::AbstractPopupBase& popup) {
  if (auto* dimmer = dynamic_cast<engine::Button*>(popup.DarkBackground())) {
    BindClose(popup, *dimmer);
  }
}

// Drops all click handlers of the dimmer, not just the one that BindDimmer added.
void ClearDimmer(core::AbstractPopupBase& popup) {
  if (auto* dimmer = dynamic_cast<engine::Button*>(popup.DarkBackground())) {
    dimmer->OnClick.Clear();
  }
}

}  // namespace

// --- teaser ------------------------------------------------------------------------------------

PVPTeaserScreen::PVPTeaserScreen(core::PopupManager& popups, player_data::UserModel& user,
                                 level::IEconomySource* economy, PVPFtueManager* ftue,
                                 const level::UnitSpriteResolver* units)
    : AbstractPopupBase("PVPTeaserScreen", popups),
      _userModel(user),
      _economy(economy),
      _pvpFtueManager(ftue) {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  widgets::AddImage(panel, "Backdrop", "ui/panel", {1040, 1580}, true)
      .SetPosition(glm::vec2(0, -20));
  auto& ribbon = widgets::AddRibbon(panel, "Title", "", 760);
  ribbon.SetPosition(glm::vec2(0, -720));
  // The ribbon's text is found by the child's name and type; with no match _title stays null,
  // which UpdateLayout tests for.
  _title = dynamic_cast<engine::Text*>(ribbon.FindChild("Label"));
  widgets::AddImage(panel, "Versus", "pvp/versus", {460, 460}).SetPosition(glm::vec2(0, -360));
  // Two knights face each other across the versus sign.
  const auto knight = [units](level::ColorType color) {
    // Without a resolver both sides show the same captain picture, told apart only by the flip on
    // the right.
    return units ? units->GetSpriteForTierAndColor(1, color) : std::string("characters/captain");
  };
  widgets::AddImage(panel, "LeftCat", knight(level::ColorType::Color1), {300, 300})
      .SetPosition(glm::vec2(-300, -360));
  auto& right = widgets::AddImage(panel, "RightCat", knight(level::ColorType::Color2), {300, 300});
  right.SetPosition(glm::vec2(300, -360));
  // The negative X scale flips the right picture so that it looks towards the left one.
  right.SetScale(glm::vec2(-1, 1));
  _description = &widgets::AddLabel(panel, "Description", "", {880, 300}, 50);
  _description->SetPosition(glm::vec2(0, 40));
  // Stands in the same place as the first description, so exactly one of the two may be active;
  // UpdateLayout sees to that.
  _description2 = &widgets::AddLabel(panel, "Description2", "", {880, 300}, 50);
  _description2->SetPosition(glm::vec2(0, 40));
  _playBtn = &widgets::AddButton(panel, "Play", widgets::ButtonColor::Green,
                                 PvpPopupsLocalized("pvp_play"), {480, 160});
  _playBtn->SetPosition(glm::vec2(0, 420));
}

void PVPTeaserScreen::OnShow() {
  // Reset at each show, so a missing economy leaves no old threshold behind: with -1, a last
  // passed level of -1 or more counts as open.
  _teaserUnlockLevel = -1;
  if (_economy) {
    if (auto global = _economy->GetEconomy<level::GlobalEconomy>()) {
      _teaserUnlockLevel = global->PVPTeaserUnlockLevel();
    }
  }
  // A snapshot: UpdateLayout compares this stored level and does not ask the user model again
  // before the next show.
  _lastLevelUnlocked = _userModel.GetLastLevelPassedId();
  _playBtn->OnClick.Add(*this, &PVPTeaserScreen::OnPlayBtnClicked);
  UpdateLayout();
}

void PVPTeaserScreen::UpdateLayout() {
  // The unlock level itself must be passed, not just reached. With an unlock level of 20, a player
  // who last passed 19 is locked (19 < 20) and one who passed 20 is not.
  const bool locked = _lastLevelUnlocked < _teaserUnlockLevel;
  _playBtn->SetActive(!locked);
  if (_title) _title->SetText(PvpPopupsLocalized(_title_key));
  if (locked) {
    _description->SetText(engine::Localization::Current().Format(
        _description_locked_key, {MapLevelName(_economy, _teaserUnlockLevel)}));
  } else {
    _description2->SetText(PvpPopupsLocalized(_description_unlocked_key));
  }
  _description->SetActive(locked);
  _description2->SetActive(!locked);
}

void PVPTeaserScreen::OnPlayBtnClicked() {
  // Play finishes the step that leads up to the first scripted match. If the sequence already
  // stands at that match, completing again would tick off the match before it is played.
  if (_pvpFtueManager && _pvpFtueManager->CurrentStep() != PVPFtueStep::PVPMatchA) {
    _pvpFtueManager->CurrentStepComplete();
  }
  // Set before matchmaking is opened, so that the flag already holds when that popup starts.
  level::PVPConstants::IsFTUEMatchA = true;
  Popups().HidePopupByType(core::PopupType::MapHUD);
  Hide();
  Popups().ShowPopupByType(core::PopupType::PVP_MatchMaking);
}

void PVPTeaserScreen::OnHide() { _playBtn->OnClick.Clear(); }

// --- how to play -------------------------------------------------------------------------------

namespace {

/// The three pages, each shown by its trigger.
std::shared_ptr<const engine::AnimatorController> PagesController() {
  // Built at the first call and shared by later ones. The result is const, so an animator that
  // uses it can't change it for the others.
  static const auto controller = [] {
    auto made = std::make_shared<engine::AnimatorController>();
    using engine::AnimatedProperty;
    const char* pages[] = {PVPTutorialPopup::StepA, PVPTutorialPopup::StepB,
                           PVPTutorialPopup::StepC};
    // Each clip sets the active state of all three pages, so it doesn't matter which page was
    // shown before. Clip "B" writes 0 to PageA, 1 to PageB and 0 to PageC.
    for (const char* page : pages) {
      engine::AnimationClip clip{.Name = page, .Duration = 0.25};
      for (const char* other : pages) {
        clip.Tracks.push_back({.Path = std::string("Page") + other,
                               .Property = AnimatedProperty::Active,
                               .Keys = {{0, {other == page ? 1.0f : 0.0f}}}});
      }
      const std::string path = std::string("Page") + page;
      for (auto property : {AnimatedProperty::ScaleX, AnimatedProperty::ScaleY}) {
        // The page that comes in grows from 0.9 to full size over the clip's 0.25 seconds.
        clip.Tracks.push_back(
            {.Path = path, .Property = property, .Keys = {{0, {0.9f}}, {0.25, {1.0f}}}});
      }
      made->Clips.push_back(std::move(clip));
      made->States.push_back({.Name = page, .Clip = page});
      // The transition names a target and a trigger but no source page. State, clip and trigger
      // all share the step's name, which is why OnSwiped can pass _current straight to SetTrigger.
      made->Transitions.push_back({.To = page, .Conditions = {engine::AnimatorCondition{page}}});
    }
    return made;
  }();
  return controller;
}

/// The page area: a press and its release make a swipe. It takes the press itself, since the
/// pictures and texts of the pages above it take none.
class SwipeArea : public engine::Node {
 public:
  // Keeps a reference to the popup whose panel holds this area, so the popup has to outlive it.
  SwipeArea(std::string name, PVPTutorialPopup& popup, glm::vec2 size)
      : Node(std::move(name)), _popup(popup) {
    SetSize(size);
    SetHitTarget(true);
  }

 protected:
  // Only the starting point is stored here. The direction is worked out at the release from the
  // two end points, so the path between them doesn't count.
  bool OnPointerDown(const engine::PointerEvent& event) override {
    _popup.OnPointerDownAt(event.Position);
    return true;
  }
  bool OnPointerUp(const engine::PointerEvent& event) override {
    _popup.OnPointerUpAt(event.Position);
    return true;
  }

 private:
  PVPTutorialPopup& _popup;
};

constexpr glm::vec2 kTutorialPanel{940, 1400};

}  // namespace

PVPTutorialPopup::PVPTutorialPopup(core::PopupManager& popups)
    : AbstractPopupBase("PVPTutorialPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kTutorialPanel);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", PvpPopupsLocalized("pvp_how_to_play"), 700)
      .SetPosition(glm::vec2(0, -kTutorialPanel.y / 2 + 20));
  _closeButton = &widgets::AddCloseButton(panel);
  // Positions are measured from the panel's centre, with negative Y towards the top: 940 / 2 - 50
  // = 420 and -1400 / 2 + 50 = -650 put the button in the top right corner.
  _closeButton->SetPosition(glm::vec2(kTutorialPanel.x / 2 - 50, -kTutorialPanel.y / 2 + 50));
  panel.AddChild<SwipeArea>("SwipeArea", *this, glm::vec2(880, 1000))
      .SetPosition(glm::vec2(0, -60));
  _animator = &panel.AddChild<engine::Animator>("Pages", PagesController());
  _animator->SetPosition(glm::vec2(0, -60));
  const struct {
    const char* step;
    const char* picture;
    const char* text;
  } pages[] = {{StepA, "pvp/howto_match", "pvp_howto_page_a"},
               {StepB, "pvp/howto_gauge", "pvp_howto_page_b"},
               {StepC, "pvp/howto_medals", "pvp_howto_page_c"}};
  int index = 0;
  for (const auto& page : pages) {
    // The node names must match the track paths "PageA", "PageB" and "PageC" in PagesController,
    // or the clips find nothing to switch.
    auto& node = _animator->AddChild<engine::Node>(std::string("Page") + page.step);
    widgets::AddImage(node, "Picture", page.picture, {600, 600}).SetPosition(glm::vec2(0, -150));
    widgets::AddLabel(node, "Text", PvpPopupsLocalized(page.text), {820, 240}, 44)
        .SetPosition(glm::vec2(0, 290));
    // The dots tell which page is shown.
    for (int dot = 0; dot < 3; ++dot) {
      // Each page carries its own row of dots with its own one enlarged, so the row changes along
      // with the page and needs no update.
      auto& mark = widgets::AddImage(node, "Dot" + std::to_string(dot), "ui/slider_knob",
                                     dot == index ? glm::vec2(44, 44) : glm::vec2(28, 28));
      mark.SetPosition(glm::vec2((dot - 1) * 70.0f, 450));
    }
    // Only the first page starts active; otherwise the three would lie over each other until a
    // clip has played.
    node.SetActive(index == 0);
    ++index;
  }
  _gotItButton = &widgets::AddButton(panel, "GotIt", widgets::ButtonColor::Green,
                                     PvpPopupsLocalized("pvp_got_it"), {400, 140});
  _gotItButton->SetPosition(glm::vec2(0, kTutorialPanel.y / 2 - 130));
}

void PVPTutorialPopup::OnShow() {
  BindClose(*this, *_closeButton);
  _gotItButton->OnClick.Add(*this, &PVPTutorialPopup::OnClickAccept);
  Swiped.Add(*this, &PVPTutorialPopup::OnSwiped);
  _current = StepA;
  // A trigger left over from a swipe just before the popup was hidden could move the animator off
  // page A right after it opens.
  for (const char* step : {StepA, StepB, StepC}) _animator->ResetTrigger(step);
  _animator->Play(StepA);
}

void PVPTutorialPopup::OnPointerUpAt(glm::vec2 position) {
  // Without a listener, as before the first OnShow, a release does no work.
  if (Swiped.Count() == 0) return;
  Swiped.Invoke(battle::SwipeUtils::GetSwipedDirection(_startPosition, position));
}

void PVPTutorialPopup::OnSwiped(level::GridCell direction) {
  // Vertical swipes and presses without a sideways direction change nothing; only the sign of X
  // matters from here on.
  if (direction.Y != 0 || direction.X == 0) return;
  const bool left = direction.X < 0;
  // The pages don't wrap round. Swiping left goes forward, A to B to C, and swiping right goes
  // back; a right swipe on A or a left swipe on C ends here without a sound.
  if ((!left && _current == StepA) || (left && _current == StepC)) return;
  // Takes back the trigger of the page being left, in case it is still pending after a quick
  // earlier swipe; two set triggers would compete.
  _animator->ResetTrigger(_current);
  if (left) {
    _current = _current == StepA ? StepB : StepC;
  } else {
    _current = _current == StepC ? StepB : StepA;
  }
  _animator->SetTrigger(_current);
  core::AudioManager::PlayAudio(level::AudioConstants::Swipe);
}

void PVPTutorialPopup::OnClickAccept() {
  core::AudioManager::PlayAudio(level::AudioConstants::TapButton);
  Hide();
}

void PVPTutorialPopup::OnHide() {
  // Removes just this popup's handler, because Swiped is public and may have other listeners.
  Swiped.Remove(*this, &PVPTutorialPopup::OnSwiped);
  _closeButton->OnClick.Clear();
  _gotItButton->OnClick.Clear();
}

// --- pause -------------------------------------------------------------------------------------

namespace {
// Wide enough that the close button in the corner stands clear of the title ribbon's end.
constexpr glm::vec2 kPausePanel{900, 1000};
// Centred, the ribbon reaches 320 to either side, while the close button's centre stands at 900 /
// 2 - 40 = 410.
constexpr float kPauseRibbonWidth = 640;
}  // namespace

PVPPausePopup::PVPPausePopup(core::PopupManager& popups, PVPFtueManager* ftue)
    : AbstractPopupBase("PVPPausePopup", popups), _pvpFtueManager(ftue) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kPausePanel);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", PvpPopupsLocalized("pvp_pause_title"), kPauseRibbonWidth)
      .SetPosition(glm::vec2(0, -kPausePanel.y / 2 + 20));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(glm::vec2(kPausePanel.x / 2 - 40, -kPausePanel.y / 2 + 40));
  _soundSwitcher = &widgets::AddSwitchRow(panel, "Sound", PvpPopupsLocalized("pause_sound"), -230);
  _musicSwitcher = &widgets::AddSwitchRow(panel, "Music", PvpPopupsLocalized("pause_music"), -80);
  _vibrationSwitcher =
      &widgets::AddSwitchRow(panel, "Vibration", PvpPopupsLocalized("pause_vibration"), 70);
  _quitButton = &widgets::AddButton(panel, "Quit", widgets::ButtonColor::Red,
                                    PvpPopupsLocalized("pvp_surrender"), {420, 140});
  _quitButton->SetPosition(glm::vec2(0, 320));
}

void PVPPausePopup::OnShow(const std::any& args) {
  // The argument must hold exactly a SettingsPopupArgs; std::any_cast throws std::bad_any_cast for
  // another type. The cast to a reference makes no copy.
  const auto& settings = std::any_cast<const level_ui::SettingsPopupArgs&>(args);
  // The switches take their values before the handlers below are attached, so opening the menu
  // neither reports a change nor touches the mute settings.
  _soundSwitcher->SetIsOn(settings.IsSoundOn, false);
  _musicSwitcher->SetIsOn(settings.IsMusicOn, false);
  _vibrationSwitcher->SetIsOn(settings.IsVibrationOn, false);
  // The ids are kept in the order sound, music, vibration; OnHide removes them by the same
  // positions.
  _toggleBindings = {
      _soundSwitcher->OnChanged.Add(*this, [this](bool on) { OnSoundSwitched(on); }),
      _musicSwitcher->OnChanged.Add(*this, [this](bool on) { OnMusicSwitched(on); }),
      _vibrationSwitcher->OnChanged.Add(*this, [this](bool on) { OnVibrationSwitched(on); })};
  _quitButton->OnClick.Add(*this, &PVPPausePopup::OnExitClicked);
  BindClose(*this, *_closeButton);
  BindDimmer(*this);
  UpdateLayout();
}

void PVPPausePopup::UpdateLayout() {
  // Steps are compared by number: at 600 Quit is still hidden, above it Quit appears. Renumbering
  // the steps therefore changes this rule. Without a manager the step counts as late.
  const bool early = _pvpFtueManager && static_cast<int>(_pvpFtueManager->CurrentStep()) <= 600;
  _quitButton->SetActive(!early);
}

void PVPPausePopup::OnSoundSwitched(bool on) {
  if (auto* analytics = Analytics()) analytics->AddSystemSoundEvent(on);
  // The switch says "on" while the audio manager wants "muted", so the value is inverted: on =
  // true gives SetMuted(Sound, false). The setting is applied with or without analytics.
  core::AudioManager::SetMuted(core::PlaybackType::Sound, !on);
}

void PVPPausePopup::OnMusicSwitched(bool on) {
  if (auto* analytics = Analytics()) analytics->AddSystemMusicEvent(on);
  core::AudioManager::SetMuted(core::PlaybackType::Music, !on);
}

void PVPPausePopup::OnVibrationSwitched(bool on) { core::VibrationManager::SetMuteVibration(!on); }

void PVPPausePopup::OnHide() {
  // Lifting the pause belongs to hiding, not to a button, so the match resumes whether the cross,
  // the dimmer or other code closed the menu.
  core::Pause::Set(false);
  // The handlers are lambdas, so they are removed by id. This relies on OnShow having stored three
  // ids before.
  _soundSwitcher->OnChanged.Remove(_toggleBindings[0]);
  _musicSwitcher->OnChanged.Remove(_toggleBindings[1]);
  _vibrationSwitcher->OnChanged.Remove(_toggleBindings[2]);
  _toggleBindings.clear();
  _quitButton->OnClick.Clear();
  _closeButton->OnClick.Clear();
  ClearDimmer(*this);
}

// --- back to battle ----------------------------------------------------------------------------

namespace {
// Wide enough that the close button in the corner stands clear of the title ribbon's end.
constexpr glm::vec2 kBackPanel{900, 760};
constexpr float kBackRibbonWidth = 640;
}  // namespace

PVPBackToBattlePopup::PVPBackToBattlePopup(core::PopupManager& popups)
    : AbstractPopupBase("PVPBackToBattlePopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kBackPanel);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", PvpPopupsLocalized("pvp_back_to_battle_title"),
                     kBackRibbonWidth)
      .SetPosition(glm::vec2(0, -kBackPanel.y / 2 + 20));
  _closeBtn = &widgets::AddCloseButton(panel);
  _closeBtn->SetPosition(glm::vec2(kBackPanel.x / 2 - 40, -kBackPanel.y / 2 + 40));
  widgets::AddImage(panel, "Swords", "pvp/versus", {260, 260}).SetPosition(glm::vec2(0, -110));
  widgets::AddLabel(panel, "Text", PvpPopupsLocalized("pvp_back_to_battle_text"), {720, 140}, 44)
      .SetPosition(glm::vec2(0, 100));
  _playBtn = &widgets::AddButton(panel, "Play", widgets::ButtonColor::Green,
                                 PvpPopupsLocalized("pvp_play"), {420, 140});
  _playBtn->SetPosition(glm::vec2(0, 260));
}

void PVPBackToBattlePopup::OnShow() {
  _playBtn->OnClick.Add(*this, &PVPBackToBattlePopup::OnPlayBtnClicked);
  _closeBtn->OnClick.Add(*this, &PVPBackToBattlePopup::OnCloseBtnClicked);
}

void PVPBackToBattlePopup::OnPlayBtnClicked() {
  if (auto* analytics = Analytics()) analytics->AddUIElementClickedEvent("BackToBattlePlay");
  // This popup and the progression screen are closed before the selection screen is opened in
  // their place.
  Hide();
  Popups().HidePopupByType(core::PopupType::PVP_Progression);
  Popups().ShowPopupByType(core::PopupType::PVP_SelectionScreen);
}

// Not wired through BindClose, because closing by this button is also reported to analytics.
void PVPBackToBattlePopup::OnCloseBtnClicked() {
  if (auto* analytics = Analytics()) analytics->AddUIElementClickedEvent("BackToBattleClose");
  Hide();
}

void PVPBackToBattlePopup::OnHide() {
  _playBtn->OnClick.Clear();
  _closeBtn->OnClick.Clear();
}

// --- game end (developer) ----------------------------------------------------------------------

PVPGameEndPopup::PVPGameEndPopup(core::PopupManager& popups)
    : AbstractPopupBase("PVPGameEndPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", {800, 700});
  SetPanel(panel);
  _winText = &widgets::AddLabel(panel, "WinText", "", {700, 100}, 70, widgets::LabelStyle::Title);
  _winText->SetPosition(glm::vec2(0, -220));
  _player1ScoreText = &widgets::AddLabel(panel, "Player1Score", "", {340, 200}, 44);
  _player1ScoreText->SetPosition(glm::vec2(-180, 0));
  _player2ScoreText = &widgets::AddLabel(panel, "Player2Score", "", {340, 200}, 44);
  _player2ScoreText->SetPosition(glm::vec2(180, 0));
  _goToMapButton =
      &widgets::AddButton(panel, "GoToMap", widgets::ButtonColor::Blue, "MAP", {300, 120});
  _goToMapButton->SetPosition(glm::vec2(0, 230));
}

void PVPGameEndPopup::OnShow(const std::any& args) {
  // As in the pause menu, an argument of another type makes the cast throw.
  const auto& end = std::any_cast<const PVPGameEndPopupArgs&>(args);
  _player1ScoreText->SetText(end.Player1DisplayName + ":\n" + std::to_string(end.Player1Score));
  _player2ScoreText->SetText(end.Player2DisplayName + ":\n" + std::to_string(end.Player2Score));
  auto color = [](level::ColorType cat) {
    const glm::vec4 c = level::PVPConstants::CatToColor(cat);
    return engine::Color{c.r, c.g, c.b, c.a};
  };
  // The verdict is told from player 1's side, in the colour of whoever leads: 1200 to 900 reads
  // "YOU WON!" in player 1's colour, 900 to 1200 "YOU LOST." in player 2's, and equal scores give
  // a white tie.
  if (end.Player1Score > end.Player2Score) {
    _winText->SetText("YOU WON!");
    _winText->SetColor(color(end.Player1Color));
  } else if (end.Player1Score < end.Player2Score) {
    _winText->SetText("YOU LOST.");
    _winText->SetColor(color(end.Player2Color));
  } else {
    _winText->SetText("IT'S A TIE!");
    _winText->SetColor(engine::Color::White());
  }
}

}  // namespace pvp
