// playtest: plays the real game for tests and benchmarks. Its last line is one JSON object.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "battle.h"
#include "bench.h"
#include "campaign.h"
#include "driver.h"
#include "duel.h"
#include "journey.h"
#include "monkey.h"
#include "tutorial_levels.h"

namespace {

// Prints the result and turns the verdict into the exit code, so each caller must return what this
// gives. The indent of -1 keeps the object on one line, and std::endl flushes it.
int Finish(nlohmann::ordered_json result, bool ok) {
  // A failure may quote bytes of a damaged file: they are replaced, never a crash of the report.
  std::cout << result.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << std::endl;
  return ok ? 0 : 1;
}

/// A window size given as WIDTHxHEIGHT; (0, 0), the reference screen's, when none is given.
glm::ivec2 ParseShotSize(const std::string& text) {
  // (0, 0) can only mean that no size was given, as the check below refuses any typed size under
  // 1.
  glm::ivec2 shotSize{0, 0};
  if (text.empty()) return shotSize;
  char by = 0;
  std::istringstream size(text);
  // Reading the height must reach the end of the text: 1920x1080 does, while 1920x1080px stops
  // before "px" and is refused. A missing number or another separator fails too.
  if (!(size >> shotSize.x >> by >> shotSize.y) || by != 'x' || shotSize.x < 1 || shotSize.y < 1 ||
      !size.eof()) {
    throw playtest::StepFailure("--size must read WIDTHxHEIGHT, as 1920x1080");
  }
  return shotSize;
}

}  // namespace

