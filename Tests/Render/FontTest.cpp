// The font file lookup and its errors, Chinese glyph coverage, the glyph atlas's packing, size
// buckets, caching (a text laid out again rasterises nothing) and the rebuild of a full atlas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Engine/Core/Log.h"
#include "Tests/Render/FontFixture.h"

using namespace Engine::Render;

namespace {

/// Sets HEADROOM_FONT for one scope, then puts back what was there.
class FontEnv {
 public:
  // Passing nullopt removes the variable, which is a different case from setting it to an empty
  // string.
  explicit FontEnv(const std::optional<std::string>& value) {
    // The value is copied into a string because the pointer from getenv may dangle once setenv or
    // unsetenv changes the environment.
    if (const char* old = std::getenv("HEADROOM_FONT")) old_ = old;
    if (value) setenv("HEADROOM_FONT", value->c_str(), 1);
    else unsetenv("HEADROOM_FONT");
  }
  // An empty old_ means the variable did not exist before, so it is removed again instead of being
  // left behind as an empty setting for later tests.
  ~FontEnv() {
    if (old_) setenv("HEADROOM_FONT", old_->c_str(), 1);
    else unsetenv("HEADROOM_FONT");
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace

TEST(FontLookupTest, FindsTheCjkFontAndReportsABadSetting) {
  const std::filesystem::path tmp = std::filesystem::temp_directory_path() / "headroom-font-test";
  // create_directories accepts a folder that already exists, and the remove below makes sure the
  // missing path really is missing, so an interrupted earlier run does no harm.
  std::filesystem::create_directories(tmp);
  const std::string notAFont = (tmp / "not-a-font.ttf").string();
  std::ofstream(notAFont) << "plain text, no font tables";
  const std::string missing = (tmp / "missing.ttf").string();
  std::filesystem::remove(missing);

  std::string fontconfigChoice;
  {
    // With the variable unset the lookup has to choose by itself. Its answer then serves as the
    // setting of the first case, so no font path is hard-coded. The block ends this FontEnv before
    // the cases set their own values.
    FontEnv env(std::nullopt);
    std::string why;
    fontconfigChoice = FindFontFile(why);
    // An assert, since every later step of the first case depends on a real path.
    ASSERT_FALSE(fontconfigChoice.empty()) << why;
    EXPECT_NE(fontconfigChoice.find("wqy-microhei"), std::string::npos) << fontconfigChoice;
  }
  struct Case {
    const char* label;
    std::string setting;
    bool found;   // FindFontFile gives a path
    bool opens;   // and Font::Open takes it
  } cases[] = {
      {"the setting names the real font", fontconfigChoice, true, true},
      {"the setting names a missing file", missing, false, false},
      {"the setting names a file that is no font", notAFont, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FontEnv env(c.setting);
    std::string why;
    const std::string path = FindFontFile(why);
    EXPECT_EQ(!path.empty(), c.found);
    // The lookup only asks whether the named file can be had, so a text file passes it and is
    // refused later by Open. A missing file ends here, as there is no path to open.
    if (!c.found) {
      EXPECT_NE(why.find(c.setting), std::string::npos) << "the reason names the file: " << why;
      continue;
    }
    EXPECT_EQ(path, c.setting);
    Font f;
    // Emptied so that the check of the reason below sees only what Open wrote, not something left
    // by the lookup.
    why.clear();
    EXPECT_EQ(f.Open(path, why), c.opens);
    EXPECT_EQ(f.IsOpen(), c.opens);
    if (!c.opens) {
      EXPECT_NE(why.find(path), std::string::npos) << why;
      EXPECT_TRUE(f.Layout({{"abc"}}, {}).glyphs.empty()) << "a font that did not open lays out nothing";
    }
  }
  std::filesystem::remove_all(tmp);
}

class FontTest : public FontFixture {};

TEST_F(FontTest, ChineseGlyphsAreRealGlyphs) {
  for (char32_t cp : DecodeUtf8("钱不够每秒传奇金币升级")) EXPECT_TRUE(font().HasGlyph(cp)) << std::hex << static_cast<uint32_t>(cp);
  // A private-use code point has no glyph; the layout shows a stand-in instead of the font's box.
  const char32_t privateUse = 0x10FFFD;
  EXPECT_FALSE(font().HasGlyph(privateUse));
  // The four escaped bytes are the UTF-8 form of U+10FFFD: 0x100000 + 0xF000 + 0xFC0 + 0x3D. The
  // text therefore decodes to two code points, and the missing one must still take a place in the
  // layout.
  const TextLayout l = font().Layout(Runs("钱\xF4\x8F\xBF\xBD"), {});
  ASSERT_EQ(l.glyphs.size(), 2u);
  EXPECT_EQ(l.glyphs[0].codePoint, U'钱');
  EXPECT_TRUE(l.glyphs[0].drawn);
  EXPECT_TRUE(l.glyphs[1].codePoint == 0xFFFD || l.glyphs[1].codePoint == U'?');
  EXPECT_TRUE(font().HasGlyph(l.glyphs[1].codePoint));
}

TEST_F(FontTest, BucketsAreTheSmallestSizeNotBelowTheRequest) {
  const std::vector<int>& b = Font::Buckets();
  ASSERT_FALSE(b.empty());
  EXPECT_TRUE(std::is_sorted(b.begin(), b.end()));
  for (size_t i = 0; i < b.size(); ++i) {
    const float size = static_cast<float>(b[i]);
    // A size equal to a bucket stays in it, and half a pixel more moves up to the next one. Glyphs
    // are thus scaled down from a larger raster, not blown up, until the largest bucket is passed.
    EXPECT_EQ(Font::BucketFor(size), b[i]);
    if (i + 1 < b.size()) {
      EXPECT_EQ(Font::BucketFor(size + 0.5f), b[i + 1]);
    }
  }
  EXPECT_EQ(Font::BucketFor(0.5f), b.front());
  // Above the largest bucket there is nothing to move up to, so the request is clamped to the last
  // one.
  EXPECT_EQ(Font::BucketFor(b.back() * 4.f), b.back());
}

TEST_F(FontTest, ASecondLayoutRasterisesNothing) {
  const auto runs = Runs("钱不够 <b>Money</b> <size=40>+5</size>", 32);
  const TextLayout first = font().Layout(runs, {});
  // The font is shared by the whole suite and its counter keeps running, so the test compares with
  // this reading and not with zero.
  const int64_t afterFirst = font().glyphsRasterised();
  const TextLayout second = font().Layout(runs, {});
  EXPECT_EQ(font().glyphsRasterised(), afterFirst);
  ASSERT_EQ(first.glyphs.size(), second.glyphs.size());
  for (size_t i = 0; i < first.glyphs.size(); ++i) {
    EXPECT_EQ(first.glyphs[i].uvMin, second.glyphs[i].uvMin);
    EXPECT_EQ(first.glyphs[i].min, second.glyphs[i].min);
  }
  // A size in the same bucket reuses the glyphs too; a size in another bucket rasterises anew.
  LayoutOptions sameBucket;
  // The scale turns size 32 into 31 and size 40 into 38.75. Both have to round up to the buckets
  // that 32 and 40 used for the count to stay the same.
  sameBucket.scale = 31.f / 32.f;
  font().Layout(runs, sameBucket);
  EXPECT_EQ(font().glyphsRasterised(), afterFirst);
  LayoutOptions sharper;
  // Three screen pixels per layout unit ask for rasters of about 96 and 120 pixels, which the
  // first layout did not produce.
  sharper.pixelScale = 3.f;
  font().Layout(runs, sharper);
  EXPECT_GT(font().glyphsRasterised(), afterFirst);
}

TEST_F(FontTest, BoldGlyphsCarryMoreInk) {
  // Sums the coverage stored in the atlas under each glyph of the text. The uv corners times the
  // atlas size give the texel rectangle, with p1 exclusive. The atlas is read straight after the
  // layout because a rebuild would move the glyphs and make the uvs stale.
  auto ink = [&](const std::string& text) {
    const TextLayout l = font().Layout(Runs(text, 40), {});
    const GlyphAtlas& a = font().atlas();
    double sum = 0;
    for (const PlacedGlyph& g : l.glyphs) {
      const glm::ivec2 p0 = glm::ivec2(g.uvMin * float(a.size())), p1 = glm::ivec2(g.uvMax * float(a.size()));
      for (int y = p0.y; y < p1.y; ++y)
        for (int x = p0.x; x < p1.x; ++x) sum += a.At(x, y);
    }
    return sum;
  };
  const double regular = ink("钱Hm"), bold = ink("<b>钱Hm</b>");
  // Without this check a font that drew nothing could hide behind the comparison below.
  EXPECT_GT(regular, 0.0);
  EXPECT_GT(bold, regular * 1.1);
}

TEST(GlyphAtlasTest, ShelvesNeverOverlapAndAClearFreesEverything) {
  GlyphAtlas atlas(128);
  struct Placed {
    glm::ivec2 at, size;
  };
  std::vector<Placed> placed;
  int refused = 0;
  for (int i = 0; i < 200; ++i) {
    // Widths run from 5 to 27 and heights from 6 to 24, about 240 texels on average. 200 of them
    // want some 48000 texels, while 128 x 128 offers 16384, so refusals are certain.
    const glm::ivec2 size{5 + (i * 7) % 23, 6 + (i * 11) % 19};
    glm::ivec2 at;
    // A refusal does not end the loop: a smaller area may still fit on a shelf that was too short
    // for this one, and those late placements are checked for overlap too.
    if (!atlas.Allocate(size.x, size.y, at)) {
      ++refused;
      continue;
    }
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.x + size.x, 128);
    EXPECT_LE(at.y + size.y, 128);
    for (const Placed& p : placed) {
      // Two rectangles are apart when one ends at or before the start of the other on either axis.
      // Touching edges are allowed.
      const bool apart = at.x + size.x <= p.at.x || p.at.x + p.size.x <= at.x || at.y + size.y <= p.at.y ||
                         p.at.y + p.size.y <= at.y;
      ASSERT_TRUE(apart) << "area " << i << " overlaps an earlier one";
    }
    placed.push_back({at, size});
  }
  EXPECT_GT(refused, 0) << "200 areas cannot fit in 128 x 128";
  glm::ivec2 at;
  EXPECT_FALSE(atlas.Allocate(129, 4, at));

  // Dirty rows follow the blits, with the outline baked round them.
  int y0 = 0, y1 = 0;
  // Drains the rows marked so far, so that the next call reports the blit alone. The result does
  // not matter here.
  atlas.TakeDirtyRows(y0, y1);
  const uint8_t ink[6] = {9, 9, 9, 9, 9, 9};
  atlas.Blit(placed[3].at, 3, 2, ink, 3);
  ASSERT_TRUE(atlas.TakeDirtyRows(y0, y1));
  const int reach = GlyphAtlas::kOutlineWidths[1];
  EXPECT_EQ(y0, std::max(placed[3].at.y - reach, 0));
  // The end row is exclusive: two rows of ink from y reach y + 2, and the outline adds its reach
  // on both sides, clamped to the atlas.
  EXPECT_EQ(y1, std::min(placed[3].at.y + 2 + reach, 128));
  EXPECT_EQ(atlas.At(placed[3].at.x + 2, placed[3].at.y + 1), 9);
  // Taking the rows also resets them, so a second call without a blit in between has nothing to
  // report.
  EXPECT_FALSE(atlas.TakeDirtyRows(y0, y1));

  const uint64_t generation = atlas.generation();
  atlas.Clear();
  // The generation is how a layout learns that its uvs point at texels that were given away. It
  // has to change with every clear.
  EXPECT_EQ(atlas.generation(), generation + 1);
  EXPECT_EQ(atlas.At(placed[3].at.x + 2, placed[3].at.y + 1), 0);
  // A clear changes all texels, so the whole height must be reported, or a copy of the atlas made
  // from dirty rows would keep old glyphs.
  ASSERT_TRUE(atlas.TakeDirtyRows(y0, y1));
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(y1, 128);
  EXPECT_TRUE(atlas.Allocate(128, 128, at)) << "a cleared atlas is free again";
}

TEST(GlyphAtlasTest, OutlinesAreTheInkSpreadByTheirWidth) {
  GlyphAtlas atlas(32);
  const uint8_t ink = 255;
  atlas.Blit({10, 10}, 1, 1, &ink, 1);
  EXPECT_EQ(atlas.At(10, 10), 255);
  struct Case {
    glm::ivec2 at;
    int width;
    int value;
  } cases[] = {
      {{11, 10}, 1, 255}, {{9, 10}, 1, 255}, {{10, 11}, 1, 255}, {{12, 10}, 1, 0},  // one texel out
      {{12, 10}, 2, 255}, {{8, 10}, 2, 255}, {{10, 12}, 2, 255}, {{13, 10}, 2, 0},  // two texels out
      {{10, 9}, 2, 255},   // above the ink: it lies half a width below (the drop shadow)
      {{10, 11}, 2, 0},    // under it no such half-width sample reaches up
      {{20, 20}, 2, 0},                                                             // far away
  };
  for (const Case& c : cases)
    EXPECT_EQ(atlas.OutlineAt(c.at.x, c.at.y, c.width), c.value) << c.at.x << "," << c.at.y << " width " << c.width;
  // Between the sample points an outline takes the filtered ink (the diagonal at 0.7 texels).
  EXPECT_GT(atlas.OutlineAt(11, 11, 1), 0);
  // Both bounds matter: a sample a full texel away on each axis would hit the ink squarely and
  // give 255, and no diagonal sample at all would give 0.
  EXPECT_LT(atlas.OutlineAt(11, 11, 1), 255);
  // A glyph in the corner bakes what lies inside the atlas and nothing past its edge.
  atlas.Blit({0, 0}, 1, 1, &ink, 1);
  EXPECT_EQ(atlas.OutlineAt(1, 0, 1), 255);
  atlas.Clear();
  EXPECT_EQ(atlas.OutlineAt(11, 10, 1), 0) << "a clear empties the outlines too";
}

TEST_F(FontTest, AFullAtlasIsRebuiltAndLaysOutTheSame) {
  // About 16 glyphs of 60 pixels fit in 256 x 256, while the six texts bring 47 characters, so the
  // atlas has to be cleared on the way.
  Font small(256);
  std::string why;
  ASSERT_TRUE(small.Open(path_, why)) << why;
  const std::vector<std::string> texts = {"钱不够每秒传奇", "金币升级商店背包", "老板睡觉追赶死亡", "跳跃攻击掉落传送",
                                          "基地槽位收入奖励", "幸运方块彩虹天体"};
  TextLayout last;
  TextLayout firstLayout;
  for (size_t i = 0; i < texts.size(); ++i) {
    last = small.Layout(Runs(texts[i], 60), {});
    // Kept from before the overflow, to show that its generation falls behind.
    if (i == 0) firstLayout = last;
  }
  ASSERT_GT(small.atlasRebuilds(), 0) << "the texts must overflow a 256 x 256 atlas at 60 px";
  EXPECT_NE(firstLayout.atlasGeneration, small.atlas().generation()) << "an early layout is seen to be stale";
  EXPECT_EQ(last.atlasGeneration, small.atlas().generation());

  // The last text after the rebuild: same places and the same glyph pixels as in a roomy atlas.
  const TextLayout reference = font().Layout(Runs(texts.back(), 60), {});
  ASSERT_EQ(last.glyphs.size(), reference.glyphs.size());
  for (size_t i = 0; i < last.glyphs.size(); ++i) {
    const PlacedGlyph& a = last.glyphs[i];
    const PlacedGlyph& b = reference.glyphs[i];
    EXPECT_EQ(a.codePoint, b.codePoint);
    EXPECT_NEAR(a.min.x, b.min.x, 1e-3f);
    EXPECT_NEAR(a.min.y, b.min.y, 1e-3f);
    // The two atlases differ in size and packing, so each uv is turned back into texels with its
    // own atlas size. Rounding removes the float error, which truncation could turn into a whole
    // texel.
    const glm::ivec2 pa = glm::ivec2(glm::round(a.uvMin * 256.f));
    const glm::ivec2 pb = glm::ivec2(glm::round(b.uvMin * float(font().atlas().size())));
    const glm::ivec2 size = glm::ivec2(glm::round((a.uvMax - a.uvMin) * 256.f));
    long differing = 0;
    for (int y = 0; y < size.y; ++y)
      for (int x = 0; x < size.x; ++x) differing += small.atlas().At(pa.x + x, pa.y + y) != font().atlas().At(pb.x + x, pb.y + y);
    EXPECT_EQ(differing, 0) << "glyph " << i << " pixels";
  }
}

TEST_F(FontTest, ATextLargerThanTheWholeAtlasIsCutWithAnError) {
  Font tiny(64);
  std::string why;
  ASSERT_TRUE(tiny.Open(path_, why)) << why;
  // The error is expected, so it is kept out of the test output while the counter still rises. The
  // switch is put back before any check can report.
  Engine::Log::SetQuiet(true);
  const int errors = Engine::Log::ErrorCount();
  const TextLayout l = tiny.Layout(Runs("钱不够钱不够", 120), {});
  Engine::Log::SetQuiet(false);
  EXPECT_GT(Engine::Log::ErrorCount(), errors);
  EXPECT_LT(l.glyphs.size(), 6u);
  // Even a cut layout carries the current generation, so the glyphs it did keep match the atlas as
  // it stands.
  EXPECT_EQ(l.atlasGeneration, tiny.atlas().generation());
}
