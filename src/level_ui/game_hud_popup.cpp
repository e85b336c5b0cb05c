/*
 * Builds the in-level HUD and keeps it in step with the battle. The constructor makes the fixed
 * widgets, OnShow resets the state and fills in goals, stars, moves and buttons from the level it
 * is given, and events from the bus then drive the view until OnHide ends those subscriptions.
 * Player input leaves as bus events, as the HUD's own signals, or as calls to the boosters
 * controller. The score bar, the goal items and the avatar are small views which hold no link back
 * to the HUD. What blocks the bottom row and shows the intro's skip button is worked out in
 * ApplyBlockers from the game state, the turn flag and the slot machine flag, so code that changes
 * one of these has to call it afterwards.
 */
#include "level_ui/game_hud_popup.h"

#include <algorithm>
#include <cctype>

#include "battle/loop/battle_events.h"
#include "battle/moves/move_events.h"
#include "battle/outcome/outcome_services.h"
#include "battle_view/utils/hud_signs.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/camera.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "level/elements/element_events.h"
#include "level/missions/mission.h"
#include "level/missions/missions_data.h"
#include "level/model/level_model.h"
#include "level/tiles/tile.h"
#include "level_ui/boosters/booster_holder_view.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/color_bomb/color_bomb_view.h"
#include "level_ui/level_telemetry.h"
#include "player_data/save/user_model.h"
#include "player_data/save/user_record.h"
#include "telemetry/analytics/action_phase_data.h"
#include "telemetry/analytics/analytics_manager.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;

/// The top bar over the board, in reference pixels about the screen's centre.
constexpr float kTopBarY = -830;
// Used for the bar and for the dimming image laid over it. Both are also centred on kTopBarY, so
// the dimming covers the bar exactly.
constexpr glm::vec2 kTopBarSize{1060, 250};
constexpr glm::vec2 kMovesPosition{-400, -830};
// The score bar ends, its last star included, short of the goals, which share the room between
// it and the bar's right frame: a boss level's two goals once covered the third star.
constexpr float kScoreWidth = 400;
// The bar's centre: 400 wide, it runs from x -245 to 155. The last star is centred on that right
// end and so reaches half a mark beyond it, which has to stay short of kMissionsLeft at 240.
constexpr glm::vec2 kScorePosition{-45, -880};
// The goals are centred between these two edges, at (240 + 500) / 2 = 370, and have 260 pixels to
// share.
constexpr float kMissionsLeft = 240;
constexpr float kMissionsRight = 500;
constexpr float kMissionsY = -840;
constexpr glm::vec2 kMissionItemSize{118, 150};
// From centre to centre: 118-wide items at full size stand 12 pixels apart.
constexpr float kMissionSpacing = 130;
constexpr glm::vec2 kSettingsPosition{-440, 860};
constexpr glm::vec2 kHintPosition{450, 860};
// Every button stays off the board while the player may swap: a tall board's bottom row reaches
// 728 pixels below the screen's middle and its top row 463 above, a board 7 wide 463 to each
// side. The piggy bank stands in the top bar under the score, right of the slot machine's button.
constexpr glm::vec2 kPiggyPosition{60, -775};
constexpr glm::vec2 kPiggySize{110, 110};
constexpr glm::vec2 kPiggyIconSize{86, 86};
// Right of the currency row, above the stage-lines sign.
constexpr glm::vec2 kAutoplayPosition{460, -650};
constexpr glm::vec2 kAutoplaySize{100, 100};
constexpr glm::vec2 kAutoplayIconSize{72, 72};
// Both the intro's and the thief's skip buttons stand here.
constexpr glm::vec2 kSkipIntroPosition{0, 640};
constexpr glm::vec2 kBoostersPosition{10, 850};
constexpr glm::vec2 kBoosterSlot{160, 160};
constexpr float kBoosterSpacing = 176;
// In the booster bar's place, so that the whole board stays free to aim at, and between the
// settings and the hint buttons, which stay in view.
constexpr glm::vec2 kSubmitPosition{5, 848};
// Settings ends at x -370 and hint begins at 380, both being 140 wide. Centred on x 5, this width
// runs from -355 to 365 and leaves 15 pixels on each side; a wider bar would soon reach under the
// buttons.
constexpr glm::vec2 kSubmitSize{720, 210};
constexpr glm::vec2 kColorBombPosition{-260, -630};
constexpr glm::vec2 kAvatarPosition{-430, -630};
constexpr glm::vec2 kAvatarSize{150, 150};
/// The avatars are the knights' rig, scaled into the frame with their feet low in it.
constexpr const char* kAvatarRig = "cat_knight";
constexpr float kAvatarRigScale = 0.6f;
constexpr glm::vec2 kAvatarRigOffset{0, 40};
constexpr glm::vec2 kGoldPosition{0, -650};
// Below the right end of the currency row, above the board's corner.
constexpr glm::vec2 kStageSignPosition{440, -530};
constexpr engine::Color kDisabledTint = engine::Color{0.5f, 0.5f, 0.5f, 1.0f};
constexpr engine::Color kLit = engine::Color::White();
constexpr engine::Color kUnlit = engine::Color::FromHex(0x4d3f5e, 0.6f);
constexpr float kCompleteAlpha = 0.5f;

// The text is looked up at the moment of the call, so captions set in the constructor are in the
// language current at that time.
std::string GameHudPopupLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

engine::Button& AddIconButton(engine::Node& parent, std::string name, std::string_view icon,
                              glm::vec2 position, widgets::ButtonColor color,
                              glm::vec2 size = {140, 140}, glm::vec2 iconSize = {96, 96}) {
  auto& button = widgets::AddButton(parent, std::move(name), color, "", size);
  // EnableSettingsButton finds this child by the name "Icon" to tint it, so the name has to stay
  // the same in both places.
  widgets::AddImage(button, "Icon", icon, iconSize);
  button.SetPosition(position);
  return button;
}

