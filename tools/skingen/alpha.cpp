#include "alpha.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace skingen {
namespace {

Color ToColor(Rgb8 c) { return Rgb(c.r, c.g, c.b); }

// A rectangle of pixels of a picture.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Lays the from rectangle of src over dst with its top-left corner at pixel
// (to_x, to_y) of dst.
void LayOver(Canvas& dst, const RgbaImage& src, PixelRect from, int to_x, int to_y) {
  for (int y = 0; y < from.height; ++y)
    for (int x = 0; x < from.width; ++x) {
      const Rgba8 p = src.At(from.x + x, from.y + y);
      dst.Blend(to_x + x, to_y + y, Rgb(p.r, p.g, p.b), static_cast<float>(p.a) / 255.0f);
    }
}

// Where a picture's pixels come from, for the error messages.
std::string Where(const Skin& skin, const char* picture, int x, int y) {
  return skin.folder + "@" + std::to_string(skin.scale) + "x " + picture + " at " +
         std::to_string(x) + "," + std::to_string(y) + ": ";
}

[[noreturn]] void Fail(const Skin& skin, const char* picture, int x, int y,
                       const std::string& what) {
  throw std::runtime_error(Where(skin, picture, x, y) + what);
}

int MaxChannelDifference(Rgb8 a, Rgb8 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

Rgb8 ColourOf(Rgba8 p) { return {p.r, p.g, p.b}; }

bool Inside(const Image& mask, int x, int y) { return mask.At(x, y) == Rgb8{255, 255, 255}; }

// Whether a pixel within reach (a square) of (x, y) is on the other side of the
// mask's outline from it; the picture's border counts as outside.
bool NearOutline(const Image& mask, int x, int y, int reach) {
  const bool in = Inside(mask, x, y);
  for (int j = y - reach; j <= y + reach; ++j)
    for (int i = x - reach; i <= x + reach; ++i) {
      const bool there =
          i >= 0 && j >= 0 && i < mask.width && j < mask.height && Inside(mask, i, j);
      if (there != in) return true;
    }
  return false;
}

void CheckSizes(const Skin& skin) {
  const auto same = [&](const RgbaImage& a, const Image& b, const char* what) {
    if (a.width != b.width || a.height != b.height ||
        a.pixels.size() != static_cast<size_t>(a.width) * static_cast<size_t>(a.height))
      Fail(skin, what, 0, 0, "not the size of its opaque picture");
  };
  same(skin.alpha.background, skin.background, "back.png");
  same(skin.alpha.digits, skin.digits, "number.png");
  same(skin.alpha.gauge, skin.gauge, "gauge.png");
  for (const auto* p : {&skin.alpha.background, &skin.alpha.digits, &skin.alpha.gauge})
    for (const Rgba8& px : p->pixels)
      if (px.a == 0 && !(px == Rgba8{})) Fail(skin, "a PNG", 0, 0, "transparent pixel not 0,0,0,0");
}

// Coverage at least half wherever the mask is white (its pixels are inside when
// the outline's distance at their centre is not positive), at most half where it
// is black, and all or nothing two pixels clear of the outline.
void CheckBackground(const Skin& skin) {
  const RgbaImage& png = skin.alpha.background;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      const Rgba8 p = png.At(x, y);
      const bool in = Inside(skin.mask, x, y);
      if (in ? p.a < 128 : p.a > 128)
        Fail(skin, "back.png", x, y,
             "alpha " + std::to_string(p.a) + " where the mask is " + (in ? "white" : "black"));
      if (NearOutline(skin.mask, x, y, 2)) continue;
      if (!in && p.a != 0) Fail(skin, "back.png", x, y, "alpha outside the window");
      if (in && (p.a != 255 || !(ColourOf(p) == skin.background.At(x, y))))
        Fail(skin, "back.png", x, y, "not the background's opaque colour inside the window");
    }
}

// The key where nothing is drawn, alpha where something is, and laid over the
// panel the strip's own colour (within one step of 8-bit colour: the PNG's
// colour and alpha are rounded separately). Each cell's bottom-left pixel is the key in the
// strip whatever faint halo reaches it, so it is left out.
void CheckDigits(const Skin& skin) {
  const RgbaImage& png = skin.alpha.digits;
  const Image& bmp = skin.digits;
  const int cell = bmp.width / 10;
  const Color panel = skin.digit_style.panel;
  const Rgb8 ink{ToByte(skin.digit_style.ink.r), ToByte(skin.digit_style.ink.g),
                 ToByte(skin.digit_style.ink.b)};
  bool any_ink = false;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      if (x % cell == 0 && y == png.height - 1) continue;
      const Rgba8 p = png.At(x, y);
      const Rgb8 want = bmp.At(x, y);
      if (want == kKey) {
        if (p.a != 0) Fail(skin, "number.png", x, y, "alpha where number.bmp has the key");
        continue;
      }
      if (p.a == 0) Fail(skin, "number.png", x, y, "transparent where number.bmp has a digit");
      const float a = static_cast<float>(p.a) / 255.0f;
      const Color over = Mix(panel, Rgb(p.r, p.g, p.b), a);
      const Rgb8 got{ToByte(over.r), ToByte(over.g), ToByte(over.b)};
      if (MaxChannelDifference(got, want) > 1)
        Fail(skin, "number.png", x, y, "over the panel it is not number.bmp's colour");
      bool solid = true;  // ink here and all round
      for (int j = std::max(y - 1, 0); j <= std::min(y + 1, png.height - 1); ++j)
        for (int i = std::max(x - 1, 0); i <= std::min(x + 1, png.width - 1); ++i)
          solid = solid && bmp.At(i, j) == ink;
      if (solid && !(p == Rgba8{ink.r, ink.g, ink.b, 255}))
        Fail(skin, "number.png", x, y, "not opaque ink inside a stroke");
      any_ink = any_ink || solid;
    }
  if (!any_ink) Fail(skin, "number.bmp", 0, 0, "no stroke of solid ink");
}

