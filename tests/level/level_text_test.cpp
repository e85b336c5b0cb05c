/*
 * Runs level texts through the chain of LevelTextCompiler, LevelFileReader and LevelLinter and
 * checks what is refused, at which line and with which words. The tests start from kGood, a level
 * that passes, and use Replace to change a small part of it, so that the refusal can be put down
 * to that change. Faults of the text itself come from the compiler as a thrown LevelTextError,
 * while faults of a well-formed level come from the linter as a list of issues. The line numbers
 * kept by the compiler are handed to the linter, which lets its issues point into the text
 * although it works on the model.
 */
#include <gtest/gtest.h>

#include "drawn_level.h"
#include "level/file/level_linter.h"
#include "level/tiles/effect_resolver.h"
#include "level/tiles/tile_zone.h"

namespace level {
namespace {

// A level that passes: the swap of the middle column's lower units lines up three reds.
constexpr const char* kGood = R"(moves 10
stars 100 200 300
chances R G B
mission DestroyElements target=Guardian global
board
  g  B  G
  R  G  R
  Bs Rs Gs
end
)";

// Takes the full route through JSON rather than building a model directly, so the linter sees what
// a loaded file would give it. Only the first level of the text is linted, and at(0) throws if the
// compiler returned none.
std::vector<LintIssue> Lint(const std::string& body) {
  const auto levels = LevelTextCompiler::Compile(testing::LevelText(body), "chapter.txt");
  auto model = LevelFileReader::Read(levels.at(0).Json, "chapter.txt");
  return LevelLinter::Lint(*model, levels.at(0).Lines);
}

// Changes only the first occurrence. If the pattern is absent, the expectation names it and the
// replace call then throws std::out_of_range, so a case whose pattern no longer matches kGood
// cannot pass by testing the unchanged level.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// A level text with one fault, and where and how it must be refused.
struct FaultCase {
  const char* name;
  std::string body;
  int line;
  const char* reason;
};

// The shared legend takes 16 lines and "level 1" the 17th, so kGood starts on line 18.
TEST(LevelText, AGoodLevelPasses) { EXPECT_TRUE(Lint(kGood).empty()); }

TEST(LevelText, ASpawnZoneWithoutChancesSpawnsTheLevels) {
  // The outer tiles use the plain spawner "s", which has no table of its own, and the middle one
  // uses "z", which brings a table with colour 5 only.
  const auto levels = LevelTextCompiler::Compile(testing::LevelText(R"(moves 10
chances R G B
mission DestroyElements target=Guardian global
legend z zone {"id": 1, "chances": [{"unit_id": 1, "color_id": 5, "chance": 1}]}
board
  g  B  G
  Bs Rz Gs
end
)"),
                                                 "chapter.txt");
  auto model = LevelFileReader::Read(levels.at(0).Json, "chapter.txt");
  // Collects the colours in table order, so the comparisons below also check that the order of the
  // level's chances is kept.
  const auto colours = [&](int column) {
    std::vector<ColorType> found;
    for (const auto& entry :
         EffectResolverUtil::GetTileZone<SpawnZone>(model->GetGeneralTile(0, column))->RandomData) {
      found.push_back(entry.ElementColor);
    }
    return found;
  };
  const std::vector<ColorType> level{ColorType::Color1, ColorType::Color2, ColorType::Color3};
  EXPECT_EQ(colours(0), level);
  EXPECT_EQ(colours(1), std::vector<ColorType>{ColorType::Color5}) << "its own chances stay";
  EXPECT_EQ(colours(2), level);
}

TEST(LevelText, TheLinterRefusesLevelsThatHangOrCannotBeWon) {
  const std::string good = kGood;
  const FaultCase kCases[] = {
      {"no goal", Replace(good, "mission DestroyElements target=Guardian global\n", ""), 17,
       "no goal"},
      {"no first move", Replace(good, "  R  G  R\n", "  G  R  B\n"), 22, "no swap"},
      {"two colours", Replace(good, "chances R G B", "chances R G B=0"), 20, "2 colour(s)"},
      {"falling stars", Replace(good, "stars 100 200 300", "stars 100 300 200"), 19, "must rise"},
      {"no three stars", Replace(good, "stars 100 200 300", "stars 0 0 0"), 19, "above 0"},
      {"a gravity circle", Replace(good, "  g  B  G\n", "  gv B  G\n"), 24, "round in a circle"},
      // The gap turns the fall to the right, into a chute that leads back down and left.
      {"a circle through a gap of its own gravity",
       Replace(good, "  R  G  R\n  Bs Rs Gs\n", "  _> Gv R\n  Bs Rs< Gs\n"), 25,
       "round in a circle"},
      {"gaps that lead round one another", Replace(good, "  R  G  R\n", "  _> _< R\n"), 24,
       "round in a circle"},
      {"an unpaired portal", Replace(good, "  Bs Rs Gs\n", "  Bsi Rs Gs\n"), 25, "has no exit"},
      // The exit's column is walled at its top: its units slide past the wall's corner into the
      // entrance, on a column walled below it that no spawner fills.
      {"a portal's way round past a wall",
       Replace(good, "  g  B  G\n  R  G  R\n  Bs Rs Gs\n",
               "  g  #  Gi B\n  R  G  #  R\n  Bs Rse #  Gs\n"),
       25, "sliding past a wall's corner"},
      {"rams without their goal", Replace(good, "  g  B  G\n", "  r  B  G\n"), 17,
       "drives them out"},
      {"a goal counted from a board without its kind",
       Replace(good, "target=Guardian", "target=Healer"), 21, "reached before the first move"},
      {"a goal counted below 0",
       Replace(good, "target=Guardian global", "target=Guardian count=-3 global"), 21,
       "reached before the first move"},
      {"a growing goal with nothing to destroy",
       Replace(
           good, "mission DestroyElements target=Guardian global",
           "mission KillAllEnemies grow global\nmission DestroyOverlays target=Box grow global"),
       22, "DestroyOverlays goal is reached"},
      {"stages going down", Replace(good, "board", "stage 0 1 3 3\nstage 0 0 3 2\nboard"), 23,
       "must lie higher"},
  };
  for (const FaultCase& c : kCases) {
    const auto issues = Lint(c.body);
    // Ends the test before issues[0] is read in the message below.
    ASSERT_FALSE(issues.empty()) << c.name;
    // One change can raise several issues, so the expected one may stand anywhere in the list.
    // Line and reason must match in the same issue, not in two different ones.
    const bool found = std::any_of(issues.begin(), issues.end(), [&](const LintIssue& issue) {
      return issue.Line == c.line && issue.Reason.find(c.reason) != std::string::npos;
    });
    EXPECT_TRUE(found) << c.name << ": first issue at line " << issues[0].Line << ": "
                       << issues[0].Reason;
  }
}

TEST(LevelText, TextFaultsNameTheirLine) {
  const std::string good = kGood;
  const FaultCase kCases[] = {
      {"ragged board", Replace(good, "  R  G  R\n", "  R  G\n"), 24,
       "2 cells, the first row has 3"},
      {"unknown symbol", Replace(good, "  R  G  R\n", "  R  Z  R\n"), 24, "\"Z\" is no symbol"},
      {"two items", Replace(good, "  R  G  R\n", "  Rg G  R\n"), 24, "holds two items"},
      {"overlay alone", Replace(good, "  R  G  R\n", "  b  G  R\n"), 24, "without an item"},
      {"unknown goal", Replace(good, "target=Guardian", "target=Dragon"), 21, "no element kind"},
      {"board never ends", Replace(good, "end\n", ""), 25, "no \"end\""},
      {"bad number", Replace(good, "moves 10", "moves ten"), 18, "must be an integer"},
      {"index past the chapter", "moves 1\nlevel 1000\n", 19, "must be 0 to 999"},
  };
  for (const FaultCase& c : kCases) {
    // The try block sits inside the loop, so a case that compiles or gives the wrong message does
    // not keep the remaining ones from running.
    try {
      LevelTextCompiler::Compile(testing::LevelText(c.body), "chapter.txt");
      ADD_FAILURE() << c.name << " compiled";
    } catch (const LevelTextError& error) {
      EXPECT_EQ(error.Line(), c.line) << c.name << ": " << error.what();
      EXPECT_NE(error.Reason().find(c.reason), std::string::npos) << c.name << ": " << error.what();
      EXPECT_EQ(error.File(), "chapter.txt");
    }
  }
}

}  // namespace
}  // namespace level

