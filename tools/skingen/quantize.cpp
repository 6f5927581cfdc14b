/*
 * Turns a true-colour picture into palette indices. Quantize counts the distinct colours, then
 * takes them as the palette or, when there are too many, splits them into boxes and uses each
 * box's mean; a second pass over the pixels picks the nearest entry. QuantizeIcon sends only the
 * opaque pixels through Quantize and weaves the transparent ones back in. Indices are single
 * bytes, so max_colours must not exceed 256.
 */
#include "quantize.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace skingen {
namespace {

uint32_t Key(Rgb8 c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

uint8_t Channel(Rgb8 c, int ch) { return ch == 0 ? c.r : ch == 1 ? c.g : c.b; }

struct Box {
  std::vector<std::pair<Rgb8, uint32_t>> colours;  // colour, pixel count
  // The channel with the widest spread and its spread.
  std::pair<int, int> Widest() const {
    int best_ch = 0, best = -1;
    for (int ch = 0; ch < 3; ++ch) {
      int lo = 255, hi = 0;
      for (const auto& [c, n] : colours) {
        lo = std::min<int>(lo, Channel(c, ch));
        hi = std::max<int>(hi, Channel(c, ch));
      }
      // Strictly greater, so on equal spreads red wins over green and green over blue.
      if (hi - lo > best) best = hi - lo, best_ch = ch;
    }
    return {best_ch, best};
  }
  Rgb8 Mean() const {
    uint64_t r = 0, g = 0, b = 0, n = 0;
    // Each colour weighs as much as its pixel count; adding n / 2 below rounds to nearest. The box
    // must not be empty, or n would be zero.
    for (const auto& [c, k] : colours) r += c.r * k, g += c.g * k, b += c.b * k, n += k;
    return {static_cast<uint8_t>((r + n / 2) / n), static_cast<uint8_t>((g + n / 2) / n),
            static_cast<uint8_t>((b + n / 2) / n)};
  }
};

}  // namespace

IndexedImage Quantize(const Image& image, size_t max_colours) {
  std::map<uint32_t, std::pair<Rgb8, uint32_t>> counts;  // ordered: deterministic
  for (const Rgb8& c : image.pixels) {
    auto& slot = counts[Key(c)];
    slot.first = c;
    ++slot.second;
  }
  IndexedImage out{image.width, image.height, {}, {}};
  if (counts.size() <= max_colours) {
    for (const auto& [k, v] : counts) out.palette.push_back(v.first);
  } else {
    std::vector<Box> boxes(1);
    for (const auto& [k, v] : counts) boxes[0].colours.push_back(v);
    while (boxes.size() < max_colours) {
      // Split the box with the widest channel spread (the first such box on a tie).
      size_t pick = 0;
      int spread = 0;
      for (size_t i = 0; i < boxes.size(); ++i) {
        const int s = boxes[i].colours.size() > 1 ? boxes[i].Widest().second : 0;
        if (s > spread) spread = s, pick = i;
      }
      if (spread == 0) break;
      Box& box = boxes[pick];
      const int ch = box.Widest().first;
      std::sort(box.colours.begin(), box.colours.end(), [ch](const auto& a, const auto& b) {
        return std::make_tuple(Channel(a.first, ch), Key(a.first)) <
               std::make_tuple(Channel(b.first, ch), Key(b.first));
      });
      uint64_t total = 0;
      for (const auto& c : box.colours) total += c.second;
      uint64_t seen = 0;
      size_t cut = 1;
      // Cuts at the weighted median but leaves at least one colour on each side: counts 5,1,1 cut
      // at 1, and counts 1,1,5 stop at 2, the last place allowed.
      for (; cut < box.colours.size() - 1; ++cut) {
        seen += box.colours[cut - 1].second;
        if (seen * 2 >= total) break;
      }
      Box upper;
      upper.colours.assign(box.colours.begin() + static_cast<std::ptrdiff_t>(cut),
                           box.colours.end());
      box.colours.resize(cut);
      // This may move the boxes in memory, so the reference box must not be used after it.
      boxes.push_back(std::move(upper));
    }
    for (const Box& b : boxes) out.palette.push_back(b.Mean());
  }
  for (const Rgb8& c : image.pixels) {
    size_t best = 0;
    int best_d = 1 << 30;
    for (size_t i = 0; i < out.palette.size(); ++i) {
      const Rgb8 p = out.palette[i];
      const int d =
          (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) + (p.b - c.b) * (p.b - c.b);
      // In the exact case a pixel's own colour is at distance 0, so nothing is lost. Equal
      // distances keep the lower index.
      if (d < best_d) best_d = d, best = i;
    }
    out.indices.push_back(static_cast<uint8_t>(best));
  }
  return out;
}

IndexedImage QuantizeIcon(const Image& image, const std::vector<bool>& transparent) {
  Image opaque{0, 1, {}};
  for (size_t i = 0; i < image.pixels.size(); ++i)
    if (!transparent[i]) opaque.pixels.push_back(image.pixels[i]);
  opaque.width = static_cast<int>(opaque.pixels.size());
  // 255 leaves room for the black entry, whose index is then at most 255.
  IndexedImage colours = Quantize(opaque, 255);
  IndexedImage out{image.width, image.height, {}, colours.palette};
  const auto black = static_cast<uint8_t>(out.palette.size());
  out.palette.push_back({0, 0, 0});
  // Steps through the opaque pixels in the order they were collected above, so it moves on only at
  // an opaque pixel.
  size_t next = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i)
    out.indices.push_back(transparent[i] ? black : colours.indices[next++]);
  return out;
}

}  // namespace skingen
