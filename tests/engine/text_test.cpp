/*
 * Checks the way from bytes to pixels: UTF-8 decoding, markup parsed into runs, runs laid out as
 * placed glyphs, and the drawn text in a screenshot. Decoding and parsing are tested as plain
 * functions. The rest uses a fixture that makes its font library the current one and hangs labels
 * into a scene of a windowless app. Where a position depends on the typeface, the expected value
 * is computed from the metrics of the font in use.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app.h"
#include "engine/camera.h"
#include "engine/text/rich_text.h"
#include "engine/text/text.h"
#include "engine/text/utf8.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(Utf8, ReadsEachCharacterAndABrokenSequenceAsOneReplacementByte) {
  struct Case {
    std::string_view Text;
    std::u32string Codes;
    std::vector<std::size_t> Bytes;
  };
  // A broken sequence costs one byte and reading resumes at the next: F0 9F 41 B1 gives two
  // replacements, then A, then another. A good character behind a broken lead is therefore not
  // swallowed.
  const Case cases[] = {
      {"a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x90\xB1", U"a\u00E4\u20AC\U0001F431", {1, 2, 3, 4}},
      {"\x80z", U"\uFFFDz", {1, 1}},          // a continuation byte with no lead
      {"\xFF\xFE", U"\uFFFD\uFFFD", {1, 1}},  // bytes that start no sequence
      {"\xE2\x82", U"\uFFFD\uFFFD", {1, 1}},  // cut off by the end
      {"\xC3(", U"\uFFFD(", {1, 1}},          // the continuation byte missing
      {"\xF0\x9F\x41\xB1", U"\uFFFD\uFFFDA\uFFFD", {1, 1, 1, 1}},  // broken in the middle
  };
  for (const Case& c : cases) {
    std::u32string codes;
    std::vector<std::size_t> bytes;
    // Moves on by the byte count just read, so the loop ends only if ReadUtf8 reports at least one
    // byte each time. The first case is read at offsets 0, 1, 3 and 6 of its 10 bytes.
    for (std::size_t at = 0; at < c.Text.size(); at += bytes.back()) {
      const Utf8Character character = ReadUtf8(c.Text, at);
      codes.push_back(character.Code);
      bytes.push_back(character.Bytes);
    }
    EXPECT_EQ(codes, c.Codes) << c.Text;
    EXPECT_EQ(bytes, c.Bytes) << c.Text;
  }
  // Written back, each whole character is the bytes it was read from.
  std::string written;
  // The broken cases cannot make this round trip: a replacement character is written as the three
  // bytes EF BF BD, not as the byte it replaced.
  for (char32_t code : cases[0].Codes) AppendUtf8(code, written);
  EXPECT_EQ(written, cases[0].Text);
  EXPECT_EQ(StripRichText("<b>K\xC3\xA4</b>\xFF"), "K\xC3\xA4\xEF\xBF\xBD");
}

// The Debian package of the game's typeface; the content build copies the same files.
const fs::path kFontDir = "/usr/share/fonts/opentype/dosis";

TEST(RichText, ParsesTheMarkup) {
  const auto runs = ParseRichText(
      "<color=#FF0000>red</color> <b>bold <s>gone</s></b><sprite name=TextSprites_2>"
      "<link=\"terms\">terms</link> a < b <wobble>");
  ASSERT_EQ(runs.size(), 7u);
  EXPECT_EQ(runs[0].Text, U"red");
  EXPECT_EQ(runs[0].Tint, Color::FromHex(0xFF0000));
  // Run 1 is the lone space between the two tags, back to having no colour of its own.
  EXPECT_FALSE(runs[1].Tint.has_value());
  EXPECT_TRUE(runs[2].Bold);
  EXPECT_FALSE(runs[2].Strike);
  EXPECT_TRUE(runs[3].Bold && runs[3].Strike);
  EXPECT_EQ(runs[4].Sprite, "TextSprites_2");
  EXPECT_EQ(runs[5].Link, "terms");
  EXPECT_EQ(runs[6].Text, U" a < b <wobble>");  // no tags: shown as written
  EXPECT_EQ(StripRichText("<b>Fünf</b><br>x"), "Fünf\nx");
  // With false as second argument the tags are ordinary text.
  EXPECT_EQ(ParseRichText("<b>x</b>", false)[0].Text, U"<b>x</b>");
}

// Members are destroyed in reverse order, so the app and its labels go before the font library
// they use. TearDown runs earlier still and unsets the current library, so that the global setting
// does not outlive the fonts.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FontLibrary::SetCurrent(&fonts);
    fonts.SetDefaultFont("Dosis-Medium");
    fonts.SetBoldFace("Dosis-Medium", "Dosis-ExtraBold");
    root = &app.Scenes().AddLoaded("Ui").Root();
  }
  void TearDown() override { FontLibrary::SetCurrent(nullptr); }
  Text& AddText(std::string text, glm::vec2 size) {
    Text& label = root->AddChild<Text>("label");
    label.SetText(std::move(text));
    label.SetSize(size);
    label.SetPosition(glm::vec2(540, 960));
    return label;
  }
  FontLibrary fonts{kFontDir};
  App app{{.Windowless = true}};
  Node* root = nullptr;
};

TEST_F(TextTest, WrapsMeasuresAndFits) {
  Text& label = AddText("The knights hold the gate until dawn", {300, 400});
  label.SetFontSize(40);
  const TextLayout& wrapped = label.Layout();
  EXPECT_GT(wrapped.LineCount, 1);
  EXPECT_LE(wrapped.Size.x, 300);
  for (const PlacedGlyph& glyph : wrapped.Glyphs) EXPECT_LT(glyph.Origin.x, 300);

  label.SetWrap(false);
  EXPECT_EQ(label.Layout().LineCount, 1);
  EXPECT_GT(label.PreferredSize().x, 300);

  // Shrunk to fit one line of the box.
  label.SetSize({300, 60});
  // Wrapping is still off and the line was just measured as wider than 300 at size 40. A fit
  // within the limits 10 to 80 must therefore come out below 40.
  label.SetAutoSize(10, 80);
  EXPECT_LT(label.DrawnFontSize(), 40);
  EXPECT_GE(label.DrawnFontSize(), 10);
  EXPECT_LE(label.Layout().Size.x, 300.5f);

  label.SetText("a\n\nb\n");
  label.SetFontSize(40);
  // The lines are a, an empty one, b, and the empty one that the last break opens.
  EXPECT_EQ(label.Layout().LineCount, 4);
}

TEST_F(TextTest, SurvivesBrokenMarkupAndBytes) {
  // Pieces of markup, whole and broken, and bytes that are no UTF-8, strung together at random.
  const std::string_view kPieces[] = {
      "<b>",      "</b>",     "<color=#",   "FF0000>", "</color>",
      "<s>",      "<size=0>", "<size=900>", "</size>", "<sprite name=>",
      "<link=",   "\"x\">",   "</link>",    "<br>",    "<",
      ">",        " ",        "word",       "\xC3",    "\xFF\xFE",
      "\xE2\x82", "\n",       "\t"};
  // The fixed seed gives the same 300 texts in each run, so a failure can be repeated.
  uint32_t seed = 12345;
  // Unsigned arithmetic wraps round, as the generator needs. The low eight bits are dropped
  // because they repeat quickly: factor and addend are odd, so the lowest bit just alternates and
  // would make the modulo 2 choice below regular.
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  Text& label = AddText("", {200, 120});
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // Takes zero to eleven pieces; with zero the text is empty and must still lay out as one line.
    for (int i = static_cast<int>(next() % 12); i > 0; --i) {
      text += kPieces[next() % std::size(kPieces)];
    }
    label.SetText(text);
    label.SetWrap(next() % 2 == 0);
    if (next() % 3 == 0) label.SetAutoSize(4, 60);
    const TextLayout& layout = label.Layout();
    EXPECT_GE(layout.LineCount, 1) << text;
    label.SetFontSize(30);
  }
}

TEST_F(TextTest, FindsTheLinkUnderAPoint) {
  Camera& camera = root->AddChild<Camera>("Ui");
  camera.MakeScreenCamera();
  Text& label = AddText("Read <link=terms>the terms</link> here", {0, 0});
  label.SetWrap(false);
  label.SetSize(label.PreferredSize());
  const TextLayout& layout = label.Layout();
  ASSERT_EQ(layout.Links.size(), 1u);
  const Rect box = layout.Links[0].Box;
  // Link boxes are measured from the rectangle's minimum corner, so that corner in world space
  // plus the box's centre is a point on the link. Two units in from the left is still on "Read",
  // where there is no link.
  const glm::vec2 rectMin = label.LocalToWorld(label.LocalRect().Min);
  EXPECT_EQ(label.LinkAtScreen(rectMin + box.Center(), camera), "terms");
  EXPECT_EQ(label.LinkAtScreen(rectMin + glm::vec2(2, box.Center().y), camera), "");
}

TEST_F(TextTest, KerningMovesThePairsRightGlyph) {
  // Dosis pulls "o" in under "T"; the space after it keeps its width.
  TextStyle style;
  style.Font = "Dosis-Medium";
  style.Size = 60;
  const TextLayout layout = LayOutText(fonts, ParseRichText("To play"), style, {0, 0});
  // The space places no glyph, so seven characters give six glyphs and index 2 is the p.
  ASSERT_EQ(layout.Glyphs.size(), 6u);
  const FontKey key = layout.Glyphs[0].Font;
  const float kern = static_cast<float>(fonts.Kerning(key, U'T', U'o'));
  // With no kerning between the two letters, the distance check below would also pass for a layout
  // that ignores kerning.
  ASSERT_LT(kern, 0) << "the typeface kerns T and o";
  auto advance = [&](char32_t c) { return static_cast<float>(fonts.Glyph(key, c).Advance); };
  EXPECT_FLOAT_EQ(layout.Glyphs[1].Origin.x - layout.Glyphs[0].Origin.x, advance(U'T') + kern);
  const float gap = advance(U'o') + advance(U' ') +
                    static_cast<float>(fonts.Kerning(key, U'o', U' ')) +
                    static_cast<float>(fonts.Kerning(key, U' ', U'p'));
  EXPECT_FLOAT_EQ(layout.Glyphs[2].Origin.x - layout.Glyphs[1].Origin.x, gap);
}

TEST_F(TextTest, AnOutlineSurroundsTheGlyphs) {
  Camera& camera = root->AddChild<Camera>("Ui");
  camera.MakeScreenCamera();
  // The scan below takes this blue for neither colour: its blue channel is too high for the dark
  // outline, its red and green too low for the white fill.
  camera.SetClearColor(Color::FromHex(0x0000FF));
  Text& label = AddText("O", {400, 400});
  label.SetFont("Dosis-ExtraBold");
  label.SetFontSize(200);
  label.SetAlignment(TextAlign::Center, TextVerticalAlign::Middle);
  label.SetOutline(8, Color::Black());
  // The process id keeps tests running at the same time from overwriting each other's image.
  const fs::path shot = fs::temp_directory_path() / fmt::format("tarnwick-text-{}.png", ::getpid());
  ASSERT_TRUE(app.SaveScreenshot(shot.string()));
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  // This format has the bytes in memory as red, green, blue, alpha on any platform, which the
  // indexing in the scan relies on.
  SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  // Bounds of the white fill and of the dark outline.
  glm::ivec2 fillMin(10000), fillMax(-1), lineMin(10000), lineMax(-1);
  for (int y = 0; y < image->h; ++y) {
    for (int x = 0; x < image->w; ++x) {
      // Rows are pitch bytes apart, which can be more than four times the width.
      const auto* p = static_cast<const uint8_t*>(image->pixels) + y * image->pitch + x * 4;
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
        fillMin = glm::min(fillMin, {x, y});
        fillMax = glm::max(fillMax, {x, y});
      } else if (p[0] < 30 && p[1] < 30 && p[2] < 30) {
        lineMin = glm::min(lineMin, {x, y});
        lineMax = glm::max(lineMax, {x, y});
      }
    }
  }
  SDL_FreeSurface(image);
  SDL_FreeSurface(loaded);
  fs::remove(shot);
  // The maxima start at -1, so a colour that was not found stops the test here, before its
  // untouched bounds are compared.
  ASSERT_GE(fillMax.x, 0);
  ASSERT_GE(lineMax.x, 0);
  for (int axis = 0; axis < 2; ++axis) {
    // Blended edge pixels fall into neither class, hence the tolerance of 3 round the outline's
    // width of 8. The outline inside the ring of the O lies within these bounds and does not
    // change them.
    EXPECT_NEAR(fillMin[axis] - lineMin[axis], 8, 3) << "axis " << axis;
    EXPECT_NEAR(lineMax[axis] - fillMax[axis], 8, 3) << "axis " << axis;
  }
  // Centred in the box round the screen's middle.
  EXPECT_NEAR((lineMin.x + lineMax.x) / 2, 540, 6);
}

}  // namespace
}  // namespace engine
