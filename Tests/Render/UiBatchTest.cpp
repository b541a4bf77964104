// The canvas batch's programs without GL: which program draws each mode, how triangles are cut
// into runs of one program, and how elements that share no pixel are regrouped so each program
// draws its pieces together while everything that overlaps keeps its order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/UiBatch.h"

using namespace Engine::Render::UiBatch;

namespace {

// One element: a quad (two triangles) of `mode` over [x0, x1] x [y0, y1], tagged with `id` in its
// colour's red channel so its vertices can be followed through a regrouping.
void Quad(std::vector<Vertex>& out, Mode mode, float x0, float y0, float x1, float y1, int id) {
  const glm::vec4 color{static_cast<float>(id), 0.f, 0.f, 1.f};
  const glm::vec4 params{static_cast<float>(mode), 0.f, 0.f, 0.f};
  auto v = [&](float x, float y) { return Vertex{{x, y, 0.f}, {}, {}, color, params}; };
  out.insert(out.end(), {v(x0, y0), v(x1, y0), v(x1, y1), v(x0, y0), v(x1, y1), v(x0, y1)});
}

struct Element {
  Mode mode;
  float x0, y0, x1, y1;
};

// Builds the elements (ids 0, 1, ... in order), regroups them, and gives the ids in drawing order.
std::vector<int> Regrouped(const std::vector<Element>& elements, std::vector<Vertex>* kept = nullptr) {
  std::vector<Vertex> v;
  std::vector<uint32_t> starts;
  for (size_t i = 0; i < elements.size(); ++i) {
    starts.push_back(static_cast<uint32_t>(v.size()));
    const Element& e = elements[i];
    Quad(v, e.mode, e.x0, e.y0, e.x1, e.y1, static_cast<int>(i));
  }
  GroupByFamily(v, starts);
  std::vector<int> order;
  for (size_t i = 0; i < v.size(); i += 6) order.push_back(static_cast<int>(v[i].color.r));
  if (kept) *kept = v;
  return order;
}

}  // namespace

TEST(UiBatchFamilies, EachModeHasItsProgram) {
  EXPECT_EQ(FamilyOf(static_cast<float>(Mode::Rect)), Family::Plain);
  for (Mode m : {Mode::RoundRect, Mode::Disc, Mode::Ring}) EXPECT_EQ(FamilyOf(static_cast<float>(m)), Family::Shape);
  for (Mode m : {Mode::Glyph, Mode::OutlinedGlyph}) EXPECT_EQ(FamilyOf(static_cast<float>(m)), Family::Glyph);
  EXPECT_EQ(FamilyOf(0.2f), Family::Plain) << "a mode is rounded";
  EXPECT_EQ(FamilyOf(3.6f), Family::Glyph) << "a mode is rounded";
  EXPECT_EQ(FamilyOf(-1.f), Family::Shape) << "below the modes: drawn as a shape, as the single program did";
  EXPECT_EQ(FamilyOf(9.f), Family::Glyph) << "past the modes: drawn from the atlas, as the single program did";
}

TEST(UiBatchRuns, OneRunPerStretchOfAProgramInOrder) {
  std::vector<Vertex> v;
  Quad(v, Mode::Rect, 0, 0, 1, 1, 0);
  Quad(v, Mode::Rect, 2, 0, 3, 1, 1);
  Quad(v, Mode::Disc, 0, 0, 1, 1, 2);
  Quad(v, Mode::Glyph, 0, 0, 1, 1, 3);
  Quad(v, Mode::OutlinedGlyph, 0, 0, 1, 1, 4);
  Quad(v, Mode::Rect, 0, 0, 1, 1, 5);
  const std::vector<Engine::Render::UiBatch::Run> runs = RunsOf(v);
  ASSERT_EQ(runs.size(), 4u);
  const Family families[] = {Family::Plain, Family::Shape, Family::Glyph, Family::Plain};
  const uint32_t firsts[] = {0, 12, 18, 30}, counts[] = {12, 6, 12, 6};
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].family, families[i]) << "run " << i;
    EXPECT_EQ(runs[i].first, firsts[i]) << "run " << i;
    EXPECT_EQ(runs[i].count, counts[i]) << "run " << i;
  }

  v.pop_back();  // an unfinished last triangle is not drawn
  v.pop_back();
  ASSERT_EQ(RunsOf(v).size(), 4u);
  EXPECT_EQ(RunsOf(v).back().count, 3u);
  EXPECT_TRUE(RunsOf({}).empty());
}

