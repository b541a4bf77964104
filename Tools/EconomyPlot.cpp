/*
 * Draws economy runs as one RGBA picture of five line charts and a legend, and can write it as a
 * PNG. RenderPlot finds the longest run for a shared minute axis, then has DrawPanel scale and
 * draw each chart. Shapes and glyphs all end in Canvas::Blend, which paints over what is already
 * there, so the order matters: paper, grid, frame, then curves. Writer lays out text with the
 * engine's font and blends it in; without a font the charts are still drawn, unlabelled.
 */
#include "EconomyPlot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Engine/Render/Font.h"
#include "Engine/Render/Renderer.h"

namespace Tools::Economy {
namespace {

constexpr glm::u8vec3 kPalette[] = {{31, 119, 180}, {214, 39, 40},  {44, 160, 44},  {255, 127, 14},
                                    {148, 103, 189}, {140, 86, 75}, {227, 119, 194}, {23, 190, 207}};
constexpr glm::u8vec3 kInk{40, 40, 40}, kGrid{225, 225, 225}, kPaper{255, 255, 255};

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 255) {}
  std::vector<uint8_t>& pixels() { return px_; }

  void Blend(int x, int y, glm::u8vec3 c, float a) {
    // The one bounds check: shapes and glyphs may run past the edge and are clipped here.
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0.f) return;
    a = std::min(a, 1.f);
    uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    // Ink 40 over white 255 at half coverage gives 147.5, stored as 148.
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::lround(p[k] + (c[k] - p[k]) * a));
    p[3] = 255;
  }
  // The end coordinates are exclusive, here and in Frame, which is why DrawPanel passes right + 1
  // and bottom + 1.
  void Fill(int x0, int y0, int x1, int y1, glm::u8vec3 c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Blend(x, y, c, 1.f);
  }
  void Frame(int x0, int y0, int x1, int y1, glm::u8vec3 c) {
    Fill(x0, y0, x1, y0 + 1, c);
    Fill(x0, y1 - 1, x1, y1, c);
    Fill(x0, y0, x0 + 1, y1, c);
    Fill(x1 - 1, y0, x1, y1, c);
  }
  // A line `width` pixels wide with soft edges: every pixel near the segment gets the coverage of
  // its distance to it.
  void Line(glm::vec2 a, glm::vec2 b, glm::u8vec3 c, float width) {
    // At width 2, r is 1: a pixel is full up to 0.5 from the segment and fades to nothing at 1.5,
    // so the box has to reach beyond r on each side.
    const float r = width * 0.5f;
    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1)), x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1));
    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1)), y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1));
    const glm::vec2 d = b - a;
    const float len2 = glm::dot(d, d);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const glm::vec2 p(x + 0.5f, y + 0.5f);
        // Clamping t to the segment gives the line round ends. A segment of zero length is treated
        // as a point, which avoids dividing by zero.
        const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, d) / len2, 0.f, 1.f) : 0.f;
        const float dist = glm::length(p - (a + t * d));
        Blend(x, y, c, std::clamp(r + 0.5f - dist, 0.f, 1.f));
      }
  }

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

// Text through the engine's font: each glyph quad filled with the atlas coverage (bilinear).
class Writer {
 public:
  explicit Writer(std::string& note) {
    std::string why;
    const std::string file = Engine::Render::FindFontFile(why);
    // The object stays usable after a failure: Text checks IsOpen and returns, and `note` carries
    // the reason.
    if (file.empty() || !font_.Open(file, why)) note = "the picture has no text: " + why;
  }
  enum class Align { Left, Centre, Right };
  void Text(Canvas& c, const std::string& text, float x, float y, int size, glm::u8vec3 colour, Align align = Align::Left) {
    if (!font_.IsOpen()) return;
    Engine::UI::TextRun run;
    run.text = text;
    run.size = size;
    const Engine::Render::TextLayout l = font_.Layout({run}, {});
    const float w = l.blockSize.x;
    // x is the left edge, middle or right edge of the block, depending on `align`, and y is its
    // top. Taking off blockMin cancels the layout's own origin.
    const float dx = x - l.blockMin.x - (align == Align::Centre ? w * 0.5f : align == Align::Right ? w : 0.f);
    const float dy = y - l.blockMin.y;
    const auto& atlas = font_.atlas();
    const float n = static_cast<float>(atlas.size());
    for (const auto& g : l.glyphs) {
      if (!g.drawn) continue;
      const glm::vec2 q0 = g.min + glm::vec2(dx, dy), q1 = g.max + glm::vec2(dx, dy);
      for (int py = static_cast<int>(std::floor(q0.y)); py < static_cast<int>(std::ceil(q1.y)); ++py)
        for (int px = static_cast<int>(std::floor(q0.x)); px < static_cast<int>(std::ceil(q1.x)); ++px) {
          const float fx = (px + 0.5f - q0.x) / (q1.x - q0.x), fy = (py + 0.5f - q0.y) / (q1.y - q0.y);
          if (fx < 0.f || fx > 1.f || fy < 0.f || fy > 1.f) continue;
          // Texel centres sit at half positions, so after taking off 0.5 a whole u means exactly
          // one texel.
          const float u = (g.uvMin.x + fx * (g.uvMax.x - g.uvMin.x)) * n - 0.5f;
          const float v = (g.uvMin.y + fy * (g.uvMax.y - g.uvMin.y)) * n - 0.5f;
          c.Blend(px, py, colour, Sample(atlas, u, v) / 255.f);
        }
    }
  }

