/*
 * Builds the level buttons of a map page and decides which are open, which glow and what a tap
 * opens. A button knows only its own state; LevelController reads the progress store, sets the
 * lock and the active level through ApplyFrontier and passes taps to the popup presenter. It keeps
 * two tables of handles by index: _levelViews, which ClearTempData empties, and _registered, from
 * which RefillFromShownPage fills it again. A button's data, index and position have to be set
 * before RegisterLevel, which reads them at once.
 */
#include "map/world/level_button.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/node_tweens.h"
#include "engine/text/text.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/model/level_ids.h"
#include "map/world/view_utils.h"
#include "rewards/reward_model.h"

namespace map {
namespace {

namespace widgets = core::widgets;

/// The three stars sit in an arc under the button.
constexpr glm::vec2 kStarOffsets[] = {{-52, 70}, {0, 84}, {52, 70}};
constexpr float kStarSize = 56;
constexpr float kStarVfxSize = 110;
/// The caption's width and its rise above the middle, as shares of the button's size.
constexpr float kCaptionWidth = 0.44f;
constexpr float kCaptionRise = 0.06f;
constexpr engine::Color kEmptyStar = engine::Color::FromHex(0x3b2d52, 0.55f);
/// Caption colours: tappable buttons and the others.
constexpr engine::Color kPassedLevelColor = engine::Color::White();
constexpr engine::Color kNewLevelColor = engine::Color::FromHex(0xd9d2e3);

// The sprite for each state of a button; UpdateButtonInteraction picks one of the three.
struct ButtonLooks {
  const char* active;
  const char* locked;
  const char* passed;
};
constexpr ButtonLooks kNormalLooks{"map/level_button_active", "map/level_button_locked",
                                   "map/level_button_passed"};
constexpr ButtonLooks kBossLooks{"map/level_button_boss_active", "map/level_button_boss_locked",
                                 "map/level_button_boss_passed"};
/// The kit's buttons stand in until the map's art exists.
constexpr ButtonLooks kStandIns{"ui/button_green", "ui/button_grey", "ui/button_blue"};

/// Every recorded position lives for the app: the first one recorded for a level stays.
std::map<int, glm::vec3>& LevelPositions() {
  // Being static, the table is shared by all controllers and outlives them; only ForgetPositions
  // empties it.
  static std::map<int, glm::vec3> positions;
  return positions;
}

}  // namespace

LevelButton::LevelButton(std::string name, bool bossLook)
    : engine::Button(std::move(name)), _bossLook(bossLook) {
  const float size = bossLook ? kBossSize : kSize;
  SetSize({size, size});
  ClickSound = std::string(level::AudioConstants::TapButton);
  // BuildingHighlight finds this node by its name, so the two strings have to stay the same.
  auto& glowHolder = AddChild<engine::Node>("HighlightHolder");
  (void)glowHolder;
  _image = &AddMapImage(*this, "Image", "", {0, 0}, {size, size});
  _notPassedLevelObj = &AddMapImage(*this, "NotPassed", "", {0, 0}, {size * 0.8f, size * 0.8f});
  static_cast<engine::Image*>(_notPassedLevelObj)->SetColor(engine::Color::FromHex(0x000000, 0));
  // Narrow enough that a three-digit number shrinks to stay on the button's face, a little above
  // the middle, clear of the padlock in the locked look's lower right.
  _caption = &widgets::AddLabel(*this, "Caption", "", {size * kCaptionWidth, size * 0.5f},
                                bossLook ? 64 : 54, widgets::LabelStyle::Number);
  // Positive y runs down here, so the minus sign lifts the caption: by 9 on a normal button of
  // 150, whose caption is 66 wide.
  _caption->SetPosition(glm::vec2(0, -size * kCaptionRise));
  // Each of the three places stacks a burst, an empty star and a won star at the same offset. The
  // empty star stays active, so it is what shows while the won one is hidden.
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    auto& vfx = AddMapImage(*this, "StarVfx" + n, MapSprite("map/star_burst", "ui/icons/star"),
                            kStarOffsets[i], {kStarVfxSize, kStarVfxSize});
    vfx.SetColor(engine::Color::FromHex(0xfff3b0, 0.8f));
    vfx.SetActive(false);
    _starsVfx[i] = &vfx;
    const std::string emptyStar = MapSprite("map/level_star_empty", "ui/icons/star");
    auto& back =
        AddMapImage(*this, "StarBack" + n, emptyStar, kStarOffsets[i], {kStarSize, kStarSize});
    // The kit's star stands in for the empty one, darkened.
    if (emptyStar != "map/level_star_empty") back.SetColor(kEmptyStar);
    _stars[i] = &AddMapImage(*this, "Star" + n, MapSprite("map/level_star", "ui/icons/star"),
                             kStarOffsets[i], {kStarSize, kStarSize});
    _stars[i]->SetActive(false);
  }
  auto& marker =
      AddMapImage(*this, "SelectedLevel", MapSprite("map/level_selected", "ui/tooltip_arrow"),
                  {0, -size * 0.5f - 50}, {90, 70});
  _selectedLevelObj = &marker;
  _selectedLevelObj->SetActive(false);
  OnClick.Add(*this, &LevelButton::OnTapped);
  // Has to come last, as it uses the image, the caption, the marker and the NotPassed node made
  // above. With the default state the new button starts locked and disabled.
  UpdateButtonInteraction();
}

