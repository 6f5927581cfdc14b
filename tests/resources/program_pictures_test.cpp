// The application icon and the About picture as shipped: the sizes and formats
// the Windows resources need (16 x 16 and 32 x 32 icon images and a 32 x 32
// About bitmap, each 8 bits per pixel with a 256-entry colour table, and the
// icon's larger sizes with alpha), and the Linux icon theme's pictures.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "images/image_decoders.h"
#include "platform/posix/posix_file_store.h"

namespace horolune {
namespace {

std::string ReadResource(const std::string& name) {
  PosixFileStore files;
  const FileReadResult r =
      files.ReadAll(std::string(HOROLUNE_SOURCE_DIR) + "/resources/" + name, 1024 * 1024);
  EXPECT_EQ(r.status, FileReadResult::Status::kOk) << name << ": " << r.error;
  return r.bytes;
}

// Little-endian fields; reading past the end fails the test instead of reading
// out of bounds.
struct Reader {
  const std::string& bytes;
  uint32_t U8(size_t at) const {
    if (at >= bytes.size()) {
      ADD_FAILURE() << "read past the end at " << at;
      return 0;
    }
    return static_cast<uint8_t>(bytes[at]);
  }
  uint32_t U16(size_t at) const { return U8(at) | U8(at + 1) << 8; }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
  int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
};

// The BITMAPINFOHEADER at `at` of an 8-bit BI_RGB bitmap with a full colour table.
void ExpectIndexedInfoHeader(const Reader& r, size_t at, int32_t width, int32_t height,
                             const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(r.U32(at), 40u) << "biSize";
  EXPECT_EQ(r.I32(at + 4), width) << "biWidth";
  EXPECT_EQ(r.I32(at + 8), height) << "biHeight";
  EXPECT_EQ(r.U16(at + 12), 1u) << "biPlanes";
  EXPECT_EQ(r.U16(at + 14), 8u) << "biBitCount";
  EXPECT_EQ(r.U32(at + 16), 0u) << "biCompression (BI_RGB)";
  const uint32_t used = r.U32(at + 32);
  EXPECT_TRUE(used == 0 || used == 256) << "biClrUsed " << used;
}

// One image of the icon as its directory entry describes it.
struct IcoEntry {
  int32_t size = 0;
  uint32_t bits = 0;
  uint32_t bytes = 0;
  uint32_t offset = 0;
};

// The icon's directory, checked for soundness: each entry square, with a bit
// count the image's own header agrees with, its bytes inside the file, the
// images one after the other right after the directory and nothing after the
// last. Empty when the header is not an icon's.
std::vector<IcoEntry> ReadIcoDirectory(const std::string& ico) {
  const Reader r{ico};
  if (ico.size() < 6 || r.U16(0) != 0 || r.U16(2) != 1) {
    ADD_FAILURE() << "not an icon file";
    return {};
  }
  const uint32_t count = r.U16(4);
  std::vector<IcoEntry> entries;
  uint64_t expected_offset = 6 + 16 * uint64_t{count};
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = 6 + 16 * size_t{i};
    IcoEntry e;
    const uint32_t width = r.U8(at), height = r.U8(at + 1);
    EXPECT_EQ(width, height) << "entry " << i << ": square";
    e.size = width == 0 ? 256 : static_cast<int32_t>(width);  // 0 stands for 256
    EXPECT_EQ(r.U8(at + 2), 0u) << "entry " << i << ": bColorCount (0: 256 colours or more)";
    EXPECT_EQ(r.U8(at + 3), 0u) << "entry " << i << ": bReserved";
    EXPECT_EQ(r.U16(at + 4), 1u) << "entry " << i << ": wPlanes";
    e.bits = r.U16(at + 6);
    e.bytes = r.U32(at + 8);
    e.offset = r.U32(at + 12);
    EXPECT_EQ(e.offset, expected_offset) << "entry " << i << ": images follow one another";
    if (uint64_t{e.offset} + e.bytes > ico.size()) {
      ADD_FAILURE() << "entry " << i << ": image runs past the end of the file";
      return {};
    }
    expected_offset = uint64_t{e.offset} + e.bytes;
    entries.push_back(e);
  }
  EXPECT_EQ(expected_offset, ico.size()) << "nothing after the last image";
  return entries;
}

bool MaskLetsThrough(const Reader& r, size_t mask, int32_t size, int32_t x, int32_t stored_row) {
  const uint32_t and_row = ((static_cast<uint32_t>(size) + 31) / 32) * 4;
  return (r.U8(mask + static_cast<size_t>(stored_row) * and_row + x / 8) >> (7 - x % 8)) & 1;
}

// A 256-colour image: the BITMAPINFOHEADER with the height doubled, the full
// colour table, the XOR bitmap and the AND mask.
void ExpectIndexedIconImage(const Reader& r, const IcoEntry& e) {
  const int32_t size = e.size;
  ExpectIndexedInfoHeader(r, e.offset, size, 2 * size, "icon header");
  const uint32_t xor_bytes = static_cast<uint32_t>(size * size);  // rows already 4-aligned
  const uint32_t and_row = ((static_cast<uint32_t>(size) + 31) / 32) * 4;
  EXPECT_EQ(e.bytes, 40 + 256 * 4 + xor_bytes + and_row * static_cast<uint32_t>(size));

  // Wherever the AND mask lets the screen through, the XOR colour must be
  // black, or the screen shows inverted there. The round outline leaves the
  // corners transparent and the centre opaque.
  const size_t table = e.offset + 40;
  const size_t pixels = table + 1024;
  const size_t mask = pixels + xor_bytes;
  int transparent = 0;
  for (int32_t row = 0; row < size; ++row) {  // stored bottom row first
    for (int32_t x = 0; x < size; ++x) {
      if (!MaskLetsThrough(r, mask, size, x, row)) continue;
      ++transparent;
      const uint32_t index = r.U8(pixels + static_cast<size_t>(row * size + x));
      EXPECT_EQ(r.U32(table + 4 * index) & 0xFFFFFF, 0u)
          << "XOR colour under a transparent pixel at x " << x << ", stored row " << row;
    }
  }
  EXPECT_TRUE(MaskLetsThrough(r, mask, size, 0, 0)) << "corner";
  EXPECT_TRUE(MaskLetsThrough(r, mask, size, size - 1, size - 1)) << "corner";
  EXPECT_FALSE(MaskLetsThrough(r, mask, size, size / 2, size / 2)) << "centre";
  EXPECT_LT(transparent, size * size / 2);
}

// A 32-bit image below 256 pixels: BGRA rows bottom-up with straight alpha,
// then an AND mask that lets the screen through where the alpha is 0.
void ExpectTrueColourIconImage(const Reader& r, const IcoEntry& e) {
  const int32_t size = e.size;
  EXPECT_EQ(r.U32(e.offset), 40u) << "biSize";
  EXPECT_EQ(r.I32(e.offset + 4), size) << "biWidth";
  EXPECT_EQ(r.I32(e.offset + 8), 2 * size) << "biHeight: the colours and the mask";
  EXPECT_EQ(r.U16(e.offset + 12), 1u) << "biPlanes";
  EXPECT_EQ(r.U16(e.offset + 14), 32u) << "biBitCount";
  EXPECT_EQ(r.U32(e.offset + 16), 0u) << "biCompression (BI_RGB)";
  const uint32_t and_row = ((static_cast<uint32_t>(size) + 31) / 32) * 4;
  const uint32_t colour_bytes = static_cast<uint32_t>(size * size) * 4;
  ASSERT_EQ(e.bytes, 40 + colour_bytes + and_row * static_cast<uint32_t>(size));
  const size_t pixels = e.offset + 40;
  const size_t mask = pixels + colour_bytes;
  int soft = 0;
  for (int32_t row = 0; row < size; ++row) {
    for (int32_t x = 0; x < size; ++x) {
      const size_t at = pixels + (static_cast<size_t>(row) * size + x) * 4;
      const uint32_t alpha = r.U8(at + 3);
      soft += alpha > 0 && alpha < 255;
      EXPECT_EQ(MaskLetsThrough(r, mask, size, x, row), alpha == 0)
          << "mask against alpha at x " << x << ", stored row " << row;
      if (alpha == 0) {
        EXPECT_EQ(r.U32(at), 0u) << "colour under alpha 0 at x " << x;
      }
    }
  }
  EXPECT_EQ(r.U8(pixels + 3), 0u) << "corner transparent";
  const size_t centre = pixels + (static_cast<size_t>(size / 2) * size + size / 2) * 4;
  EXPECT_EQ(r.U8(centre + 3), 255u) << "centre opaque";
  EXPECT_GT(soft, size) << "the edge is anti-aliased";
}

// The 256-pixel image: a PNG, as Windows reads it at that size.
void ExpectPngIconImage(const std::string& ico, const IcoEntry& e) {
  const std::string png = ico.substr(e.offset, e.bytes);
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  Bitmap picture;
  const DecodeResult result =
      DecodePng({reinterpret_cast<const uint8_t*>(png.data()), png.size()}, picture);
  ASSERT_TRUE(result) << result.Reason();
  EXPECT_EQ(picture.GetSize(), (Size{256, 256}));
  ASSERT_TRUE(picture.HasAlpha());
  EXPECT_EQ(AlphaOf(picture.At(0, 0)), 0u) << "corner";
  EXPECT_EQ(AlphaOf(picture.At(128, 128)), 255u) << "centre";
}

TEST(ProgramPictures, IconHoldsEverySizeWindowsAsksFor) {
  const std::string ico = ReadResource("icon/horolune.ico");
  const Reader r{ico};
  const std::vector<IcoEntry> entries = ReadIcoDirectory(ico);
  // 16 and 32 pixels in 256 colours, as the program has always had them; the
  // sizes of 125 to 300 % and Explorer's largest views with alpha.
  struct Expected {
    int32_t size;
    uint32_t bits;
  };
  const Expected expected[] = {{16, 8},  {20, 32}, {24, 32}, {32, 8},
                               {40, 32}, {48, 32}, {64, 32}, {256, 32}};
  ASSERT_EQ(entries.size(), std::size(expected));
  for (size_t i = 0; i < entries.size(); ++i) {
    const IcoEntry& e = entries[i];
    SCOPED_TRACE("icon image " + std::to_string(e.size) + "x" + std::to_string(e.size));
    EXPECT_EQ(e.size, expected[i].size);
    EXPECT_EQ(e.bits, expected[i].bits) << "wBitCount";
    if (e.bits == 8)
      ExpectIndexedIconImage(r, e);
    else if (e.size == 256)
      ExpectPngIconImage(ico, e);
    else
      ExpectTrueColourIconImage(r, e);
  }
}

// The directory check itself, on copies of the icon spoiled the way a faulty
// writer would spoil them.
TEST(ProgramPictures, IconDirectoryCheckFindsABadDirectory) {
  const std::string ico = ReadResource("icon/horolune.ico");
  ASSERT_GE(ico.size(), 6u + 16u * 2);
  struct Spoiled {
    const char* what;
    std::function<void(std::string&)> spoil;
  };
  const auto set32 = [](std::string& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>(v >> (8 * k));
  };
  const Spoiled spoiled[] = {
      {"an image past the end", [&](std::string& b) { set32(b, 6 + 8, 0x7FFFFFFF); }},
      {"the second image overlapping the first",
       [&](std::string& b) { set32(b, 6 + 16 + 12, 6 + 16 * 8); }},
      {"bytes after the last image", [](std::string& b) { b += '\0'; }},
      {"a colour count", [](std::string& b) { b[6 + 2] = 16; }},
      {"not square", [](std::string& b) { b[6 + 16 + 1] = 21; }},
      {"a cursor file", [](std::string& b) { b[2] = 2; }},
  };
  for (const Spoiled& s : spoiled) {
    std::string bad = ico;
    s.spoil(bad);
    ::testing::TestPartResultArray failures;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      ReadIcoDirectory(bad);
    }
    EXPECT_GT(failures.size(), 0) << s.what << ": not found";
  }
}