namespace level {
namespace {

TEST(LevelText, SetUpRefusesTiersBeyondTheHealthLists) {
  testing::BoardWorld world;  // five default health entries
  const std::string good = kGood;
  // The middle tile gets a zone of tier 7, beyond the five health entries. The text compiles and
  // the model loads all the same; it is the set-up check that refuses it.
  const auto levels =
      LevelTextCompiler::Compile(testing::LevelText("legend Q zone {\"id\": 5, \"tier\": 7}\n" +
                                                    Replace(good, "  R  G  R\n", "  R  GQ R\n")),
                                 "chapter.txt");
  auto model = LevelFileReader::Read(levels.at(0).Json, "chapter.txt");
  const auto issues = LevelLinter::CheckSetUp(*model, levels.at(0).Lines);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].Line, 25);
  EXPECT_NE(issues[0].Reason.find("column 1, row 1 cannot be set up"), std::string::npos)
      << issues[0].Reason;
  // The unchanged level is checked in the same world, which shows that the tier causes the issue
  // and not the set-up itself. An empty line table is accepted.
  auto fine = LevelFileReader::Read(
      LevelTextCompiler::Compile(testing::LevelText(kGood), "chapter.txt").at(0).Json);
  EXPECT_TRUE(LevelLinter::CheckSetUp(*fine, {}).empty());
}

}  // namespace
}  // namespace level