 private:
  static float Sample(const Engine::Render::GlyphAtlas& a, float u, float v) {
    // u = 3.25 mixes 0.75 of texel 3 with 0.25 of texel 4, and v works the same way. Texels beyond
    // the atlas count as 0, so a glyph at its border can be sampled without reading outside.
    const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
    const float fu = u - x0, fv = v - y0;
    auto at = [&](int x, int y) -> float {
      return x < 0 || y < 0 || x >= a.size() || y >= a.size() ? 0.f : static_cast<float>(a.At(x, y));
    };
    return (at(x0, y0) * (1 - fu) + at(x0 + 1, y0) * fu) * (1 - fv) + (at(x0, y0 + 1) * (1 - fu) + at(x0 + 1, y0 + 1) * fu) * fv;
  }
  Engine::Render::Font font_{512};
};

// Axis numbers: 950, 12K, 3.5M, 1.2B.
std::string Short(double v) {
  const char* units[] = {"", "K", "M", "B", "T"};
  int u = 0;
  while (std::fabs(v) >= 1000.0 && u < 4) v /= 1000.0, ++u;
  // Whole results drop the decimal: 12000 prints as 12K, 2500 as 2.5K. The units end at T, so 1e15
  // prints as 1000T.
  return std::fabs(v - std::round(v)) < 1e-9 ? fmt::format("{:.0f}{}", v, units[u]) : fmt::format("{:.1f}{}", v, units[u]);
}

// A tick step of 1, 2 or 5 times a power of ten that splits `top` into at most `most` parts.
double NiceStep(double top, int most) {
  // `top` must be above zero for the logarithm. For 60 minutes in 8 parts raw is 7.5 and p is 1;
  // the first multiple that is large enough is 10, giving six parts.
  const double raw = top / most;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw) return m * p;
  return 10.0 * p;
}

struct Panel {
  const char* title;
  std::function<double(const Row&)> value;
  bool whole;        // whole-number values (stages, levels, counts): ticks of at least 1
  bool log = false;  // a power-of-ten axis (values below 1 sit on its floor of 1)
};

// The largest value over all runs is found first, because the scale must be fixed before anything
// is placed. With no rows at all the axes are still drawn.
void DrawPanel(Canvas& c, Writer& w, const Panel& p, const std::vector<std::vector<Row>>& runs, int x0, int y0, int x1,
               int y1, int minutes) {
  const int left = x0 + 70, right = x1 - 18, top = y0 + 36, bottom = y1 - 40;
  w.Text(c, p.title, (x0 + x1) * 0.5f, y0 + 8, 18, kInk, Writer::Align::Centre);
  double most = 0;
  for (const auto& run : runs)
    for (const Row& r : run) most = std::max(most, p.value(r));
  // The floor of 4 or 1 keeps the step above zero when all values are 0. A largest count of 37
  // gives a step of 10 and, below, an axis up to 40.
  double step = NiceStep(std::max(most, p.whole ? 4.0 : 1.0), 5);
  if (p.whole) step = std::max(1.0, std::ceil(step));
  double ymax = std::max(step, std::ceil(most / step) * step);
  // The power-of-ten axis: 1 to the power of ten above the largest value, a tick every `decades`.
  const int topDecade = std::max(1, static_cast<int>(std::ceil(std::log10(std::max(most, 10.0)))));
  // Keeps the axis to seven ticks or fewer: a largest value of 3.2M gives topDecade 7 and decades
  // 2, so the ticks are 1, 100, 10K and 1M.
  const int decades = std::max(1, (topDecade + 5) / 6);
  if (p.log) ymax = std::pow(10.0, topDecade);
  const double xstep = NiceStep(std::max(minutes, 1), 8);
  auto X = [&](double m) { return left + (right - left) * static_cast<float>(m / std::max(minutes, 1)); };
  auto Y = [&](double v) {
    const double f = p.log ? std::log10(std::max(v, 1.0)) / topDecade : v / ymax;
    return bottom - (bottom - top) * static_cast<float>(f);
  };
  auto tick = [&](double v) {
    c.Fill(left, static_cast<int>(Y(v)), right, static_cast<int>(Y(v)) + 1, kGrid);
    w.Text(c, Short(v), left - 6, Y(v) - 8, 13, kInk, Writer::Align::Right);
  };
  // On the linear axis, the slack of a hundredth of a step keeps the top tick when repeated
  // addition lands slightly above ymax.
  if (p.log)
    for (int d = 0; d <= topDecade; d += decades) tick(std::pow(10.0, d));
  else
    for (double v = 0; v <= ymax + step * 0.01; v += step) tick(v);
  for (double m = 0; m <= minutes + 1e-9; m += xstep) {
    c.Fill(static_cast<int>(X(m)), top, static_cast<int>(X(m)) + 1, bottom, kGrid);
    w.Text(c, Short(m), X(m), bottom + 5, 13, kInk, Writer::Align::Centre);
  }
  w.Text(c, "simulated minutes", (left + right) * 0.5f, bottom + 21, 13, kInk, Writer::Align::Centre);
  c.Frame(left, top, right + 1, bottom + 1, kInk);
  // A run needs two rows to show a line. Colours go by the run's position, which is how the legend
  // matches them.
  for (size_t i = 0; i < runs.size(); ++i)
    for (size_t k = 1; k < runs[i].size(); ++k) {
      const Row &a = runs[i][k - 1], &b = runs[i][k];
      c.Line({X(a.minute), Y(p.value(a))}, {X(b.minute), Y(p.value(b))}, SeedColour(i), 2.f);
    }
}

}  // namespace

