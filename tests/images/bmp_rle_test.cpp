// RLE8 and RLE4 streams: each escape, word padding, and pixels never set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_test_util.h"
#include "images/image_decoders.h"
#include "support/bmp_builder.h"

namespace horolune::testing {
namespace {

// Entry 0 is not black, so pixels the stream skips show as that colour and
// not as an untouched zero.
const std::vector<uint32_t> kPalette = {0x00C0FFEE, 0x00405060, 0x00708090, 0x00A0B0C0,
                                        0x00D0E0F0, 0x00FFFFFF, 0x00010203, 0x00FF0000};

// Puts the stream unchanged where the pixels go, so a stream cut short stays short in the file.
// The depth selects the matching compression, and a negative height asks for top-down rows.
std::string RleFile(int bits, int32_t width, int32_t height, const std::string& stream) {
  BmpBuilder b;
  b.width = width;
  b.height = height;
  b.bit_count = static_cast<uint16_t>(bits);
  b.compression = bits == 8 ? kBiRle8 : kBiRle4;
  b.palette = kPalette;
  b.clr_used = static_cast<uint32_t>(kPalette.size());
  b.pixels = stream;
  return b.Build();
}

// The stream fills the picture from the bottom, so its first row is the last row of the expected
// grid.
struct Case {
  const char* name;
  int bits;
  std::string stream;
  IndexGrid expected;  // top row first
};

// The streams are written for the 5 x 3 picture that the test asks for. Index 12 lies beyond the 8
// palette entries on purpose: such a pixel must come out black instead of reading past the table.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Bottom row first in the stream.
  cases.push_back({"RLE8 absolute and encoded runs with end-of-line",
                   8,
                   RleWriter(8)
                       .Absolute({2, 3, 4, 5, 6})
                       .EndOfLine()
                       .Run(2, 5)
                       .Run(1, 6)
                       .Run(1, 12)
                       .Run(1, 1)
                       .EndOfLine()
                       .Absolute({0, 1, 2, 3})
                       .Run(1, 4)
                       .EndOfBitmap()
                       .Take(),
                   {{0, 1, 2, 3, 4}, {5, 5, 6, 12, 1}, {2, 3, 4, 5, 6}}});
  // Three index bytes are followed by a zero pad. A decoder that did not skip it would take the
  // pad and the next count, 00 02, for a delta instead of reading the run 02 01.
  cases.push_back({"RLE8 odd absolute run is padded to a word",
                   8,
                   RleWriter(8).Absolute({7, 6, 5}).Run(2, 1).EndOfBitmap().Take(),
                   {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {7, 6, 5, 1, 1}}});
  // The run leaves the position at column 2 of the bottom row. The delta moves it to column 3 one
  // row up, where two pixels just fill the row.
  cases.push_back({"RLE8 delta skips pixels, which keep entry 0",
                   8,
                   RleWriter(8).Run(2, 3).Delta(1, 1).Run(2, 4).EndOfBitmap().Take(),
                   {{0, 0, 0, 0, 0}, {0, 0, 0, 4, 4}, {3, 3, 0, 0, 0}}});
  // The mark comes after one pixel of the middle row; the other four and the whole top row keep
  // entry 0.
  cases.push_back({"RLE8 end-of-picture early",
                   8,
                   RleWriter(8).Run(5, 7).EndOfLine().Run(1, 2).EndOfBitmap().Take(),
                   {{0, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {7, 7, 7, 7, 7}}});
  // The extra line end and the delta move the position above the picture. That is no error as long
  // as no pixel is written there; the bad streams below add a run after such a move.
  cases.push_back({"RLE8 end-of-line after the top row",
                   8,
                   RleWriter(8)
                       .Run(5, 1)
                       .EndOfLine()
                       .Run(5, 2)
                       .EndOfLine()
                       .Run(5, 3)
                       .EndOfLine()
                       .EndOfLine()
                       .Delta(4, 9)
                       .EndOfBitmap()
                       .Take(),
                   {{3, 3, 3, 3, 3}, {2, 2, 2, 2, 2}, {1, 1, 1, 1, 1}}});
  // A run starts with the high nibble: 0x12 over 5 pixels gives 1 2 1 2 1. The next run starts
  // afresh, so one pixel of 0x3F is 3 and its low nibble goes unused.
  cases.push_back({"RLE4 runs alternate the two nibbles",
                   4,
                   RleWriter(4)
                       .Run(5, 0x12)
                       .EndOfLine()
                       .Run(4, 0x77)
                       .Run(1, 0x3F)
                       .EndOfLine()
                       .Run(3, 0xC4)
                       .Run(2, 0x56)
                       .EndOfBitmap()
                       .Take(),
                   {{12, 4, 12, 5, 6}, {7, 7, 7, 7, 3}, {1, 2, 1, 2, 1}}});
  // Padding counts bytes, not pixels: 3 nibbles fill 2 bytes with half a byte spare and need no
  // pad. In the top row the delta then skips column 3, and the 6 lands in column 4.
  cases.push_back({"RLE4 absolute runs: 5 nibbles take 3 bytes and a pad, 4 take 2",
                   4,
                   RleWriter(4)
                       .Absolute({1, 2, 3, 4, 5})
                       .EndOfLine()
                       .Absolute({6, 7, 0, 1})
                       .Run(1, 0x20)
                       .EndOfLine()
                       .Absolute({3, 4, 5})
                       .Delta(1, 0)
                       .Run(1, 0x60)
                       .EndOfBitmap()
                       .Take(),
                   {{3, 4, 5, 0, 6}, {6, 7, 0, 1, 2}, {1, 2, 3, 4, 5}}});
  // Both moves happen at once: from the bottom left to column 2 of the top row, where three pixels
  // reach the row's end.
  cases.push_back({"RLE4 delta then end of picture",
                   4,
                   RleWriter(4).Delta(2, 2).Run(3, 0x55).EndOfBitmap().Take(),
                   {{0, 0, 5, 5, 5}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}});
  return cases;
}

TEST(BmpRleTest, DecodesEachEscape) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Bitmap out;
    const DecodeResult result = DecodeBmp(AsBytes(RleFile(c.bits, 5, 3, c.stream)), out);
    ASSERT_TRUE(result) << result.Reason();
    EXPECT_EQ(result.Fault(), DecodeFault::kNone);
    const Bitmap want = ExpectedFromIndices(c.expected, kPalette);
    // The size must match before the loops run, since they read both pictures at fixed 5 x 3
    // coordinates.
    ASSERT_EQ(out.GetSize(), want.GetSize());
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 5; ++x) {
        EXPECT_EQ(out.At(x, y), want.At(x, y)) << "pixel " << x << "," << y;
      }
    }
  }
}