TEST(UiBatchGrouping, ElementsSharingNoPixelJoinTheirKindAndOverlapsKeepTheirOrder) {
  using M = Mode;
  struct Case {
    const char* label;
    std::vector<Element> elements;
    std::vector<int> order;  // ids in drawing order
    size_t runs;
  } cases[] = {
      {"buttons side by side: every panel, then every label",
       {{M::RoundRect, 0, 0, 10, 10}, {M::Glyph, 2, 2, 8, 8}, {M::RoundRect, 20, 0, 30, 10}, {M::Glyph, 22, 2, 28, 8}},
       {0, 2, 1, 3},
       2},
      {"a cover over everything stays over it, and what lies on the cover stays on top",
       {{M::RoundRect, 0, 0, 10, 10},
        {M::Glyph, 2, 2, 8, 8},
        {M::Rect, -100, -100, 100, 100},
        {M::RoundRect, 20, 20, 40, 40},
        {M::Glyph, 22, 22, 38, 38}},
       {0, 1, 2, 3, 4},
       5},
      {"one kind over another keeps its order even when a third lies apart",
       {{M::Glyph, 0, 0, 10, 10}, {M::Rect, 5, 5, 15, 15}, {M::Glyph, 50, 50, 60, 60}},
       {0, 2, 1},
       2},
      {"elements of one kind that overlap keep their order",
       {{M::Disc, 0, 0, 10, 10}, {M::Ring, 5, 5, 15, 15}, {M::RoundRect, 8, 8, 20, 20}},
       {0, 1, 2},
       1},
      {"bounds that only touch count as overlapping",
       {{M::Rect, 0, 0, 10, 10}, {M::Glyph, 10, 0, 20, 10}, {M::Rect, 30, 0, 40, 10}},
       {0, 2, 1},
       2},
      {"a late element of the first kind, apart from all, joins the first run",
       {{M::Rect, 0, 0, 10, 10}, {M::Glyph, 0, 0, 10, 10}, {M::Disc, 0, 0, 10, 10}, {M::Rect, 50, 50, 60, 60}},
       {0, 3, 1, 2},
       3},
      {"nothing to group", {}, {}, 0},
      {"one element", {{M::Glyph, 0, 0, 1, 1}}, {0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Vertex> v;
    EXPECT_EQ(Regrouped(c.elements, &v), c.order);
    EXPECT_EQ(RunsOf(v).size(), c.runs);
  }
}

TEST(UiBatchGrouping, AnElementOfTwoKindsIsCutWhereTheKindChanges) {
  // One element start, two kinds: the glyph half over the panel stays after it; the second
  // element's panel, apart from both, joins the first panel.
  std::vector<Vertex> v;
  Quad(v, Mode::RoundRect, 0, 0, 10, 10, 0);
  Quad(v, Mode::Glyph, 2, 2, 8, 8, 1);
  Quad(v, Mode::RoundRect, 20, 0, 30, 10, 2);
  GroupByFamily(v, {0, 12});
  std::vector<int> order;
  for (size_t i = 0; i < v.size(); i += 6) order.push_back(static_cast<int>(v[i].color.r));
  EXPECT_EQ(order, (std::vector<int>{0, 2, 1}));
  ASSERT_EQ(v.size(), 18u) << "no vertex lost or doubled";
}