// Opaque pixels are the gauge picture's (within one step: an alpha that rounds
// to 255 may be a coverage just short of 1); the bar runs from end to end (its
// middle row is at least half covered throughout).
void CheckGauge(const Skin& skin) {
  const RgbaImage& png = skin.alpha.gauge;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      const Rgba8 p = png.At(x, y);
      if (p.a == 255 && MaxChannelDifference(ColourOf(p), skin.gauge.At(x, y)) > 1)
        Fail(skin, "gauge.png", x, y, "opaque but not gauge.bmp's colour");
      if (y == png.height / 2 && p.a < 128)
        Fail(skin, "gauge.png", x, y, "the bar's middle row is not covered end to end");
    }
}

// The face from the alpha pictures over a flat colour against ComposeFace's with
// that colour outside the mask: the same (within one step of rounding) away from
// the window's outline and the gauge's soft edge, at times that show every digit in every cell that
// can hold it.
void CheckFaces(const Skin& skin) {
  const Rgb8 desktop{72, 84, 96};
  const Image flat{skin.background.width, skin.background.height,
                   std::vector<Rgb8>(skin.background.pixels.size(), desktop)};
  const int k = skin.scale;
  struct Time {
    int h, m, s;
  };
  for (const Time t :
       {Time{13, 45, 30}, Time{8, 26, 47}, Time{19, 59, 59}, Time{0, 0, 0}, Time{20, 18, 12}}) {
    const Image opaque = ComposeFace(skin, t.h, t.m, t.s, desktop);
    const Image alpha = ComposeAlphaFace(skin, t.h, t.m, t.s, flat);
    for (int y = 0; y < opaque.height; ++y)
      for (int x = 0; x < opaque.width; ++x) {
        if (!Inside(skin.mask, x, y) || NearOutline(skin.mask, x, y, 2)) continue;
        const int gx = x - skin.gauge_pos.x * k, gy = y - skin.gauge_pos.y * k;
        if (gx >= 0 && gy >= 0 && gx < skin.gauge.width && gy < skin.gauge.height &&
            skin.alpha.gauge.At(gx, gy).a < 255)
          continue;
        if (MaxChannelDifference(opaque.At(x, y), alpha.At(x, y)) > 1)
          Fail(skin, "the alpha face", x, y,
               "differs from the masked face at " + std::to_string(t.h) + ":" +
                   std::to_string(t.m) + ":" + std::to_string(t.s));
      }
  }
}

}  // namespace

