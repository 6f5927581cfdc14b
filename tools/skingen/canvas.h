// Floating-point pictures and the anti-aliased shapes the skins are drawn with.
//
// Colours are sRGB components in 0..1, blended directly in sRGB: the pictures are
// small and flat, and this keeps the edge colours the ones a 1:1 display shows.
// Shapes are signed distance functions in skin pixels (negative inside). A
// canvas may hold the picture at an integer scale k (the @2x and @3x pictures):
// it is k times as wide and high, every drawing call still speaks skin pixels,
// and a pixel's coverage is taken at its centre over a ramp one of its own
// pixels wide, so edges stay as sharp at 3x as at 1x.
//
// A canvas is opaque unless it carries an alpha plane (Transparent, Cut): then
// its colours are straight (not premultiplied) and every blend lays the shape
// over what is there, so a shape drawn on a transparent canvas keeps its own
// colour out to its anti-aliased edge and only the alpha falls off.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace skingen {

struct Color {
  float r = 0, g = 0, b = 0;
};

constexpr Color Rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
          static_cast<float>(b) / 255.0f};
}
Color Mix(Color a, Color b, float t);  // t = 0 gives a, 1 gives b
// Piecewise-linear colour ramp over stops at positions 0..1 (ascending).
struct Stop {
  float at;
  Color color;
};
Color Ramp(const std::vector<Stop>& stops, float t);

// 8-bit channel of a component, rounded half up after clamping.
uint8_t ToByte(float v);

struct Vec {
  float x = 0, y = 0;
};

// The point of the skin (in skin pixels) that the centre of pixel (x, y) of a
// picture at scale shows. At scale 1 it is exactly (x + 0.5, y + 0.5), so the 1x
// pictures keep their bytes.
Vec PixelCentre(int x, int y, int scale);

class Canvas {
 public:
  // width x height skin pixels, held as (width * scale) x (height * scale).
  Canvas(int width, int height, Color fill = {}, int scale = 1);
  // width x height skin pixels of nothing: colour 0,0,0 and alpha 0 everywhere.
  static Canvas Transparent(int width, int height, int scale = 1);
  // Pixels of this picture (skin pixels times Scale()).
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Scale() const { return scale_; }
  Vec CentreOf(int x, int y) const { return PixelCentre(x, y, scale_); }
  Color At(int x, int y) const { return pixels_[Index(x, y)]; }
  // 1 everywhere on an opaque canvas.
  float AlphaAt(int x, int y) const { return alpha_.empty() ? 1.0f : alpha_[Index(x, y)]; }
  bool HasAlpha() const { return !alpha_.empty(); }
  void Set(int x, int y, Color c) { pixels_[Index(x, y)] = c; }
  // Opaque: mixes c in by alpha. With an alpha plane: lays c with alpha over the
  // pixel (straight colours).
  void Blend(int x, int y, Color c, float alpha);

  // Each pixel gets colour(x, y) blended in with the coverage of sdf, both taken
  // at the pixel's centre (in skin pixels).
  using Sdf = std::function<float(Vec)>;
  using Shader = std::function<Color(Vec)>;
  void Fill(const Sdf& sdf, const Shader& colour, float opacity = 1.0f);
  void Fill(const Sdf& sdf, Color colour, float opacity = 1.0f);
  // A soft halo: alpha falls linearly from opacity at the shape's edge to 0 at
  // radius skin pixels outside it.
  void Glow(const Sdf& sdf, Color colour, float radius, float opacity);
  // Multiplies each pixel's alpha by the coverage of sdf (an opaque canvas gets
  // an alpha plane): the picture cut out along the shape, its colours kept.
  void Cut(const Sdf& sdf);

  // The rectangle (x, y, w, h) in skin pixels as a picture of its own, at this
  // picture's scale.
  Canvas Crop(int x, int y, int w, int h) const;
  // Copies src (of the same scale) with its top-left corner at skin pixel (x, y);
  // both must be opaque or both carry alpha.
  void Paste(const Canvas& src, int x, int y);

 private:
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }
  int width_;
  int height_;
  int scale_;
  std::vector<Color> pixels_;
  std::vector<float> alpha_;  // empty: opaque
};

// Coverage of a pixel whose centre lies at signed distance d from an edge,
// d in the pixel's own units.
float Coverage(float d);

// Signed distance primitives (pixels).
float Circle(Vec p, Vec centre, float radius);
// Box from (x0, y0) to (x1, y1) with corners rounded by radius.
float RoundBox(Vec p, float x0, float y0, float x1, float y1, float radius);
float Segment(Vec p, Vec a, Vec b);  // unsigned distance to a line segment

// A centre-line drawing made of segments and circular arcs, stroked with round
// caps. Angles in degrees, measured clockwise from +x because y grows downward.
class StrokePath {
 public:
  void Line(Vec a, Vec b);
  void Arc(Vec centre, float radius, float from_deg, float sweep_deg);
  // The outline of a box with rounded corners (radius limited to half the box).
  void RoundRect(float x0, float y0, float x1, float y1, float radius);
  // Turned by half a turn about (cx, cy): how 9 is made from 6.
  StrokePath HalfTurn(float cx, float cy) const;
  // Scaled by scale about the origin, then moved by (dx, dy).
  StrokePath Placed(float scale, float dx, float dy) const;
  // Distance from p to the centre line.
  float Distance(Vec p) const;

 private:
  struct Piece {
    bool arc = false;
    Vec a, b;  // line ends; arc: a = centre
    float radius = 0, from = 0, sweep = 0;
  };
  std::vector<Piece> pieces_;
};

}  // namespace skingen