// Parses one subcommand, then runs it inside a single try block. Modes report failure by throwing,
// except the duel and the bot's campaign, whose finished results are judged here.
int main(int argc, char** argv) {
  CLI::App cli{"Plays the real game through pointer and key events"};
  // CLI11 keeps references to the variables bound below and writes them during the parse, so they
  // must all stay alive until then. A default set here is what an omitted option leaves.
  playtest::Driver::Options options;
  std::string dataDir;
  cli.add_flag("--window", options.Window, "play in a real window");
  cli.add_option("--data-dir", dataDir, "the game's data folder (default: a fresh temporary one)");
  cli.add_option("--backend", options.BackendUrl,
                 "a running backend to play against (default: the embedded one)");
  cli.add_flag("--dev", options.Dev, "a developer start: the setup screen, cheats and tools");
  cli.add_option("--link", options.Link, "a deep link that opens the game");
  cli.add_option("--fail-one-in", options.FailOneRequestIn,
                 "the embedded backend answers one request in this many with an error (500)")
      ->check(CLI::NonNegativeNumber);
  // Exactly one subcommand, so one and only one branch of the chain below runs.
  cli.require_subcommand(1);

  std::string scriptFile;
  auto* script = cli.add_subcommand("script", "runs a script of taps, keys, waits and checks");
  script->add_option("file", scriptFile, "the script, or - for standard input")->required();
  std::string scriptSize;
  script->add_option("--size", scriptSize,
                     "WIDTHxHEIGHT: its pictures of a window of this size (default: the "
                     "reference screen's, 1080x1920)");

  std::string galleryDir;
  auto* gallery = cli.add_subcommand("gallery", "one picture of each screen");
  gallery->add_option("dir", galleryDir, "where the pictures go")->required();
  std::string galleryOnly;
  gallery->add_option("--only", galleryOnly, "the screens whose names start with this");
  int galleryShard = 0;
  int galleryShards = 1;
  // Only 0 to shards - 1 can equal the remainder that the gallery loop compares with this.
  gallery->add_option("--shard", galleryShard, "with --shards: the part to take, from 0");
  gallery
      ->add_option("--shards", galleryShards, "take every n-th screen, so parts run side by side")
      ->check(CLI::PositiveNumber);
  std::string gallerySize;
  gallery->add_option("--size", gallerySize,
                      "WIDTHxHEIGHT: the pictures of a window of this size (default: the "
                      "reference screen's, 1080x1920)");

  int journeyUntil = 0;
  std::string journeyShots;
  auto* journey = cli.add_subcommand(
      "journey", "a new player, by taps alone, from first start through a level");
  journey->add_option("--until", journeyUntil, "the last level to win")->required();
  journey->add_option("--shots", journeyShots,
                      "a picture of each screen on the way in this folder");
  // 0 stands for no jump; the developer start it needs is checked after the parse, in the
  // journey's branch.
  int journeyFrom = 0;
  journey->add_option(
      "--from", journeyFrom,
      "with --dev: after the first level, the cheats move the progress to this one");

  std::uint32_t monkeySeed = 1;
  int monkeyActions = 100;
  auto* monkey = cli.add_subcommand("monkey", "random taps, swipes, back keys and focus changes");
  monkey->add_option("--seed", monkeySeed, "the same seed plays the same actions");
  monkey->add_option("--actions", monkeyActions, "how many actions");
  int monkeyRelaunches = 0;
  monkey->add_option("--relaunches", monkeyRelaunches,
                     "in-process relaunches of the game, spread among the actions");
  int monkeyAfter = 0;
  monkey->add_option("--after", monkeyAfter,
                     "first plays a new player's road through this level (as journey does)");
  int monkeyFrom = 0;
  monkey->add_option("--from", monkeyFrom,
                     "with --after: after the first level, the cheats of a developer start move "
                     "the progress to this one (as journey --dev does), so the road starts in a "
                     "later chapter; the monkey then plays a player's start of that save (a "
                     "developer start with --dev)");

  // The options write straight into the struct, so its own field values are the defaults of those
  // not given.
  playtest::BattleOptions battleOptions;
  auto* battle = cli.add_subcommand("battle", "a bot plays one level");
  battle->add_option("--level", battleOptions.Level, "a level id or a level file")->required();
  battle->add_option("--seed", battleOptions.Seed, "the battle's seed")->required();
  battle->add_option("--moves", battleOptions.Moves, "stop after this many moves");
  battle->add_option("--fps", battleOptions.Fps, "frames a second of the windowless clock");
  battle->add_option("--booster", battleOptions.Booster,
                     "a booster (ArrowsRain, ColorBomb, ...) that the bot uses");
  battle->add_flag("--careless", battleOptions.Careless,
                   "a careless player: any swap that lines up a figure, at random");
  battle->add_flag("--trace", battleOptions.Trace, "the board, score and draws after each turn");
  battle->add_flag("--pauses", battleOptions.Pauses, "pause now and then while playing");
  battle->add_option("--shots", battleOptions.Shots,
                     "a picture after each turn, and one of its refill mid-fall, in this folder");

  // Left empty when no level is named, which stands for all of them.
  std::vector<int> tutorialLevels;
  int tutorialSeeds = 3;
  auto* tutorials = cli.add_subcommand(
      "tutorials", "plays each tutorial level's lesson and checks its groups, swaps and tips");
  tutorials->add_option("--level", tutorialLevels,
                        "only this level, again for more (default: all of them)");
  tutorials->add_option("--seeds", tutorialSeeds, "each level is played this many times");
  int tutorialFirstSeed = 1;
  tutorials->add_option("--first-seed", tutorialFirstSeed, "the seed of the first play");
  int tutorialStronger = 0;
  tutorials->add_option("--stronger", tutorialStronger,
                        "the squad is this many tiers above a player who never pays");

  playtest::CampaignOptions campaignOptions;
  auto* campaign = cli.add_subcommand(
      "campaign", "the bot plays every shipped level, as a player who never pays would");
  campaign->add_option("--chapter", campaignOptions.Chapter, "only this chapter");
  campaign->add_option("--tries", campaignOptions.Tries, "tries of each level (seeds 1 to this)");
  campaign->add_option("--jobs", campaignOptions.Jobs, "levels played at once");
  campaign->add_flag("--careless", campaignOptions.Careless,
                     "a careless player in place of the bot: any swap that lines up a figure");
  campaign->add_option("--every", campaignOptions.Every,
                       "only every this many levels of a chapter");

  auto* bench = cli.add_subcommand("bench", "measures the budgets");

  playtest::DuelOptions duelOptions;
  auto* duel = cli.add_subcommand(
      "duel", "two game processes play each other through one backend, turn by turn compared");
  duel->add_option("--matches", duelOptions.Matches, "matches to play")->check(CLI::PositiveNumber);
  duel->add_option("--seed", duelOptions.Seed, "chooses the sides' booster orders");
  duel->add_option("--speed", duelOptions.Speed, "game time over wall time on both sides")
      ->check(CLI::Range(0.5, 50.0));
  duel->add_flag("--cut-socket", duelOptions.CutSocket,
                 "cut one side's messaging connection in the middle of a turn");
  duel->add_flag("--refuse-upgrade", duelOptions.RefuseUpgrade,
                 "the messaging node refuses WebSockets (404): the match runs over polling");
  duel->add_flag("--illegal-move", duelOptions.IllegalMove,
                 "one side sends its rival a move that no board can play");
  duel->add_flag("--lone", duelOptions.Lone,
                 "one player with the embedded backend, against the windowless rival it gets");
  duel->add_flag("--drop-rival", duelOptions.DropRival,
                 "one side's game ends in the middle of a match: the other wins on a technicality");
  duel->add_flag("--lobby", duelOptions.Lobby,
                 "a cancelled search, no rival, two surrenders and the medal track they open");
  duel->add_option("--shots", duelOptions.ShotsDir, "pictures of the screens these cases show");

  // On a parse error or --help this macro returns from main with CLI11's own exit code, so no JSON
  // line is printed then.
  CLI11_PARSE(cli, argc, argv);
  // Copied after the parse, because only the parse fills the string in.
  options.DataDir = dataDir;

  nlohmann::ordered_json result;
  // Every std::exception from a mode ends as the `failed` field and exit code 1. Fields already
  // set in the result stay beside it.
  try {
    if (*script) {
      options.ShotSize = ParseShotSize(scriptSize);
      playtest::Driver driver(options);
      std::ifstream file;
      // With "-" the file stays unopened and the script is read from standard input.
      if (scriptFile != "-") {
        file.open(scriptFile);
        if (!file) throw playtest::StepFailure("cannot read " + scriptFile);
      }
      result["steps"] = playtest::RunScript(driver, scriptFile == "-" ? std::cin : file);
      // A last check after the final step. If it throws, the report holds both `steps` and
      // `failed`; a step that throws inside RunScript leaves no `steps`.
      driver.CheckHealth();
    } else if (*journey) {
      playtest::Driver driver(options);
      if (journeyFrom > 0 && !options.Dev) throw playtest::StepFailure("--from needs --dev");
      result = playtest::RunJourney(driver, journeyUntil, journeyShots, {}, journeyFrom);
    } else if (*monkey) {
      if (monkeyFrom > 0 && monkeyAfter == 0) throw playtest::StepFailure("--from needs --after");
      // A folder of the run's own, when it needs one, goes with the run.
      struct OwnFolder {
        // Set only to a folder made below, never to one given by --data-dir, so the user's own
        // save is not removed.
        std::filesystem::path Path;
        // Runs on a thrown failure too. `own` is declared before the drivers, so it is destroyed
        // after them and the folder outlives the games that use it. The error_code overload keeps
        // a failed removal from throwing out of a destructor.
        ~OwnFolder() {
          std::error_code ignored;
          if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
        }
      } own;
      // Two starts share one save: with --after 12 --from 10, the first jumps to level 10 and
      // plays through 12, and the second hands that progress to the monkey.
      if (monkeyFrom > 0) {
        // The jump needs the cheats of a developer start. The monkey then plays the save in a
        // start of its own, so that what it presses is what a player could press: the developer
        // tools (the validator bot, the progress resets) would lose its session.
        if (options.DataDir.empty()) {
          // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a
          // pointer to a literal.
          char pattern[] = "/tmp/tarnwick-monkey-XXXXXX";
          if (!mkdtemp(pattern)) throw playtest::StepFailure("cannot make a temporary data folder");
          own.Path = pattern;
          options.DataDir = own.Path;
        }
        // A copy, so that the monkey's own start below keeps the Dev flag as the command line gave
        // it.
        auto developer = options;
        developer.Dev = true;
        // `road` lives only in this block: its game has ended before the next driver opens the
        // same folder.
        playtest::Driver road(developer);
        playtest::RunJourney(road, monkeyAfter, {}, {}, monkeyFrom);
      }
      playtest::Driver driver(options);
      // A player further on has more to press: the map's buildings, chests, quests and shop.
      if (monkeyAfter > 0 && monkeyFrom == 0) playtest::RunJourney(driver, monkeyAfter, {}, {});
      result = playtest::RunMonkey(driver, monkeySeed, monkeyActions, monkeyRelaunches);
    } else if (*tutorials) {
      result = playtest::RunTutorialLevels(tutorialLevels, tutorialSeeds, tutorialStronger,
                                           tutorialFirstSeed);
    } else if (*campaign) {
      // The verdict on unwon levels goes through Finish directly, so the full result is still
      // printed with exit code 1.
      result = playtest::RunCampaign(campaignOptions);
      // Every level must be won at least once in its tries (by the bot: a careless player is
      // expected to lose some of them).
      if (!campaignOptions.Careless && !result["unwon"].empty()) return Finish(result, false);
    } else if (*duel) {
      // The one shared option that a duel takes over; the rest of its settings come from its own
      // flags.
      duelOptions.BackendUrl = options.BackendUrl;
      result = playtest::RunDuel(duelOptions);
      // `failed` is tested first, so the counts are read only from a result without it; get<int>
      // would throw on a missing one. With --matches 3, a result of 2 matches fails even with no
      // desyncs.
      const bool whole = !result.contains("failed") &&
                         result["matches"].get<int>() == duelOptions.Matches &&
                         result["desyncs"].get<int>() == 0;
      return Finish(result, whole);
    } else if (*bench) {
      result = playtest::Bench();
    } else if (*battle) {
      // Of the shared options only the window flag reaches a battle.
      battleOptions.Window = options.Window;
      // A lesson's level as the campaign plays it: as a player meets it again after its lesson.
      battleOptions.PastLessons = true;
      result = playtest::RunBattle(battleOptions);
    } else if (*gallery) {
      // Parsed before the loop, so a bad size fails before any screen is opened.
      const glm::ivec2 shotSize = ParseShotSize(gallerySize);
      int screens = 0;
      int index = -1;
      for (const auto& entry : playtest::GalleryEntries()) {
        // The index counts every entry, before the name filter, so a screen's part does not change
        // with --only. With 3 shards, part 1 takes entries 1, 4 and 7, and of those the ones whose
        // names match.
        if (++index % galleryShards != galleryShard) continue;
        if (!entry.Name.starts_with(galleryOnly)) continue;
        // Each picture shows its screen alone, as a returning player sees it.
        auto returning = options;
        // Set on a copy made for this entry, and the driver below is new for each one as well, so
        // no screen inherits what an earlier one left open.
        returning.ShotSize = shotSize;
        returning.ConsentGiven = true;
        returning.SocialSignIn = true;
        playtest::Driver driver(returning);
        try {
          entry.Show(driver);
          // The game runs one second more after the screen is shown, and the picture is of that
          // moment.
          driver.Advance(1);
          driver.Shot(std::filesystem::path(galleryDir) / (entry.Name + ".png"));
        } catch (const std::exception& failure) {
          // Puts the screen's name before the message, since the outer catch cannot tell which
          // entry failed. The first failure ends the gallery, and the pictures already taken stay.
          throw playtest::StepFailure(entry.Name + ": " + failure.what());
        }
        ++screens;
      }
      // Counts only the pictures taken by this part and filter, not all the entries.
      result["screens"] = screens;
    }
  } catch (const std::exception& failure) {
    result["failed"] = failure.what();
    return Finish(result, false);
  }
  // A duel, and a bot's campaign with unwon levels, have returned before this. Any other mode that
  // did not throw ends here with exit code 0.
  return Finish(result, true);
}