/// An invisible layer that swallows every touch inside its rectangle.
engine::Button& AddBlocker(engine::Node& parent, std::string name, glm::vec2 size) {
  auto& blocker = parent.AddChild<engine::Button>(std::move(name));
  blocker.SetPivot({0.5f, 0.5f});
  blocker.SetSize(size);
  // A swallowed touch must give no sign of a press, so the click sound and the press scaling are
  // both turned off. The blocker starts inactive and lets touches through until it is switched on.
  blocker.ClickSound.clear();
  blocker.ScalesOnPress = false;
  blocker.SetActive(false);
  return blocker;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. The ids matter beyond the lookup: AvatarView makes the rig's skin name from them, so
// a new entry needs a matching skin.
const std::vector<UserCustomizableItem>& UserCustomizablesAsset() {
  static const std::vector<UserCustomizableItem> kAvatars = {
      {0, "units/cat_blue"},   {1, "units/cat_red"},    {2, "units/cat_green"},
      {3, "units/cat_purple"}, {4, "units/cat_yellow"}, {5, "units/cat_pink"},
  };
  return kAvatars;
}

// The returned strings are literals, so the pointer never dangles. They are also the names the rig
// is asked to play and have to match its clips letter for letter.
const char* AvatarClipName(AvatarAnimType type) {
  switch (type) {
    case AvatarAnimType::Excited:
      return "Excited";
    case AvatarAnimType::Happy:
      return "Happy";
    case AvatarAnimType::Neutral:
      return "Neutral";
    case AvatarAnimType::Idle:
      return "Idle";
    case AvatarAnimType::Disappointed:
      return "Disappointed";
    case AvatarAnimType::Scared:
      return "Scared";
    case AvatarAnimType::Angry:
      return "Angry";
    case AvatarAnimType::Surprised:
      return "Surprised";
    case AvatarAnimType::Response:
      return "Response";
  }
  // Reached by a value with no case above. Because the switch has no default, a compiler that
  // warns about unhandled enumerators can point out a new one.
  return "Idle";
}

AvatarView::AvatarView(std::string name, const UserCustomizableItem& item, glm::vec2 frame)
    : Node(std::move(name)) {
  // The rig is not sized to the frame, only scaled, so whatever sticks out has to be cut off here.
  SetClipsChildren(true);
  SetSize(frame);
  // Skins count from 1 while ids count from 0: id 0 wears "Color1" and id 5 wears "Color6".
  _rig = &AddChild<engine::Rig>("Rig", engine::RigData::Load(kAvatarRig));
  // The avatars are the knights of the six colours, in the catalogue's order.
  _rig->SetSkin("Color" + std::to_string(item.Id + 1));
  _rig->SetScale(kAvatarRigScale);
  _rig->SetPosition(kAvatarRigOffset);
}

void AvatarView::Play(AvatarAnimType type, std::function<void()> finished) {
  _current = type;
  engine::RigEntryPtr entry = _rig->Play(AvatarClipName(type), type == AvatarAnimType::Idle, 0);
  // With no clip started there is no entry to report an end, so the callback runs at once; a
  // caller that waits for it would otherwise never go on. An empty callback is allowed.
  if (!entry) {
    if (finished) finished();
    return;
  }
  entry->OnComplete = std::move(finished);
}

// The star marks get no place here: InitView has to run before the marks and the fill mean
// anything.
ScoreHudView::ScoreHudView(std::string name, float width) : Node(std::move(name)), _width(width) {
  _slider = &AddChild<widgets::ProgressBar>("Slider", glm::vec2(width, 44));
  for (int i = 0; i < kStarCount; ++i) {
    _marks[i] = &widgets::AddImage(*this, "Star" + std::to_string(i), "ui/icons/star",
                                   {kMarkSize, kMarkSize});
  }
}

// Starts the bar afresh for a level: stores the targets, empties the fill, puts out the stars and
// works out where they stand. FillAt reads the same places later, so bar and marks agree only as
// long as both use _places.
void ScoreHudView::InitView(const level::StarsData& stars) {
  _stars = stars;
  _slider->SetProgress(0);
  const int targets[] = {stars.Scores1, stars.Scores2, stars.Scores3};
  // Along the bar from its left end, as far as the target is towards the three-star score; two
  // close targets would draw their stars over each other, so each mark stands at least a mark's
  // width before the next one, pushed back from the bar's end (and on from its start where the
  // bar is too short for that).
  for (int i = 0; i < kStarCount; ++i) {
    // On a 400-wide bar, targets of 1000, 2000 and 4000 give 100, 200 and 400. A three-star score
    // of zero or less would make the division meaningless, so all places then start at 0.
    _places[i] =
        stars.Scores3 > 0
            ? std::clamp(static_cast<float>(targets[i]) / static_cast<float>(stars.Scores3), 0.0f,
                         1.0f) *
                  _width
            : 0.0f;
  }
  // Runs from right to left because each mark is measured against a neighbour that has already
  // moved. With a mark 60 wide, places 380, 390 and 400 become 280, 340 and 400; the last mark
  // stays put.
  for (int i = kStarCount - 2; i >= 0; --i) {
    _places[i] = std::min(_places[i], _places[i + 1] - kMarkSize);
  }
  // The pass above can push the first mark past the left end, so it is brought back to 0 and the
  // gaps are then restored from left to right. Three places of 0 become -2, -1 and 0 mark widths,
  // and end as 0, 1 and 2. On a very short bar the last mark may thus stand beyond the end.
  _places[0] = std::max(_places[0], 0.0f);
  for (int i = 1; i < kStarCount; ++i) {
    _places[i] = std::max(_places[i], _places[i - 1] + kMarkSize);
  }
  for (int i = 0; i < kStarCount; ++i) {
    _collected[i] = false;
    _marks[i]->SetColor(kUnlit);
    // Places count from the bar's left end but children are positioned from its centre, hence the
    // half width: place 400 on a 400-wide bar lies at x 200.
    _marks[i]->SetPosition(glm::vec2(_places[i] - _width / 2, 0));
  }
}

// Gives the fill in pixels from the left end, not as a share of the bar. A plain score ratio would
// miss marks that InitView has moved. With targets 1000, 3900 and 4000 and marks 60 wide, the
// places are 100, 340 and 400: a score of 2450 is halfway between the first two targets and fills
// 100 + 0.5 * 240 = 220, where the ratio would give 245.
float ScoreHudView::FillAt(int score) const {
  const int targets[] = {_stars.Scores1, _stars.Scores2, _stars.Scores3};
  if (_stars.Scores3 <= 0 || score <= 0) return 0.0f;
  // The fill reaches each mark exactly as its star lights, and runs straight in between.
  int fromScore = 0;
  float fromPlace = 0.0f;
  for (int i = 0; i < kStarCount; ++i) {
    if (score < targets[i]) {
      // The divisor is above zero here: the score has reached every earlier target, so fromScore
      // is at most the score, and the score is below this target.
      const float share =
          static_cast<float>(score - fromScore) / static_cast<float>(targets[i] - fromScore);
      return fromPlace + std::clamp(share, 0.0f, 1.0f) * (_places[i] - fromPlace);
    }
    // Keeps the highest target passed so far, so targets that are equal or out of order cannot
    // move the start of a stretch backwards.
    fromScore = std::max(fromScore, targets[i]);
    fromPlace = _places[i];
  }
  return _width;
}

// The fill is turned into a share of the width and clamped, since a mark on a very short bar can
// stand past the end. Stars are worked out anew from the score at each call: one lights on exactly
// its target, and goes out again if a lower score is passed.
void ScoreHudView::UpdateView(int score) {
  _slider->SetProgress(_width > 0 ? std::clamp(FillAt(score) / _width, 0.0f, 1.0f) : 0.0f);
  const int targets[] = {_stars.Scores1, _stars.Scores2, _stars.Scores3};
  for (int i = 0; i < kStarCount; ++i) {
    _collected[i] = score >= targets[i];
    _marks[i]->SetColor(_collected[i] ? kLit : kUnlit);
  }
}

float ScoreHudView::Progress() const { return _slider->Progress(); }

MissionHudItem::MissionHudItem(std::string name) : Node(std::move(name)) {
  widgets::AddInset(*this, "Back", kMissionItemSize);
  _icon = &widgets::AddImage(*this, "Icon", "ui/icons/star", {92, 92});
  _icon->SetPosition(glm::vec2(0, -20));
  _counter = &widgets::AddLabel(*this, "Counter", "", {118, 56}, 46, widgets::LabelStyle::Number);
  _counter->SetPosition(glm::vec2(0, 46));
  // The check takes the counter's place, so only one of the two may be active; UpdateCounter
  // switches them together.
  _complete = &widgets::AddImage(*this, "Complete", "ui/icons/check", {64, 64});
  _complete->SetPosition(glm::vec2(0, 46));
  _complete->SetActive(false);
}

void MissionHudItem::Init(const std::string& sprite, const std::string& text) {
  // A goal without a picture of its own keeps the plain mark.
  _icon->SetSprite(sprite.empty() ? std::string_view("ui/icons/star") : std::string_view(sprite));
  _counter->SetText(text);
  _icon->SetColor(engine::Color::White());
  // Goes through the same rule as later changes, so a goal that starts at "0" shows its check at
  // once.
  UpdateCounter(text);
}

// Whether a goal is met is read from the text alone. "12" stays a number; "0" and "-3" hide it,
// show the check and fade the icon; a lone "-" or text such as "-2a" is shown as it is. Nothing is
// remembered between calls, so a count that rises again brings the number back. The digits are
// tested as unsigned char because std::isdigit is undefined for negative values, which bytes
// beyond ASCII can give.
void MissionHudItem::UpdateCounter(const std::string& text) {
  _counter->SetText(text);
  // A goal whose enemies keep coming (a boss calling guards) counts on below zero: met all the
  // same, so it shows the check rather than a negative count.
  const bool negative = text.size() > 1 && text[0] == '-' &&
                        std::all_of(text.begin() + 1, text.end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; });
  const bool done = text == "0" || negative;
  _counter->SetActive(!done);
  _complete->SetActive(done);
  _icon->SetColor(engine::Color::White().WithAlpha(done ? kCompleteAlpha : 1.0f));
}

