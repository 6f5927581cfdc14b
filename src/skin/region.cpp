#include "skin/region.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace horolune {
namespace {

// RGNDATAHEADER: dwSize, iType, nCount, nRgnSize, rcBound (four LONGs).
constexpr uint32_t kHeaderBytes = 32;
constexpr uint32_t kRdhRectangles = 1;
constexpr uint32_t kRectBytes = 16;

inline void PutU32(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
  out[2] = static_cast<uint8_t>(value >> 16);
  out[3] = static_cast<uint8_t>(value >> 24);
}

inline void PutRect(uint8_t* out, const Rect& r) {
  PutU32(out, static_cast<uint32_t>(r.left));
  PutU32(out + 4, static_cast<uint32_t>(r.top));
  PutU32(out + 8, static_cast<uint32_t>(r.right));
  PutU32(out + 12, static_cast<uint32_t>(r.bottom));
}

inline uint32_t GetU32(const uint8_t* in) {
  return uint32_t{in[0]} | (uint32_t{in[1]} << 8) | (uint32_t{in[2]} << 16) |
         (uint32_t{in[3]} << 24);
}

inline int32_t GetI32(const uint8_t* in) { return static_cast<int32_t>(GetU32(in)); }

// The number of rectangles a block holds, or -1 when its header is
// not one that ExtCreateRegion accepts or the block is shorter than it claims.
int64_t CheckedRectCount(std::span<const uint8_t> block) {
  if (block.size() < kHeaderBytes) return -1;
  if (GetU32(block.data()) != kHeaderBytes || GetU32(block.data() + 4) != kRdhRectangles) {
    return -1;
  }
  const uint64_t count = GetU32(block.data() + 8);
  if (count > (block.size() - kHeaderBytes) / kRectBytes) return -1;
  return static_cast<int64_t>(count);
}

// Calls visit(x0, x1) for every maximal run [x0, x1) of matching pixels in row.
template <bool kInclude, typename Visit>
inline void ForEachRun(std::span<const Pixel> row, Pixel color, Visit&& visit) {
  const size_t width = row.size();
  const Pixel* p = row.data();
  size_t x = 0;
  while (x < width) {
    if ((p[x] == color) != kInclude) {
      ++x;
      continue;
    }
    const size_t x0 = x;
    do {
      ++x;
    } while (x < width && (p[x] == color) == kInclude);
    visit(x0, x);
  }
}

// Counts the runs of the whole bitmap, then hands each to add(x0, y, x1) in
// order, top row first, left to right. Counting first lets the caller allocate
// once at the final size: a worst-case mask has width / 2 runs in every row,
// and growing a list of that size step by step costs more than the walk.
// Only the part [0, area.width) x [0, area.height) of the bitmap is walked.
template <bool kInclude, typename Reserve, typename Add>
void WalkRuns(const Bitmap& bitmap, Size area, Pixel color, Reserve&& reserve, Add&& add) {
  const auto width = static_cast<size_t>(area.width);
  size_t count = 0;
  for (int32_t y = 0; y < area.height; ++y) {
    ForEachRun<kInclude>(bitmap.Row(y).first(width), color, [&count](size_t, size_t) { ++count; });
  }
  reserve(count);
  for (int32_t y = 0; y < area.height; ++y) {
    ForEachRun<kInclude>(bitmap.Row(y).first(width), color, [&add, y](size_t x0, size_t x1) {
      add(static_cast<int32_t>(x0), y, static_cast<int32_t>(x1));
    });
  }
}

// The part of bitmap inside within (negative sizes count as 0).
Size PartWithin(const Bitmap& bitmap, Size within) {
  return {std::clamp(within.width, 0, bitmap.Width()),
          std::clamp(within.height, 0, bitmap.Height())};
}

template <typename Reserve, typename Add>
void WalkRuns(const Bitmap& bitmap, Size area, Pixel color, bool include, Reserve&& reserve,
              Add&& add) {
  if (area.width <= 0 || area.height <= 0) return;
  if (include) {
    WalkRuns<true>(bitmap, area, color, reserve, add);
  } else {
    WalkRuns<false>(bitmap, area, color, reserve, add);
  }
}

void PutHeader(uint8_t* out, size_t count, const Rect& bounds) {
  PutU32(out, kHeaderBytes);
  PutU32(out + 4, kRdhRectangles);
  PutU32(out + 8, static_cast<uint32_t>(count));
  PutU32(out + 12, 0);  // nRgnSize: not given
  PutRect(out + 16, bounds);
}

}  // namespace

std::vector<Rect> PixelRuns(const Bitmap& bitmap, Pixel color, bool include) {
  std::vector<Rect> rects;
  WalkRuns(
      bitmap, bitmap.GetSize(), color, include, [&rects](size_t count) { rects.reserve(count); },
      [&rects](int32_t x0, int32_t y, int32_t x1) {
        rects.push_back(Rect{x0, y, x1, y + 1});
      });
  return rects;
}

std::vector<uint8_t> BuildRegionData(std::span<const Rect> rects, const Rect& bounds) {
  std::vector<uint8_t> block(kHeaderBytes + rects.size() * kRectBytes);
  PutHeader(block.data(), rects.size(), bounds);
  uint8_t* out = block.data() + kHeaderBytes;
  for (const Rect& r : rects) {
    PutRect(out, r);
    out += kRectBytes;
  }
  return block;
}

