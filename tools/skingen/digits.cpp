#include "digits.h"

#include <algorithm>

namespace skingen {
namespace {

// Corner radius of the design's round boxes and bowls, in units.
constexpr float kR = 4.0f;

std::array<StrokePath, 10> BuildOutlines() {
  std::array<StrokePath, 10> d;
  // 0: one tall round box.
  d[0].RoundRect(0, 0, 10, 16, kR);
  // 1: stem right of centre with a short flag.
  d[1].Line({6, 0}, {6, 16});
  d[1].Line({6, 0}, {2.2f, 3.6f});
  // 2: round shoulder, a straight diagonal, flat foot.
  d[2].Arc({4, 4}, kR, 180, 90);
  d[2].Line({4, 0}, {6, 0});
  d[2].Arc({6, 4}, kR, 270, 90);
  d[2].Line({10, 4}, {10, 6.2f});
  d[2].Line({10, 6.2f}, {0, 16});
  d[2].Line({0, 16}, {10, 16});
  // 3: two right-hand bowls on three bars.
  d[3].Line({0.4f, 0}, {6, 0});
  d[3].Arc({6, 4}, kR, 270, 180);
  d[3].Line({6, 8}, {3, 8});
  d[3].Arc({6, 12}, kR, 270, 180);
  d[3].Line({6, 16}, {0.4f, 16});
  // 4: open top, crossbar, full-height stem.
  d[4].Line({0, 0}, {0, 10.5f});
  d[4].Line({0, 10.5f}, {10, 10.5f});
  d[4].Line({7.5f, 3}, {7.5f, 16});
  // 5: flat top, short left side, one large bowl.
  d[5].Line({10, 0}, {0.4f, 0});
  d[5].Line({0.4f, 0}, {0.4f, 7});
  d[5].Line({0.4f, 7}, {5.5f, 7});
  d[5].Arc({5.5f, 11.5f}, 4.5f, 270, 180);
  d[5].Line({5.5f, 16}, {0, 16});
  // 6: a round bowl with a tall curved back.
  d[6].RoundRect(0, 7, 10, 16, kR);
  d[6].Line({0, 11}, {0, 4});
  d[6].Arc({4, 4}, kR, 180, 90);
  d[6].Line({4, 0}, {9.4f, 0});
  // 7: flat top and one straight leg.
  d[7].Line({0, 0}, {10, 0});
  d[7].Line({10, 0}, {10, 1.5f});
  d[7].Line({10, 1.5f}, {3.5f, 16});
  // 8: a smaller box on a larger one.
  d[8].RoundRect(0.8f, 0, 9.2f, 8, kR);
  d[8].RoundRect(0, 8, 10, 16, kR);
  // 9: 6 turned half a turn.
  d[9] = d[6].HalfTurn(kDigitUnitsWide / 2, kDigitUnitsHigh / 2);
  return d;
}

}  // namespace

const std::array<StrokePath, 10>& DigitOutlines() {
  static const std::array<StrokePath, 10> outlines = BuildOutlines();
  return outlines;
}

GlyphSample SampleDigit(const DigitStyle& style, int digit, Vec p, int picture_scale) {
  const float h = static_cast<float>(style.cell_height);
  // Skin pixels per unit of the design grid.
  const float scale = (h - 2 * style.margin_y - style.stroke) / kDigitUnitsHigh;
  const float dx = (static_cast<float>(style.cell_width) - kDigitUnitsWide * scale) / 2;
  const float dy = style.margin_y + style.stroke / 2;
  const float mid = h / 2;
  // Slanting moves the sample point the other way.
  const Vec q{p.x + (p.y - mid) * style.slant, p.y};
  const float units = DigitOutlines()[static_cast<size_t>(digit)].Distance(
      {(q.x - dx) / scale, (q.y - dy) / scale});
  const float d = units * scale - style.stroke / 2;
  GlyphSample s;
  s.ink = Coverage(d * static_cast<float>(picture_scale));
  if (style.halo) {
    const float a = std::clamp(1.0f - d / style.halo->radius, 0.0f, 1.0f);
    s.halo = a * a * style.halo->opacity;
  }
  return s;
}

}  // namespace skingen
