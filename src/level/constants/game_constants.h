/*
 * Collects fixed names, paths and numbers for the board, the world map, PVP, text icons, feature
 * unlocks and the shop. Most are compile-time values usable without any setup. The PVP switches
 * are the exception: they are changeable, shared by the whole program and all start as false. Some
 * strings are complete paths and others only names or patterns, so check which kind a constant is
 * before joining it; TemplatePath expects a folder and a name.
 */
#pragma once

#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "level/elements/color_type.h"

namespace level {

/// The template paths and names of the board's visuals. A template is found at the base, the
/// folder of its kind and its name: "Prefabs/GameField/" + "Overlay" + "/" + "HpBar".
struct GameFieldConstants {
  // Ends with a slash, so a name can be appended directly. The patterns below repeat this text
  // instead of using it, so moving the base folder means editing each of them too.
  static constexpr std::string_view GameFieldPrefix = "Prefabs/GameField/";
  // {0} is the folder and {1} the name. TemplatePath uses this pattern whatever folder it is
  // given, so editing ZoneFormat, OverlayFormat or ActionFormat, which hold the same text today,
  // does not change its results.
  static constexpr std::string_view FloorFormat = "Prefabs/GameField/{0}/{1}";
  static constexpr std::string_view ZoneFormat = "Prefabs/GameField/{0}/{1}";
  static constexpr std::string_view OverlayFormat = "Prefabs/GameField/{0}/{1}";
  static constexpr std::string_view ActionFormat = "Prefabs/GameField/{0}/{1}";
  // Has one slot and no folder level: "Wall" gives "Prefabs/GameField/Wall". Formatting it with a
  // folder and a name would use the folder and silently ignore the name.
  static constexpr std::string_view ElementsFormat = "Prefabs/GameField/{0}";
  // Already contains "Action/Bullets/", so it takes a bare bullet name. The constants below that
  // start with "Bullets/" would double that folder here; they fit TemplatePath with ActionPrefix,
  // which turns "Bullets/ArrowBullet" into "Prefabs/GameField/Action/Bullets/ArrowBullet".
  static constexpr std::string_view BulletFormat = "Prefabs/GameField/Action/Bullets/{0}";
  // The folder names carry no slashes, because TemplatePath's pattern supplies them.
  static constexpr std::string_view FloorPrefix = "Floor";
  static constexpr std::string_view ZonePrefix = "Zone";
  static constexpr std::string_view ElementsPrefix = "Elements";
  static constexpr std::string_view OverlayPrefix = "Overlay";
  static constexpr std::string_view ActionPrefix = "Action";

