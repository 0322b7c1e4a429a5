#pragma once
// A step run "with errors ignored", as the platform's language lets a procedure do: a failure
// leaves the step undone, is not reported, and the procedure goes on.

#include <exception>

namespace com {

// Runs the step; returns false when it failed.
template <class Step>
bool IgnoreErrors(Step&& step) {
  try {
    step();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace com