void LevelButton::Start() {
  engine::Button::Start();
  for (auto* vfx : _starsVfx) vfx->SetActive(false);
  SetEnabled(!_isLocked || _isActiveLevel);
  InitText();
  // The marker of the current level bobs gently.
  engine::MoveLocalTo(*_selectedLevelObj,
                      glm::vec2(_selectedLevelObj->Position()) + glm::vec2(0, 14), 0.6)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetEase(engine::Ease::InOutSine);
}

// The look is refreshed with the state, so a caller need not do it.
void LevelButton::SetIsLocked(bool locked) {
  _isLocked = locked;
  UpdateButtonInteraction();
}

void LevelButton::SetIsActiveLevel(bool active) {
  _isActiveLevel = active;
  UpdateButtonInteraction();
}

// The index is used only when the name is empty and the id is 0. A button with id 7 and no name
// gets an empty caption.
void LevelButton::InitText() {
  _caption->SetText(ButtonData.LevelName.empty() && ButtonData.LevelId == 0 ? std::to_string(Index)
                                                                            : ButtonData.LevelName);
}

// Only stores the data; the caption follows when InitText runs, which Start does.
void LevelButton::InitButton(level::LevelButtonData data) { ButtonData = std::move(data); }

void LevelButton::UpdateButtonInteraction() {
  const bool tappable = _isActiveLevel || !_isLocked;
  SetEnabled(tappable);
  const ButtonLooks& looks = _bossLook ? kBossLooks : kNormalLooks;
  const char* wanted = _isActiveLevel ? looks.active : _isLocked ? looks.locked : looks.passed;
  const char* standIn = _isActiveLevel ? kStandIns.active
                        : _isLocked    ? kStandIns.locked
                                       : kStandIns.passed;
  SetMapSprite(*_image, MapSprite(wanted, standIn));
  _caption->SetColor(tappable ? kPassedLevelColor : kNewLevelColor);
  _selectedLevelObj->SetActive(_isActiveLevel);
  _notPassedLevelObj->SetActive(_isActiveLevel || _isLocked);
}

void LevelButton::OnTapped() { Clicked.Invoke(ButtonData); }

// From 1 to 3, animated: star 1 shows at once, star 2 appears with its effect, and star 3 follows
// half a second later. The pause also comes after the last star, so the task ends half a second
// after it appears. Without animation nothing is awaited and all three are set in one pass.
engine::Task<> LevelButton::ShowStars(int from, int to, bool animated) {
  for (int i = 1; i <= 3; ++i) {
    _stars[i - 1]->SetActive(to >= i);
    if (animated && from < i && i <= to) {
      core::AudioManager::PlayAudio(kStarSound);
      engine::Image& vfx = *_starsVfx[i - 1];
      vfx.SetActive(true);
      // An earlier run leaves the burst enlarged and faded out, so scale and alpha are set back
      // before the tweens start.
      vfx.SetScale(0.3f);
      vfx.SetAlpha(1);
      engine::ScaleTo(vfx, 1.2f, 0.35).SetEase(engine::Ease::OutBack);
      // The fade runs from 0.3 to 0.75 seconds, so a burst is still fading when the next star
      // appears at 0.5.
      engine::FadeTo(vfx, 0, 0.45).SetDelay(0.3);
      engine::PunchScale(*_stars[i - 1], {0.4f, 0.4f}, 0.35);
      co_await engine::Delay(kStarPause);
    }
  }
}

void LevelButton::SetStars(int from, int to, bool animated) {
  // Set before the animation, so readers such as HighlightBuildingsLevels get the final number
  // while the stars are still appearing.
  StarsCount = to;
  ShowStars(from, to, animated);
}

// The effect comes from a pool and may still stand on another button. Moving it into this holder
// takes it away from there, and the reset position and scale centre it at its normal size.
void LevelButton::BuildingHighlight(engine::Node& effect) {
  effect.SetActive(false);
  effect.SetParent(*FindChild("HighlightHolder"), false);
  effect.SetPosition(glm::vec2(0, 0));
  effect.SetScale(1);
  effect.SetActive(true);
}