Image ComposeAlphaFace(const Skin& skin, int hour, int minute, int second, const Image& backdrop) {
  const int k = skin.scale;
  const RgbaImage& back = skin.alpha.background;
  if (backdrop.width != back.width || backdrop.height != back.height)
    throw std::invalid_argument("backdrop not the face's size");
  Canvas face = Canvas::Transparent(back.width / k, back.height / k, k);
  LayOver(face, back, {0, 0, back.width, back.height}, 0, 0);
  const RgbaImage& digits = skin.alpha.digits;
  const int gw = digits.width / 10;
  const int shown[6] = {hour / 10, hour % 10, minute / 10, minute % 10, second / 10, second % 10};
  for (size_t c = 0; c < 6; ++c)
    LayOver(face, digits, {shown[c] * gw, 0, gw, digits.height}, skin.digit_pos[c].x * k,
            skin.digit_pos[c].y * k);
  // The fill is counted in skin pixels, as ComposeFace counts it.
  const RgbaImage& gauge = skin.alpha.gauge;
  const int64_t s = hour * 3600 + minute * 60 + second;
  const int fill = static_cast<int>((s * (gauge.width / k) + 59) / 86400) * k;
  LayOver(face, gauge, {0, 0, fill, gauge.height}, skin.gauge_pos.x * k, skin.gauge_pos.y * k);

  Canvas out(back.width / k, back.height / k, {}, k);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      out.Set(x, y, ToColor(backdrop.At(x, y)));
      out.Blend(x, y, face.At(x, y), face.AlphaAt(x, y));
    }
  return ToImage(out);
}

Image BusyBackdrop(int width, int height, int scale) {
  const std::vector<Stop> hues = {{0.0f, Rgb(40, 120, 70)},
                                  {0.3f, Rgb(230, 200, 60)},
                                  {0.55f, Rgb(200, 60, 50)},
                                  {0.8f, Rgb(60, 90, 200)},
                                  {1.0f, Rgb(240, 240, 240)}};
  Image out{width * scale, height * scale, {}};
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const Vec p = PixelCentre(x, y, scale);
      Color c = Ramp(hues, p.x / static_cast<float>(width));
      // Stripes 4 skin pixels wide, dark and light, leaning the other way from
      // the night digits.
      const bool dark = static_cast<int>(std::floor((p.x + p.y * 0.7f) / 4.0f)) % 2 != 0;
      c = Mix(c, dark ? Rgb(10, 10, 20) : Rgb(255, 255, 255), 0.25f + p.y / height * 0.2f);
      // Fixed grain from a hash of the pixel.
      uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
      h = (h ^ (h >> 13)) * 1274126177u;
      const float grain = static_cast<float>(h >> 24) / 255.0f - 0.5f;
      c = {c.r + grain * 0.12f, c.g + grain * 0.12f, c.b + grain * 0.12f};
      out.pixels.push_back({ToByte(c.r), ToByte(c.g), ToByte(c.b)});
    }
  return out;
}

void CheckAlphaPictures(const Skin& skin) {
  CheckSizes(skin);
  CheckBackground(skin);
  CheckDigits(skin);
  CheckGauge(skin);
  CheckFaces(skin);
}

}  // namespace skingen
