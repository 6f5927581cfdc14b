// Where the local wall-clock time comes from. Injectable so that tests, the
// command-line tool and the window logic can set the time.
#pragma once

#include "clock/world_time.h"

namespace horolune {

class LocalClock {
 public:
  virtual ~LocalClock() = default;
  // The local wall-clock time now, to the millisecond. Never fails.
  virtual LocalDateTime Now() const = 0;
};

// A clock that always reads the time it was last set to.
class FixedClock final : public LocalClock {
 public:
  explicit FixedClock(LocalDateTime t = WorldEpoch) : now_(t) {}
  LocalDateTime Now() const override { return now_; }
  void Set(const LocalDateTime& t) { now_ = t; }

 private:
  LocalDateTime now_;
};

// Adds a wall-clock offset in milliseconds to t, normalising every field
// (months and leap years included). Used to step a FixedClock.
LocalDateTime AddMilliseconds(const LocalDateTime& t, int64_t ms);

}  // namespace horolune
