#include "platform/win32/gdi_handles.h"

#include <array>

namespace horolune::win32 {
namespace {

// The GUI thread alone makes and frees these; atomics keep a tool that reads
// them from another thread honest.
std::array<std::atomic<int64_t>, static_cast<size_t>(HandleKind::kCount)> live_handles{};

}  // namespace

int64_t LiveHandles(HandleKind kind) { return live_handles[static_cast<size_t>(kind)].load(); }

void CountHandle(HandleKind kind, int delta) { live_handles[static_cast<size_t>(kind)] += delta; }

}  // namespace horolune::win32
