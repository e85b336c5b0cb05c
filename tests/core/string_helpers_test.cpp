/*
 * Checks how balances, names, byte sizes and localized values become display text, and how a
 * pointer to a base class passes through JSON as its derived class. Most cases compare static
 * helpers with literal strings; the counter case also lays the text out with real fonts. The JSON
 * part depends on order: the described structs, then the converter specialization, then the test
 * that uses it.
 */
#include <gtest/gtest.h>

#include "core/json_derived_class_converter.h"
#include "core/localization_utils.h"
#include "core/string_extensions.h"
#include "core/widgets/widgets.h"
#include "engine/app.h"
#include "engine/localization.h"
#include "engine/text/fonts.h"
#include "engine/text/text.h"

namespace core {
namespace {

TEST(StringExtensions, Balances) {
  // The cases sit on both sides of each change of unit: 99,999 stays whole and 100,000 turns to K.
  // The remainder is dropped, not rounded: 99,999,999 reads 99,999K.
  const std::pair<std::int32_t, const char*> kCases[] = {
      {0, "0"},
      {-5000, "-5,000"},
      {99999, "99,999"},
      {100000, "100K"},
      {1234567, "1,234K"},
      {99999999, "99,999K"},
      {100000000, "100M"},
      {2147483647, "2,147M"},
  };
  for (const auto& [balance, text] : kCases) {
    EXPECT_EQ(StringExtensions::GetConvertedBalance(balance), text) << balance;
  }
  EXPECT_EQ(StringExtensions::MakeRatio(1500, 250000), "1,500/250K");
  EXPECT_EQ(StringExtensions::AddSeparatorToBigNumber(-1234), "-1,234");
  // Beyond 53 bits a double would lose the final 1, so this value needs integer formatting
  // throughout.
  EXPECT_EQ(StringExtensions::AddSeparatorToBigNumber(9'000'000'000'000'000'001),
            "9,000,000,000,000,000,001");
}

// Every balance reads whole in a counter as narrow as the top bar's stars (the narrowest that
// shows one): the widest text of each of the format's ranges, and of the ratio of two.
TEST(StringExtensions, TheWidestBalanceFitsANarrowCounter) {
  engine::FontLibrary fonts{"/usr/share/fonts/opentype/dosis"};
  engine::FontLibrary::SetCurrent(&fonts);
  engine::App app{{.Windowless = true}};
  auto& root = app.Scenes().AddLoaded("Ui").Root();
  auto& counter =
      root.AddChild<widgets::Counter>("Stars", "ui/icons/star", widgets::top_bar::kStarsWidth);
  std::size_t widest = 0;
  // Runs 1, 19, 199 and so on to 1,999,999,999, one value per digit count. The 64-bit counter lets
  // the next step pass INT32_MAX without overflow.
  for (std::int64_t balance = 1; balance <= INT32_MAX; balance = balance * 10 + 9) {
    widest = std::max(
        widest, StringExtensions::GetConvertedBalance(static_cast<std::int32_t>(balance)).size());
  }
  EXPECT_EQ(widest, 7u);
  for (const std::int32_t balance : {99'999, 88'888, 99'999'999, 88'888'888, INT32_MAX}) {
    const std::string text = StringExtensions::GetConvertedBalance(balance);
    counter.SetValue(text);
    const engine::Text& label = counter.Label();
    EXPECT_LE(label.Layout().Size.x, label.Size().x) << text << " at " << label.DrawnFontSize();
    // A text broken into two lines could also pass the width check, so the line count is checked
    // too.
    EXPECT_EQ(label.Layout().LineCount, 1) << text;
  }
  // The library is a local of this test, so the current pointer is cleared before the library is
  // destroyed.
  engine::FontLibrary::SetCurrent(nullptr);
}

TEST(StringExtensions, NamesAndSizes) {
  EXPECT_EQ(StringExtensions::SplitWordsWithSpaces("ColorBomb"), "Color Bomb");
  EXPECT_EQ(StringExtensions::SnakeToCamel("rolling_reinforcements"), "RollingReinforcements");
  EXPECT_EQ(StringExtensions::GetConvertedBytes(12800), "12.50Kb.");
  EXPECT_EQ(StringExtensions::GetConvertedBytes(1024 * 1024),
            "1,024.00Kb.");  // exactly 1 Mb: not above
  EXPECT_EQ(StringExtensions::GetConvertedBytes(3355443), "3.20Mb.");
}

TEST(LocalizationUtils, KeysAndFormats) {
  engine::Localization table;
  table.LoadText(R"({"boosterName-1": "Colour bomb", "pvp_param_attack": "+{0}",
                     "pvp_param_level": "Lv {0}", "characterTypeRange": "Ranged",
                     "charactercardMeleeDescription": "Melee"})");
  EXPECT_EQ(LocalizationUtils::GetBoosterName(-1), "Colour bomb");
  // An attack of 2 reads as a percentage (2 x 100) while 5 is shown as it is; zero gives an empty
  // text, not "+0".
  EXPECT_EQ(LocalizationUtils::FormatAttack(2), "+200%");
  EXPECT_EQ(LocalizationUtils::FormatAttack(5), "+5");
  EXPECT_EQ(LocalizationUtils::FormatAttack(0), "");
  EXPECT_EQ(LocalizationUtils::FormatLevel(3), "Lv 3");
  EXPECT_EQ(LocalizationUtils::FormatLevel(0), "");
  EXPECT_EQ(LocalizationUtils::GetCharacterType(4), "Ranged");
  EXPECT_EQ(LocalizationUtils::GetCharacterDescription(1), "Melee");
}

// The virtual destructor makes the type polymorphic, which the dynamic_cast in the converter's
// test requires.
struct Profile {
  virtual ~Profile() = default;
  int Level = 0;
};
BOOST_DESCRIBE_STRUCT(Profile, (), (Level))
struct PlayerProfile : Profile {
  std::string Name;
};
BOOST_DESCRIBE_STRUCT(PlayerProfile, (Profile), (Name))
struct Holder {
  std::shared_ptr<Profile> Data;
};
BOOST_DESCRIBE_STRUCT(Holder, (), (Data))

}  // namespace
}  // namespace core

// Must stand before the first use of this pointer type in JSON, and outside the core namespace
// because it specializes an engine template.
template <>
struct engine::json::Converter<std::shared_ptr<core::Profile>>
    : core::JsonDerivedClassConverter<core::Profile, core::PlayerProfile> {};

namespace core {
namespace {
TEST(JsonDerivedClassConverter, ReadsAndWritesTheBoundClass) {
  const auto holder = engine::json::FromText<Holder>(R"({"Data": {"Level": 3, "Name": "Tom"}})");
  const auto* player = dynamic_cast<PlayerProfile*>(holder.Data.get());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Name, "Tom");
  EXPECT_EQ(engine::json::ToText(holder), R"({"Data":{"Level":3,"Name":"Tom"}})");
  // A plain Profile is not the bound class, so writing it throws instead of dropping to the base
  // fields.
  Holder other{std::make_shared<Profile>()};
  EXPECT_THROW(engine::json::ToText(other), engine::json::JsonError);
}
}  // namespace
}  // namespace core