  // The words are swapped between constant and value: PortalEnter holds "EnterPortal".
  static constexpr std::string_view PortalEnter = "EnterPortal";
  static constexpr std::string_view PortalExit = "ExitPortal";
  // Holds just "Box"; the separate constant Trap further down holds "Trap".
  static constexpr std::string_view TrapBox = "Box";
  // The constants write HP where the values write "Hp"; keep the value's case when typing a name
  // by hand.
  static constexpr std::string_view HPBar = "HpBar";
  static constexpr std::string_view BigHPBar = "BigHpBar";
  static constexpr std::string_view HPBarSegmented = "HpBarSegmented";
  // The three variants add an underscore and a suffix to the plain "DamagedHealth" name, which has
  // its own constant below.
  static constexpr std::string_view DamagedHealthPowerTile = "DamagedHealth_powerTile";
  static constexpr std::string_view DamagedHealthBoostedAttack = "DamagedHealth_boostedAttack";
  static constexpr std::string_view DamagedHealthSplashDamage = "DamagedHealth_splashDamage";
  static constexpr std::string_view UnitCrit = "CritDamage";
  static constexpr std::string_view AddedMovesEffect = "AddedMoves";
  // The value names the colour bomb although the constant speaks of mana; the value decides which
  // template is found.
  static constexpr std::string_view ManaBoostEffect = "ColorBombBoost";
  // The file name part is lower case here, unlike the other bullets.
  static constexpr std::string_view Bullet = "Bullets/bullet";
  static constexpr std::string_view ReanimatorBullet = "Bullets/ReanimatorBullet";
  static constexpr std::string_view FireworkBullet = "Bullets/FireworkBullet";
  static constexpr std::string_view ArrowBullet = "Bullets/ArrowBullet";
  static constexpr std::string_view LightningBoltBullet = "Bullets/LightningBoltBullet";
  // A pattern, not a finished name: fill {0} first. TemplatePath does not expand slots inside its
  // arguments, so passing this directly would leave "{0}Trail" in the path.
  static constexpr std::string_view BodySnatcherTrail = "Bullets/{0}Trail";
  static constexpr std::string_view Boss1Bullet = "Bullets/Boss1Bullet";
  // Has no "Bullets/" part, unlike Boss1Bullet, so the two resolve to different folders.
  static constexpr std::string_view Boss1Attack = "VFX_Boss1Attack";
  static constexpr std::string_view VFX_UnitToEnemy = "VFX_Unit_to_EnemyTransformation";
  static constexpr std::string_view ThiefCounterTrail = "VFX_ThiefCounter";
  static constexpr std::string_view SpawnModifierBullet = "Bullets/SpawnModifierBullet";
  static constexpr std::string_view VFX_BackupAttack_Combo = "VFX_backupAttack_trail";
  static constexpr std::string_view VFX_Damage = "VFX_GetDamage";
  // The value starts with a lower-case "vfx_", while its neighbours mostly use "VFX_".
  static constexpr std::string_view VFX_SplashDamage_Enemy = "vfx_powerUp_splashDamage";
  // Neither captain value has the VFX_ start that the constants have.
  static constexpr std::string_view VFX_CaptainBurst = "CaptainGlow";
  static constexpr std::string_view VFX_CaptainTrail = "CaptainTrail";
  static constexpr std::string_view VFX_BarrelBarrage_Smoke = "VFX_barrel_barrage";
  static constexpr std::string_view VFX_RollingReinforcement_Trail =
      "VFX_rolling_reinforcement_trail";
  static constexpr std::string_view VFX_SurpriseSkirmish_Dice = "VFX_surprise_skirmish";
  static constexpr std::string_view VFX_Booster_Golden_Fire_Overlay =
      "VFX_golden_fire_overlay_attack";
  static constexpr std::string_view VFX_Extra_Move_PVP = "pvp_extra_move";
  static constexpr std::string_view VFX_Score_PVP = "ScoreTrail";
  static constexpr std::string_view VFX_Extra_Move_Paw_Trail_PVP = "ExtraMoveTrail";
  static constexpr std::string_view VFX_DamageBabyDragon = "VFX_GetDamageBabyDragon";
  static constexpr std::string_view VFX_DamageDragonNest = "VFX_GetDamageDragonNest";
  static constexpr std::string_view VFX_DamageCatadragon = "VFX_GetDamageCatadragon";
  // Carries its subfolder in the value, so it is joined like the bullet names above.
  static constexpr std::string_view VFX_DragonThrowBarricade = "Bullets/VFX_DragonThrowBarricade";

