/*
 * Turns a chapter's layout record into a tree of nodes and keeps its corruption cover in step with
 * the player's progress. The constructor builds the ground, road, buildings, cover, doors and
 * empty level holders in one pass. TryLoadMissingPrefabs later swaps the holders for buttons, and
 * Register then announces what exists to the listeners. SetupCorruptedMap stores the present and
 * the previous coefficient, from which AnimUncorrated picks the zones to fade, so it has to run
 * first. Both raise a run counter, which ends a fade still in progress.
 */
#include "map/world/chapter_page_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "core/audio/audio_manager.h"
#include "engine/draw/image.h"
#include "engine/ease.h"
#include "engine/node_tweens.h"
#include "engine/rig/rig.h"
#include "engine/rig/rig_data.h"
#include "level/constants/game_constants.h"
#include "level/model/level_ids.h"
#include "map/world/bonus_box_view.h"
#include "map/world/chapter_doors.h"
#include "map/world/level_button.h"
#include "map/world/view_utils.h"

namespace map {
namespace {

/// The fog of a cut zone without a picture of its own.
constexpr engine::Color kFog = engine::Color::FromHex(0x4a2d6b, 0.72f);
// Full opacity of a cover; the colour's own alpha, such as that of kFog, is set separately through
// SetColor.
constexpr float kCoverAlpha = 1;
/// The page's own sound table.
constexpr const char* kMapAudioDatabase = "MapAudioDatabase";
constexpr int kSmokePuffs = 5;
constexpr float kDoorDefaultSize = 280;

// Scales a size so that its longer side equals `side`, enlarging small pictures too: 400 x 200 in
// a square of 280 becomes 280 x 140. A size with a zero or negative side has no shape to keep and
// gives the full square.
glm::vec2 FitInSquare(glm::vec2 size, float side) {
  if (size.x <= 0 || size.y <= 0) return {side, side};
  return size * (side / std::max(size.x, size.y));
}

// The curve between p1 and p2: t = 0 gives p1 and t = 1 gives p2, while p0 and p3 only shape the
// tangents. Neighbouring segments therefore meet exactly at the control points.
glm::vec2 CatmullRom(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

}  // namespace

// Walks the curve in short chords and drops a point each time the walked length reaches `spacing`.
// The remainder after the last full step is dropped, so the final control point is usually not in
// the result. No points or a spacing of 0 or less gives an empty list; the spacing check also
// keeps the inner loop finite.
std::vector<glm::vec2> SamplePath(const std::vector<glm::vec2>& points, float spacing) {
  std::vector<glm::vec2> result;
  if (points.empty() || spacing <= 0) return result;
  result.push_back(points.front());
  if (points.size() == 1) return result;
  constexpr int kSubSteps = 24;
  // Length walked since the last point was placed. It outlives the chord and the segment, so the
  // steps stay even across control points.
  float carried = 0;
  glm::vec2 last = points.front();
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    // The first and last segments have no outer neighbour, so the end point stands in for it.
    const glm::vec2 p0 = points[i == 0 ? 0 : i - 1];
    const glm::vec2 p1 = points[i];
    const glm::vec2 p2 = points[i + 1];
    const glm::vec2 p3 = points[std::min(i + 2, points.size() - 1)];
    for (int s = 1; s <= kSubSteps; ++s) {
      const glm::vec2 next = CatmullRom(p0, p1, p2, p3, static_cast<float>(s) / kSubSteps);
      glm::vec2 from = last;
      float length = glm::length(next - from);
      // Here `carried` is below `spacing`, so a chord of zero length never enters the loop and
      // never becomes a divisor. With spacing 56, 40 carried and a chord of 30, a point lands 16
      // along the chord and the remaining 14 is carried on.
      while (carried + length >= spacing) {
        const float needed = spacing - carried;
        from = from + (next - from) * (needed / length);
        result.push_back(from);
        length -= needed;
        carried = 0;
      }
      carried += length;
      last = next;
    }
  }
  return result;
}

// --- ChapterPageView ---------------------------------------------------------------------------

ChapterPageView::ChapterPageView(ChapterPage page, core::PopupManager& popups)
    : engine::Node("ChapterPage" + std::to_string(page.Id)), _pageData(std::move(page)) {
  // ToLocal measures y down from the page's top edge, which matches local coordinates only with
  // the pivot in the left-top corner.
  SetPivot({0, 0});
  SetSize({ChapterPage::kWidth, _pageData.Height});
  // The layers are added from back to front, ending with the avatar's layer over the buttons. Each
  // container must exist before the Build call that fills it, because those methods dereference
  // the pointer unchecked.
  _background = &AddChild<engine::Node>("Background");
  BuildBackground();
  BuildPath();
  _buildings = &AddChild<engine::Node>("Buildings");
  BuildBuildings(popups);
  _corruption = &AddChild<engine::Node>("Corruption");
  BuildCorruption();
  _doors = &AddChild<engine::Node>("Doors");
  BuildDoors();
  _buttonsHolder = &AddChild<engine::Node>("Buttons");
  _holders = &AddChild<engine::Node>("Holders");
  BuildHolders();
  _avatarLayer = &AddChild<engine::Node>("AvatarLayer");
}

engine::Image& ChapterPageView::AddPicture(engine::Node& parent, std::string name,
                                           const PagePicture& picture) {
  const glm::vec2 at = ToLocal({picture.X, picture.Y});
  if (!picture.Rig.empty()) {
    if (auto data = engine::RigData::Load(picture.Rig)) {
      auto& rig = parent.AddChild<engine::Rig>(name, data);
      rig.SetPosition(at);
      // The first entry in the rig's clip table is looped, whatever its name; a rig without clips
      // stays still.
      if (!data->Clips.empty()) rig.Play(data->Clips.begin()->first, true);
    }
  }
  engine::Image& image =
      AddMapImage(parent, std::move(name), picture.Sprite, at, {picture.W, picture.H});
  image.SetFlip(picture.Flip, false);
  if (!picture.Color.empty()) image.SetColor(ParseColor(picture.Color));
  // A gradient counts only with exactly two colours; a list of another length is ignored.
  if (picture.Gradient.size() == 2) {
    image.SetGradient(ParseColor(picture.Gradient[0]), ParseColor(picture.Gradient[1]));
  }
  return image;
}

void ChapterPageView::BuildBackground() {
  int i = 0;
  for (const PagePicture& piece : _pageData.Background) {
    AddPicture(*_background, "Piece" + std::to_string(i++), piece);
  }
}

void ChapterPageView::BuildPath() {
  auto& road = AddChild<engine::Node>("Path");
  if (_pageData.Path) {
    std::vector<glm::vec2> points;
    // The two coordinates are indexed without a check, which relies on ReadChapterPage throwing
    // for a point that is not a pair.
    for (const auto& point : _pageData.Path->Points)
      points.push_back(ToLocal({point[0], point[1]}));
    const engine::Color tint = ParseColor(_pageData.Path->Color);
    int i = 0;
    for (glm::vec2 at : SamplePath(points, _pageData.Path->Spacing)) {
      auto& dot = AddMapImage(road, "Step" + std::to_string(i++), _pageData.Path->Sprite, at,
                              glm::vec2(_pageData.Path->Size));
      dot.SetColor(tint);
    }
  }
  auto& props = AddChild<engine::Node>("Props");
  int i = 0;
  for (const PagePicture& prop : _pageData.Props) {
    AddPicture(props, "Prop" + std::to_string(i++), prop);
  }
}

void ChapterPageView::BuildBuildings(core::PopupManager& popups) {
  for (const PageBuilding& building : _pageData.Buildings) {
    BonusBoxArt art;
    art.Normal = MapSprite(building.Normal, "");
    art.Corrupted = MapSprite(building.Corrupted, "");
    // Both sides must be given; otherwise the art keeps the size BonusBoxArt starts with.
    if (building.W > 0 && building.H > 0) art.Size = {building.W, building.H};
    // The layout counts the counter's place up from the centre; the node tree counts down.
    art.CounterOffset = {building.StarCounter.X, -building.StarCounter.Y};
    auto& view = _buildings->AddChild<BonusBoxView>("BonusBox" + std::to_string(building.Id),
                                                    building.Id, popups, art);
    view.SetPosition(ToLocal({building.X, building.Y}));
  }
}

void ChapterPageView::BuildCorruption() {
  int i = 0;
  for (const PageCorruptZone& zone : _pageData.Corruption) {
    // The record keeps its own copy of the zone next to the handles, and its index in _corruptData
    // is the zone number that SetCoverOpacity and CoverOpacity take.
    CorruptData data{.Zone = zone};
    const std::string n = std::to_string(i++);
    const glm::vec2 at = ToLocal({zone.X, zone.Y});
    auto& normal = AddMapImage(*_corruption, "Zone" + n, zone.Normal, at, {zone.W, zone.H});
    data.NormalObject = &normal;
    // The presence of this second node decides how the zone behaves later: with it the two
    // pictures swap at once, without it the first picture acts as a cover that can fade.
    if (!zone.Corrupted.empty()) {
      data.CorruptedObject = &AddMapImage(*_corruption, "Zone" + n + "Corrupted", zone.Corrupted,
                                          at, {zone.W, zone.H});
    } else if (zone.Normal.empty() || !normal.Sprite()) {
      normal.SetColor(kFog);
    }
    _corruptData.push_back(data);
  }
  i = 0;
  for (const PageParticles& smoke : _pageData.Particles) {
    auto& node = _corruption->AddChild<engine::Node>("Smoke" + std::to_string(i++));
    node.SetPosition(ToLocal({smoke.X, smoke.Y}));
    for (int p = 0; p < kSmokePuffs; ++p) {
      // Spreads the puffs evenly about the centre: the factors run -0.4, -0.2, 0, 0.2, 0.4, so a
      // width of 500 puts them at -200 to 200. Even puffs sit above the middle and odd ones below,
      // y pointing down here.
      const float fx = (static_cast<float>(p) + 0.5f) / kSmokePuffs - 0.5f;
      auto& puff = AddMapImage(node, "Puff" + std::to_string(p), smoke.Sprite,
                               {fx * smoke.W, (p % 2 ? 0.2f : -0.2f) * smoke.H},
                               glm::vec2(std::max(smoke.H, 60.f)));
      if (smoke.Sprite.empty() || !puff.Sprite()) puff.SetColor(kFog.WithAlpha(0.4f));
      // Each puff drifts 40 up and back without end. The durations grow from 2.0 to 3.2 seconds,
      // so the puffs fall out of step instead of moving as one block.
      engine::MoveLocalTo(puff, glm::vec2(puff.Position()) + glm::vec2(0, -40), 2.0 + 0.3 * p)
          .SetLoops(-1, engine::LoopType::Yoyo)
          .SetEase(engine::Ease::InOutSine);
    }
    _corruptedZonesParticles.push_back({smoke, &node});
  }
}

void ChapterPageView::BuildDoors() {
  auto make = [&](const PageDoor& door, const char* name, const char* defaultSprite) {
    auto& view = _doors->AddChild<ChapterDoorView>(name, door.Id);
    view.SetPosition(ToLocal({door.X, door.Y}));
    auto& picture =
        AddMapImage(view, "Picture",
                    MapSprite(door.Sprite.empty() ? defaultSprite : door.Sprite, "ui/close_button"),
                    {0, 0}, {0, 0});
    // Without a size of its own a door keeps its picture's shape, as large as fits the default
    // square: a gate is wider than it is high, an arch higher than it is wide.
    glm::vec2 size{door.W, door.H};
    // One missing side discards the other as well: a door with W = 300 and H = 0 is sized from its
    // picture.
    if (size.x <= 0 || size.y <= 0) {
      size =
          FitInSquare(picture.Sprite() ? picture.Sprite()->Size() : glm::vec2{}, kDoorDefaultSize);
    }
    view.SetSize(size);
    picture.SetSize(size);
    // The avatar's place stays in page coordinates with y up, unlike the view's own position. A
    // door at (540, 1800) with the offset (0, -100) gives (540, 1700).
    const PageOffset holder = door.AvatarHolder.value_or(PageOffset{});
    view.AvatarHolder = {door.X + holder.X, door.Y + holder.Y, 0};
    view.AvatarSize = door.AvatarSize;
    return &view;
  };
  // A page may lack either door; the handle then stays empty, and the getters below test for that.
  if (_pageData.Doors.Next) {
    _nextChapterDoorView = make(*_pageData.Doors.Next, "NextChapterDoor", "map/door_next");
  }
  if (_pageData.Doors.Previous) {
    _previousChapterDoorView =
        make(*_pageData.Doors.Previous, "PreviousChapterDoor", "map/door_previous");
  }
}

// Holders are created in the order of the Levels list, and CreateLevelButtons relies on it to
// match holder p with Levels[p]. Nothing else may be added under this node.
void ChapterPageView::BuildHolders() {
  for (const PageLevelHolder& level : _pageData.Levels) {
    auto& holder = _holders->AddChild<engine::Node>(level.Holder);
    holder.SetPosition(ToLocal({level.X, level.Y}));
  }
}

// Handles whose button has since been destroyed are left out, so the position in the result need
// not equal the level's index.
std::vector<LevelButton*> ChapterPageView::GetLevelButtons() const {
  std::vector<LevelButton*> buttons;
  for (const auto& handle : _levelButtons) {
    if (handle) buttons.push_back(handle.Get());
  }
  return buttons;
}

std::vector<BonusBoxView*> ChapterPageView::GetBonusBoxViews() const {
  std::vector<BonusBoxView*> views;
  for (engine::Node* child : _buildings->Children()) {
    if (auto* view = dynamic_cast<BonusBoxView*>(child)) views.push_back(view);
  }
  return views;
}

std::vector<ChapterDoorView*> ChapterPageView::GetChapterDoorViews() const {
  std::vector<ChapterDoorView*> doors;
  if (_nextChapterDoorView) doors.push_back(_nextChapterDoorView.Get());
  if (_previousChapterDoorView) doors.push_back(_previousChapterDoorView.Get());
  return doors;
}

ChapterDoorView* ChapterPageView::GetNextChapterDoor() const { return _nextChapterDoorView.Get(); }

// Without a next door this is the page's origin, its bottom-left corner.
glm::vec3 ChapterPageView::AvatarPortalHolder() const {
  return _nextChapterDoorView ? _nextChapterDoorView->AvatarHolder : glm::vec3(0, 0, 0);
}

float ChapterPageView::AvatarPortalSize() const {
  return _nextChapterDoorView ? _nextChapterDoorView->AvatarSize
                              : ChapterDoorView::kDefaultAvatarSize;
}

// Buttons are announced only if TryLoadMissingPrefabs has already made them; before that their
// list is empty.
void ChapterPageView::Register() {
  for (BonusBoxView* view : GetBonusBoxViews()) OnBonusRegister.Invoke(*view);
  for (ChapterDoorView* door : GetChapterDoorViews()) OnDoorRegister.Invoke(*door);
  for (LevelButton* button : GetLevelButtons()) OnButtonRegister.Invoke(*button);
}

void ChapterPageView::TryLoadMissingPrefabs(int highestUnlockedLevel, int loadingChapter,
                                            engine::Camera* camera) {
  // The filled button list marks the work as done, so later calls go on to the buildings only.
  if (_levelButtons.empty()) CreateLevelButtons(highestUnlockedLevel, loadingChapter);
  for (BonusBoxView* view : GetBonusBoxViews()) {
    view->InstantiateNewCounter();
    view->InstantiateRewardsHintView(camera);
  }
}

void ChapterPageView::CreateLevelButtons(int highestUnlockedLevel, int loadingChapter) {
  const int highestChapter = level::LevelUtils::GetChapterIndexFromId(highestUnlockedLevel);
  const int highestIndex = level::LevelUtils::GetLevelIndexFromId(highestUnlockedLevel);
  const std::string prefix(level::MapConstants::MapPrefix);
  // A copy of the list, since the loop destroys the holders while it walks through them.
  const std::vector<engine::Node*> holders = _holders->Children();
  for (std::size_t p = 0; p < holders.size(); ++p) {
    engine::Node& holder = *holders[p];
    const bool boss = IsBossHolder(holder.Name());
    // Holders are named from 0 and buttons from 1, so "ButtonHolder3" becomes "LevelButton4".
    const int index = static_cast<int>(p) + 1;
    const bool bossLook = boss && loadingChapter >= highestChapter && index >= highestIndex;
    const std::string path = prefix + std::string(bossLook ? level::MapConstants::LevelButtonBoss
                                                           : level::MapConstants::LevelButton);
    auto& button = AdvancedResourceLoader::Instantiate<LevelButton>(path, *_buttonsHolder);
    // The flag and the button's name follow the holder, not the chosen look, so a boss level shown
    // with the ordinary button still counts as one.
    button.IsBossLevel = boss;
    button.SetPosition(holder.Position());
    const PageLevelHolder& data = _pageData.Levels[p];
    button.SetAnchoredPosition({data.X, data.Y, 0});
    button.Index = index;
    button.SetName(fmt::format(fmt::runtime(boss ? kBossButtonFormat : kButtonFormat), index));
    holder.Destroy();
    _levelButtons.emplace_back(&button);
  }
}

void ChapterPageView::InitAudio() {
  core::AudioManager::LoadAudioDatabase(kMapAudioDatabase, true);
}

// With 10 steps and 10 levels, 9 cleared levels give 0.9 and all 10 give 1.5. The jump at the end
// lets a full page pass cutouts above 1. The step count must not be 0, as it is the divisor.
float ChapterPageView::CalcCorruptCoef(int n) const {
  float coef = static_cast<float>(n) / static_cast<float>(_pageData.CorruptZones);
  if (n == LevelsCount()) coef += 0.5f;
  return coef;
}

void ChapterPageView::SetupCorruptedMap(int n) {
  const float coef = CalcCorruptCoef(n);
  // The clamp keeps the previous count at 0 or more. For n = 0 both coefficients are equal, so no
  // zone counts as newly cleared.
  const float prev = CalcCorruptCoef(std::clamp(n - 1, 0, std::max(n, 0)));
  _coef = coef;
  _prevCoef = prev;
  // A fade waiting for its next frame sees a changed run number and stops before it can overwrite
  // the state set here.
  ++_animationRun;
  _animating = false;
  // Smoke looks a quarter step ahead of the cover: going from 0.4 to 0.5 gives 0.525, so smoke
  // with cutout 0.52 is already off while a zone with the same cutout is still corrupted.
  const float threshold = coef + (coef - prev) * 0.25f;
  for (auto& smoke : _corruptedZonesParticles) {
    if (smoke.Node) smoke.Node->SetActive(threshold < smoke.Data.Cutout);
  }
  for (std::size_t i = 0; i < _corruptData.size(); ++i) {
    CorruptData& data = _corruptData[i];
    const bool normal = coef >= data.Zone.Cutout - std::numeric_limits<float>::min();
    if (data.CorruptedObject) {
      if (data.NormalObject) data.NormalObject->SetActive(normal);
      data.CorruptedObject->SetActive(!normal);
    } else {
      SetCoverOpacity(i, normal ? 0 : kCoverAlpha);
    }
  }
}

// A fully faded cover is also deactivated, and any opacity above 0 activates it again, which lets
// AnimUncorrated bring back a cover that SetupCorruptedMap has hidden.
void ChapterPageView::SetCoverOpacity(std::size_t zone, float opacity) {
  engine::Node* cover = _corruptData[zone].NormalObject.Get();
  if (!cover) return;
  cover->SetAlpha(opacity);
  cover->SetActive(opacity > 0);
}

// An inactive or destroyed cover reads as 0. A zone number out of range throws std::out_of_range.
float ChapterPageView::CoverOpacity(std::size_t zone) const {
  const engine::Node* cover = _corruptData.at(zone).NormalObject.Get();
  return cover && cover->IsActiveSelf() ? cover->Alpha() : 0;
}

engine::Task<> ChapterPageView::AnimUncorrated() {
  const int run = ++_animationRun;
  _animating = true;
  // The zones that the last step cleared show their cover once more, then it fades away.
  std::vector<std::size_t> cleared;
  for (std::size_t i = 0; i < _corruptData.size(); ++i) {
    const CorruptData& data = _corruptData[i];
    // Takes cutouts above the previous coefficient and up to the present one: moving from 0.4 to
    // 0.5 picks 0.45 and 0.5 but not 0.4. Zones with two pictures have switched already and do not
    // fade.
    if (!data.CorruptedObject && data.Zone.Cutout > _prevCoef && data.Zone.Cutout <= _coef)
      cleared.push_back(i);
  }
  double value = 0;
  // The first pass runs before any wait, so the covers are back at full opacity at once. The loop
  // ends early when a newer run has begun, leaving the covers to it.
  while (run == _animationRun) {
    const float shown = 1 - engine::Evaluate(engine::Ease::InOutSine, static_cast<float>(value));
    for (std::size_t i : cleared) SetCoverOpacity(i, kCoverAlpha * shown);
    if (value >= 1) break;
    co_await engine::NextFrame();
    // Capping at 1 gives the loop one last pass at the very end of the ease before it breaks.
    value = std::min(1.0, value + engine::kStepSeconds / kUncorruptSeconds);
  }
  // An overtaken run must leave the flag alone, as it now belongs to the newer one.
  if (run == _animationRun) _animating = false;
}

}  // namespace map
