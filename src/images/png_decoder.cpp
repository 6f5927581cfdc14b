// PNG pictures through libpng.
//
// libpng reports fatal errors through the error function, which longjmps back
// here. A longjmp skips destructors, so the functions that call setjmp
// (ReadPngHeader, ReadPngPixels) own nothing with a destructor: they work on a
// plain session struct and on memory that the C++ caller allocates and frees
// outside them.
//
// What libpng does not bound by itself is bounded here: the picture's size is
// read from IHDR before libpng sees the file; every ancillary chunk (text,
// colour profiles, gamma and the rest) is skipped unread by zlib, so no
// compressed text or profile is ever inflated; and once the last row is
// decoded, libpng would inflate whatever compressed data follows it to the end
// of the stream, so at most kMaxPngTailBytes of the file are let through then.
#include <png.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "images/image_decoders.h"

namespace horolune {
namespace {

using enum DecodeFault;

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// After the last row a stream holds its end code and checksum, a few bytes,
// and libpng reads the file in pieces of 8 KB; beyond this the rest is
// compressed data the picture has no room for, which may inflate to a thousand
// times its size.
constexpr size_t kMaxPngTailBytes = 64 * 1024;

// The ancillary chunks are skipped, so libpng only allocates for the palette
// and transparency (under 1 KB each) and its row buffers.
constexpr png_alloc_size_t kMaxPngChunkMemory = 1024 * 1024;

struct PngSession {
  png_structp png;
  png_infop info;
  const uint8_t* data;
  size_t size;
  size_t pos;
  bool rows_done;     // every row is decoded; the rest is chunk checking
  size_t tail_bytes;  // read after the last row, before rows_done
  bool alpha;         // the picture has an alpha channel or tRNS
  char message[200];
};

PngSession* SessionOf(png_structp png) { return static_cast<PngSession*>(png_get_io_ptr(png)); }

[[noreturn]] void Fail(png_structp png, const char* message) {
  auto* session = static_cast<PngSession*>(png_get_error_ptr(png));
  std::snprintf(session->message, sizeof session->message, "%s", message);
  png_longjmp(png, 1);
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) { Fail(png, message); }

// Warnings (a bad ancillary chunk, extra compressed data) are not printed;
// libpng goes on decoding.
void OnWarning(png_structp, png_const_charp) {}

bool InTail(png_structp png, const PngSession& session) {
  if (session.rows_done) return false;
  // Past the last row: libpng moves the pass beyond the seventh for an
  // interlaced picture and the row count to the height for another.
  return png_get_current_pass_number(png) >= 7 ||
         png_get_current_row_number(png) >= png_get_image_height(png, session.info);
}

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
  PngSession* session = SessionOf(png);
  if (length > session->size - session->pos) Fail(png, "the file ends early");
  if (InTail(png, *session)) {
    session->tail_bytes += length;
    if (session->tail_bytes > kMaxPngTailBytes) {
      Fail(png, "more image data than the picture holds");
    }
  }
  std::memcpy(out, session->data + session->pos, length);
  session->pos += length;
}

// Reads the chunks before the image data and sets the transformations that
// make every row 8-bit R, G, B, A (A 0 for a picture without alpha). False
// with session->message set on failure.
bool ReadPngHeader(PngSession* session) {
  png_structp png = session->png;
  png_infop info = session->info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, session, ReadFromMemory);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_chunk_malloc_max(png, kMaxPngChunkMemory);
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  const int color_type = png_get_color_type(png, info);
  session->alpha =
      (color_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Palette to RGB, grey below 8 bits to 8, tRNS to an alpha channel. No
  // gamma or colour correction: the file's values are the picture's.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  if (!session->alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

// Decodes every row into rows (png_get_image_height of them, 4 bytes a pixel),
// then reads the chunks up to IEND, checking their CRCs.
bool ReadPngPixels(PngSession* session, png_bytep* rows) {
  png_structp png = session->png;
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  session->rows_done = true;
  png_read_end(png, nullptr);
  return true;
}

// The IHDR chunk must come first (libpng lets unknown chunks come before it).
bool IhdrFirst(std::span<const uint8_t> data) {
  return data.size() < 16 || std::memcmp(data.data() + 12, "IHDR", 4) == 0;
}

// Width and height from the first chunk, IHDR; false when the file ends
// before them, and libpng then says so.
bool PeekSize(std::span<const uint8_t> data, uint64_t* width, uint64_t* height) {
  if (data.size() < 24) return false;
  *width = png_get_uint_32(data.data() + 16);
  *height = png_get_uint_32(data.data() + 20);
  return true;
}

struct PngDestroyer {
  PngSession* s;
  ~PngDestroyer() { png_destroy_read_struct(&s->png, &s->info, nullptr); }
};

DecodeResult DecodePngPicture(std::span<const uint8_t> data, Bitmap& out) {
  if (data.size() < kPngSignature.size() ||
      std::memcmp(data.data(), kPngSignature.data(), kPngSignature.size()) != 0) {
    return DecodeResult::Failure<kNotThisFormat>("no PNG signature");
  }
  if (!IhdrFirst(data)) return DecodeResult::Failure<kDamaged>("IHDR is not the first chunk");
  uint64_t width = 0;
  uint64_t height = 0;
  if (PeekSize(data, &width, &height) &&
      (width > kMaxImageSide || height > kMaxImageSide ||
       width * height > static_cast<uint64_t>(kMaxImagePixels))) {
    return DecodeResult::Failure<kTooLarge>("picture of " + std::to_string(width) + " x " +
                                            std::to_string(height) + " pixels is too large");
  }

  PngSession session{};
  session.data = data.data();
  session.size = data.size();
  PngDestroyer destroyer{&session};
  session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
  if (session.png == nullptr) return DecodeResult::Failure<kDamaged>("libpng cannot start");
  session.info = png_create_info_struct(session.png);
  if (session.info == nullptr) return DecodeResult::Failure<kDamaged>("libpng cannot start");
  if (!ReadPngHeader(&session)) return DecodeResult::Failure<kDamaged>(session.message);

  // libpng has checked IHDR against the same limits (user limits), so the
  // size is known to be small.
  const png_uint_32 w = png_get_image_width(session.png, session.info);
  const png_uint_32 h = png_get_image_height(session.png, session.info);
  if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide ||
      uint64_t{w} * h > static_cast<uint64_t>(kMaxImagePixels)) {
    return DecodeResult::Failure<kTooLarge>("picture of " + std::to_string(w) + " x " +
                                            std::to_string(h) + " pixels is too large");
  }
  if (png_get_rowbytes(session.png, session.info) != size_t{w} * 4) {
    return DecodeResult::Failure<kDamaged>("unexpected row size");
  }

  // Rows are decoded straight into the picture's memory as R, G, B, A bytes,
  // then each pixel is rebuilt in the Bitmap's order.
  Bitmap picture(static_cast<int32_t>(w), static_cast<int32_t>(h), 0);
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y) {
    rows[y] = reinterpret_cast<png_bytep>(picture.Row(static_cast<int32_t>(y)).data());
  }
  if (!ReadPngPixels(&session, rows.data())) {
    return DecodeResult::Failure<kDamaged>(session.message);
  }
  for (Pixel& p : picture.Pixels()) {
    uint8_t rgba[4];
    std::memcpy(rgba, &p, sizeof rgba);
    p = MakePixel(rgba[0], rgba[1], rgba[2], rgba[3]);
  }
  picture.SetHasAlpha(session.alpha);
  out.Swap(picture);
  return DecodeResult::Success();
}

}  // namespace

DecodeResult DecodePng(std::span<const uint8_t> data, Bitmap& out) {
  return DecodePngPicture(data, out).WithFormat("PNG");
}

}  // namespace horolune
