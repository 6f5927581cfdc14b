// The local wall clock of a POSIX system (localtime_r of the current instant).
#pragma once

#include "clock/local_clock.h"

namespace horolune {

class SystemLocalClock final : public LocalClock {
 public:
  LocalDateTime Now() const override;
};

}  // namespace horolune