bool MissionHudItem::IsCompleteShown() const { return _complete->IsActiveSelf(); }

// Both `boosters` and `user` may be null: the HUD then has no booster bar or no avatar. The bus is
// kept by reference and has to outlive the HUD.
GameHUDPopup::GameHUDPopup(core::PopupManager& popups, core::EventAggregator& bus,
                           BoostersController* boosters, player_data::UserModel* user)
    : AbstractPopupBase("GameHUDPopup", popups), _bus(bus), _boosters(boosters), _user(user) {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  auto& bar = widgets::AddPanel(panel, "TopBar", kTopBarSize);
  bar.SetPosition(glm::vec2(0, kTopBarY));

  _movesContainer = &widgets::AddCard(panel, "Moves", {190, 200});
  _movesContainer->SetPosition(kMovesPosition);
  widgets::AddLabel(*_movesContainer, "Caption", GameHudPopupLocalized("hud_moves"), {170, 50}, 40)
      .SetPosition(glm::vec2(0, -60));
  _movesText = &widgets::AddLabel(*_movesContainer, "Count", "0", {170, 110}, 96,
                                  widgets::LabelStyle::Number);
  _movesText->SetPosition(glm::vec2(0, 20));
  _movesAddedEffect = &widgets::AddImage(*_movesContainer, "MovesAdded", "ui/icons/star", {60, 60});
  _movesAddedEffect->SetPosition(glm::vec2(70, -70));
  _movesAddedEffect->SetActive(false);

  _scoreHud = &panel.AddChild<ScoreHudView>("Score", kScoreWidth);
  _scoreHud->SetPosition(kScorePosition);

  _missionsHolder = &panel.AddChild<engine::Node>("Missions");
  _missionsHolder->SetPosition(glm::vec2((kMissionsLeft + kMissionsRight) / 2, kMissionsY));

  // Starts fully transparent. OnGameStateChanged fades it in when neither side is acting and out
  // again on a turn.
  _dimming = &widgets::AddImage(panel, "Dimming", "ui/panel_inner", kTopBarSize, true);
  _dimming->SetPosition(glm::vec2(0, kTopBarY));
  _dimming->SetColor(widgets::palette::Dimmer.WithAlpha(0));

  // The avatar's frame; its portrait is made at each show.
  _avatarButton = &panel.AddChild<engine::Button>("Avatar");
  _avatarButton->SetPivot({0.5f, 0.5f});
  _avatarButton->SetSize(kAvatarSize);
  _avatarButton->SetPosition(kAvatarPosition);
  widgets::AddImage(*_avatarButton, "Frame", "ui/counter", kAvatarSize, true);
  _avatarContainer = &_avatarButton->AddChild<engine::Node>("AvatarContainer");
  _avatarButton->OnClick.Add(*this, [this] { OnAvatarClicked.Invoke(); });

  _stageSign = &panel.AddChild<battle_view::MultiStageSignView>("MultiStageSign");
  _stageSign->SetPosition(kStageSignPosition);
  _stageSign->SetActive(false);

  _goldContainer = &panel.AddChild<widgets::Counter>("ThiefGold", "ui/icons/coin", 300);
  _goldContainer->SetPosition(kGoldPosition);
  // The cast holds because the container was made as a Counter just above, though the member has a
  // more general type. Another kind of widget there would make this undefined behaviour.
  _goldText = &static_cast<widgets::Counter*>(_goldContainer)->Label();
  _goldAddedEffect = &widgets::AddImage(*_goldContainer, "GoldAdded", "ui/icons/star", {60, 60});
  _goldAddedEffect->SetPosition(glm::vec2(150, -40));
  _goldAddedEffect->SetActive(false);
  _goldContainer->SetActive(false);

  // Over the bottom row while it is not the player's turn: the bar and buttons take no touch.
  _bottomBlocker = &AddBlocker(panel, "BottomInputBlocker", {1080, 300});
  _bottomBlocker->SetPosition(glm::vec2(0, 830));

  // Without a controller there is no booster bar, which is why each later use of _boosterHolder
  // sits behind a null test.
  if (_boosters) {
    _boosterHolder = &panel.AddChild<BoosterHolderView>("BoosterPanel", *_boosters);
    _boosterHolder->SetPosition(kBoostersPosition);
    for (int i = 0; i < kBoosterSlots; ++i) {
      _boosterHolder->AddSlot<BoostersElementView>(
          kBoosterSpacing, "HudBooster" + std::to_string(i), &_bus, kBoosterSlot);
    }
  }

  _colorBomb = &panel.AddChild<ColorBombView>("ColorBomb");
  _colorBomb->SetPosition(kColorBombPosition);
  _colorBomb->OnUseBombClicked.Add(*this, [this] { OnUseBombClicked.Invoke(); });

  _settingsButton = &AddIconButton(panel, "Settings", "ui/icons/settings", kSettingsPosition,
                                   widgets::ButtonColor::Blue);
  _settingsButton->OnClick.Add(*this, [this] { OnSettingsClicked.Invoke(); });
  _hintButton =
      &AddIconButton(panel, "Hint", "ui/icons/hint", kHintPosition, widgets::ButtonColor::Green);
  // The popup is requested first, so listeners of OnHint run after that request.
  _hintButton->OnClick.Add(*this, [this] {
    Popups().ShowPopupByType(core::PopupType::Hint);
    OnHint.Invoke();
  });
  _hintButton->SetActive(false);
  _piggyButton = &AddIconButton(panel, "Piggy", "ui/icons/piggy", kPiggyPosition,
                                widgets::ButtonColor::Blue, kPiggySize, kPiggyIconSize);
  _piggyButton->SetActive(false);
  _autoplayButton = &AddIconButton(panel, "Autoplay", "ui/icons/autoplay", kAutoplayPosition,
                                   widgets::ButtonColor::Grey, kAutoplaySize, kAutoplayIconSize);
  _autoplayButton->OnClick.Add(*this, [this] { _bus.SendEvent(battle::AutoplayClickedEvent{}); });
  _autoplayButton->SetActive(false);

  _skipIntroButton = &widgets::AddButton(panel, "SkipIntro", widgets::ButtonColor::Grey,
                                         GameHudPopupLocalized("hud_skip"), {300, 120});
  _skipIntroButton->SetPosition(kSkipIntroPosition);
  _skipIntroButton->OnClick.Add(*this, [this] { _bus.SendEvent(battle::SkipClickEvent{}); });
  _skipIntroButton->SetActive(false);
  _skipThiefButton = &widgets::AddButton(panel, "SkipThief", widgets::ButtonColor::Blue,
                                         GameHudPopupLocalized("hud_skip"), {300, 120});
  _skipThiefButton->SetPosition(kSkipIntroPosition);
  // The button goes as soon as it is pressed, so a second tap cannot send the skip again. The next
  // StartThiefEvent brings it back.
  _skipThiefButton->OnClick.Add(*this, [this] {
    _bus.SendEvent(core::SkipThiefEvent{});
    SetSkip(false);
  });
  _skipThiefButton->SetActive(false);

  // The booster's target confirmation, over the bar while a booster is aimed.
  _submitBar = &widgets::AddPanel(panel, "BoosterSubmit", kSubmitSize);
  _submitBar->SetPosition(kSubmitPosition);
  _submitLabel = &widgets::AddLabel(*_submitBar, "Hint", "", {kSubmitSize.x - 70, 70}, 36);
  _submitLabel->SetPosition(glm::vec2(0, -48));
  _cancelButton = &widgets::AddButton(*_submitBar, "BoosterCancel", widgets::ButtonColor::Red,
                                      GameHudPopupLocalized("hud_booster_cancel"), {280, 96});
  _cancelButton->SetPosition(glm::vec2(-160, 42));
  _cancelButton->OnClick.Add(*this, &GameHUDPopup::OnCancelClicked);
  _submitButton = &widgets::AddButton(*_submitBar, "BoosterConfirm", widgets::ButtonColor::Green,
                                      GameHudPopupLocalized("hud_booster_confirm"), {280, 96});
  _submitButton->SetPosition(glm::vec2(160, 42));
  _submitButton->OnClick.Add(*this, &GameHUDPopup::OnSubmitClicked);
  _submitBar->SetActive(false);

  // Over everything while autoplay holds the input.
  _autoplayBlocker = &AddBlocker(panel, "AutoplayInputBlocker", engine::kReferenceSize * 3.0f);

  // For the HUD's whole life: the colour bomb's blocker follows the bomb.
  _bus.Add(*this, &GameHUDPopup::OnColorBombSwitchActive);
}