  // From here to BonusDamage each constant is spelled exactly like its value, so a template can be
  // searched for under either.
  static constexpr std::string_view SimpleTile = "SimpleTile";
  static constexpr std::string_view Wall = "Wall";
  static constexpr std::string_view BushWall = "BushWall";
  static constexpr std::string_view Gap = "Gap";
  static constexpr std::string_view HugePatrolZone = "HugePatrolZone";
  static constexpr std::string_view BigZonePart = "BigZonePart";
  static constexpr std::string_view TutorialHighlightZone = "TutorialHighlightZone";
  static constexpr std::string_view HighlightZone = "HighlightZone";
  static constexpr std::string_view PatrolZone = "PatrolZone";
  static constexpr std::string_view CanyonZone = "CanyonZone";
  static constexpr std::string_view BossMoleZone = "BossMoleZone";
  static constexpr std::string_view Conveyor = "Conveyor";
  // Vertical and horizontal barricades are separate templates, as are the mountains below; the
  // orientation is chosen by name.
  static constexpr std::string_view BarricadeVert = "BarricadeVert";
  static constexpr std::string_view BarricadeHor = "BarricadeHor";
  static constexpr std::string_view MountainVert = "MountainVert";
  static constexpr std::string_view MountainHor = "MountainHor";
  static constexpr std::string_view Trap = "Trap";
  static constexpr std::string_view Vine = "Vine";
  static constexpr std::string_view Ties = "Ties";
  static constexpr std::string_view TiesHealer = "TiesHealer";
  static constexpr std::string_view TiesShielder = "TiesShielder";
  static constexpr std::string_view TiesRam = "TiesRam";
  static constexpr std::string_view DamagedHealth = "DamagedHealth";
  static constexpr std::string_view ReleasedObject = "ReleasedObject";
  static constexpr std::string_view ThiefOverlay = "ThiefOverlay";
  static constexpr std::string_view MultiStageSign = "MultiStageSign";
  // This and DeadlyWind are also booster kinds, but here they are only template names, with no
  // link to the BoosterType numbers.
  static constexpr std::string_view Slingshot = "Slingshot";
  static constexpr std::string_view DeadlyWind = "DeadlyWind";
  static constexpr std::string_view BodySnatcherAttack = "BodySnatcherAttack";
  static constexpr std::string_view VFX_EnemySpawn = "VFX_EnemySpawn";
  static constexpr std::string_view VFX_Boss2Jump = "VFX_Boss2Jump";
  static constexpr std::string_view ThiefGold = "ThiefGold";
  static constexpr std::string_view Poisoned = "Poisoned";
  static constexpr std::string_view PoisonWeapon = "PoisonWeapon";
  static constexpr std::string_view ColorBomb = "ColorBomb";
  static constexpr std::string_view Blocked = "Blocked";
  static constexpr std::string_view BlockedAdditional = "BlockedAdditional";
  static constexpr std::string_view EnemySpeechBubble = "EnemySpeechBubble";
  static constexpr std::string_view VFX_Swipe = "VFX_Swipe";
  static constexpr std::string_view VFX_Match = "VFX_Match";
  static constexpr std::string_view VFX_MatchCombo = "VFX_MatchCombo";
  static constexpr std::string_view VFX_AfterMatchCombo = "VFX_AfterMatchCombo";
  static constexpr std::string_view VFX_ColorBombCharger = "VFX_ColorBombCharger";
  static constexpr std::string_view VFX_LightningDamage = "VFX_LightningDamage";
  static constexpr std::string_view VFX_Death = "VFX_Death";
  static constexpr std::string_view VFX_BabyDragonSpawn = "VFX_BabyDragonSpawn";
  static constexpr std::string_view VFX_Arrow = "VFX_Arrow";
  static constexpr std::string_view VFX_SleepingPotion = "VFX_SleepingPotion";
  static constexpr std::string_view VFX_Fall = "VFX_Fall";
  static constexpr std::string_view VFX_GetDamageInShield = "VFX_GetDamageInShield";
  static constexpr std::string_view VFX_WoodDestroy = "VFX_WoodDestroy";
  static constexpr std::string_view VFX_IronDestroy = "VFX_IronDestroy";
  static constexpr std::string_view VFX_UnitHide = "VFX_UnitHide";
  static constexpr std::string_view VFX_BoxOverUnit = "VFX_BoxOverUnit";
  static constexpr std::string_view VFX_Heal = "VFX_Heal";
  static constexpr std::string_view VFX_HealBar = "VFX_HealBar";
  static constexpr std::string_view VFX_ReanimatorRebirth = "VFX_ReanimatorRebirth";
  static constexpr std::string_view VFX_BossMoleAppear = "VFX_BossMoleAppear";
  static constexpr std::string_view VFX_PowerTileAttack = "VFX_PowerTileAttack";
  // The same effect has one template for enemies and one for friendly units, told apart by the
  // last word.
  static constexpr std::string_view VFX_boostedAttack_Enemy = "VFX_boostedAttack_Enemy";
  static constexpr std::string_view VFX_boostedAttack_Friendly = "VFX_boostedAttack_Friendly";
  static constexpr std::string_view VFX_BossCatadragonAttack = "VFX_BossCatadragonAttack";
  static constexpr std::string_view VFX_BabyDragonAttack = "VFX_BabyDragonAttack";
  static constexpr std::string_view VFX_UnitToFirework = "VFX_UnitToFirework";
  static constexpr std::string_view BonusDamage = "BonusDamage";

  /// Milliseconds between a splash attack and its damage.
  static constexpr int SplashAttackDamageDelay = 200;
  // Already a full path. Sending it through TemplatePath would put the base folder in twice.
  static constexpr std::string_view AdditionalBackgroundArtPath =
      "Prefabs/GameField/AdditionalBackgroundArt";

