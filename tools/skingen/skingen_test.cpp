// The generator's own checks: the transparent canvas, the RGBA PNG writer, the
// alpha face and the check that the alpha pictures agree with the mask, the
// digit strip and the gauge; the icon's pictures, its ICO writer and its SVG.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "alpha.h"
#include "emblem.h"
#include "skins.h"
#include "writers.h"

namespace skingen {
namespace {

// Works through source-over blending on an empty canvas, where the stored colour must stay
// independent of how much of the pixel is covered.
TEST(TransparentCanvas, LaysShapesOverWithStraightColours) {
  Canvas c = Canvas::Transparent(2, 1);
  EXPECT_EQ(c.AlphaAt(0, 0), 0.0f);
  c.Blend(0, 0, Rgb(255, 0, 0), 0.5f);
  EXPECT_FLOAT_EQ(c.AlphaAt(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(c.At(0, 0).r, 1.0f) << "a lone shape keeps its own colour";
  // Blue at 0.5 over red at 0.5 gives alpha 0.5 + 0.5 * 0.5 = 0.75. Red keeps 0.25 of that and
  // blue 0.5, so dividing by 0.75 gives 1/3 and 2/3.
  c.Blend(0, 0, Rgb(0, 0, 255), 0.5f);
  EXPECT_FLOAT_EQ(c.AlphaAt(0, 0), 0.75f);
  EXPECT_FLOAT_EQ(c.At(0, 0).r, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(c.At(0, 0).b, 2.0f / 3.0f);
  EXPECT_EQ(c.AlphaAt(1, 0), 0.0f) << "untouched";
}

TEST(TransparentCanvas, CutTakesAlphaFromTheShapeAndKeepsColours) {
  Canvas c(8, 1, Rgb(10, 20, 30), 2);
  ASSERT_FALSE(c.HasAlpha());
  // Everything left of x = 4 skin pixels: at 2x the edge falls between pixels 7 and 8.
  c.Cut([](Vec p) { return p.x - 4.0f; });
  ASSERT_TRUE(c.HasAlpha());
  const RgbaImage out = ToRgbaImage(c);
  EXPECT_EQ(out.At(6, 0), (Rgba8{10, 20, 30, 255}));
  EXPECT_EQ(out.At(7, 0), (Rgba8{10, 20, 30, 255}));
  EXPECT_EQ(out.At(8, 0), (Rgba8{})) << "transparent pixels carry no colour";
  // An edge through a pixel's centre: half covered.
  Canvas half(2, 1, Rgb(10, 20, 30), 1);
  // Pixel 1 has its centre at x = 1.5, where the distance is 0. Half coverage is 127.5 of 255,
  // expected as 128, while the colour stays undiluted.
  half.Cut([](Vec p) { return p.x - 1.5f; });
  EXPECT_EQ(ToRgbaImage(half).At(1, 0), (Rgba8{10, 20, 30, 128}));
}

// Reads a PNG back with libpng, as RGBA.
RgbaImage DecodePng(const Bytes& file) {
  // The simplified libpng API needs a zeroed struct with the version set before the first call.
  // When a call fails, the reason is in png.message.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size()))
    throw std::runtime_error(png.message);
  // Must come after the header is read, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which computes the buffer size from this field.
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> raw(PNG_IMAGE_SIZE(png));
  // No background colour is needed because the alpha is kept. A row stride of 0 means tightly
  // packed rows, which the loop below relies on.
  if (!png_image_finish_read(&png, nullptr, raw.data(), 0, nullptr))
    throw std::runtime_error(png.message);
  RgbaImage out{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  for (size_t i = 0; i + 3 < raw.size(); i += 4)
    out.pixels.push_back({raw[i], raw[i + 1], raw[i + 2], raw[i + 3]});
  return out;
}

// Walks the chunks after the 8-byte signature and returns their four-letter types in file order.
// The checksums are not verified.
std::vector<std::string> ChunkTypes(const Bytes& file) {
  std::vector<std::string> types;
  for (size_t at = 8; at + 8 <= file.size();) {
    const uint32_t length = (uint32_t{file[at]} << 24) | (uint32_t{file[at + 1]} << 16) |
                            (uint32_t{file[at + 2]} << 8) | file[at + 3];
    types.emplace_back(reinterpret_cast<const char*>(&file[at + 4]), 4);
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum. IHDR holds 13
    // bytes, so the chunk after it starts at 8 + 12 + 13 = 33.
    at += 12 + length;
  }
  return types;
}

TEST(RgbaPng, KeepsEveryChannelAndWritesOnlyTheNeededChunks) {
  // The low alphas with strong colours matter: at alpha 1 or 128 a premultiplied round trip would
  // lose colour precision, so the exact comparison below would fail.
  const RgbaImage image{3,
                        2,
                        {{0, 0, 0, 0},
                         {255, 0, 255, 1},
                         {1, 2, 3, 128},
                         {250, 251, 252, 255},
                         {9, 8, 7, 254},
                         {0, 0, 0, 0}}};
  const Bytes file = EncodePngRgba(image);
  ASSERT_GT(file.size(), 8u);
  EXPECT_EQ(std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  // The signature, the chunk's length and type, and the width and height take 8 bytes each, so the
  // bit depth is byte 24 and the colour type byte 25.
  EXPECT_EQ(file[8 + 8 + 8], 8) << "8 bits per channel";
  EXPECT_EQ(file[8 + 8 + 9], 6) << "colour type RGBA";
  EXPECT_EQ(ChunkTypes(file), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  const RgbaImage back = DecodePng(file);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, image.pixels) << "straight colours, not premultiplied";
  EXPECT_EQ(EncodePngRgba(image), file) << "the same picture gives the same bytes";
}

TEST(RgbaPng, RefusesAPictureWhosePixelsDoNotFitItsSize) {
  EXPECT_THROW(EncodePngRgba(RgbaImage{2, 2, {{}, {}, {}}}), std::invalid_argument);
  // Here the pixel count does match the size, so this shows that an empty picture is refused for
  // its own sake.
  EXPECT_THROW(EncodePngRgba(RgbaImage{0, 0, {}}), std::invalid_argument);
}

// Drawn on first use and then shared by the tests. It is const, so a test that wants to change a
// picture must work on a copy.
const Skin& Day() {
  static const Skin skin = MakeDaySkin(1);
  return skin;
}
const Skin& Night() {
  static const Skin skin = MakeNightSkin(1);
  return skin;
}

// Only exact white counts as inside, the same rule main.cpp uses when it applies the mask.
bool MaskInside(const Skin& skin, int x, int y) {
  return skin.mask.At(x, y) == Rgb8{255, 255, 255};
}

TEST(AlphaFace, ShowsTheBackdropOutsideAndTheDigitsAndGaugeInside) {
  const Skin& day = Day();
  const Image backdrop = BusyBackdrop(256, 80, 1);
  // Outside the window, far from its outline.
  ASSERT_FALSE(MaskInside(day, 250, 2));
  EXPECT_EQ(ComposeAlphaFace(day, 13, 45, 30, backdrop).At(250, 2), backdrop.At(250, 2));

  // A pixel of solid ink of glyph 1 (the middle of its stem) in the HL cell.
  const int cell = day.digits.width / 10;
  int stem_x = -1;
  const int mid_y = day.digits.height / 2;
  for (int x = cell; x < 2 * cell; ++x)
    if (day.alpha.digits.At(x, mid_y).a == 255) stem_x = x;
  ASSERT_GE(stem_x, 0) << "glyph 1 has an opaque stem";
  // Subtracting cell turns the strip position into one within the glyph, which is then placed at
  // the second digit position, the units of the hour.
  const int fx = day.digit_pos[1].x + stem_x - cell, fy = day.digit_pos[1].y + mid_y;
  const Rgba8 ink = day.alpha.digits.At(stem_x, mid_y);
  // At 01:00 the units cell shows glyph 1, so the face must have the ink exactly, with no backdrop
  // mixed in. At 00:00 it shows glyph 0, which must not have that colour here.
  EXPECT_EQ(ComposeAlphaFace(day, 1, 0, 0, backdrop).At(fx, fy), (Rgb8{ink.r, ink.g, ink.b}));
  EXPECT_NE(ComposeAlphaFace(day, 0, 0, 0, backdrop).At(fx, fy), (Rgb8{ink.r, ink.g, ink.b}));

  // The gauge's middle: empty at midnight, filled from noon on.
  const int gx = day.gauge.width / 2 - 1, gy = day.gauge.height / 2;
  const Rgba8 bar = day.alpha.gauge.At(gx, gy);
  ASSERT_EQ(bar.a, 255);
  const int px = day.gauge_pos.x + gx, py = day.gauge_pos.y + gy;
  EXPECT_EQ(ComposeAlphaFace(day, 0, 0, 0, backdrop).At(px, py), day.background.At(px, py));
  EXPECT_EQ(ComposeAlphaFace(day, 12, 0, 0, backdrop).At(px, py), (Rgb8{bar.r, bar.g, bar.b}));

  // The backdrop must match the face's size exactly; one column too few is refused.
  EXPECT_THROW(ComposeAlphaFace(day, 0, 0, 0, BusyBackdrop(255, 80, 1)), std::invalid_argument);
}

TEST(AlphaPictures, TheGeneratedOnesAgreeWithTheMaskAndKeyPictures) {
  for (int scale = 1; scale <= 3; ++scale) {
    EXPECT_NO_THROW(CheckAlphaPictures(MakeDaySkin(scale))) << scale;
    EXPECT_NO_THROW(CheckAlphaPictures(MakeNightSkin(scale))) << scale;
  }
}

// One way to spoil a good skin, with the text that the matching check must report. The night flag
// chooses which skin is spoiled.
struct Spoiled {
  const char* what;
  bool night;
  std::function<void(Skin&)> spoil;
  const char* complaint;  // part of the error
};

// Each row moves one picture away from the others the way a drawing fault would.
const Spoiled kSpoiled[] = {
    {"back.png a pixel narrower", false,
     [](Skin& s) {
       RgbaImage& b = s.alpha.background;
       // The size and the pixel list shrink together, so the picture stays consistent in itself
       // and only its disagreement with the opaque one is left to find.
       RgbaImage narrow{b.width - 1, b.height, {}};
       for (int y = 0; y < b.height; ++y)
         for (int x = 0; x + 1 < b.width; ++x) narrow.pixels.push_back(b.At(x, y));
       b = narrow;
     },
     "not the size of its opaque picture"},
    {"a transparent pixel with a colour", false,
     [](Skin& s) {
       s.alpha.background.At(250, 2) = {0, 0, 1, 0};
     },
     "not 0,0,0,0"},
    {"a hole inside the window", false, [](Skin& s) { s.alpha.background.At(40, 40) = {}; },
     "where the mask is white"},
    {"the outline's coverage half a pixel too generous", false,
     [](Skin& s) {
       // Alpha 200 is well over half coverage, which contradicts a black mask pixel.
       for (int x = 0; x < s.mask.width; ++x)
         if (!MaskInside(s, x, 40)) s.alpha.background.At(x, 40).a = 200;
     },
     "where the mask is black"},
    {"a faint veil outside", false,
     [](Skin& s) {
       // Alpha 5 is far below half coverage, so comparing with the mask alone would accept it.
       // This needs the separate rule that nothing is drawn away from the outline.
       s.alpha.background.At(250, 2) = {1, 1, 1, 5};
     },
     "alpha outside the window"},
    {"a background pixel not the background's", false,
     [](Skin& s) { s.alpha.background.At(40, 40).r ^= 4; }, "not the background's opaque colour"},
    {"digits shifted one pixel right", false,
     [](Skin& s) {
       RgbaImage& d = s.alpha.digits;
       // Runs from right to left so that each pixel is copied before it is overwritten. Column 0
       // keeps its old value.
       for (int y = 0; y < d.height; ++y)
         for (int x = d.width - 1; x > 0; --x) d.At(x, y) = d.At(x - 1, y);
     },
     "number.png"},
    {"alpha where the strip has the key", false,
     [](Skin& s) {
       s.alpha.digits.At(1, 0) = {10, 10, 10, 40};
     },
     "alpha where number.bmp has the key"},
    {"halo colours premultiplied", true,
     [](Skin& s) {
       // Opaque pixels come out unchanged, as p * 255 / 255 is p, so only the partly covered ones
       // go wrong. A value of 200 at alpha 128 becomes 100.
       for (Rgba8& p : s.alpha.digits.pixels) {
         p.r = static_cast<uint8_t>(p.r * p.a / 255);
         p.g = static_cast<uint8_t>(p.g * p.a / 255);
         p.b = static_cast<uint8_t>(p.b * p.a / 255);
       }
     },
     "over the panel it is not number.bmp's colour"},
    {"a stroke not opaque", false,
     [](Skin& s) {
       for (Rgba8& p : s.alpha.digits.pixels)
         if (p.a == 255) p.a = 254;
     },
     "not opaque ink inside a stroke"},
    {"a gauge pixel off its colour", false, [](Skin& s) { s.alpha.gauge.At(20, 4).g ^= 8; },
     "opaque but not gauge.bmp's colour"},
    {"the bar cut short", false,
     [](Skin& s) {
       RgbaImage& g = s.alpha.gauge;
       // Clears the pixels to 0,0,0,0 rather than only their alpha, so that the rule against
       // coloured transparent pixels is not what fails.
       for (int y = 0; y < g.height; ++y) g.At(g.width - 1, y) = {};
     },
     "middle row is not covered end to end"},
};

TEST(AlphaPictures, EachDisagreementIsReported) {
  for (const Spoiled& row : kSpoiled) {
    // A fresh copy for each row, so one row's damage never reaches the next or the shared skins.
    Skin skin = row.night ? Night() : Day();
    row.spoil(skin);
    try {
      CheckAlphaPictures(skin);
      ADD_FAILURE() << row.what << ": not reported";
    } catch (const std::runtime_error& e) {
      // Matching the text proves that the intended check fired; an error from another check fails
      // the row.
      EXPECT_NE(std::string(e.what()).find(row.complaint), std::string::npos)
          << row.what << ": " << e.what();
    }
  }
}

// Little-endian reads. at() throws past the end, so a file cut short fails the test instead of
// reading outside the buffer.
uint32_t Le16(const Bytes& b, size_t at) { return b.at(at) | uint32_t{b.at(at + 1)} << 8; }
uint32_t Le32(const Bytes& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

TEST(IconPicture, IsTheDiscWithSoftEdgesOverNothing) {
  for (int size : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const RgbaImage icon = MakeIconPicture(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    EXPECT_EQ(icon.At(0, 0), Rgba8{}) << "corner";
    EXPECT_EQ(icon.At(size - 1, size - 1), Rgba8{}) << "corner";
    EXPECT_EQ(icon.At(size / 2, size / 2).a, 255) << "centre";
    // Along the middle row: transparent, then opaque.
    for (int x = 1; x < size / 2; ++x)
      EXPECT_GE(icon.At(x, size / 2).a, icon.At(x - 1, size / 2).a) << "x " << x;
    // Partly covered pixels: a ring one pixel wide around the disc, whose
    // circumference is about 3 sizes.
    int soft = 0;
    // The circumference is about 3.14 sizes, so the bounds leave room on both sides: 32 to 64 soft
    // pixels at size 16.
    for (const Rgba8& p : icon.pixels) soft += p.a > 0 && p.a < 255;
    EXPECT_GE(soft, 2 * size);
    EXPECT_LE(soft, 4 * size);
  }
  EXPECT_THROW(MakeIconPicture(15), std::invalid_argument);
  EXPECT_THROW(MakeIconPicture(257), std::invalid_argument);
}

TEST(Ico, DirectoryDescribesEachImageAndTheImagesFollowIt) {
  const IconImage indexed = MakeIconImage(16);
  const RgbaImage small = MakeIconPicture(20), large = MakeIconPicture(256);
  // One image of each stored kind: 8-bit indexed, 32-bit bitmap, and PNG for 256 pixels.
  const Bytes ico = EncodeIco({indexed, small, large});
  ASSERT_GE(ico.size(), 6u + 3 * 16u);
  EXPECT_EQ(Le16(ico, 0), 0u);
  EXPECT_EQ(Le16(ico, 2), 1u) << "icon";
  ASSERT_EQ(Le16(ico, 4), 3u);
  struct Expected {
    uint8_t size_byte;  // 0 stands for 256
    uint32_t bits;
  };
  const Expected expected[] = {{16, 8}, {20, 32}, {0, 32}};
  // Where the next image must begin: first right after the 6-byte header and three 16-byte
  // entries, at 54, then wherever the previous image ended. This rules out gaps and overlaps.
  size_t next = 6 + 3 * 16;
  std::vector<Bytes> bodies;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const size_t e = 6 + 16 * i;
    EXPECT_EQ(ico[e], expected[i].size_byte) << "width";
    EXPECT_EQ(ico[e + 1], expected[i].size_byte) << "height";
    EXPECT_EQ(ico[e + 2], 0) << "colour count";
    EXPECT_EQ(ico[e + 3], 0) << "reserved";
    EXPECT_EQ(Le16(ico, e + 4), 1u) << "planes";
    EXPECT_EQ(Le16(ico, e + 6), expected[i].bits);
    const uint32_t bytes = Le32(ico, e + 8), offset = Le32(ico, e + 12);
    EXPECT_EQ(offset, next);
    // Stops the test before the copy below could run past the end. The sum is made in size_t so
    // that it cannot wrap at 32 bits.
    ASSERT_LE(size_t{offset} + bytes, ico.size());
    bodies.emplace_back(ico.begin() + offset, ico.begin() + offset + bytes);
    next = size_t{offset} + bytes;
  }
  EXPECT_EQ(next, ico.size()) << "nothing after the last image";

  // The 32-bit bitmap: BGRA rows bottom-up, then a mask that lets the screen
  // through exactly where the alpha is 0.
  const Bytes& b = bodies[1];
  EXPECT_EQ(Le32(b, 0), 40u);
  EXPECT_EQ(Le32(b, 4), 20u);
  // The header counts the 20 colour rows and the 20 mask rows together.
  EXPECT_EQ(Le32(b, 8), 40u) << "height doubled";
  EXPECT_EQ(Le16(b, 14), 32u);
  // A mask row of 20 bits needs 3 bytes and is padded to 4, so the total is 40 + 1600 + 80 = 1720
  // bytes.
  ASSERT_EQ(b.size(), 40u + 20 * 20 * 4 + 4 * 20) << "mask rows padded to 4 bytes";
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const Rgba8 p = small.At(x, y);
      // Picture row y is stored as row 19 - y, so pixel (0, 0) is at 40 + 380 * 4 = 1560.
      const size_t at = 40 + (static_cast<size_t>(19 - y) * 20 + x) * 4;
      ASSERT_EQ((Rgba8{b[at + 2], b[at + 1], b[at], b[at + 3]}), p) << x << "," << y;
      // The mask follows the 1600 colour bytes, with the leftmost pixel in the highest bit: x = 10
      // is bit 5 of the row's second byte.
      const bool through = (b[40 + 1600 + (19 - y) * 4 + x / 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(through, p.a == 0) << x << "," << y;
    }
  // 256 pixels: the PNG itself.
  EXPECT_EQ(bodies[2], EncodePngRgba(large));
  EXPECT_EQ(DecodePng(bodies[2]).pixels, large.pixels);

  EXPECT_THROW(EncodeIco({RgbaImage{257, 257, std::vector<Rgba8>(257 * 257)}}),
               std::invalid_argument);
  EXPECT_THROW(EncodeIco({RgbaImage{20, 20, {}}}), std::invalid_argument);
}

// rsvg-convert's rendering of svg at size pixels; empty when there is none.
std::optional<RgbaImage> RenderSvg(const std::string& svg, int size) {
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) return std::nullopt;
  // A writable array, because mkdtemp replaces the X characters in place.
  char folder[] = "/tmp/skingen-svg-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("no temporary folder");
  const std::string in = std::string(folder) + "/icon.svg", out = std::string(folder) + "/icon.png";
  WriteFile(in, svg);
  const std::string command = "rsvg-convert -w " + std::to_string(size) + " -h " +
                              std::to_string(size) + " -o " + out + " " + in;
  const int status = std::system(command.c_str());
  std::ifstream f(out, std::ios::binary);
  const Bytes png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The temporary files go before the status is checked, so a failed run leaves nothing behind
  // either.
  std::remove(in.c_str());
  std::remove(out.c_str());
  rmdir(folder);
  if (status != 0) throw std::runtime_error("rsvg-convert failed");
  return DecodePng(png);
}

TEST(IconSvg, RendersAsThePictureDrawnAtItsSize) {
  const std::string svg = EmblemSvg();
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
  // 256 pixels is 8 per grid unit and well above 23, so the picture's rim is not widened and both
  // drawings show the same shapes.
  const std::optional<RgbaImage> rendered = RenderSvg(svg, 256);
  if (!rendered) GTEST_SKIP() << "no rsvg-convert (librsvg2-bin)";
  const RgbaImage drawn = MakeIconPicture(256);
  ASSERT_EQ(rendered->width, 256);
  ASSERT_EQ(rendered->height, 256);
  // Edges are rasterised differently; anywhere else the two agree within a
  // few steps. Colours are compared premultiplied, as they show.
  int far = 0;
  double total = 0;
  for (size_t i = 0; i < drawn.pixels.size(); ++i) {
    const Rgba8 a = drawn.pixels[i], b = rendered->pixels[i];
    // Weights a colour by its alpha, so differences in nearly transparent pixels count little: 200
    // at alpha 10 becomes 7.
    auto pre = [](uint8_t c, uint8_t alpha) { return c * alpha / 255; };
    // A pixel's difference is its largest over the three colours and the alpha.
    const int d =
        std::max({std::abs(pre(a.r, a.a) - pre(b.r, b.a)), std::abs(pre(a.g, a.a) - pre(b.g, b.a)),
                  std::abs(pre(a.b, a.a) - pre(b.b, b.a)), std::abs(a.a - b.a)});
    total += d;
    if (d > 24) ++far;
  }
  // The limit is 65536 / 200 = 327 pixels, fewer than the roughly 800 along the disc's outline, so
  // even the edges must mostly agree.
  EXPECT_LT(far, 256 * 256 / 200) << "pixels more than 24 steps apart";
  EXPECT_LT(total / (256.0 * 256.0), 1.0) << "mean difference in steps";
}

}  // namespace
}  // namespace skingen
