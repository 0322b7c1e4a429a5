/*
 * Carries a merge's exception from its thread to whoever calls Finish; joining before m_failure is
 * read makes a lock unnecessary.
 */
#include "engine/upload/BackgroundMerge.h"

#include <system_error>
#include <utility>

namespace OrvPriceListEx {

BackgroundMerge::~BackgroundMerge() {
  if (m_thread.joinable()) m_thread.join();
}

void BackgroundMerge::Start(std::function<void()> merge) {
  // Assigning to a still joinable std::thread would terminate the program; this also drops an
  // uncollected failure.
  Finish();
  const auto run = [this, merge] {
    try {
      merge();
    } catch (...) {
      m_failure = std::current_exception();
    }
  };
  try {
    m_thread = std::thread(run);
  } catch (const std::system_error&) {
    run();
  }
}

std::exception_ptr BackgroundMerge::Finish() {
  if (m_thread.joinable()) m_thread.join();
  // Clears the failure, so a second call returns nullptr.
  return std::exchange(m_failure, nullptr);
}

}  // namespace OrvPriceListEx
