#include "level_ui/game_hud_popup.h"

#include <algorithm>

#include "battle/loop/battle_events.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/widgets/widgets.h"
#include "engine/camera.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "level/missions/mission.h"
#include "level/missions/missions_data.h"
#include "level/model/level_model.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;

/// The top bar over the board, in reference pixels about the screen's centre.
constexpr float kTopBarY = -830;
constexpr glm::vec2 kTopBarSize{1060, 250};
constexpr glm::vec2 kMovesPosition{-400, -830};
constexpr float kScoreWidth = 420;
constexpr glm::vec2 kScorePosition{-20, -880};
constexpr glm::vec2 kMissionsPosition{330, -840};
constexpr float kMissionSpacing = 130;
constexpr glm::vec2 kSettingsPosition{-440, 860};
constexpr glm::vec2 kSkipIntroPosition{330, 860};
constexpr engine::Color kLit = engine::Color::White();
constexpr engine::Color kUnlit = engine::Color::FromHex(0x4d3f5e, 0.6f);
constexpr float kCompleteAlpha = 0.5f;

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

}  // namespace

ScoreHudView::ScoreHudView(std::string name, float width) : Node(std::move(name)), _width(width) {
  _slider = &AddChild<widgets::ProgressBar>("Slider", glm::vec2(width, 44));
  for (int i = 0; i < kStarCount; ++i) {
    _marks[i] = &widgets::AddImage(*this, "Star" + std::to_string(i), "ui/icons/star", {76, 76});
  }
}

void ScoreHudView::InitView(const level::StarsData& stars) {
  _stars = stars;
  _slider->SetProgress(0);
  const int targets[] = {stars.Scores1, stars.Scores2, stars.Scores3};
  for (int i = 0; i < kStarCount; ++i) {
    _collected[i] = false;
    _marks[i]->SetColor(kUnlit);
    // Along the bar from its left end, as far as the target is towards the three-star score.
    const float along = stars.Scores3 > 0 ? static_cast<float>(targets[i]) /
                                                static_cast<float>(stars.Scores3) * _width
                                          : 0.0f;
    _marks[i]->SetPosition(glm::vec2(along - _width / 2, 0));
  }
}

void ScoreHudView::UpdateView(int score) {
  _slider->SetProgress(
      _stars.Scores3 > 0
          ? std::clamp(static_cast<float>(score) / static_cast<float>(_stars.Scores3), 0.0f, 1.0f)
          : 0.0f);
  const int targets[] = {_stars.Scores1, _stars.Scores2, _stars.Scores3};
  for (int i = 0; i < kStarCount; ++i) {
    _collected[i] = score >= targets[i];
    _marks[i]->SetColor(_collected[i] ? kLit : kUnlit);
  }
}

float ScoreHudView::Progress() const { return _slider->Progress(); }

MissionHudItem::MissionHudItem(std::string name) : Node(std::move(name)) {
  widgets::AddInset(*this, "Back", {118, 150});
  _icon = &widgets::AddImage(*this, "Icon", "ui/icons/star", {92, 92});
  _icon->SetPosition(glm::vec2(0, -20));
  _counter = &widgets::AddLabel(*this, "Counter", "", {118, 56}, 46, widgets::LabelStyle::Number);
  _counter->SetPosition(glm::vec2(0, 46));
  _complete = &widgets::AddImage(*this, "Complete", "ui/icons/star", {64, 64});
  _complete->SetPosition(glm::vec2(0, 46));
  _complete->SetActive(false);
}

void MissionHudItem::Init(const std::string& sprite, const std::string& text) {
  // A goal without a picture of its own keeps the plain mark.
  _icon->SetSprite(sprite.empty() ? std::string_view("ui/icons/star") : std::string_view(sprite));
  _counter->SetText(text);
  _icon->SetColor(engine::Color::White());
  UpdateCounter(text);
}

void MissionHudItem::UpdateCounter(const std::string& text) {
  _counter->SetText(text);
  const bool done = text == "0";
  _counter->SetActive(!done);
  _complete->SetActive(done);
  _icon->SetColor(engine::Color::White().WithAlpha(done ? kCompleteAlpha : 1.0f));
}

bool MissionHudItem::IsCompleteShown() const { return _complete->IsActiveSelf(); }

GameHUDPopup::GameHUDPopup(core::PopupManager& popups, core::EventAggregator& bus)
    : AbstractPopupBase("GameHUDPopup", popups), _bus(bus) {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  auto& bar = widgets::AddPanel(panel, "TopBar", kTopBarSize);
  bar.SetPosition(glm::vec2(0, kTopBarY));

  _movesContainer = &widgets::AddCard(panel, "Moves", {190, 200});
  _movesContainer->SetPosition(kMovesPosition);
  widgets::AddLabel(*_movesContainer, "Caption", Localized("hud_moves"), {170, 50}, 40)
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
  _missionsHolder->SetPosition(kMissionsPosition);

  _dimming = &widgets::AddImage(panel, "Dimming", "ui/panel_inner", kTopBarSize, true);
  _dimming->SetPosition(glm::vec2(0, kTopBarY));
  _dimming->SetColor(widgets::palette::Dimmer.WithAlpha(0));

  _settingsButton =
      &widgets::AddButton(panel, "Settings", widgets::ButtonColor::Blue, "", {150, 150});
  widgets::AddImage(*_settingsButton, "Icon", "ui/icons/settings", {100, 100});
  _settingsButton->SetPosition(kSettingsPosition);
  _settingsButton->OnClick.Add(*this, [this] { OnSettingsClicked.Invoke(); });

  _skipIntroButton = &widgets::AddButton(panel, "SkipIntro", widgets::ButtonColor::Grey,
                                         Localized("hud_skip"), {300, 120});
  _skipIntroButton->SetPosition(kSkipIntroPosition);
  _skipIntroButton->OnClick.Add(*this, [this] { _bus.SendEvent(battle::SkipClickEvent{}); });
  _skipIntroButton->SetActive(false);
}