// The index runs from 0 to 2; with any other, at() throws std::out_of_range.
bool LevelButton::IsStarShown(int index) const { return _stars.at(index)->IsActiveSelf(); }
bool LevelButton::IsStarEffectShown(int index) const { return _starsVfx.at(index)->IsActiveSelf(); }

// --- LevelController ---------------------------------------------------------------------------

LevelController::LevelController(player_data::LevelsProgressController& progress,
                                 core::PopupManager& popups, ILevelPopupPresenter* presenter,
                                 rewards::RewardInitializeController* rewards)
    : _progress(progress), _popups(popups), _presenter(presenter), _rewards(rewards) {
  _progress.OnLevelStarsUpdated.Add(*this, &LevelController::OnStarsUpdated);
  _progress.OnLevelUp.Add(*this, &LevelController::OnLevelUp);
}

void LevelController::OnStarsUpdated(player_data::LevelStarsUpdate update) {
  _levelStarsUpdateData = update;
}

void LevelController::RegisterLevel(LevelButton& button) {
  const int levelId = button.ButtonData.LevelId;
  // emplace does nothing if the level already has an entry, so a rebuilt page does not move a
  // recorded position.
  LevelPositions().emplace(levelId, button.AnchoredPosition());
  _levelViews[button.Index] = &button;
  _registered[button.Index] = &button;
  ApplyFrontier(button);
  button.Clicked.Add(*this, &LevelController::ShowLevelPopup);
}

// The store's LastPassedLevel is treated as the level now to be played. If it is 5, levels 1 to 5
// are unlocked and 5 is active, while 6 keeps the lock it had. If it is 0 or less, level 1 is
// opened and active, so a new player has a start.
void LevelController::ApplyFrontier(LevelButton& button) {
  const int levelId = button.ButtonData.LevelId;
  const int highest = _progress.LastPassedLevel();
  if (highest >= levelId || (highest < 1 && levelId == 1)) button.SetIsLocked(false);
  button.SetIsActiveLevel(levelId == highest || (highest <= 0 && levelId == 1));
  button.UpdateButtonInteraction();
}

// The level passed in is not used; ApplyFrontier reads the frontier from the store.
void LevelController::OnLevelUp(int) {
  // A win unlocks the next level only once its stars are written, which may be after the map's
  // page has registered its buttons: they take the new frontier now.
  RefillFromShownPage();
  for (const auto& [index, handle] : _levelViews) {
    if (LevelButton* button = handle.Get()) ApplyFrontier(*button);
  }
}

void LevelController::UnRegisterLevel(LevelButton& button) {
  button.Clicked.Remove(*this, &LevelController::ShowLevelPopup);
  auto found = _registered.find(button.Index);
  // Another button may have registered under the same index by now, so the entry goes only if it
  // still leads to this one.
  if (found != _registered.end() && found->second.Get() == &button) _registered.erase(found);
}

void LevelController::RefillFromShownPage() {
  // A single entry, even one whose button is gone, counts as filled and stops the refill.
  if (!_levelViews.empty()) return;
  // The table was emptied for a PVP search that ended without a match: the page still shows.
  for (auto it = _registered.begin(); it != _registered.end();) {
    if (LevelButton* button = it->second.Get()) {
      _levelViews[it->first] = button;
      ApplyFrontier(*button);
      ++it;
    } else {
      it = _registered.erase(it);
    }
  }
}

std::optional<glm::vec3> LevelController::TryGetLevelPosition(int levelId) const {
  auto found = LevelPositions().find(levelId);
  if (found == LevelPositions().end()) return std::nullopt;
  return found->second;
}

void LevelController::ForgetPositions() { LevelPositions().clear(); }

// _registered is left alone on purpose: it is the source for a later refill.
void LevelController::ClearTempData() {
  _levelStarsUpdateData.reset();
  _levelViews.clear();
}

// `update` is written in either case, so it holds a default value when nothing is pending. A
// change from 1 to 3 stars gives true, one from 3 to 2 gives false.
bool LevelController::TryGetLevelStarsUpdate(player_data::LevelStarsUpdate& update) const {
  update = _levelStarsUpdateData.value_or(player_data::LevelStarsUpdate{});
  return _levelStarsUpdateData && update.NewStars > update.OldStars;
}

void LevelController::ShowLevelPopup(level::LevelButtonData data) {
  // The next map visit animates only what this play changes.
  _levelStarsUpdateData = player_data::LevelStarsUpdate{};
  if (!_presenter) return;
  // Read before `data` is moved into the request below.
  const int stars = _progress.GetStars(data.LevelId);
  _presenter->ShowLevelPopup(LevelPopupRequest{.Button = std::move(data), .StarsCount = stars});
}

