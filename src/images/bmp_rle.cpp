// BI_RLE8 and BI_RLE4 pixel streams, always bottom-up.
//
// The stream is a list of byte pairs. (n, c) with n > 0 is a run of n pixels:
// index c for RLE8, the two nibbles of c in turn for RLE4. (0, e) is an escape:
// e = 0 ends the line, 1 ends the picture, 2 is followed by a right and an up
// offset, and 3..255 starts an absolute run of e indices (bytes or nibbles)
// padded to a 16-bit boundary. Pixels the stream never sets keep colour-table
// entry 0.
//
// The position may move outside the picture (a delta or an end-of-line after
// the top row), but a pixel written there fails the file, as does a stream that
// ends before its end-of-picture escape.
#include <algorithm>  // std::min
#include <string>

#include "images/bmp_format.h"

namespace horolune::bmp {
namespace {

using enum DecodeFault;

// With picture null the stream is only checked: every run is measured and none
// is written, so the check costs one step per byte pair whatever the picture's
// size.
class RleDecoder {
 public:
  RleDecoder(std::span<const uint8_t> stream, const Info& info, Bitmap* picture)
      : stream_(stream), info_(info), picture_(picture) {}

  DecodeResult Run() {
    const bool four = info_.compression == kRle4;
    for (;;) {
      if (!Has(2)) {
        return DecodeResult::Failure<kDamaged>("RLE data ends before the end-of-picture mark");
      }
      const uint8_t count = stream_[pos_];
      const uint8_t value = stream_[pos_ + 1];
      pos_ += 2;
      if (count > 0) {
        if (!CanWrite(count)) return DecodeResult::Failure<kDamaged>(RunError());
        if (picture_ == nullptr) {
          x_ += count;
          continue;
        }
        for (int i = 0; i < count; ++i) {
          Put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
        }
        continue;
      }
      switch (value) {
        case 0:  // end of line
          x_ = 0;
          ++y_;
          break;
        case 1:  // end of picture
          return DecodeResult::Success();
        case 2:  // delta
          if (!Has(2)) return DecodeResult::Failure<kDamaged>("RLE data ends inside a delta");
          x_ += stream_[pos_];
          y_ += stream_[pos_ + 1];
          pos_ += 2;
          break;
        default: {  // absolute run of `value` pixels
          const size_t bytes = four ? (value + 1u) / 2 : value;
          if (!Has(bytes)) {
            return DecodeResult::Failure<kDamaged>("RLE data ends inside an absolute run");
          }
          if (!CanWrite(value)) return DecodeResult::Failure<kDamaged>(RunError());
          const uint8_t* src = stream_.data() + pos_;
          if (picture_ == nullptr) {
            x_ += value;
          } else {
            for (int i = 0; i < value; ++i) {
              Put(four ? (i % 2 == 0 ? src[i / 2] >> 4 : src[i / 2] & 0x0F) : src[i]);
            }
          }
          pos_ += bytes + bytes % 2;  // word alignment; a missing pad byte ends the data
          pos_ = std::min(pos_, stream_.size());
          break;
        }
      }
    }
  }

 private:
  bool Has(size_t bytes) const { return stream_.size() - pos_ >= bytes; }

  bool CanWrite(int count) const { return y_ < info_.height && x_ + count <= info_.width; }

  std::string RunError() const {
    return y_ >= info_.height ? "RLE data runs past the top of the picture"
                              : "RLE run goes past the end of a row";
  }

  void Put(int index) {
    const int32_t row = info_.height - 1 - static_cast<int32_t>(y_);
    picture_->Set(static_cast<int32_t>(x_), row, info_.palette[index]);
    ++x_;
  }

  std::span<const uint8_t> stream_;
  const Info& info_;
  Bitmap* picture_;
  size_t pos_ = 0;
  // Each escape moves at most 255 pixels, and the stream is at most a few
  // hundred megabytes, so these cannot overflow.
  int64_t x_ = 0;
  int64_t y_ = 0;
};

}  // namespace

DecodeResult CheckRle(std::span<const uint8_t> file, const Info& info) {
  return RleDecoder(file.subspan(info.pixel_offset), info, nullptr).Run();
}

DecodeResult DecodeRle(std::span<const uint8_t> file, const Info& info, Bitmap& picture) {
  return RleDecoder(file.subspan(info.pixel_offset), info, &picture).Run();
}

}  // namespace horolune::bmp
