#include "skins.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace skingen {
namespace {

constexpr Rgb8 kMaskInside{255, 255, 255};
constexpr Rgb8 kMaskOutside{0, 0, 0};

// A pixel belongs to the window when the outline's distance at its centre is <= 0.
// At 2x and 3x the outline is sampled finer, so it follows the curves more closely
// than the 1x mask repeated; the two differ only next to the 1x mask's edge.
Image RenderMask(const Canvas& size, const Canvas::Sdf& shape) {
  Image mask{size.Width(), size.Height(), {}};
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      mask.pixels.push_back(shape(size.CentreOf(x, y)) <= 0 ? kMaskInside : kMaskOutside);
  return mask;
}

// The rim: everything closer than width to the window's edge (and the outside,
// which the window never shows) takes the rim colour, anti-aliased inward.
void DrawRim(Canvas& c, const Canvas::Sdf& shape, Color rim, float width) {
  c.Fill([&](Vec p) { return -(shape(p) + width); }, rim);
}

// Cells of HH HL : MH ML : SH SL from left, glyphs pair_gap apart within a pair
// and colon_width apart between pairs. Returns the six left edges.
std::array<int, 6> CellColumns(int left, int glyph_width, int pair_gap, int colon_width) {
  std::array<int, 6> xs{};
  int x = left;
  for (int pair = 0; pair < 3; ++pair) {
    xs[static_cast<size_t>(pair * 2)] = x;
    xs[static_cast<size_t>(pair * 2 + 1)] = x + glyph_width + pair_gap;
    x += 2 * glyph_width + pair_gap + colon_width;
  }
  return xs;
}

// Two dots centred in the gap between the pairs, at a third and two thirds of
// the digits' height.
void DrawColons(Canvas& c, const std::array<int, 6>& xs, int glyph_width, int top, int height,
                float radius, Color ink, const DigitStyle& style) {
  for (int gap = 0; gap < 2; ++gap) {
    const float left = static_cast<float>(xs[static_cast<size_t>(gap * 2 + 1)] + glyph_width);
    const float right = static_cast<float>(xs[static_cast<size_t>(gap * 2 + 2)]);
    for (float frac : {0.34f, 0.70f}) {
      const float y = static_cast<float>(top) + static_cast<float>(height) * frac;
      // The digits lean; the dots follow them.
      const float x = (left + right) / 2 - (y - (top + height / 2.0f)) * style.slant;
      const Vec centre{x, y};
      auto dot = [centre, radius](Vec p) { return Circle(p, centre, radius); };
      if (style.halo) c.Glow(dot, style.halo->colour, style.halo->radius, style.halo->opacity);
      c.Fill(dot, ink);
    }
  }
}

// The sky over one world day, midnight to midnight.
std::vector<Stop> DaySkyRamp() {
  return {{0.00f, Rgb(44, 62, 128)},  {0.21f, Rgb(104, 88, 160)}, {0.27f, Rgb(246, 150, 92)},
          {0.50f, Rgb(255, 212, 84)}, {0.73f, Rgb(244, 128, 82)}, {0.80f, Rgb(118, 80, 150)},
          {1.00f, Rgb(44, 62, 128)}};
}
std::vector<Stop> NightSkyRamp() {
  return {{0.00f, Rgb(52, 60, 150)},
          {0.25f, Rgb(70, 150, 210)},
          {0.50f, Rgb(236, 222, 160)},
          {0.75f, Rgb(206, 112, 176)},
          {1.00f, Rgb(52, 60, 150)}};
}

struct GaugeLook {
  int x, y, width, height;
  float radius;
  Color groove, groove_edge, tick;
  std::vector<Stop> ramp;
  float gloss;  // how much lighter the top of the filled bar is
};

struct GaugePictures {
  Image opaque;
  RgbaImage alpha;
};

// The empty groove (with hour ticks every six world hours) goes into the
// background; the gauge picture is the same spot with the groove filled, once
// over the background and once over nothing.
GaugePictures DrawGauge(Canvas& background, const GaugeLook& g) {
  const float x0 = static_cast<float>(g.x), y0 = static_cast<float>(g.y);
  const float x1 = x0 + static_cast<float>(g.width), y1 = y0 + static_cast<float>(g.height);
  auto groove = [&](Vec p) { return RoundBox(p, x0, y0, x1, y1, g.radius); };
  auto ticks = [&](Canvas& c, Color colour, float opacity) {
    for (int k = 1; k < 4; ++k) {
      const float tx = x0 + static_cast<float>(g.width) * static_cast<float>(k) / 4.0f;
      c.Fill([&](Vec p) { return std::max(std::abs(p.x - tx) - 0.5f, groove(p) + 1.0f); }, colour,
             opacity);
    }
  };
  auto fill = [&](Canvas& c) {
    c.Fill(groove, [&](Vec p) {
      const Color base = Ramp(g.ramp, (p.x - x0) / static_cast<float>(g.width));
      const float t = (p.y - y0) / static_cast<float>(g.height);
      return Mix(Mix(base, Rgb(255, 255, 255), g.gloss), base, std::min(t * 2.0f, 1.0f));
    });
    ticks(c, Rgb(255, 255, 255), 0.55f);
  };
  Canvas full = background;
  background.Fill(groove, g.groove_edge);
  background.Fill([&](Vec p) { return groove(p) + 1.0f; }, g.groove);
  ticks(background, g.tick, 1.0f);

  fill(full);
  Canvas alone = Canvas::Transparent(background.Width() / background.Scale(),
                                     background.Height() / background.Scale(), background.Scale());
  fill(alone);
  return {ToImage(full.Crop(g.x, g.y, g.width, g.height)),
          ToRgbaImage(alone.Crop(g.x, g.y, g.width, g.height))};
}

// A tiny deterministic generator for star positions (fixed seed).
struct Lcg {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
};

// A finished skin: the canvas is its background, the shape its mask.
Skin AssembleSkin(const char* folder, const char* display_name, const Canvas& c,
                  const Canvas::Sdf& shape, const DigitStyle& style, const std::array<int, 6>& xs,
                  int digit_top, const GaugeLook& g, GaugePictures gauge) {
  Skin s;
  s.folder = folder;
  s.display_name = display_name;
  s.scale = c.Scale();
  s.background = ToImage(c);
  s.digits = RenderDigitStrip(style, c.Scale());
  s.mask = RenderMask(c, shape);
  s.gauge = std::move(gauge.opaque);
  Canvas cut = c;
  cut.Cut(shape);
  s.alpha = {ToRgbaImage(cut), RenderDigitStripAlpha(style, c.Scale()), std::move(gauge.alpha)};
  s.digit_style = style;
  for (size_t i = 0; i < 6; ++i) s.digit_pos[i] = {xs[i], digit_top};
  s.gauge_pos = {g.x, g.y};
  return s;
}

// Lays the ten glyphs' halo and then ink over c, cell by cell. Returns, per
// pixel, whether neither leaves half a step of 8-bit colour there (such pixels
// are not touched).
std::vector<bool> LayGlyphs(Canvas& c, const DigitStyle& style) {
  const int k = c.Scale();
  const int cw = style.cell_width * k;
  std::vector<bool> blank(static_cast<size_t>(c.Width()) * static_cast<size_t>(c.Height()));
  for (int d = 0; d < 10; ++d) {
    for (int y = 0; y < c.Height(); ++y) {
      for (int x = 0; x < cw; ++x) {
        const GlyphSample s = SampleDigit(style, d, PixelCentre(x, y, k), k);
        if (s.ink * 255.0f < 0.5f && s.halo * 255.0f < 0.5f) {
          blank[static_cast<size_t>(y) * static_cast<size_t>(c.Width()) +
                static_cast<size_t>(d * cw + x)] = true;
          continue;
        }
        if (style.halo) c.Blend(d * cw + x, y, style.halo->colour, s.halo);
        c.Blend(d * cw + x, y, style.ink, s.ink);
      }
    }
  }
  return blank;
}

}  // namespace