// Gives false when the next index has no button here, as after the page's last level, or while the
// FlyingRewards popup shows. True means the request was made; without a presenter no popup opens.
bool LevelController::TryPlayNextLevel(int lastPlayedLevel) {
  RefillFromShownPage();
  LevelButton* next = ButtonAt(level::LevelUtils::GetLevelIndexFromId(lastPlayedLevel) + 1);
  if (!next || _popups.IsPopupShowed(core::PopupType::FlyingRewards)) return false;
  ShowLevelPopup(next->ButtonData);
  return true;
}

void LevelController::InitRewards(int pageId) {
  if (_rewards) _rewards->InitChapter(pageId);
}

// Null stands for both an unknown index and a button that has been destroyed.
LevelButton* LevelController::ButtonAt(int index) const {
  auto found = _levelViews.find(index);
  return found == _levelViews.end() ? nullptr : found->second.Get();
}

LevelButton* LevelController::FindButtonByLevel(int levelId) const {
  for (const auto& [index, handle] : _levelViews) {
    if (handle && handle->ButtonData.LevelId == levelId) return handle.Get();
  }
  return nullptr;
}

// Covers the whole range between the smallest and largest id, so {4, 6} includes 5. The early
// return matters because minmax_element on an empty list gives iterators that must not be
// dereferenced.
void LevelController::HighlightBuildingsLevels(const std::vector<int>& levelIds) {
  if (levelIds.empty()) return;
  RefillFromShownPage();
  const auto [lo, hi] = std::minmax_element(levelIds.begin(), levelIds.end());
  auto queue = GetHiglightQueue(*hi - *lo + 1);
  std::size_t next = 0;
  const int highest = _progress.LastPassedLevel();
  for (int id = *lo; id <= *hi; ++id) {
    LevelButton* button = FindButtonByLevel(id);
    // Each level of the range needs a button in the table; a gap throws, and effects already
    // placed stay where they are.
    if (!button) throw std::out_of_range("No level button of level " + std::to_string(id));
    // Two cases for levels 4 to 6. With highest at 7 the whole range is passed, so those with
    // fewer than three stars glow. With highest at 5 it is not, so 5 and 6 glow whatever their
    // stars.
    const bool highlight = highest - 1 >= *hi ? button->StarsCount <= 2 : id > highest - 1;
    if (highlight && next < queue.size()) button->BuildingHighlight(*queue[next++]);
  }
}

// Returns up to `count` effects, reusing the pool first. Effects hang under buttons and are
// destroyed with them, so a dead slot is filled anew in place before the pool grows. With one live
// and one dead slot and a count of 3, one is kept, one remade and one added. With no live button
// nothing can be made and the queue may be shorter.
std::vector<engine::Node*> LevelController::GetHiglightQueue(int count) {
  std::vector<engine::Node*> queue;
  engine::Node* parent = nullptr;
  for (const auto& [index, handle] : _levelViews) {
    if (handle) {
      parent = handle.Get();
      break;
    }
  }
  auto make = [&]() -> engine::Node* {
    if (!parent) return nullptr;
    return &AdvancedResourceLoader::Instantiate(kHighlightPath, *parent);
  };
  for (std::size_t i = 0; i < _buildingHighlights.size() && static_cast<int>(queue.size()) < count;
       ++i) {
    if (!_buildingHighlights[i]) {
      engine::Node* made = make();
      if (!made) break;
      _buildingHighlights[i] = made;
    }
    queue.push_back(_buildingHighlights[i].Get());
  }
  while (static_cast<int>(queue.size()) < count) {
    engine::Node* made = make();
    if (!made) break;
    _buildingHighlights.emplace_back(made);
    queue.push_back(made);
  }
  return queue;
}

// Has to run before a page or GetHiglightQueue asks for these paths. Each function builds a new
// object per call, so no two users share a node.
void RegisterLevelButtonTemplates() {
  const std::string prefix(level::MapConstants::MapPrefix);
  AdvancedResourceLoader::Register(prefix + std::string(level::MapConstants::LevelButton), [] {
    return std::make_unique<LevelButton>("LevelButton", false);
  });
  AdvancedResourceLoader::Register(prefix + std::string(level::MapConstants::LevelButtonBoss), [] {
    return std::make_unique<LevelButton>("LevelButtonBoss", true);
  });
  AdvancedResourceLoader::Register(LevelController::kHighlightPath, [] {
    auto glow = std::make_unique<engine::Image>("VFX_LevelBuilding_Glow");
    SetMapSprite(*glow, MapSprite("map/level_glow", "ui/icons/star"));
    glow->SetSize({230, 230});
    glow->SetColor(engine::Color::FromHex(0xfff3b0, 0.7f));
    return glow;
  });
}

}  // namespace map
