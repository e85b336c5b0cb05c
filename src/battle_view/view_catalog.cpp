#include "battle_view/view_catalog.h"

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include <spdlog/spdlog.h>

#include "battle_view/action_text.h"
#include "battle_view/background_view.h"
#include "battle_view/boosters/booster_views.h"
#include "battle_view/bosses/boss_views.h"
#include "battle_view/bullet.h"
#include "battle_view/elements/special_element_views.h"
#include "battle_view/elements/standard_element_view.h"
#include "battle_view/enemy_views.h"
#include "battle_view/floor_views.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/overlay_views.h"
#include "battle_view/skeletal_unit_view.h"
#include "battle_view/utils/particle_colorizer.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "battle_view/zones/zone_views.h"
#include "engine/draw/image.h"
#include "engine/draw/sprites.h"
#include "engine/effects/particles.h"
#include "engine/missing_assets.h"
#include "engine/rig/rig_data.h"
#include "level/constants/game_constants.h"
#include "level/elements/element_type.h"

namespace battle_view {

namespace {

using GameField = level::GameFieldConstants;

/// The dragon tamer's thrown barricade flies as a shot, though it is named like an effect.
constexpr std::string_view DragonBarricade() {
  return TemplateFileName(GameField::VFX_DragonThrowBarricade);
}

struct ArtRow {
  std::string_view FileName;
  BoardArt Art;
};

engine::Color ViewCatalogHex(uint32_t rgb, float alpha = 1) {
  return engine::Color::FromHex(rgb).WithAlpha(alpha);
}

// Templates whose pictures are still to come show their placeholder shape.
const ArtRow kArt[] = {
    {GameField::VFX_UnitHide, {.Placeholder = ViewCatalogHex(0xFFFFFF, 0.6f), .Size = 0.8f}},
    {GameField::VFX_Death, {.Placeholder = ViewCatalogHex(0x2B2B33, 0.7f), .Size = 0.9f}},
    {GameField::VFX_Heal, {.Placeholder = ViewCatalogHex(0x6EE07A, 0.7f), .Size = 0.9f}},
    {GameField::ThiefCounterTrail, {.Placeholder = ViewCatalogHex(0xFFC62A, 0.9f), .Size = 0.35f}},
    {GameField::VFX_Damage, {.Placeholder = ViewCatalogHex(0xFFD23F, 0.8f), .Size = 0.5f}},
    {GameField::VFX_SplashDamage_Enemy,
     {.Placeholder = ViewCatalogHex(0x7FE0FF, 0.8f), .Size = 0.8f}},
    {GameField::VFX_GetDamageInShield,
     {.Placeholder = ViewCatalogHex(0x9BD1FF, 0.8f), .Size = 0.6f}},
    {GameField::VFX_PowerTileAttack, {.Placeholder = ViewCatalogHex(0xFF8A3D, 0.8f), .Size = 0.6f}},
    {GameField::VFX_WoodDestroy, {.Placeholder = ViewCatalogHex(0x8B5A2B, 0.8f), .Size = 0.8f}},
    {GameField::VFX_IronDestroy, {.Placeholder = ViewCatalogHex(0x8E9AA6, 0.8f), .Size = 0.8f}},
    {GameField::VFX_SleepingPotion, {.Placeholder = ViewCatalogHex(0xB07CFF, 0.8f), .Size = 0.8f}},
    {GameField::VFX_EnemySpawn, {.Placeholder = ViewCatalogHex(0xE23D3D, 0.7f), .Size = 0.8f}},
    {GameField::VFX_UnitToFirework, {.Placeholder = ViewCatalogHex(0xFF7A1A, 0.7f), .Size = 0.8f}},
    {GameField::VFX_HealBar, {.Placeholder = ViewCatalogHex(0x6EE07A, 0.7f), .Size = 0.4f}},
    {GameField::VFX_Fall, {.Placeholder = ViewCatalogHex(0xE8D8C8, 0.6f), .Size = 0.8f}},
    {GameField::VFX_Swipe, {.Placeholder = ViewCatalogHex(0xFFFFFF, 0.45f), .Size = 0.6f}},
    {GameField::VFX_Match, {.Placeholder = ViewCatalogHex(0xFFFFFF, 0.5f), .Size = 0.9f}},
    {GameField::VFX_MatchCombo, {.Placeholder = ViewCatalogHex(0xFFE27A, 0.6f), .Size = 1.0f}},
    {GameField::VFX_boostedAttack_Friendly,
     {.Placeholder = ViewCatalogHex(0xFFC94A, 0.6f), .Size = 1.0f}},
    {GameField::VFX_AfterMatchCombo, {.Placeholder = ViewCatalogHex(0xFFF1A8, 0.7f), .Size = 0.9f}},
    {GameField::VFX_BackupAttack_Combo,
     {.Placeholder = ViewCatalogHex(0x8FD3FF, 0.7f), .Size = 0.9f}},
    {GameField::VFX_boostedAttack_Enemy,
     {.Placeholder = ViewCatalogHex(0xFFC94A, 0.8f), .Size = 0.7f}},
    {GameField::VFX_BarrelBarrage_Smoke,
     {.Placeholder = ViewCatalogHex(0xB5553C, 0.8f), .Size = 0.9f}},
    {GameField::VFX_RollingReinforcement_Trail,
     {.Placeholder = ViewCatalogHex(0x8FD3FF, 0.7f), .Size = 0.8f}},
    {TemplateFileName(GameField::Bullet),
     {.Sprite = "obstacles/shot", .Placeholder = ViewCatalogHex(0xFFF3B0), .Size = 0.3f}},
    {TemplateFileName(GameField::FireworkBullet),
     {.Sprite = "effects/fireball", .Placeholder = ViewCatalogHex(0xFF5A1F), .Size = 0.35f}},
    {TemplateFileName(GameField::Boss1Bullet),
     {.Sprite = "effects/dark_orb", .Placeholder = ViewCatalogHex(0x7A1FA2), .Size = 0.4f}},
    {TemplateFileName(GameField::ReanimatorBullet),
     {.Sprite = "effects/green_orb", .Placeholder = ViewCatalogHex(0x3FBF7F), .Size = 0.4f}},
    {TemplateFileName(GameField::VFX_DragonThrowBarricade),
     {.Sprite = "obstacles/barricade_1", .Placeholder = ViewCatalogHex(0x8B5A2B), .Size = 0.5f}},
    {TemplateFileName(GameField::ArrowBullet),
     {.Sprite = "effects/arrow", .Placeholder = ViewCatalogHex(0xD9D9D9), .Size = 0.4f}},
    {TemplateFileName(GameField::LightningBoltBullet),
     {.Sprite = "effects/bolt", .Placeholder = ViewCatalogHex(0xAEE3FF), .Size = 0.45f}},
    {GameField::VFX_Arrow, {.Placeholder = ViewCatalogHex(0xFFFFFF, 0.8f), .Size = 0.6f}},
    {GameField::VFX_LightningDamage, {.Placeholder = ViewCatalogHex(0xAEE3FF, 0.8f), .Size = 0.9f}},
    {GameField::VFX_Booster_Golden_Fire_Overlay,
     {.Placeholder = ViewCatalogHex(0xFFC62A, 0.7f), .Size = 1.0f}},
    {"LightningBolt",
     {.Sprite = "effects/bolt", .Placeholder = ViewCatalogHex(0xAEE3FF), .Size = 0.45f}},
    {GameField::ThiefGold, {.Placeholder = ViewCatalogHex(0xFFC62A), .Size = 0.4f}},
    {"Stump", {.Sprite = "obstacles/stump", .Placeholder = ViewCatalogHex(0x7A4E2A), .Size = 0.9f}},
    {"ThiefElement",
     {.Sprite = "obstacles/thief", .Placeholder = ViewCatalogHex(0x3B2A4F), .Size = 0.95f}},
    {"SleepingPotion",
     {.Sprite = "obstacles/sleeping_potion",
      .Placeholder = ViewCatalogHex(0xB07CFF),
      .Size = 0.85f}},
    {"ReleaseObject",
     {.Sprite = "obstacles/cage", .Placeholder = ViewCatalogHex(0x8E9AA6), .Size = 0.95f}},
    {"FireworksElement",
     {.Sprite = "obstacles/barrel", .Placeholder = ViewCatalogHex(0xB5553C), .Size = 0.9f}},
    // The bosses and the enemies that come with them, each by its own rig.
    {"BossHugeGuardian", {.Rig = "boss_huge_guardian"}},
    {"BossYin", {.Rig = "boss_yin"}},
    {"BossYang", {.Rig = "boss_yang"}},
    {"BossMiniGuardian", {.Rig = "boss_mini_guardian"}},
    {"BossHugePatrol", {.Rig = "boss_huge_patrol"}},
    {"BossHugeShielder", {.Rig = "boss_huge_shielder"}},
    {"BossWhitewalker", {.Rig = "boss_whitewalker"}},
    {"BossDragonTamer", {.Rig = "boss_dragon_tamer"}},
    {"BossSiegeMachine", {.Rig = "boss_siege_machine"}},
    {"BossHugeChameleon", {.Rig = "boss_huge_chameleon"}},
    {"BossSiegeMaster", {.Rig = "boss_siege_master"}},
    {"BossSiegeMasterRamSpawner", {.Rig = "boss_siege_master_ram"}},
    {"BossSiegeMasterDefender", {.Rig = "boss_siege_master_defender"}},
    {"BossReanimator", {.Rig = "boss_reanimator"}},
    {"BossMole", {.Rig = "boss_mole"}},
    {"BossMoleClone", {.Rig = "boss_mole"}},
    {"BossCatadragon", {.Rig = "boss_catadragon"}},
    {"BossCatadragonNest", {.Rig = "boss_catadragon_nest"}},
    {"BossVulture", {.Rig = "boss_vulture"}},
    {"CatadragonBaby", {.Rig = "baby_dragon"}},
    {"BabyDragon", {.Rig = "baby_dragon"}},
    {"Ram", {.Rig = "skeleton_ram"}},
    {"RamPhalanx", {.Rig = "skeleton_ram"}},
    {"RamBearer", {.Rig = "skeleton_ram"}},
    {"RamDruid", {.Rig = "skeleton_ram"}},
    {"BodySnatcher", {.Rig = "skeleton_body_snatcher"}},
    {"BodySnatcherWarlock", {.Rig = "skeleton_body_snatcher"}},
    {"BodySnatcherBlacksmith", {.Rig = "skeleton_body_snatcher"}},
    {"BodySnatcherSiegeMaster", {.Rig = "skeleton_body_snatcher"}},
    {"BodySnatcherJungler", {.Rig = "skeleton_body_snatcher"}},
    {"BodySnatcherBuilder", {.Rig = "skeleton_body_snatcher"}},
    {"BodySnatcherJailor", {.Rig = "skeleton_body_snatcher"}},
    {"BodySnatcherChainer", {.Rig = "skeleton_body_snatcher"}},
    // The bosses' effects (their looks are in the effect table below).
    {GameField::Boss1Attack, {.Placeholder = ViewCatalogHex(0x9D4FE2, 0.8f), .Size = 1.2f}},
    {GameField::VFX_Boss2Jump, {.Placeholder = ViewCatalogHex(0xC9B79A, 0.8f), .Size = 1.4f}},
    {GameField::VFX_BossMoleAppear, {.Placeholder = ViewCatalogHex(0x8A6A4A, 0.8f), .Size = 1.0f}},
    {GameField::VFX_ReanimatorRebirth,
     {.Placeholder = ViewCatalogHex(0x7DFF8A, 0.8f), .Size = 1.4f}},
    {GameField::VFX_BossCatadragonAttack,
     {.Placeholder = ViewCatalogHex(0xE9DFC7, 0.8f), .Size = 1.0f}},
    {GameField::VFX_DamageCatadragon,
     {.Placeholder = ViewCatalogHex(0xFF6F3C, 0.8f), .Size = 0.7f}},
    {GameField::VFX_DamageDragonNest,
     {.Placeholder = ViewCatalogHex(0xC9A27E, 0.8f), .Size = 0.7f}},
    {GameField::VFX_BabyDragonSpawn, {.Placeholder = ViewCatalogHex(0xFFE787, 0.8f), .Size = 0.8f}},
    {GameField::VFX_BabyDragonAttack,
     {.Placeholder = ViewCatalogHex(0xFF7A1A, 0.8f), .Size = 0.7f}},
    {GameField::VFX_DamageBabyDragon,
     {.Placeholder = ViewCatalogHex(0xC9D9A6, 0.8f), .Size = 0.6f}},
    {GameField::VFX_UnitToEnemy, {.Placeholder = ViewCatalogHex(0x9D4FE2, 0.8f), .Size = 1.0f}},
    {GameField::VFX_BoxOverUnit, {.Placeholder = ViewCatalogHex(0xC9A27E, 0.8f), .Size = 0.9f}},
    {"VFX_ChameleonColorChange", {.Placeholder = ViewCatalogHex(0xFFFFFF, 0.8f), .Size = 1.4f}},
    {"StandIn", {.Placeholder = ViewCatalogHex(0xFFFFFF, 0.3f), .Size = 0.6f}},
    {"Blank", {.Placeholder = ViewCatalogHex(0xFFFFFF, 0.0f), .Size = 0.6f}},
};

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

/// One layer of an effect: a burst of particles of one picture. A single still particle that
/// grows and fades is how rings and glows are drawn. Sizes and speeds are in cells.
struct EffectLayer {
  std::string_view Sprite;
  uint32_t Color = 0xFFFFFF;
  int Count = 1;
  engine::FloatRange Speed{0, 0};
  engine::FloatRange Size{0.5f, 0.5f};
  engine::FloatRange Life{0.4f, 0.4f};
  /// Degrees; 90 is up the board. A spread of 180 throws all round.
  float Direction = 90;
  float Spread = 180;
  /// Cells a second squared, up the board when positive.
  float Gravity = 0;
  float Drag = 2;
  /// Degrees a second, either way.
  float Spin = 0;
  /// Size factor at birth and at death.
  float GrowFrom = 1;
  float GrowTo = 1;
  /// Born inside a circle of this radius.
  float Radius = 0;
  /// Seconds after the effect starts.
  double Delay = 0;
  /// The alpha at birth; every layer fades out over its life.
  float Alpha = 1;
  /// Particles a second after the burst, for this many seconds: a trail as the effect flies.
  float Rate = 0;
  double EmitSeconds = 0;
  /// Born particles stay where they were born while the effect moves on.
  bool LeftBehind = false;
};

struct EffectRecipe {
  std::string_view FileName;
  std::vector<EffectLayer> Layers;
};

constexpr std::string_view kSpark = "effects/spark";
constexpr std::string_view kStar = "effects/star";
constexpr std::string_view kPuff = "effects/puff";
constexpr std::string_view kRing = "effects/ring";
constexpr std::string_view kGlow = "effects/glow";
constexpr std::string_view kSplinter = "effects/splinter";
constexpr std::string_view kShard = "effects/shard";
constexpr std::string_view kPlus = "effects/plus";
constexpr std::string_view kCoin = "effects/coin";
/// The paw of a move, as the PVP panels show it.
constexpr std::string_view kPaw = "pvp_hud/move";
constexpr std::string_view kBubble = "effects/bubble";
constexpr std::string_view kSlash = "effects/slash";
constexpr std::string_view kSkull = "effects/skull";

/// A ring that grows from `from` to `to` cells and fades.
EffectLayer Ring(uint32_t color, float from, float to, float life, double delay = 0) {
  return {.Sprite = kRing,
          .Color = color,
          .Size = {to, to},
          .Life = {life, life},
          .GrowFrom = from / to,
          .GrowTo = 1,
          .Delay = delay};
}

/// A soft glow of `size` cells that swells a little and fades.
EffectLayer Glow(uint32_t color, float size, float life, float alpha = 0.8f) {
  return {.Sprite = kGlow,
          .Color = color,
          .Size = {size, size},
          .Life = {life, life},
          .GrowFrom = 0.6f,
          .GrowTo = 1.1f,
          .Alpha = alpha};
}

/// Pictures thrown out all round, shrinking as they slow.
EffectLayer Burst(std::string_view sprite, uint32_t color, int count, float speed, float size,
                  float life) {
  return {.Sprite = sprite,
          .Color = color,
          .Count = count,
          .Speed = {speed * 0.5f, speed},
          .Size = {size * 0.7f, size},
          .Life = {life * 0.6f, life},
          .Spin = 180,
          .GrowFrom = 1,
          .GrowTo = 0.3f,
          .Radius = 0.1f};
}

/// Pieces that burst out and fall under their weight, tumbling.
EffectLayer Debris(std::string_view sprite, int count, float size) {
  return {.Sprite = sprite,
          .Count = count,
          .Speed = {2.0f, 4.0f},
          .Size = {size * 0.6f, size},
          .Life = {0.5f, 0.8f},
          .Direction = 90,
          .Spread = 80,
          .Gravity = -14,
          .Drag = 0.5f,
          .Spin = 540,
          .GrowFrom = 1,
          .GrowTo = 0.7f,
          .Radius = 0.2f};
}

/// A layer in another colour.
EffectLayer Tinted(EffectLayer layer, uint32_t color) {
  layer.Color = color;
  return layer;
}

/// Pictures that drift up from the spot and fade (bubbles, crosses of a heal).
EffectLayer Rise(std::string_view sprite, uint32_t color, int count, float size, float life) {
  return {.Sprite = sprite,
          .Color = color,
          .Count = count,
          .Speed = {0.6f, 1.3f},
          .Size = {size * 0.6f, size},
          .Life = {life * 0.7f, life},
          .Direction = 90,
          .Spread = 25,
          .Gravity = 0.8f,
          .Drag = 0.5f,
          .GrowFrom = 0.4f,
          .GrowTo = 1,
          .Radius = 0.3f};
}

/// Sparks shed while the effect flies, `rate` a second for `seconds`, staying where they fell.
EffectLayer SparkTrail(uint32_t color, float rate, double seconds,
                       engine::FloatRange speed = {0.2f, 0.6f}) {
  return {.Sprite = kSpark,
          .Color = color,
          .Count = 0,
          .Speed = speed,
          .Size = {0.08f, 0.16f},
          .Life = {0.25f, 0.45f},
          .Spin = 180,
          .GrowFrom = 1,
          .GrowTo = 0.2f,
          .Rate = rate,
          .EmitSeconds = seconds,
          .LeftBehind = true};
}

/// Puffs of smoke or dust that roll out and swell as they fade.
EffectLayer Smoke(uint32_t color, int count, float size, float life) {
  return {.Sprite = kPuff,
          .Color = color,
          .Count = count,
          .Speed = {0.6f, 1.6f},
          .Size = {size * 0.7f, size},
          .Life = {life * 0.7f, life},
          .Drag = 3,
          .Spin = 60,
          .GrowFrom = 0.5f,
          .GrowTo = 1.3f,
          .Radius = 0.15f,
          .Alpha = 0.9f};
}

// The effects of the board, each drawn from the pictures of the effects atlas.
const EffectRecipe kEffects[] = {
    {GameField::VFX_UnitHide,
     {Smoke(0xFFFFFF, 7, 0.45f, 0.5f), Burst(kSpark, 0xFFF6CF, 6, 2.2f, 0.2f, 0.4f)}},
    {GameField::VFX_Death,
     {Smoke(0x8E86A0, 9, 0.5f, 0.6f), Rise(kSkull, 0xFFFFFF, 1, 0.45f, 0.7f),
      Burst(kSpark, 0xEFE6D2, 8, 3.0f, 0.18f, 0.45f)}},
    {GameField::VFX_Heal,
     {Glow(0x6EE07A, 1.2f, 0.6f, 0.6f), Rise(kPlus, 0x4FC23A, 5, 0.3f, 0.8f),
      Burst(kSpark, 0xA2E66F, 6, 1.6f, 0.16f, 0.5f)}},
    // The thief's counter flies from the counter to the unit he marks, leaving gold behind.
    {GameField::ThiefCounterTrail,
     {Glow(0xFFE787, 0.6f, 0.4f, 0.7f),
      {.Sprite = kCoin,
       .Size = {0.3f, 0.3f},
       .Life = {0.4f, 0.4f},
       .Spin = 360,
       .GrowFrom = 0.8f,
       .GrowTo = 1},
      SparkTrail(0xFFE787, 60, 0.3)}},
    {GameField::VFX_Damage,
     {Glow(0xFFE787, 0.8f, 0.25f), Ring(0xFFD23F, 0.2f, 0.7f, 0.3f),
      Burst(kStar, 0xFFD23F, 6, 3.0f, 0.2f, 0.4f)}},
    {GameField::VFX_SplashDamage_Enemy,
     {Ring(0x7FE0FF, 0.3f, 1.4f, 0.45f), Ring(0x7FE0FF, 0.2f, 0.9f, 0.35f, 0.08),
      Burst(kSpark, 0x7FE0FF, 12, 4.0f, 0.22f, 0.5f)}},
    {GameField::VFX_GetDamageInShield,
     {Ring(0x9BD1FF, 0.3f, 0.8f, 0.3f), Burst(kShard, 0xFFFFFF, 4, 2.6f, 0.18f, 0.4f),
      Burst(kSpark, 0xDFF1FF, 6, 3.0f, 0.16f, 0.35f)}},
    {GameField::VFX_PowerTileAttack,
     {Glow(0xFF8A3D, 1.0f, 0.35f), Ring(0xFF8A3D, 0.3f, 1.0f, 0.35f),
      Burst(kSpark, 0xFFB347, 10, 3.8f, 0.22f, 0.45f)}},
    {GameField::VFX_WoodDestroy, {Smoke(0xC9A27E, 5, 0.45f, 0.55f), Debris(kSplinter, 8, 0.32f)}},
    {GameField::VFX_IronDestroy,
     {Smoke(0xB8C2D0, 4, 0.4f, 0.5f), Debris(kShard, 7, 0.28f),
      Burst(kSpark, 0xFFFFFF, 6, 3.0f, 0.16f, 0.35f)}},
    {GameField::VFX_SleepingPotion,
     {Smoke(0xB07CFF, 6, 0.5f, 0.6f), Rise(kBubble, 0xCC9EF6, 6, 0.26f, 0.9f)}},
    {GameField::VFX_EnemySpawn,
     {Ring(0xE23D3D, 0.2f, 1.0f, 0.4f), Smoke(0x6B4C6E, 7, 0.45f, 0.6f),
      Burst(kSpark, 0xFF9A3C, 8, 2.6f, 0.18f, 0.5f)}},
    {GameField::VFX_UnitToFirework,
     {Glow(0xFF7A1A, 1.0f, 0.4f), Burst(kSpark, 0xFF7A1A, 12, 3.4f, 0.22f, 0.5f),
      Smoke(0xE8D8C8, 4, 0.4f, 0.5f)}},
    {GameField::VFX_HealBar,
     {Rise(kPlus, 0x4FC23A, 2, 0.2f, 0.6f), Burst(kSpark, 0xA2E66F, 5, 1.4f, 0.12f, 0.4f)}},
    {GameField::VFX_Fall, {Smoke(0xE8D8C8, 6, 0.4f, 0.45f)}},
    {GameField::VFX_Swipe,
     {{.Sprite = kSlash,
       .Size = {0.8f, 0.8f},
       .Life = {0.25f, 0.25f},
       .GrowFrom = 0.6f,
       .GrowTo = 1.2f,
       .Alpha = 0.8f},
      Burst(kSpark, 0xFFFFFF, 4, 1.6f, 0.14f, 0.3f)}},
    {GameField::VFX_Match,
     {Ring(0xFFFFFF, 0.3f, 1.0f, 0.35f), Burst(kStar, 0xFFF1A8, 6, 2.4f, 0.2f, 0.45f)}},
    {GameField::VFX_MatchCombo,
     {Glow(0xFFE27A, 1.4f, 0.5f), Ring(0xFFC62A, 0.3f, 1.3f, 0.45f),
      Burst(kStar, 0xFFE27A, 10, 3.2f, 0.26f, 0.55f)}},
    {GameField::VFX_boostedAttack_Friendly,
     {Glow(0xFFC94A, 1.3f, 0.6f), Rise(kSpark, 0xFFE787, 8, 0.22f, 0.7f)}},
    {GameField::VFX_boostedAttack_Enemy,
     {Glow(0xFFC94A, 1.0f, 0.35f), Ring(0xFFC94A, 0.3f, 0.9f, 0.35f),
      Burst(kStar, 0xFFC94A, 8, 3.2f, 0.22f, 0.45f)}},
    {GameField::VFX_AfterMatchCombo,
     {Ring(0xFFF1A8, 0.4f, 1.1f, 0.4f), Burst(kStar, 0xFFF1A8, 8, 2.6f, 0.2f, 0.5f)}},
    {GameField::VFX_BackupAttack_Combo,
     {Glow(0x8FD3FF, 0.9f, 0.4f, 0.6f), Burst(kSpark, 0x8FD3FF, 10, 2.4f, 0.2f, 0.5f)}},
    {GameField::VFX_BarrelBarrage_Smoke,
     {Smoke(0xD9CFC4, 8, 0.55f, 0.7f), Burst(kSpark, 0xFF7A1A, 8, 3.0f, 0.2f, 0.45f)}},
    // The reinforcements roll along their row, leaving dust behind.
    {GameField::VFX_RollingReinforcement_Trail,
     {Smoke(0xE9DFC7, 6, 0.4f, 0.6f),
      Burst(kSpark, 0x8FD3FF, 6, 2.0f, 0.16f, 0.45f),
      {.Sprite = kPuff,
       .Color = 0xE9DFC7,
       .Count = 0,
       .Speed = {0.2f, 0.6f},
       .Size = {0.35f, 0.6f},
       .Life = {0.4f, 0.7f},
       .Direction = 90,
       .Spread = 60,
       .Drag = 2,
       .Spin = 60,
       .GrowFrom = 0.6f,
       .GrowTo = 1.3f,
       .Radius = 0.2f,
       .Alpha = 0.85f,
       .Rate = 40,
       .EmitSeconds = 0.45,
       .LeftBehind = true},
      SparkTrail(0x8FD3FF, 30, 0.45, {0.4f, 1.2f})}},
    // The bosses': a cast, a landing, earth, a rebirth, bone chips, twigs, eggshell, sparks.
    {GameField::Boss1Attack,
     {Glow(0x9D4FE2, 1.4f, 0.5f), Ring(0xCC9EF6, 0.3f, 1.4f, 0.45f),
      Burst(kSpark, 0xCC9EF6, 12, 3.5f, 0.24f, 0.5f), Smoke(0x6B4C6E, 6, 0.5f, 0.6f)}},
    {GameField::VFX_Boss2Jump,
     {Ring(0xE9DFC7, 0.4f, 1.8f, 0.4f), Smoke(0xC9B79A, 10, 0.6f, 0.7f),
      Tinted(Debris(kShard, 6, 0.2f), 0x8A6A4A)}},
    {GameField::VFX_BossMoleAppear,
     {Smoke(0x8A6A4A, 8, 0.55f, 0.6f), Tinted(Debris(kPuff, 8, 0.26f), 0x5C4433),
      Tinted(Debris(kShard, 5, 0.2f), 0xBFB296)}},
    {GameField::VFX_ReanimatorRebirth,
     {Glow(0x7DFF8A, 1.6f, 0.8f, 0.7f), Ring(0x4FC23A, 0.3f, 1.6f, 0.6f),
      Rise(kSkull, 0x7DFF8A, 3, 0.35f, 1.0f), Burst(kSpark, 0xA2E66F, 14, 3.0f, 0.2f, 0.7f)}},
    {GameField::VFX_BossCatadragonAttack,
     {Smoke(0xE9DFC7, 6, 0.45f, 0.5f), Debris(kSplinter, 6, 0.3f),
      Burst(kSpark, 0xFF9A3C, 6, 2.6f, 0.18f, 0.4f)}},
    {GameField::VFX_DamageCatadragon,
     {Glow(0xFF6F3C, 0.9f, 0.25f), Tinted(Debris(kShard, 5, 0.22f), 0xEFE6D2),
      Burst(kStar, 0xFFD23F, 5, 3.0f, 0.2f, 0.35f)}},
    {GameField::VFX_DamageDragonNest, {Debris(kSplinter, 8, 0.3f), Smoke(0xC9A27E, 4, 0.4f, 0.5f)}},
    {GameField::VFX_BabyDragonSpawn,
     {Ring(0xFFE787, 0.2f, 1.0f, 0.35f), Tinted(Debris(kShard, 8, 0.28f), 0xF3EAD8),
      Burst(kStar, 0xFFE787, 6, 2.4f, 0.2f, 0.45f)}},
    {GameField::VFX_BabyDragonAttack,
     {Glow(0xFF7A1A, 0.8f, 0.35f), Burst(kSpark, 0xFF9A3C, 10, 3.2f, 0.2f, 0.4f),
      Smoke(0x6B4C6E, 4, 0.35f, 0.5f)}},
    {GameField::VFX_DamageBabyDragon,
     {Glow(0xC9D9A6, 0.7f, 0.25f), Burst(kStar, 0xFFD23F, 5, 2.6f, 0.18f, 0.35f),
      Tinted(Debris(kShard, 3, 0.18f), 0xEFE6D2)}},
    {GameField::VFX_UnitToEnemy,
     {Ring(0x9D4FE2, 1.3f, 0.3f, 0.35f), Smoke(0x45325E, 8, 0.55f, 0.7f),
      Rise(kSkull, 0xFFFFFF, 1, 0.4f, 0.6f), Burst(kSpark, 0xD08CFF, 10, 3.0f, 0.2f, 0.5f)}},
    {GameField::VFX_BoxOverUnit, {Smoke(0xC9A27E, 6, 0.45f, 0.5f), Debris(kSplinter, 5, 0.26f)}},
    // The chameleon takes its new colour: a flash and sparks of every team colour.
    {"VFX_ChameleonColorChange",
     {Glow(0xFFFFFF, 1.4f, 0.5f, 0.6f), Ring(0xFFFFFF, 0.3f, 1.6f, 0.5f),
      Burst(kSpark, 0x3D8BFD, 4, 3.2f, 0.2f, 0.5f), Burst(kSpark, 0xF04438, 4, 3.2f, 0.2f, 0.5f),
      Burst(kSpark, 0x4FC23A, 4, 3.2f, 0.2f, 0.5f), Burst(kSpark, 0xFFC62A, 4, 3.2f, 0.2f, 0.5f),
      Burst(kSpark, 0x9D4FE2, 4, 3.2f, 0.2f, 0.5f), Burst(kSpark, 0xFF6FB4, 4, 3.2f, 0.2f, 0.5f)}},
    // Boosters: an arrow's hit, the bolt's strike, the golden flame of a unit a booster sends.
    {GameField::VFX_Arrow,
     {Ring(0xFFFFFF, 0.2f, 0.8f, 0.3f), Burst(kShard, 0xE9DFC7, 5, 2.8f, 0.18f, 0.4f),
      Burst(kSpark, 0xFFF6CF, 6, 3.0f, 0.14f, 0.35f)}},
    {GameField::VFX_LightningDamage,
     {Glow(0xAEE3FF, 1.3f, 0.35f, 0.9f), Ring(0xDFF6FF, 0.3f, 1.2f, 0.3f),
      Burst(kSpark, 0xDFF6FF, 12, 4.2f, 0.2f, 0.35f)}},
    {GameField::VFX_Booster_Golden_Fire_Overlay,
     {Glow(0xFFC62A, 1.3f, 1.0f, 0.7f),
      Rise(kSpark, 0xFFD23F, 10, 0.26f, 0.9f),
      {.Sprite = kGlow,
       .Color = 0xFFE066,
       .Count = 0,
       .Speed = {0.6f, 1.2f},
       .Size = {0.2f, 0.4f},
       .Life = {0.3f, 0.5f},
       .Direction = 90,
       .Spread = 30,
       .GrowFrom = 1,
       .GrowTo = 0.2f,
       .Radius = 0.3f,
       .Alpha = 0.8f,
       .Rate = 30,
       .EmitSeconds = 1.0}}},
    // A spark of charge that flies from a figure to the colour bomb, leaving sparks behind.
    {GameField::VFX_ColorBombCharger,
     {Glow(0xC58CFF, 0.5f, 0.6f, 0.8f), SparkTrail(0xE3C6FF, 50, 0.6)}},
    // PVP: a captain-colour figure's spark flying to its player's booster gauge and its glow on
    // the tile; a killed enemy's points flying to the player's score.
    // Both are drawn white and take the captain's colour when shown (ColorizedEffect below).
    {GameField::VFX_CaptainTrail,
     {Glow(0xFFFFFF, 0.45f, 0.6f, 0.8f), SparkTrail(0xFFFFFF, 50, 0.6)}},
    {GameField::VFX_CaptainBurst,
     {Glow(0xFFFFFF, 1.1f, 0.5f, 0.7f), Ring(0xFFFFFF, 0.3f, 1.0f, 0.35f)}},
    {GameField::VFX_Score_PVP, {Glow(0x9BE7FF, 0.5f, 0.8f, 0.8f), SparkTrail(0xD6F5FF, 50, 0.8)}},
    // The extra move's paws, walking from the figure to the move it gave back.
    {GameField::VFX_Extra_Move_Paw_Trail_PVP,
     {Glow(0xFFE38A, 0.5f, 0.8f, 0.8f),
      {.Sprite = kPaw,
       .Color = 0xFFF2C2,
       .Count = 0,
       .Speed = {0.05f, 0.2f},
       .Size = {0.22f, 0.3f},
       .Life = {0.35f, 0.55f},
       .Spin = 40,
       .GrowFrom = 1,
       .GrowTo = 0.4f,
       .Rate = 18,
       .EmitSeconds = 0.5,
       .LeftBehind = true}}},
};

const EffectRecipe* RecipeFor(std::string_view fileName) {
  for (const EffectRecipe& recipe : kEffects) {
    if (recipe.FileName == fileName) return &recipe;
  }
  return nullptr;
}

engine::ParticleSettings LayerSettings(const EffectLayer& layer) {
  const engine::Color color = ViewCatalogHex(layer.Color);
  engine::ParticleSettings settings;
  settings.Looping = false;
  settings.Rate = 0;
  settings.Bursts = {{.Time = layer.Delay, .Count = layer.Count}};
  settings.Rate = layer.Rate;
  settings.Duration = layer.Delay + std::max(layer.EmitSeconds, 0.05);
  settings.Lifetime = layer.Life;
  settings.Speed = layer.Speed;
  settings.Direction = layer.Direction;
  settings.Spread = layer.Spread;
  settings.EmitShape = layer.Radius > 0 ? engine::ParticleSettings::Shape::Circle
                                        : engine::ParticleSettings::Shape::Point;
  settings.Radius = layer.Radius;
  settings.Gravity = {0, layer.Gravity};
  settings.Drag = layer.Drag;
  settings.StartSize = layer.Size;
  settings.StartRotation = {layer.Spin > 0 ? -180.0f : 0.0f, layer.Spin > 0 ? 180.0f : 0.0f};
  settings.AngularVelocity = {-layer.Spin, layer.Spin};
  settings.SizeOverLife = {{0, {layer.GrowFrom}}, {1, {layer.GrowTo}}};
  settings.ColorOverLife = {{0, color.WithAlpha(layer.Alpha)},
                            {0.6f, color.WithAlpha(layer.Alpha * 0.8f)},
                            {1, color.WithAlpha(0)}};
  settings.WorldSpace = layer.LeftBehind;
  settings.Sprite = std::string(layer.Sprite);
  return settings;
}

void DressEffect(BaseView& view, std::string_view fileName, const BoardArt& art);

/// An effect of the table above, layer over layer; any other effect is a burst of sparks in its
/// placeholder colour, as wide as its size.
void DressEffect(BaseView& view, std::string_view fileName) {
  DressEffect(view, fileName, ArtFor(fileName));
}

void DressEffect(BaseView& view, std::string_view fileName, const BoardArt& art) {
  if (const EffectRecipe* recipe = RecipeFor(fileName)) {
    int order = 40;
    for (const EffectLayer& layer : recipe->Layers) {
      engine::SpriteLibrary* sprites = engine::SpriteLibrary::Current();
      if (sprites && !sprites->Has(layer.Sprite)) {
        engine::ReportMissingAsset("effect picture", std::string(layer.Sprite));
      }
      auto& particles = view.AddChild<engine::ParticleSystem>("Particles", LayerSettings(layer));
      particles.SetSorting(layers::kAction, order++);
    }
    return;
  }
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

/// The ribbon a shot leaves behind: its colour, and its width at the head in cells.
struct ShotTrail {
  std::string_view FileName;
  uint32_t Color;
  float Width;
};
const ShotTrail kShotTrails[] = {
    {TemplateFileName(GameField::Bullet), 0xFFE787, 0.16f},
    {TemplateFileName(GameField::FireworkBullet), 0xFF7A1A, 0.22f},
    {TemplateFileName(GameField::Boss1Bullet), 0x9D4FE2, 0.24f},
    {TemplateFileName(GameField::ReanimatorBullet), 0x4FC23A, 0.24f},
    {TemplateFileName(GameField::ArrowBullet), 0xFFFFFF, 0.1f},
    {"LightningBolt", 0xAEE3FF, 0.2f},
    {TemplateFileName(GameField::LightningBoltBullet), 0xAEE3FF, 0.2f},
    {TemplateFileName(GameField::VFX_DragonThrowBarricade), 0xE9DFC7, 0.2f},
};
constexpr float kShotTrailSeconds = 0.12f;

void AddShotTrail(BaseView& view, std::string_view fileName) {
  for (const ShotTrail& row : kShotTrails) {
    if (row.FileName != fileName) continue;
    auto& trail = view.AddChild<engine::Trail>("Trail");
    trail.Lifetime = kShotTrailSeconds;
    trail.StartWidth = row.Width;
    trail.EndWidth = 0;
    trail.StartColor = ViewCatalogHex(row.Color, 0.85f);
    trail.EndColor = ViewCatalogHex(row.Color, 0);
    trail.MinVertexDistance = 0.05f;
    // Behind the shot's own picture, both over the board.
    trail.SetSorting(layers::kAction, 30);
    if (auto* picture = view.FindOfType<engine::Image>()) picture->SetSorting(layers::kAction, 31);
  }
}

/// The thief's stolen coins: a handful tossed up that fall back and fade.
void DressThiefGold(BaseView& view) {
  EffectLayer coins = Debris(kCoin, 6, 0.3f);
  coins.Spin = 360;
  engine::ParticleSettings settings = LayerSettings(coins);
  settings.PlayOnAwake = false;
  auto& particles = view.AddChild<engine::ParticleSystem>("Particles", settings);
  particles.SetSorting(layers::kAction, 45);
}

/// Effect templates are named "VFX_..." (one, of the splash buff, "vfx_..."); the PVP match's
/// three keep their own names.
bool IsEffect(std::string_view fileName) {
  return fileName.starts_with("VFX_") || fileName.starts_with("vfx_") ||
         fileName == GameField::VFX_CaptainTrail || fileName == GameField::VFX_CaptainBurst ||
         fileName == GameField::VFX_Score_PVP ||
         fileName == GameField::VFX_Extra_Move_Paw_Trail_PVP;
}

/// The team colours by colour number (0, no colour, leaves an effect white): the palette of the
/// effects that take a unit's colour.
const std::vector<engine::Color> kTeamPalette{ViewCatalogHex(0xFFFFFF), ViewCatalogHex(0x3D8BFD),
                                              ViewCatalogHex(0xF04438), ViewCatalogHex(0x4FC23A),
                                              ViewCatalogHex(0x9D4FE2), ViewCatalogHex(0xFFC62A),
                                              ViewCatalogHex(0xFF6FB4)};

/// The effects recoloured to a unit's colour when they are shown: a PVP captain's trail and glow.
bool ColorizedEffect(std::string_view fileName) {
  return fileName == GameField::VFX_CaptainTrail || fileName == GameField::VFX_CaptainBurst;
}

void CollectColorized(engine::Node& node, ParticleSystemColorizer& colorizer) {
  if (auto* particles = dynamic_cast<engine::ParticleSystem*>(&node)) {
    colorizer._particleSystems.push_back(particles);
  }
  if (auto* trail = dynamic_cast<engine::Trail*>(&node)) colorizer._trailRenderers.push_back(trail);
  for (engine::Node* child : node.Children()) CollectColorized(*child, colorizer);
}

/// Gives a dressed effect its colorizer over every particle system and trail it holds.
void AddColorizer(BaseView& view) {
  auto& colorizer = view.AddChild<ParticleSystemColorizer>(kTeamPalette);
  CollectColorized(view, colorizer);
}

template <class T, class... Args>
void Add(ViewPool& pool, std::string_view templateName, Args... args) {
  const std::string fileName(templateName);
  pool.Register(fileName, [fileName, args...]() -> std::unique_ptr<BaseView> {
    auto view = std::make_unique<T>(fileName, args...);
    if (IsEffect(fileName) && ArtFor(fileName).Sprite.empty()) {
      DressEffect(*view, fileName);
      if (ColorizedEffect(fileName)) AddColorizer(*view);
    } else if (fileName == GameField::ThiefGold) {
      DressThiefGold(*view);
    } else {
      Dress(*view, fileName);
      AddShotTrail(*view, fileName);
    }
    return view;
  });
}

/// Registers `T` under a template name, each view named after it.
template <class T>
void AddNamed(ViewPool& pool, std::string_view templateName) {
  const std::string name(templateName);
  pool.Register(name, [name] { return std::make_unique<T>(name); });
}

/// Floating texts: how far they fly (cells), their colour, and whether they grow.
struct TextStyle {
  std::string_view FileName;
  float Distance;
  uint32_t Color;
  bool Crit;
};
const TextStyle kTexts[] = {
    {GameField::DamagedHealth, 0.9f, 0xFFFFFF, false},
    {GameField::DamagedHealthPowerTile, 0.9f, 0xFFB347, false},
    {GameField::DamagedHealthSplashDamage, 0.9f, 0x7FE0FF, false},
    {GameField::DamagedHealthBoostedAttack, 0.9f, 0xFFE066, false},
    {GameField::UnitCrit, 1.1f, 0xFF4D4D, true},
    {GameField::ReleasedObject, 0.9f, 0xFFFFFF, false},
    {GameField::AddedMovesEffect, 0.0f, 0x8CFF7A, false},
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
/// A mountain is drawn as one of these ridges, each with its own ground.
constexpr int kMountainLooks = 2;
/// What draws an enemy of one cell whose own rig does not play the enemy clips.
constexpr std::string_view kEnemyRig = "skeleton_guardian";
/// The enemy kinds of one cell with no view of their own (the body snatchers, the baby dragon
/// and the siege master's kin have theirs among the bosses').
constexpr std::string_view kSmallEnemies[] = {"Guardian",   "PatrolEnemy", "Ram",
                                              "RamPhalanx", "RamBearer",   "RamDruid"};

const engine::Color kFloorTones[] = {engine::Color::FromHex(0xE9DFC7),
                                     engine::Color::FromHex(0xDCCFB2)};

}  // namespace

DependentBackground JoinedSet(std::string_view folder) {
  static constexpr std::string_view kPieces[] = {
      "closed",       "open_left",      "open_right",      "open_left_right",
      "open_up",      "open_up_left",   "open_up_right",   "closed_down",
      "open_down",    "open_down_left", "open_down_right", "closed_up",
      "open_up_down", "closed_right",   "closed_left",     "open"};
  DependentBackground set;
  for (std::size_t i = 0; i < set.Sprites.size(); ++i) {
    set.Sprites[i] = std::string(folder) + "/" + std::string(kPieces[i]);
  }
  return set;
}

std::unique_ptr<TileView> MakeFloorView(std::string_view templateId) {
  std::unique_ptr<TileView> view;
  if (templateId == GameField::Wall) {
    auto wall = std::make_unique<WallView>(std::string(GameField::Wall));
    wall->Background = JoinedSet("floor/wall");
    wall->Decorations = {"floor/wall_decor_1", "floor/wall_decor_2"};
    view = std::move(wall);
  } else if (templateId == GameField::Gap) {
    auto gap = std::make_unique<GapView>(std::string(GameField::Gap));
    gap->Background = JoinedSet("floor/gap");
    view = std::move(gap);
  } else {
    static std::set<std::string, std::less<>> reported;
    if (templateId != GameField::SimpleTile && reported.emplace(templateId).second) {
      spdlog::error("{} in absence", templateId);
    }
    view = std::make_unique<TileView>(std::string(templateId));
    view->Sprites = {"floor/tile_light", "floor/tile_dark"};
  }
  view->Placeholders.assign(std::begin(kFloorTones), std::end(kFloorTones));
  return view;
}

std::vector<std::string_view> EffectNames() {
  std::vector<std::string_view> names;
  for (const EffectRecipe& recipe : kEffects) names.push_back(recipe.FileName);
  return names;
}

BoardArt ArtFor(std::string_view fileName) {
  for (const ArtRow& row : kArt) {
    if (row.FileName == fileName) return row.Art;
  }
  return {};
}

void AddEffectView(ViewPool& pool, std::string fileName, BoardArt art) {
  pool.Register(fileName, [fileName, art]() -> std::unique_ptr<BaseView> {
    auto view = std::make_unique<VFXView>(fileName);
    DressEffect(*view, fileName, art);
    return view;
  });
}

namespace {

std::shared_ptr<const engine::RigData> EnemyRig() { return engine::RigData::Load(kEnemyRig); }

/// The rig of an enemy of one cell: its own where the art table names one that plays the enemy
/// clips, else the skeleton guardian's.
std::shared_ptr<const engine::RigData> SmallEnemyRig(std::string_view name) {
  const BoardArt art = ArtFor(name);
  if (!art.Rig.empty()) {
    auto own = engine::RigData::Load(art.Rig);
    if (own && own->FindClip("getdamage")) return own;
  }
  return EnemyRig();
}

void RegisterSmallEnemyViews(ViewPool& pool) {
  for (std::string_view enemy : kSmallEnemies) {
    const std::string name(enemy);
    pool.Register(name, [name] {
      return std::make_unique<EnemySkeletalView>(name, SmallEnemyRig(name), 1 / kUnitPixelsPerCell);
    });
  }
}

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
    // Lying, standing: the body stretches over the log's cells, the cut end sits on its top cell.
    log->Sprites = {"obstacles/log_lying", "obstacles/log_standing"};
    log->_spriteStart = {"obstacles/log_end_lying", "obstacles/log_end_standing"};
    return log;
  });
  pool.Register("BigEnemyPart", [] { return std::make_unique<BigEnemyPartView>("BigEnemyPart"); });
  pool.Register("VoidElement", [] { return std::make_unique<VoidView>("VoidElement"); });
  pool.Register("Scout", [] {
    return std::make_unique<ScoutView>("Scout", engine::RigData::Load("cat_archer"),
                                       1 / kUnitPixelsPerCell);
  });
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

std::string_view UnitRigName(int color) {
  if (color < 1 || color > kUnitKinds) {
    throw std::out_of_range("no unit rig for colour " + std::to_string(color));
  }
  return kUnitRigs[color - 1];
}

void RegisterBoardViews(ViewPool& pool) {
  for (const ArtRow& row : kArt) {
    if (IsEffect(row.FileName) && row.FileName != DragonBarricade()) {
      Add<VFXView>(pool, std::string(row.FileName));
    }
  }
  Add<Bullet>(pool, TemplateFileName(GameField::Bullet));
  Add<Bullet>(pool, TemplateFileName(GameField::FireworkBullet));
  Add<BossBullet>(pool, TemplateFileName(GameField::Boss1Bullet));
  Add<BossBullet>(pool, TemplateFileName(GameField::ReanimatorBullet));
  Add<Bullet>(pool, DragonBarricade());
  Add<ArrowRainBullet>(pool, TemplateFileName(GameField::ArrowBullet));
  Add<LightningBoltBullet>(pool, "LightningBolt");
  Add<LightningBoltBullet>(pool, TemplateFileName(GameField::LightningBoltBullet));
  Add<TrailVFXView>(pool, GameField::VFX_ColorBombCharger);
  Add<TrailVFXView>(pool, GameField::VFX_CaptainTrail);
  Add<TrailVFXView>(pool, GameField::VFX_Score_PVP);
  Add<TrailVFXView>(pool, GameField::VFX_Extra_Move_Paw_Trail_PVP);
  Add<VFXView>(pool, GameField::VFX_CaptainBurst);
  RegisterBoosterViews(pool);
  Add<ThiefGoldView>(pool, GameField::ThiefGold);
  for (std::string_view barricade : {GameField::BarricadeVert, GameField::BarricadeHor}) {
    const std::string name(barricade);
    pool.Register(name, [name] {
      auto view = std::make_unique<BarricadeView>(name);
      for (int level = 1; level <= kBarricadeLevels; ++level) {
        view->Sprites.push_back("obstacles/barricade_" + std::to_string(level));
      }
      // A vertical barricade stands on the edge between two cells of a row.
      if (name == GameField::BarricadeVert) view->SetRotation(90);
      return view;
    });
  }
  RegisterSmallEnemyViews(pool);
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
  Add<StumpView>(pool, "Stump");
  Add<ThiefElementView>(pool, "ThiefElement");
  RegisterOverlayViews(pool);
  RegisterZoneViews(pool);
  RegisterElementViews(pool);
  RegisterBossViews(pool);
  for (std::string_view mountain : {GameField::MountainVert, GameField::MountainHor}) {
    const std::string name(mountain);
    pool.Register(name, [name] {
      auto view = std::make_unique<MountainView>(name);
      for (int look = 1; look <= kMountainLooks; ++look) {
        view->Sprites.push_back("obstacles/mountain_" + std::to_string(look));
        view->FloorSprites.push_back("obstacles/mountain_ground_" + std::to_string(look));
      }
      // Like a barricade, a ridge between two cells of a row stands across the row.
      if (name == GameField::MountainVert) view->SetRotation(90);
      return view;
    });
  }
  AddNamed<HpBarView>(pool, GameField::HPBar);
  pool.Register(GameField::BigHPBar, [] {
    auto bar = std::make_unique<HpBarView>(std::string(GameField::BigHPBar));
    bar->SetWidthInCells(2);
    return bar;
  });
  AddNamed<DoubleHpBar>(pool, "DoubleHpBar");
  AddNamed<SegmentedHpBarView>(pool, GameField::HPBarSegmented);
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
