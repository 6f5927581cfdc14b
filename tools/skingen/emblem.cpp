#include "emblem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "canvas.h"
#include "quantize.h"

namespace skingen {
namespace {

// The emblem's design on its 32-unit grid (y down), which both the pictures
// and the SVG are drawn from.
constexpr float kCentre = 16.0f;
constexpr float kRadius = 15.5f;
constexpr float kRimWidth = 1.4f;  // never under one pixel in a picture
constexpr Color kRimColour = Rgb(36, 50, 92);
constexpr Color kDayTop = Rgb(92, 160, 232), kDayBottom = Rgb(176, 218, 250);
constexpr Color kNightTop = Rgb(18, 22, 56), kNightBottom = Rgb(40, 34, 86);
constexpr float kSunAt = 10.5f, kSunRadius = 5.2f;
constexpr float kGlintOffset = 1.2f, kGlintRadius = 2.6f, kGlintOpacity = 0.8f;
constexpr Color kSunColour = Rgb(255, 196, 56), kGlintColour = Rgb(255, 232, 130);
constexpr float kMoonAt = 21.5f, kMoonRadius = 5.6f;
constexpr float kBiteDx = 2.6f, kBiteDy = -2.2f, kBiteRadius = 4.6f;
constexpr Color kMoonColour = Rgb(250, 238, 196);
constexpr float kHairlineHalfWidth = 0.35f, kHairlineOpacity = 0.5f;

// The emblem drawn over out (square, scale 1) at its size in pixels.
void PaintEmblem(Canvas& out) {
  const int size = out.Width();
  const float u = static_cast<float>(size) / 32.0f;
  const Vec c{kCentre * u, kCentre * u};
  const float r = kRadius * u;
  auto disc = [=](Vec p) { return Circle(p, c, r); };
  // The boundary between day (upper left) and night (lower right).
  auto night_side = [=](Vec p) { return ((p.x - c.x) + (p.y - c.y)) / std::sqrt(2.0f); };

  out.Fill(disc, kRimColour);
  const float inner = r - std::max(1.0f, kRimWidth * u);
  auto face = [=](Vec p) { return Circle(p, c, inner); };
  out.Fill(face, [=](Vec p) { return Mix(kDayTop, kDayBottom, p.y / size); });
  out.Fill([=](Vec p) { return std::max(face(p), -night_side(p)); },
           [=](Vec p) { return Mix(kNightTop, kNightBottom, p.y / size); });
  // Sun, upper left.
  const Vec sun{kSunAt * u, kSunAt * u};
  out.Fill([=](Vec p) { return Circle(p, sun, kSunRadius * u); }, kSunColour);
  out.Fill(
      [=](Vec p) {
        return Circle(p, {sun.x - kGlintOffset * u, sun.y - kGlintOffset * u}, kGlintRadius * u);
      },
      kGlintColour, kGlintOpacity);
  // Crescent, lower right.
  const Vec moon{kMoonAt * u, kMoonAt * u};
  const Vec bite{moon.x + kBiteDx * u, moon.y + kBiteDy * u};
  out.Fill(
      [=](Vec p) {
        return std::max(Circle(p, moon, kMoonRadius * u), -Circle(p, bite, kBiteRadius * u));
      },
      kMoonColour);
  // A hairline between the halves keeps them apart at 16 pixels.
  out.Fill(
      [=](Vec p) { return std::max(std::abs(night_side(p)) - kHairlineHalfWidth * u, face(p)); },
      Rgb(255, 255, 255), kHairlineOpacity);
}

// Each pixel's coverage by the emblem's disc at size pixels.
std::vector<float> DiscCoverage(int size) {
  const float u = static_cast<float>(size) / 32.0f;
  const Vec c{kCentre * u, kCentre * u};
  const float r = kRadius * u;
  std::vector<float> coverage;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) coverage.push_back(Coverage(Circle({x + 0.5f, y + 0.5f}, c, r)));
  return coverage;
}

// A number for the SVG: at most four decimals, no trailing zeros.
std::string Num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(v));
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string Hex(Color c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", ToByte(c.r), ToByte(c.g), ToByte(c.b));
  return text;
}

