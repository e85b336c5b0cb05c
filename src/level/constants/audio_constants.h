/*
 * Gathers the string ids by which sounds and music are named, plus four calls that build or choose
 * an id at run time. The fixed ids are compile-time views of string literals, so they need no
 * definition elsewhere and stay valid for the whole program. CurrentChapter is the one piece of
 * changeable state: ChapterMusic and AmbChapterMusic read it afresh on each call, so it has to be
 * set first. EnemyDeath and TurnsToEnemy draw one of three ids, so two calls in a row can differ;
 * keep the result when the same sound is needed twice.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace level {

/// The sound and music ids; they must match the ids of the audio databases, misspellings and all.
struct AudioConstants {
  /// No sound.
  static constexpr std::optional<std::string_view> None = std::nullopt;
  /// The resource folder of the audio databases.
  static constexpr std::string_view AudioPrefix = "Audio";
  // Names a database, not a sound, so it is not an id to play.
  static constexpr std::string_view DefaultDatabase = "DefaultAudioDatabase";
  // Carries its own trailing underscore. ChapterMusic adds "chapter_" and the number, so chapter 3
  // gives "music_chapter_3".
  static constexpr std::string_view MusicPrefix = "music_";
  // Already contains "chapter_", unlike MusicPrefix, so AmbChapterMusic adds the bare number:
  // chapter 3 gives "amb_chapter_3".
  static constexpr std::string_view AmbMusicPrefix = "amb_chapter_";

  // The fixed music ids are written out in full, not built from MusicPrefix; changing the prefix
  // would alter the chapter music but leave these as they are.
  static constexpr std::string_view APMusic = "music_action";
  static constexpr std::string_view ShopMusic = "music_shop";
  static constexpr std::string_view CampMusic = "music_camp";
  static constexpr std::string_view SlotMusic = "music_slot_bg";
  static constexpr std::string_view SpinFastMusic = "music_spin_fast";
  static constexpr std::string_view SpinSlowMusic = "music_spin_slow";
  // Mixed case inside an otherwise lower-case group; string comparison is case-sensitive, so the
  // capitals are part of the id.
  static constexpr std::string_view PiggyBackgroundMusic = "music_PiggyBank_Background";
  // The SFX_ of the constant is not in the value, and neither is "music_": a test for MusicPrefix
  // would not recognise this one as music.
  static constexpr std::string_view SFX_ThiefRaffleBackgroundMusic = "ThiefRaffleBackgroundMusic";
  static constexpr std::string_view BuildingRepair = "building_repair";
  // The value has a single r in "curency" while the constant has two. Correcting the value would
  // change the id.
  static constexpr std::string_view CurrencySound = "curency_sound";
  static constexpr std::string_view StarCurrencySound = "sfx_star_currency";
  // EnemyDeath picks among these three: a draw of 0 gives the first, 1 the second and anything
  // else the third. A fourth voice would need a wider draw and another case there, not just
  // another constant.
  static constexpr std::string_view EnemyDeath1Voice = "enemy_death_1_voice";
  static constexpr std::string_view EnemyDeath2Voice = "enemy_death_2_voice";
  static constexpr std::string_view EnemyDeath3Voice = "enemy_death_3_voice";
  static constexpr std::string_view FillField = "fill_field";
  static constexpr std::string_view LevelFailed = "level_failed";
  static constexpr std::string_view LevelStarAppear = "level_star_appear";
  static constexpr std::string_view LevelWin = "level_win";
  static constexpr std::string_view Firework2 = "firework_2";
  static constexpr std::string_view LevelStart = "level_start";
  static constexpr std::string_view Matching = "matching";
  static constexpr std::string_view MatchingCombo = "matching_combo";
  // "swich" is spelled the same way in the constant and in the value; only the value takes part in
  // finding the sound.
  static constexpr std::string_view MenuSwich = "menu_swich";
  static constexpr std::string_view PopupClose = "popup_close";
  static constexpr std::string_view PopupOpen = "popup_open";
  static constexpr std::string_view Pow = "pow";
  static constexpr std::string_view PrisonerEscape = "prisoner_escape";
  static constexpr std::string_view PurchaseSound = "purchase_sound";
  static constexpr std::string_view RamMovement = "ram_movement";
  static constexpr std::string_view StoneDestroy = "stone_destroy";
  static constexpr std::string_view Swipe = "swipe";
  static constexpr std::string_view TapButton = "tap_button";
  static constexpr std::string_view ThiefMovement = "thief_movement";
  // The candidates of TurnsToEnemy, picked by the same three-way draw as the enemy death voices.
  static constexpr std::string_view TurnsToEnemy1 = "turns_to_enemy_1";
  static constexpr std::string_view TurnsToEnemy2 = "turns_to_enemy_2";
  static constexpr std::string_view TurnsToEnemy3 = "turns_to_enemy_3";
  static constexpr std::string_view UnlockChest = "unlock_chest";
  // These two values share no wording with their constants, so a search for "sfx_level" or
  // "sfx_upgrade" is needed to get from a database entry back to the code.
  static constexpr std::string_view UnitUpgradeSmall = "sfx_level";
  static constexpr std::string_view UnitUpgradeBig = "sfx_upgrade";
  // The three star ids have no picking method here, unlike the enemy death voices; the caller
  // names the one it wants.
  static constexpr std::string_view WinStarAppear1 = "win_star_appear_1";
  static constexpr std::string_view WinStarAppear2 = "win_star_appear_2";
  static constexpr std::string_view WinStarAppear3 = "win_star_appear_3";
  static constexpr std::string_view WoodDestroy = "wood_destroy";
  static constexpr std::string_view MetalDestroy = "metal_destroy";
  static constexpr std::string_view Chains = "chains";
  // The attack has one id without a voice and one with it, as separate sounds; the caller chooses
  // between them.
  static constexpr std::string_view BossAttack1NoVoice = "boss_attack_1_no_voice";
  static constexpr std::string_view BossAttack1Voice = "boss_attack_1_voice";
  static constexpr std::string_view BossCastEnemy2 = "boss_cast_enemy_2";
  static constexpr std::string_view BossPatrolMove = "boss_patrol_move";
  static constexpr std::string_view BossShield = "boss_shield";
  static constexpr std::string_view ShieldHit = "shield_hit";
  static constexpr std::string_view IceshaperShieldUp = "iceshaper_shield_up";
  static constexpr std::string_view IceshaperShieldDown = "iceshaper_shield_down";
  static constexpr std::string_view BottleUp = "bottle_up";
  static constexpr std::string_view BottleUse = "bottle_use";
  static constexpr std::string_view Bodysnatcher = "bodysnatcher";
  static constexpr std::string_view BodysnatcherAttack = "bodysnatcher_attack";
  static constexpr std::string_view BodysnatcherCrash = "bodysnatcher_crash";
  static constexpr std::string_view Portal = "portal";
  static constexpr std::string_view ComboVisualSound2 = "combo_visual_sound_2";
  static constexpr std::string_view BubbleSpeech1 = "bubble_speech_1";
  static constexpr std::string_view Essence = "essence";
  // The digits are two numbers run together: Boss41 stands for "Boss_4_1", not for a boss 41.
  // These values also start with a capital B, while the boss ids above are lower case.
  static constexpr std::string_view Boss41 = "Boss_4_1";
  static constexpr std::string_view Boss42 = "Boss_4_2";
  static constexpr std::string_view Boss43 = "Boss_4_3";
  static constexpr std::string_view Boss44 = "Boss_4_4";
  static constexpr std::string_view Boss5BarrelOpen = "Boss_5_barrel_open";
  static constexpr std::string_view Boss5BarrelTurn = "Boss_5_barrel_turn";
  static constexpr std::string_view Boss5BarrelTwitch = "Boss_5_barrel_twitch";
  static constexpr std::string_view Boss5BarrelUp = "Boss_5_barrel_up";
  static constexpr std::string_view Boss5CatapultAttack = "Boss_5_catapult_attack";
  static constexpr std::string_view Boss5CatapultDestroy = "Boss_5_catapult_destroy";
  static constexpr std::string_view Boss5CatapultMove = "Boss_5_catapult_move";
  static constexpr std::string_view Boss5CatapultRecharge = "Boss_5_catapult_recharge";
  // The constant is written WhiteWalker here but Whitewalker in the arrays below; C++ treats the
  // two spellings as different names, though the values share the stem "whitewalker".
  static constexpr std::string_view WhiteWalkerCover = "whitewalker_cover";
  static constexpr std::string_view WhiteWalkerUncover = "whitewalker_uncover";
  static constexpr std::string_view WhiteWalkerDeath = "whitewalker_death";
  // The value uses the stem "femalesqueleton", as the DragonTamerDamageUncover array does; nothing
  // in the id mentions the constant's name.
  static constexpr std::string_view DragonTamerDeath = "femalesqueleton_death";
  // Damage has a single id per state here, where the white walker has an array of three per state,
  // so code written for one cannot index the other.
  static constexpr std::string_view SiegeMachineDamageCover = "siegemachine_damage_cover";
  static constexpr std::string_view SiegeMachineDamageUncover = "siegemachine_damage_uncover";
  static constexpr std::string_view SiegeMachineCover = "siegemachine_cover";
  static constexpr std::string_view SiegeMachineUncover = "siegemachine_uncover";
  static constexpr std::string_view SiegeMachineDeath = "siegemachine_death";
  static constexpr std::string_view click = "click_1";
  // In this group SFX_ belongs to the constant only: SFX_ThiefRaffleIntro holds
  // "ThiefRaffleIntro". Further down it is part of the id as well: SFX_OpnChst holds
  // "SFX_OpnChst".
  static constexpr std::string_view SFX_ThiefRaffleDoubleReward1 = "ThiefRaffleDoubleReward_1";
  static constexpr std::string_view SFX_ThiefRaffleDoubleReward2 = "ThiefRaffleDoubleReward_2";
  static constexpr std::string_view SFX_ThiefRaffleGoldCloud = "ThiefRaffleGoldCloud";
  static constexpr std::string_view SFX_ThiefRaffleIntro = "ThiefRaffleIntro";
  static constexpr std::string_view SFX_ThiefRaffleOpening1 = "ThiefRaffleOpening_1";
  static constexpr std::string_view SFX_ThiefRaffleShuffle = "ThiefRaffleShuffle";

  // From here to vo_yourturn each constant is spelled exactly like its value, odd spellings such
  // as "largel" included. Renaming a constant is harmless to the lookup; changing its value is
  // not.
  static constexpr std::string_view coins_flying_largel_Final = "coins_flying_largel_Final";
  static constexpr std::string_view coins_flying_small_Final = "coins_flying_small_Final";
  static constexpr std::string_view coins_reward_large_final = "coins_reward_large_final";
  static constexpr std::string_view coins_reward_small_final = "coins_reward_small_final";
  static constexpr std::string_view item_reward_final = "item_reward_final";
  static constexpr std::string_view jackpot = "jackpot";
  static constexpr std::string_view slot_machine_appear_final = "slot_machine_appear_final";
  // The three stop sounds are repeated as literals in StopSounds, so a changed id has to be
  // changed in both places. The first has no second number: the series runs "_1", "_1_2", "_1_3".
  static constexpr std::string_view Stop_sound_1 = "Stop_sound_1";
  static constexpr std::string_view Stop_sound_1_2 = "Stop_sound_1_2";
  static constexpr std::string_view Stop_sound_1_3 = "Stop_sound_1_3";
  static constexpr std::string_view SFX_IntroDlyBns = "SFX_IntroDlyBns";
  static constexpr std::string_view SFX_ChsMvmnt = "SFX_ChsMvmnt";
  static constexpr std::string_view SFX_PckAChstPpUp = "SFX_PckAChstPpUp";
  static constexpr std::string_view SFX_OpnChst = "SFX_OpnChst";
  static constexpr std::string_view SFX_JckPtJgle = "SFX_JckPtJgle";
  static constexpr std::string_view SFX_PiggyBankIcon_Absorbing = "SFX_PiggyBankIcon_Absorbing";
  static constexpr std::string_view SFX_PiggyBankIcon_Rejecting = "SFX_PiggyBankIcon_Rejecting";
  static constexpr std::string_view SFX_PiggyBankJingle_Claiming = "SFX_PiggyBankJingle_Claiming";
  static constexpr std::string_view SFX_PiggyBankClaim_Bankroll = "SFX_PiggyBankClaim_Bankroll";
  static constexpr std::string_view SFX_PiggyBankScreen_Closing = "SFX_PiggyBankScreen_Closing";
  static constexpr std::string_view SFX_PiggyBankScreen_Opening = "SFX_PiggyBankScreen_Opening";
  // The "_Loop" ending is only text in the id; this constant carries no playback setting.
  static constexpr std::string_view SFX_Engy_Loop = "SFX_Engy_Loop";
  static constexpr std::string_view SFX_MltpldJckpot = "SFX_MltpldJckpot";
  static constexpr std::string_view SFX_RollBckNmbrs = "SFX_RollBckNmbrs";
  static constexpr std::string_view SFX_RolngUpNmbrs = "SFX_RolngUpNmbrs";
  static constexpr std::string_view SFX_GftThrsldRchd = "SFX_GftThrsldRchd";
  static constexpr std::string_view SFX_PrgrsBrFlng = "SFX_PrgrsBrFlng";
  static constexpr std::string_view SFX_ExtrGldnWdge = "SFX_ExtrGldnWdge";
  static constexpr std::string_view SFX_GldnWdgWnNrml = "SFX_GldnWdgWnNrml";
  static constexpr std::string_view SFX_Jackpt = "SFX_Jackpt";
  static constexpr std::string_view SFX_WheelSpinning_Loop = "SFX_WheelSpinning_Loop";
  static constexpr std::string_view SFX_WhlRstNrml = "SFX_WhlRstNrml";
  static constexpr std::string_view SFX_WhlScrnOpng = "SFX_WhlScrnOpng";
  static constexpr std::string_view SFX_XtraGldnWdgWndw = "SFX_XtraGldnWdgWndw";
  static constexpr std::string_view SFX_WhlClckBtn = "SFX_WhlClckBtn";
  static constexpr std::string_view clock_1 = "clock_1";
  static constexpr std::string_view movement_1 = "movement_1";
  static constexpr std::string_view movement_2 = "movement_2";
  static constexpr std::string_view movement_3 = "movement_3";
  static constexpr std::string_view negative_feedback_1 = "negative_feedback_1";
  static constexpr std::string_view negative_rotation_1 = "negative_rotation_1";
  static constexpr std::string_view negative_rotation_2 = "negative_rotation_2";
  static constexpr std::string_view negative_rotation_end_1 = "negative_rotation_end_1";
  static constexpr std::string_view positive_rotation_end_1 = "positive_rotation_end_1";
  static constexpr std::string_view rotation_loop = "rotation_loop";
  static constexpr std::string_view positive_rotation_1 = "positive_rotation_1";
  static constexpr std::string_view positive_rotation_2 = "positive_rotation_2";
  static constexpr std::string_view positive_magic_1 = "positive_magic_1";
  static constexpr std::string_view positive_magic_2 = "positive_magic_2";
  static constexpr std::string_view sound_horn_1 = "sound_horn_1";
  static constexpr std::string_view vo_booster = "vo_booster";
  static constexpr std::string_view vo_extramove = "vo_extramove";
  static constexpr std::string_view vo_finalround = "vo_finalround";
  static constexpr std::string_view vo_potionready = "vo_potionready";
  static constexpr std::string_view vo_rivalsturn = "vo_rivalsturn";
  // Numbered ids exist for rounds 1 to 5 only. An id built from "vo_round" and a number matches a
  // constant here up to 5; a round 6 has none, and vo_round is the id without a number.
  static constexpr std::string_view vo_round1 = "vo_round1";
  static constexpr std::string_view vo_round2 = "vo_round2";
  static constexpr std::string_view vo_round3 = "vo_round3";
  static constexpr std::string_view vo_round4 = "vo_round4";
  static constexpr std::string_view vo_round5 = "vo_round5";
  static constexpr std::string_view vo_round = "vo_round";
  static constexpr std::string_view vo_timesup = "vo_timesup";
  static constexpr std::string_view vo_yourturn = "vo_yourturn";

  // Entry 0 holds the id ending in "_1", so valid indexes are 0 to 2. The count is part of the
  // type: a fourth id does not compile until the 3 is raised, and a count larger than the list
  // leaves empty ids at the end.
  static constexpr std::array<std::string_view, 3> WhitewalkerDamageUncover = {
      "whitewalker_damage_uncover_1", "whitewalker_damage_uncover_2",
      "whitewalker_damage_uncover_3"};
  static constexpr std::array<std::string_view, 3> WhitewalkerDamageCover = {
      "whitewalker_damage_cover_1", "whitewalker_damage_cover_2", "whitewalker_damage_cover_3"};
  // Four entries where the neighbouring arrays have three. Take the bound of a random pick from
  // size(): a fixed 3 would never reach the last id, and a fixed 4 would overrun the others.
  static constexpr std::array<std::string_view, 4> DragonTamerDamageUncover = {
      "femalesqueleton_damage_1", "femalesqueleton_damage_2", "femalesqueleton_damage_3",
      "femalesqueleton_damage_4"};
  // The same ids as the Stop_sound constants, in the same order, for code that selects by index.
  static constexpr std::array<std::string_view, 3> StopSounds = {"Stop_sound_1", "Stop_sound_1_2",
                                                                 "Stop_sound_1_3"};

  /// The chapter whose music plays; -1 until the world map shows a chapter page.
  static int CurrentChapter;

  /// "music_chapter_N" for the current chapter; none while it is below 0.
  static std::optional<std::string> ChapterMusic();
  /// "amb_chapter_N" for the current chapter; none while it is below 0.
  static std::optional<std::string> AmbChapterMusic();
  /// One of the three enemy death voices, drawn from the engine's global generator.
  static std::string_view EnemyDeath();
  /// One of the three turns-to-enemy sounds, drawn the same way.
  static std::string_view TurnsToEnemy();
};

}  // namespace level
