// Watches the heap while a piece of code runs, through the sanitizer
// allocator's hooks, so that tests can show that hostile input takes no memory
// for what it only claims. Needs the AddressSanitizer build (the test command's
// debug preset); elsewhere HeapWatchAvailable() is false.
#pragma once

#include <cstddef>
#include <functional>

namespace horolune::testing {

struct HeapUse {
  size_t largest_block = 0;  // the largest single allocation, in bytes
  size_t peak_growth = 0;    // the most bytes live at once beyond those at the start
};

bool HeapWatchAvailable();

// Bytes allocated and not yet freed by the whole process (0 without the
// AddressSanitizer build).
size_t CurrentHeapBytes();

// Runs work and reports its heap use. Not reentrant.
HeapUse WatchHeap(const std::function<void()>& work);

}  // namespace horolune::testing
