// Runs a piece of a test in a forked child, for what must not touch the test
// process itself: dropping privileges, file-size limits, ignored signals.
#pragma once

#include <functional>
#include <string>

namespace horolune::testing {

struct ChildResult {
  bool exited = false;  // false when the child died from a signal
  int status = -1;      // its exit status
  std::string output;   // what it wrote through the report callback
};

// Forks; the child runs body, which reports text through its argument, and
// ends with body's return value as exit status. The parent waits for it.
ChildResult RunInChild(
    const std::function<int(const std::function<void(const std::string&)>&)>& body);

// In a child running as root: become the unprivileged user nobody (65534), so
// that permission bits apply. Returns false when that failed. Does nothing
// when not root.
bool DropRootInChild();

}  // namespace horolune::testing
