// Reads and writes a sheet of 50,000 rows by 20 columns and prints the time of each as a ratio
// to a baseline measured in the same run, and the peak memory per cell:
//   writing: our workbook against libxlsxwriter in constant-memory mode writing the same cells;
//   reading: our workbook against unzipping the same sheet part and parsing it with pugixml.
// Targets: both ratios at most 2, and at most 120 bytes a cell of peak memory.
// Each measurement runs in a child process of its own, so that its peak memory is its own.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/xlsx/Document.h"

namespace {

constexpr int kRows = 50000;
constexpr int kColumns = 20;
constexpr double kCells = static_cast<double>(kRows) * kColumns;
const char* kWords[] = {"EACH", "BOX", "PALLET", "CASE", "KG", "LITRE", "DOZEN", "METRE"};

// The value of a cell: a code in column 1, words in columns 11 to 15, numbers elsewhere.
enum class Kind { Code, Word, Number };
Kind KindOf(int column) {
  if (column == 1) return Kind::Code;
  if (column >= 11 && column <= 15) return Kind::Word;
  return Kind::Number;
}
std::string Code(int row) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "P%06d", row);
  return buffer;
}
double Number(int row, int column) { return row * 0.25 + column * 1.5; }

struct Result {
  double seconds = 0;
  long peakKb = 0;
};

// Runs fn in a child process; returns its time and peak resident memory.
Result Measure(const std::function<void()>& fn) {
  int pipeFd[2];
  if (::pipe(pipeFd) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFd[0]);
    const auto start = std::chrono::steady_clock::now();
    fn();
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    r.peakKb = usage.ru_maxrss;
    if (::write(pipeFd[1], &r, sizeof r) != sizeof r) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipeFd[1]);
  Result r;
  if (::read(pipeFd[0], &r, sizeof r) != sizeof r) std::fprintf(stderr, "a measurement failed\n");
  ::close(pipeFd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return r;
}

Result Best(const std::function<void()>& fn) {
  Result best{1e9, 0};
  for (int i = 0; i < 3; ++i) {
    const Result r = Measure(fn);
    if (r.seconds < best.seconds) best.seconds = r.seconds;
    best.peakKb = std::max(best.peakKb, r.peakKb);
  }
  return best;
}

void WriteOurs(const std::string& file) {
  auto doc = xlsx::Document::Create();
  xlsx::Sheet& sheet = *doc->Sheets()[0];
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      switch (KindOf(c)) {
        case Kind::Code: sheet.SetString(r, c, doc->Strings().Intern(Code(r))); break;
        case Kind::Word: sheet.SetString(r, c, doc->Strings().Intern(kWords[(r + c) % 8])); break;
        case Kind::Number: sheet.SetNumber(r, c, Number(r, c)); break;
      }
    }
  }
  doc->Save(file);
}

void WriteBaseline(const std::string& file) {
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      switch (KindOf(c + 1)) {
        case Kind::Code:
          worksheet_write_string(sheet, r, static_cast<lxw_col_t>(c), Code(r + 1).c_str(), nullptr);
          break;
        case Kind::Word:
          worksheet_write_string(sheet, r, static_cast<lxw_col_t>(c), kWords[(r + 1 + c + 1) % 8], nullptr);
          break;
        case Kind::Number:
          worksheet_write_number(sheet, r, static_cast<lxw_col_t>(c), Number(r + 1, c + 1), nullptr);
          break;
      }
    }
  }
  workbook_close(book);
}

void ReadOurs(const std::string& file) {
  auto doc = xlsx::Document::Open(file);
  const size_t cells = doc->Sheets()[0]->CellCount();
  if (cells != static_cast<size_t>(kCells)) std::fprintf(stderr, "read %zu cells\n", cells);
}

void ReadBaseline(const std::string& file) {
  int error = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &error);
  zip_stat_t st;
  zip_stat(z, "xl/worksheets/sheet1.xml", 0, &st);
  zip_file_t* f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0);
  std::string data(st.size, '\0');
  zip_fread(f, data.data(), st.size);
  zip_fclose(f);
  zip_close(z);
  pugi::xml_document doc;
  doc.load_buffer_inplace(data.data(), data.size());
  if (!doc.document_element()) std::fprintf(stderr, "baseline parse failed\n");
}

}  // namespace

int main() {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pricesheet-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string ours = (dir / "ours.xlsx").string();
  const std::string baseline = (dir / "baseline.xlsx").string();

  const Result writeOurs = Best([&] { WriteOurs(ours); });
  const Result writeBase = Best([&] { WriteBaseline(baseline); });
  const Result readOurs = Best([&] { ReadOurs(ours); });
  const Result readBase = Best([&] { ReadBaseline(ours); });
  const Result idle = Measure([] {});

  auto perCell = [&](const Result& r) { return (r.peakKb - idle.peakKb) * 1024.0 / kCells; };
  const double writeRatio = writeOurs.seconds / writeBase.seconds;
  const double readRatio = readOurs.seconds / readBase.seconds;
  std::printf("sheet of %d rows x %d columns (%.0f cells)\n", kRows, kColumns, kCells);
  std::printf("write: ours %.3f s, libxlsxwriter (constant memory) %.3f s, ratio %.2f (target <= 2)\n",
              writeOurs.seconds, writeBase.seconds, writeRatio);
  std::printf("read:  ours %.3f s, unzip + pugixml parse %.3f s, ratio %.2f (target <= 2)\n", readOurs.seconds,
              readBase.seconds, readRatio);
  std::printf("peak memory: write %.0f, read %.0f bytes a cell (target <= 120)\n", perCell(writeOurs),
              perCell(readOurs));
  const bool met = writeRatio <= 2 && readRatio <= 2 && perCell(writeOurs) <= 120 && perCell(readOurs) <= 120;
  std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
  std::filesystem::remove_all(dir);
  return met ? 0 : 1;
}
