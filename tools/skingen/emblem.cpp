#include "emblem.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "quantize.h"

namespace skingen {
namespace {

// The emblem on a 32-unit grid, drawn at size pixels; returns the colour and
// each pixel's coverage by the disc.
struct Drawn {
  Canvas colour;
  std::vector<float> coverage;
};

Drawn DrawEmblem(int size, Color behind) {
  const float u = static_cast<float>(size) / 32.0f;
  const Vec c{16 * u, 16 * u};
  const float r = 15.5f * u;
  auto disc = [=](Vec p) { return Circle(p, c, r); };
  // The boundary between day (upper left) and night (lower right).
  auto night_side = [=](Vec p) { return ((p.x - c.x) + (p.y - c.y)) / std::sqrt(2.0f); };

  Canvas out(size, size, behind);
  out.Fill(disc, Rgb(36, 50, 92));  // the rim
  const float inner = r - std::max(1.0f, 1.4f * u);
  auto face = [=](Vec p) { return Circle(p, c, inner); };
  out.Fill(face, [=](Vec p) { return Mix(Rgb(92, 160, 232), Rgb(176, 218, 250), p.y / size); });
  out.Fill([=](Vec p) { return std::max(face(p), -night_side(p)); },
           [=](Vec p) { return Mix(Rgb(18, 22, 56), Rgb(40, 34, 86), p.y / size); });
  // Sun, upper left.
  const Vec sun{10.5f * u, 10.5f * u};
  out.Fill([=](Vec p) { return Circle(p, sun, 5.2f * u); }, Rgb(255, 196, 56));
  out.Fill(
      [=](Vec p) {
        return Circle(p, {sun.x - 1.2f * u, sun.y - 1.2f * u}, 2.6f * u);
      },
      Rgb(255, 232, 130), 0.8f);
  // Crescent, lower right.
  const Vec moon{21.5f * u, 21.5f * u};
  const Vec bite{moon.x + 2.6f * u, moon.y - 2.2f * u};
  out.Fill([=](Vec p) { return std::max(Circle(p, moon, 5.6f * u), -Circle(p, bite, 4.6f * u)); },
           Rgb(250, 238, 196));
  // A hairline between the halves keeps them apart at 16 pixels.
  out.Fill([=](Vec p) { return std::max(std::abs(night_side(p)) - 0.35f * u, face(p)); },
           Rgb(255, 255, 255), 0.5f);

  std::vector<float> coverage;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) coverage.push_back(Coverage(disc({x + 0.5f, y + 0.5f})));
  return {std::move(out), std::move(coverage)};
}

}  // namespace

IconImage MakeIconImage(int size) {
  // Icons of 256 colours have no partial transparency: edge pixels are either
  // the rim or the screen, so the rim is drawn over itself (no blend with behind).
  Drawn d = DrawEmblem(size, Rgb(36, 50, 92));
  Image image = ToImage(d.colour);
  std::vector<bool> transparent;
  for (float cov : d.coverage) transparent.push_back(cov < 0.5f);
  return {QuantizeIcon(image, transparent), transparent};
}

IndexedImage MakeAboutPicture() {
  // The Windows dialog face colour (clBtnFace on current systems).
  Drawn d = DrawEmblem(32, Rgb(240, 240, 240));
  return Quantize(ToImage(d.colour));
}

}  // namespace skingen