Image RenderDigitStrip(const DigitStyle& style, int scale) {
  Canvas canvas(style.cell_width * 10, style.cell_height, style.panel, scale);
  const std::vector<bool> blank = LayGlyphs(canvas, style);
  Image strip = ToImage(canvas);
  const int cw = style.cell_width * scale, ch = style.cell_height * scale;
  for (size_t i = 0; i < strip.pixels.size(); ++i) {
    // Below half a step of 8-bit colour the pixel would show the panel anyway.
    if (blank[i]) {
      strip.pixels[i] = kKey;
    } else if (strip.pixels[i] == kKey) {
      strip.pixels[i].g = 1;  // a digit pixel must never read as the key
    }
  }
  for (int d = 0; d < 10; ++d) {
    // The bottom-left pixel names the glyph's key colour. A faint halo there is
    // given up; ink there would make the key part of the digit.
    const GlyphSample corner = SampleDigit(style, d, PixelCentre(0, ch - 1, scale), scale);
    if (corner.ink * 255.0f >= 0.5f)
      throw std::runtime_error("digit " + std::to_string(d) + " touches its key pixel");
    strip.At(d * cw, ch - 1) = kKey;
  }
  return strip;
}

RgbaImage RenderDigitStripAlpha(const DigitStyle& style, int scale) {
  Canvas canvas = Canvas::Transparent(style.cell_width * 10, style.cell_height, scale);
  LayGlyphs(canvas, style);
  return ToRgbaImage(canvas);
}