  /// A template's path: the folder of its kind and its name, in the shared format.
  static std::string TemplatePath(std::string_view folder, std::string_view name);
};

/// The world map's template paths and names.
struct MapConstants {
  // Ends with a slash: followed by LevelButton it gives "Prefabs/Map/LevelButton".
  static constexpr std::string_view MapPrefix = "Prefabs/Map/";
  static constexpr std::string_view LevelButton = "LevelButton";
  static constexpr std::string_view LevelButtonBoss = "LevelButtonBoss";
  /// A localisation key.
  static constexpr std::string_view ComingSoonTexKey = "comingSoonTextKey";
  static constexpr int CheatTime = 69;
  // The constants ending in Path are complete and must not get MapPrefix in front; they also do
  // not follow a change to it.
  static constexpr std::string_view BonusBoxCounterPath = "Prefabs/Map/BonusBoxCounter";
  static constexpr std::string_view BonusBoxRewardsHintPath = "Prefabs/Map/BonusBoxRewardsHint";
  static constexpr std::string_view ChestVfxPath = "Prefabs/Map/VFX_Chest";
  static constexpr std::string_view HouseRepairVfxPath = "Prefabs/Map/VFX_HouseRepair";
  // Lies under "Prefabs/VFX/", outside the map folder of the paths above.
  static constexpr std::string_view LevelBuildingVfxPath = "Prefabs/VFX/VFX_LevelBuilding_Glow";
};

/// PVP settings, switches and the display colour of each unit colour.
struct PVPConstants {
  /// Unit moves in PVP take this share of their single-player time.
  static constexpr float UnitMoveDurationMultiplier = 0.8f;
  // A factor, not a time: 1000 ms becomes 500 ms. The product with an integer time is a float and
  // needs converting back where whole milliseconds are expected.
  static constexpr float CameraTransitionDurationMultiplier = 0.5f;
  /// Developer switches, turned on only by the developer tools' PVP panel.
  static bool CheatIsOfflineGameActive;
  // Independent of the offline switch; setting one leaves the other as it was.
  static bool CheatPVPConfigActive;
  /// Set when the player launches the first scripted PVP match.
  static bool IsFTUEMatchA;
  // Each match has its own flag, and setting one does not clear the others.
  static bool IsFTUEMatchB;
  static bool IsFTUEMatchC;

  /// RGBA from 0 to 1; transparent black for a colour that is not a unit colour.
  static glm::vec4 CatToColor(ColorType color);
};

/// Rich-text tags of the inline icons of the text sprite sheet.
struct TextIconConstants {
  // {0} takes the icon's number: 2 gives "<sprite name=TextSprites_2>", the Coin tag.
  static constexpr std::string_view TextIconFormat = "<sprite name=TextSprites_{0}>";
  // The four tags are strings built at program start, not compile-time constants, so they cannot
  // be used in constant expressions. Their numbers run from 0 to 3 in this order.
  static const std::string Energy;
  static const std::string RewardVideoEnergy;
  static const std::string Coin;
  static const std::string RewardVideo;
};

/// Fixed unlock values of features, as stored.
struct FeatureUnlockConstants {
  // Several values coincide with entries of UnlockLevel: 1005 is also ArrowRain, 1006 Purple and
  // 1002 LeaderGang. They are separate constants, so changing one does not move its twin.
  static constexpr int CampUnlockLevel = 8;
  static constexpr int ColorBombUnlockLevel = 6;
  static constexpr int QuestUnlockLevel = 1005;
  static constexpr int HintUnlockLevel = 1006;
  static constexpr int BoosterUpgrades = 1002;

  // Reached as FeatureUnlockConstants::UnlockLevel::Green. ArrowRain is written without the s that
  // BoosterType::ArrowsRain has.
  struct UnlockLevel {
    static constexpr int Green = 4;
    static constexpr int Yellow = 9;
    static constexpr int Purple = 1006;
    static constexpr int LeaderGang = 1002;
    static constexpr int ArrowRain = 1005;
    static constexpr int ChainLightning = 1010;
  };
};

// The chest's value equals UnlockLevel::Green, 4, but is set independently of it.
struct ShopConstants {
  static constexpr int HourlyChestUnlockLevel = 4;
  static constexpr int BoosterBuyCount = 3;
};

}  // namespace level
