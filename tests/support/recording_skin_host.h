// A SkinHost for tests: records every call in the order it came, and behaves
// as a window does with the regions it is given.
#pragma once

#include <string>
#include <vector>

#include "skin/region.h"
#include "skin/skin_loader.h"

namespace horolune::testing {

class RecordingSkinHost : public SkinHost {
 public:
  // With window_regions given, the host deletes the region it holds when it is
  // given a new one and when it goes, as a window does; the regions must then
  // come from that store.
  explicit RecordingSkinHost(RegionStore* window_regions = nullptr)
      : window_regions_(window_regions) {}
  ~RecordingSkinHost() override;
  RecordingSkinHost(const RecordingSkinHost&) = delete;
  RecordingSkinHost& operator=(const RecordingSkinHost&) = delete;

  void SetTimerEnabled(bool enabled) override;
  void SetClientSize(Size size) override;
  bool SetWindowShape(TRegion& region) override;
  void SetFrameAlpha(bool alpha, std::span<const Rect> fallback_shape) override;
  void ImageLoadFailed(const std::string& text) override;

  // Every call, in order: "timer off", "timer on", "client 300x100",
  // "shape" (a region) or "shape none", "error <text>", and for a face with
  // alpha "alpha" (a load without alpha is not recorded).
  std::vector<std::string> calls;
  // The error texts alone, in order.
  std::vector<std::string> errors;

  // What the window looks like now.
  bool timer_enabled = false;
  Size client_size;
  RegionHandle shape = 0;         // the region taken; 0: the whole rectangle
  std::vector<Rect> shape_rects;  // the rectangles the window was given with it
  bool frame_alpha = false;
  std::vector<Rect> fallback_rects;  // SetFrameAlpha's fallback shape

  // False makes SetWindowShape refuse, as a failing SetWindowRgn does.
  bool accept_shape = true;

  // With window_regions: how often the shape the window held had already been
  // deleted by somebody else when a new one came (it belongs to the window).
  int lost_shapes = 0;

 private:
  RegionStore* window_regions_;
};

}  // namespace horolune::testing
