// Text layout: UTF-8 decoding of good and malformed bytes, rich-text runs reaching the right
// glyphs, line breaks and heights, alignment in a box, wrapping, and the labels the world-text
// pass picks up and culls.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Render/TextDraw.h"
#include "Engine/UI/WorldText.h"
#include "Tests/Core/CoreFixture.h"
#include "Tests/Render/FontFixture.h"

using namespace Engine::Render;
using Engine::UI::TextAnchor;

TEST(TextUtf8Test, DecodesAndReplacesMalformedBytes) {
  // U+FFFD replaces each rejected piece. A valid start that is cut short counts as one piece, so
  // E9 92 before z gives one. Where the second byte can't follow the first, each byte is rejected
  // by itself: ED A0 80 gives three and F4 90 80 80 gives four.
  const char32_t R = 0xFFFD;
  struct Case {
    const char* label;
    // A hex escape swallows every hex digit after it, so a literal has to be split when the next
    // character is one, as in the row with FF followed by b.
    std::string bytes;
    std::u32string expected;
  } cases[] = {
      {"ascii", "ab", U"ab"},
      {"two, three and four bytes", "\xC3\xA9\xE9\x92\xB1\xF0\x9F\x98\x80", {0xE9, 0x94B1, 0x1F600}},
      {"a byte that never starts a sequence", "a\xFF" "b", {U'a', R, U'b'}},
      {"a stray continuation byte", "\x80z", {R, U'z'}},
      {"a sequence cut short by another character", "\xE9\x92z", {R, U'z'}},
      {"a sequence cut short by the end", "z\xF0\x9F\x98", {U'z', R}},
      {"an overlong slash", "\xC0\xAF", {R, R}},
      {"a surrogate half", "\xED\xA0\x80", {R, R, R}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"empty", "", U""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.label;
}

class TextLayoutTest : public FontFixture {};

TEST_F(TextLayoutTest, TagsStyleTheirOwnGlyphsOnly) {
  // Tags nest: f takes red from the outer tag and italic from the inner one, while e is back at
  // size 20 and g back at white once the earlier tags close.
  const TextLayout l = font().Layout(Runs("ab<size=40>cd</size><color=#FF0000>e<i>f</i></color><b>g</b>", 20), {});
  const glm::vec4 white(1.f), red(1.f, 0.f, 0.f, 1.f);
  struct Expect {
    char32_t cp;
    float size;
    glm::vec4 color;
    bool italic, bold;
  } expected[] = {
      {U'a', 20, white, false, false}, {U'b', 20, white, false, false}, {U'c', 40, white, false, false},
      {U'd', 40, white, false, false}, {U'e', 20, red, false, false},   {U'f', 20, red, true, false},
      {U'g', 20, white, false, true},
  };
  // Seven glyphs for this long string means that tags leave no glyphs behind. The check is fatal
  // because the loop indexes expected by glyph.
  ASSERT_EQ(l.glyphs.size(), std::size(expected));
  for (size_t i = 0; i < l.glyphs.size(); ++i) {
    const PlacedGlyph& g = l.glyphs[i];
    SCOPED_TRACE(static_cast<char>(expected[i].cp));
    EXPECT_EQ(g.codePoint, expected[i].cp);
    EXPECT_EQ(g.size, expected[i].size);
    EXPECT_EQ(g.color, expected[i].color);
    EXPECT_EQ(g.italic, expected[i].italic);
    EXPECT_EQ(g.bold, expected[i].bold);
    // The pen moves by exactly the previous glyph's advance, also where the size or style changes
    // between two runs.
    if (i > 0) { EXPECT_NEAR(g.penX, l.glyphs[i - 1].penX + l.glyphs[i - 1].advance, 1e-3f) << "glyphs follow each other"; }
  }
  // The bigger run's glyphs are drawn bigger, on the same baseline.
  EXPECT_GT(l.glyphs[3].max.y - l.glyphs[3].min.y, 1.6f * (l.glyphs[1].max.y - l.glyphs[1].min.y));
  // Doubling the size would double the advance of the same letter. c and a are different letters
  // with widths of their own, so only a factor of 1.6 is required.
  EXPECT_GT(l.glyphs[2].advance, 1.6f * l.glyphs[0].advance);
  EXPECT_EQ(l.glyphs[0].baseline, l.glyphs[2].baseline);
}

TEST_F(TextLayoutTest, LinesBreakOnNewlinesAndTakeTheirTallestRun) {
  const TextLayout l = font().Layout(Runs("one <size=50>BIG</size>\ntwo\n\nfour", 20), {});
  ASSERT_EQ(l.lines.size(), 4u);
  const std::u32string texts[] = {U"one BIG", U"two", U"", U"four"};
  // One run of size 50 raises the whole first line, though "one" is set at 20. The empty third
  // line has no glyph to measure and still takes the height of size 20.
  const float heights[] = {font().LineHeight(50), font().LineHeight(20), font().LineHeight(20), font().LineHeight(20)};
  float top = 0.f;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TextLine& line = l.lines[i];
    EXPECT_EQ(LineText(l, i), texts[i]);
    EXPECT_NEAR(line.height, heights[i], 0.5f);
    EXPECT_NEAR(line.top, top, 1e-3f);
    // y grows downwards, so the baseline lies below the line's top and no lower than its bottom
    // edge.
    EXPECT_GT(line.baseline, line.top);
    EXPECT_LE(line.baseline, line.top + line.height);
    // Each line starts where the one before it ends, so the running sum is the next expected top
    // and, after the last line, the height of the block.
    top += line.height;
  }
  EXPECT_NEAR(l.blockSize.y, top, 1e-3f);
  EXPECT_GT(l.lines[0].width, l.lines[1].width);
  EXPECT_EQ(l.lines[2].width, 0.f);
}

TEST_F(TextLayoutTest, AnchorsPlaceTheBlockInTheBox) {
  const auto runs = Runs("Hi\nthere, 钱不够", 24);
  // Without a box this layout has no offset, so every anchored layout below must equal it plus one
  // shift per line.
  const TextLayout ref = font().Layout(runs, {});  // upper left, no box
  ASSERT_EQ(ref.lines.size(), 2u);
  const glm::vec2 box{400.f, 300.f};
  const float H = ref.blockSize.y;
  for (int a = 0; a < 9; ++a) {
    SCOPED_TRACE(a);
    LayoutOptions o;
    o.box = box;
    o.anchor = static_cast<TextAnchor>(a);
    const TextLayout l = font().Layout(runs, o);
    // The cast relies on the anchors being numbered row by row from the upper left. For a = 5 the
    // column is 2 and the row is 1: lines end at the box's right edge, and the block is centred
    // vertically.
    const int column = a % 3, row = a / 3;
    const float dy = row == 0 ? 0.f : row == 1 ? (box.y - H) / 2 : box.y - H;
    EXPECT_NEAR(l.blockMin.y, dy, 1e-3f);
    for (int i = 0; i < 2; ++i) {
      const float w = ref.lines[i].width;
      // Each line is aligned by its own width, not the block's, so the short "Hi" and the longer
      // second line get different shifts in the centre and right columns.
      const float dx = column == 0 ? 0.f : column == 1 ? (box.x - w) / 2 : box.x - w;
      EXPECT_NEAR(l.lines[i].x, dx, 1e-3f);
      EXPECT_NEAR(l.lines[i].top, ref.lines[i].top + dy, 1e-3f);
      // The same index can be used in both layouts because the text is the same and nothing wraps,
      // so anchoring moves glyphs without adding or reordering them.
      for (int g = l.lines[i].firstGlyph; g < l.lines[i].firstGlyph + l.lines[i].glyphCount; ++g) {
        EXPECT_NEAR(l.glyphs[g].min.x, ref.glyphs[g].min.x + dx, 1e-3f);
        EXPECT_NEAR(l.glyphs[g].min.y, ref.glyphs[g].min.y + dy, 1e-3f);
      }
    }
  }
  // With no box, the middle-centre anchor centres the block on the origin (labels).
  LayoutOptions centred;
  centred.anchor = TextAnchor::MiddleCenter;
  const TextLayout c = font().Layout(Runs("钱不够", 24), centred);
  // This is the box formula with a box of size zero: (0 - w) / 2 is -w / 2.
  EXPECT_NEAR(c.blockMin.x, -c.blockSize.x / 2, 1e-3f);
  EXPECT_NEAR(c.blockMin.y, -c.blockSize.y / 2, 1e-3f);
}

TEST_F(TextLayoutTest, WrapsAtSpacesBetweenCjkAndInsideLongWords) {
  // Limits are measured with the test font itself, so the cases don't depend on its exact metrics.
  // The extra unit absorbs rounding but is too narrow for another character at size 20.
  auto widthOf = [&](const std::string& s) { return font().Layout(Runs(s, 20), {}).lines[0].width; };
  struct Case {
    const char* label;
    std::string text;
    float wrap;
    std::vector<std::u32string> lines;
  } cases[] = {
      {"at spaces", "aaa bbb ccc", widthOf("aaa bbb") + 1.f, {U"aaa bbb ", U"ccc"}},
      {"between Chinese characters", "钱不够钱不够钱", widthOf("钱不够") + 1.f, {U"钱不够", U"钱不够", U"钱"}},
      {"closing punctuation never starts a line", "钱不够！", widthOf("钱不够") + 1.f, {U"钱不", U"够！"}},
      {"inside a word longer than the line", "abcdefgh", widthOf("abc") + 1.f, {U"abc", U"def", U"gh"}},
      {"no wrapping when it fits", "short", widthOf("short") + 1.f, {U"short"}},
  };
  // The limit in the punctuation case holds three characters, so the mark would start line two
  // alone; the character before it moves down with it instead.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LayoutOptions o;
    o.wrapWidth = c.wrap;
    const TextLayout l = font().Layout(Runs(c.text, 20), o);
    ASSERT_EQ(l.lines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(LineText(l, static_cast<int>(i)), c.lines[i]) << "line " << i;
      // In the first case the line keeps its trailing space as a glyph, yet its limit is "aaa bbb"
      // plus one unit. The space is wider than that, so the width must not count it.
      EXPECT_LE(l.lines[i].width, c.wrap);
    }
  }
}

