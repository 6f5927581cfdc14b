// JPEG pictures through libjpeg.
//
// libjpeg reports fatal errors by calling error_exit, which by default ends the
// process. Here it longjmps back instead. A longjmp skips destructors, so the
// functions that call setjmp (StartJpeg, DecodeJpegPixels) own nothing with a
// destructor: they work on a plain session struct and on buffers that the C++
// caller allocates and frees outside them.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "images/image_decoders.h"

namespace horolune {
namespace {

using enum DecodeFault;

constexpr long kMaxJpegMemory = 64L * 1024 * 1024;

struct JpegErrorManager {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool data_ended;  // the data ran out before the picture did
};

struct JpegSession {
  jpeg_decompress_struct cinfo;
  JpegErrorManager err;
  jpeg_progress_mgr progress;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  cinfo->err->format_message(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings (corrupt data, premature end of the file) are not printed; libjpeg
// goes on decoding, as djpeg does. The end of the data is remembered: libjpeg
// then draws the rest of the picture grey.
void OutputMessage(j_common_ptr) {}

void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  ++cinfo->err->num_warnings;
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) {
    reinterpret_cast<JpegErrorManager*>(cinfo->err)->data_ended = true;
  }
}

// libjpeg calls this once per row of MCUs while it reads the scans, so a file
// is stopped at the first scan beyond the limits, before that scan is decoded.
void LimitScans(j_common_ptr cinfo) {
  auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  const int64_t scans = dinfo->input_scan_number;
  const int64_t pixels = int64_t{dinfo->image_width} * dinfo->image_height;
  if (scans > kMaxJpegScans || scans * pixels > kMaxJpegScanPixels) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message,
                  "too many scans for a picture of this size (%lld)",
                  static_cast<long long>(scans));
    std::longjmp(err->jump, 1);
  }
}

// True when the first scan's data can hold the blocks it codes. A Huffman code
// is at least one bit and every block of a first DC or sequential scan begins
// with one, so a scan of n blocks needs n / 8 bytes.
bool FirstScanFits(const jpeg_decompress_struct& cinfo) {
  if (cinfo.Ss != 0 || cinfo.Ah != 0) return true;
  uint64_t blocks = 0;
  for (int i = 0; i < cinfo.comps_in_scan; ++i) {
    const jpeg_component_info* comp = cinfo.cur_comp_info[i];
    blocks += uint64_t{comp->width_in_blocks} * comp->height_in_blocks;
  }
  return uint64_t{cinfo.src->bytes_in_buffer} >= blocks / 8;
}

// Creates the decompressor and reads the header. False with session->err.message
// set on failure; the session must be destroyed either way.
bool StartJpeg(JpegSession* session, const uint8_t* data, size_t size) {
  jpeg_decompress_struct* cinfo = &session->cinfo;
  cinfo->err = jpeg_std_error(&session->err.mgr);
  session->err.mgr.error_exit = ErrorExit;
  session->err.mgr.output_message = OutputMessage;
  session->err.mgr.emit_message = EmitMessage;
  session->err.message[0] = '\0';
  session->err.data_ended = false;
  if (setjmp(session->err.jump)) return false;
  jpeg_create_decompress(cinfo);
  // A second bound beside the size limits: a progressive picture of the largest
  // size keeps about 25 MB of coefficients, and libjpeg fails rather than go
  // past this.
  cinfo->mem->max_memory_to_use = kMaxJpegMemory;
  session->progress.progress_monitor = LimitScans;
  cinfo->progress = &session->progress;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  cinfo->out_color_space = JCS_RGB;
  cinfo->dct_method = JDCT_ISLOW;
  cinfo->do_fancy_upsampling = TRUE;
  cinfo->scale_num = 1;
  cinfo->scale_denom = 1;
  jpeg_calc_output_dimensions(cinfo);
  return true;
}

// Decodes into pixels (output_width x output_height, top row first) using row
// (output_width * 3 bytes) as scratch.
bool DecodeJpegPixels(JpegSession* session, Pixel* pixels, JSAMPLE* row) {
  jpeg_decompress_struct* cinfo = &session->cinfo;
  if (setjmp(session->err.jump)) return false;
  jpeg_start_decompress(cinfo);
  const size_t width = cinfo->output_width;
  while (cinfo->output_scanline < cinfo->output_height) {
    Pixel* dst = pixels + width * cinfo->output_scanline;
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(cinfo, rows, 1) != 1) {
      // Only a suspending source returns no row; the memory source never does.
      std::snprintf(session->err.message, sizeof session->err.message, "no image data");
      return false;
    }
    for (size_t x = 0; x < width; ++x) {
      dst[x] = MakePixel(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

bool HasJpegSignature(std::span<const uint8_t> data) {
  return data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8;
}

DecodeResult DecodeJpegPicture(std::span<const uint8_t> data, Bitmap& out) {
  JpegSession session{};
  const bool started = StartJpeg(&session, data.data(), data.size());
  // jpeg_destroy_decompress is safe on a session whose creation failed.
  struct Destroy {
    JpegSession* s;
    ~Destroy() { jpeg_destroy_decompress(&s->cinfo); }
  } destroy{&session};
  if (!started) {
    if (!HasJpegSignature(data)) return DecodeResult::Failure<kNotThisFormat>(session.err.message);
    return DecodeResult::Failure<kDamaged>(session.err.message);
  }
  const J_COLOR_SPACE stored = session.cinfo.jpeg_color_space;
  if (stored == JCS_CMYK || stored == JCS_YCCK) return DecodeResult::Failure<kCmyk>("CMYK colours");
  // Measured on the largest picture: 1.5 s for 9 MB of arithmetic-coded noise,
  // against 0.1 s for the same picture Huffman-coded.
  if (session.cinfo.arith_code) return DecodeResult::Failure<kArithmetic>("arithmetic coding");

  const int64_t width = session.cinfo.output_width;
  const int64_t height = session.cinfo.output_height;
  if (session.cinfo.output_components != 3) {
    return DecodeResult::Failure<kDamaged>("unexpected output components");
  }
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
      width * height > kMaxImagePixels) {
    return DecodeResult::Failure<kTooLarge>("picture of " + std::to_string(width) + " x " +
                                            std::to_string(height) + " pixels is too large");
  }
  if (!FirstScanFits(session.cinfo)) {
    return DecodeResult::Failure<kDamaged>("image data too short for its size");
  }
  Bitmap picture(static_cast<int32_t>(width), static_cast<int32_t>(height), 0);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  if (!DecodeJpegPixels(&session, picture.Pixels().data(), row.data())) {
    return DecodeResult::Failure<kDamaged>(session.err.message);
  }
  out.Swap(picture);
  return session.err.data_ended ? DecodeResult::Truncated() : DecodeResult::Success();
}

}  // namespace

DecodeResult DecodeJpeg(std::span<const uint8_t> data, Bitmap& out) {
  return DecodeJpegPicture(data, out).WithFormat("JPEG");
}

}  // namespace horolune