GameHUDPopup::~GameHUDPopup() {
  // The bus subscriptions end with the HUD; the goals may outlive it and must not call it.
  ReleaseMissions();
}

// The flag makes repeated calls harmless: two shows in a row do not add the handlers twice, and a
// hide without a show removes nothing. A handler added to one list needs its twin in the other.
// The colour bomb's handler belongs to neither, as it also works while the HUD is hidden.
void GameHUDPopup::Subscribe(bool subscribe) {
  if (subscribe == _subscribed) return;
  _subscribed = subscribe;
  if (subscribe) {
    _bus.Add(*this, &GameHUDPopup::OnGameStateChanged);
    _bus.Add(*this, &GameHUDPopup::OnTurnsCountChanged);
    _bus.Add(*this, &GameHUDPopup::OnStartThief);
    _bus.Add(*this, &GameHUDPopup::OnThiefGoldUpdated);
    _bus.Add(*this, &GameHUDPopup::OnGameEnded);
    _bus.Add(*this, &GameHUDPopup::OnSelectingTarget);
    _bus.Add(*this, &GameHUDPopup::OnBoosterHighlightChanged);
    _bus.Add(*this, &GameHUDPopup::OnInputBlocker);
    _bus.Add(*this, &GameHUDPopup::OnMatchUnits);
    _bus.Add(*this, &GameHUDPopup::OnChangedCountOfLine);
  } else {
    _bus.Remove(*this, &GameHUDPopup::OnGameStateChanged);
    _bus.Remove(*this, &GameHUDPopup::OnTurnsCountChanged);
    _bus.Remove(*this, &GameHUDPopup::OnStartThief);
    _bus.Remove(*this, &GameHUDPopup::OnThiefGoldUpdated);
    _bus.Remove(*this, &GameHUDPopup::OnGameEnded);
    _bus.Remove(*this, &GameHUDPopup::OnSelectingTarget);
    _bus.Remove(*this, &GameHUDPopup::OnBoosterHighlightChanged);
    _bus.Remove(*this, &GameHUDPopup::OnInputBlocker);
    _bus.Remove(*this, &GameHUDPopup::OnMatchUnits);
    _bus.Remove(*this, &GameHUDPopup::OnChangedCountOfLine);
  }
}

