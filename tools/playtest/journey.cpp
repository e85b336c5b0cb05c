#include "journey.h"

#include <chrono>
#include <iostream>

#include <fmt/format.h>

#include "driver.h"
#include "engine/container.h"
#include "engine/localization.h"
#include "level/model/level_ids.h"
#include "player_data/save/user_model.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "tutorial/tutorial_controller.h"
#include "wallet/currencies_controller.h"

namespace playtest {
namespace {

constexpr const char* kInAppClose = "GenericInAppPopup/Panel/Content/Close";

/// What the player presses when it shows, the first that can be pressed winning.
struct Choice {
  const char* Control;
  const char* Shot;
  /// A screen that teaches something: the journey counts it as a tutorial passed.
  bool Teaches = false;
  /// Pressed only once nothing else has shown for a while: the map's own places.
  bool Last = false;
};

constexpr Choice kChoices[] = {
    {Driver::kTutorialOk, "tutorial"},
    {"GameSetup/Panel/Apply", "dev_setup"},
    {"PolicyPopup/Panel/Accept", "policy"},
    // A message, an error's among them: its button (OK, Retry, Continue) is what a player presses.
    {"SimplePopup/Panel/Buttons/Confirm", "message"},
    {"LoginPopup/Panel/Play", "login_offer"},
    {"WinPopup/Panel/Buttons/Next", "win"},
    {"BoosterUnlockedPopup/Panel/Confirm", "booster_unlocked", true},
    {Driver::kMentorRewardOk, "mentor_reward"},
    {"ActiveEffectsMapTutorialPopup/Panel/GotIt", "active_effects_tutorial"},
    {"RewardPopup/Panel/Claim", "reward"},
    {"ScoreBonusProgressPopup/Panel/Continue", "score_bonus"},
    {"BonusRewardsPopup/Panel/Claim", "bonus_rewards"},
    {"CumulativeBonusPopup/Panel/Continue", "streak"},
    {kInAppClose, "inapp_message"},
    {"QuestPopup/Panel/Daily1/Claim/Pulse/ClaimButton", "quest_claim"},
    {"QuestPopup/Panel/Daily2/Claim/Pulse/ClaimButton", "quest_claim"},
    {"QuestPopup/Panel/Daily3/Claim/Pulse/ClaimButton", "quest_claim"},
    {"QuestPopup/Panel/Weekly/Claim/Pulse/ClaimButton", "quest_claim"},
    {"QuestPopup/Panel/Close", "quests", false, true},
    {"RateUsPopup/Panel/Close", "rate_us"},
    {"PiggyPopup/Panel/Close", "piggy"},
    {"UpgradeScreen/Panel/Close", "camp_upgraded"},
    {"OfferPopup/Panel/Close", "personal_offer"},
    {"BonusWheelPopup/Panel/SpinButton", "bonus_wheel"},
    {"BonusWheelPopup/Panel/OfferWindow/Close", "bonus_wheel_offer"},
    {"LevelPopup/Panel/Play", "level_popup"},
    {"NextChapterDoor", "next_chapter_door", false, true},
};

// The hints of a level won by following them are never this many moves apart from its win.
constexpr int kMovesPerLevel = 60;
// A level lost is played again until it is won, as a player would: the hints lose some of the
// campaign's levels now and then, and a run of losses must not end the journey. (This bound only
// stops a level that the hints can never win.)
constexpr int kTriesPerLevel = 25;
// Longer than any animation between two screens: nothing to press this long is a dead end.
constexpr double kIdleSeconds = 40;
// A journey still on its way after this long is stuck. An unoptimised build is slower, most of all
// where every frame's list is built (the bench's textured levels): there a level took 10 to 26
// times as long as in the same build windowless, and thirty levels over half an hour.
#ifdef __OPTIMIZE__
constexpr double kWallSeconds = 900;
#else
constexpr double kWallSeconds = 8 * 900;
#endif
// The energy shop's video, and its refill, bought once the videos have run out for the hour.
// (The video stands in the shop's rows, or alone when the shop's offers could not be fetched.)
constexpr const char* kEnergyShop = "EnergyShopPopup/Panel";
constexpr const char* kEnergyVideo = "AdItem/BuyButton";
constexpr const char* kEnergyRefill =
    "EnergyShopPopup/Panel/Scroll/Content/Items/AdventureRow/tarnwick.energy.refill/BuyButton";
// What the energy shop shows when it has nothing to sell, and its close.
constexpr const char* kEnergyShopEmpty = "EnergyShopPopup/Panel/Empty";
constexpr const char* kEnergyShopClose = "EnergyShopPopup/Panel/Close";
// The map's own places wait this long for a popup that may still come.
constexpr double kMapIdleSeconds = 3;
// The mentor comes in 0.2 s after his line and his bubble grows for 0.2 s more.
constexpr double kMentorInSeconds = 0.5;

/// A lesson waiting for the player: he reads the mentor's line and presses OK, or presses what
/// the paw points at. False when no lesson waits.
bool AnswerTutorial(Driver& driver, const std::function<void(const std::string&)>& shot) {
  if (driver.CanTap(Driver::kTutorialOk)) {
    shot("tutorial");
    driver.Tap(Driver::kTutorialOk);
    return true;
  }
  if (driver.Shows("Pointer/Paw")) {
    shot("tutorial_paw");
    return driver.TapTutorialPaw();
  }
  return false;
}

/// Whether the mentor's line on screen is the one of one of these text keys.
bool MentorSays(Driver& driver, std::initializer_list<const char*> keys) {
  const std::string shown = driver.ShownText("SpeechBubble/Background/Text");
  for (const char* key : keys) {
    if (!shown.empty() && shown == engine::Localization::Current().Get(key)) return true;
  }
  return false;
}

/// The level-start slot machine, when the level has one: the player takes its free spins (a level
/// played again may offer more than one) and, once what they paid has flown to the HUD, closes it
/// if it is still offering paid spins. A lesson of the machine is answered as it comes; one that
/// offers a paid spin is declined by the close, except the reminder's, whose gift pays the spin.
void PlaySlotMachine(Driver& driver, const std::function<void(const std::string&)>& shot) {
  constexpr double kStep = 0.5;
  constexpr double kSpin = 15;
  const std::string kFreeSpin = engine::Localization::Current().Get("free_spin");
  shot("slot_machine");
  bool spun = false;
  for (double waited = 0; driver.Shows("SlotsPopup/Panel"); waited += kStep) {
    // The mentor's line is read before anything is pressed.
    const bool lesson = driver.Shows("TutorialScreen/Panel/MentorBottomPanel");
    if (!spun && lesson && driver.CanTap("SpinButton") &&
        MentorSays(driver, {"aptutorialLevel60_2", "aptutorialCoinLevel60_2"})) {
      // The mentor has just given what one spin costs: it is spent at once.
      shot("slot_reminder_gift");
      driver.Tap("SpinButton");
      if (driver.Shows("ShopPopup/Panel") || driver.Shows("EnergyShopPopup/Panel")) {
        throw StepFailure("the mentor's gift does not pay the spin he points at");
      }
      spun = true;
      waited = 0;
    } else if (spun && lesson && driver.CanTap("SlotsClose") &&
               !driver.CanTap(Driver::kTutorialOk)) {
      driver.Tap("SlotsClose");
      waited = 0;
    } else if (AnswerTutorial(driver, shot)) {
      // The paw of the machine's lesson points at its spin.
      spun = spun || !driver.Shows("Pointer/Paw");
      waited = 0;
    } else if (!lesson && driver.CanTap("SpinButton") &&
               (!spun || driver.ShownText("SpinButton/Label") == kFreeSpin)) {
      driver.Tap("SpinButton");
      spun = true;
      waited = 0;
    }
    if (waited >= kSpin && driver.CanTap("SlotsClose")) {
      driver.Tap("SlotsClose");
      waited = 0;
    }
    if (waited >= 4 * kSpin) throw StepFailure("the slot machine never went away");
    driver.Advance(kStep);
  }
}

/// Out of energy, Play opens the energy shop: the player watches its video to the end, closes
/// the video and then the shop, and the level popup's Play is there again.
void WatchEnergyVideo(Driver& driver, const std::function<void(const std::string&)>& shot) {
  constexpr double kVideo = 40;
  shot("energy_shop");
  driver.Tap("AdItem/BuyButton");
  driver.WaitFor("AdVideo/AdScreen/AdClose", 10);
  driver.Advance(kVideo);
  driver.Tap("AdVideo/AdScreen/AdClose");
  driver.WaitGone("AdVideo/AdScreen");
  driver.Advance(4);
  driver.Tap("EnergyShopPopup/Panel/Close");
  driver.WaitGone("EnergyShopPopup/Panel");
}

/// The player's energy.
double Energy(Driver& driver) {
  auto* wallet = driver.GetGame().Services().TryResolve<wallet::CurrenciesController>();
  return wallet ? wallet->GetCurrency(level::RewardDataEntityTypes::Energy) : 0;
}

/// The energy refill through the stand-in store's pay sheet, then the shop closed.
void BuyEnergyRefill(Driver& driver, const std::function<void(const std::string&)>& shot) {
  constexpr const char* kMessageButton = "SimplePopup/Panel/Buttons/Confirm";
  // A purchase that the server could not start ends in a message: the player closes it and
  // tries again.
  constexpr int kTries = 5;
  constexpr double kPaySheetSeconds = 10;
  constexpr double kLook = 0.25;
  // A refill paid for earlier whose check the server could not answer is handed back by the
  // store when the refill is asked for again: a message (the store refused a second one), and
  // the energy comes without a pay sheet.
  constexpr double kGrantSeconds = 8;
  const double before = Energy(driver);
  shot("energy_shop_refill");
  for (int tried = 1;; ++tried) {
    driver.Tap(kEnergyRefill);
    for (double waited = 0; waited < kPaySheetSeconds && !driver.Shows("StoreStandInPay") &&
                            !driver.CanTap(kMessageButton);
         waited += kLook) {
      driver.Advance(kLook);
    }
    if (driver.Shows("StoreStandInPay")) break;
    if (!driver.CanTap(kMessageButton) || tried == kTries) {
      throw StepFailure("never saw StoreStandInPay");
    }
    shot("purchase_failed");
    driver.Tap(kMessageButton);
    driver.WaitGone(kMessageButton);
    for (double waited = 0; waited < kGrantSeconds && Energy(driver) <= before; waited += kLook) {
      driver.Advance(kLook);
    }
    if (Energy(driver) > before) {
      shot("energy_refill_recovered");
      // The flying energy has landed before the shop is closed.
      driver.Advance(2);
      driver.Tap("EnergyShopPopup/Panel/Close");
      driver.WaitGone("EnergyShopPopup/Panel");
      return;
    }
  }
  driver.Tap("StoreStandInPay");
  driver.WaitGone("StoreStandInPay");
  driver.Advance(8);
  // Paid, but the server could not take the purchase in: a message says so, and the player
  // closes it.
  if (driver.CanTap(kMessageButton)) {
    shot("purchase_failed");
    driver.Tap(kMessageButton);
    driver.WaitGone(kMessageButton);
  }
  driver.Tap("EnergyShopPopup/Panel/Close");
  driver.WaitGone("EnergyShopPopup/Panel");
}

/// A developer start: the cheats' level chooser moves the progress on to `levelId`, as if every
/// level before it had been won.
void JumpTo(Driver& driver, int levelId, const std::function<void(const std::string&)>& shot) {
  constexpr int kMostSteps = 40;
  driver.Tap("MapHUDPopup/Panel/TopBar/SettingsButton");
  driver.Tap("SettingsPopup/Panel/Cheats");
  for (int i = 0; i < kMostSteps && driver.ShownText("CheatPopup/Panel/LevelLabel") != "000"; ++i) {
    driver.Tap("CheatPopup/Panel/Previous");
  }
  driver.Tap("CheatPopup/Panel/LevelInputField/LevelInput");
  driver.Type(std::to_string(level::Validate2Utils::ConvertLevelIdToNumber(levelId)));
  driver.Expect("CheatPopup/Panel/LevelLabel", fmt::format("{:03}", levelId));
  shot("cheat_jump");
  driver.Tap("Actions/Apply");
  driver.Advance(2);
}

/// After a win: every lesson of the level's own (not one of the map) has been passed.
void CheckLessonsPassed(Driver& driver, int levelId) {
  auto* tutorials = driver.GetGame().Services().TryResolve<tutorial::TutorialController>();
  if (!tutorials) return;
  const auto& user = driver.GetGame().Services().Resolve<player_data::UserModel>();
  for (const tutorial::TutorialStagePtr& stage : tutorials->Stages()) {
    auto* lesson = dynamic_cast<tutorial::ActionPhaseTutorialStage*>(stage.get());
    if (!lesson || lesson->LevelId() != levelId || user.IsTutorialStagePassed(stage->Id()))
      continue;
    throw StepFailure(
        fmt::format("level {} was won, but its lesson {} was not passed", levelId, stage->Id()));
  }
}

/// How often in a row the energy shop has offered nothing, since the last level won.
struct EnergyPatience {
  int EmptyShops = 0;
};

/// The energy shop that offers nothing: the hour's videos are used up and its page could not be
/// loaded. It says so ("closed for now"); the player closes it, waits a while and tries again: the
/// shop loads its page anew when it opens again. (His energy refills by itself too, and the videos
/// come back, but by the date, which runs as the wall clock and the server's do: the game time
/// that the journey advances does not move it.) True when the shop was such a one.
bool WaitOutEmptyEnergyShop(Driver& driver, const std::function<void(const std::string&)>& shot,
                            EnergyPatience& patience) {
  constexpr double kWaitSeconds = 60;
  constexpr double kStep = 5;
  // A page that failed this many times in a row is not coming back soon.
  constexpr int kMostEmptyShops = 12;
  const auto offersNothing = [&driver] {
    return driver.Shows(kEnergyShopEmpty) && !driver.CanTap(kEnergyVideo) &&
           !driver.CanTap(kEnergyRefill) && driver.CanTap(kEnergyShopClose);
  };
  if (!offersNothing()) return false;
  // The shop may still be loading its page behind an old refresh's look: a moment more.
  driver.Advance(2);
  if (!offersNothing()) return false;
  if (++patience.EmptyShops > kMostEmptyShops) {
    throw StepFailure("the energy shop offered nothing " + std::to_string(kMostEmptyShops) +
                      " times in a row");
  }
  shot("energy_shop_empty");
  std::cout << "the energy shop offers nothing: trying again in " << kWaitSeconds << " s"
            << std::endl;
  driver.Tap(kEnergyShopClose);
  driver.WaitGone(kEnergyShop);
  for (double waited = 0; waited < kWaitSeconds; waited += kStep) driver.Advance(kStep);
  return true;
}

/// The energy shop, when Play or a replay lacks energy: its video, or the refill once the videos
/// have run out for the hour, or, when it offers neither, a patient wait. False when no energy
/// shop shows.
bool AnswerEnergyShop(Driver& driver, const std::function<void(const std::string&)>& shot,
                      EnergyPatience& patience) {
  if (driver.Shows(kEnergyShop) && driver.CanTap(kEnergyVideo)) {
    WatchEnergyVideo(driver, shot);
    return true;
  }
  if (driver.CanTap(kEnergyRefill)) {
    BuyEnergyRefill(driver, shot);
    return true;
  }
  return WaitOutEmptyEnergyShop(driver, shot, patience);
}

/// What a level offers before its first move, once the board's entrance is over (however long a
/// tall board's takes): the slot machine, and the thief's challenge, which the player declines.
/// A replay short of energy first offers the energy shop: the player pays there, and the level
/// starts again.
void PlayLevelStart(Driver& driver, const std::function<void(const std::string&)>& shot,
                    EnergyPatience& patience) {
  constexpr double kStep = 0.5;
  constexpr double kIntro = 30;
  constexpr double kArrival = 8;
  double waited = 0;
  if (AnswerEnergyShop(driver, shot, patience)) {
    while (!driver.Shows("GameHUDPopup/Panel/SkipIntro") && !driver.Shows("SlotsPopup/Panel") &&
           waited < kIntro) {
      driver.Advance(kStep);
      waited += kStep;
    }
    waited = 0;
  }
  while (driver.Shows("GameHUDPopup/Panel/SkipIntro") && waited < kIntro) {
    driver.Advance(kStep);
    waited += kStep;
  }
  for (waited = 0; waited < kArrival; waited += kStep) {
    if (driver.Shows("SlotsPopup/Panel")) {
      PlaySlotMachine(driver, shot);
      waited = 0;
    } else if (driver.CanTap("ThiefOfferChallengePopup/Panel/Deny")) {
      shot("thief_offer");
      driver.Tap("ThiefOfferChallengePopup/Panel/Deny");
      waited = 0;
    }
    driver.Advance(kStep);
  }
}

}  // namespace

nlohmann::ordered_json RunJourney(Driver& driver, int until, const std::filesystem::path& shots,
                                  const std::function<bool(int level)>& onWin, int from) {
  int shotCount = 0;
  auto shot = [&](const std::string& what) {
    if (shots.empty()) return;
    // The paw and the dim come at once, the mentor and his bubble a moment later: a lesson's
    // picture waits for them (only when pictures are taken, so the journey plays the same).
    if (what.starts_with("tutorial") || what.starts_with("lesson"))
      driver.Advance(kMentorInSeconds);
    std::filesystem::create_directories(shots);
    driver.Shot(shots / fmt::format("{:03}_{}.png", shotCount++, what));
  };
  const auto start = std::chrono::steady_clock::now();
  // The journey walks the campaign; the first-time PVP sequence, which the Arena's lessons would
  // lead it into once the Arena opens, is played by a script of its own (pvp_ftue.txt).
  if (auto* pvp = driver.GetGame().Services().TryResolve<pvp::PVPFtueManager>())
    pvp->SkipAllSteps();
  std::optional<int> reached;
  int tutorials = 0;
  int levelsWon = 0;
  EnergyPatience patience;
  double idle = 0;
  // A control pressed again and again with nothing else to press in between does nothing.
  const Choice* lastPressed = nullptr;
  int pressedAgain = 0;
  constexpr int kPressedAgainLimit = 10;
  int inAppBacks = 0;
  // A level whose replay went back to the map, and the tries it had taken: played again from the
  // map, its tries count on.
  std::optional<int> leftLevel;
  int triesBeforeLeaving = 0;
  while (!reached || *reached != until) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
        kWallSeconds) {
      throw StepFailure("the journey took too long");
    }
    // A level being played, its own screen on top: win it the way its hints show.
    const std::optional<int> level = driver.PlayedLevel();
    // (While the mentor speaks in a tutorial level, the settings button is off.)
    if (level && level != reached &&
        (driver.CanTap("GameHUDPopup/Panel/Settings") ||
         (driver.Shows("GameHUDPopup/Panel/Settings") && driver.Shows("TutorialScreen/Panel")))) {
      shot(fmt::format("level_{}", *level));
      PlayLevelStart(driver, shot, patience);
      if (!driver.FollowHintsUntil(
              "WinPopup/Panel/Buttons/Next", kMovesPerLevel, shot,
              [&] { PlayLevelStart(driver, shot, patience); }, kTriesPerLevel,
              leftLevel == level ? triesBeforeLeaving : 0)) {
        // A replay short of energy whose shop closed without it: the game went back to the
        // map, and the player taps the level there again.
        std::cout << "level " << *level << " left for the map" << std::endl;
        shot("replay_back_on_map");
        leftLevel = level;
        triesBeforeLeaving = driver.LevelTries();
        lastPressed = nullptr;
        idle = 0;
        continue;
      }
      leftLevel.reset();
      std::cout << "won level " << *level << std::endl;
      // A level played again after a loss starts its lesson anew only at the next launch.
      if (driver.LevelTries() == 1) CheckLessonsPassed(driver, *level);
      reached = level;
      ++levelsWon;
      patience = {};
      lastPressed = nullptr;
      inAppBacks = 0;
      idle = 0;
      if (onWin && !onWin(*level)) break;
      continue;
    }
    bool pressed = false;
    // A journey from a later level: once the first level is won and the map offers the next,
    // the cheats move the progress on.
    if (from > 0 && reached && driver.CanTap("LevelPopup/Panel/Play")) {
      driver.Key("back");
      driver.WaitGone("LevelPopup/Panel");
      JumpTo(driver, from, shot);
      from = 0;
      idle = 0;
      continue;
    }
    // A map lesson without OK waits for what its paw points at.
    if (!driver.CanTap(Driver::kTutorialOk) && driver.Shows("Pointer/Paw")) {
      shot("tutorial_paw");
      pressed = driver.TapTutorialPaw();
    }
    // Play without the energy for it: the energy shop pays (the refill through the stand-in
    // store once no video is left for now).
    if (!pressed && AnswerEnergyShop(driver, shot, patience)) {
      // The level popup's Play, pressed again after the shop, is a new try, not the same press.
      lastPressed = nullptr;
      pressed = true;
    }
    for (const Choice& choice : kChoices) {
      if (pressed) break;
      if (choice.Last && idle < kMapIdleSeconds) continue;
      if (!driver.CanTap(choice.Control)) continue;
      pressedAgain = &choice == lastPressed ? pressedAgain + 1 : 0;
      lastPressed = &choice;
      if (pressedAgain == kPressedAgainLimit) {
        throw StepFailure(std::string(choice.Control) + " pressed " +
                          std::to_string(kPressedAgainLimit) + " times, to no effect");
      }
      shot(choice.Shot);
      driver.Tap(choice.Control);
      if (choice.Teaches) ++tutorials;
      pressed = true;
      break;
    }
    // The chapter's comic plays to its end, then a tap closes it.
    if (!pressed && driver.Shows("ComicsScreen/Panel/Hint")) {
      shot("comics");
      // The page of the level just won.
      driver.Tap(fmt::format("ComicsScreen/Panel/Window/Strip/ComicsPage{}", reached.value_or(0)));
      pressed = true;
    }
    // Done in the camp or the shop: back to the map.
    constexpr const char* kMapTab = "MapHUDPopup/Panel/Tabs/MapTab";
    if (!pressed && idle >= kMapIdleSeconds &&
        (driver.Shows("CampScreen/Panel") || driver.Shows("ShopScreen/Panel")) &&
        driver.CanTap(kMapTab)) {
      shot("back_to_map");
      driver.Tap(kMapTab);
      pressed = true;
    }
    // Nothing offered on the map (a new chapter's page, say): the player taps the next level.
    if (!pressed && idle >= kMapIdleSeconds) {
      if (const auto next = driver.NextLevelButton(); next && driver.CanTap(*next)) {
        shot("next_level_button");
        driver.Tap(*next);
        pressed = true;
      }
    }
    // An in-app message whose close button could not be had (its picture did not download) is
    // left by the phone's back key, as its screen intends; the player does not take up its offer.
    if (!pressed && idle >= kMapIdleSeconds && driver.Shows("GenericInAppPopup/Panel") &&
        !driver.CanTap(kInAppClose)) {
      // (A message is shown once: backing out of many without a level won between them means
      // the key does not close them.)
      constexpr int kMostInAppBacks = 5;
      if (++inAppBacks > kMostInAppBacks) {
        throw StepFailure("the back key does not close an in-app message without its close button");
      }
      shot("inapp_message_without_close");
      driver.Key("back");
      pressed = true;
    }
    // A place of the map out of sight: the player drags the map to bring it in.
    if (!pressed && idle >= kMapIdleSeconds && driver.Shows("NextChapterDoor") &&
        !driver.CanTap("NextChapterDoor")) {
      constexpr glm::vec2 kMapMiddle{540, 800};
      driver.Swipe(kMapMiddle.x, kMapMiddle.y, "down");
    }
    if (pressed) {
      idle = 0;
      driver.Advance(0.5);
      continue;
    }
    constexpr double kLook = 0.5;
    driver.Advance(kLook);
    idle += kLook;
    if (idle >= kIdleSeconds) {
      shot("stuck");
      std::string popups;
      for (const auto& name : driver.ShownPopups()) popups += " " + name;
      for (const Choice& choice : kChoices) {
        if (driver.Shows(choice.Control))
          popups += std::string("; ") + choice.Control + " cannot be pressed";
      }
      throw StepFailure("nothing to press" + (popups.empty() ? "" : "; shown:" + popups));
    }
  }
  driver.CheckHealth();
  nlohmann::ordered_json result;
  result["levels_won"] = levelsWon;
  result["reached"] = reached ? nlohmann::ordered_json(*reached) : nlohmann::ordered_json();
  // The teaching screens passed, and the tutorial stages that the save holds as passed.
  const auto& passed =
      driver.GetGame().Services().Resolve<player_data::UserModel>().GetTutorialProgressData();
  result["tutorials_passed"] = tutorials + static_cast<int>(passed.PassedStages.size());
  return result;
}

}  // namespace playtest
