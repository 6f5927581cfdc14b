// An environment variable set, or taken out, for a scope and put back as it
// was at its end. A change of TZ also calls tzset, so that this process's
// local time follows at once as the programs it starts do.
#pragma once

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <optional>
#include <string>

namespace horolune::testing {

class ScopedEnv {
 public:
  // value nullptr: the variable is taken out.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) saved_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(saved_ ? saved_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
    if (value != nullptr) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
    if (strcmp(name_, "TZ") == 0) tzset();
  }

  const char* name_;
  std::optional<std::string> saved_;
};

}  // namespace horolune::testing