TEST_F(TextLayoutTest, ScaleAndRasterSizeKeepTheShape) {
  // Layout units per font pixel scale every measure; a sharper raster changes none of them much.
  const auto runs = Runs("钱不够 money", 20);
  const TextLayout base = font().Layout(runs, {});
  LayoutOptions doubled;
  doubled.scale = 2.f;
  const TextLayout twice = font().Layout(runs, doubled);
  const TextLayout big = font().Layout(Runs("钱不够 money", 40), {});
  // Size 20 at scale 2 and size 40 at scale 1 describe the same block. The 5% allows for glyph
  // measures rounded at different raster sizes.
  EXPECT_NEAR(twice.blockSize.x, big.blockSize.x, 0.05f * big.blockSize.x);
  EXPECT_NEAR(twice.blockSize.y, big.blockSize.y, 0.05f * big.blockSize.y);
  LayoutOptions sharp;
  // pixelScale changes the raster and not the layout units, so the result is compared with the
  // plain layout itself, not with four times its size.
  sharp.pixelScale = 4.f;
  const TextLayout crisp = font().Layout(runs, sharp);
  EXPECT_NEAR(crisp.blockSize.x, base.blockSize.x, 0.08f * base.blockSize.x);
  EXPECT_NEAR(crisp.blockSize.y, base.blockSize.y, 0.08f * base.blockSize.y);
}

