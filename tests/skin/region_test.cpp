/*
 * Checks how matching pixels of a picture become a region and who owns that region afterwards.
 * PixelRuns turns a picture into rectangles one row high, BuildRegionData packs rectangles into a
 * block of bytes, and RegionStore keeps such blocks under handles. A TRegion holds one handle at a
 * time, filled from a picture, a raw block or a stream, and deletes its region unless Detach has
 * given it away. The store is declared before its holders in these tests, so it still exists when
 * they are destroyed. LiveCount then tells whether a region was leaked or deleted too soon.
 */
#include "skin/region.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/picture_text.h"

namespace horolune {
namespace {

using ::horolune::testing::PictureFromText;
using ::horolune::testing::RectsText;
using ::testing::ElementsAreArray;

// ---------------------------------------------------------------------------
// Runs

struct RunsCase {
  const char* name;
  std::vector<std::string> rows;  // see PictureFromText for the letters
  // True asks for runs of pixels equal to the colour, false for runs of all the others.
  bool include;
  std::vector<Rect> expected;
};

TEST(PixelRuns, FindsEveryMaximalRunPerRowInOrder) {
  // Right and bottom edges are exclusive: "WkWW" gives (0,0,1,1) for the first pixel and (2,0,4,1)
  // for the last two. Rows are taken from the top, and a run never joins an equal one in the row
  // below.
  const RunsCase cases[] = {
      {"all white: one full row each", {"WWW", "WWW"}, true, {{0, 0, 3, 1}, {0, 1, 3, 2}}},
      {"no white", {"kkk", "kRk"}, true, {}},
      {"run reaching the right edge", {"kWW"}, true, {{1, 0, 3, 1}}},
      {"single pixel", {"kkk", "kWk", "kkk"}, true, {{1, 1, 2, 2}}},
      {"two runs in one row, left to right", {"WkWW"}, true, {{0, 0, 1, 1}, {2, 0, 4, 1}}},
      {"equal runs in adjacent rows stay apart",
       {"kWW", "kWW"},
       true,
       {{1, 0, 3, 1}, {1, 1, 3, 2}}},
      {"near-white (blue 254) is outside", {"nWn"}, true, {{1, 0, 2, 1}}},
      {"reserved byte set never equals white", {"rWr", "rrr"}, true, {{1, 0, 2, 1}}},
      {"exclude: everything but white", {"WkW", "kkW"}, false, {{1, 0, 2, 1}, {0, 1, 2, 2}}},
      {"exclude counts near-white and reserved as different",
       {"nWr"},
       false,
       {{0, 0, 1, 1}, {2, 0, 3, 1}}},
      {"exclude of an all-white picture", {"WW"}, false, {}},
      {"one column", {"W", "k", "W"}, true, {{0, 0, 1, 1}, {0, 2, 1, 3}}},
  };
  for (const RunsCase& c : cases) {
    const std::vector<Rect> runs = PixelRuns(PictureFromText(c.rows), kWhite, c.include);
    EXPECT_EQ(RectsText(runs), RectsText(c.expected)) << c.name;
  }
}

TEST(PixelRuns, EmptyPicturesHaveNoRuns) {
  // Width kept while the height is 0: the picture has no pixels to read.
  Bitmap pictures[3];
  // Together with the untouched first picture, this covers no size at all, a width without a
  // height and a height without a width. Exclude mode has to find nothing here either, although no
  // pixel is white.
  pictures[1].SetWidth(5);
  pictures[2].SetHeight(5);
  for (const Bitmap& picture : pictures) {
    EXPECT_TRUE(PixelRuns(picture, kWhite, true).empty());
    EXPECT_TRUE(PixelRuns(picture, kWhite, false).empty());
  }
}

TEST(PixelRuns, ExcludeIsTheComplementOfInclude) {
  // A picture of mixed whites, near-whites and colours: each pixel must lie in
  // exactly one rectangle of one of the two modes, and in the include mode's
  // exactly when it is white.
  const int32_t width = 23;
  const int32_t height = 7;
  Bitmap picture(width, height);
  // Three of the six entries are white, so runs of both kinds come up often. The two near misses
  // differ from white in the lowest blue bit and in the top byte alone.
  const Pixel palette[] = {kWhite, 0x00FFFFFE, 0x01FFFFFF, 0x00000000, kWhite, kWhite};
  uint32_t seed = 12345;
  for (Pixel& p : picture.Pixels()) {
    // A linear congruential step with a fixed start, so the picture is the same in each run. The
    // choice uses the upper bits, because the low bits of such a generator repeat after short
    // periods.
    seed = seed * 1103515245u + 12345u;
    p = palette[(seed >> 16) % std::size(palette)];
  }
  std::vector<int> cover(static_cast<size_t>(width * height), 0);
  std::vector<int> include_cover(cover.size(), 0);
  for (const bool include : {true, false}) {
    for (const Rect& r : PixelRuns(picture, kWhite, include)) {
      // The index below uses only r.top, so a taller rectangle would be counted wrongly; the test
      // stops here if one appears.
      ASSERT_EQ(r.Height(), 1);
      for (int32_t x = r.left; x < r.right; ++x) {
        // Pixels are numbered row by row: x = 5 in row 2 of this picture, 23 wide, is 2 * 23 + 5 =
        // 51.
        const auto i = static_cast<size_t>(r.top * width + x);
        ++cover[i];
        if (include) ++include_cover[i];
      }
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const auto i = static_cast<size_t>(y * width + x);
      // A count of 0 would be a pixel that neither mode found, 2 or more one that was reported
      // twice.
      EXPECT_EQ(cover[i], 1) << x << "," << y;
      EXPECT_EQ(include_cover[i] == 1, picture.At(x, y) == kWhite) << x << "," << y;
    }
  }
}

// ---------------------------------------------------------------------------
// Region data

// Little-endian 32-bit fields, as the block stores them.
std::vector<uint8_t> Fields(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> bytes;
  for (const int32_t v : values) {
    // Converted to unsigned first, so a negative value yields its two's complement bytes: -1
    // becomes four bytes of 0xFF, and 48 becomes 0x30 followed by three zeros.
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(u >> shift));
  }
  return bytes;
}

// The header is eight fields: its own size 32, the type 1, the count 3, a field left at 0 and the
// four bounds. Three rectangles of 16 bytes follow, 80 bytes in all; the middle row, without
// white, adds none.
TEST(TRegion, BuildsTheRegionDataByteForByte) {
  RegionStore store;
  TRegion region(store);
  ASSERT_TRUE(region.CreateFromBitmap(PictureFromText({"WkW", "kkk", "kWW"}), kWhite, true));
  // rcBound is the whole 3 x 3 picture, not the runs' own bounds.
  const std::vector<uint8_t> expected = Fields({32, 1, 3, 0, 0, 0, 3, 3,  // header
                                                0,  0, 1, 1,              // row 0, left run
                                                2,  0, 3, 1,              // row 0, right run
                                                1,  2, 3, 3});            // row 2
  EXPECT_THAT(store.Data(region.FHandle), ElementsAreArray(expected));
  EXPECT_TRUE(region.FHasRegion);
}

TEST(TRegion, BoundsAreTheWholePictureEvenForOneTinyRun) {
  RegionStore store;
  TRegion region(store);
  ASSERT_TRUE(region.CreateFromBitmap(PictureFromText({"kkkk", "kkWk"}), kWhite, true));
  const std::vector<uint8_t> block(store.Data(region.FHandle).begin(),
                                   store.Data(region.FHandle).end());
  // 32 bytes of header and 16 for the one rectangle. The bounds are the last four header fields,
  // bytes 16 to 31.
  ASSERT_EQ(block.size(), 48u);
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 16, block.begin() + 32), Fields({0, 0, 4, 2}));
  EXPECT_EQ(RectsText(RegionRects(block)), "(2,1,3,2)");
}