std::vector<Rect> RegionRects(std::span<const uint8_t> rgndata) {
  const int64_t count = CheckedRectCount(rgndata);
  if (count < 0) return {};
  std::vector<Rect> rects(static_cast<size_t>(count));
  const uint8_t* in = rgndata.data() + kHeaderBytes;
  for (Rect& r : rects) {
    r = Rect{GetI32(in), GetI32(in + 4), GetI32(in + 8), GetI32(in + 12)};
    in += kRectBytes;
  }
  return rects;
}

// ---------------------------------------------------------------------------

RegionHandle RegionStore::Store(std::vector<uint8_t>&& rgndata) {
  const RegionHandle handle = next_handle_++;
  blocks_.emplace(handle, std::move(rgndata));
  return handle;
}

RegionHandle RegionStore::Create(std::span<const uint8_t> rgndata) {
  // Refuses what ExtCreateRegion refuses: a short block or a foreign header.
  if (CheckedRectCount(rgndata) < 0) return 0;
  return Store(std::vector<uint8_t>(rgndata.begin(), rgndata.end()));
}

RegionHandle RegionStore::Adopt(std::vector<uint8_t>&& rgndata) {
  if (CheckedRectCount(rgndata) < 0) return 0;
  return Store(std::move(rgndata));
}

void RegionStore::Delete(RegionHandle handle) { blocks_.erase(handle); }

uint32_t RegionStore::GetData(RegionHandle handle, uint8_t* data, uint32_t size) const {
  const std::span<const uint8_t> block = Data(handle);
  if (block.empty()) return 0;
  const auto needed = static_cast<uint32_t>(block.size());
  if (size == 0) return needed;
  if (data == nullptr || size < needed) return 0;
  std::memcpy(data, block.data(), block.size());
  return needed;
}

std::span<const uint8_t> RegionStore::Data(RegionHandle handle) const {
  const auto found = blocks_.find(handle);
  if (found == blocks_.end()) return {};
  return found->second;
}

std::vector<Rect> RegionStore::Rects(RegionHandle handle) const {
  return RegionRects(Data(handle));
}

size_t RegionStore::LiveCount() const { return blocks_.size(); }

// ---------------------------------------------------------------------------

TRegion::~TRegion() { Clear(); }

void TRegion::Clear() {
  if (FHasRegion) {
    FHasRegion = false;
    FStore.Delete(FHandle);
  }
  FHandle = 0;
}

void TRegion::Detach() {
  FHasRegion = false;
  FHandle = 0;
}

bool TRegion::CreateFromBitmap(const Bitmap& bitmap, Pixel color, bool include, Size within) {
  Clear();
  // The runs go straight into the one block that the store keeps: no list
  // of rectangles beside it, which for a large mask would double the memory
  // touched. rcBound is the whole part walked, not the tight bounds of the runs.
  const Size area = PartWithin(bitmap, within);
  std::vector<uint8_t> block;
  uint8_t* out = nullptr;
  WalkRuns(
      bitmap, area, color, include,
      [&](size_t count) {
        if (count == 0) return;
        block.resize(kHeaderBytes + count * kRectBytes);
        PutHeader(block.data(), count, Rect{0, 0, area.width, area.height});
        out = block.data() + kHeaderBytes;
      },
      [&out](int32_t x0, int32_t y, int32_t x1) {
        PutRect(out, Rect{x0, y, x1, y + 1});
        out += kRectBytes;
      });
  if (!block.empty()) FHandle = FStore.Adopt(std::move(block));
  FHasRegion = FHandle != 0;
  return FHasRegion;
}

bool TRegion::SetData(const uint8_t* data, uint32_t size) {
  Clear();
  if (data != nullptr && size > 0) FHandle = FStore.Create({data, size});
  FHasRegion = FHandle != 0;
  return FHasRegion;
}

uint32_t TRegion::GetData(uint8_t* data, uint32_t size) const {
  if (FHandle == 0) return 0;
  return FStore.GetData(FHandle, data, size);
}

std::vector<Rect> TRegion::Rects() const {
  if (FHandle == 0) return {};
  return FStore.Rects(FHandle);
}

bool TRegion::ReadData(ByteStream& stream) {
  // Nothing changes, the stream position included, unless the whole stored
  // value is there. A negative stored length cannot be read either.
  const size_t available =
      stream.position <= stream.bytes.size() ? stream.bytes.size() - stream.position : 0;
  if (available < 4) return false;
  const uint8_t* start = stream.bytes.data() + stream.position;
  const int32_t length = GetI32(start);
  if (length < 0 || static_cast<size_t>(length) > available - 4) return false;
  // The bytes go to the store straight from the stream: no copy is needed, and
  // the length has already been checked against what is really there.
  SetData(length > 0 ? start + 4 : nullptr, static_cast<uint32_t>(length));
  stream.position += 4 + static_cast<size_t>(length);
  return true;
}

void TRegion::WriteData(ByteStream& stream) const {
  uint32_t size = GetData(nullptr, 0);
  std::vector<uint8_t> block(size);
  if (size > 0 && GetData(block.data(), size) != size) size = 0;
  if (size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) size = 0;

  const size_t end = stream.position + 4 + size;
  if (stream.bytes.size() < end) stream.bytes.resize(end);
  uint8_t* out = stream.bytes.data() + stream.position;
  PutU32(out, size);
  if (size > 0) std::memcpy(out + 4, block.data(), size);
  stream.position = end;
}

}  // namespace horolune