TEST_F(TextLayoutTest, MalformedTextLaysOutWithStandIns) {
  const TextLayout l = font().Layout(Runs("钱\xFF\xE9\x92\nok", 20), {});
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.lines[0].glyphCount, 3);
  EXPECT_EQ(LineText(l, 1), U"ok");
  for (int i = 1; i < 3; ++i) EXPECT_TRUE(l.glyphs[i].drawn) << "the stand-in for a bad byte is visible";
}

class TextWorldLabelsTest : public CoreFixture {};

TEST_F(TextWorldLabelsTest, OnlyVisibleLabelsWithTextAreDrawn) {
  auto label = [](const char* name, const char* text) {
    auto* t = Engine::GameObject::Create(name)->AddComponent<Engine::UI::WorldText>();
    t->SetText(text);
    return t;
  };
  label("shown", "钱");
  label("empty", "");
  label("disabled", "x")->SetEnabled(false);
  label("inactive", "x")->gameObject()->SetActive(false);
  auto* parent = Engine::GameObject::Create("parent");
  // The child is enabled and has text; it can be left out only because its parent is switched off
  // afterwards.
  auto* child = Engine::GameObject::Create("under an inactive parent", parent->transform())->AddComponent<Engine::UI::WorldText>();
  child->SetText("x");
  parent->SetActive(false);
  label("also shown", "<b>Boss</b>");
  std::vector<std::string> names;
  for (auto* t : TextDraw::VisibleWorldTexts()) names.push_back(t->gameObject()->name());
  // Comparing whole lists also pins the order, which here is the order of creation.
  EXPECT_EQ(names, (std::vector<std::string>{"shown", "also shown"}));
}

