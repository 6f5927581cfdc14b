#include "platform/win32/frame_surface.h"

#include <algorithm>
#include <cstring>

#include "skin/alpha_face.h"

namespace horolune::win32 {

bool FrameSurface::Fit(Size size) {
  if (dc_ && bitmap_ && size_ == size) return true;
  select_.reset();
  bitmap_.reset();
  bits_ = nullptr;
  size_ = {};
  content_ = Content::kNone;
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

Rect FrameSurface::Clip(const Bitmap& frame, const Rect& rect) {
  return {std::clamp(rect.left, 0, frame.Width()), std::clamp(rect.top, 0, frame.Height()),
          std::clamp(rect.right, 0, frame.Width()), std::clamp(rect.bottom, 0, frame.Height())};
}

void FrameSurface::Put(HDC dc, const Bitmap& frame, const Rect& rect) {
  if (frame.IsEmpty() || !Fit(frame.GetSize())) return;
  const Rect r = Clip(frame, rect);
  if (r.left >= r.right || r.top >= r.bottom) return;
  // A 32-bit BI_RGB DIB row holds exactly the Bitmap's pixel values.
  GdiFlush();
  const size_t stride = static_cast<size_t>(frame.Width());
  for (int32_t y = r.top; y < r.bottom; ++y) {
    CopyOpaqueRow(frame, y, r.left, r.right,
                  bits_ + static_cast<size_t>(y) * stride + static_cast<size_t>(r.left));
  }
  // Only the rectangle holds the opaque pixels now; the rest may be from a
  // layered frame.
  content_ = Content::kNone;
  BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, dc_.get(), r.left, r.top, SRCCOPY);
}

bool FrameSurface::PutLayered(HWND window, const Bitmap& frame, const Rect& rect,
                              BYTE constant_alpha) {
  if (frame.IsEmpty() || !Fit(frame.GetSize())) return false;
  // The system reads the whole surface the first time: a new section, or one
  // that held something else, takes the whole frame.
  const Rect r =
      content_ == Content::kLayered ? Clip(frame, rect) : Rect{0, 0, frame.Width(), frame.Height()};
  if (r.left >= r.right || r.top >= r.bottom) return true;
  GdiFlush();
  // The frame's pixels are the layered window's own layout: BGRA in memory,
  // premultiplied; a frame without alpha has 0 in the top byte and is made
  // opaque.
  const size_t stride = static_cast<size_t>(frame.Width());
  const size_t width = static_cast<size_t>(r.right - r.left);
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint32_t* out = bits_ + static_cast<size_t>(y) * stride + static_cast<size_t>(r.left);
    const Pixel* in = frame.Row(y).data() + r.left;
    if (frame.HasAlpha()) {
      std::memcpy(out, in, width * sizeof(uint32_t));
    } else {
      for (size_t x = 0; x < width; ++x) out[x] = in[x] | 0xFF000000u;
    }
  }
  content_ = Content::kLayered;
  return UpdateLayered(window, RECT{r.left, r.top, r.right, r.bottom}, constant_alpha);
}

bool FrameSurface::Recompose(HWND window, BYTE constant_alpha) {
  if (content_ != Content::kLayered) return false;
  return UpdateLayered(window, RECT{0, 0, size_.width, size_.height}, constant_alpha);
}

bool FrameSurface::UpdateLayered(HWND window, const RECT& dirty, BYTE constant_alpha) {
  const SIZE size{size_.width, size_.height};
  POINT source{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, constant_alpha, AC_SRC_ALPHA};
  UPDATELAYEREDWINDOWINFO info{};
  info.cbSize = sizeof(info);
  info.psize = &size;  // no pptDst: the window keeps its position
  info.hdcSrc = dc_.get();
  info.pptSrc = &source;
  info.pblend = &blend;
  info.dwFlags = ULW_ALPHA;
  info.prcDirty = &dirty;
  if (UpdateLayeredWindowIndirect(window, &info)) return true;
  // Some systems refuse a dirty rectangle; the whole surface always does.
  return UpdateLayeredWindow(window, nullptr, nullptr, const_cast<SIZE*>(&size), dc_.get(), &source,
                             0, &blend, ULW_ALPHA) != FALSE;
}

}  // namespace horolune::win32