TEST(BmpRleTest, BadStreamsFailWithAReasonAndLeaveThePictureAlone) {
  // The width is 5 in the test below; the height is signed because a negative one marks top-down
  // rows.
  struct Bad {
    const char* name;
    int bits;
    int32_t height;
    std::string stream;
  };
  // A full row does not flow over into the next: after 5 pixels, a run without an end-of-line is
  // an error. Three line ends put the position on row 3, while rows 0..2 exist. A delta may leave
  // the picture, and the run after it is what fails. An absolute run of 3 bytes needs a sixth byte
  // in the stream as its pad, even at the very end. RLE rows have to run bottom-up, so height -3
  // is refused although its stream is sound.
  const Bad cases[] = {
      {"run past the end of a row", 8, 3, RleWriter(8).Run(6, 1).EndOfBitmap().Take()},
      {"run continuing a full row", 8, 3, RleWriter(8).Run(5, 1).Run(1, 1).EndOfBitmap().Take()},
      {"absolute run past the end of a row", 8, 3,
       RleWriter(8).Run(3, 1).Absolute({1, 2, 3}).EndOfBitmap().Take()},
      {"RLE4 run past the end of a row", 4, 3, RleWriter(4).Run(6, 0x11).EndOfBitmap().Take()},
      {"run above the top row", 8, 3,
       RleWriter(8).EndOfLine().EndOfLine().EndOfLine().Run(1, 1).EndOfBitmap().Take()},
      {"delta above the picture, then a run", 8, 3,
       RleWriter(8).Delta(0, 200).Run(1, 1).EndOfBitmap().Take()},
      {"delta right of the row, then a run", 8, 3,
       RleWriter(8).Delta(250, 0).Run(1, 1).EndOfBitmap().Take()},
      {"no end-of-picture mark", 8, 3, RleWriter(8).Run(5, 1).EndOfLine().Take()},
      {"empty stream", 8, 3, ""},
      {"stream ends inside a pair", 8, 3, RleWriter(8).Run(5, 1).Raw("\x00").Take()},
      {"stream ends inside a delta", 8, 3, RleWriter(8).Raw(std::string("\x00\x02\x01", 3)).Take()},
      {"stream ends inside an absolute run", 8, 3,
       RleWriter(8).Raw(std::string("\x00\x05\x01\x02", 4)).Take()},
      {"RLE4 stream ends inside an absolute run", 4, 3,
       RleWriter(4).Raw(std::string("\x00\x05\x12\x34", 4)).Take()},
      {"absolute run without its pad byte at the end of the stream", 8, 3,
       RleWriter(8).Raw(std::string("\x00\x03\x01\x02\x03", 5)).Take()},
      {"top-down rows", 8, -3, RleWriter(8).Run(5, 1).EndOfBitmap().Take()},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the size and the colour differ from what the 5-wide files could give, so a decode that
    // resizes or writes before it finds the error is noticed.
    Bitmap out(2, 2, 0x00123456);
    const DecodeResult result = DecodeBmp(AsBytes(RleFile(c.bits, 5, c.height, c.stream)), out);
    // The headers are sound, so the file is a damaged BMP, not some other format.
    EXPECT_EQ(result.Fault(), DecodeFault::kDamaged);
    const std::string& error = result.Reason();
    EXPECT_TRUE(error.starts_with("BMP: ") && error.size() > 5) << error;
    EXPECT_EQ(out, Bitmap(2, 2, 0x00123456));
  }
}

}  // namespace
}  // namespace horolune::testing