Skin MakeDaySkin(int scale) {
  constexpr int kW = 256, kH = 80;
  const Vec medallion{40, 40};
  constexpr float kMedallionR = 38;
  auto shape = [=](Vec p) {
    return std::min(Circle(p, medallion, kMedallionR), RoundBox(p, 40, 10, 254, 70, 14));
  };
  const Color ink = Rgb(36, 50, 78);
  const Color panel = Rgb(251, 250, 245);
  const Color rim = Rgb(52, 70, 104);

  DigitStyle style;
  style.cell_width = 20;
  style.cell_height = 32;
  style.margin_y = 2;
  style.stroke = 3.3f;
  style.ink = ink;
  style.panel = panel;

  constexpr int kDigitTop = 17, kPairGap = 2, kColon = 13;
  const auto xs = CellColumns(90, style.cell_width, kPairGap, kColon);

  Canvas c(kW, kH, {}, scale);
  // Paper body, slightly cooler towards the bottom.
  c.Fill(shape, [](Vec p) { return Mix(Rgb(240, 236, 224), Rgb(222, 227, 234), p.y / kH); });
  // The medallion: a sky disc with the sun.
  auto disc = [=](Vec p) { return Circle(p, medallion, kMedallionR - 1.5f); };
  c.Fill(disc, [](Vec p) { return Mix(Rgb(96, 162, 228), Rgb(196, 226, 250), p.y / kH); });
  c.Glow([=](Vec p) { return Circle(p, medallion, 12); }, Rgb(255, 244, 200), 10, 0.7f);
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * 3.14159265f / 4.0f + 0.3927f;
    const Vec from{medallion.x + 16 * std::cos(a), medallion.y + 16 * std::sin(a)};
    const Vec to{medallion.x + 23 * std::cos(a), medallion.y + 23 * std::sin(a)};
    c.Fill([=](Vec p) { return Segment(p, from, to) - 1.7f; }, Rgb(255, 178, 52));
  }
  c.Fill([=](Vec p) { return Circle(p, medallion, 12); },
         [=](Vec p) {
           const float t = std::clamp((p.x - medallion.x + p.y - medallion.y + 17) / 34, 0.f, 1.f);
           return Mix(Rgb(255, 232, 120), Rgb(248, 168, 40), t);
         });
  // The seam between the medallion and the body.
  c.Fill([=](Vec p) { return std::abs(Circle(p, medallion, kMedallionR - 1.5f)) - 0.8f; }, rim);

  // The digits' panel.
  const float px0 = 84, py0 = 13, px1 = 248, py1 = 53;
  c.Fill([=](Vec p) { return RoundBox(p, px0, py0, px1, py1, 7); }, Rgb(196, 202, 212));
  c.Fill([=](Vec p) { return RoundBox(p, px0 + 1, py0 + 1, px1 - 1, py1 - 1, 6); }, panel);
  DrawColons(c, xs, style.cell_width, kDigitTop, style.cell_height, 2.3f, ink, style);

  GaugeLook g{90,
              57,
              xs[5] + style.cell_width - 90,
              8,
              4,
              Rgb(212, 217, 226),
              Rgb(170, 178, 192),
              Rgb(176, 184, 198),
              DaySkyRamp(),
              0.45f};
  GaugePictures gauge = DrawGauge(c, g);
  DrawRim(c, shape, rim, 2.0f);

  return AssembleSkin("day", "昼", c, shape, style, xs, kDigitTop, g, std::move(gauge));
}

