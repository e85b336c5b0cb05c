/*
 * Checks the formatting of numbered placeholders, then the table of texts that uses it, from
 * loading and lookup to the fallbacks for missing keys and failed formats. The last test reads the
 * game's own text files through a relative path, so it must run from the directory that holds the
 * content folder.
 */
#include "engine/localization.h"

#include <gtest/gtest.h>

#include "engine/json.h"
#include "engine/missing_assets.h"

namespace engine {
namespace {

TEST(CompositeFormat, FillsItemsAsTheTextsUseThem) {
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
  };
  // A null expectation means FormatError must be thrown. 2.25 is exact in binary, so one decimal
  // is a true tie and goes to the even digit, 2.2. A value that rounds to zero loses its minus
  // sign. A positive width aligns right, a negative one left.
  const Case kCases[] = {
      {"Level {0}", {12}, "Level 12"},
      {"{1} of {0}", {"ten", 3}, "3 of ten"},
      {"{0:N0}", {1234567}, "1,234,567"},
      {"{0:N0}", {-1234}, "-1,234"},
      {"{0:N}", {1234}, "1,234.00"},
      {"{0:N2}", {1234.567}, "1,234.57"},
      {"{0:N2}", {-0.001}, "0.00"},
      {"{0:F1}", {2.25f}, "2.2"},
      {"{0:D3}", {7}, "007"},
      {"{0:D2}", {-5}, "-05"},
      {"{0:P0}", {0.5}, "50 %"},
      {"{0:X4}", {255}, "00FF"},
      {"[{0,5}|{1,-4}]", {"ab", 7}, "[   ab|7   ]"},
      {"{{literal}} {0}", {1}, "{literal} 1"},
      {"{0:00:00}", {5}, nullptr},
      {"{2}", {1}, nullptr},
      {"{0", {1}, nullptr},
      {"0}", {1}, nullptr},
      {"{x}", {1}, nullptr},
      {"{0:D}", {1.5}, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format);
    if (c.expected) {
      EXPECT_EQ(FormatComposite(c.format, c.args), c.expected);
    } else {
      EXPECT_THROW(FormatComposite(c.format, c.args), FormatError);
    }
  }
}

TEST(Localization, LooksUpReportsMissingKeysOnceAndNeverFailsTheScreen) {
  Localization table;
  table.LoadText(R"({"pvp_param_level": "Level {0}", "broken": "Oops {3}"})");
  EXPECT_EQ(&Localization::Current(), &table);
  EXPECT_EQ(table.Format("pvp_param_level", {4}), "Level 4");
  EXPECT_EQ(table.Get("loadingTip99"), "loadingTip99");
  // Asked twice on purpose, so that the count of 1 below proves the report is not repeated.
  EXPECT_EQ(table.Get("loadingTip99"), "loadingTip99");
  const auto missing = MissingAssets();
  EXPECT_EQ(std::count(missing.begin(), missing.end(), "text key loadingTip99"), 1);
  // Argument 3 was not passed, so the unformatted text comes back instead of an error.
  EXPECT_EQ(table.Format("broken", {1}), "Oops {3}");
  // "a" is valid and stands before the bad entry, yet must not be kept: a failed load adds
  // nothing.
  EXPECT_THROW(table.LoadText(R"({"a": "kept out", "b": 1})"), json::JsonError);
  EXPECT_FALSE(table.Has("a"));

  // A table may come from several files; a later one wins for a key that both have.
  table.LoadText(R"({"buttonOk": "OK", "pvp_param_level": "Lv {0}"})");
  EXPECT_EQ(table.Get("buttonOk"), "OK");
  EXPECT_EQ(table.Format("pvp_param_level", {4}), "Lv 4");
  EXPECT_EQ(table.Get("broken"), "Oops {3}");
}

TEST(Localization, TheGamesTableReads) {
  // The game keeps one table file per folder; each is an object of texts.
  const std::filesystem::path folder = "content/text/en";
  ASSERT_TRUE(std::filesystem::is_directory(folder));
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    Localization table(entry.path());
    EXPECT_GT(table.Size(), 0u) << entry.path();
    ++files;
  }
  // With no files the loop would check nothing and still pass.
  EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace engine
