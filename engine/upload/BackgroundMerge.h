#pragma once
// One price list's merge on a thread of its own, while the upload writes the list before it.
// The merge uses no database (its stored rows are read before it starts) and touches only its
// own list's objects.

#include <exception>
#include <functional>
#include <thread>

namespace OrvPriceListEx {

class BackgroundMerge {
 public:
  BackgroundMerge() = default;
  BackgroundMerge(const BackgroundMerge&) = delete;
  BackgroundMerge& operator=(const BackgroundMerge&) = delete;
  // Waits for a merge still running (its result is dropped: the caller is failing already).
  ~BackgroundMerge();

  // Starts the merge; a machine that gives no thread has it run here and now.
  void Start(std::function<void()> merge);
  // Waits for the merge to end: its failure, or nullptr.
  std::exception_ptr Finish();

 private:
  std::thread m_thread;
  std::exception_ptr m_failure;
};

}  // namespace OrvPriceListEx
