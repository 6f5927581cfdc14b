/*
 * Turns shapes, given as functions of signed distance, into anti-aliased pixels. Fill and Glow
 * visit each pixel, measure the shape at the pixel's centre in skin pixels and write through
 * Blend, while Cut, Crop and Paste work on the stored planes directly. An empty alpha_ marks an
 * opaque canvas; otherwise it runs parallel to pixels_, and both are read with the same index.
 * StrokePath collects lines and arcs and reports the unsigned distance to them, so the caller
 * subtracts half the stroke width to get a shape.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace skingen {

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Needs at least one stop. With stops at 0, 0.5 and 1, t = 0.75 lands halfway between the last
// two. Two stops at one position make a hard edge: t exactly there takes the earlier colour,
// anything beyond starts from the later one.
Color Ramp(const std::vector<Stop>& stops, float t) {
  if (t <= stops.front().at) return stops.front().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].at) {
      const float span = stops[i].at - stops[i - 1].at;
      return Mix(stops[i - 1].color, stops[i].color, span > 0 ? (t - stops[i - 1].at) / span : 1);
    }
  }
  return stops.back().color;
}

uint8_t ToByte(float v) {
  const float c = std::clamp(v, 0.0f, 1.0f);
  return static_cast<uint8_t>(std::floor(c * 255.0f + 0.5f));
}

namespace {
// A skin length in pixels at scale, refusing what no picture can be.
int ScaledLength(int skin_pixels, int scale) {
  if (scale < 1 || scale > 3) throw std::invalid_argument("canvas scale outside 1..3");
  if (skin_pixels <= 0) throw std::invalid_argument("empty canvas");
  return skin_pixels * scale;
}
}  // namespace

// pixels_ is sized from width_ and height_, so both must stay declared before it in the class. A
// bad size or scale throws before any pixels are allocated.
Canvas::Canvas(int width, int height, Color fill, int scale)
    : width_(ScaledLength(width, scale)),
      height_(ScaledLength(height, scale)),
      scale_(scale),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

Canvas Canvas::Transparent(int width, int height, int scale) {
  Canvas c(width, height, {}, scale);
  c.alpha_.assign(c.pixels_.size(), 0.0f);
  return c;
}

// At scale 3, pixels 3, 4 and 5 all fall in skin pixel 1; pixel 4 gives 4.5 / 3 = 1.5, its middle.
Vec PixelCentre(int x, int y, int scale) {
  const float k = static_cast<float>(scale);
  return {(static_cast<float>(x) + 0.5f) / k, (static_cast<float>(y) + 0.5f) / k};
}

void Canvas::Blend(int x, int y, Color c, float alpha) {
  // Shapes may hang over the border, as pixels outside are skipped. Leaving on zero alpha also
  // keeps the divisor out above zero further down.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
  const size_t i = Index(x, y);
  Color& p = pixels_[i];
  const float a = std::min(alpha, 1.0f);
  if (alpha_.empty()) {
    p = Mix(p, c, a);
    return;
  }
  // Porter-Duff "over" on straight colours.
  float& below = alpha_[i];
  // Half alpha over half alpha keeps 0.25 of the old, giving 0.75 in all and a colour two thirds
  // new. Over an empty pixel kept is 0, so the new colour goes in unmixed.
  const float kept = below * (1.0f - a);
  const float out = a + kept;
  p = {(c.r * a + p.r * kept) / out, (c.g * a + p.g * kept) / out, (c.b * a + p.b * kept) / out};
  below = out;
}

void Canvas::Fill(const Sdf& sdf, const Shader& colour, float opacity) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Vec p = CentreOf(x, y);
      // Scaling the distance makes the ramp one picture pixel wide: 0.1 skin pixels outside the
      // edge is 0.3 at scale 3, so coverage is 0.2.
      const float cov = Coverage(sdf(p) * static_cast<float>(scale_));
      if (cov > 0) Blend(x, y, colour(p), cov * opacity);
    }
  }
}

void Canvas::Fill(const Sdf& sdf, Color colour, float opacity) {
  Fill(
      sdf, [colour](Vec) { return colour; }, opacity);
}

void Canvas::Glow(const Sdf& sdf, Color colour, float radius, float opacity) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float d = sdf(CentreOf(x, y));
      // The distance is not scaled, so the halo has the same size in skin pixels at any scale. The
      // clamp gives the shape's inside full opacity; squaring leaves a quarter of it at half the
      // radius.
      const float a = std::clamp(1.0f - d / radius, 0.0f, 1.0f);
      if (a > 0) Blend(x, y, colour, a * a * opacity);
    }
  }
}

void Canvas::Cut(const Sdf& sdf) {
  // The plane starts at 1 so that the first cut leaves exactly the coverage; later cuts multiply
  // into it.
  if (alpha_.empty()) alpha_.assign(pixels_.size(), 1.0f);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      alpha_[Index(x, y)] *= Coverage(sdf(CentreOf(x, y)) * static_cast<float>(scale_));
}

Canvas Canvas::Crop(int x, int y, int w, int h) const {
  const int k = scale_;
  if (x < 0 || y < 0 || (x + w) * k > width_ || (y + h) * k > height_)
    throw std::out_of_range("crop");
  // The copy must be of the same kind as the source, because the loop writes its alpha plane
  // whenever the source has one.
  Canvas out = HasAlpha() ? Transparent(w, h, k) : Canvas(w, h, {}, k);
  for (int j = 0; j < out.height_; ++j)
    for (int i = 0; i < out.width_; ++i) {
      const size_t from = Index(x * k + i, y * k + j), to = out.Index(i, j);
      out.pixels_[to] = pixels_[from];
      if (HasAlpha()) out.alpha_[to] = alpha_[from];
    }
  return out;
}

void Canvas::Paste(const Canvas& src, int x, int y) {
  const int k = scale_;
  // All checks come before the first write, so a refused paste leaves the canvas untouched.
  // src.Width() is already in picture pixels; only x and y need scaling.
  if (src.scale_ != k) throw std::invalid_argument("paste across scales");
  if (src.HasAlpha() != HasAlpha()) throw std::invalid_argument("paste across alpha");
  if (x < 0 || y < 0 || x * k + src.Width() > width_ || y * k + src.Height() > height_)
    throw std::out_of_range("paste");
  for (int j = 0; j < src.Height(); ++j)
    for (int i = 0; i < src.Width(); ++i) {
      const size_t from = src.Index(i, j), to = Index(x * k + i, y * k + j);
      pixels_[to] = src.pixels_[from];
      if (HasAlpha()) alpha_[to] = src.alpha_[from];
    }
}

// An edge through the centre gives 0.5; half a pixel inside gives 1, half a pixel outside 0.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

float Circle(Vec p, Vec centre, float radius) {
  return std::hypot(p.x - centre.x, p.y - centre.y) - radius;
}

float RoundBox(Vec p, float x0, float y0, float x1, float y1, float radius) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // The box is shrunk by the radius, measured with square corners, then grown back by subtracting
  // the radius, which rounds them.
  const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  const float qx = std::abs(p.x - cx) - hx, qy = std::abs(p.y - cy) - hy;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Segment(Vec p, Vec a, Vec b) {
  const float bx = b.x - a.x, by = b.y - a.y;
  const float len2 = bx * bx + by * by;
  // A segment of no length counts as the point a, avoiding a division by zero.
  float t = len2 > 0 ? ((p.x - a.x) * bx + (p.y - a.y) * by) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(p.x - (a.x + bx * t), p.y - (a.y + by * t));
}

namespace {
constexpr float kPi = 3.14159265358979f;
Vec OnCircle(Vec c, float r, float deg) {
  const float a = deg * kPi / 180.0f;
  return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}
}  // namespace

void StrokePath::Line(Vec a, Vec b) { pieces_.push_back({false, a, b}); }

void StrokePath::Arc(Vec centre, float radius, float from_deg, float sweep_deg) {
  pieces_.push_back({true, centre, {}, radius, from_deg, sweep_deg});
}

void StrokePath::RoundRect(float x0, float y0, float x1, float y1, float radius) {
  // When the limit uses up a whole side, that side becomes a zero-length line, which Segment
  // accepts.
  const float r = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
  Line({x0 + r, y0}, {x1 - r, y0});
  Line({x1, y0 + r}, {x1, y1 - r});
  Line({x1 - r, y1}, {x0 + r, y1});
  Line({x0, y1 - r}, {x0, y0 + r});
  Arc({x1 - r, y0 + r}, r, 270, 90);
  Arc({x1 - r, y1 - r}, r, 0, 90);
  Arc({x0 + r, y1 - r}, r, 90, 90);
  Arc({x0 + r, y0 + r}, r, 180, 90);
}

StrokePath StrokePath::HalfTurn(float cx, float cy) const {
  StrokePath out;
  for (Piece p : pieces_) {
    p.a = {2 * cx - p.a.x, 2 * cy - p.a.y};
    if (p.arc) {
      // A turn does not mirror, so the sweep stays. The start may pass 360, which Distance wraps.
      p.from += 180;
    } else {
      p.b = {2 * cx - p.b.x, 2 * cy - p.b.y};
    }
    out.pieces_.push_back(p);
  }
  return out;
}

StrokePath StrokePath::Placed(float scale, float dx, float dy) const {
  StrokePath out;
  for (Piece p : pieces_) {
    p.a = {p.a.x * scale + dx, p.a.y * scale + dy};
    p.b = {p.b.x * scale + dx, p.b.y * scale + dy};
    p.radius *= scale;
    out.pieces_.push_back(p);
  }
  return out;
}

float StrokePath::Distance(Vec p) const {
  // A path without pieces stays this far from everything, so it draws nothing.
  float best = 1e9f;
  for (const Piece& piece : pieces_) {
    float d;
    if (!piece.arc) {
      d = Segment(p, piece.a, piece.b);
    } else {
      float deg = std::atan2(p.y - piece.a.y, p.x - piece.a.x) * 180.0f / kPi;
      float rel = std::fmod(deg - piece.from, 360.0f);
      // fmod keeps the sign of its input: a point at -135 degrees against a start of 180 gives
      // -315, which becomes 45 and lies within a 90 degree sweep.
      if (rel < 0) rel += 360.0f;
      if (rel <= piece.sweep) {
        d = std::abs(std::hypot(p.x - piece.a.x, p.y - piece.a.y) - piece.radius);
      } else {
        // Beyond the sweep the nearer arc end counts, which gives the stroke its round caps.
        const Vec s = OnCircle(piece.a, piece.radius, piece.from);
        const Vec e = OnCircle(piece.a, piece.radius, piece.from + piece.sweep);
        d = std::min(std::hypot(p.x - s.x, p.y - s.y), std::hypot(p.x - e.x, p.y - e.y));
      }
    }
    best = std::min(best, d);
  }
  return best;
}

}  // namespace skingen