TEST(TextLabelCulling, TooSmallBehindOrPastTheFarPlaneIsSkippedBeforeLayout) {
  // A 60 degree camera on a 720 px screen: projection[1][1] = 1 / tan(30) = 1.732.
  const float py = 1.f / std::tan(glm::radians(30.f));
  struct Case {
    const char* label;
    float depth;
    int fontSize;
    float worldHeight;
    bool shown;
    // In the shown rows the bucket lies at or above the line's pixel height: 7.09 gives 12, 13.6
    // gives 16 and 62.4 gives 64.
    int bucket;
  } cases[] = {
      // line pixels = worldHeight * py * 360 / depth
      {"near and large", 5.f, 32, 0.5f, true, 64},          // 62.4 px
      {"middle distance", 20.f, 32, 0.5f, true, 16},        // 15.6 px
      {"just readable", 44.f, 32, 0.5f, true, 12},          // 7.09 px
      {"too small to read", 46.f, 32, 0.5f, false, 12},     // 6.78 px
      {"a taller label reads farther", 46.f, 32, 1.f, true, 16},
      {"the font size alone does not matter", 20.f, 8, 0.5f, true, 16},
      {"behind the camera", -5.f, 32, 0.5f, false, 0},
      {"on the camera", 0.f, 32, 0.5f, false, 0},
      {"past the far plane", 120.f, 32, 100.f, false, 0},
  };
  for (const Case& c : cases) {
    // The rows at depths 44 and 46 put the reading limit between 6.78 and 7.09 px. The far-plane
    // row would be 520 px tall, so only its depth of 120 against the plane at 100 can hide it. A
    // depth of 0 has to be caught before the division.
    const TextDraw::LabelScale s = TextDraw::ScaleOf(c.depth, py, 100.f, 720, c.fontSize, c.worldHeight);
    EXPECT_EQ(s.shown, c.shown) << c.label << " (" << s.linePixels << " px)";
    // A hidden label's bucket is not compared, so the values given in those rows have no effect.
    if (c.shown) {
      EXPECT_EQ(s.bucket, c.bucket) << c.label;
    }
  }
  EXPECT_FALSE(TextDraw::ScaleOf(5.f, py, 100.f, 0, 32, 0.5f).shown) << "no viewport";
}

TEST(TextLabelCulling, LabelsOffScreenAreSkippedUnlessTheirTextReachesIn) {
  namespace SD = Engine::Render::SceneDraw;
  // A camera at the origin looking along +Z, 90 degrees wide: at 10 m the view is +-10 m across.
  const SD::Frustum frustum(SD::ProjectionMatrix(90.f, 1.f, 0.3f, 100.f) * SD::ViewMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0)));
  Engine::Render::TextLayout wide;  // 200 x 20 layout units centred on the label's position
  // The block runs from -100 to 100 units across and -10 to 10 in height, which at 0.02 m per unit
  // is 2 m and 0.2 m to each side of the position.
  wide.blockMin = {-100.f, -10.f};
  wide.blockSize = {200.f, 20.f};
  const float unit = 0.02f;  // 4 m wide
  struct Case {
    const char* label;
    glm::vec3 at;
    bool shown;
  } cases[] = {
      {"straight ahead", {0.f, 0.f, 10.f}, true},
      {"behind", {0.f, 0.f, -10.f}, false},
      {"well off to the side", {20.f, 0.f, 10.f}, false},
      {"centre off screen, text reaching in", {11.5f, 0.f, 10.f}, true},
      {"above", {0.f, 14.f, 10.f}, false},
  };
  // At 10 m the view ends at x = 10. Text centred at 11.5 begins at 9.5 and is drawn; centred at
  // 20 it begins at 18 and is skipped. The label at y = 14 reaches down only to 13.8, so it is
  // skipped too.
  for (const Case& c : cases) EXPECT_EQ(TextDraw::OnScreen(frustum, c.at, wide, unit), c.shown) << c.label;
}