// Everything left from the last level is cleared before the new one is read, so the HUD can be
// shown again without a hide in between. Without a level in `args` it still opens, but with no
// goals and with the old moves and score.
void GameHUDPopup::OnShow(const std::any& args) {
  _goldContainer->SetActive(false);
  _skipThiefButton->SetInteractable(false);
  ClearMissions();
  _autoplayBlocker->SetActive(false);
  BuildAvatar();
  Subscribe(true);
  SetSkip(false);
  SetSubmit(false);
  // Agrees with the undimmed bar set below. If this began as false, the first state that is no
  // turn would count as no change and the bar would not dim.
  _isPlayerAction = true;
  _currentGameState = battle::GameState::Start;
  _cantApplyReason.reset();
  _selectedBooster = nullptr;
  _dimming->SetColor(widgets::palette::Dimmer.WithAlpha(0));
  // The pointer form of any_cast gives null instead of throwing when `args` is empty or holds
  // another type. The type has to match exactly: a pointer to const LevelModel would not be found.
  if (auto* const* level = std::any_cast<level::LevelModel*>(&args); level && *level) {
    SetupFromLevel(**level);
    if (_boosterHolder) _boosterHolder->RegisterView();
  }
  // Comes last because it reads the turn flag and the game state reset above. A slot machine
  // already reported as shown counts as well.
  ApplyBlockers();
}

