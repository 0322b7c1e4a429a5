// The fuzzing corpus, mutated byte by byte with a fixed seed: every mutated input is read or
// refused with our error, and a book that was read can be saved and read again. The same input
// handling as the fuzz target's, so that a finding of the fuzzer can be replayed here.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/com/Error.h"
#include "platform/xlsx/ZipArchive.h"
#include "tests/platform/xlsx/PackageFixture.h"
#include "tests/platform/xlsx/fuzz/ReadWorkbookInput.h"

namespace {

const std::filesystem::path kCorpus = std::filesystem::path(XLSX_TEST_SCRIPTS) / "corpus";
constexpr int kMutationsPerInput = 300;

// One mutation as the fuzzers make them: bytes flipped, set to a value that means something
// to the readers, inserted, removed, repeated, or the input cut short.
std::string Mutate(std::string input, std::mt19937& random) {
  static const char kSpecial[] = {'\0', '<', '>', '&', '"', '\'', '/', '=', ';', '#', 'x', '9', '\x80', '\xC3', '\xFF'};
  if (input.empty()) return std::string(1, kSpecial[random() % sizeof kSpecial]);
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int e = 0; e < edits && !input.empty(); ++e) {
    const size_t at = random() % input.size();
    switch (random() % 6) {
      case 0: input[at] = static_cast<char>(input[at] ^ (1 << (random() % 8))); break;
      case 1: input[at] = kSpecial[random() % sizeof kSpecial]; break;
      case 2: input.insert(at, 1, kSpecial[random() % sizeof kSpecial]); break;
      case 3: input.erase(at, 1 + random() % 16); break;
      case 4: input.insert(at, input.substr(at, 1 + random() % 64)); break;
      default: input.resize(at); break;
    }
  }
  return input;
}

// A package with one of its parts mutated, so that the XML readers see the change past the
// zip checksums.
std::string MutatePart(const std::string& package, std::mt19937& random) {
  xlsx::ZipArchive zip(package, "seed", {});
  testsupport::Parts parts;
  std::vector<std::string> names;
  for (size_t i = 0; i < zip.Entries().size(); ++i) {
    if (zip.Entries()[i].name.empty()) continue;
    parts[zip.Entries()[i].name] = zip.Read(i);
    names.push_back(zip.Entries()[i].name);
  }
  const std::string& chosen = names[random() % names.size()];
  parts[chosen] = Mutate(parts[chosen], random);
  return testsupport::PackageBytes(parts);
}

// What a mutated input did: read, refused, or a fault described.
struct Outcome {
  int read = 0;
  int refused = 0;
  std::vector<std::string> faults;
};

void Try(const std::string& input, const std::string& what, Outcome& outcome) {
  try {
    xlsxfuzz::ReadWorkbookInput(input);
    ++outcome.read;
  } catch (const com::Error&) {
    ++outcome.refused;
  } catch (const std::exception& e) {
    outcome.faults.push_back(what + ": " + e.what());
  }
}

TEST(WorkbookMutationTest, EveryMutatedInputIsReadOrRefusedWithOurError) {
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) seeds.push_back(entry.path());
  std::sort(seeds.begin(), seeds.end());
  ASSERT_GE(seeds.size(), 3u);
  Outcome outcome;
  for (const auto& seed : seeds) {
    const std::string input = testsupport::FileBytes(seed);
    ASSERT_NO_THROW(xlsxfuzz::ReadWorkbookInput(input)) << seed << " must be a sound seed";
    std::mt19937 random(20261222);
    const bool isPackage = input.starts_with("PK");
    for (int i = 0; i < kMutationsPerInput; ++i) {
      const std::string what = seed.filename().string() + " mutation " + std::to_string(i);
      Try(Mutate(input, random), what, outcome);
      if (isPackage) Try(MutatePart(input, random), what + " of a part", outcome);
    }
  }
  EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, the first: " << outcome.faults.front();
  // The mutations reach the readers: some inputs survive them, most are refused.
  EXPECT_GT(outcome.read, seeds.size());
  EXPECT_GT(outcome.refused, outcome.read);
}

}  // namespace