Skin MakeNightSkin(int scale) {
  constexpr int kW = 240, kH = 84;
  const Vec moon_disc{192, 26};
  constexpr float kMoonR = 24;
  auto body = [](Vec p) { return RoundBox(p, 1, 22, 239, 84, 31); };
  auto shape = [=](Vec p) { return std::min(body(p), Circle(p, moon_disc, kMoonR)); };
  const Color ink = Rgb(206, 234, 255);
  const Color panel = Rgb(9, 12, 30);
  const Color rim = Rgb(92, 106, 178);

  DigitStyle style;
  style.cell_width = 18;
  style.cell_height = 28;
  style.margin_y = 3;
  style.stroke = 2.6f;
  style.slant = 0.09f;
  style.ink = ink;
  style.panel = panel;
  style.halo = DigitStyle::Halo{Rgb(70, 140, 255), 2.6f, 0.5f};

  constexpr int kDigitTop = 33, kPairGap = 2, kColon = 10;
  const auto xs = CellColumns(28, style.cell_width, kPairGap, kColon);

  Canvas c(kW, kH, {}, scale);
  c.Fill(shape, [](Vec p) { return Mix(Rgb(14, 18, 44), Rgb(30, 26, 66), p.y / kH); });
  // The moon's window: a darker disc, the crescent and its light.
  c.Fill([=](Vec p) { return Circle(p, moon_disc, kMoonR - 1.5f); },
         [](Vec p) { return Mix(Rgb(8, 10, 28), Rgb(22, 24, 58), p.y / 50); });
  const Vec moon{moon_disc.x - 1, moon_disc.y + 1};
  const Vec bite{moon.x + 6, moon.y - 4};
  auto crescent = [=](Vec p) { return std::max(Circle(p, moon, 13), -Circle(p, bite, 11)); };
  c.Glow(crescent, Rgb(255, 226, 150), 7, 0.35f);
  c.Fill(crescent, [=](Vec p) {
    return Mix(Rgb(255, 246, 214), Rgb(238, 200, 120),
               std::clamp((p.y - moon.y + 13) / 26, 0.f, 1.f));
  });
  c.Fill([=](Vec p) { return std::abs(Circle(p, moon_disc, kMoonR - 1.5f)) - 0.8f; }, rim);

  // The digits' window and the gauge groove keep clear of the stars.
  const float px0 = 23, py0 = 29, px1 = static_cast<float>(xs[5] + style.cell_width + 7), py1 = 65;
  auto panel_box = [=](Vec p) { return RoundBox(p, px0, py0, px1, py1, 6); };
  GaugeLook g{
      30,   70, 176, 6, 3, Rgb(30, 34, 74), Rgb(58, 66, 118), Rgb(76, 86, 140), NightSkyRamp(),
      0.35f};
  Lcg rng{0x486F726Fu};
  for (int i = 0; i < 70; ++i) {
    const Vec at{rng.Next() * kW, rng.Next() * kH};
    const float size = 0.45f + rng.Next() * 0.6f;
    const float bright = 0.35f + rng.Next() * 0.65f;
    const bool clear = shape(at) < -4 && panel_box(at) > 3 && Circle(at, moon_disc, kMoonR) > 2 &&
                       RoundBox(at, g.x, g.y, g.x + g.width, g.y + g.height, 3) > 3;
    if (!clear) continue;
    c.Fill([=](Vec p) { return Circle(p, at, size); }, Rgb(230, 236, 255), bright);
  }
  c.Fill(panel_box, Rgb(58, 68, 126));
  c.Fill([=](Vec p) { return panel_box(p) + 1.0f; }, panel);
  DrawColons(c, xs, style.cell_width, kDigitTop, style.cell_height, 1.9f, ink, style);

  GaugePictures gauge = DrawGauge(c, g);
  DrawRim(c, shape, rim, 1.6f);

  return AssembleSkin("night", "夜", c, shape, style, xs, kDigitTop, g, std::move(gauge));
}