// The old portrait goes first, and its handle is emptied so that an early return below leaves no
// avatar behind. SetAnimation copes with that case.
void GameHUDPopup::BuildAvatar() {
  if (AvatarView* old = _avatar.Get()) old->Destroy();
  _avatar = {};
  if (!_user) return;
  const int id = _user->GetSelectedAvatarId();
  const auto& avatars = UserCustomizablesAsset();
  const auto found = std::find_if(avatars.begin(), avatars.end(),
                                  [id](const UserCustomizableItem& item) { return item.Id == id; });
  // An avatar id the catalogue does not know shows no avatar.
  if (found == avatars.end()) return;
  // 150 less 12 gives a portrait of 138, so 6 pixels of the frame show on each side.
  auto& avatar =
      _avatarContainer->AddChild<AvatarView>("AvatarView", *found, kAvatarSize - glm::vec2(12));
  _avatar = engine::NodeHandle<AvatarView>(&avatar);
}

void GameHUDPopup::SetupFromLevel(level::LevelModel& levelModel) {
  SetTurn(levelModel.LooseProvider().TurnsCount, false);
  int index = 0;
  const auto& missions = levelModel.GetMissionsForView();
  const int gaps = std::max(static_cast<int>(missions.size()) - 1, 0);
  // Centres the row on the holder: three goals have two gaps, so they stand at -130, 0 and 130.
  // With one goal or none this is 0.
  const float left = -kMissionSpacing * static_cast<float>(gaps) / 2;
  // More goals than the room holds at full size are drawn smaller, never over the score bar.
  const float span = kMissionItemSize.x - 2 * left;
  // Two goals span 118 + 130 = 248 and fit the 260 at full size. Three span 378 and are scaled by
  // 260 / 378, about 0.69.
  const float room = kMissionsRight - kMissionsLeft;
  _missionsHolder->SetScale(span > room ? room / span : 1.0f);
  for (const level::MissionPtr& mission : missions) {
    auto& item = _missionsHolder->AddChild<MissionHudItem>("Mission" + std::to_string(index));
    item.SetPosition(glm::vec2(left + kMissionSpacing * static_cast<float>(index), 0));
    item.Init(mission->Data().GetMissionSprite(), mission->MissionText());
    engine::NodeHandle<MissionHudItem> handle(&item);
    // The handler holds a node handle rather than a pointer, because the goal can outlive its item
    // on the HUD; once the item is gone the call does nothing. A mission has room for one handler,
    // so this replaces an earlier one.
    mission->OnCollectedChanged = [handle](const std::string& text) {
      if (MissionHudItem* shown = handle.Get()) shown->UpdateCounter(text);
    };
    // Kept as a weak reference: the HUD does not prolong a mission's life and only needs to find
    // it again in ReleaseMissions.
    _missions.push_back(mission);
    ++index;
  }
  if (auto* analytics = LevelAnalytics()) analytics->ActionPhaseAnalytics().InitMissions(missions);
  InitScoreHud(levelModel.Stars);

  // The rows of the whole level above the current stage's top row.
  const level::Tile* top = levelModel.Height() > 0 && levelModel.Width() > 0
                               ? levelModel.TryGetTile(levelModel.Height() - 1, 0)
                               : nullptr;
  // Rows count from 0 at the bottom. In a level 20 rows high whose stage has its top row at 8, 20
  // - 1 - 8 = 11 rows lie above. An empty board, or no tile at that corner, counts as 0.
  _stageSign->Init(top ? levelModel.GHeight() - 1 - top->IndexInMatrix.Y : 0);

  // There may be no piggy service at all; the button is then hidden just as when the service is
  // disabled.
  const battle::IPiggyFill* piggy = battle::OutcomeServices::Current().Piggy;
  SwitchPiggyButton(piggy && piggy->IsEnabled());

  const level::TemporaryDataContainer& temporary = levelModel.TemporaryDataContainer();
  const bool tutorialSkipped = _user && _user->GetTutorialProgressData().IsSkipped;
  // The test looks at the player's progress as well as the level, so a player already past
  // kHintLevel keeps the button when replaying an earlier level.
  _hintButton->SetActive(tutorialSkipped || temporary.UserLastLevelId > kHintLevel ||
                         levelModel.LevelId == kHintLevel);
}

// Takes the HUD's handlers off the missions that still exist and forgets them all. A second call
// finds an empty list, so the destructor can call it whatever happened before.
void GameHUDPopup::ReleaseMissions() {
  for (auto& weak : _missions) {
    if (auto mission = weak.lock()) mission->OnCollectedChanged = nullptr;
  }
  _missions.clear();
}

// Handlers come off before their items are destroyed. OnHide does not call this: goals and items
// stay until the next show or the destructor.
void GameHUDPopup::ClearMissions() {
  ReleaseMissions();
  for (engine::Node* child : _missionsHolder->Children()) child->Destroy();
}

// Ends what belongs to one showing: running tweens, the bus handlers, the skip and submit controls
// and the portrait. The remaining state is reset by the next OnShow rather than here.
void GameHUDPopup::OnHide() {
  _dimming->SetColor(widgets::palette::Dimmer.WithAlpha(0));
  engine::KillTweens(*this);
  if (_goldTween.IsValid()) _goldTween.Kill();
  Subscribe(false);
  SetSkip(false);
  SetSubmit(false);
  if (AvatarView* avatar = _avatar.Get()) avatar->Destroy();
  _avatar = {};
  if (_boosterHolder) _boosterHolder->UnregisterView();
}

void GameHUDPopup::SetTurn(int turns, bool increased) {
  _movesText->SetText(std::to_string(turns));
  // Off first, so that an effect already playing starts again.
  _movesAddedEffect->SetActive(false);
  _movesAddedEffect->SetActive(increased);
}

