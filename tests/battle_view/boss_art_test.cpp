// The bosses' art as the content build writes it: every boss kind has a rig of its own, the skins
// its view asks for, and the clips that take a boss out of sight end with nothing drawn. Skipped
// without the content next to the binary.

#include <gtest/gtest.h>

#include <string>

#include "battle_view/built_content.h"
#include "battle_view/view_catalog.h"
#include "engine/rig/rig.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "level/elements/element_type.h"

namespace battle_view {
namespace {

TEST(BossArt, EveryBossKindAndItsEnemiesHaveARigOfTheirOwn) {
  const testing::BuiltContent built;
  ASSERT_TRUE(built.Found()) << "the content is built with the tree";
  std::vector<std::string> kinds = {"Ram", "BodySnatcher", "CatadragonBaby"};
  for (int value = level::kFirstBossType;
       value <= static_cast<int>(level::ElementType::BossSiegeMachine); ++value) {
    const std::string_view name = level::ElementClassName(static_cast<level::ElementType>(value));
    if (!name.empty()) kinds.emplace_back(name);
  }
  for (const std::string& kind : kinds) {
    const std::string rig = ArtFor(kind).Rig;
    ASSERT_FALSE(rig.empty()) << kind;
    EXPECT_TRUE(engine::RigData::Load(rig)) << kind << ": " << rig;
  }
}

TEST(BossArt, TheSkinsTheViewsAskForAreThere) {
  const testing::BuiltContent built;
  ASSERT_TRUE(built.Found()) << "the content is built with the tree";
  struct Case {
    const char* rig;
    std::vector<std::string> skins;
  };
  const Case kCases[] = {
      {"boss_huge_chameleon", {"Color1", "Color2", "Color3", "Color4", "Color5", "Color6"}},
      {"boss_catadragon_nest", {"1", "2", "3"}},
  };
  for (const Case& c : kCases) {
    auto data = engine::RigData::Load(c.rig);
    ASSERT_TRUE(data) << c.rig;
    for (const std::string& skin : c.skins) {
      ASSERT_TRUE(data->Skins.contains(skin)) << c.rig << " " << skin;
      // Each skin shows something of its own, or it would not tell the colours or eggs apart.
      EXPECT_FALSE(data->Skins.at(skin).empty()) << c.rig << " " << skin;
    }
  }
}

/// Plays `clip` to its end and gives the largest alpha of any drawn part.
float AlphaAtTheEnd(engine::Scheduler& scheduler, engine::SceneManager& scenes,
                    const std::string& rigName, const std::string& clip) {
  auto data = engine::RigData::Load(rigName);
  if (!data) return -1;
  engine::Node& root = scenes.AddLoaded(rigName + "/" + clip).Root();
  engine::Rig& rig = root.AddChild<engine::Rig>(rigName, data);
  auto entry = rig.Play(clip);
  if (!entry) return -1;
  const int steps = static_cast<int>(entry->Duration() * 60) + 10;
  for (int i = 0; i < steps; ++i) scheduler.Step(), scenes.Update();
  rig.UpdatePose();
  float most = 0;
  for (std::size_t i = 0; i < data->Parts.size(); ++i) {
    if (data->SpriteOf(static_cast<int>(i), "").empty()) continue;
    most = std::max(most, rig.Part(data->Parts[i].Name)->Alpha());
  }
  return most;
}

TEST(BossArt, ClipsThatTakeABossAwayEndUnseenAndThoseThatBringItBackEndSeen) {
  const testing::BuiltContent built;
  ASSERT_TRUE(built.Found()) << "the content is built with the tree";
  struct Case {
    const char* rig;
    const char* clip;
    float alpha;
  };
  // The mole's view stays active after its death and while it is away, so both clips must leave
  // nothing on the board; the vulture away and the siege master's barrels gone home likewise.
  const Case kCases[] = {
      {"boss_mole", "death", 0},
      {"boss_mole", "disappear", 0},
      {"boss_mole", "spawn", 1},
      {"boss_vulture", "out", 0},
      {"boss_vulture", "flying", 0},
      {"boss_vulture", "in", 1},
      {"boss_siege_master_ram", "jump_back", 0},
      {"boss_siege_master_defender", "jump_back", 0},
      {"boss_siege_master_defender", "landing", 1},
  };
  engine::Scheduler scheduler;
  engine::SceneManager scenes;
  for (const Case& c : kCases) {
    EXPECT_NEAR(AlphaAtTheEnd(scheduler, scenes, c.rig, c.clip), c.alpha, 1e-3)
        << c.rig << " " << c.clip;
  }
}

}  // namespace
}  // namespace battle_view
