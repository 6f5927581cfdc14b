/*
 * Encodes bitmaps as BMP, JPEG or PNG bytes in a std::string, decodes JPEGs to compare against,
 * and computes two patterned bitmaps. The JPEG encoders all end in one libjpeg compression routine
 * that takes interleaved samples, and the RGB samples come from a helper that the PNG encoder uses
 * too. Bad JPEG sizes and libpng failures throw; a libjpeg error is caught by a jump while
 * decoding but ends the process while encoding.
 */
#include "support/image_fixtures.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "support/bmp_builder.h"

namespace horolune::testing {

namespace {

std::string EncodeBmp(const Bitmap& bitmap, int bits) {
  BmpBuilder b;
  b.width = bitmap.Width();
  b.height = bitmap.Height();
  b.bit_count = static_cast<uint16_t>(bits);
  for (int32_t y = bitmap.Height() - 1; y >= 0; --y) {
    const auto row = bitmap.Row(y);
    const std::vector<uint32_t> values(row.begin(), row.end());
    b.pixels += bits == 24 ? PackRgb24Row(values) : PackDwordRow(values);
  }
  return b.Build();
}

// mgr has to stay the first member: libjpeg hands the handlers only cinfo->err, a pointer to mgr,
// and they cast it back to the whole struct.
struct ReferenceError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  int warnings;
};

// libjpeg requires error_exit not to return, so control jumps to the setjmp in ReferenceDecode,
// which does the cleanup.
void ReferenceErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ReferenceError*>(cinfo->err)->jump, 1);
}

// libjpeg passes -1 for a warning and 0 or more for trace messages, so only negative levels count.
void ReferenceEmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) ++reinterpret_cast<ReferenceError*>(cinfo->err)->warnings;
}

// Returns a malloc'd RGB buffer (caller frees) or nullptr. Only trivially
// destructible locals live across setjmp.
unsigned char* ReferenceDecode(const unsigned char* data, size_t size, int* width, int* height,
                               int* warnings) {
  jpeg_decompress_struct cinfo;
  ReferenceError err;
  // volatile because rgb is assigned after setjmp; without it the value would be indeterminate
  // after the longjmp, and the free below needs it.
  unsigned char* volatile rgb = nullptr;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = ReferenceErrorExit;
  err.mgr.emit_message = ReferenceEmitMessage;
  err.warnings = 0;
  // The second return, with 1, comes from ReferenceErrorExit. rgb is still null if the error
  // struck before the malloc, which free accepts.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(rgb);
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // These settings belong between the two calls: jpeg_read_header fills in defaults that would
  // overwrite earlier values, and jpeg_start_decompress acts on them.
  cinfo.out_color_space = JCS_RGB;
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_fancy_upsampling = TRUE;
  cinfo.scale_num = 1;
  cinfo.scale_denom = 1;
  jpeg_start_decompress(&cinfo);
  // Rows are packed without padding, which lets DecodeJpegReference step through the buffer three
  // bytes at a time.
  const size_t stride = static_cast<size_t>(cinfo.output_width) * 3;
  rgb = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height));
  if (rgb == nullptr) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {rgb + stride * cinfo.output_scanline};
    jpeg_read_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_decompress(&cinfo);
  *width = static_cast<int>(cinfo.output_width);
  *height = static_cast<int>(cinfo.output_height);
  *warnings = err.warnings;
  jpeg_destroy_decompress(&cinfo);
  return rgb;
}

}  // namespace

std::string EncodeBmp24(const Bitmap& bitmap) { return EncodeBmp(bitmap, 24); }

std::string EncodeBmp32(const Bitmap& bitmap) { return EncodeBmp(bitmap, 32); }