std::string CircleElement(float cx, float cy, float r, const std::string& rest) {
  return "<circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(r) + "\" " + rest +
         "/>";
}

// A gradient from top (y = 0) to bottom (y = 32) of the grid, as Mix(top,
// bottom, y / size) in the pictures.
std::string VerticalGradient(const std::string& id, Color top, Color bottom) {
  return "<linearGradient id=\"" + id +
         "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"32\">"
         "<stop offset=\"0\" stop-color=\"" +
         Hex(top) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(bottom) + "\"/></linearGradient>";
}

}  // namespace

IconImage MakeIconImage(int size) {
  // Icons of 256 colours have no partial transparency: edge pixels are either
  // the rim or the screen, so the rim is drawn over itself (no blend with behind).
  Canvas drawn(size, size, kRimColour);
  PaintEmblem(drawn);
  Image image = ToImage(drawn);
  std::vector<bool> transparent;
  for (float cov : DiscCoverage(size)) transparent.push_back(cov < 0.5f);
  return {QuantizeIcon(image, transparent), transparent};
}

RgbaImage MakeIconPicture(int size) {
  if (size < 16 || size > 256) throw std::invalid_argument("icon size outside 16..256");
  Canvas drawn = Canvas::Transparent(size, size);
  PaintEmblem(drawn);
  return ToRgbaImage(drawn);
}

IndexedImage MakeAboutPicture() {
  // The Windows dialog face colour (clBtnFace on current systems).
  Canvas drawn(32, 32, Rgb(240, 240, 240));
  PaintEmblem(drawn);
  return Quantize(ToImage(drawn));
}

std::string EmblemSvg() {
  const float inner = kRadius - kRimWidth;
  std::string svg;
  auto line = [&svg](const std::string& text) { svg += text + "\n"; };
  line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  line(
      "<!-- Horolune Lite's icon: written by tools/skingen from the shapes its pictures are "
      "drawn from. -->");
  line(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 32 32\">");
  line("  <defs>");
  line("    " + VerticalGradient("day", kDayTop, kDayBottom));
  line("    " + VerticalGradient("night", kNightTop, kNightBottom));
  line("    <clipPath id=\"face\">" + CircleElement(kCentre, kCentre, inner, "") + "</clipPath>");
  // The crescent: the moon's disc less the bite.
  line(
      "    <mask id=\"crescent\" maskUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"32\" "
      "height=\"32\">" +
      CircleElement(kMoonAt, kMoonAt, kMoonRadius, "fill=\"#ffffff\"") +
      CircleElement(kMoonAt + kBiteDx, kMoonAt + kBiteDy, kBiteRadius, "fill=\"#000000\"") +
      "</mask>");
  line("  </defs>");
  line("  " + CircleElement(kCentre, kCentre, kRadius, "fill=\"" + Hex(kRimColour) + "\""));
  line("  " + CircleElement(kCentre, kCentre, inner, "fill=\"url(#day)\""));
  // Night is the lower right half, where x + y >= 32.
  line("  <polygon points=\"32,0 32,32 0,32\" fill=\"url(#night)\" clip-path=\"url(#face)\"/>");
  line("  " + CircleElement(kSunAt, kSunAt, kSunRadius, "fill=\"" + Hex(kSunColour) + "\""));
  line("  " + CircleElement(kSunAt - kGlintOffset, kSunAt - kGlintOffset, kGlintRadius,
                            "fill=\"" + Hex(kGlintColour) + "\" fill-opacity=\"" +
                                Num(kGlintOpacity) + "\""));
  line("  <rect x=\"0\" y=\"0\" width=\"32\" height=\"32\" fill=\"" + Hex(kMoonColour) +
       "\" mask=\"url(#crescent)\"/>");
  line("  <line x1=\"0\" y1=\"32\" x2=\"32\" y2=\"0\" stroke=\"#ffffff\" stroke-width=\"" +
       Num(2 * kHairlineHalfWidth) + "\" stroke-opacity=\"" + Num(kHairlineOpacity) +
       "\" clip-path=\"url(#face)\"/>");
  line("</svg>");
  return svg;
}

}  // namespace skingen