GameHUDPopup::~GameHUDPopup() {
  // The bus subscriptions end with the HUD; the goals may outlive it and must not call it.
  ReleaseMissions();
}

void GameHUDPopup::Subscribe(bool subscribe) {
  if (subscribe == _subscribed) return;
  _subscribed = subscribe;
  if (subscribe) {
    _bus.Add(*this, &GameHUDPopup::OnGameStateChanged);
    _bus.Add(*this, &GameHUDPopup::OnTurnsCountChanged);
  } else {
    _bus.Remove(*this, &GameHUDPopup::OnGameStateChanged);
    _bus.Remove(*this, &GameHUDPopup::OnTurnsCountChanged);
  }
}

void GameHUDPopup::OnShow(const std::any& args) {
  ClearMissions();
  Subscribe(true);
  _isPlayerAction = true;
  _currentGameState = battle::GameState::Start;
  _dimming->SetColor(widgets::palette::Dimmer.WithAlpha(0));
  if (auto* const* level = std::any_cast<level::LevelModel*>(&args); level && *level) {
    SetupFromLevel(**level);
  }
  ApplyBlockers();
}

void GameHUDPopup::SetupFromLevel(level::LevelModel& levelModel) {
  SetTurn(levelModel.LooseProvider().TurnsCount, false);
  int index = 0;
  const auto& missions = levelModel.GetMissionsForView();
  const float left = -kMissionSpacing * static_cast<float>(missions.size() - 1) / 2;
  for (const level::MissionPtr& mission : missions) {
    auto& item = _missionsHolder->AddChild<MissionHudItem>("Mission" + std::to_string(index));
    item.SetPosition(glm::vec2(left + kMissionSpacing * static_cast<float>(index), 0));
    item.Init(mission->Data().GetMissionSprite(), mission->MissionText());
    engine::NodeHandle<MissionHudItem> handle(&item);
    mission->OnCollectedChanged = [handle](const std::string& text) {
      if (MissionHudItem* shown = handle.Get()) shown->UpdateCounter(text);
    };
    _missions.push_back(mission);
    ++index;
  }
  InitScoreHud(levelModel.Stars);
  // The stage sign, the piggy, hint and booster buttons join as their features come.
}

void GameHUDPopup::ReleaseMissions() {
  for (auto& weak : _missions) {
    if (auto mission = weak.lock()) mission->OnCollectedChanged = nullptr;
  }
  _missions.clear();
}

void GameHUDPopup::ClearMissions() {
  ReleaseMissions();
  for (engine::Node* child : _missionsHolder->Children()) child->Destroy();
}

void GameHUDPopup::OnHide() {
  _dimming->SetColor(widgets::palette::Dimmer.WithAlpha(0));
  engine::KillTweens(*this);
  Subscribe(false);
}

void GameHUDPopup::SetTurn(int turns, bool increased) {
  _movesText->SetText(std::to_string(turns));
  // Off first, so that an effect already playing starts again.
  _movesAddedEffect->SetActive(false);
  _movesAddedEffect->SetActive(increased);
}

void GameHUDPopup::SetScore(int score) { _scoreHud->UpdateView(score); }

void GameHUDPopup::InitScoreHud(const level::StarsData& stars) { _scoreHud->InitView(stars); }

void GameHUDPopup::SetSettingsButtonInteractable(bool interactable) {
  _settingsButton->SetEnabled(interactable);
}

void GameHUDPopup::OnTurnsCountChanged(core::TurnsCountChangedEvent& event) {
  _movesText->SetText(std::to_string(event.Count));
}

void GameHUDPopup::OnGameStateChanged(battle::GameStateChangedEvent& event) {
  _currentGameState = event.State;
  const bool playerActs = event.State == battle::GameState::PlayerAction ||
                          event.State == battle::GameState::PVPOpponentAction;
  if (playerActs != _isPlayerAction) {
    _isPlayerAction = playerActs;
    engine::FadeColorTo(*_dimming, playerActs ? 0.0f : kDimAlpha, kDimSeconds);
  }
  ApplyBlockers();
}

void GameHUDPopup::ApplyBlockers() {
  // The slot machine's part in this waits for the machine.
  _skipIntroButton->SetActive(_currentGameState == battle::GameState::Start ||
                              _currentGameState == battle::GameState::Transition);
}

float GameHUDPopup::DimAlpha() const { return _dimming->GetColor().A; }

glm::vec3 GameHUDPopup::MovesCounterWorldPosition() const {
  // From the popups' screen to the board's world, where the thief's effects fly.
  engine::Camera* board = engine::Camera::Main();
  engine::Camera* ui = engine::Camera::FindByTag("PopupsCamera");
  if (!board || !ui) return glm::vec3(0);
  return glm::vec3(
      board->ScreenToWorld(ui->WorldToScreen(glm::vec2(_movesContainer->WorldPosition()))), 0);
}

glm::vec3 GameHUDPopup::BoosterWorldPosition(int) const {
  // The booster bar is not on the HUD yet: its effects start at the moves counter.
  return MovesCounterWorldPosition();
}

}  // namespace level_ui