namespace level {
namespace {

TEST(LevelText, TheLinterKnowsWhatBossesAndSpecialTilesNeed) {
  // The big_id values pair bosses with parts: "a" belongs to "C" and "D", "j" to "S", "m" to "M",
  // and "z" to no main element at all. "C" and "D" differ only in their last colour, 6 against 4.
  const std::string legend =
      R"(legend C item {"unit_id": 103, "big_id": 2, "spawned_color_ids": [1, 3, 6]}
legend D item {"unit_id": 103, "big_id": 2, "spawned_color_ids": [1, 3, 4]}
legend S item {"unit_id": 104, "big_id": 3, "spawn_pos": [[{"x": 0, "y": 0}]]}
legend M item {"unit_id": 108, "big_id": 4}
legend a item {"unit_id": 6, "big_id": 2}
legend j item {"unit_id": 6, "big_id": 3}
legend m item {"unit_id": 6, "big_id": 4}
legend z item {"unit_id": 6, "big_id": 9}
legend X zone {"id": 2}
legend W zone {"id": 8, "to": {"x": 0, "y": 0}}
)";
  const std::string good = kGood;
  struct Case {
    const char* name;
    std::string body;
    // No line is kept here, since the legend put in front of every body shifts the numbers; the
    // reason alone is compared.
    const char* reason;
  };
  // Some cases depend on the neighbouring cells. "RX" has a tile above it, so a scout would not
  // come to rest there, and the belt "W" leads to column 0, row 0, which holds an ordinary
  // spawner. "S" lists one split where two are asked for.
  const Case kCases[] = {
      {"chameleon with one melee colour", Replace(good, "  g  B  G\n", "  D  a  G\n"),
       "2 melee and 1 ranged"},
      {"siege master with one split", Replace(good, "  g  B  G\n", "  S  j  G\n"),
       "2 \"spawn_pos\" lists of 4"},
      {"mole without its zone", Replace(good, "  g  B  G\n", "  M  m  G\n"), "no mole zone"},
      {"boss without parts", Replace(good, "  g  B  G\n", "  M  B  G\n"), "no body parts"},
      {"part without main", Replace(good, "  g  B  G\n", "  z  B  G\n"),
       "no main element with big_id 9"},
      {"scout exit below a tile", Replace(good, "  R  G  R\n", "  RX G  R\n"),
       "not where a scout stops"},
      {"belt to no belt", Replace(good, "  R  G  R\n", "  R  GW R\n"), "which is no belt"},
      {"fireworks without a spawn entry", Replace(good, "board", "fireworks max=1\nboard"),
       "no spawn table holds fireworks"},
      {"a short follow-scout level",
       Replace(good, "mission DestroyElements target=Guardian global",
               "mission FollowScout global"),
       "9 rows or more"},
  };
  for (const Case& c : kCases) {
    const auto issues = Lint(legend + c.body);
    const bool found = std::any_of(issues.begin(), issues.end(), [&](const LintIssue& issue) {
      return issue.Reason.find(c.reason) != std::string::npos;
    });
    // The list may be empty when the expected issue is missing, so the first reason is read only
    // after checking.
    EXPECT_TRUE(found) << c.name << ": " << (issues.empty() ? "no issue" : issues[0].Reason);
  }
  // A follow-scout goal asks for more scouts than the board holds: only a scout goal beside it
  // lets the spawner bring in the rest.
  const std::string followTwo =
      Replace(Replace(good, "mission DestroyElements target=Guardian global",
                      "mission FollowScout global\nscout max=1 total=2"),
              "chances R G B", "chances R G B x");
  // Looks for this one message only. The three-row board is also too short for a follow-scout
  // goal, so an empty list of issues cannot be expected.
  const auto spawnsNone = [&](const std::string& body) {
    const auto issues = Lint(legend + body);
    return std::any_of(issues.begin(), issues.end(), [](const LintIssue& issue) {
      return issue.Reason.find(
                 "asks for 2 scouts and the board holds 1, but without a scout goal "
                 "no scout is spawned") != std::string::npos;
    });
  };
  EXPECT_TRUE(spawnsNone(Replace(followTwo, "  R  G  R\n", "  R  x  R\n")));
  // The same board with a scout goal added beside the first: the message must disappear, whatever
  // other issues remain.
  EXPECT_FALSE(spawnsNone(Replace(Replace(followTwo, "  R  G  R\n", "  R  x  R\n"),
                                  "mission FollowScout global",
                                  "mission FollowScout global\nmission ScoutMission global")));
  // A single ranged colour is enough: a ranged change always follows a melee one.
  for (const LintIssue& issue : Lint(legend + Replace(good, "  g  B  G\n", "  C  a  G\n"))) {
    // Only issues about the chameleon count against this board; others may be present, and an
    // empty list passes too.
    EXPECT_EQ(issue.Reason.find("chameleon"), std::string::npos) << issue.Reason;
  }
}

}  // namespace
}  // namespace level
