#include "battle_view/view_catalog.h"

#include <memory>
#include <set>

#include <spdlog/spdlog.h>

#include "battle_view/action_text.h"
#include "battle_view/background_view.h"
#include "battle_view/bullet.h"
#include "battle_view/elements/special_element_views.h"
#include "battle_view/elements/standard_element_view.h"
#include "battle_view/enemy_views.h"
#include "battle_view/floor_views.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/overlay_views.h"
#include "battle_view/skeletal_unit_view.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "battle_view/zones/zone_views.h"
#include "engine/draw/image.h"
#include "engine/draw/sprites.h"
#include "engine/effects/particles.h"
#include "engine/missing_assets.h"
#include "engine/rig/rig_data.h"
#include "level/elements/element_type.h"

namespace battle_view {

namespace {

struct ArtRow {
  std::string_view FileName;
  BoardArt Art;
};

engine::Color Hex(uint32_t rgb, float alpha = 1) {
  return engine::Color::FromHex(rgb).WithAlpha(alpha);
}

// Templates whose pictures are still to come show their placeholder shape.
const ArtRow kArt[] = {
    {"VFX_UnitHide", {.Placeholder = Hex(0xFFFFFF, 0.6f), .Size = 0.8f}},
    {"VFX_Death", {.Placeholder = Hex(0x2B2B33, 0.7f), .Size = 0.9f}},
    {"VFX_Heal", {.Placeholder = Hex(0x6EE07A, 0.7f), .Size = 0.9f}},
    {"VFX_ThiefCounter", {.Placeholder = Hex(0xFFC62A, 0.9f), .Size = 0.35f}},
    {"VFX_GetDamage", {.Placeholder = Hex(0xFFD23F, 0.8f), .Size = 0.5f}},
    {"VFX_GetDamageSplash", {.Placeholder = Hex(0x7FE0FF, 0.8f), .Size = 0.6f}},
    {"VFX_GetDamageBoosted", {.Placeholder = Hex(0xFFE066, 0.8f), .Size = 0.6f}},
    {"VFX_GetDamageInShield", {.Placeholder = Hex(0x9BD1FF, 0.8f), .Size = 0.6f}},
    {"VFX_PowerTileAttack", {.Placeholder = Hex(0xFF8A3D, 0.8f), .Size = 0.6f}},
    {"VFX_WoodDestroy", {.Placeholder = Hex(0x8B5A2B, 0.8f), .Size = 0.8f}},
    {"VFX_IronDestroy", {.Placeholder = Hex(0x8E9AA6, 0.8f), .Size = 0.8f}},
    {"VFX_SleepingPotion", {.Placeholder = Hex(0xB07CFF, 0.8f), .Size = 0.8f}},
    {"VFX_EnemySpawn", {.Placeholder = Hex(0xE23D3D, 0.7f), .Size = 0.8f}},
    {"VFX_UnitToFirework", {.Placeholder = Hex(0xFF7A1A, 0.7f), .Size = 0.8f}},
    {"VFX_HealBar", {.Placeholder = Hex(0x6EE07A, 0.7f), .Size = 0.4f}},
    {"VFX_Swipe", {.Placeholder = Hex(0xFFFFFF, 0.45f), .Size = 0.6f}},
    {"VFX_Match", {.Placeholder = Hex(0xFFFFFF, 0.5f), .Size = 0.9f}},
    {"VFX_MatchCombo", {.Placeholder = Hex(0xFFE27A, 0.6f), .Size = 1.0f}},
    {"VFX_boostedAttack_Friendly", {.Placeholder = Hex(0xFFC94A, 0.6f), .Size = 1.0f}},
    {"VFX_AfterMatchCombo", {.Placeholder = Hex(0xFFF1A8, 0.7f), .Size = 0.9f}},
    {"VFX_backupAttack_trail", {.Placeholder = Hex(0x8FD3FF, 0.7f), .Size = 0.9f}},
    {"bullet", {.Sprite = "obstacles/shot", .Placeholder = Hex(0xFFF3B0), .Size = 0.3f}},
    {"FireworkBullet", {.Placeholder = Hex(0xFF5A1F), .Size = 0.3f}},
    {"Boss1Bullet", {.Placeholder = Hex(0x7A1FA2), .Size = 0.35f}},
    {"ReanimatorBullet", {.Placeholder = Hex(0x3FBF7F), .Size = 0.35f}},
    {"VFX_DragonThrowBarricade", {.Placeholder = Hex(0x8B5A2B), .Size = 0.4f}},
    {"ArrowBullet", {.Placeholder = Hex(0xD9D9D9), .Size = 0.2f}},
    {"LightningBolt", {.Placeholder = Hex(0xAEE3FF), .Size = 0.3f}},
    {"ThiefGold", {.Placeholder = Hex(0xFFC62A), .Size = 0.4f}},
    {"Stump", {.Sprite = "obstacles/stump", .Placeholder = Hex(0x7A4E2A), .Size = 0.9f}},
    {"ThiefElement", {.Placeholder = Hex(0x3B2A4F), .Size = 0.8f}},
    {"SleepingPotion", {.Sprite = "obstacles/sleeping_potion", .Placeholder = Hex(0xB07CFF), .Size = 0.85f}},
    {"ReleaseObject", {.Sprite = "obstacles/cage", .Placeholder = Hex(0x8E9AA6), .Size = 0.95f}},
    {"FireworksElement", {.Sprite = "obstacles/barrel", .Placeholder = Hex(0xB5553C), .Size = 0.9f}},
    {"StandIn", {.Placeholder = Hex(0xFFFFFF, 0.3f), .Size = 0.6f}},
    {"Blank", {.Placeholder = Hex(0xFFFFFF, 0.0f), .Size = 0.6f}},
};

/// Enemy kinds that stand in one cell, drawn by a rig of the skeleton army until each has its own.
constexpr std::string_view kSmallEnemies[] = {
    "RamPhalanx", "RamBearer", "RamDruid", "BodySnatcherWarlock", "BodySnatcherBlacksmith",
    "BodySnatcherSiegeMaster", "BodySnatcherJungler", "BodySnatcherBuilder", "BabyDragon",
    "BossSiegeMasterRamSpawner", "BossSiegeMasterDefender"};

/// Adds the template's picture (or its stand-in) to `view`, and reports a missing picture once.
void Dress(BaseView& view, std::string_view fileName) {
  const BoardArt art = ArtFor(fileName);
  auto& picture = view.AddChild<engine::Image>("Renderer");
  picture.SetSize({art.Size, art.Size});
  // The picture is the unit's own renderer, whatever the view drew before it.
  if (auto* unit = dynamic_cast<UnitView*>(&view)) unit->SetRenderer(&picture);
  engine::SpriteLibrary* sprites = engine::SpriteLibrary::Current();
  if (!art.Sprite.empty() && sprites && sprites->Has(art.Sprite)) {
    picture.SetSprite(art.Sprite);
  } else {
    if (!art.Sprite.empty()) engine::ReportMissingAsset("board picture", art.Sprite);
    picture.SetColor(art.Placeholder);
  }
}

/// An effect without a picture of its own: a burst of sparks in its colour, as wide as its size.
void DressEffect(BaseView& view, std::string_view fileName) {
  const BoardArt art = ArtFor(fileName);
  engine::ParticleSettings burst;
  burst.Looping = false;
  burst.Duration = 0.6;
  burst.Rate = 0;
  burst.Bursts = {{.Time = 0, .Count = 14}};
  burst.Lifetime = {0.35f, 0.6f};
  burst.Speed = {art.Size * 1.2f, art.Size * 2.4f};
  burst.Spread = 180;
  burst.EmitShape = engine::ParticleSettings::Shape::Circle;
  burst.Radius = art.Size * 0.15f;
  burst.Drag = 2;
  burst.StartSize = {art.Size * 0.14f, art.Size * 0.26f};
  burst.SizeOverLife = {{0, {1}}, {1, {0.3f}}};
  burst.ColorOverLife = {{0, art.Placeholder.WithAlpha(1)}, {1, art.Placeholder.WithAlpha(0)}};
  burst.WorldSpace = false;
  auto& sparks = view.AddChild<engine::ParticleSystem>("Sparks", burst);
  sparks.SetSorting(layers::kAction, 40);
}

template <class T, class... Args>
void Add(ViewPool& pool, std::string fileName, Args... args) {
  pool.Register(fileName, [fileName, args...]() -> std::unique_ptr<BaseView> {
    auto view = std::make_unique<T>(fileName, args...);
    if (fileName.starts_with("VFX_") && ArtFor(fileName).Sprite.empty()) {
      DressEffect(*view, fileName);
    } else {
      Dress(*view, fileName);
    }
    return view;
  });
}

/// Floating texts: how far they fly (cells), their colour, and whether they grow.
struct TextStyle {
  std::string_view FileName;
  float Distance;
  uint32_t Color;
  bool Crit;
};
const TextStyle kTexts[] = {
    {"DamagedHealth", 0.9f, 0xFFFFFF, false},
    {"DamagedHealth_powerTile", 0.9f, 0xFFB347, false},
    {"DamagedHealth_splashDamage", 0.9f, 0x7FE0FF, false},
    {"DamagedHealth_boostedAttack", 0.9f, 0xFFE066, false},
    {"CritDamage", 1.1f, 0xFF4D4D, true},
    {"ReleasedObject", 0.9f, 0xFFFFFF, false},
    {"AddedMoves", 0.0f, 0x8CFF7A, false},
};

/// The rig of each unit kind (1 to 6, as its colour): knights fight up close, archers and mages
/// from afar.
constexpr std::string_view kUnitRigs[] = {"cat_knight", "cat_knight", "cat_archer",
                                          "cat_mage",   "cat_archer", "cat_knight"};
/// Rig pixels per board cell: a unit fills about one cell.
constexpr float kUnitPixelsPerCell = 210;
constexpr int kUnitKinds = 6;
/// A barricade has a picture for each of its four levels.
constexpr int kBarricadeLevels = 4;
/// Enemies drawn by the skeleton guardian's rig until each kind has its own.
constexpr std::string_view kEnemyRig = "skeleton_guardian";
constexpr std::string_view kRiggedEnemies[] = {"Guardian", "PatrolEnemy", "Ram", "BodySnatcher"};

const engine::Color kFloorTones[] = {engine::Color::FromHex(0xE9DFC7),
                                     engine::Color::FromHex(0xDCCFB2)};

}  // namespace

DependentBackground JoinedSet(std::string_view folder) {
  static constexpr std::string_view kPieces[] = {
      "closed",        "open_left",      "open_right",     "open_left_right",
      "open_up",       "open_up_left",   "open_up_right",  "closed_down",
      "open_down",     "open_down_left", "open_down_right", "closed_up",
      "open_up_down",  "closed_right",   "closed_left",    "open"};
  DependentBackground set;
  for (std::size_t i = 0; i < set.Sprites.size(); ++i) {
    set.Sprites[i] = std::string(folder) + "/" + std::string(kPieces[i]);
  }
  return set;
}

std::unique_ptr<TileView> MakeFloorView(std::string_view templateId) {
  std::unique_ptr<TileView> view;
  if (templateId == "Wall") {
    auto wall = std::make_unique<WallView>("Wall");
    wall->Background = JoinedSet("floor/wall");
    wall->Decorations = {"floor/wall_decor_1", "floor/wall_decor_2"};
    view = std::move(wall);
  } else if (templateId == "Gap") {
    auto gap = std::make_unique<GapView>("Gap");
    gap->Background = JoinedSet("floor/gap");
    view = std::move(gap);
  } else {
    static std::set<std::string, std::less<>> reported;
    if (templateId != "SimpleTile" && reported.emplace(templateId).second) {
      spdlog::error("{} in absence", templateId);
    }
    view = std::make_unique<TileView>(std::string(templateId));
    view->Sprites = {"floor/tile_light", "floor/tile_dark"};
  }
  view->Placeholders.assign(std::begin(kFloorTones), std::end(kFloorTones));
  return view;
}

BoardArt ArtFor(std::string_view fileName) {
  for (const ArtRow& row : kArt) {
    if (row.FileName == fileName) return row.Art;
  }
  return {};
}

namespace {

std::shared_ptr<const engine::RigData> EnemyRig() { return engine::RigData::Load(kEnemyRig); }

/// The element kinds that the table above leaves out: special objects, the other enemies and the
/// bosses, each by its class name.
void RegisterElementViews(ViewPool& pool) {
  using level::ElementType;
  Add<StandardElementView>(pool, "StandIn", ElementType::StandIn);
  Add<StandardElementView>(pool, "Blank", ElementType::Blank);
  pool.Register("FireworksElement", [] {
    auto barrel = std::make_unique<FireworksElementView>("FireworksElement");
    Dress(*barrel, "FireworksElement");
    // One keg for every colour, with the colour's badge on it.
    barrel->Sprites.assign(kUnitKinds + 1, "obstacles/barrel");
    barrel->_extraRendererSprites.push_back({});
    for (int kind = 1; kind <= kUnitKinds; ++kind) {
      barrel->_extraRendererSprites.push_back("obstacles/barrel_badge" + std::to_string(kind));
    }
    return barrel;
  });
  Add<SleepingPotionView>(pool, "SleepingPotion");
  pool.Register("ReleaseObject", [] {
    auto cage = std::make_unique<ReleaseObjectView>("ReleaseObject");
    Dress(*cage, "ReleaseObject");
    cage->Sprites = {"obstacles/cage", "obstacles/cage"};
    return cage;
  });
  pool.Register("LogElement", [] {
    auto log = std::make_unique<LogElementView>("LogElement");
    log->BodyRenderer()->SetColor(engine::Color::FromHex(0x9A7656));
    log->EndPiece()->SetColor(engine::Color::FromHex(0x66493A));
    return log;
  });
  pool.Register("BigEnemyPart", [] { return std::make_unique<BigEnemyPartView>("BigEnemyPart"); });
  pool.Register("VoidElement", [] { return std::make_unique<VoidView>("VoidElement"); });
  pool.Register("Scout", [] {
    return std::make_unique<ScoutView>("Scout", engine::RigData::Load("cat_archer"),
                                       1 / kUnitPixelsPerCell);
  });
  for (std::string_view enemy : kSmallEnemies) {
    const std::string name(enemy);
    pool.Register(name, [name] {
      return std::make_unique<EnemySkeletalView>(name, EnemyRig(), 1 / kUnitPixelsPerCell);
    });
  }
  // Every boss kind covers its cells with one rig.
  for (int value = level::kFirstBossType; value <= static_cast<int>(ElementType::BossSiegeMachine);
       ++value) {
    const auto type = static_cast<ElementType>(value);
    const std::string name(level::ElementClassName(type));
    if (name.empty() || pool.HasTemplate(name)) continue;
    pool.Register(name, [name, type] {
      return std::make_unique<BigEnemySkeletalView>(name, EnemyRig(), 1 / kUnitPixelsPerCell,
                                                    type);
    });
  }
}

}  // namespace

std::unique_ptr<BackgroundView> MakeBackgroundView() {
  auto background = std::make_unique<BackgroundView>("Background");
  background->BackSprite = "backgrounds/battle";
  background->FieldSprite = "backgrounds/field";
  background->TopSprite = "backgrounds/top_hud";
  background->AlphaTopHudSprite = "backgrounds/top_hud_shade";
  return background;
}

void RegisterBoardViews(ViewPool& pool) {
  for (const ArtRow& row : kArt) {
    if (row.FileName.starts_with("VFX_") && row.FileName != "VFX_DragonThrowBarricade") {
      Add<VFXView>(pool, std::string(row.FileName));
    }
  }
  Add<Bullet>(pool, "bullet");
  Add<Bullet>(pool, "FireworkBullet");
  Add<BossBullet>(pool, "Boss1Bullet");
  Add<BossBullet>(pool, "ReanimatorBullet");
  Add<Bullet>(pool, "VFX_DragonThrowBarricade");
  Add<ArrowRainBullet>(pool, "ArrowBullet");
  Add<LightningBoltBullet>(pool, "LightningBolt");
  Add<ThiefGoldView>(pool, "ThiefGold");
  for (const char* barricade : {"BarricadeVert", "BarricadeHor"}) {
    const std::string name = barricade;
    pool.Register(name, [name] {
      auto view = std::make_unique<BarricadeView>(name);
      for (int level = 1; level <= kBarricadeLevels; ++level) {
        view->Sprites.push_back("obstacles/barricade_" + std::to_string(level));
      }
      // A vertical barricade stands on the edge between two cells of a row.
      if (name == "BarricadeVert") view->SetRotation(90);
      return view;
    });
  }
  for (std::string_view enemy : kRiggedEnemies) {
    const std::string name(enemy);
    pool.Register(name, [name] {
      return std::make_unique<EnemySkeletalView>(name, engine::RigData::Load(kEnemyRig),
                                                 1 / kUnitPixelsPerCell);
    });
  }
  pool.Register("Healer", [] {
    return std::make_unique<HealerSkeletalView>("Healer", engine::RigData::Load("skeleton_healer"),
                                                1 / kUnitPixelsPerCell);
  });
  for (const char* shielder : {"Shielder", "ShielderIceShaper"}) {
    const std::string name = shielder;
    pool.Register(name, [name] {
      return std::make_unique<ShielderView>(name, engine::RigData::Load("skeleton_shielder"),
                                            1 / kUnitPixelsPerCell);
    });
  }
  pool.Register("Stump", [] {
    auto stump = std::make_unique<StumpView>("Stump");
    Dress(*stump, "Stump");
    return stump;
  });
  pool.Register("ThiefElement", [] {
    auto thief = std::make_unique<ThiefElementView>("ThiefElement");
    Dress(*thief, "ThiefElement");
    return thief;
  });
  RegisterOverlayViews(pool);
  RegisterZoneViews(pool);
  RegisterElementViews(pool);
  pool.Register("Mountain", [] { return std::make_unique<MountainView>("Mountain"); });
  pool.Register("HpBar", [] { return std::make_unique<HpBarView>("HpBar"); });
  pool.Register("BigHpBar", [] {
    auto bar = std::make_unique<HpBarView>("BigHpBar");
    bar->SetWidthInCells(2);
    return bar;
  });
  pool.Register("DoubleHpBar", [] { return std::make_unique<DoubleHpBar>("DoubleHpBar"); });
  pool.Register("HpBarSegmented",
                [] { return std::make_unique<SegmentedHpBarView>("HpBarSegmented"); });
  for (const TextStyle& style : kTexts) {
    const std::string name(style.FileName);
    pool.Register(name, [name, style] {
      const engine::Color color = engine::Color::FromHex(style.Color);
      auto text = std::make_unique<ActionText>(name, color);
      // Damage numbers fly off on their own; the moves label is flown by its potion.
      if (style.Crit) {
        text->AddChild<CritDirectionRandomizer>(*text, style.Distance, color.WithAlpha(0));
      } else if (style.Distance > 0) {
        text->AddChild<DamagedTextDirectionRandomizer>(*text, style.Distance, color.WithAlpha(0));
      }
      return text;
    });
  }
  for (int kind = 1; kind <= kUnitKinds; ++kind) {
    const std::string name = "StandardElement" + std::to_string(kind);
    const std::string_view rig = kUnitRigs[kind - 1];
    pool.Register(name, [name, rig] {
      return std::make_unique<StandartElementSkeletalView>(name, engine::RigData::Load(rig),
                                                           1 / kUnitPixelsPerCell);
    });
  }
}

}  // namespace battle_view
