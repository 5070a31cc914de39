/*
 * Checks text measuring, line breaking, UTF-8 decoding, atlas choice and font fitting against a
 * real font. The helpers fill in the settings and call LayoutText, and the tests mostly compare
 * one measurement with another instead of fixed pixel counts. Widths measured by Width also serve
 * as wrap limits, so the expected line breaks follow the font's own metrics.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/font_library.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/utf8.h"

namespace trailhead::testing {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so the tests need no null check on
    // the face.
    if (fonts.face(ui::FontStyle::Normal) == nullptr)
      GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  float Width(const std::string& text, float size = 40.0f) {
    ui::TextSettings settings;
    settings.fontSize = size;
    return ui::LayoutText(fonts, text, settings).width;
  }
  ui::TextBlock Wrapped(const std::string& text, float width) {
    ui::TextSettings settings;
    settings.fontSize = 40.0f;
    settings.wrapWidth = width;
    return ui::LayoutText(fonts, text, settings);
  }

  // GoogleTest builds a new fixture for each test, so no atlas carries over from one test to
  // another.
  ui::FontLibrary fonts;
};

// Width grows in proportion to the font size, so layout must not snap to the baked glyph sizes.
// "AV" is narrower than its two letters measured apart, because kerning pulls them together.
TEST_F(TextLayoutTest, MeasuresWithAdvancesAndKerning) {
  EXPECT_GT(Width("WWWW"), 2.0f * Width("iiii"));
  EXPECT_NEAR(Width("Hello", 80.0f), 2.0f * Width("Hello", 40.0f), 0.01f);
  EXPECT_LT(Width("AV"), Width("A") + Width("V") - 0.5f) << "no kerning applied";
  EXPECT_EQ(Width(""), 0.0f);
  // Trailing spaces do not count toward the width.
  EXPECT_FLOAT_EQ(Width("Go   "), Width("Go"));
}

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
  const std::string sentence = "The quick brown fox jumps over the lazy dog";
  // The extra unit absorbs rounding so that "brown" stays on the first line, yet is too little for
  // another word.
  const float width = Width("The quick brown") + 1.0f;
  const ui::TextBlock block = Wrapped(sentence, width);
  ASSERT_EQ(block.lines.size(), 3u);
  EXPECT_EQ(block.LineText(0), "The quick brown");
  EXPECT_EQ(block.LineText(1), "fox jumps over");
  EXPECT_EQ(block.LineText(2), "the lazy dog");
  for (const ui::TextLine& line : block.lines) EXPECT_LE(line.width, width);
  // Each line after the first adds one lineHeight, so three lines are two of those plus the height
  // of a single-line block.
  EXPECT_FLOAT_EQ(block.height, 2.0f * block.lineHeight + Wrapped("The", width).height);
  EXPECT_GT(block.Baseline(1), block.Baseline(0));
}

TEST_F(TextLayoutTest, BreaksLinesAtNewLinesAndLongWordsBetweenLetters) {
  // A wrap width of 0 turns wrapping off, so only the newlines break the text. Two in a row leave
  // an empty line that still counts.
  const ui::TextBlock lines = Wrapped("One\nTwo\n\nFour", 0.0f);
  ASSERT_EQ(lines.lines.size(), 4u);
  EXPECT_EQ(lines.LineText(1), "Two");
  EXPECT_EQ(lines.LineText(2), "");

  const float width = Width("Supercali") + 1.0f;
  const ui::TextBlock split = Wrapped("Supercalifragilistic", width);
  ASSERT_GE(split.lines.size(), 2u);
  EXPECT_EQ(split.LineText(0), "Supercali");
  // Joining the pieces shows that splitting a word neither loses a letter nor adds a hyphen.
  std::string joined;
  for (int i = 0; i < static_cast<int>(split.lines.size()); ++i) joined += split.LineText(i);
  EXPECT_EQ(joined, "Supercalifragilistic");
}

// In the broken input, C3 is not followed by a continuation byte, so it is replaced and the "("
// after it is kept. The final E2 82 lacks its third byte and gives two replacement characters, one
// for each byte.
TEST_F(TextLayoutTest, DecodesUtf8AndTheAtlasHoldsTheGameSymbols) {
  const std::string text = "• × ✓ ★ é ü € → ½";
  const std::u32string decoded = ui::DecodeUtf8(text);
  EXPECT_EQ(decoded, U"• × ✓ ★ é ü € → ½");
  const ui::FontAtlas* atlas = fonts.Atlas(ui::FontStyle::Normal, 32.0f);
  ASSERT_NE(atlas, nullptr);
  for (char32_t c : decoded)
    EXPECT_NE(atlas->Find(c), nullptr) << std::hex << static_cast<std::uint32_t>(c);

  const ui::TextBlock block = ui::LayoutText(fonts, text, {});
  for (const ui::PlacedGlyph& glyph : block.glyphs)
    EXPECT_NE(glyph.codepoint, ui::ReplacementCharacter);
  // Broken sequences show one replacement character each and never end the string.
  EXPECT_EQ(ui::DecodeUtf8("a\xC3(b\xE2\x82"), U"a\uFFFD(b\uFFFD\uFFFD");
  EXPECT_EQ(ui::EncodeUtf8(U"★é"), "★é");
}

TEST_F(TextLayoutTest, PicksTheBakedSizeNearestToTheScreenSize) {
  struct Case {
    float screenPixels;
    int baked;
  };
  // 36 lies midway between 32 and 40 and goes to the larger. Sizes beyond the ends are held there,
  // so 400 gives 96 and 2 gives 12.
  for (const Case& c : {Case{12, 12}, Case{17, 16}, Case{30, 32}, Case{36, 40}, Case{60, 64},
                        Case{400, 96}, Case{2, 12}}) {
    EXPECT_EQ(ui::FontLibrary::NearestBakeSize(c.screenPixels), c.baked) << c.screenPixels;
  }
  // The small atlas is still read after the large one is baked, so a later bake must not
  // invalidate earlier pointers. Asking for 63 also bakes at 64 and must return the same atlas.
  const ui::FontAtlas* small = fonts.Atlas(ui::FontStyle::Normal, 16.0f);
  const ui::FontAtlas* large = fonts.Atlas(ui::FontStyle::Normal, 64.0f);
  ASSERT_TRUE(small != nullptr && large != nullptr);
  EXPECT_EQ(small->pixelSize(), 16);
  EXPECT_EQ(large->pixelSize(), 64);
  EXPECT_EQ(fonts.Atlas(ui::FontStyle::Normal, 63.0f), large) << "baked twice";
  // Glyph boxes follow the baked size.
  EXPECT_NEAR(large->Find(U'H')->boxMax.y - large->Find(U'H')->boxMin.y,
              4.0f * (small->Find(U'H')->boxMax.y - small->Find(U'H')->boxMin.y), 4.0f);
}

TEST_F(TextLayoutTest, BestFitFindsTheLargestSizeThatFits) {
  const std::string text = "Deliver the cargo to the farm before the storm";
  ui::TextSettings settings;
  settings.fontSize = 60.0f;
  const glm::vec2 area(400.0f, 120.0f);
  const float size = ui::FitFontSize(fonts, text, settings, area, true, 10.0f);
  EXPECT_LT(size, 60.0f);
  EXPECT_GE(size, 10.0f);
  // Lays the text out again at a trial size. It changes the captured settings, which is why
  // fontSize is set again before the last check.
  auto heightAt = [&](float fontSize) {
    settings.fontSize = fontSize;
    settings.wrapWidth = area.x;
    return ui::LayoutText(fonts, text, settings).height;
  };
  // The found size fits and one unit more does not, so it is the largest fit to within one unit.
  // The last check shows that the starting fontSize is the upper limit: short text stays at 30.
  EXPECT_LE(heightAt(size), area.y);
  EXPECT_GT(heightAt(size + 1.0f), area.y);
  settings.fontSize = 30.0f;
  EXPECT_EQ(ui::FitFontSize(fonts, "Go", settings, area, true, 10.0f), 30.0f) << "grew";
}

}  // namespace
}  // namespace trailhead::testing
