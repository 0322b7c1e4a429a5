// The libFuzzer target of the workbook reader (scripts/fuzz builds and runs it). An input that
// the reader refuses with our error is fine; a crash, a sanitizer report, a hang or any other
// exception is a finding.

#include <cstddef>
#include <cstdint>

#include "platform/com/Error.h"
#include "tests/platform/xlsx/fuzz/ReadWorkbookInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    xlsxfuzz::ReadWorkbookInput(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const com::Error&) {
    // refused: the expected outcome for most inputs
  }
  return 0;
}