void GameHUDPopup::SetScore(int score) { _scoreHud->UpdateView(score); }

void GameHUDPopup::InitScoreHud(const level::StarsData& stars) { _scoreHud->InitView(stars); }

// Keeps the same promise as AvatarView::Play: with no avatar on show `finished` still runs, at
// once, so a sequence waiting for it goes on.
void GameHUDPopup::SetAnimation(AvatarAnimType type, std::function<void()> finished) {
  AvatarView* avatar = _avatar.Get();
  if (!avatar) {
    if (finished) finished();
    return;
  }
  avatar->Play(type, std::move(finished));
}

void GameHUDPopup::OnSlotMachineStateChanged(bool shown) {
  _isSlotMachineShown = shown;
  ApplyBlockers();
}

void GameHUDPopup::SetSubmitInteractable(bool interactable) {
  _submitButton->SetEnabled(interactable);
}

void GameHUDPopup::SetSubmitCancelInteractable(bool interactable) {
  _cancelButton->SetEnabled(interactable);
}

void GameHUDPopup::SetSettingsButtonInteractable(bool interactable) {
  _settingsButton->SetEnabled(interactable);
}

void GameHUDPopup::SetHintButtonInteractable(bool interactable) {
  _hintButton->SetEnabled(interactable);
}

void GameHUDPopup::SetBoosterButtonsInteractable(bool interactable) {
  if (_boosterHolder) _boosterHolder->SetBoosterButtonsInteractable(interactable);
}

void GameHUDPopup::EnableAutoplayButton(bool enabled) { _autoplayButton->SetActive(enabled); }

void GameHUDPopup::SwitchPiggyButton(bool shown) { _piggyButton->SetActive(shown); }

// Changes only the look, that is the icon's tint and the scaling on press. Whether the button
// takes clicks is set apart, by SetEnabled, which is why OnMatchUnits does both.
void GameHUDPopup::EnableSettingsButton(bool enabled) {
  if (auto* icon = dynamic_cast<engine::Image*>(_settingsButton->FindChild("Icon"))) {
    icon->SetColor(enabled ? engine::Color::White() : kDisabledTint);
  }
  _settingsButton->ScalesOnPress = enabled;
}

// Null means that there is no slot to point at. The emptiness test has to come first, since
// GetItemPosition returns a reference and cannot say "none".
engine::Node* GameHUDPopup::GetBoosterPos(const level::BoosterItem& item) const {
  if (!_boosterHolder || _boosterHolder->ItemViews().empty()) return nullptr;
  return &_boosterHolder->GetItemPosition(item);
}

// Writes only the number. Unlike SetTurn it leaves the moves-added effect alone, so a count from
// the bus does not cut off one that is playing.
void GameHUDPopup::OnTurnsCountChanged(core::TurnsCountChangedEvent& event) {
  _movesText->SetText(std::to_string(event.Count));
}

void GameHUDPopup::OnGameStateChanged(battle::GameStateChangedEvent& event) {
  _currentGameState = event.State;
  const bool playerActs = event.State == battle::GameState::PlayerAction ||
                          event.State == battle::GameState::PVPOpponentAction;
  // The fade starts only when the flag flips; a run of states that are no turn would otherwise
  // start it again at each one. The opponent's turn in PVP counts as acting, so the bar stays
  // bright then too.
  if (playerActs != _isPlayerAction) {
    _isPlayerAction = playerActs;
    engine::FadeColorTo(*_dimming, playerActs ? 0.0f : kDimAlpha, kDimSeconds);
  }
  // Outside the test above because the intro's skip button depends on the state itself, which can
  // change while the turn flag does not.
  ApplyBlockers();
}

// The bottom row is blocked when nobody is acting or the slot machine is open. The intro's skip
// button shows in Start unless the slot machine is open, and in Transition in either case.
void GameHUDPopup::ApplyBlockers() {
  _bottomBlocker->SetActive(!_isPlayerAction || _isSlotMachineShown);
  _skipIntroButton->SetActive(
      (_currentGameState == battle::GameState::Start && !_isSlotMachineShown) ||
      _currentGameState == battle::GameState::Transition);
}

void GameHUDPopup::OnStartThief(battle::StartThiefEvent& event) {
  // The autoplay blocker lies over everything and would swallow the tap on the skip button shown
  // below, so it is lifted first.
  if (_autoplayBlocker->IsActiveSelf()) _autoplayBlocker->SetActive(false);
  // Only the first event of a run sets the number. While the counter is already shown,
  // OnThiefGoldUpdated owns it, and writing here would make a running count jump.
  if (!_goldContainer->IsActiveSelf()) {
    _currentGold = event.Gold;
    _goldText->SetText(std::to_string(event.Gold));
    _goldAddedEffect->SetActive(true);
  }
  _goldContainer->SetActive(true);
  // OnShow leaves the button without interaction, so making it visible is not enough.
  _skipThiefButton->SetInteractable(true);
  SetSkip(true);
}

void GameHUDPopup::OnThiefGoldUpdated(level::ThiefGoldUpdated& event) {
  // A running count stops where it stands and the next one goes on from the value shown.
  if (_goldTween.IsValid()) _goldTween.Kill(false);
  const float from = static_cast<float>(_currentGold);
  const float to = static_cast<float>(event.Gold);
  // The start value is copied into the lambda, because _currentGold itself changes at every step.
  // If 40 is running to 100 and an update to 150 arrives when 70 is shown, the new count runs from
  // 70 to 150.
  _goldTween = engine::TweenTo<float>(
      *this, [from] { return from; },
      [this](const float& value) {
        // Stored at every step and not just at the end: this is what the next update starts from
        // when it interrupts the count.
        _currentGold = static_cast<int>(value);
        _goldText->SetText(std::to_string(_currentGold));
      },
      to, kGoldSeconds);
  // Off and on again to restart the effect, as in SetTurn.
  _goldAddedEffect->SetActive(false);
  _goldAddedEffect->SetActive(true);
}