// The palette has eight colours, so the ninth run repeats the first one's.
glm::u8vec3 SeedColour(size_t i) { return kPalette[i % std::size(kPalette)]; }

std::vector<uint8_t> RenderPlot(const std::vector<std::vector<Row>>& runs, std::string& note) {
  Canvas c(kPlotWidth, kPlotHeight);
  c.Fill(0, 0, kPlotWidth, kPlotHeight, kPaper);
  Writer w(note);
  // The last row is taken as the latest, so each run must be in rising minute order. Shorter runs
  // simply end earlier on the shared axis.
  int minutes = 0;
  for (const auto& run : runs)
    if (!run.empty()) minutes = std::max(minutes, run.back().minute);
  const std::vector<Panel> panels = {
      {"money (power-of-ten scale)", [](const Row& r) { return static_cast<double>(r.money); }, false, true},
      {"yield per second (power-of-ten scale)", [](const Row& r) { return static_cast<double>(r.yieldPerSecond); }, false,
       true},
      {"brainrots owned", [](const Row& r) { return static_cast<double>(r.brainrots); }, true},
      {"rebirth stage", [](const Row& r) { return static_cast<double>(r.rebirth); }, true},
      {"speed level", [](const Row& r) { return static_cast<double>(r.speed); }, true},
  };
  // Five panels fill the 3 by 2 grid row by row and leave column 2, row 1 free. The legend
  // position below is fixed to that cell, so a sixth panel would be drawn under it.
  const int titleH = 44, cols = 3, rows = 2;
  const int cellW = kPlotWidth / cols, cellH = (kPlotHeight - titleH) / rows;
  w.Text(c, fmt::format("Headroom economy: {} seed{} of headless autoplay, {} simulated minutes", runs.size(),
                        runs.size() == 1 ? "" : "s", minutes),
         kPlotWidth * 0.5f, 12, 20, kInk, Writer::Align::Centre);
  for (size_t k = 0; k < panels.size(); ++k) {
    const int cx = static_cast<int>(k) % cols, cy = static_cast<int>(k) / cols;
    DrawPanel(c, w, panels[k], runs, cx * cellW, titleH + cy * cellH, (cx + 1) * cellW, titleH + (cy + 1) * cellH, minutes);
  }
  // The legend fills the last cell.
  const int lx = 2 * cellW + 60, ly = titleH + cellH + 50;
  w.Text(c, "seeds", static_cast<float>(lx), static_cast<float>(ly), 18, kInk);
  // An empty run keeps its legend entry but shows `?`, since the seed is read from its first row.
  for (size_t i = 0; i < runs.size(); ++i) {
    const float y = ly + 36.f + 28.f * static_cast<float>(i);
    c.Line({static_cast<float>(lx), y + 9.f}, {lx + 40.f, y + 9.f}, SeedColour(i), 4.f);
    w.Text(c, runs[i].empty() ? std::string("?") : fmt::format("seed {}", runs[i].front().seed), lx + 52.f, y, 16, kInk);
  }
  // pixels() returns a reference, so a plain return would copy the whole picture; the move hands
  // over the buffer of the canvas, which ends here anyway.
  return std::move(c.pixels());
}

// The result depends on the PNG write alone. A missing font is told only through `note`, which is
// overwritten on each call and left empty when the font opened.
bool DrawPlot(const std::vector<std::vector<Row>>& runs, const std::filesystem::path& png, std::string& why,
              std::string* note) {
  std::string n;
  const std::vector<uint8_t> rgba = RenderPlot(runs, n);
  if (note) *note = n;
  return Engine::Render::WritePng(png, {kPlotWidth, kPlotHeight}, rgba, why);
}

}  // namespace Tools::Economy
