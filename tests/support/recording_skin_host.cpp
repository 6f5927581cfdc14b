/*
 * Writes down the calls a skin load makes on its host and keeps the latest values, so a test can
 * check both the sequence and the end state. SetWindowShape and the destructor share the held
 * region handle and free it through the optional store.
 */
#include "support/recording_skin_host.h"

namespace horolune::testing {

RecordingSkinHost::~RecordingSkinHost() {
  if (window_regions_ != nullptr && shape != 0) window_regions_->Delete(shape);
}

void RecordingSkinHost::SetTimerEnabled(bool enabled) {
  calls.push_back(enabled ? "timer on" : "timer off");
  timer_enabled = enabled;
}

void RecordingSkinHost::SetClientSize(Size size) {
  calls.push_back("client " + std::to_string(size.width) + "x" + std::to_string(size.height));
  client_size = size;
}

bool RecordingSkinHost::SetWindowShape(TRegion& region) {
  calls.push_back(region.FHandle != 0 ? "shape" : "shape none");
  if (!accept_shape) return false;
  // Data is read before Delete, since afterwards a region lost earlier would look the same as one
  // deleted here.
  if (window_regions_ != nullptr && shape != 0 && shape != region.FHandle) {
    if (window_regions_->Data(shape).empty()) ++lost_shapes;
    window_regions_->Delete(shape);
  }
  shape = region.FHandle;
  shape_rects = region.Rects();
  return true;
}

void RecordingSkinHost::SetFrameAlpha(bool alpha, std::span<const Rect> fallback_shape) {
  if (alpha) calls.push_back("alpha");
  frame_alpha = alpha;
  fallback_rects.assign(fallback_shape.begin(), fallback_shape.end());
}

void RecordingSkinHost::ImageLoadFailed(const std::string& text) {
  calls.push_back("error " + text);
  errors.push_back(text);
}

}  // namespace horolune::testing
