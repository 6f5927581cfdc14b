// TRegion: holder of one window-outline region built from the runs of a
// bitmap's pixels of one colour.
//
// Region data is the RGNDATA block: a 32-byte header (dwSize 32, iType 1,
// nCount, nRgnSize 0, rcBound) followed by nCount 16-byte RECTs, all fields
// little-endian 32-bit. The regions live as such blocks in a RegionStore; a
// window receives a region's rectangles and makes its own shape from them.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "images/bitmap.h"
#include "images/geometry.h"

namespace horolune {

inline constexpr Size kUnlimitedSize{INT32_MAX, INT32_MAX};

// A region in a RegionStore; 0 is none.
using RegionHandle = std::uintptr_t;

// The regions made by TRegion, each kept as its RGNDATA block in memory.
class RegionStore {
 public:
  // Makes a region from a copy of an RGNDATA block; 0 for a block that
  // ExtCreateRegion would refuse (short, or a foreign header).
  RegionHandle Create(std::span<const uint8_t> rgndata);
  // The same for a block the caller no longer needs, taken over instead of
  // copied (a worst-case mask's block is megabytes).
  RegionHandle Adopt(std::vector<uint8_t>&& rgndata);
  // Deletes a region; 0 and unknown handles are ignored.
  void Delete(RegionHandle handle);
  // GetRegionData: with size 0 (data may be null) the bytes needed; otherwise
  // copies the block into data when it fits and returns its size, else 0.
  uint32_t GetData(RegionHandle handle, uint8_t* data, uint32_t size) const;
  // The block behind a live handle (empty span for an unknown one).
  std::span<const uint8_t> Data(RegionHandle handle) const;
  // The rectangles of a live region in the block's order; none for an unknown one.
  std::vector<Rect> Rects(RegionHandle handle) const;
  // Regions created and not yet deleted.
  size_t LiveCount() const;

 private:
  RegionHandle Store(std::vector<uint8_t>&& rgndata);

  // Live regions only, so a long run of skin switches keeps no trace of the
  // deleted ones. Handles count up from 1 and are never reused.
  std::unordered_map<RegionHandle, std::vector<uint8_t>> blocks_;
  RegionHandle next_handle_ = 1;
};

// A growing byte stream for WriteData and ReadData.
struct ByteStream {
  std::vector<uint8_t> bytes;
  size_t position = 0;
};

class TRegion {
 public:
  // store keeps the regions this holder makes and must outlive it.
  explicit TRegion(RegionStore& store) : FStore(store) {}
  ~TRegion();
  TRegion(const TRegion&) = delete;
  TRegion& operator=(const TRegion&) = delete;

  // Clear, then a region of the pixels equal to color (include) or different
  // from it (exclude): one rectangle per maximal run per row, top row first,
  // left to right. Only the bitmap's part inside (0, 0) - within is walked; a
  // window passes its size, since a shape beyond its edge is never seen and a
  // large mask of alternating pixels would cost a rectangle per two pixels.
  // Returns true when a region was made.
  bool CreateFromBitmap(const Bitmap& bitmap, Pixel color, bool include,
                        Size within = kUnlimitedSize);
  // Deletes the owned region, if any; FHandle becomes 0.
  void Clear();
  // Gives up ownership without deleting (the window now owns FHandle).
  void Detach();
  // Clear, then a region from an RGNDATA block; returns FHasRegion.
  bool SetData(const uint8_t* data, uint32_t size);
  // GetRegionData on FHandle; 0 without a region.
  uint32_t GetData(uint8_t* data, uint32_t size) const;
  // FHandle's rectangles in its region data's order (for a region that
  // CreateFromBitmap made: top row first, left to right); none without a region.
  std::vector<Rect> Rects() const;
  // Stored form: a 4-byte little-endian length N, then N bytes of region data.
  // A stream ending before N bytes leaves the holder as it was and returns false.
  bool ReadData(ByteStream& stream);
  void WriteData(ByteStream& stream) const;

  RegionHandle FHandle = 0;
  bool FHasRegion = false;

 private:
  RegionStore& FStore;
};

// The RGNDATA block for rects (rcBound = bounds), as CreateFromBitmap builds it.
std::vector<uint8_t> BuildRegionData(std::span<const Rect> rects, const Rect& bounds);
// The rectangles of an RGNDATA block; empty when the block is malformed.
std::vector<Rect> RegionRects(std::span<const uint8_t> rgndata);
// The runs of a bitmap as CreateFromBitmap finds them.
std::vector<Rect> PixelRuns(const Bitmap& bitmap, Pixel color, bool include);

}  // namespace horolune
