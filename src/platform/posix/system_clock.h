// The local wall clock of a POSIX system (localtime_r of the current instant).
#pragma once

#include <time.h>

#include "clock/local_clock.h"

namespace horolune {

// One reader at a time: the fields of the last second read are kept, since
// the shown clock reads the time 20 times a second and localtime_r is most of
// that reading's work.
class SystemLocalClock final : public LocalClock {
 public:
  LocalDateTime Now() const override;

 private:
  mutable time_t cached_second_ = -1;  // no second read yet
  mutable tm cached_local_{};
};

}  // namespace horolune