TEST(RegionRects, ReadsBackWhatBuildRegionDataWrote) {
  // Negative coordinates and the largest 32-bit value have to come back unchanged, and in the
  // order given.
  const std::vector<Rect> rects = {{0, 0, 5, 1}, {-3, 7, 2, 8}, {1, 2147483646, 9, 2147483647}};
  const std::vector<uint8_t> block = BuildRegionData(rects, {-3, 0, 9, 2147483647});
  EXPECT_EQ(block.size(), 32u + 3 * 16);
  EXPECT_EQ(RectsText(RegionRects(block)), RectsText(rects));
}

TEST(RegionRects, MalformedBlocksGiveNothingAndTheStoreRefusesThem) {
  const std::vector<uint8_t> good = BuildRegionData(std::vector<Rect>{{0, 0, 1, 1}}, {0, 0, 1, 1});
  // Gives a copy of the good block with one 32-bit field replaced, so each case built with it is
  // wrong in that field alone. Offset 0 is the header size, 4 the type and 8 the count.
  const auto with_field = [&good](size_t offset, int32_t value) {
    std::vector<uint8_t> block = good;
    const std::vector<uint8_t> field = Fields({value});
    std::copy(field.begin(), field.end(), block.begin() + static_cast<ptrdiff_t>(offset));
    return block;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
  };
  // A count of 2 needs 32 + 2 * 16 = 64 bytes, but the block has 48. A count of -1 reads as
  // 4294967295 when unsigned, and 16 times that wraps in 32 bits, so a size check done in 32 bits
  // could wrongly pass.
  const Case cases[] = {
      {"no bytes", {}},
      {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 31)},
      {"rectangle cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"dwSize not 32", with_field(0, 40)},
      {"iType not RDH_RECTANGLES", with_field(4, 2)},
      {"count beyond the block", with_field(8, 2)},
      {"count that would overflow a size", with_field(8, -1)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(RegionRects(c.block).empty()) << c.name;
    RegionStore store;
    EXPECT_EQ(store.Create(c.block), 0u) << c.name;
    EXPECT_EQ(store.Adopt(std::vector<uint8_t>(c.block)), 0u) << c.name;
    EXPECT_EQ(store.LiveCount(), 0u) << c.name;
  }
  RegionStore store;
  // The unaltered block is accepted, which shows that the refusals above come from the damage and
  // not from the block they started with.
  EXPECT_NE(store.Create(good), 0u);
}

// ---------------------------------------------------------------------------
// Building, ownership

TEST(TRegion, NoMatchingPixelMakesNoRegion) {
  RegionStore store;
  TRegion region(store);
  // A picture without pure white and one without pixels end alike: the call returns false, and
  // neither the holder nor the store has a region.
  for (const Bitmap& picture : {PictureFromText({"kn", "rk"}), Bitmap()}) {
    EXPECT_FALSE(region.CreateFromBitmap(picture, kWhite, true));
    EXPECT_EQ(region.FHandle, 0u);
    EXPECT_FALSE(region.FHasRegion);
    EXPECT_TRUE(region.Rects().empty());
    EXPECT_EQ(store.LiveCount(), 0u);
  }
}

TEST(TRegion, GivesTheRectanglesOfItsRegionUntilItLetsItGo) {
  RegionStore store;
  TRegion region(store);
  EXPECT_TRUE(region.Rects().empty()) << "a new holder";
  const Bitmap picture = PictureFromText({"WkWW", "kkkk", "kWWk"});
  ASSERT_TRUE(region.CreateFromBitmap(picture, kWhite, true));
  EXPECT_EQ(RectsText(region.Rects()), "(0,0,1,1)(2,0,4,1)(1,2,3,3)");
  EXPECT_EQ(region.Rects(), store.Rects(region.FHandle));
  // Saved before Detach, which sets FHandle to 0. From then on the holder no longer deletes the
  // region, so whoever has the handle must, as this test does through the store.
  const RegionHandle given_away = region.FHandle;
  region.Detach();
  EXPECT_TRUE(region.Rects().empty()) << "detached";
  EXPECT_EQ(RectsText(store.Rects(given_away)), "(0,0,1,1)(2,0,4,1)(1,2,3,3)");
  store.Delete(given_away);
  EXPECT_TRUE(store.Rects(given_away).empty()) << "a deleted region";
}

TEST(TRegion, ANewShapeDeletesTheOwnedOneAndDestructionDeletesTheLast) {
  RegionStore store;
  {
    TRegion region(store);
    ASSERT_TRUE(region.CreateFromBitmap(PictureFromText({"WW"}), kWhite, true));
    const RegionHandle first = region.FHandle;
    ASSERT_TRUE(region.CreateFromBitmap(PictureFromText({"Wk"}), kWhite, true));
    EXPECT_NE(region.FHandle, first);
    // The store gives no data for a deleted handle, which shows that the first region is really
    // gone and not merely replaced in the holder.
    EXPECT_TRUE(store.Data(first).empty());
    EXPECT_EQ(store.LiveCount(), 1u);
    // A build that finds nothing still drops the region it replaces.
    EXPECT_FALSE(region.CreateFromBitmap(PictureFromText({"kk"}), kWhite, true));
    EXPECT_EQ(store.LiveCount(), 0u);
    // Leaves a region in the holder at the end of the block, so the count of 0 after it can only
    // come from the destructor.
    ASSERT_TRUE(region.CreateFromBitmap(PictureFromText({"WW"}), kWhite, true));
  }
  EXPECT_EQ(store.LiveCount(), 0u);
}

TEST(TRegion, ADetachedRegionOutlivesClearAndTheHolder) {
  RegionStore store;
  RegionHandle given_away = 0;
  {
    TRegion region(store);
    ASSERT_TRUE(region.CreateFromBitmap(PictureFromText({"WkW"}), kWhite, true));
    given_away = region.FHandle;
    region.Detach();
    EXPECT_EQ(region.FHandle, 0u);
    EXPECT_FALSE(region.FHasRegion);
    // With the handle given away there is nothing left to clear. Deleting the detached region here
    // would take it from its new owner.
    region.Clear();
    // The next skin's shape: building it must not touch the window's region.
    ASSERT_TRUE(region.CreateFromBitmap(PictureFromText({"WW"}), kWhite, true));
    region.Detach();
  }
  // Both detached regions live on after their holder is destroyed, the first one unchanged by the
  // building of the second.
  EXPECT_EQ(store.LiveCount(), 2u);
  EXPECT_EQ(RectsText(RegionRects(store.Data(given_away))), "(0,0,1,1)(2,0,3,1)");
}

TEST(TRegion, SetDataAndGetData) {
  RegionStore store;
  TRegion region(store);
  EXPECT_EQ(region.GetData(nullptr, 0), 0u) << "without a region";

  const std::vector<uint8_t> block =
      BuildRegionData(std::vector<Rect>{{1, 1, 4, 2}, {0, 2, 2, 3}}, {0, 0, 4, 3});
  ASSERT_TRUE(region.SetData(block.data(), static_cast<uint32_t>(block.size())));
  EXPECT_TRUE(region.FHasRegion);
  const auto size = static_cast<uint32_t>(block.size());
  // A null buffer of size 0 asks for the number of bytes needed, here 32 + 2 * 16 = 64. Without a
  // region the same call gives 0.
  EXPECT_EQ(region.GetData(nullptr, 0), size);

  // The filler and the four spare bytes show what GetData writes. With room for 63 bytes it must
  // return 0 and leave each byte at 0xAA, not copy a part; with room for 68 it returns 64, the
  // size of the data and not of the buffer.
  std::vector<uint8_t> copy(size + 4, 0xAA);
  EXPECT_EQ(region.GetData(copy.data(), size - 1), 0u) << "buffer too small";
  EXPECT_EQ(copy, std::vector<uint8_t>(size + 4, 0xAA));
  EXPECT_EQ(region.GetData(copy.data(), size + 4), size);
  EXPECT_EQ(std::vector<uint8_t>(copy.begin(), copy.begin() + size), block);

  // Malformed data: the old region goes, no new one comes.
  std::vector<uint8_t> bad = block;
  // Byte 4 is the low byte of the type field, so the type becomes 9 instead of 1 while the length
  // stays right.
  bad[4] = 9;
  EXPECT_FALSE(region.SetData(bad.data(), size));
  EXPECT_EQ(region.FHandle, 0u);
  EXPECT_EQ(store.LiveCount(), 0u);
  EXPECT_FALSE(region.SetData(nullptr, 0));
}

// ---------------------------------------------------------------------------
// Stored form

TEST(TRegion, WriteThenReadRebuildsAnEqualRegion) {
  RegionStore store;
  TRegion source(store);
  ASSERT_TRUE(source.CreateFromBitmap(PictureFromText({"WkWW", "kWWk"}), kWhite, true));
  const std::vector<uint8_t> block(store.Data(source.FHandle).begin(),
                                   store.Data(source.FHandle).end());

  ByteStream stream;
  stream.bytes = {0xEE};  // something before the value
  // Writing starts at the position and not at 0, so the byte already there must survive. The value
  // is a four-byte length and then the block: three runs make 80 bytes, and the stream ends up
  // with 1 + 4 + 80 = 85.
  stream.position = 1;
  source.WriteData(stream);
  ASSERT_EQ(stream.bytes.size(), 1 + 4 + block.size());
  EXPECT_EQ(std::vector<uint8_t>(stream.bytes.begin() + 1, stream.bytes.begin() + 5),
            Fields({static_cast<int32_t>(block.size())}));
  EXPECT_EQ(stream.position, stream.bytes.size());

  TRegion copy(store);
  // Goes back to the length field, since WriteData left the position at the end.
  stream.position = 1;
  ASSERT_TRUE(copy.ReadData(stream));
  EXPECT_TRUE(copy.FHasRegion);
  // Reading makes a new region with equal bytes in the same store, so the two holders never share
  // a handle and each can delete its own.
  EXPECT_NE(copy.FHandle, source.FHandle);
  EXPECT_THAT(store.Data(copy.FHandle), ElementsAreArray(block));
  EXPECT_EQ(stream.position, stream.bytes.size());
}

TEST(TRegion, AHolderWithoutARegionWritesALengthOfZero) {
  RegionStore store;
  TRegion empty(store);
  ByteStream stream;
  empty.WriteData(stream);
  EXPECT_EQ(stream.bytes, Fields({0}));
}

TEST(TRegion, AShortOrBadStreamLeavesTheHolderAsItWas) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Promises 48 bytes, the size of a block with one rectangle, but only 47 follow.
  std::vector<uint8_t> cut = Fields({48});
  cut.resize(4 + 47, 0);
  const Case cases[] = {
      {"no bytes", {}},
      {"length cut short", {48, 0, 0}},
      {"data cut short", cut},
      {"negative length", Fields({-16, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    RegionStore store;
    TRegion region(store);
    // The holder starts with a region, so that a failed read can be seen to keep it. This differs
    // from SetData, which drops the old region when given malformed data.
    ASSERT_TRUE(region.CreateFromBitmap(PictureFromText({"WW"}), kWhite, true));
    const RegionHandle before = region.FHandle;
    ByteStream stream{c.bytes, 0};
    EXPECT_FALSE(region.ReadData(stream)) << c.name;
    EXPECT_EQ(region.FHandle, before) << c.name;
    EXPECT_TRUE(region.FHasRegion) << c.name;
    EXPECT_EQ(store.LiveCount(), 1u) << c.name;
    // A failed read also leaves the position where it was, even when the length itself could be
    // read.
    EXPECT_EQ(stream.position, 0u) << c.name;
  }
}

// Zero is a valid length and the counterpart of what an empty holder writes. The read succeeds,
// deletes the region held before and moves past the four length bytes.
TEST(TRegion, AStoredLengthOfZeroEmptiesTheHolder) {
  RegionStore store;
  TRegion region(store);
  ASSERT_TRUE(region.CreateFromBitmap(PictureFromText({"WW"}), kWhite, true));
  ByteStream stream{Fields({0}), 0};
  EXPECT_TRUE(region.ReadData(stream));
  EXPECT_EQ(region.FHandle, 0u);
  EXPECT_FALSE(region.FHasRegion);
  EXPECT_EQ(store.LiveCount(), 0u);
  EXPECT_EQ(stream.position, 4u);
}

}  // namespace
}  // namespace horolune