namespace {

std::string EncodeJpegCoded(int32_t width, int32_t height, int components,
                            const std::vector<uint8_t>& samples, int quality,
                            const std::vector<JpegScan>& scans, bool arithmetic) {
  // The sign checks come first so that no negative size reaches the size_t product, which must
  // match exactly: 5 x 2 RGB takes 30 samples.
  if (width <= 0 || height <= 0 ||
      samples.size() != static_cast<size_t>(width) * height * components ||
      (components != 1 && components != 3 && components != 4)) {
    throw std::invalid_argument("EncodeJpegSamples: bad size or component count");
  }
  // libjpeg keeps a pointer to these entries, not a copy, so script must not grow or go away until
  // compression has finished.
  std::vector<jpeg_scan_info> script;
  for (const JpegScan& scan : scans) {
    jpeg_scan_info info{};
    // The full count is passed even when the loop below stops at the four slots of
    // component_index, so a scan of five components reaches libjpeg as 5 and is rejected there.
    info.comps_in_scan = static_cast<int>(scan.components.size());
    for (size_t i = 0; i < scan.components.size() && i < 4; ++i) {
      info.component_index[i] = scan.components[i];
    }
    info.Ss = scan.ss;
    info.Se = scan.se;
    info.Ah = scan.ah;
    info.Al = scan.al;
    script.push_back(info);
  }
  // libjpeg's default error handling ends the process; only a broken test
  // (a bad scan script) can reach it here.
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  // A null buffer makes jpeg_mem_dest allocate with malloc and grow as needed;
  // jpeg_finish_compress stores the final pointer and size.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // Must follow the input colour space, from which it picks the file's, and precede the quality,
  // arithmetic and scan settings, which it would reset.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.arith_code = arithmetic ? TRUE : FALSE;
  if (!script.empty()) {
    cinfo.scan_info = script.data();
    cinfo.num_scans = static_cast<int>(script.size());
  }
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = static_cast<size_t>(width) * components;
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg takes non-const rows but only reads them.
    JSAMPROW rows[1] = {const_cast<JSAMPLE*>(samples.data() + stride * cinfo.next_scanline)};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // jpeg_destroy_compress leaves the output buffer alone, so it can still be copied here and has
  // to be freed by hand.
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

std::vector<uint8_t> RgbSamples(const Bitmap& bitmap) {
  std::vector<uint8_t> rgb;
  rgb.reserve(bitmap.Pixels().size() * 3);
  for (Pixel p : bitmap.Pixels()) {
    rgb.push_back(RedOf(p));
    rgb.push_back(GreenOf(p));
    rgb.push_back(BlueOf(p));
  }
  return rgb;
}

}  // namespace

std::string EncodeJpegSamples(int32_t width, int32_t height, int components,
                              const std::vector<uint8_t>& samples, int quality,
                              const std::vector<JpegScan>& scans) {
  return EncodeJpegCoded(width, height, components, samples, quality, scans, false);
}

std::string EncodeJpegArithmetic(const Bitmap& bitmap, int quality) {
  return EncodeJpegCoded(bitmap.Width(), bitmap.Height(), 3, RgbSamples(bitmap), quality, {}, true);
}

std::string EncodeJpeg(const Bitmap& bitmap, int quality, const std::vector<JpegScan>& scans) {
  return EncodeJpegSamples(bitmap.Width(), bitmap.Height(), 3, RgbSamples(bitmap), quality, scans);
}

// Green is taken as it is, not as a weighted luminance: a pixel of (200, 10, 90) becomes sample
// 10.
std::string EncodeJpegGray(const Bitmap& bitmap, int quality) {
  std::vector<uint8_t> gray;
  gray.reserve(bitmap.Pixels().size());
  for (Pixel p : bitmap.Pixels()) gray.push_back(GreenOf(p));
  return EncodeJpegSamples(bitmap.Width(), bitmap.Height(), 1, gray, quality);
}

std::string EncodePng(const Bitmap& bitmap) {
  std::vector<uint8_t> rgb = RgbSamples(bitmap);
  if (bitmap.HasAlpha()) {
    std::vector<uint8_t> rgba;
    rgba.reserve(rgb.size() / 3 * 4);
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
      rgba.insert(rgba.end(), rgb.begin() + static_cast<ptrdiff_t>(3 * i),
                  rgb.begin() + static_cast<ptrdiff_t>(3 * i + 3));
      rgba.push_back(AlphaOf(bitmap.Pixels()[i]));
    }
    rgb.swap(rgba);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.Width());
  image.height = static_cast<png_uint_32>(bitmap.Height());
  image.format = bitmap.HasAlpha() ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer the call only works out the size needed. A row stride of 0 means rows
  // packed without gaps, as rgb is laid out.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
    throw std::runtime_error(std::string("EncodePng: ") + image.message);
  }
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) {
    throw std::runtime_error(std::string("EncodePng: ") + image.message);
  }
  out.resize(size);
  return out;
}

// On false, out and warnings are left as they were.
bool DecodeJpegReference(std::string_view jpeg, Bitmap* out, int* warnings) {
  int width = 0;
  int height = 0;
  int warning_count = 0;
  unsigned char* rgb = ReferenceDecode(reinterpret_cast<const unsigned char*>(jpeg.data()),
                                       jpeg.size(), &width, &height, &warning_count);
  if (rgb == nullptr) return false;
  out->Reset(width, height);
  const unsigned char* p = rgb;
  for (Pixel& px : out->Pixels()) {
    px = MakePixel(p[0], p[1], p[2]);
    p += 3;
  }
  std::free(rgb);
  if (warnings != nullptr) *warnings = warning_count;
  return true;
}

// 37 and 53 are odd, so their multiples modulo 256 do not repeat within 256 columns or rows: red
// identifies x and green y. The mask keeps blue even and so never 255. Pixel (0,0) is (17, 29,
// 100), and (7,0) has red 276 - 256 = 20.
Bitmap MakeTestPattern(int32_t width, int32_t height) {
  Bitmap b(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      b.Set(x, y,
            MakePixel(static_cast<uint8_t>(17 + 37 * x), static_cast<uint8_t>(29 + 53 * y),
                      static_cast<uint8_t>((101 + 11 * x + 7 * y) & 0xFE)));
    }
  }
  return b;
}

// Red rises from 40 to 200 left to right and green falls from 200 to 50 top to bottom; at width 5,
// column 2 gets 40 + 320 / 4 = 120. A dimension of 1 takes the constant 120, since the formula
// would divide by zero.
Bitmap MakeSmoothPattern(int32_t width, int32_t height) {
  Bitmap b(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int r = width > 1 ? 40 + 160 * x / (width - 1) : 120;
      const int g = height > 1 ? 200 - 150 * y / (height - 1) : 120;
      b.Set(x, y, MakePixel(static_cast<uint8_t>(r), static_cast<uint8_t>(g), 90));
    }
  }
  return b;
}

}  // namespace horolune::testing
