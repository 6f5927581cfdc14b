#include "support/heap_watch.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define HOROLUNE_HEAP_WATCH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOROLUNE_HEAP_WATCH 1
#endif
#endif

#ifdef HOROLUNE_HEAP_WATCH
// From the sanitizer runtime's allocator interface; GCC installs no header for
// it, so the two functions are declared here as that header declares them.
extern "C" {
size_t __sanitizer_get_current_allocated_bytes(void);
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
}
#endif

namespace horolune::testing {

#ifdef HOROLUNE_HEAP_WATCH
namespace {

std::atomic<bool> watching{false};
std::atomic<size_t> base{0};
std::atomic<size_t> largest{0};
std::atomic<size_t> peak{0};

void Raise(std::atomic<size_t>& value, size_t candidate) {
  size_t seen = value.load();
  while (candidate > seen && !value.compare_exchange_weak(seen, candidate)) {
  }
}

// Called by the allocator for every allocation; the block is not yet counted
// in the live bytes.
void OnMalloc(const volatile void*, size_t size) {
  if (!watching.load()) return;
  Raise(largest, size);
  const size_t live = __sanitizer_get_current_allocated_bytes() + size;
  const size_t start = base.load();
  if (live > start) Raise(peak, live - start);
}

void OnFree(const volatile void*) {}

}  // namespace

bool HeapWatchAvailable() { return true; }

size_t CurrentHeapBytes() { return __sanitizer_get_current_allocated_bytes(); }

HeapUse WatchHeap(const std::function<void()>& work) {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  if (!installed) return {};
  largest = 0;
  peak = 0;
  base = __sanitizer_get_current_allocated_bytes();
  watching = true;
  work();
  watching = false;
  return {largest.load(), peak.load()};
}

#else

bool HeapWatchAvailable() { return false; }

size_t CurrentHeapBytes() { return 0; }

HeapUse WatchHeap(const std::function<void()>& work) {
  work();
  return {};
}

#endif

}  // namespace horolune::testing
