// The application icon and the About picture as shipped: exactly the sizes and
// formats the Windows resources need (16 x 16 and 32 x 32 icon images, a 32 x 32
// About bitmap, each 8 bits per pixel with a 256-entry colour table).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

TEST(ProgramPictures, IconHoldsA16And32PixelImageOf256Colours) {
  const std::string ico = ReadResource("icon/horolune.ico");
  const Reader r{ico};
  ASSERT_GE(ico.size(), 6u + 2 * 16u);
  EXPECT_EQ(r.U16(0), 0u) << "reserved";
  EXPECT_EQ(r.U16(2), 1u) << "type: icon";
  ASSERT_EQ(r.U16(4), 2u) << "image count";

  const int32_t sizes[] = {16, 32};
  size_t expected_offset = 6 + 2 * 16;
  for (size_t i = 0; i < 2; ++i) {
    const int32_t size = sizes[i];
    SCOPED_TRACE("icon image " + std::to_string(size) + "x" + std::to_string(size));
    const size_t entry = 6 + 16 * i;
    EXPECT_EQ(r.U8(entry), static_cast<uint32_t>(size)) << "bWidth";
    EXPECT_EQ(r.U8(entry + 1), static_cast<uint32_t>(size)) << "bHeight";
    EXPECT_EQ(r.U8(entry + 2), 0u) << "bColorCount: 0 stands for 256";
    EXPECT_EQ(r.U16(entry + 6), 8u) << "wBitCount";
    const uint32_t bytes = r.U32(entry + 8);
    const uint32_t offset = r.U32(entry + 12);
    EXPECT_EQ(offset, expected_offset) << "images follow the directory, one after the other";
    ASSERT_LE(uint64_t{offset} + bytes, ico.size());

    // Height doubled: the XOR bitmap and the AND mask below it.
    ExpectIndexedInfoHeader(r, offset, size, 2 * size, "icon header");
    const uint32_t xor_bytes = static_cast<uint32_t>(size * size);  // rows already 4-aligned
    const uint32_t and_row = ((static_cast<uint32_t>(size) + 31) / 32) * 4;
    EXPECT_EQ(bytes, 40 + 256 * 4 + xor_bytes + and_row * static_cast<uint32_t>(size));

    // Wherever the AND mask lets the screen through, the XOR colour must be
    // black, or the screen shows inverted there. The round outline leaves the
    // corners transparent and the centre opaque.
    const size_t table = offset + 40;
    const size_t pixels = table + 1024;
    const size_t mask = pixels + xor_bytes;
    int transparent = 0;
    for (int32_t row = 0; row < size; ++row) {  // stored bottom row first
      for (int32_t x = 0; x < size; ++x) {
        const bool through = (r.U8(mask + row * and_row + x / 8) >> (7 - x % 8)) & 1;
        if (!through) continue;
        ++transparent;
        const uint32_t index = r.U8(pixels + static_cast<size_t>(row * size + x));
        EXPECT_EQ(r.U32(table + 4 * index) & 0xFFFFFF, 0u)
            << "XOR colour under a transparent pixel at x " << x << ", stored row " << row;
      }
    }
    const auto through_at = [&](int32_t x, int32_t row) {
      return (r.U8(mask + row * and_row + x / 8) >> (7 - x % 8)) & 1;
    };
    EXPECT_EQ(through_at(0, 0), 1u) << "corner";
    EXPECT_EQ(through_at(size - 1, size - 1), 1u) << "corner";
    EXPECT_EQ(through_at(size / 2, size / 2), 0u) << "centre";
    EXPECT_LT(transparent, size * size / 2);
    expected_offset = offset + bytes;
  }
  EXPECT_EQ(expected_offset, ico.size()) << "nothing after the last image";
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
