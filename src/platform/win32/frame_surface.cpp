#include "platform/win32/frame_surface.h"

#include <algorithm>

#include "skin/alpha_face.h"

namespace horolune::win32 {

bool FrameSurface::Fit(Size size) {
  if (dc_ && bitmap_ && size_ == size) return true;
  select_.reset();
  bitmap_.reset();
  bits_ = nullptr;
  size_ = {};
  if (!dc_) dc_.reset(CreateCompatibleDC(nullptr));
  if (!dc_) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size.width;
  info.bmiHeader.biHeight = -size.height;  // top row first, as Bitmap
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap_ || bits == nullptr) {
    bitmap_.reset();
    return false;
  }
  bits_ = static_cast<uint32_t*>(bits);
  size_ = size;
  select_.emplace(dc_.get(), bitmap_.get());
  return true;
}

void FrameSurface::Put(HDC dc, const Bitmap& frame, const Rect& rect) {
  if (frame.IsEmpty() || !Fit(frame.GetSize())) return;
  const int32_t left = std::clamp(rect.left, 0, frame.Width());
  const int32_t right = std::clamp(rect.right, 0, frame.Width());
  const int32_t top = std::clamp(rect.top, 0, frame.Height());
  const int32_t bottom = std::clamp(rect.bottom, 0, frame.Height());
  if (left >= right || top >= bottom) return;
  // A 32-bit BI_RGB DIB row holds exactly the Bitmap's pixel values.
  GdiFlush();
  const size_t stride = static_cast<size_t>(frame.Width());
  for (int32_t y = top; y < bottom; ++y) {
    CopyOpaqueRow(frame, y, left, right,
                  bits_ + static_cast<size_t>(y) * stride + static_cast<size_t>(left));
  }
  BitBlt(dc, left, top, right - left, bottom - top, dc_.get(), left, top, SRCCOPY);
}

}  // namespace horolune::win32