// The icon theme's pictures: each size with alpha, and the scalable one.
TEST(ProgramPictures, ThemeIconsAreDrawnAtEachSizeWithAlpha) {
  for (int32_t size : {16, 32, 48, 64, 128, 256}) {
    const std::string name = "icon/horolune-" + std::to_string(size) + ".png";
    SCOPED_TRACE(name);
    const std::string png = ReadResource(name);
    Bitmap picture;
    const DecodeResult result =
        DecodePng({reinterpret_cast<const uint8_t*>(png.data()), png.size()}, picture);
    ASSERT_TRUE(result) << result.Reason();
    EXPECT_EQ(picture.GetSize(), (Size{size, size}));
    ASSERT_TRUE(picture.HasAlpha());
    EXPECT_EQ(AlphaOf(picture.At(0, 0)), 0u) << "corner";
    EXPECT_EQ(AlphaOf(picture.At(size / 2, size / 2)), 255u) << "centre";
    int soft = 0;
    for (int32_t y = 0; y < size; ++y)
      for (int32_t x = 0; x < size; ++x) {
        const uint32_t a = AlphaOf(picture.At(x, y));
        soft += a > 0 && a < 255;
      }
    EXPECT_GT(soft, size) << "the edge is anti-aliased, not cut at one colour";
  }
  const std::string svg = ReadResource("icon/horolune.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
}

TEST(ProgramPictures, AboutPictureIsA32PixelBottomUpBitmapOf256Colours) {
  const std::string bmp = ReadResource("about.bmp");
  const Reader r{bmp};
  ASSERT_GE(bmp.size(), 14u + 40u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(r.U32(2), bmp.size()) << "bfSize";
  const uint32_t offset = r.U32(10);
  EXPECT_EQ(offset, 14u + 40u + 256u * 4u) << "pixels right after the full colour table";
  // A positive height: rows stored bottom-up.
  ExpectIndexedInfoHeader(r, 14, 32, 32, "About picture");
  EXPECT_EQ(bmp.size(), uint64_t{offset} + 32 * 32) << "32 rows of 32 one-byte pixels";

  Bitmap picture;
  const DecodeResult result =
      DecodeBmp({reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size()}, picture);
  ASSERT_TRUE(result) << result.Reason();
  EXPECT_EQ(picture.GetSize(), (Size{32, 32}));
  // Drawn edge to edge: the emblem in the middle, the dialog colour in the corners.
  EXPECT_NE(picture.At(16, 16), picture.At(0, 0));
}

}  // namespace
}  // namespace horolune
