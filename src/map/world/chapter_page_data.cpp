#include "map/world/chapter_page_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/json.h"
#include "level/model/level_ids.h"

namespace map {
namespace {

/// The generated layout: the first button's height, the climb between buttons, the road's sway.
constexpr float kFirstLevelY = 320;
constexpr float kLevelStep = 250;
constexpr float kRoadCentre = 540;
constexpr float kRoadSway = 270;
constexpr float kSwayPerLevel = 0.95f;
/// Room above the last level for the door.
constexpr float kDoorRoom = 560;
constexpr float kBuildingSize = 280;
constexpr float kBuildingSide = 330;

/// The look of a generated page: sky and ground, the lighter bands, the road, and the props that
/// stand along the page's edges. Each chapter from the fourth has its own land; the first three
/// share the meadow.
struct PageLook {
  const char* Sky;
  const char* Ground;
  const char* Band;
  const char* Road;
  std::array<const char*, 3> Props;
};
constexpr PageLook kMeadow{"#a6dcf2",
                           "#72c152",
                           "#8fd66a80",
                           "#e9c48a",
                           {"map/tree_oak", "map/bush", "map/flowers_yellow"}};
constexpr PageLook kLands[] = {
    // harvest fields, red canyon, jungle, snowfields, ash plain
    {"#f4d6a0", "#c9a95a", "#d8bb6e80", "#e0b27a", {"map/tree_autumn", "map/haystack", "map/bush"}},
    {"#f0b89a", "#c98a66", "#d69a7480", "#e8c49a", {"map/rock", "map/rock_small", "map/stump"}},
    {"#a8e0c8",
     "#4f9a5a",
     "#63ad6a80",
     "#d9c48a",
     {"map/tree_oak", "map/bush_flowers", "map/reeds"}},
    {"#cfe4f4",
     "#dfe9f1",
     "#f2f7fb80",
     "#b9c8d8",
     {"map/tree_pine", "map/tree_pine_dark", "map/rock"}},
    {"#d8b0aa", "#9a8e86", "#aa9e9480", "#c9a48a", {"map/tree_pine_dark", "map/rock", "map/stump"}},
};
constexpr int kFirstLand = 3;
/// Props stand this far in from the page's sides, one every so many pixels up the page.
constexpr float kPropInset = 80;
constexpr float kPropStep = 330;
/// A building's sprites, as "map/building_N" and its ruin, N from 1 to this.
constexpr int kBuildingArts = 7;

const PageLook& LookOf(std::int32_t chapterId) {
  if (chapterId < kFirstLand) return kMeadow;
  return kLands[static_cast<size_t>(chapterId - kFirstLand) % std::size(kLands)];
}

void Check(bool condition, std::string_view what) {
  if (!condition) throw std::invalid_argument(std::string(what));
}

void CheckPage(const ChapterPage& page) {
  Check(!page.Levels.empty(), "the page places no level");
  Check(page.Height >= ChapterPage::kMinHeight, "the page is lower than one screen");
  Check(page.CorruptZones > 0, "the page has no corruption steps");
  for (std::size_t p = 0; p < page.Levels.size(); ++p) {
    const std::string& holder = page.Levels[p].Holder;
    const std::string plain = "ButtonHolder" + std::to_string(p);
    Check(holder == plain || holder == plain + "Boss",
          fmt::format("level {} of the page is held by \"{}\", not \"{}\"", p + 1, holder, plain));
  }
  if (page.Path) {
    for (const auto& point : page.Path->Points) {
      Check(point.size() == 2, "a path point is not an [x, y] pair");
    }
  }
}

float Sway(int index) {
  return kRoadCentre + kRoadSway * std::sin(static_cast<float>(index) * kSwayPerLevel);
}

}  // namespace

ChapterPage ReadChapterPage(const engine::json::Json& json) {
  auto page = engine::json::ReadAs<ChapterPage>(json);
  CheckPage(page);
  return page;
}

ChapterPage ReadChapterPageText(std::string_view text) {
  return ReadChapterPage(engine::json::Parse(text));
}

std::string WriteChapterPageText(const ChapterPage& page) { return engine::json::ToText(page); }

bool IsBossHolder(const std::string& holderName) {
  return holderName.find("Boss") != std::string::npos;
}

ChapterPage GenerateChapterPage(std::int32_t chapterId, const std::vector<std::int32_t>& levelIds,
                                const std::vector<std::int32_t>& boxIds) {
  ChapterPage page;
  page.Id = chapterId;
  const int count = static_cast<int>(levelIds.size());
  const float top = kFirstLevelY + kLevelStep * static_cast<float>(std::max(count - 1, 0));
  page.Height = std::max(ChapterPage::kMinHeight, top + kDoorRoom);
  page.CorruptZones = std::max(count, 1);

  // Sky at the top, the chapter's ground below; a lighter band every screen.
  const PageLook& look = LookOf(chapterId);
  page.Background.push_back({.X = ChapterPage::kWidth / 2,
                             .Y = page.Height / 2,
                             .W = ChapterPage::kWidth,
                             .H = page.Height,
                             .Gradient = {look.Sky, look.Ground}});
  for (float band = 480; band < page.Height - 600; band += 960) {
    page.Background.push_back({.X = ChapterPage::kWidth / 2,
                               .Y = band,
                               .W = ChapterPage::kWidth,
                               .H = 300,
                               .Color = look.Band});
  }

  PagePath road{.Sprite = "ui/slider_knob", .Spacing = 54, .Size = 34, .Color = look.Road};
  road.Points.push_back({kRoadCentre, 60});
  for (int i = 0; i < count; ++i) {
    const std::string holder = "ButtonHolder" + std::to_string(i);
    // A chapter's last level is its boss.
    const bool boss = i == count - 1 && count > 1;
    const float x = Sway(i);
    const float y = kFirstLevelY + kLevelStep * static_cast<float>(i);
    page.Levels.push_back(
        {.Holder = boss ? holder + "Boss" : holder, .LevelId = levelIds[i], .X = x, .Y = y});
    road.Points.push_back({x, y});
  }
  road.Points.push_back({kRoadCentre, top + kDoorRoom / 2});
  page.Path = road;

  // A building beside the middle of each run of levels of one bonus box.
  for (int first = 0; first < count;) {
    int last = first;
    while (last + 1 < count && boxIds.size() == levelIds.size() &&
           boxIds[last + 1] == boxIds[first])
      ++last;
    if (static_cast<std::size_t>(first) < boxIds.size() && boxIds[first] >= 0) {
      const int middle = (first + last) / 2;
      const float roadX = Sway(middle);
      const float x = roadX > kRoadCentre ? roadX - kBuildingSide : roadX + kBuildingSide;
      const std::string art = "map/building_" + std::to_string(boxIds[first] % kBuildingArts + 1);
      page.Buildings.push_back({.Id = boxIds[first],
                                .X = std::clamp(x, 180.f, ChapterPage::kWidth - 180),
                                .Y = kFirstLevelY + kLevelStep * static_cast<float>(middle),
                                .W = kBuildingSize,
                                .H = kBuildingSize,
                                .Normal = art,
                                .Corrupted = art + "_ruin"});
    }
    first = last + 1;
  }

  // The chapter's props along the page's edges, clear of the buildings.
  int prop = 0;
  for (float y = kFirstLevelY; y < top; y += kPropStep, ++prop) {
    const bool left = prop % 2 == 0;
    const float x = left ? kPropInset : ChapterPage::kWidth - kPropInset;
    const bool crowded =
        std::any_of(page.Buildings.begin(), page.Buildings.end(), [&](const PageBuilding& b) {
          return std::abs(b.Y - y) < kBuildingSize && std::abs(b.X - x) < kBuildingSize;
        });
    if (crowded) continue;
    page.Props.push_back({.Sprite = look.Props[static_cast<size_t>(prop) % look.Props.size()],
                          .X = x,
                          .Y = y,
                          .Flip = !left});
  }

  // A fog band over each level above the first, cleared as the player climbs; the door's last.
  for (int k = 1; k < count; ++k) {
    page.Corruption.push_back({.Cutout = static_cast<float>(k) / static_cast<float>(count),
                               .X = ChapterPage::kWidth / 2,
                               .Y = kFirstLevelY + kLevelStep * static_cast<float>(k),
                               .W = ChapterPage::kWidth,
                               .H = kLevelStep});
  }
  page.Corruption.push_back({.Cutout = 1,
                             .X = ChapterPage::kWidth / 2,
                             .Y = top + kDoorRoom / 2,
                             .W = ChapterPage::kWidth,
                             .H = kDoorRoom});

  page.Doors.Next = PageDoor{.Id = chapterId + 1,
                             .X = kRoadCentre,
                             .Y = top + kDoorRoom / 2,
                             .W = 300,
                             .H = 300,
                             .AvatarHolder = PageOffset{0, -30}};
  if (chapterId > 0) {
    page.Doors.Previous =
        PageDoor{.Id = chapterId - 1, .X = 900, .Y = 120, .W = 220, .H = 150, .AvatarSize = 0.3f};
  }
  return page;
}

}  // namespace map