void GameHUDPopup::OnGameEnded(battle::GameEnded&) { SetSkip(false); }

void GameHUDPopup::OnSelectingTarget(battle::SelectingTargetEvent& event) {
  using Action = battle::SelectingTargetEvent::SelectingActionType;
  if (event.ActionType != Action::Select) {
    SetSubmit(false);
    return;
  }
  _selectedBooster = event.BoosterItem;
  // A reason why the booster cannot be used outranks its hint, whichever event comes first: a
  // known reason keeps the hint from being written here, and a later one overwrites it. The key is
  // made from the type's number, so type 3 reads "boosterHint3".
  if (!_cantApplyReason && _selectedBooster) {
    _submitLabel->SetText(engine::Localization::Current().Get(
        "boosterHint" + std::to_string(static_cast<int>(_selectedBooster->Type()))));
  }
  SetSubmit(true);
}

// Cancel is always made usable, so the player can leave the aiming even where the booster cannot
// be applied. A refusal with a reason shows it and remembers it for OnSelectingTarget; one without
// a reason only disables the confirm button and leaves the label as it was.
void GameHUDPopup::OnBoosterHighlightChanged(core::BoosterHighlightChanged& event) {
  if (event.IsAdditionalBooster) return;
  _cancelButton->SetActive(true);
  _cancelButton->SetEnabled(true);
  _submitButton->SetEnabled(event.CanApplyBooster);
  if (!event.CanApplyBooster && !event.CantApplyReason.empty()) {
    _cantApplyReason = event.CantApplyReason;
    _submitLabel->SetText(engine::Localization::Current().Get(event.CantApplyReason));
  } else {
    _cantApplyReason.reset();
  }
}

// The block does not end by this event alone: OnShow and OnStartThief lift it too.
void GameHUDPopup::OnInputBlocker(battle::InputBlockerEvent& event) {
  _autoplayBlocker->SetActive(event.IsBlocked);
}

void GameHUDPopup::OnMatchUnits(core::MatchUnitsEvent& event) {
  EnableSettingsButton(!event.IsStarted);
  _settingsButton->SetEnabled(!event.IsStarted);
}

void GameHUDPopup::OnChangedCountOfLine(battle::ChangedCountOfLineEvent& event) {
  // On the last stage no row lies beyond the board: the sign goes, as it does on a level of one
  // stage, rather than promise "0" lines.
  if (event.Lines == 0) {
    _stageSign->Init(0);
    return;
  }
  _stageSign->UpdateLinesCounter(event.Lines);
}

void GameHUDPopup::OnColorBombSwitchActive(core::ColorBombSwitchActiveEvent& event) {
  _colorBomb->SetBlockActive(!event.IsActive);
}

void GameHUDPopup::SetColorBombValue(int maxValue, float currentValue) {
  _colorBomb->SetProgressBarValue(maxValue, currentValue);
}

void GameHUDPopup::SetColorBombUseButtonVisible(bool isVisible) {
  _colorBomb->SetUseButtonVisible(isVisible);
}

void GameHUDPopup::ShowColorBombVFX(float awaitingTime) { _colorBomb->ShowFilling(awaitingTime); }

void GameHUDPopup::OnSubmitClicked() {
  // Without a controller or a chosen booster there is nothing to confirm, but the bar closes all
  // the same.
  if (_boosters && _selectedBooster) _boosters->ConfirmBoosterUse(_selectedBooster);
  SetSubmit(false);
}

void GameHUDPopup::OnCancelClicked() {
  if (_boosters) _boosters->DeclineBoosterUse(_selectedBooster);
  SetSubmit(false);
}

void GameHUDPopup::SetSkip(bool skip) {
  _isSkip = skip;
  _skipThiefButton->SetActive(skip);
}

// The submit bar and the booster row share one place, so showing one hides the other. Both go
// through here to keep them opposite.
void GameHUDPopup::SetSubmit(bool submit) {
  _isSubmit = submit;
  _submitBar->SetActive(submit);
  if (_boosterHolder) _boosterHolder->SetActive(!submit);
}

float GameHUDPopup::DimAlpha() const { return _dimming->GetColor().A; }

glm::vec3 GameHUDPopup::MovesCounterWorldPosition() const { return ToBoardWorld(*_movesContainer); }

glm::vec3 GameHUDPopup::BoosterWorldPosition(int boosterType) const {
  const level::BoosterItem item(static_cast<level::BoosterType>(boosterType));
  // With no slot to aim at, the moves counter stands in, so a caller gets a point on the HUD
  // instead of having to handle a missing one.
  if (engine::Node* slot = GetBoosterPos(item)) return ToBoardWorld(*slot);
  return MovesCounterWorldPosition();
}

glm::vec3 GameHUDPopup::ToBoardWorld(const engine::Node& node) const {
  // From the popups' screen to the board's world, where the thief's effects fly.
  engine::Camera* board = engine::Camera::Main();
  engine::Camera* ui = engine::Camera::FindByTag("PopupsCamera");
  // Without both cameras nothing can be converted and the origin is returned; a caller cannot tell
  // this from a node that really lies there.
  if (!board || !ui) return glm::vec3(0);
  // The popups' camera gives the node's point on the screen and the board's camera turns that into
  // its own world, with depth set to 0. The result holds for this moment only: once either camera
  // or the node moves, it has to be asked for again.
  return glm::vec3(board->ScreenToWorld(ui->WorldToScreen(glm::vec2(node.WorldPosition()))), 0);
}

}  // namespace level_ui
