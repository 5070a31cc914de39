/*
 * Checks how tagged text is parsed into runs that each carry a text, an optional colour and a bold
 * flag. One table compares the exact runs for well-formed input. The other joins the runs of
 * malformed input and expects the original string back, so nothing the user typed is lost.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/rich_text.h"

namespace trailhead::testing {
namespace {

using ui::TextRun;

const glm::vec4 Red{1, 0, 0, 1};
const glm::vec4 Blue{0, 0, 1, 1};
// The middle channel is 0x88 / 255, about 0.533. The short form #f80 doubles each digit to ff8800,
// so both spellings must give this colour.
const glm::vec4 Orange{1, 0x88 / 255.0f, 0, 1};

// No value means that no colour tag applies, which differs from being given a default colour.
TextRun Plain(std::string text) { return {std::move(text), std::nullopt, false}; }
TextRun Colored(std::string text, glm::vec4 color) { return {std::move(text), color, false}; }
TextRun Bold(std::string text, std::optional<glm::vec4> color = std::nullopt) {
  return {std::move(text), color, true};
}

TEST(RichText, SplitsTagsIntoStyledRuns) {
  struct Case {
    const char* input;
    std::vector<TextRun> runs;
  };
  // Empty input gives no runs at all, not one empty run. Closing an inner colour returns to the
  // outer one, so "c" is red again after the blue "b". The italic and size tags are dropped
  // without splitting the text, which leaves a single plain run.
  const Case cases[] = {
      {"Plain words", {Plain("Plain words")}},
      {"", {}},
      {"Earn <color=red>500</color> coins", {Plain("Earn "), Colored("500", Red), Plain(" coins")}},
      {"<color=\"red\">quoted</color>", {Colored("quoted", Red)}},
      {"<color=#ff8800>hex</color>", {Colored("hex", Orange)}},
      {"<color=#FF8800cc>alpha</color>", {Colored("alpha", {1, 0x88 / 255.0f, 0, 0xcc / 255.0f})}},
      {"<color=#f80>short</color>", {Colored("short", Orange)}},
      {"<color=red>a<color=blue>b</color>c</color>d",
       {Colored("a", Red), Colored("b", Blue), Colored("c", Red), Plain("d")}},
      {"<b>Bold</b> then <b><color=red>both</color></b>",
       {Bold("Bold"), Plain(" then "), Bold("both", Red)}},
      // Tags that cross each close on their own partner.
      {"<b>x<color=red>y</b>z</color>", {Bold("x"), Bold("y", Red), Colored("z", Red)}},
      {"<i>slanted</i> and <size=50>big</size>", {Plain("slanted and big")}},
      {"<COLOR=Red>caps</COLOR>", {Colored("caps", Red)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(ui::ParseRichText(c.input), c.runs);
  }
}

TEST(RichText, MalformedTagsStayAsText) {
  const char* cases[] = {
      "<color=nope>x</color>",    // unknown colour
      "<color=#12345>x</color>",  // five digits
      "<color=>x</color>",        // no value
      "<color=red>never closed",  // no partner
      "closed</color> only",      // no partner
      "<wave>unknown</wave>",     // unknown tag
      "a < b and c > d",          // comparisons
      "<color=red",               // no end of tag
      "<<b>>",                    // a stray '<' before a real tag
  };
  for (const char* input : cases) {
    SCOPED_TRACE(input);
    std::string shown;
    // Only the joined text and the lack of colour matter here, not how many runs there are. An
    // unclosed colour tag must therefore leave the text after it uncoloured too.
    for (const TextRun& run : ui::ParseRichText(input)) {
      EXPECT_FALSE(run.color.has_value());
      shown += run.text;
    }
    EXPECT_EQ(shown, input);
  }
}

}  // namespace
}  // namespace trailhead::testing