Image ComposeFace(const Skin& skin, int hour, int minute, int second, Rgb8 desktop) {
  Image face = skin.background;
  const int k = skin.scale;
  const int gw = skin.digits.width / 10, gh = skin.digits.height;
  const int shown[6] = {hour / 10, hour % 10, minute / 10, minute % 10, second / 10, second % 10};
  for (size_t c = 0; c < 6; ++c) {
    const int d = shown[c];
    const Rgb8 key = skin.digits.At(d * gw, gh - 1);
    for (int y = 0; y < gh; ++y)
      for (int x = 0; x < gw; ++x) {
        const Rgb8 px = skin.digits.At(d * gw + x, y);
        if (!(px == key)) face.At(skin.digit_pos[c].x * k + x, skin.digit_pos[c].y * k + y) = px;
      }
  }
  // The fill is counted in skin pixels, as the clock counts it, then scaled.
  const int64_t s = hour * 3600 + minute * 60 + second;
  const int fill = static_cast<int>((s * (skin.gauge.width / k) + 59) / 86400) * k;
  for (int y = 0; y < skin.gauge.height; ++y)
    for (int x = 0; x < fill; ++x)
      face.At(skin.gauge_pos.x * k + x, skin.gauge_pos.y * k + y) = skin.gauge.At(x, y);
  for (int y = 0; y < face.height; ++y)
    for (int x = 0; x < face.width; ++x)
      if (!(skin.mask.At(x, y) == kMaskInside)) face.At(x, y) = desktop;
  return face;
}

void CheckLayout(const Skin& skin) {
  const int k = skin.scale;
  auto check = [&](Cell at, int w, int h, const char* what) {
    for (int y = at.y * k; y < at.y * k + h; ++y)
      for (int x = at.x * k; x < at.x * k + w; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < skin.mask.width && y < skin.mask.height &&
                            x < skin.background.width && y < skin.background.height;
        if (!inside || !(skin.mask.At(x, y) == kMaskInside))
          throw std::runtime_error(skin.folder + "@" + std::to_string(k) + "x: " + what +
                                   " leaves the window at " + std::to_string(x) + "," +
                                   std::to_string(y));
      }
  };
  for (const Cell& cell : skin.digit_pos)
    check(cell, skin.digits.width / 10, skin.digits.height, "a digit cell");
  check(skin.gauge_pos, skin.gauge.width, skin.gauge.height, "the gauge");
}

}  // namespace skingen
